#pragma once
// The player's whole persistent progress: currencies, experience and levels,
// villages, workers and tools, unlocks, research, the almanac's marks,
// purchases and offers, daily rewards and a number of one-time flags. One
// instance at a time (create / getInstance / destroy); it keeps itself as the
// document "profile.orv" of the save archive. Main thread only.
//
// Fields carry the names of their document keys; fields that are not saved
// are named the same way. They are public because the board, the village and
// the almanac read and set many of them directly.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Profile/PurseCredit.h"
#include "Save/ISerializable.h"
#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"

class BaseEntity;
class CastleEntityDefinition;
class CollectionDefinition;
class EndlessPresetDefinition;
class LandDefinition;
class ORVEvent;
class PuzzleDefinition;
class ResearchUnlockListener;
class VillageDefinition;
struct CrestDefinition;
struct InAppDefinition;
struct PromoDefinition;
class ChallengeDefinition;
class DailyRewardsManager;

// 1 gold, 2 runes, 3 influence, 4 experience-bonus time in seconds (a reward
// currency only).
enum CurrencyType : int {
    CurrencyGold = 1,
    CurrencyRunes = 2,
    CurrencyInfluence = 3,
    CurrencyXPBonusTime = 4,
};

// A reward of a challenge or a bonus drop: a type and three values.
struct RewardData {
    int type = -1;
    int a = 0;
    int b = 0;
    int c = 0;
};

class Profile : public ISerializable {
public:
    static constexpr const char* kDocumentName = "profile.orv";
    static constexpr int kAlmanacTabCount = 10;
    static constexpr int kCollectionItemCount = 5;
    // The ranges a loaded document's numbers are brought into: far beyond
    // any play, near enough to keep every sum and difference of them within
    // an int.
    static constexpr int32_t kMaxLevel = 10000;
    static constexpr int32_t kMaxCurrency = 1000000000;
    static constexpr int32_t kMaxCount = 1000000;

    static Profile* getInstance();
    static void create();
    static void destroy();
    // True when the instance exists and loaded (or began as a new player).
    static bool IsLoaded();

    // The profile document (the ISerializable pair).
    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    // The profile and the achievements' document in one save transaction.
    void SaveWithAchievements();
    // Loads and acts on the status; run by create.
    void init();
    // The derived state after loading, once per start.
    void InitializeAfterLoad();

    // ---- Currencies, experience and levels
    int GetCurrencyAmount(int type) const;
    void AddCurrency(int type, int amount, const std::string& reason);
    void AddGold(int amount, const std::string& reason);
    void SetGold(int gold);
    void AddRunes(int amount, const std::string& reason);
    void SetRunes(int runes);
    void GainExperience(uint32_t amount);
    // 0 nothing in the pool, 1 moved, 2 levelled up, 3 experience is off here.
    int AddExperienceFromPool(float step);
    void UpdateLevelThresholds();
    int GetLocalLevel() const { return Level - ActiveVillageLevelIncrease; }
    void ReportExperienceScore() const;
    void ReportDistanceScore() const;
    void RemoveAlreadySeenSpecialOffer(int id);

    // ---- Villages
    int GetVillageStatus(int village) const;
    void SetVillageStatus(int village, int status);
    int GetStartedVillagesCount() const;
    std::vector<int> GetStartedVillageIds() const;
    // The last village (in the order the profile keeps them, by id) whose
    // status is the one given; -1 when none has it.
    int FindLastVillageWithStatus(int status) const;
    void AddVillageToHistory(int village);
    int GetLastVillageWithStatus(int status) const;
    std::string GetVillageName(int village) const;
    void SetVillageName(int village, const std::string& name);
    void SetCurrentVillage(int village);
    void SetCurrentLand(LandDefinition* land);
    int GetActiveVillageLevelOffset() const;
    void RecalculateEntityLimits();
    bool IsBuildingAllowedInCurrentVillage() const;
    bool IsEntity68RequirementMet() const;
    void AddUsedVillageNameId(int id) { UsedVillagesNamesIds.insert(id); }
    void ClearUsedVillageNameIds() { UsedVillagesNamesIds.clear(); }
    std::string GetDefaultKingdomName() const;
    void CountBuildingBuilt(int village, int building);

