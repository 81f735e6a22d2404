#pragma once
// A village as the tables describe it (Config/village.csv): its land, art,
// rewards, start data, board settings and rules. The village issue grows this
// record into the village's live state (its save and load, its own action
// codes, resources and entity lists); the data side lives here.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"

class VillageDefinition {
public:
    VillageDefinition(int id, int landId, std::string spriteSheet, std::string layoutFile, int rewardCurrency,
                      int rewardAmount, int rewardInterval, int value22, std::vector<int> newEntityIds,
                      std::vector<int> prebuiltEntityIds, int levelIncrease, std::vector<ActionData> startActions,
                      std::vector<ActionData> secondActions, std::vector<int> sceneMusic, int startLevel);
    VillageDefinition(const VillageDefinition&) = delete;
    VillageDefinition& operator=(const VillageDefinition&) = delete;

    int GetId() const { return mId; }
    const std::string& GetIdText() const { return mIdText; }
    VillageRules* GetRules() { return mRules.get(); }
    const VillageRules* GetRules() const { return mRules.get(); }
    int GetVillageState() const { return meVillageState; }
    void SetVillageState(int state) { meVillageState = state; }

    // Takes ownership of the three records and points the rules at them.
    void SetBoardSettings(std::unique_ptr<FarmBoardSettings> farm, std::unique_ptr<MineBoardSettings> mine,
                          std::unique_ptr<SeaBoardSettings> sea);
    void MarkInitialNewEntities();
    void SetEntityLimit(int entityId, int limit);
    int GetEntityLimit(int entityId) const;
    void ActivateBoardPuzzles();
    // Offers the code to the rules; the village's own codes arrive with the
    // village issue. True when something took it.
    bool PerformAction(int code, float p1, float p2);
    void ResetResourcesFromRules();

    int landId;
    std::string spriteSheet;
    std::string layoutFile;
    int rewardCurrency;
    int rewardAmount;
    int rewardInterval;
    int value22;
    std::vector<int> newEntityIds;
    std::vector<int> prebuiltEntityIds;
    int levelIncrease;
    std::vector<ActionData> startActions;
    std::vector<ActionData> secondActions;
    std::vector<int> sceneMusic;
    int startLevel;
    int musicTrackIndex = 0;
    std::vector<int> newMarkedEntities;
    std::set<int> shownResourceIds;
    std::map<int, int> resourceQuantities;
    std::map<int, int> collectibleQuantities;
    FarmBoardSettings* Farm() { return mFarm.get(); }
    MineBoardSettings* Mine() { return mMine.get(); }
    SeaBoardSettings* Sea() { return mSea.get(); }

private:
    int mId;
    std::string mIdText;
    int meVillageState = 0;
    std::unique_ptr<VillageRules> mRules;
    std::unique_ptr<FarmBoardSettings> mFarm;
    std::unique_ptr<MineBoardSettings> mMine;
    std::unique_ptr<SeaBoardSettings> mSea;
};
