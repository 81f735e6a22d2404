#pragma once
// The process-wide store of the game's read-only data. It reads the tables of
// Config/ (and the layouts some rows name) in two phases: the static tables at
// start-up, the dynamic ones once the save is known (again after a new save
// replaces the game state). Records are owned here and shared by pointer; a
// lookup of an id the store does not hold gives null. Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Data/AdRewardDefinition.h"
#include "Data/BoosterDefinition.h"
#include "Data/CaravanDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ChestDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/ColorDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DailyRewardDefinition.h"
#include "Data/DialogDefinition.h"
#include "Data/EndlessPresetDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/KingdomLevelDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/LayoutDocument.h"
#include "Data/LevelDefinition.h"
#include "Data/MineralDefinition.h"
#include "Data/PromoDefinition.h"
#include "Data/PuzzleBoardSettings.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Data/TreasureDefinition.h"
#include "Data/UpdatePopupDefinition.h"
#include "Data/VillageDefinition.h"
#include "kiln/math/Color.h"

class BaseEntity;
class EntityGraphicalRepresentation;
class TableRow;

class DefinitionsManager {
public:
    template <typename T>
    using Owned = std::map<int, std::unique_ptr<T>>;
    using BoardPair = std::pair<int, int>; // (chest image number, board type)
    using BoardPuzzleSet = std::vector<std::unique_ptr<PuzzleBoardSettings>>;

    static DefinitionsManager* getInstance();
    static void create();
    static void destroy();

    DefinitionsManager(const DefinitionsManager&) = delete;
    DefinitionsManager& operator=(const DefinitionsManager&) = delete;

    // Phase 1: the static tables. Phase 2: the dynamic tables.
    void LoadStaticDefinitions();
    void LoadDynamicDefinitions();
    // Releases the dynamic records (groups and puzzle layouts stay), resets
    // every land's save and clears the phase-2 flag.
    void ClearDynamicDefinitions();
    bool IsStaticLoaded() const { return mStaticLoaded; }
    bool IsDynamicLoaded() const { return mDynamicLoaded; }

    // Phase-1 loaders, in load order.
    void LoadVarData();
    void LoadColors();
    void LoadSounds();
    void LoadMusic();
    void LoadBoosters();
    void LoadLands();
    void LoadLandSlots();
    void LoadDialogs();
    void LoadCoatColors();
    void LoadKingdomLevels();
    void LoadLevels();
    void LoadChests();
    void LoadTreasures();
    void LoadCollections();
    void LoadCastle();
    void LoadInApps();
    void LoadPromos();
    void LoadAdRewards();
    void LoadUpdatePopups();
    void LoadTradePorts();
    void LoadCredits();
    void LoadLanguageBlacklists();
    void LoadLanguageBlacklist(int language);
    void LoadLights();
    void LoadDailyRewards();
    void LoadCoatOfArms();

    // Phase-2 loaders, in load order.
    void LoadPuzzles();
    void LoadMinerals();
    void LoadResources();
    void LoadEntities();
    void LoadFarmBoards();
    void LoadMineBoards();
    void LoadSeaBoards();
    void LoadVillages();
    void LoadFinishedVillages();
    void LoadVillagesDefinitions();
    void LoadSocialQuests();
    void LoadChallenges();
    void LoadAchievements();
    void LoadCaravans();
    void LinkResourcesToPuzzleGroups();
    void InitVillagePuzzles();

    // Lays the remote configuration over the tuning values and the records
    // that exist now; values out of range are ignored. Always true.
    bool ApplyRemoteConfiguration();

