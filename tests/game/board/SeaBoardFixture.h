/*
 * Builds sea boards for tests in three steps: rules from a list of kinds, then a time bar and a
 * board made from those rules, then optionally a layout written into the board's snapshot and
 * resumed. The objects are tied by bare pointers: the rules point at the settings kept in _sea,
 * and the board is given the rules, so both must outlive the board. A test therefore removes its
 * board before it makes new rules. The small readers at the end look at the current board, so they
 * follow whichever one was made last.
 */
#pragma once
// A sea board on the real content tables, with the sea's time bar (moves and
// island moves), a seeded random source and the virtual clock. Small seas are
// laid out cell by cell as a resumed snapshot; "38" marks the ship's cell.
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Board/SeaBoard.h"
#include "Board/Ship.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/SeaBoardSettings.h"
#include "game/support/TutorialState.h"

namespace boardtest {

class SeaBoardFixture : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        gametest::resetTutorials();
    }

    // Refills bring the given kinds; the sea's other kinds are on the list
    // (never drawn) so the board knows them. Minimum chains as the table.
    static std::vector<Kind> seaKinds(float swell = 0.5f, float shallows = 0.5f)
    {
        // Each entry is id, refill probability, minimum chain. The ship's minimum of 2 lets it
        // sail with a single piece behind it, while 99 is more than the 36 cells of a six by six
        // sea.
        return {{28, swell, 3},  {29, 0.0f, 3}, {30, 0.0f, 3},   {23, shallows, 3}, {24, 0.0f, 3},
                {25, 0.0f, 3},   {33, 0.0f, 3}, {121, 0.0f, 3},  {38, 0.0f, 2},     {247, 0.0f, 99},
                {251, 0.0f, 99}, {252, 0.0f, 99}, {253, 0.0f, 99}, {95, 0.0f, 99},  {113, 0.0f, 99}};
    }

    // Each call replaces _sea, which the returned rules only point to, so rules from an earlier
    // call must no longer be in use.
    std::unique_ptr<VillageRules> makeSeaRules(const std::vector<Kind>& kinds, int shipRange, bool bonusIsland = false)
    {
        auto rules = std::make_unique<VillageRules>(nullptr, 0);
        _sea = std::make_unique<SeaBoardSettings>(1, 0, 0, 0, -1, -1, shipRange);
        _sea->BoardSwitch = bonusIsland;
        rules->Sea = _sea.get();
        rules->AllPuzzlesAvailable = true;
        DefinitionsManager* store = DefinitionsManager::getInstance();
        for (const Kind& kind : kinds) {
            auto record = std::make_unique<PuzzleBoardSettings>();
            record->id = kind.id;
            // The same probability in all four entries, so refills do not depend on the season.
            record->seasonProbabilities = {kind.probability, kind.probability, kind.probability, kind.probability};
            record->minChainLength = kind.minChain;
            record->isActivePuzzle = true;
            // A kind the tables do not know is still added, with the record's own defaults for
            // these fields.
            if (PuzzleDefinition* definition = store->GetPuzzleDefinition(kind.id)) {
                record->jumpProbability = definition->jumpProbability;
                record->freeCollectValue = definition->freeCollectValue;
                // As the list loader copies them: the table's connections.
                record->connectablePuzzleIds = definition->connections.puzzleIds;
                record->connectableGroupIds = definition->connections.groupIds;
            }
            rules->SeaPuzzles.push_back(std::move(record));
        }
        rules->ActivateBoardPuzzles();
        return rules;
    }

    // The caller keeps the rules alive, as the board gets only a pointer. Returns null when no
    // board was made, which is what the tests check.
    SeaBoard* makeSea(VillageRules* rules, int moves = 30, int islandMoves = 10, int islandUsed = 0)
    {
        _seaBar = TimeFlowBar::create(BOARD_TYPE_SEA, 600);
        // A single season as long as the whole move budget; layOutSea writes the same shape into
        // the snapshot.
        _seaBar->SetData(0, moves, 0, islandUsed, islandMoves, 1, {moves}, {1}, -1);
        _scene->addChild(_seaBar);
        _board = Board::create(nullptr, BOARD_TYPE_SEA, rules);
        if (_board)
            _scene->addChild(_board, 1);
        return sea();
    }

    // As the farm's layOut, with the ship standing on `beneath`.
    bool layOutSea(const std::vector<std::string>& rowsTopFirst, int beneath = 28)
    {
        const int rows = static_cast<int>(rowsTopFirst.size());
        std::vector<std::vector<int>> cells;
        for (const std::string& line : rowsTopFirst) {
            std::istringstream in(line);
            std::vector<int> row;
            for (int id; in >> id;)
                row.push_back(id);
            cells.push_back(row);
        }
        // The first row sets the width, so the layout needs at least one row and no row shorter
        // than the first.
        const int columns = static_cast<int>(cells.front().size());
        BoardSave save(false, false);
        save.Cleared = false;
        save.Puzzles.resize(static_cast<size_t>(columns * rows));
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                const int id = cells[static_cast<size_t>(rows - 1 - r)][static_cast<size_t>(c)];
                // Cells are stored column by column: with six rows, column 2, row 1 is entry 2 * 6
                // + 1 = 13.
                save.Puzzles[static_cast<size_t>(c * rows + r)].puzzleId = id;
                // The cell itself says only 38, so the kind under the ship has to travel in the
                // ship's own record.
                if (id == 38)
                    save.Ship = {c, r, 1, beneath};
                // Once set, the flags stay set, so one chest or map anywhere in the layout is
                // enough.
                save.Treasure.isChestPresent = save.Treasure.isChestPresent || PuzzleDefinition::IsTreasureChest(id);
                save.Treasure.isMapPresent = save.Treasure.isMapPresent || PuzzleDefinition::IsTreasureMap(id);
            }
        save.PuzzlesFreeMoves = _board->GetPuzzlesFreeMoves();
        // The snapshot carries the bar's counts along, so resuming keeps them.
        if (_seaBar) {
            save.Moves = _seaBar->GetMovesUsed();
            save.MaxMoves = _seaBar->GetMoveLimit();
            save.IslandMoves = _seaBar->GetSecondaryUsed();
            save.MaxIslandMoves = _seaBar->GetSecondaryLimit();
            save.SeasonsLengths = {_seaBar->GetMoveLimit()};
            save.SeasonsIndices = {1};
        }
        BoardSave* current = _board->GetCurrentSnapshot();
        // Kept so that a refused layout leaves the board's snapshot as it was; the restore with a
        // null argument resumes the snapshot just written.
        const BoardSave kept = *current;
        *current = save;
        if (_board->RestoreFromStateSave(nullptr))
            return true;
        *current = kept;
        return false;
    }

    // Null when there is no board or it is not a sea, and ship() passes that null on.
    SeaBoard* sea() const { return dynamic_cast<SeaBoard*>(_board); }
    Ship* ship() const { return sea() ? sea()->GetShip() : nullptr; }

    // Gives 0 for an empty cell.
    int kindAt(int column, int row) const
    {
        Puzzle* piece = _board->GetPuzzle(column, row);
        return piece ? piece->GetPuzzleId() : 0;
    }

    // Lists the states in the order they were logged, repeats included. It depends on the exact
    // wording of the board's log line.
    static std::vector<std::string> statesIn(const std::string& log)
    {
        std::vector<std::string> states;
        const std::regex line("Changing board state to (BOARD_STATE_[A-Z_]+)");
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
            states.push_back((*it)[1]);
        return states;
    }

    // Owns what the rules' Sea points to.
    std::unique_ptr<SeaBoardSettings> _sea;
    // The bar of the latest makeSea; the scene holds the bar itself.
    TimeFlowBar* _seaBar = nullptr;
};

} // namespace boardtest
