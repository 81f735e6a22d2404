/*
 * Turns one table row into a playable royal quest: it copies the plain values, builds the one
 * board that boardKind selects and points the quest's own VillageRules at it. Once the board is in
 * place the treasures are reset and the rule switches set, among them those that turn off
 * experience and the use of village resources.
 */
#include "Data/RoyalQuestDefinition.h"

RoyalQuestDefinition::RoyalQuestDefinition(const Row& row)
    : id(row.id), questKey(row.questKey), levelGroup(row.levelGroup), priceCurrency(row.priceCurrency),
      price(row.price), boardKind(row.boardKind), disabled(row.disabled), winnerBonus(row.winnerBonus),
      rules(std::make_unique<VillageRules>(nullptr, 4))
{
    // Kind 1 builds a farm, 2 a mine and 3 a sea board; any other value leaves all three pointers
    // null.
    if (boardKind == 1) {
        farm = std::make_unique<FarmBoardSettings>();
        farm->PuzzleListId = row.puzzleListId;
        farm->SaveFieldsPrice = 0;
        farm->EnterPrice = 0;
        farm->Columns = row.farmColumns;
        farm->Rows = row.farmRows;
        for (size_t i = 0; i < 4; ++i)
            farm->SeasonLength[i] = row.seasonLength[i];
        farm->FieldsMultiplier = 1;
        // The rules borrow the board; the unique_ptr in this object keeps it alive.
        rules->Farm = farm.get();
        rules->SetBoardPuzzleSets(row.puzzleListId, 0, 0);
    } else if (boardKind == 2) {
        mine = std::make_unique<MineBoardSettings>();
        mine->PuzzleListId = row.puzzleListId;
        mine->MoreMovesPrice = 0;
        mine->Moves = row.mineMoves;
        mine->MineExtraValue = 0;
        mine->EnterPrice = 0;
        mine->ChangeTierPrice = 0;
        for (size_t i = 0; i < 4; ++i)
            mine->TierCost[i] = row.tierCost[i];
        rules->Mine = mine.get();
        rules->SetBoardPuzzleSets(0, row.puzzleListId, 0);
        mine->VisitMoves = row.mineMoves;
        mine->VisitValue = 0;
        // A tier with a cost of at least 1 is opened at once: costs 5, 0, 8, 0 unlock tiers 0 and
        // 2.
        for (int i = 0; i < 4; ++i)
            if (row.tierCost[i] >= 1)
                mine->SetTierUnlocked(i, 1);
    } else if (boardKind == 3) {
        sea = std::make_unique<SeaBoardSettings>(row.puzzleListId, 0, 0, 0, row.presetStartA, row.presetStartB,
                                                 row.seaLimit);
        sea->SetShipLevel(row.shipLevel);
        rules->Sea = sea.get();
        rules->SetBoardPuzzleSets(0, 0, row.puzzleListId);
        sea->JourneyValues = {row.presetStartA, row.presetStartB};
    }
    rules->ResetTreasures();
    rules->SetAllPuzzlesAvailable(true);
    rules->EnablesWorkers = false;
    rules->ResearchAllowed = false;
    rules->ToolsIgnoreLimits = true;
    rules->GrantsExperience = false;
    rules->TracksDiscoveries = false;
    rules->TimeFlowWarnings = false;
    rules->ConsumesVillageResources = false;
}
