#pragma once
// One village of the kingdom: the table values it starts from
// (Config/village.csv) and everything the player has of it: resources and
// collected pieces, built buildings, the entities unlocked here, bonus drops
// lying in the village, the active puzzles, its progress state and the few
// switches data-driven actions set. It saves itself as its own document
// ("VillageDefs/villageDefSave<id>.orv").
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Data/EndlessPresetDefinition.h"
#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Save/ISerializable.h"
#include "kiln/math/Vec2.h"

struct BoosterDefinition;
class EntityDefinition;
class ResourceDefinition;
class TradePort;
struct BonusDropData;

// An action's per-village change of an entity's place in the build menus
// and of the level it unlocks at.
struct EntityPriorityOverride {
    int priority = 0;
    int price = 0;
    int unlockLevel = 0;
};

// A drop waiting to be spawned in the village.
struct QueuedBonusDrop {
    EntityDefinition* entity = nullptr;
    kiln::Vec2 position;
    bool fromTimeManager = false;
};

class VillageDefinition : public ISerializable {
public:
    enum EntityType { kBuilding = 1, kWorker = 2, kTool = 3 };
    // Resources that live in the profile, not in the village.
    static constexpr int kFreeWorkersResource = 31;
    static constexpr int kInfluenceResource = 32;
    // Counted as held by every village.
    static constexpr int kEveryVillageResource = 99;

    VillageDefinition(int id, int landId, std::string spriteSheet, std::string layoutFile, int rewardCurrency,
                      int rewardAmount, int rewardInterval, int value22, std::vector<int> newEntityIds,
                      std::vector<int> prebuiltEntityIds, int levelIncrease, std::vector<ActionData> startActions,
                      std::vector<ActionData> secondActions, std::vector<int> sceneMusic, int startLevel);
    VillageDefinition(const VillageDefinition&) = delete;
    VillageDefinition& operator=(const VillageDefinition&) = delete;

    // Expires when the village goes: what outlives it (a drop still in the
    // air when the store lets the villages go) asks before it credits it.
    std::weak_ptr<const bool> GetLifeToken() const { return mLife; }
    ~VillageDefinition() override;

    int GetId() const { return mId; }
    const std::string& GetIdText() const { return mIdText; }
    VillageRules* GetRules() { return mRules.get(); }
    // The village's sea trade port, made with the village.
    TradePort* GetTradePort() const { return mTradePort.get(); }
    const VillageRules* GetRules() const { return mRules.get(); }
    int GetVillageState() const { return meVillageState; }
    // Moves the progress state forward (any change while not finished; from
    // finished or endless only between those two, and only in village 4)
    // with each state's entry work; other requests are ignored.
    void SetVillageState(int state);

    // Endless play: a preset of the village (another set of boards and a
    // tier of endless challenges) chosen, copied and applied: the first-time
    // preset the first time, else one not used yet at random (tier -1), or
    // the first of a tier. Its dialog shows and its tier is handed out
    // (event 199).
    void ChooseEndlessPreset(int tierId);
    // The preset applied now (the village's own copy), null before the first.
    const EndlessPresetDefinition* GetCurrentEndlessPreset() const { return mCurrentPreset.get(); }
    // What the built buildings do, done again (a closed village's set-up for
    // its preset); the castle's actions for the village follow.
    void ReapplyBuildingActions();
    // The achievements that follow the village's state (challenges done,
    // resources held, the farm's year).
    void UpdateAchievements();
    // The endless challenge the closed village plays for, -1 for none.
    int GetEndlessChallenge() const { return miEndlessChallenge; }
    void SetEndlessChallenge(int challengeId) { miEndlessChallenge = challengeId; }

    // Takes ownership of the three records and points the rules at them.
    void SetBoardSettings(std::unique_ptr<FarmBoardSettings> farm, std::unique_ptr<MineBoardSettings> mine,
                          std::unique_ptr<SeaBoardSettings> sea);
    void UnlockInitialEntities();
    void SetEntityLimit(int entityId, int limit);
    int GetEntityLimit(int entityId) const;
    void ActivateBoardPuzzles();
    // Empties the resource map and gives every puzzle of the village's boards
    // a resource and a collectible entry of 0; 31 and 32 get their entries.
    void InitResources();
    // Gives every puzzle of the boards its entries, keeping present counts.
    void EnsureBoardResourceEntries();