    // ---- Workers and tools
    bool HasWorker(int worker) const { return Workers.count(worker) != 0; }
    int GetWorkerCount(int worker) const;
    int GetTotalWorkerCount() const;
    void AddWorkers(int worker, int count);
    bool ApplyEntityAction(int code, float p1, float p2);
    bool UnlockTool(int tool);
    bool IsToolUnlocked(int tool) const { return Tools.count(tool) != 0; }

    // ---- Puzzles, resources, crests and counters
    bool UnlockPuzzle(int puzzle, bool alsoResource);
    bool IsPuzzleUnlocked(int puzzle) const { return UnlockedPuzzles.count(puzzle) != 0; }
    int GetDiscoveredPuzzlesScore(bool recount) const;
    int CountUnlockedPuzzlesOfKind4() const;
    int CountUnlockedPuzzlesOfKinds1To3() const;
    bool UnlockResource(int resource, bool alsoPuzzle);
    bool IsResourceUnlocked(int resource) const { return UnlockedResources.count(resource) != 0; }
    void AddVisibleResource(int resource) { VisibleResources.insert(resource); }
    bool IsResourceVisible(int resource) const { return VisibleResources.count(resource) != 0; }
    void AddChangedPuzzle(int puzzle) { ChangedPuzzles.insert(puzzle); }
    void UnlockCrest(int crest) { UnlockedCrests.insert(crest); }
    int GetPuzzleResearchState(int puzzle) const;
    int GetResearchStateOfPuzzle(const PuzzleDefinition* definition) const;
    void SetResearchStateOfPuzzle(const PuzzleDefinition* definition, int state);
    void SetResearchProgressOfPuzzle(const PuzzleDefinition* definition, int points);
    bool CompleteUnlockPuzzleChallenge(int challenge);
    bool IsUnlockPuzzleChallengeCompleted(int challenge) const;
    void AddQueuedImportantChallenge(int challenge);
    void AddOneTimeChallengeToSkip(int challenge);
    void AddLongChainCount(int puzzle, int count);
    void SetKingdomResourceQuantity(int resource, int quantity) { KingdomResources[resource] = quantity; }
    bool CanShowLeaderboardsIcon() const;

    // ---- Research and discovery
    void SetPuzzleResearchState(int puzzle, int state) { ResearchedPuzzles[puzzle] = state; }
    void SetPuzzleResearchProgress(int puzzle, int points) { PuzzleResearchProgress[puzzle] = points; }
    int GetPuzzleResearchProgress(const PuzzleDefinition* definition) const;
    void AddPuzzleResearchProgress(const PuzzleDefinition* definition, int points);
    int GetLongChainCount(int puzzle) const;
    bool IsLongChainGoalReached(int puzzle) const;
    bool RemoveLongChainCounter(int puzzle);
    bool IsPuzzleChanged(int puzzle) const { return ChangedPuzzles.count(puzzle) != 0; }
    void ShowPuzzleDiscoveryPopup(int puzzle);

    // ---- Collections and the almanac
    void UnlockCollection(int collection);
    bool IsCollectionUnlocked(int collection) const { return UnlockedCollections.count(collection) != 0; }
    void SetCollectionItemFound(int collection, int item, bool found);
    bool IsCollectionItemFound(int collection, int item) const;
    int CountFoundCollectionItems(int collection) const;
    bool IsCollectionComplete(int collection) const;
    int GetRandomMissingCollectionItem(int collection) const;
    CollectionDefinition* GetRandomCollectionForDrop(int chest, int board) const;
    bool IsCollectionRewardTaken(int collection) const;
    void SetCollectionRewardTaken(int collection, bool taken);
    void SetAlmanacTabFlag(int tab, int flag, bool value, bool notify);
    void AddNewlyUnlockedObject(int type, int id, bool notify, int village);
    void AddAlmanacNotification(int type, int count, int village);
    void RemoveAlmanacNotification(int type, int count, int village);
    int GetAlmanacNotificationCount(int type, int village) const;
    int SumAlmanacNotifications(const std::vector<int>& types, int village) const;
    std::vector<int> GetAlmanacNotificationTypes() const;
    void ProcessUnlockedObjectsAfterLoad();
    void RestoreCollectionRewards();
    void RefreshAlmanacTabNotifications();
    bool IsNewlyUnlockedObject(int type, int id, int village) const;
    void RemoveNewlyUnlockedObject(int type, int id, bool notify, int village);
    void ClearNewlyUnlockedChallenges(int village);
    void SetAlmanacNotificationCount(int type, int count, int village);
    int GetTotalAlmanacNotifications(int village) const;
    void SetAlmanacTabUnlocked(int tab, bool unlocked, bool isNew);
    void SetAlmanacTabFlags(int tab, const std::vector<int>& flags, bool value, bool notify);
    bool GetAlmanacTabFlag(int tab, int flag) const;
    bool IsAnyAlmanacTabFlagSet(int flag) const;
    bool IsCrestUnlocked(int crest) const { return UnlockedCrests.count(crest) != 0; }
    std::vector<CrestDefinition*> GetUnlockedCrestDefinitions() const;
    bool AreAllVillagesCompleted() const;
    std::vector<CrestDefinition*> GetRandomLockedCrests() const;

