// Determinism: a touch script recorded while playing a board, replayed on
// the same seed, gives the same snapshot document after every move; a board
// restored from a snapshot has the same grid, piece by piece.
#include <functional>

#include "MineBoardFixture.h"
#include "ReplayScript.h"

using boardtest::Kind;
using boardtest::MineBoardFixture;

using boardtest::firstDifference;
using boardtest::resetMoves;
using boardtest::Script;

// Brings no code of its own: recording, replaying and the owner of the rules come from ReplayOn,
// the mine's set-up from MineBoardFixture. The farm and mine tests below share it.
class ReplayTest : public boardtest::ReplayOn<MineBoardFixture> {};

TEST_F(ReplayTest, ARecordedFarmScriptReplaysToTheSameSnapshotAfterEveryMove)
{
    // One snapshot per move, so a replay that strays is caught at the first move that differs, not
    // only at the end.
    std::vector<std::string> recorded;
    // The seed is set before the rules, the board and the grid, so every random draw of the run
    // falls in one repeatable sequence.
    GameRandom::Seed(2024);
    _rules = makeRules(7, 7, {{1, 0.3f, 3}, {2, 0.3f, 3}, {3, 0.2f, 3}, {5, 0.2f, 3}});
    ASSERT_NE(makeBoard(_rules.get()), nullptr);
    _board->BuildGrid();
    start();
    const std::string startSnapshot = snapshot();
    Script script;
    for (int move = 0; move < 6; ++move) {
        const int saves = _board->GetSaveCount();
        // Moves are recorded one at a time because the snapshot after each is wanted; a single
        // record(6) would leave only the last.
        Script one = record(1);
        ASSERT_EQ(one.size(), 1u) << "a chain exists at move " << move;
        EXPECT_EQ(_board->GetSaveCount(), saves + 1) << "every move is collected and saved once";
        script.push_back(one.front());
        recorded.push_back(snapshot());
    }
    EXPECT_NE(recorded.front(), recorded.back());

    // The first board goes before its rules do: it was given a bare pointer to them, and the
    // assignment to _rules below destroys them.
    _board->removeFromParentAndCleanup(true);
    resetMoves();
    GameRandom::Seed(2024);
    _rules = makeRules(7, 7, {{1, 0.3f, 3}, {2, 0.3f, 3}, {3, 0.2f, 3}, {5, 0.2f, 3}});
    ASSERT_NE(makeBoard(_rules.get()), nullptr);
    _board->BuildGrid();
    start();
    // Checked before any touch is sent, because a different starting grid would make every later
    // comparison meaningless.
    ASSERT_EQ(firstDifference(snapshot(), startSnapshot), "") << "the same seed builds the same board";
    for (size_t move = 0; move < script.size(); ++move) {
        play(script[move]);
        ASSERT_EQ(firstDifference(snapshot(), recorded[move]), "") << "after move " << move;
    }
}

TEST_F(ReplayTest, ARecordedMineScriptReplaysToTheSameSnapshotAfterEveryMove)
{
    const std::vector<Kind> kinds = {{11, 0.3f, 3}, {13, 0.3f, 3}, {14, 0.2f, 3}, {36, 0.1f, 3}, {17, 0.1f, 3}};
    // The lambda hides the fixture's play(), hence the this-> further down. It returns void, as
    // the ASSERT macros need; a failed one leaves only the lambda, and the check on the script's
    // size then stops the test.
    auto play = [&](Script* script, std::vector<std::string>* snapshots) {
        GameRandom::Seed(99);
        _rules = makeMineRules(kinds, 40);
        ASSERT_NE(makeMine(_rules.get(), {20, 20}), nullptr);
        _board->BuildGrid();
        start();
        // An empty script means record, a filled one means replay, so the same call made twice
        // does first one and then the other.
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
    // Must hold before the loop, which indexes both lists by the same move.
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
    // Three moves in one call, so the third also carries the tap that record() puts before every
    // third chain.
    record(3);
    // cells() saves the board first, so the snapshot copied on the next line is of the same
    // moment. It is copied by value because the board it belongs to is removed next.
    const std::vector<BoardSave::PuzzleEntry> played = cells();
    const BoardSave saved = *_board->GetCurrentSnapshot();
    _board->removeFromParentAndCleanup(true);

    auto rules = makeMineRules(kinds, 40);
    ASSERT_NE(makeMine(rules.get(), {20, 20}), nullptr);
    // The restore takes a pointer it may write through, so it gets a copy and the saved original
    // stays const.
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
    // The restored board still points at these rules, so they pass to the fixture instead of
    // ending with the test body. The old ones go here, their board having been removed above.
    _rules = std::move(rules);
}
