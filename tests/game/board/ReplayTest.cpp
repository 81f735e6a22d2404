// Determinism: a touch script recorded while playing a board, replayed on
// the same seed, gives the same snapshot document after every move; a board
// restored from a snapshot has the same grid, piece by piece.
#include <functional>

#include "MineBoardFixture.h"

using boardtest::Kind;
using boardtest::MineBoardFixture;

namespace {
// One raw touch as the view got it (window coordinates, y down).
struct TouchStep {
    int phase; // 0 began, 1 moved, 2 ended
    float x;
    float y;
    bool operator==(const TouchStep&) const = default;
};
using Script = std::vector<std::vector<TouchStep>>; // the touches of each move

// Where two snapshot documents first differ, with a little context, so a
// failure names the field instead of printing two whole boards.
std::string firstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const size_t from = i > 120 ? i - 120 : 0;
    return "at " + std::to_string(i) + ": ..." + a.substr(from, 160) + "\n  versus ..." + b.substr(from, 160);
}

// The time bar outlives a board in these fixtures: a second run starts
// its moves from 0 again, as a fresh scene would.
void resetMoves()
{
    if (TimeFlowBar* bar = TimeFlowBar::GetCurrent())
        bar->SetData(0, bar->GetMoveLimit(), 0, 0, 0, 1, {}, {}, -1);
}
} // namespace

class ReplayTest : public MineBoardFixture {
protected:
    void send(const TouchStep& step)
    {
        intptr_t ids[] = {1};
        float xs[] = {step.x};
        float ys[] = {step.y};
        if (step.phase == 0)
            _glView->handleTouchesBegin(1, ids, xs, ys);
        else if (step.phase == 1)
            _glView->handleTouchesMove(1, ids, xs, ys);
        else
            _glView->handleTouchesEnd(1, ids, xs, ys);
    }
    TouchStep at(int phase, int column, int row) const
    {
        const kiln::Vec2 p = cellPoint(column, row);
        return {phase, p.x, static_cast<float>(_windowHeight) - p.y};
    }

    // A path of same-kind neighbours of the given length from the first cell
    // (in cell order) that has one; empty when none does.
    std::vector<Puzzle*> findChain(size_t length) const
    {
        std::vector<Puzzle*> path;
        std::function<bool(Puzzle*)> extend = [&](Puzzle* piece) {
            path.push_back(piece);
            if (path.size() == length)
                return true;
            for (Puzzle* next : _board->GetSameKindNeighbours(piece))
                if (std::find(path.begin(), path.end(), next) == path.end() && next->IsOrdinaryPiece() &&
                    extend(next))
                    return true;
            path.pop_back();
            return false;
        };
        for (int c = 0; c < _board->GetColumnCount(); ++c)
            for (int r = 0; r < _board->GetRowCount(); ++r)
                if (Puzzle* piece = _board->GetPuzzle(c, r);
                    piece && piece->IsOrdinaryPiece() && piece->GetMinimumChainLength() <= static_cast<int>(length) &&
                    extend(piece))
                    return path;
        return {};
    }

    // Plays `moves` moves, choosing each chain from the board as it stands,
    // and records the touches: a chain dragged one piece too far and back,
    // then let go; every third move a tap first, which changes nothing.
    Script record(int moves)
    {
        Script script;
        for (int move = 0; move < moves; ++move) {
            std::vector<Puzzle*> chain = findChain(4);
            if (chain.empty())
                chain = findChain(3);
            if (chain.empty())
                break;
            std::vector<TouchStep> steps;
            if (move % 3 == 2) {
                steps.push_back(at(0, chain[0]->GetColumn(), chain[0]->GetRow()));
                steps.push_back(at(2, chain[0]->GetColumn(), chain[0]->GetRow()));
            }
            steps.push_back(at(0, chain[0]->GetColumn(), chain[0]->GetRow()));
            for (size_t i = 1; i < chain.size(); ++i)
                steps.push_back(at(1, chain[i]->GetColumn(), chain[i]->GetRow()));
            const Puzzle* last = chain.size() > 3 ? chain[chain.size() - 2] : chain.back();
            if (chain.size() > 3)
                steps.push_back(at(1, last->GetColumn(), last->GetRow())); // back by one
            steps.push_back(at(2, last->GetColumn(), last->GetRow()));
            script.push_back(steps);
            play(steps);
        }
        return script;
    }
    void play(const std::vector<TouchStep>& steps)
    {
        for (const TouchStep& step : steps)
            send(step);
        settle();
    }
    // Until the board waits for input again, then long enough for the last
    // pieces to land, so the next move's touches find them in their cells.
    void settle()
    {
        for (int i = 0; i < 120 && _board->GetState() != BOARD_STATE_WAITING_FOR_INPUT; ++i)
            frame(0.05);
        advance(1.2, 0.1);
    }
    std::string snapshot() const { return _board->GetCurrentSnapshot()->ToJsonText(); }