    // ---- Influence, experience bonus and boosts
    void AddInfluence(int amount, bool delayed, const std::string& reason);
    bool FlushDelayedInfluence();
    void AddExperienceBonus(double fraction);
    double GetExperienceBonus(bool withBoost) const;
    double GetFriendsExperienceBonus() const;
    bool IsXPBonusBoostActive() const;
    void AddXPBonusTime(int seconds);

    // ---- Spending, tools, limits and the kingdom
    bool SpendCurrency(int type, int amount, const std::string& reason);
    bool SpendCurrencyForEntity(const BaseEntity* entity, int amount, const std::string& reason);
    int GetCurrencyAmountForEntity(const BaseEntity* entity) const;
    int GetToolCount(int tool) const;
    int GetTotalToolCount() const;
    void AddTools(int tool, int delta);
    void SetToolCount(int tool, int count) { ToolMap[tool] = count; }
    void SetToolMap(const std::map<int, int>& tools) { ToolMap = tools; }
    int GetEntityLimit(int entity) const;
    void RaiseEntityLimit(int entity, int limit);
    void AddEntityLimitBonus(int entity, int delta);
    void AddEntityLimitBonusToAll(int delta);
    int GetKingdomResourceQuantity(int resource) const;
    void AddKingdomResource(int resource, int delta, bool notify);
    void AddKingdomResourceQuantity(int resource, int delta);
    void SpendCastleResources(const CastleEntityDefinition* castleEntity);
    int GetCastleResourceStillNeeded(int resource) const;
    bool AreCastleNeedsMet() const;
    // A piece built on the map joins the sorted list of built decorations
    // (what the castle shop offers next follows from it).
    void AddBuiltDecoration(int castleEntity);
    int GetPortalWorkerPrice() const;
    std::string GetKingdomName() const;
    void SetActiveCaravan(int caravan) { ActiveCaravan = caravan; }

    // ---- In-app products and offers
    void HandleInAppTransaction(bool success, bool restored, bool replayed, InAppDefinition* definition,
                                const std::string& error);
    void HandlePaymentVerification(bool verified, InAppDefinition* definition);
    std::vector<ORVEvent*> ApplyNonConsumableEffects(const InAppDefinition* definition);
    void AddPurchasedNonConsumable(int id);
    bool IsNonConsumablePurchased(int id) const;
    // What the purse gains between its construction and its end counts as
    // credited from outside a board (a purchase, a claimed reward): kept in
    // CreditedSinceBoardSnapshot, saved with the credit, until the board's
    // next snapshot holds it. Scopes nest; the outermost notes.
    class OutsideBoardCredit {
    public:
        explicit OutsideBoardCredit(Profile& profile);
        ~OutsideBoardCredit();
        OutsideBoardCredit(const OutsideBoardCredit&) = delete;
        OutsideBoardCredit& operator=(const OutsideBoardCredit&) = delete;