    // Resources: 31 reads and adds to the profile's free workers, 32 its
    // influence; every other id lives in the village's map.
    int GetResourceQuantity(int resourceId) const;
    void AddResource(int resourceId, int delta, bool notify);
    // Only for resources with a definition; countInProfile adds the change to
    // the profile's count of resources gathered in the current village.
    void SetResourceQuantity(int resourceId, int quantity, bool notify, bool countInProfile);
    ResourceDefinition* GetOwnedResourceDefinition(int resourceId) const;
    bool HasResources(const std::map<int, int>& amounts) const;
    void SetResources(const std::map<int, int>& resources) { resourceQuantities = resources; }
    void SetCollectibles(const std::map<int, int>& collectibles) { collectibleQuantities = collectibles; }
    std::map<int, int>& GetCollectibles() { return collectibleQuantities; }
    int GetCollectibleQuantity(int collectibleId) const;
    void SetCollectibleQuantity(int collectibleId, int quantity) { collectibleQuantities[collectibleId] = quantity; }
    int CountAffordableResearches(std::set<int>* out) const;

    // Entities: buildings counted here, workers and tools by the profile.
    int GetEntityCount(int entityId) const;
    // Buildings only, within 0 and the village's limit.
    void AddEntity(int entityId, int count);
    void AddToBuildingsHistory(int entityId) { buildingsHistory.push_back(entityId); }
    const std::vector<int>& GetBuildingsHistory() const { return buildingsHistory; }

    // Which entities can be built or hired here, in what order, and at what cost.
    void RefreshEntityLists();
    bool IsEntityAvailable(const EntityDefinition* entity) const;
    const std::vector<EntityDefinition*>& GetBuildings() const { return buildings; }
    const std::vector<EntityDefinition*>& GetWorkers() const { return workers; }
    const std::vector<EntityDefinition*>& GetBuildableEntities() const { return mRules->AvailableTools; }
    void RefreshAvailableTools() { mRules->RefreshAvailableTools(); }
    bool HasNewEntityOfType(int entityType) const;
    bool UnlockEntity(EntityDefinition* entity);
    void UnlockFollowingEntities(const EntityDefinition* entity, bool markNew);
    void UnlockEntitiesByInfluence(bool markNew);
    bool IsEntityUnlocked(int entityId) const;
    int GetEntityUnlockLevel(const EntityDefinition* entity) const;
    int GetEntityRequiredLevel(const EntityDefinition* entity) const;
    bool AreEntityRequirementsMet(const EntityDefinition* entity) const;
    // listKind 1 buildings, 2 workers, 3 tools: the entities that can be got now.
    int CountAvailableEntities(int listKind, std::set<int>* out, bool checkLevel) const;
    int CountAllAvailableEntities() const;
    // Open to the player now: the level it needs reached, its requirements
    // met and its influence within the player's best.
    bool IsEntityOpenToPlayer(const EntityDefinition* entity) const;
    // Paid for now, by its currency or by the village's resources.
    bool CanPayForEntity(const EntityDefinition* entity) const;
    // The entities of the type (1, 2 or 3) in the village's lists below their
    // limit, open to the player and paid for now (with checkGold a gold price
    // must be covered by the player's gold); ids is cleared first and
    // receives them.
    int CountBuyableEntities(int entityType, std::set<int>* ids, bool checkGold) const;
    // A building the village offers that only the player's level holds back.
    bool HasLevelLockedBuilding() const;
    // The amount of the resource the next unit costs; -1 when it costs none.
    int GetEntityPrice(int resourceId, const EntityDefinition* entity) const;
    bool CanAffordEntity(const EntityDefinition* entity) const;
    void PayEntityPrice(const EntityDefinition* entity);

    // Puzzles.
    void RefreshActivePuzzles();
    void ApplyActivePuzzles();
    const std::vector<int>& GetActivePuzzles() const { return activePuzzles; }
    void ApplyUnlockedPuzzleActions();
    void RemovePendingPuzzle(int puzzleId) { pendingPuzzles.erase(puzzleId); }
    const std::set<int>& GetPendingPuzzles() const { return pendingPuzzles; }