    // Lookups by id (null when not held).
    PuzzleDefinition* GetPuzzleDefinition(int id) const { return find(mPuzzles, id); }
    PuzzleGroup* GetPuzzleGroup(int id) const { return find(mPuzzleGroups, id); }
    PuzzleGroup* GetPuzzleGroupOfPuzzle(int puzzleId) const;
    // Every puzzle group with its puzzles, each list in the almanac's order
    // (ascending sort order, ties in table order): a copy.
    std::map<int, std::vector<PuzzleDefinition*>> GetPuzzleGroupLists() const;
    PuzzleDefinition* GetActivePuzzleOfGroup(int groupId) const;
    const PuzzleLayout* GetPuzzleLayout(int puzzleId) const;
    ResourceDefinition* GetResourceDefinition(int id) const { return find(mResources, id); }
    MineralDefinition* GetMineralDefinition(int id) const { return find(mMinerals, id); }
    EntityDefinition* GetEntityDefinition(int id) const { return find(mEntities, id); }
    EntityDefinition* GetBuildingDefinition(int id) const { return findRaw(mBuildings, id); }
    EntityDefinition* GetWorkerDefinition(int id) const { return findRaw(mWorkers, id); }
    EntityDefinition* GetToolDefinition(int id) const { return findRaw(mTools, id); }
    EntityDefinition* GetEntityDefinitionOfType(int type, int id) const;
    // A new picture of the entity as the village shows it (null for a null
    // record); its animations run when asked to start.
    static EntityGraphicalRepresentation* CreateEntityGraphics(const BaseEntity* entity, bool start);
    const BuildingLayout* GetBuildingLayout(const std::string& name) const;
    VillageDefinition* GetVillageDefinition(int id) const { return find(mVillages, id); }
    EndlessPresetDefinition* GetFinishedVillageDefinition(int id) const { return find(mPresets, id); }
    LandDefinition* GetLandDefinition(int id) const { return find(mLands, id); }
    LandSpotDefinition* GetLandSpotDefinitionById(int rowId) const { return find(mSpots, rowId); }
    LandSpotDefinition* GetLandSpotDefinition(int spotId) const { return findRaw(mSpotsBySpotId, spotId); }
    LandSpotDefinition* GetVillageLandSpotDefinition(int villageId) const { return findRaw(mSpotsByVillage, villageId); }
    // A level the table does not hold gives the highest level; null only
    // while the table is empty.
    KingdomLevelDefinition* GetKingdomLevelDefinition(int level) const;
    CastleEntityDefinition* GetCastleEntityDefinition(int id) const { return find(mCastle, id); }
    BoosterDefinition* GetBoosterDefinition(int id) const { return find(mBoosters, id); }
    ChestDefinition* GetChestDefinition(int id) const { return find(mChests, id); }
    TreasureDefinition* GetTreasureDefinition(int id) const { return find(mTreasures, id); }
    CollectionDefinition* GetCollectionDefinition(int id) const { return find(mCollections, id); }
    CaravanDefinition* GetCaravanDefinition(int id) const { return find(mCaravans, id); }
    RoyalQuestDefinition* GetRoyalQuestDefinition(int id) const { return find(mRoyalQuests, id); }
    RoyalQuestDefinition* GetRoyalQuestDefinitionByKey(int key) const { return findRaw(mRoyalQuestsByKey, key); }
    DailyRewardDefinition* GetDailyRewardDefinition(int id) const { return find(mDailyRewards, id); }
    CrestDefinition* GetCrestDefinition(int id) const { return find(mCrests, id); }
    DialogDefinition* GetDialogDefinition(int id) const { return find(mDialogs, id); }
    ColorDefinition* GetColorDefinition(int id) const { return find(mColors, id); }
    const kiln::Color4F* GetPuzzleLightColor(int puzzleId) const;
    std::string GetCreditImageName(const std::string& key) const;
    InAppDefinition* GetInAppDefinition(int id) const { return find(mInApps, id); }
    InAppDefinition* GetActiveInAppDefinition(int id) const { return findRaw(mActiveInApps, id); }
    AdRewardDefinition* GetAdRewardDefinition(int id) const { return find(mAdRewards, id); }
    UpdatePopupDefinition* GetUpdatePopupDefinition(int id) const { return find(mUpdatePopups, id); }
    TradeOfferDefinition* GetTradeOfferDefinition(int id) const { return find(mTradeOffers, id); }
    PromoDefinition* GetPromoDefinition(int villageId, int level) const;
    PromoDefinition* GetGlobalLevelPromoDefinition(int level) const { return GetPromoDefinition(-1, level); }
    int GetLevelRewardAmount(int level) const { return levelRow(level).RewardAmount; }
    int GetLevelRewardCurrency(int level) const { return levelRow(level).RewardCurrency; }
    int GetLevelExperience(int level) const { return levelRow(level).Experience; }
    int GetLevelCount() const { return static_cast<int>(mLevels.size()); }
    int GetLastLevelExperienceStep() const;
    int GetSecondLastLevelExperience() const;
    // (slot 1, 2 or 3) the default paint colour of that slot, null when none.
    ColorDefinition* GetDefaultColor(int slot) const;
    ColorDefinition* GetDefaultCoatColor() const { return mDefaultCoatColor; }
    ColorDefinition* GetCoatColorDefinition(int id) const { return find(mCoatColors, id); }