    private:
        Profile& mProfile;
        bool mOutermost;
        int64_t mGold;
        int64_t mRunes;
        std::map<int, int> mTools;
    };
    // Store transactions already granted; saved with the grant, so a
    // transaction the store delivers again is never credited twice.
    bool IsTransactionCredited(const std::string& transactionId) const;
    void RememberCreditedTransaction(const std::string& transactionId);
    void MarkDailyOfferUsed(int id, bool advance);
    void LogInAppPurchaseAnalytics(const InAppDefinition* definition);
    std::vector<InAppDefinition*> GetOfferedInApps();
    std::vector<InAppDefinition*> GetActiveSpecialOffers();
    std::vector<InAppDefinition*> GetUnseenSpecialOffers();
    // The enabled special offers the current level promotions switch on,
    // not yet seen (nor owned), each once, in the promotions' order.
    std::vector<InAppDefinition*> GetUnseenLevelUpOffers() const;
    bool HasUnseenSpecialOffers();
    bool IsSpecialOfferUnseen(int id) const;
    void MarkSpecialOfferSeen(int id);
    std::vector<InAppDefinition*> GetBundleOffers();
    std::vector<InAppDefinition*> GetUnseenBundleOffers();
    std::vector<InAppDefinition*> GetStoreProductDefinitions();
    InAppDefinition* FindEffectOffer(int effect);
    void ResetDailyOffers();
    void SetDailyOfferBundles(const std::vector<int>& ids);
    static bool AreSameIdLists(const std::vector<int>* a, const std::vector<int>* b);
    static bool CompareOffersBySale(const InAppDefinition* a, const InAppDefinition* b);
    void RefreshDailyOffers(bool forgetUsed);
    void UpdateDailyOffer(bool advanceDay);

    // ---- Daily rewards and smaller services
    void CheckDailyReward();
    bool AreDailyRewardsAvailable() const;
    int GetDailyRewardDay() const;
    bool IsDailyAlternativeRewardTaken(int id) const;
    int GetNextDailyAlternativeReward() const;
    void GrantReward(const RewardData* reward, const std::string& reason);
    void AddToolsFromBonus(int tool, int count, bool grantAll);
    ChallengeDefinition* TakeQueuedImportantChallenge(int item);
    bool IsOneTimeChallengeToBeSkipped(int id) const;
    bool SetBoardHighscore(int board, int score);
    void CountRewardedAdToday();
    void OnRateGamePopupShown(bool due);
    // The prompt is on and a new two-day period has begun since the last one.
    bool ShouldShowRateGamePopup() const { return ShowRateGamePopup && RateGamePopupDue; }
    void MarkUpdatePopupSeen(int id);
    bool IsUpdatePopupSeen(int id) const;
    void AddSeenFriends(const std::vector<std::string>& friends);
    int CountActiveVillages() const;
    void SetFinishedVillageEnabled(int id, bool enabled);
    std::vector<EndlessPresetDefinition*> GetEnabledFinishedVillages(int village) const;
    std::string ReplaceVillageNamePlaceholder(std::string text) const;
    void ApplyKingdomBuildingActionsToVillage(int village);
    void ApplyFixVersion1_4_0();
    void ApplyFixVersion1_5_0();

    // ---- Achievement scores
    void RecalculateAchievementScores();

    // ---- Steps of the initialisation after loading
    void EnsureMainVillages();
    void RebuildEnabledFinishedVillages();
    void RefreshActiveInApps();
    void ApplyPurchasedNonConsumables();
    void CheckGameVersionChange();
    void RestoreLandSaveHistory();
    void ApplyVersionFixes();
    void ApplyKingdomBuildingEffects();
    void UpdateNextKingdomBuilding();
    void RecalculateUnlockedCrests();

    // ---- The document as JSON text (Save and Load go through these)
    std::string ToJsonText() const;
    SaveLoadOperationStatus FromJsonText(const std::string& text);
    // Whether a stored profile document can be loaded whole: it parses, its
    // "ProfileInfo" is an object whose members have the kinds the reader
    // takes and whose counts are not negative (Save/DocumentShape). The save
    // store treats one that cannot as a damaged save.
    static bool IsUsableDocument(const std::string& text);

