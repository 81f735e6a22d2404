#pragma once
// Small farm boards for the obstacle, tool and treasure rules: a board laid
// out cell by cell whose refills bring only haystacks (3), so what a move
// leaves is exact; obstacles armed to act on the next move; and a recorder of
// the pieces each "Puzzles Collected" event carried.
#include <memory>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "Events/ORVEventData.h"

namespace boardtest {

// The cells and kinds of the pieces of every "Puzzles Collected" event, taken
// when the event is posted.
class CollectedLog : public ORVEventListener {
public:
    struct Piece {
        int kind;
        int column;
        int row;
    };
    CollectedLog() { StartListening(); }
    ~CollectedLog() override { removeEventListenerFromAllTypes(this); }
    void RegisterEventTypes() override { addEventListener(this, kORVEventPuzzlesCollected); }
    bool HandleEvent(const ORVEvent* event) override
    {
        std::vector<Piece> pieces;
        auto add = [&](const std::vector<Puzzle*>& list) {
            for (Puzzle* piece : list)
                pieces.push_back({piece->GetPuzzleId(), piece->GetColumn(), piece->GetRow()});
        };
        if (auto* data = event->GetDataAs<PuzzlesCollectedData>())
            add(data->mPuzzles);
        events.push_back(std::move(pieces));
        return false;
    }
    std::vector<std::pair<int, int>> cells(size_t event) const
    {
        std::vector<std::pair<int, int>> found;
        for (const Piece& piece : events.at(event))
            found.emplace_back(piece.column, piece.row);
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::vector<Piece>> events;
};

class FarmRuleFixture : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        Profile::create();
        _rules = makeRules(5, 4, {{1, 0.0f, 3}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}});
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
    }

    // Lays the board out and lets it settle into waiting for input.
    void play(const std::vector<std::string>& rowsTopFirst,
              const std::function<void(BoardSave&)>& adjust = nullptr)
    {
        ASSERT_TRUE(layOut(rowsTopFirst, adjust));
        start();
        ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }

    Puzzle* at(int column, int row) const { return _board->GetPuzzle(column, row); }
    int kindAt(int column, int row) const
    {
        Puzzle* piece = at(column, row);
        return piece ? piece->GetPuzzleId() : 0;
    }

    // Wakes the obstacle in the cell with the countdown given: 1 fires on
    // the next move.
    void arm(int column, int row, int counter = 1)
    {
        Puzzle* piece = at(column, row);
        ASSERT_NE(piece, nullptr);
        piece->SetObstacleActive(true);
        piece->SetObstacleCounter(counter);
    }

    // The move: the three clovers of the top row, then the steps after it.
    void moveOnTopRow()
    {
        drag({{0, 3}, {1, 3}, {2, 3}});
        advance(4.0);
    }

    std::unique_ptr<VillageRules> _rules;
};

} // namespace boardtest