    // Lists and sets.
    std::vector<PuzzleDefinition*> GetPuzzlesOfGroup(int groupId) const;
    std::vector<PuzzleDefinition*> GetPuzzlesOfCategory(int category) const;
    const std::vector<PuzzleDefinition*>* GetDiscoverablePuzzles(int groupId) const;
    std::vector<MineralDefinition*> GetMineralsOfTier(int tier) const;
    std::vector<EndlessPresetDefinition*> GetFinishedVillageDefinitions(int villageId) const;
    const Owned<LandSpotDefinition>& GetLandSpotDefinitions() const { return mSpots; }
    std::vector<BoosterDefinition*> GetBoosterDefinitionsFor(int villageId) const;
    std::vector<BoosterDefinition*> GetBoosterDefinitionsForAny(const std::vector<int>& villageIds) const;
    // Every booster's draw weight back to its table weight.
    void ResetBoosterWeights();
    std::vector<ChestDefinition*> GetChestDefinitionsFor(BoardPair pair) const { return range(mChestsByPair, pair); }
    std::vector<TreasureDefinition*> GetTreasureDefinitionsFor(BoardPair pair) const { return range(mTreasuresByPair, pair); }
    std::vector<CollectionDefinition*> GetCollectionDefinitionsFor(BoardPair pair) const { return range(mCollectionsByPair, pair); }
    std::vector<int> GetCollectionIds() const;
    const std::vector<CollectionDefinition*>& GetAllCollections() const { return mAllCollections; }
    std::vector<RoyalQuestDefinition*> GetRoyalQuestDefinitionsOfGroup(int group) const;
    std::vector<DailyRewardDefinition*> GetDailyRewardDefinitions() const;
    std::vector<TradeOfferDefinition*> GetTradePortDefinitions(const std::vector<int>& groups) const;
    const std::vector<ColorDefinition*>& GetOfferedColors() const { return mOfferedColors; }
    const std::vector<ColorDefinition*>& GetOfferedCoatColors() const { return mOfferedCoatColors; }
    std::vector<int> GetPurchasableColorKeys() const;
    // The shop's upgrade that sells colours still locked (the painter's and
    // the coat of arms' add cell offer it); -1 when none is on sale.
    int GetColorPackOfferId() const;
    // Fresh copies the caller owns; empty for a list no row names.
    BoardPuzzleSet GetFarmBoardPuzzles(int listId) const { return copyList(0, listId); }
    BoardPuzzleSet GetMineBoardPuzzles(int listId) const { return copyList(1, listId); }
    BoardPuzzleSet GetSeaBoardPuzzles(int listId) const { return copyList(2, listId); }
    // (treasure id, base weight) for every treasure, ordered by id.
    std::vector<std::pair<int, float>> GetInitialTreasureAmounts() const;