    // ---- Fields (document keys; "not saved" ones are marked)
    bool Loaded = false;                // not saved
    bool LoadFailed = false;            // not saved: the document was there but unreadable
    bool IsFreshStart = true;
    bool PlayerSex = false;
    int32_t Gold = 0;
    int32_t PendingGoldChange = 0;      // not saved
    int32_t Runes = 0;
    int32_t PendingRunesChange = 0;     // not saved
    int32_t CurrentVillage = -1;
    int32_t CurrentLand = -1;
    int32_t CurrentBoard = -1;
    VillageDefinition* CurrentVillageDefinition = nullptr; // not saved
    LandDefinition* CurrentLandDefinition = nullptr;       // not saved
    kiln::Vec2 CurrentVillagePosition{158.f, 497.f};
    int32_t ActiveVillageLevelIncrease = 0;
    std::map<int, int> EntityLimits;        // not saved
    std::map<int, int> EntityLimitBonuses;  // not saved
    std::map<int, int> Villages;
    std::vector<int> VillagesHistory;
    std::map<int, std::string> VillagesNames;
    std::map<int, int> ToolMap;
    std::map<int, int> Workers;
    std::map<int, int> LoadedWorkers;       // not saved
    std::set<int> Tools;
    int32_t FreeWorkers = 0;
    std::map<int, int> AlmanacNotificationCounts;   // not saved
    std::map<int, int> ChallengeNotificationCounts; // not saved
    std::set<int> UnlockedResources;
    std::set<int> VisibleResources;
    std::set<int> CompletedUnlockPuzzleChallenges;
    std::set<int> UnlockedPuzzles;
    std::set<int> ChangedPuzzles;
    std::set<int> UsedVillagesNamesIds;
    std::set<int> UnlockedCollections;
    std::map<int, std::array<bool, kCollectionItemCount>> FoundCollectionItems;
    std::map<int, bool> CollectionRewardStatus;
    std::map<int, int> ResearchedPuzzles;
    std::map<int, int> PuzzleResearchProgress;
    std::map<int, int> BoardHighscore;
    std::string CoatIconName = "coat_mwlogo.png";
    kiln::Color3B CoatLeftColor{0, 0, 0};
    kiln::Color3B CoatRightColor{0, 0, 0};
    uint32_t ExpNextLevel = 0;   // not saved
    int32_t ExpLevelStart = 0;   // not saved
    uint32_t ExpCurrent = 0;
    uint32_t ExpPool = 0;
    double ExperienceBonus = 0.0; // not saved
    int32_t Level = 1;
    int32_t KingdomLevel = 1;
    int32_t CompletedVillagesCount = 0; // not saved
    int32_t ResourcesCountInCurrentVillage = 0;
    int32_t WatchedRewardAds = 0;
    int32_t WatchedRewardAdsToday = 0;
    int32_t DayOfTheYear = 0;
    int32_t InAppPurchasesBalance = 0;
    // The latest credited store transactions, oldest first (the store only
    // delivers again what it has not been told is finished: the newest).
    std::vector<std::string> CreditedTransactionIDs;
    static constexpr size_t kCreditedTransactionsKept = 200;
    // The purse's gains from outside a board since the board's last snapshot
    // (see OutsideBoardCredit); the board moves them into its snapshot.
    PurseCredit CreditedSinceBoardSnapshot;
    int32_t OutsideCreditDepth = 0; // not saved
    std::string KingdomName;
    int32_t LastAlmanacTab = 2; // not saved
    std::map<int, int> BuildingsBuiltByPlayerCountersPerVillage;
    std::map<int, int> BuildingsBuiltByPlayerCountersPerID;
    int32_t ConstructionsInAllVillagesCount = 0;
    int32_t ConstructionsInAllLandsCount = 0;
    uint32_t TotalDistanceTraced = 0;
    std::map<int, std::set<int>> NewlyUnlockedObjects;
    std::map<int, std::set<int>> NewlyUnlockedChallenges;
    bool PayUser = false;
    double InappsValueSum = 0.0;
    bool PlayerOnKingdom = false;
    bool PlayerOnCaravan = false;
    int32_t ActiveCaravan = -1;
    int32_t ObstacleIndex = -1;
    bool GoldUnlocked = false;
    bool RunesUnlocked = false;
    bool InfluenceUnlocked = false;
    bool InAppsUnlocked = false;
    bool SharingUnlocked = false;
    bool SeenEndOfPlaytest = false;
    int32_t WorkersFromPortalCount = 0;
    std::map<int, std::array<bool, 4>> UnlockedAlmanacTabs;
    uint32_t Influence = 0;
    uint32_t MaxInfluence = 0;
    uint32_t DelayedInfluence = 0;
    std::vector<int> QueuedImportantChallengesIDs;
    std::vector<int> OneTimeChallengesToBeSkippedIDs;
    std::vector<int> CurrentBundleIndeces;
    std::vector<int> UsedBundleIndeces;
    std::map<int, int> LongChainsCounters;
    std::array<bool, 4> InAppOneTimeOffers{false, false, false, false};
    int32_t DailyIAPIndex = -1;
    int32_t DailyIAPDay = -1;
    int32_t CurrentInApp = -1;
    int32_t CurrentXPBonusBoost = -1;
    InAppDefinition* CurrentDailyOffer = nullptr; // not saved
    bool HasNewSpecialOffers = true;              // not saved
    bool IsRestoringPurchases = false;            // not saved
    int32_t RateGameDelay = 0;
    int32_t RateGameReminderCount = 0;
    bool ShowRateGamePopup = false;
    bool RateGamePopupDue = false;   // not saved
    bool ShowUpdatePopups = false;   // not saved
    std::vector<int> SeenUpdatePopups;
    std::string PreviousGameVersionString;
    std::string InAppPopupSource;    // not saved
    std::vector<int> PurchasedNonConsumableIAPs;
    std::vector<int> AlreadySeenSpecialOffers;
    int32_t ExtraChallengeSlots = 0;     // not saved
    int32_t EntityTimerSpeedFactor = 1;  // not saved
    // The factor the running production timers were last re-timed to (not
    // saved): a second re-timing at the same factor leaves them be.
    int32_t RetimedSpeedFactor = 1;
    int32_t ToolLimitMultiplier = 1;     // not saved
    bool ShowLeaderboardsIcon = false;
    bool MandatoryRuneCollected = false;
    int32_t CaravanBoardsEntered = 0;    // not saved
    bool ShouldSpawnTutorialMorpher = true;
    bool BuildingDialogShown = false;    // not saved
    int32_t WipeoutPlayCount = 0;
    uint64_t ExpTotal = 0;
    int32_t LastActiveVillageID = -1;
    PromoDefinition* PreviousLevelPromo = nullptr;
    PromoDefinition* PreviousGlobalLevelPromo = nullptr;
    std::vector<std::string> FriendList;
    std::vector<std::string> SeenFriendsList;
    int32_t IsPortalBuiltInAnyVillage = -1;
    int32_t IsSettlementBuiltInSecondVillage = -1;
    CrestDefinition* CurrentCrest = nullptr;
    std::vector<int> PreviousActiveFarmPuzzles;
    bool DefeatedPirateBoss = false;
    bool HasAppliedFixVersion1_3_0 = false;
    bool HasAppliedFixVersion1_4_0 = false;
    bool HasAppliedFixVersion1_4_0_1 = false;
    bool HasAppliedFixVersion1_5_0 = false;
    bool IsLastActiveVillageLocked = false;
    bool NewPlayerSinceVersion1_4 = false; // not saved
    bool NewPlayerSinceVersion1_5 = false; // not saved
    std::vector<int> KingdomBuildingsHistory;
    std::map<int, int> KingdomResources;
    CastleEntityDefinition* NextKingdomBuilding = nullptr; // not saved
    std::unique_ptr<DailyRewardsManager> DailyRewards;
    std::vector<int> EnabledFinishedVillageIds; // not saved
    std::set<int> UnlockedCrests;
    int32_t ResourceYieldMultiplier = 1; // not saved
    std::vector<int> MainVillageIds;     // not saved

private:
    Profile();
    ~Profile() override;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // Influence by a wide amount: the sum is taken in 64 bits and kept
    // within 0 .. 2^32-1.
    void addInfluenceWide(int64_t amount, bool delayed, const std::string& reason);
    void applyLevelPromotions();
    int& almanacCounter(int type, int village, bool* existed, bool create);
    int resolveVillage(int village) const { return village == -1 ? CurrentVillage : village; }

    std::unique_ptr<ResearchUnlockListener> mResearchListener;
};
