#include "Data/VillageDefinition.h"

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/TableReader.h"

VillageDefinition::VillageDefinition(int id, int landId_, std::string spriteSheet_, std::string layoutFile_,
                                     int rewardCurrency_, int rewardAmount_, int rewardInterval_, int value22_,
                                     std::vector<int> newEntityIds_, std::vector<int> prebuiltEntityIds_,
                                     int levelIncrease_, std::vector<ActionData> startActions_,
                                     std::vector<ActionData> secondActions_, std::vector<int> sceneMusic_,
                                     int startLevel_)
    : landId(landId_), spriteSheet(std::move(spriteSheet_)), layoutFile(std::move(layoutFile_)),
      rewardCurrency(rewardCurrency_), rewardAmount(rewardAmount_), rewardInterval(rewardInterval_),
      value22(value22_), newEntityIds(std::move(newEntityIds_)), prebuiltEntityIds(std::move(prebuiltEntityIds_)),
      levelIncrease(levelIncrease_), startActions(std::move(startActions_)),
      secondActions(std::move(secondActions_)), sceneMusic(std::move(sceneMusic_)), startLevel(startLevel_),
      mId(id), mIdText(IdText(id)), mRules(std::make_unique<VillageRules>(this, 1))
{
    mRules->GrantsExperience = true;
    mRules->TracksDiscoveries = true;
    mRules->TimeFlowWarnings = true;
}

void VillageDefinition::SetBoardSettings(std::unique_ptr<FarmBoardSettings> farm,
                                         std::unique_ptr<MineBoardSettings> mine,
                                         std::unique_ptr<SeaBoardSettings> sea)
{
    mFarm = std::move(farm);
    mMine = std::move(mine);
    mSea = std::move(sea);
    mRules->Farm = mFarm.get();
    mRules->Mine = mMine.get();
    mRules->Sea = mSea.get();
    mRules->SetBoardPuzzleSets(mFarm ? mFarm->PuzzleListId : -1, mMine ? mMine->PuzzleListId : -1,
                               mSea ? mSea->PuzzleListId : -1);
    ResetResourcesFromRules();
    mRules->ResetTreasures();
}

void VillageDefinition::MarkInitialNewEntities()
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    for (int id : newEntityIds)
        if (store->GetEntityDefinition(id) &&
            std::find(newMarkedEntities.begin(), newMarkedEntities.end(), id) == newMarkedEntities.end())
            newMarkedEntities.push_back(id);
}

void VillageDefinition::SetEntityLimit(int entityId, int limit)
{
    mRules->SetEntityLimit(entityId, limit);
}

int VillageDefinition::GetEntityLimit(int entityId) const
{
    return mRules->GetEntityLimitById(entityId);
}

void VillageDefinition::ActivateBoardPuzzles()
{
    mRules->ActivateBoardPuzzles();
}

bool VillageDefinition::PerformAction(int code, float p1, float p2)
{
    return mRules->ApplyAction(code, p1, p2);
}

void VillageDefinition::ResetResourcesFromRules()
{
    shownResourceIds.clear();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (store) {
        for (VillageRules::PuzzleSet* set : {&mRules->FarmPuzzles, &mRules->MinePuzzles, &mRules->SeaPuzzles})
            for (const auto& record : *set)
                if (const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(record->id)) {
                    if (puzzle->resourceId >= 0)
                        resourceQuantities[puzzle->resourceId] = 0;
                    collectibleQuantities[puzzle->id] = 0;
                }
    }
    shownResourceIds.insert(31);
    shownResourceIds.insert(32);
}