    // Containers read in place.
    const Owned<PuzzleGroup>& GetPuzzleGroups() const { return mPuzzleGroups; }
    const Owned<PuzzleDefinition>& GetPuzzles() const { return mPuzzles; }
    const Owned<EndlessPresetDefinition>& GetFinishedVillages() const { return mPresets; }
    const Owned<EntityDefinition>& GetEntities() const { return mEntities; }
    const std::map<int, EntityDefinition*>& GetBuildings() const { return mBuildings; }
    const std::map<int, EntityDefinition*>& GetWorkers() const { return mWorkers; }
    const std::map<int, EntityDefinition*>& GetTools() const { return mTools; }
    const std::multimap<int, EntityDefinition*>& GetBuildingsBySlotType() const { return mBuildingsBySlot; }
    const Owned<InAppDefinition>& GetInApps() const { return mInApps; }
    const std::map<int, InAppDefinition*>& GetActiveInApps() const { return mActiveInApps; }
    const Owned<UpdatePopupDefinition>& GetUpdatePopups() const { return mUpdatePopups; }
    const Owned<TradeOfferDefinition>& GetTradeOffers() const { return mTradeOffers; }
    const Owned<CrestDefinition>& GetCrests() const { return mCrests; }
    const Owned<VillageDefinition>& GetVillages() const { return mVillages; }
    const Owned<LandDefinition>& GetLands() const { return mLands; }
    const Owned<CastleEntityDefinition>& GetCastleEntities() const { return mCastle; }
    const std::vector<CastleEntityDefinition*>* GetCastleEntitiesOfLand(int landId) const;
    const Owned<ResourceDefinition>& GetResources() const { return mResources; }
    const Owned<MineralDefinition>& GetMinerals() const { return mMinerals; }
    const Owned<BoosterDefinition>& GetBoosters() const { return mBoosters; }
    const Owned<ChestDefinition>& GetChests() const { return mChests; }
    const Owned<TreasureDefinition>& GetTreasures() const { return mTreasures; }
    const Owned<CollectionDefinition>& GetCollections() const { return mCollections; }
    const Owned<CaravanDefinition>& GetCaravans() const { return mCaravans; }
    const Owned<RoyalQuestDefinition>& GetRoyalQuests() const { return mRoyalQuests; }
    const Owned<DialogDefinition>& GetDialogs() const { return mDialogs; }
    const Owned<DailyRewardDefinition>& GetDailyRewards() const { return mDailyRewards; }
    const Owned<AdRewardDefinition>& GetAdRewards() const { return mAdRewards; }
    const std::map<int, std::map<int, std::unique_ptr<PromoDefinition>>>& GetPromos() const { return mPromos; }
    const std::map<int, kiln::Color4F>& GetLights() const { return mLights; }
    const std::vector<LevelDefinition>& GetLevels() const { return mLevels; }
    const Owned<KingdomLevelDefinition>& GetKingdomLevels() const { return mKingdomLevels; }
    // The records of a board kind's lists (0 farm, 1 mine, 2 sea): list id to
    // the list's records.
    const std::map<int, std::vector<PuzzleBoardSettings*>>& GetBoardLists(int kindIndex) const;

    // Single values.
    int GetFirstVillageId() const { return 1; }
    float GetNotificationOffset() const { return 38.0f; }
    std::string GetHeraldAnimationFile() const { return "Animations/herold.sam"; }
    std::pair<int, int> GetWorkerResourceGroup(int entityId) const { return workerGroup(entityId, 18); }
    std::pair<int, int> GetWorkerPuzzleGroup(int entityId) const { return workerGroup(entityId, 17); }
    static int64_t GetRefreshDelay() { return sRefreshDelay; }
    static int64_t GetRefreshFriendsListDelay() { return sRefreshFriendsListDelay; }
    static int64_t GetRefreshKingdomDelay() { return sRefreshKingdomDelay; }
    static int64_t GetRefreshQueueDelay() { return sRefreshQueueDelay; }
    int GetFarmMoreMovesPrice() const { return magic_fields_cost; }
    int GetAmbasadorCount() const { return ambasadors; }
    int GetAmbasadorTimer() const { return ambasador_timer; }
    float GetGiftWeight() const { return gift_weight; }
    int GetSocialQuestsMax() const { return social_quests_max; }
    int GetSocialQuestsBuy() const { return social_quests_buy; }
    float GetMineRuneProbability() const { return mine_rune_probability; }

    // State changes during play.
    void UnlockColors(int unlockKey) { unlock(mColors, mOfferedColors, unlockKey); }
    void UnlockCoatColors(int unlockKey) { unlock(mCoatColors, mOfferedCoatColors, unlockKey); }
    bool IsColorOffered(int unlockKey) const { return isOffered(mColors, mOfferedColors, unlockKey); }
    bool IsCoatColorOffered(int unlockKey) const { return isOffered(mCoatColors, mOfferedCoatColors, unlockKey); }
    void AddActiveInAppsForVillage(int villageId);
    void RebuildActiveInApps(const std::vector<int>& villageIds);
    bool HasActiveInAppOfCategory(const std::vector<int>& ids, int category) const;
    void ResetPuzzleProbabilities();
    void ResetTreasureAmounts();
    void ResetBoosterValues();