    // Bonus drops lying in the village; the village scene owns the records.
    void AddBonusDrop(BonusDropData* drop);
    void RemoveBonusDrop(BonusDropData* drop);
    void ClearBonusDrops() { bonusDrops.clear(); }
    std::vector<BonusDropData*>& GetBonusDrops() { return bonusDrops; }
    std::vector<QueuedBonusDrop> queuedBonusDrops;

    // Boosters, visits, music.
    BoosterDefinition* GetRolledToolsBooster() const;
    void RollToolsBooster();
    void SetRolledToolsBooster(int boosterId);
    // Board type 1 farm, 2 mine, 3 sea.
    void AddBoardVisit(int boardType, int count);
    int GetBoardVisits(int boardType) const;
    int GetMusicAt(int index) const;

    void RunStartActions();
    // The village's own action codes after its rules and trade port had
    // their say; true when one took the code.
    bool HandleAction(int code, float a, float b);

    bool IsStateLoaded() const { return mbStateLoaded; }
    SaveLoadOperationStatus Save() override;
    // Success when read, FileNotFound after the first-visit set-up, Failure
    // (nothing changed) when the document does not parse.
    SaveLoadOperationStatus Load() override;
    static std::string DocumentName(int villageId);
    void RefreshAfterLoad();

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
    // Entities unlocked in this village, in order of unlocking.
    std::vector<int> unlockedEntities;
    std::set<int> shownResourceIds;
    std::map<int, int> resourceQuantities;
    std::map<int, int> collectibleQuantities;
    // Buildings (entity type 1) built, by id.
    std::map<int, int> entities;
    std::map<int, EntityPriorityOverride> priorityOverrides;
    // Actions 76 to 78 (switching paths, streams, trails) run on the
    // village, in the order they ran.
    std::vector<ActionData> switchActions;
    int rolledToolsBoosterId = -1;
    bool endlessSetupApplied = false;
    bool paintingAllowed = false;
    bool swappingAllowed = false;
    bool portalHidden = false;
    bool resourceBuyingAllowed = false;
    bool resourceSellingAllowed = true;
    bool firstTimeEndless = true;
    std::vector<int> usedEndlessPresetIds;
    bool villageRenamed = false;
    bool iapBought = false;
    int farmVisits = 0;
    int mineVisits = 0;
    int seaVisits = 0;
    // Set by the village scene while it shows the village: whether no slot of
    // its map can take the entity now (every fitting slot full or locked).
    std::function<bool(const EntityDefinition*)> entityBlockedBySlot;
    const void* entityBlockedBySlotOwner = nullptr;
    // A caravan stands in the village, and it starts on a walk path (not
    // on a trail); the village scene sets both from its layout.
    bool caravanPresent = false;
    bool caravanOnPath = true;
    FarmBoardSettings* Farm() { return mFarm.get(); }
    MineBoardSettings* Mine() { return mMine.get(); }
    SeaBoardSettings* Sea() { return mSea.get(); }

private:
    int effectivePriority(const EntityDefinition* entity) const;
    EntityPriorityOverride& overrideFor(const EntityDefinition* entity);
    void performActions(const std::vector<ActionData>& actions);
    // The analytics record of a village whose end-of-village sequence ran.
    void logVillageFinished() const;
    // The preset's copy made the village's and its boards given to the rules.
    void applyEndlessPreset(const EndlessPresetDefinition& preset);

    int mId;
    std::string mIdText;
    int meVillageState = 0;
    bool mbStateLoaded = false;
    std::vector<EntityDefinition*> buildings;
    std::vector<EntityDefinition*> workers;
    std::vector<int> buildingsHistory;
    std::vector<int> activePuzzles;
    std::set<int> pendingPuzzles;
    std::vector<BonusDropData*> bonusDrops;
    // The drop records read from the document, kept for the scene to show.
    std::vector<std::unique_ptr<BonusDropData>> mLoadedDrops;
    std::unique_ptr<VillageRules> mRules;
    std::unique_ptr<TradePort> mTradePort;
    std::unique_ptr<FarmBoardSettings> mFarm;
    std::unique_ptr<MineBoardSettings> mMine;
    std::unique_ptr<SeaBoardSettings> mSea;
    std::unique_ptr<EndlessPresetDefinition> mCurrentPreset;
    int miEndlessChallenge = -1;
    std::shared_ptr<const bool> mLife = std::make_shared<const bool>(true);
};