    // Each cell's saved record as the board holds it now.
    std::vector<BoardSave::PuzzleEntry> cells()
    {
        _board->SaveBoardState();
        return _board->GetCurrentSnapshot()->Puzzles;
    }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(ReplayTest, ARecordedFarmScriptReplaysToTheSameSnapshotAfterEveryMove)
{
    std::vector<std::string> recorded;
    GameRandom::Seed(2024);
    _rules = makeRules(7, 7, {{1, 0.3f, 3}, {2, 0.3f, 3}, {3, 0.2f, 3}, {5, 0.2f, 3}});
    ASSERT_NE(makeBoard(_rules.get()), nullptr);
    _board->BuildGrid();
    start();
    const std::string startSnapshot = snapshot();
    Script script;
    for (int move = 0; move < 6; ++move) {
        const int saves = _board->GetSaveCount();
        Script one = record(1);
        ASSERT_EQ(one.size(), 1u) << "a chain exists at move " << move;
        EXPECT_EQ(_board->GetSaveCount(), saves + 1) << "every move is collected and saved once";
        script.push_back(one.front());
        recorded.push_back(snapshot());
    }
    EXPECT_NE(recorded.front(), recorded.back());

    _board->removeFromParentAndCleanup(true);
    resetMoves();
    GameRandom::Seed(2024);
    _rules = makeRules(7, 7, {{1, 0.3f, 3}, {2, 0.3f, 3}, {3, 0.2f, 3}, {5, 0.2f, 3}});
    ASSERT_NE(makeBoard(_rules.get()), nullptr);
    _board->BuildGrid();
    start();
    ASSERT_EQ(firstDifference(snapshot(), startSnapshot), "") << "the same seed builds the same board";
    for (size_t move = 0; move < script.size(); ++move) {
        play(script[move]);
        ASSERT_EQ(firstDifference(snapshot(), recorded[move]), "") << "after move " << move;
    }
}

TEST_F(ReplayTest, ARecordedMineScriptReplaysToTheSameSnapshotAfterEveryMove)
{
    const std::vector<Kind> kinds = {{11, 0.3f, 3}, {13, 0.3f, 3}, {14, 0.2f, 3}, {36, 0.1f, 3}, {17, 0.1f, 3}};
    auto play = [&](Script* script, std::vector<std::string>* snapshots) {
        GameRandom::Seed(99);
        _rules = makeMineRules(kinds, 40);
        ASSERT_NE(makeMine(_rules.get(), {20, 20}), nullptr);
        _board->BuildGrid();
        start();
        if (script->empty()) {
            for (int move = 0; move < 4; ++move) {
                Script one = record(1);
                if (one.empty())
                    break;
                script->push_back(one.front());
                snapshots->push_back(snapshot());
            }
        } else {
            for (const auto& steps : *script) {
                this->play(steps);
                snapshots->push_back(snapshot());
            }
        }
        _board->removeFromParentAndCleanup(true);
        _board = nullptr;
    };
    Script script;
    std::vector<std::string> first;
    std::vector<std::string> second;
    play(&script, &first);
    ASSERT_GE(script.size(), 3u) << "the mine offers chains";
    play(&script, &second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t move = 0; move < first.size(); ++move)
        EXPECT_EQ(firstDifference(first[move], second[move]), "") << "after move " << move;
}

TEST_F(ReplayTest, ABoardRestoredFromItsSnapshotHasTheSameCellsFlagsAndCounters)
{
    const std::vector<Kind> kinds = {{11, 0.3f, 3}, {13, 0.3f, 3}, {14, 0.2f, 3}, {36, 0.1f, 3}, {17, 0.1f, 3}};
    GameRandom::Seed(7);
    _rules = makeMineRules(kinds, 40);
    ASSERT_NE(makeMine(_rules.get(), {20, 20}), nullptr);
    _board->BuildGrid();
    start();
    record(3);
    const std::vector<BoardSave::PuzzleEntry> played = cells();
    const BoardSave saved = *_board->GetCurrentSnapshot();
    _board->removeFromParentAndCleanup(true);

    auto rules = makeMineRules(kinds, 40);
    ASSERT_NE(makeMine(rules.get(), {20, 20}), nullptr);
    BoardSave copy = saved;
    ASSERT_TRUE(_board->RestoreFromStateSave(&copy));
    const std::vector<BoardSave::PuzzleEntry> restored = cells();
    ASSERT_EQ(restored.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(restored[i].puzzleId, played[i].puzzleId) << "cell " << i;
        // Bit 1 (in a gas group) is not taken over: the restore groups the
        // gas afresh, so it is the grouping's scratch, not the piece's state.
        EXPECT_EQ(restored[i].flags & ~2, played[i].flags & ~2) << "cell " << i << " kind " << played[i].puzzleId;
        EXPECT_EQ(restored[i].obstacleCounter, played[i].obstacleCounter) << "cell " << i;
        EXPECT_EQ(restored[i].power, played[i].power) << "cell " << i;
    }
    _rules = std::move(rules);
}