    // Names the players give: true when the device language's list (else the
    // English list) forbids it. The name is normalised in place.
    bool IsNameBlacklisted(std::string& name) const;
    static std::string NormaliseName(const std::string& name);

    // What a tool bought on the board costs: its price times the board's
    // factor, rounded up; the tool list shows it, the purchase and the
    // take-back charge it. 0 without a tool.
    int GetBoardToolPrice(const EntityDefinition* tool) const;

    // Tuning values of Config/var_data.csv.
    float board_tool_price_factor = 0.0f;
    int mine_extra_moves = 0;
    float var_data_2 = 1.0f;
    float var_data_3 = 1.0f;
    int village_challenge_slots = 0;
    float accumulated_value = 0.0f;
    float challenge_skip_seconds_per_rune = 0.0f;
    int swap_buildings_price = 0;
    int paint_price = 0;
    std::vector<int> special_building_ids;
    int magic_fields_cost = 0;
    int farm_more_moves = 1;
    int pirate_shot_gold = 0;
    int challenge_reroll_price = 0;
    int challenge_reroll_currency = 2;
    int ambasadors = 0;
    int ambasador_timer = 0;
    int changer_264_limit = 0;
    int portal_worker_limit = 0;
    int portal_worker_price_step = 0;
    float gift_weight = 0.0f;
    int social_quests_max = 0;
    int social_quests_buy = 0;
    float mine_rune_probability = 0.0f;
    // The table sets it; until then no rise.
    int land_deco_price_rise = 0;
    int check_rq = 0;
    int skip_trade_offer_price = 0;
    int skip_trade_offer_currency = -1;
    int trade_offer_warning_time = 0;
    int pirate_cooldown = 0;
    std::vector<int> dialog_sound_ids;
    std::vector<int> changer_piece_ids;
    int changer_253_limit = 0;
    bool winter_holidays_mode = false;
    float friend_xp_bonus = 0.0f;
    float xp_bonus_reminder_fraction = 0.0f;
    int portal_worker_price_max = 0;
    int ad_limit = 0;

    // Server switches (only the remote configuration changes them).
    bool royalQuestsEnabled = true;
    bool giftingSystemEnabled = true;
    bool leaderboardsRegularRefreshEnabled = true;
    bool serverFeaturesEnabled = true;

    // The running board's season or tier (its time bar), which arrives with
    // the board scene; unset: no board is running.
    std::function<int()> tierOrSeasonSource;
    // The device language for the name lists; unset: the application's.
    std::function<int()> deviceLanguageSource;
    // The device performance class for the light table; unset: the settings'.
    std::function<int()> performanceClassSource;

private:
    DefinitionsManager();
    ~DefinitionsManager();
    void Clear();

