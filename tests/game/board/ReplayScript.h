#pragma once
// Recording and replaying touch scripts on a board fixture: chains are found
// on the board as it stands, played by touches through the GL view and
// recorded as the raw touches; a replay sends the same touches again.
#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"

namespace boardtest {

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
inline std::string firstDifference(const std::string& a, const std::string& b)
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
inline void resetMoves()
{
    if (TimeFlowBar* bar = TimeFlowBar::GetCurrent())
        bar->SetData(0, bar->GetMoveLimit(), 0, 0, 0, 1, {}, {}, -1);
}

// The recording and replaying, on any board fixture.
template <typename Fixture>
class ReplayOn : public Fixture {
protected:
    void send(const TouchStep& step)
    {
        intptr_t ids[] = {1};
        float xs[] = {step.x};
        float ys[] = {step.y};
        if (step.phase == 0)
            this->_glView->handleTouchesBegin(1, ids, xs, ys);
        else if (step.phase == 1)
            this->_glView->handleTouchesMove(1, ids, xs, ys);
        else
            this->_glView->handleTouchesEnd(1, ids, xs, ys);
    }
    TouchStep at(int phase, int column, int row) const
    {
        const kiln::Vec2 p = this->cellPoint(column, row);
        return {phase, p.x, static_cast<float>(this->_windowHeight) - p.y};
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
            for (Puzzle* next : this->_board->GetSameKindNeighbours(piece))
                if (std::find(path.begin(), path.end(), next) == path.end() && next->IsOrdinaryPiece() &&
                    extend(next))
                    return true;
            path.pop_back();
            return false;
        };
        for (int c = 0; c < this->_board->GetColumnCount(); ++c)
            for (int r = 0; r < this->_board->GetRowCount(); ++r)
                if (Puzzle* piece = this->_board->GetPuzzle(c, r);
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
        for (int i = 0; i < 120 && this->_board->GetState() != BOARD_STATE_WAITING_FOR_INPUT; ++i)
            this->frame(0.05);
        this->advance(1.2, 0.1);
    }
    std::string snapshot() const { return this->_board->GetCurrentSnapshot()->ToJsonText(); }

    // Each cell's saved record as the board holds it now.
    std::vector<BoardSave::PuzzleEntry> cells()
    {
        this->_board->SaveBoardState();
        return this->_board->GetCurrentSnapshot()->Puzzles;
    }

    std::unique_ptr<VillageRules> _rules;
};


} // namespace boardtest
