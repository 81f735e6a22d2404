#pragma once
// A mine board on the real content tables, with the mine's time bar laid out
// in tiers, a seeded random source and the virtual clock. Small boards are
// laid out cell by cell as a resumed snapshot, as on the farm.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Board/MineBoard.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/MineBoardSettings.h"
#include "Data/MineralDefinition.h"

namespace boardtest {

class MineBoardFixture : public BoardFixture {
protected:
    // The mine's kinds that refills draw (earth 11 and coal 13), the gas, the
    // lava and the first rune (254, never drawn: the board places it).
    static std::vector<Kind> mineKinds()
    {
        return {{11, 0.5f, 3}, {13, 0.5f, 3}, {17, 0.0f, 3}, {36, 0.0f, 3}, {37, 0.0f, 99}, {264, 0.0f, 99},
                {254, 0.0f, 99}, {255, 0.0f, 99}};
    }

    // Rules of a mine of `moves` moves in tiers of the given costs (all
    // unlocked); wake-up chances as the puzzle table has them.
    std::unique_ptr<VillageRules> makeMineRules(const std::vector<Kind>& kinds, int moves,
                                                std::array<int, 4> costs = {10, 10, 10, 10})
    {
        auto rules = std::make_unique<VillageRules>(nullptr, 0);
        _mine = std::make_unique<MineBoardSettings>();
        _mine->Moves = moves;
        _mine->TierCost = costs;
        _mine->TierUnlocked = {1, 1, 1, 1};
        rules->Mine = _mine.get();
        rules->AllPuzzlesAvailable = true;
        DefinitionsManager* store = DefinitionsManager::getInstance();
        for (const Kind& kind : kinds) {
            auto record = std::make_unique<PuzzleBoardSettings>();
            record->id = kind.id;
            record->seasonProbabilities = {kind.probability, kind.probability, kind.probability, kind.probability};
            record->minChainLength = kind.minChain;
            record->isActivePuzzle = true;
            // As the mine lists carry them: the kind's wake-up chance and
            // the connections of its puzzle row.
            if (PuzzleDefinition* definition = store->GetPuzzleDefinition(kind.id)) {
                record->jumpProbability = definition->jumpProbability;
                record->connectablePuzzleIds = definition->connections.puzzleIds;
                record->connectableGroupIds = definition->connections.groupIds;
            }
            rules->MinePuzzles.push_back(std::move(record));
        }
        rules->ActivateBoardPuzzles();
        return rules;
    }

    // The mine's bar: tiers of these lengths (ids 1, 2, ...), `used` moves
    // made; the current tier follows from them.
    void layOutTiers(const std::vector<int>& lengths, int used)
    {
        _tierLengths = lengths;
        _tierIds.clear();
        int total = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            _tierIds.push_back(static_cast<int>(i) + 1);
            total += lengths[i];
        }
        if (!_mineBar) {
            _mineBar = TimeFlowBar::create(BOARD_TYPE_MINE, 600);
            _scene->addChild(_mineBar);
        }
        _mineBar->SetData(used, total, 0, 0, 0, 1, _tierLengths, _tierIds, -1);
    }

    MineBoard* makeMine(VillageRules* rules, const std::vector<int>& tierLengths = {10, 10, 10}, int used = 0)
    {
        layOutTiers(tierLengths, used);
        _board = Board::create(nullptr, BOARD_TYPE_MINE, rules);
        if (_board)
            _scene->addChild(_board, 1);
        return dynamic_cast<MineBoard*>(_board);
    }

    // As the farm's layOut; the snapshot carries the bar's tiers along, so
    // resuming keeps them.
    bool layOutMine(const std::vector<std::string>& rowsTopFirst)
    {
        const int used = _mineBar ? _mineBar->GetMovesUsed() : 0;
        const bool done = layOut(rowsTopFirst);
        if (_mineBar)
            layOutTiers(_tierLengths, used);
        return done;
    }

    MineBoard* mine() const { return dynamic_cast<MineBoard*>(_board); }

    static std::vector<std::string> statesIn(const std::string& log)
    {
        std::vector<std::string> states;
        const std::regex line("Changing board state to (BOARD_STATE_[A-Z_]+)");
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
            states.push_back((*it)[1]);
        return states;
    }

    int kindAt(int column, int row) const
    {
        Puzzle* piece = _board->GetPuzzle(column, row);
        return piece ? piece->GetPuzzleId() : 0;
    }

    std::unique_ptr<MineBoardSettings> _mine;
    TimeFlowBar* _mineBar = nullptr;
    std::vector<int> _tierLengths;
    std::vector<int> _tierIds;
};

} // namespace boardtest