    template <typename T>
    static T* find(const Owned<T>& map, int id)
    {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : it->second.get();
    }
    template <typename T>
    static T* findRaw(const std::map<int, T*>& map, int id)
    {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
    template <typename T>
    static std::vector<T*> range(const std::multimap<BoardPair, T*>& map, BoardPair pair)
    {
        std::vector<T*> out;
        auto [first, last] = map.equal_range(pair);
        for (auto it = first; it != last; ++it)
            out.push_back(it->second);
        // In id order, so what a board draws never depends on memory layout.
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->id < b->id; });
        return out;
    }
    const LevelDefinition& levelRow(int level) const;
    std::pair<int, int> workerGroup(int entityId, int code) const;
    BoardPuzzleSet copyList(int kindIndex, int listId) const;
    void loadBoardList(const char* file, int kindIndex);
    static void unlock(const Owned<ColorDefinition>& all, std::vector<ColorDefinition*>& offered, int key);
    static bool isOffered(const Owned<ColorDefinition>& all, const std::vector<ColorDefinition*>& offered, int key);
    void parsePuzzleRow(TableRow& row);
    void parseEntityLists(TableRow& row, size_t column, BaseEntity& entity);
    int currentLanguage() const;

    bool mStaticLoaded = false;
    bool mDynamicLoaded = false;

    Owned<ColorDefinition> mColors;
    std::vector<ColorDefinition*> mOfferedColors;
    ColorDefinition* mDefaultColors[3] = {nullptr, nullptr, nullptr};
    Owned<BoosterDefinition> mBoosters;
    Owned<LandDefinition> mLands;
    Owned<LandSpotDefinition> mSpots;
    std::map<int, LandSpotDefinition*> mSpotsBySpotId;
    std::map<int, LandSpotDefinition*> mSpotsByVillage;
    Owned<DialogDefinition> mDialogs;
    Owned<ColorDefinition> mCoatColors;
    std::vector<ColorDefinition*> mOfferedCoatColors;
    ColorDefinition* mDefaultCoatColor = nullptr;
    Owned<KingdomLevelDefinition> mKingdomLevels;
    std::vector<LevelDefinition> mLevels;
    Owned<ChestDefinition> mChests;
    std::multimap<BoardPair, ChestDefinition*> mChestsByPair;
    Owned<TreasureDefinition> mTreasures;
    std::multimap<BoardPair, TreasureDefinition*> mTreasuresByPair;
    Owned<CollectionDefinition> mCollections;
    std::multimap<BoardPair, CollectionDefinition*> mCollectionsByPair;
    std::vector<CollectionDefinition*> mAllCollections;
    Owned<CastleEntityDefinition> mCastle;
    std::map<int, std::vector<CastleEntityDefinition*>> mCastleByLand;
    std::map<std::string, BuildingLayout> mCastleLayouts;
    Owned<InAppDefinition> mInApps;
    std::map<int, InAppDefinition*> mActiveInApps;
    std::map<int, std::map<int, std::unique_ptr<PromoDefinition>>> mPromos;
    Owned<AdRewardDefinition> mAdRewards;
    Owned<UpdatePopupDefinition> mUpdatePopups;
    Owned<TradeOfferDefinition> mTradeOffers;
    // Keyed by the key text itself: two keys never share an entry.
    std::map<std::string, std::string> mCredits;
    std::map<int, std::vector<uint64_t>> mBlacklists;
    std::map<int, kiln::Color4F> mLights;
    Owned<DailyRewardDefinition> mDailyRewards;
    Owned<CrestDefinition> mCrests;

    Owned<PuzzleDefinition> mPuzzles;
    Owned<PuzzleGroup> mPuzzleGroups;
    std::map<int, std::vector<PuzzleDefinition*>> mDiscoverable;
    std::map<int, PuzzleLayout> mPuzzleLayouts;
    Owned<MineralDefinition> mMinerals;
    Owned<ResourceDefinition> mResources;
    Owned<EntityDefinition> mEntities;
    std::map<int, EntityDefinition*> mBuildings;
    std::map<int, EntityDefinition*> mWorkers;
    std::map<int, EntityDefinition*> mTools;
    std::multimap<int, EntityDefinition*> mBuildingsBySlot;
    std::map<std::string, BuildingLayout> mEntityLayouts;
    struct BoardLists {
        std::vector<std::unique_ptr<PuzzleBoardSettings>> records;
        std::map<int, std::vector<PuzzleBoardSettings*>> lists;
        std::multimap<int, PuzzleBoardSettings*> byGroup;
    };
    BoardLists mBoardLists[3];
    Owned<VillageDefinition> mVillages;
    Owned<EndlessPresetDefinition> mPresets;
    Owned<RoyalQuestDefinition> mRoyalQuests;
    std::map<int, RoyalQuestDefinition*> mRoyalQuestsByKey;
    std::map<int, std::vector<RoyalQuestDefinition*>> mRoyalQuestsByGroup;
    Owned<CaravanDefinition> mCaravans;

    static int64_t sRefreshDelay;
    static int64_t sRefreshFriendsListDelay;
    static int64_t sRefreshKingdomDelay;
    static int64_t sRefreshQueueDelay;
};
