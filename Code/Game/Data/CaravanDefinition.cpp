/*
 * Turns one parsed caravan row into a playable board. BoardKind decides whether farm, mine or sea
 * settings are created, and the other two pointers stay null. Rules then receives a raw pointer to
 * those settings together with the puzzle list, and the last block switches off the village's
 * usual economy for whatever board was built.
 */
#include "Data/CaravanDefinition.h"

CaravanDefinition::CaravanDefinition(const Row& row)
    : Id(row.id), BoardKind(row.boardKind), Rules(std::make_unique<VillageRules>(nullptr, 3)), Text(row.text),
      DialogId(row.dialogId), ChallengeGroup(row.challengeGroup), SkipPrice(row.skipPrice)
{
    if (BoardKind == 1) {
        Farm = std::make_unique<FarmBoardSettings>();
        Farm->PuzzleListId = row.puzzleListId;
        Farm->SaveFieldsPrice = 0;
        Farm->EnterPrice = 0;
        Farm->Rows = row.rows;
        Farm->Columns = row.columns;
        for (size_t i = 0; i < 4; ++i)
            Farm->SeasonLength[i] = row.seasonLength[i];
        Farm->FieldsMultiplier = 1;
        // Rules borrows the settings and this object keeps owning them, so Farm must not be
        // replaced without updating this pointer.
        Rules->Farm = Farm.get();
        Rules->SetBoardPuzzleSets(row.puzzleListId, 0, 0);
    } else if (BoardKind == 2) {
        Mine = std::make_unique<MineBoardSettings>();
        Mine->PuzzleListId = row.puzzleListId;
        Mine->MoreMovesPrice = 0;
        Mine->ChangeTierPrice = 0;
        Mine->Moves = row.mineValue;
        Mine->MineExtraValue = row.mineValue;
        Mine->EnterPrice = row.mineValue;
        for (size_t i = 0; i < 4; ++i)
            Mine->TierCost[i] = row.tierCost[i];
        Rules->Mine = Mine.get();
        Rules->SetBoardPuzzleSets(0, row.puzzleListId, 0);
        Mine->VisitMoves = row.mineValue;
        Mine->VisitValue = 0;
        // Tiers with a cost below 1 stay as they are: costs {0, 5, -1, 3} unlock tiers 1 and 3.
        for (int i = 0; i < 4; ++i)
            if (row.tierCost[i] >= 1)
                Mine->SetTierUnlocked(i, 1);
    } else if (BoardKind == 3) {
        Sea = std::make_unique<SeaBoardSettings>(row.puzzleListId, 0, 0, 0, row.presetStartA, row.presetStartB,
                                                 row.seaLimit);
        Sea->SetShipLevel(row.shipLevel);
        Rules->Sea = Sea.get();
        Rules->SetBoardPuzzleSets(0, 0, row.puzzleListId);
        Sea->JourneyValues = {row.presetStartA, row.presetStartB};
        Rules->TimeFlowWarnings = false;
    }
    Rules->ResetTreasures();
    Rules->SetAllPuzzlesAvailable(true);
    Rules->ToolsIgnoreLimits = true;
    Rules->GrantsExperience = false;
    Rules->ConsumesVillageResources = false;
    Rules->EnablesWorkers = false;
    Rules->TracksDiscoveries = true;
}
