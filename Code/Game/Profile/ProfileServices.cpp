// The initialisation after loading, the achievement scores the profile
// derives, and the smaller services scenes and managers call: daily rewards,
// rewards, challenge queues, highscores, ads, rate-the-game and what's-new,
// friends, finished villages, village-name placeholders and the version fixes.
#include "App/AppVersion.h"
#include "Profile/Profile.h"

#include <algorithm>
#include <cctype>

#include "Actions/ActionConductor.h"
#include "Data/AchievementDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/ColorDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EndlessPresetDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/LandSave.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "Profile/ProfileHelpers.h"
#include "Save/SaveHelper.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/DailyRewardsManager.h"
#include "Challenges/AchievementManager.h"
#include "Ads/Fuseboxx.h"
#include "Time/TimeManager.h"
#include "kiln/base/Director.h"

namespace {

// Stands for "no particular id" in scores that count over the whole profile. As the lowest int it
// cannot be mistaken for a village, puzzle or group id.
constexpr int kAnyParameter = static_cast<int>(0x80000000u);

// May return null, so the callers below test it and then skip their work or fall back to a null
// definition.
DefinitionsManager* servicesDefinitions()
{
    return DefinitionsManager::getInstance();
}

using ProfileHelpers::runningScene;

// Without an achievement manager the score is dropped, not kept for later.
void score(int type, int value, int parameter)
{
    if (AchievementManager* achievements = AchievementManager::getInstance())
        achievements->SetAchievementsScore(type, value, parameter);
}

} // namespace

// ---- After loading

void Profile::InitializeAfterLoad()
{
    // The order of the steps matters from here on: later ones read villages, thresholds, the
    // current definition and the building history that earlier ones set up.
    EnsureMainVillages();
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        texts->SetPlayerSex(PlayerSex);
    // Pure black counts as "no colour chosen". Each side is tested separately, so a profile with
    // only one side set keeps that one and gets the default for the other.
    if (const ColorDefinition* coat = servicesDefinitions() ? servicesDefinitions()->GetDefaultCoatColor() : nullptr) {
        const kiln::Color3B black(0, 0, 0);
        if (CoatLeftColor == black)
            CoatLeftColor = coat->color;
        if (CoatRightColor == black)
            CoatRightColor = coat->color;
    }
    CurrentVillageDefinition = servicesDefinitions() ? servicesDefinitions()->GetVillageDefinition(CurrentVillage) : nullptr;
    UpdateLevelThresholds();
    UpdateLevelThresholds();
    // Raises experience that lies below the start of the current level, so it needs fresh
    // thresholds. With ExpLevelStart 500, ExpCurrent 300 and ExpPool 50 the deficit is 150, and
    // ExpCurrent becomes 450, which reaches 500 with the pool. The sum is taken in 64 bits so it
    // cannot wrap, and a negative start counts as 0.
    if (uint64_t{ExpCurrent} + ExpPool < static_cast<uint64_t>(std::max(0, ExpLevelStart))) {
        const uint32_t deficit = static_cast<uint32_t>(ExpLevelStart) - ExpCurrent - ExpPool;
        ExpCurrent += deficit;
        ExpTotal += deficit;
    }
    // The workers are moved to a local copy and the member is emptied first, so the loop does not
    // depend on LoadedWorkers while AddWorkers runs, and the same workers cannot be added from it
    // twice.
    const std::map<int, int> workers = LoadedWorkers;
    LoadedWorkers.clear();
    for (const auto& [id, count] : workers)
        AddWorkers(id, count);
    if (ChallengeManager* challenges = ChallengeManager::getInstance())
        challenges->RefreshSkippedChallenges();
    RecalculateAchievementScores();
    RebuildEnabledFinishedVillages();
    ProcessUnlockedObjectsAfterLoad();
    RestoreCollectionRewards();
    RecalculateUnlockedCrests();
    // Must come before ApplyVersionFixes: the 1.5.0 fix applies building actions to the current
    // village, and ApplyKingdomBuildingActionsToVillage skips a village whose state is not loaded.
    if (CurrentVillageDefinition && !CurrentVillageDefinition->IsStateLoaded())
        CurrentVillageDefinition->Load();
    RefreshAlmanacTabNotifications();
    RefreshActiveInApps();
    ApplyPurchasedNonConsumables();
    UpdateDailyOffer(true);
    CheckGameVersionChange();
    RecalculateEntityLimits();
    // Replaces KingdomBuildingsHistory from the land save, so it has to precede the version fixes,
    // the building effects and the choice of the next building, which all walk that list.
    RestoreLandSaveHistory();
    ApplyVersionFixes();
    ApplyKingdomBuildingEffects();
    UpdateNextKingdomBuilding();
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance(); fuseboxx && IsFreshStart) {
        fuseboxx->RegisterCustomEventWithInt(1, 0);
        fuseboxx->RegisterCustomEventWithInt(2, 0);
    }
}

void Profile::EnsureMainVillages()
{
    // The ids are appended without clearing the list, so this expects to run once on a profile.
    // Note that 6 is not among them.
    for (int id : {1, 2, 3, 4, 5, 7})
        MainVillageIds.push_back(id);
    // emplace leaves a village that already has a status alone; only missing ones start at 0.
    for (int id : MainVillageIds)
        Villages.emplace(id, 0);
}

void Profile::RebuildEnabledFinishedVillages()
{
    // Starts again from the presets' own flags, so choices made earlier through
    // SetFinishedVillageEnabled do not survive this call.
    EnabledFinishedVillageIds.clear();
    if (!servicesDefinitions())
        return;
    for (const auto& [id, preset] : servicesDefinitions()->GetFinishedVillages())
        if (preset->PresetFlag)
            EnabledFinishedVillageIds.push_back(id);
    // The list must stay sorted: SetFinishedVillageEnabled and GetEnabledFinishedVillages search
    // it by bisection.
    std::sort(EnabledFinishedVillageIds.begin(), EnabledFinishedVillageIds.end());
}

void Profile::RefreshActiveInApps()
{
    if (!servicesDefinitions())
        return;
    // Entry 0 is passed whatever the villages' state. With statuses 1:3, 2:1 and 3:0 the list
    // becomes 0, 1, 2.
    std::vector<int> villages{0};
    for (const auto& [id, status] : Villages)
        if (status >= 1)
            villages.push_back(id);
    servicesDefinitions()->RebuildActiveInApps(villages);
}

void Profile::ApplyPurchasedNonConsumables()
{
    if (!servicesDefinitions())
        return;
    // Works on a copy, so effects that touch the purchase list cannot disturb the loop.
    const std::vector<int> purchased = PurchasedNonConsumableIAPs;
    // Only active in-apps are found, which is why RefreshActiveInApps runs first. The returned
    // events belong to this loop; it deletes them undispatched, so reapplying a purchase on load
    // does not announce it through them.
    for (int id : purchased)
        if (const InAppDefinition* d = servicesDefinitions()->GetActiveInAppDefinition(id))
            for (ORVEvent* event : ApplyNonConsumableEffects(d))
                delete event;
}

void Profile::CheckGameVersionChange()
{
    const int64_t now = TimeManager::GetCurrentTime();
    // Time is cut into fixed windows of 172800 seconds, two days, and the popup is due once the
    // window differs from the one OnRateGamePopupShown stored. The wait can therefore be shorter
    // than two days: shown at 345000 (window 1), it is due again at 345600 (window 2).
    RateGamePopupDue = static_cast<int>(now / 172800) != RateGameDelay;
    const std::string version = AppVersion::GetShortVersion();
    if (version == PreviousGameVersionString)
        return;
    PreviousGameVersionString = version;
    // A new version reopens a prompt that had used up its reminders. The count stays at 3 or more,
    // so the next OnRateGamePopupShown closes it again at once.
    if (RateGameReminderCount >= 3) {
        ShowRateGamePopup = true;
        RateGamePopupDue = true;
    }
    if (!IsFreshStart)
        ShowUpdatePopups = true;
}

void Profile::RestoreLandSaveHistory()
{
    if (!CurrentVillageDefinition || !servicesDefinitions())
        return;
    LandDefinition* land = servicesDefinitions()->GetLandDefinition(CurrentVillageDefinition->landId);
    if (!land || !land->Save)
        return;
    LandSave* save = land->Save.get();
    // The save is loaded only on demand. If that fails, the history the profile already holds
    // stays in place.
    if (!save->IsLoaded() && save->Load() != SaveLoadOperationStatus::Success)
        return;
    // The castle parts are rebuilt before the decors are read; the result then replaces the
    // history as a whole instead of being merged into it.
    save->RebuildCastleParts();
    KingdomBuildingsHistory = save->GetAllSpotDecors();
}

void Profile::ApplyVersionFixes()
{
    // -1 marks an answer not yet worked out. Village 2's building history is read only while one
    // of the two is open, and the 0 or 1 stored below keeps a known answer from being overwritten.
    if (IsPortalBuiltInAnyVillage == -1 || IsSettlementBuiltInSecondVillage == -1) {
        const std::vector<int> history = SaveHelper::readVillageBuildingsHistory(2, nullptr, 0);
        auto has = [&](int entity) { return std::find(history.begin(), history.end(), entity) != history.end(); };
        if (IsPortalBuiltInAnyVillage == -1)
            IsPortalBuiltInAnyVillage = has(17) ? 1 : 0;
        if (IsSettlementBuiltInSecondVillage == -1)
            IsSettlementBuiltInSecondVillage = has(66) ? 1 : 0;
    }
    if (!HasAppliedFixVersion1_3_0) {
        IsLastActiveVillageLocked = SaveHelper::isVillageLocked(LastActiveVillageID, nullptr, 0);
        HasAppliedFixVersion1_3_0 = true;
    }
    if (!HasAppliedFixVersion1_4_0)
        ApplyFixVersion1_4_0();
    if (!HasAppliedFixVersion1_5_0)
        ApplyFixVersion1_5_0();
    // While there is no DailyRewards object the flag stays unset, so the fix waits for a later
    // call.
    if (!HasAppliedFixVersion1_4_0_1 && DailyRewards) {
        DailyRewards->MarkAlternativeRewardsOfUnlockedPuzzles();
        HasAppliedFixVersion1_4_0_1 = true;
    }
    // The flags are worked out on a fresh start only; other profiles keep the values they have.
    if (IsFreshStart) {
        std::string version = AppVersion::GetShortVersion();
        // Drops the dots and reads the first two digits as one number, which relies on one-digit
        // major and minor parts. "1.4.2" becomes "142" and n is 14, so the first flag is true and
        // the second false; "1.5.0" gives 15 and sets both.
        version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
        int n = 0;
        for (size_t i = 0; i < 2 && i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])); ++i)
            n = n * 10 + (version[i] - '0');
        NewPlayerSinceVersion1_4 = n > 13;
        NewPlayerSinceVersion1_5 = n > 14;
    }
}

void Profile::ApplyKingdomBuildingEffects()
{
    if (!servicesDefinitions())
        return;
    for (int id : KingdomBuildingsHistory) {
        const CastleEntityDefinition* castle = servicesDefinitions()->GetCastleEntityDefinition(id);
        if (!castle)
            continue;
        // These actions run without a target village, unlike those in
        // ApplyKingdomBuildingActionsToVillage, which pass the village's definition.
        for (const ActionData& action : castle->effectActions)
            ActionConductor::getInstance()->PerformAction(action.mAction, nullptr, action.mParam1, action.mParam2);
        if (castle->experienceBonus > 0.0)
            AddExperienceBonus(castle->experienceBonus);
    }
}

void Profile::UpdateNextKingdomBuilding()
{
    NextKingdomBuilding = nullptr;
    if (!servicesDefinitions())
        return;
    // Collects the fixed-price follow-ups of what is already built. An id may appear twice when
    // two buildings lead to it, which does no harm to the search below.
    std::vector<int> candidates;
    for (int id : KingdomBuildingsHistory)
        if (const CastleEntityDefinition* castle = servicesDefinitions()->GetCastleEntityDefinition(id))
            for (int next : castle->followUpIds)
                if (const CastleEntityDefinition* following = servicesDefinitions()->GetCastleEntityDefinition(next))
                    if (following->hasFixedPrice)
                        candidates.push_back(next);
    // Sorts the member itself, not a copy, because the binary search needs it; the order in which
    // the history was filled is lost.
    std::sort(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end());
    std::sort(candidates.begin(), candidates.end());
    // The lowest id not yet built wins. With 10 and 12 built and candidates 11, 12 and 13 the
    // result is 11. If all candidates are built, NextKingdomBuilding stays null.
    for (int id : candidates)
        if (!std::binary_search(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end(), id)) {
            NextKingdomBuilding = servicesDefinitions()->GetCastleEntityDefinition(id);
            return;
        }
}

void Profile::RecalculateUnlockedCrests()
{
    if (!servicesDefinitions())
        return;
    const AchievementManager* achievements = AchievementManager::getInstance();
    // Crests are only ever added here, so one already unlocked remains so even if its condition no
    // longer holds.
    for (const auto& [id, crest] : servicesDefinitions()->GetCrests()) {
        switch (crest->ConditionType()) {
        case 5:
            UnlockedCrests.insert(id);
            break;
        case 3: {
            // A puzzle outside 1 to 269 is never looked up and unlocks nothing. Otherwise the
            // puzzle must be unlocked, discoverable, and either researched (state 2) or without a
            // research requirement.
            const int puzzle = crest->ConditionValue();
            const PuzzleDefinition* definition =
                puzzle >= 1 && puzzle <= 269 ? servicesDefinitions()->GetPuzzleDefinition(puzzle) : nullptr;
            if (definition && IsPuzzleUnlocked(puzzle) && definition->isDiscoverable &&
                (GetPuzzleResearchState(puzzle) == 2 || definition->GetResearchRequirement() < 1))
                UnlockedCrests.insert(id);
            break;
        }
        case 2:
            if (achievements)
                for (const auto& [aid, a] : achievements->GetAchievements())
                    if (!a->badge && a->type == 1063 && a->RewardTaken && a->target == 5) {
                        UnlockedCrests.insert(a->parameter);
                        break;
                    }
            break;
        default:
            break;
        }
    }
}

// ---- Achievement scores

void Profile::RecalculateAchievementScores()
{
    DefinitionsManager* definitions = servicesDefinitions();
    score(1044, Level, kAnyParameter);
    // Indexed by board kind 1 to 3; slot 0 is unused.
    int tools[4] = {0, 0, 0, 0};
    int unique = 0;
    for (int id : Tools) {
        const EntityDefinition* tool = definitions ? definitions->GetEntityDefinition(id) : nullptr;
        if (!tool)
            continue;
        const int board = tool->category;
        // A tool of category 0 counts for all three kinds. Tools of categories 0, 2 and 2 give the
        // counts 1, 3 and 1.
        for (int kind = 1; kind <= 3; ++kind)
            if (board == 0 || board == kind)
                ++tools[kind];
        unique += tool->IsUniqueTool() ? 1 : 0;
    }
    for (int kind = 1; kind <= 3; ++kind)
        score(1008, tools[kind], kind);
    score(1048, unique, kAnyParameter);
    int finished = 0;
    for (const auto& [id, status] : Villages)
        if (status == 3) {
            score(1000, 1, id);
            ++finished;
        }
    score(1002, finished, kAnyParameter);
    int almanac = 0;
    std::map<int, int> perGroup;
    // Ids without a definition are left out of the puzzle, almanac and group scores alike.
    for (int id : UnlockedPuzzles) {
        const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
        if (!puzzle)
            continue;
        score(1015, 1, id);
        almanac += puzzle->isDiscoverable ? 1 : 0;
        ++perGroup[puzzle->groupId];
    }
    score(1050, almanac, kAnyParameter);
    for (const auto& [group, count] : perGroup)
        score(1016, count, group);
    score(1028, static_cast<int>(std::count_if(ResearchedPuzzles.begin(), ResearchedPuzzles.end(),
                                               [](const auto& r) { return r.second == 2; })),
          kAnyParameter);
    int complete = 0;
    std::map<int, int> perCollectionGroup;
    if (definitions)
        for (const CollectionDefinition* c : definitions->GetAllCollections())
            if (IsCollectionComplete(c->id)) {
                score(1037, 1, c->id);
                ++complete;
                ++perCollectionGroup[c->boardType];
            }
    for (const auto& [group, count] : perCollectionGroup)
        score(1039, count, group);
    score(1038, complete, kAnyParameter);
    score(1026, GetTotalWorkerCount(), kAnyParameter);
    // Takes the highest count reached in a single village, not the sum; it is 0 when no village
    // has a counter.
    int most = 0;
    for (const auto& [village, count] : BuildingsBuiltByPlayerCountersPerVillage)
        most = std::max(most, count);
    score(1025, most, kAnyParameter);
    score(1023, ConstructionsInAllVillagesCount, kAnyParameter);
    for (const auto& [building, count] : BuildingsBuiltByPlayerCountersPerID)
        score(1024, count, building);
    // Influence is unsigned, so it is capped first; a larger value could turn negative in the
    // cast.
    score(1053, static_cast<int>(std::min<uint32_t>(Influence, INT32_MAX)), kAnyParameter);

    // Comes after the scores above, so that achievements are checked against current values, and
    // before the loop below, which counts the finished ones.
    if (AchievementManager* achievements = AchievementManager::getInstance())
        achievements->RevalidateAchievements();
    int perCategory[7] = {0, 0, 0, 0, 0, 0, 0};
    if (const AchievementManager* achievements = AchievementManager::getInstance())
        for (const auto& [id, a] : achievements->GetAchievements()) {
            // Done achievements serve two ends: those that are not badges are counted by category,
            // and any with an unclaimed reward flags its almanac tab, 1 for badges and 3 for the
            // rest.
            if (!a->IsDone)
                continue;
            if (!a->badge && a->category >= 0 && a->category <= 6)
                ++perCategory[a->category];
            if (!a->RewardTaken)
                SetAlmanacTabFlag(a->badge ? 1 : 3, 2, true, true);
        }
    // Feeds the counts back as scores, for achievements that depend on other achievements.
    // Category 0 is counted above but not reported.
    for (int category = 1; category <= 6; ++category)
        score(1063, perCategory[category], category);
    int mainBuildings = 0;
    if (definitions)
        for (int id : KingdomBuildingsHistory)
            if (const CastleEntityDefinition* castle = definitions->GetCastleEntityDefinition(id))
                mainBuildings += castle->hasFixedPrice ? 1 : 0;
    score(1064, mainBuildings, -1);
}

// ---- Daily rewards and smaller services

void Profile::CheckDailyReward()
{
    if (AreDailyRewardsAvailable() && DailyRewards)
        DailyRewards->CheckDailyReward();
}

bool Profile::AreDailyRewardsAvailable() const
{
    // Any status but 0 in village 2 is enough. Village 1 opens the rewards only with status 4
    // exactly; 3, which the scores treat as finished, does not do.
    return GetVillageStatus(2) != 0 || GetVillageStatus(1) == 4;
}

int Profile::GetDailyRewardDay() const
{
    return DailyRewards ? DailyRewards->offeredDay : 0;
}

bool Profile::IsDailyAlternativeRewardTaken(int id) const
{
    return DailyRewards && DailyRewards->IsAlternativeRewardTaken(id);
}

int Profile::GetNextDailyAlternativeReward() const
{
    // -1 means there is no DailyRewards object to ask.
    return DailyRewards ? DailyRewards->GetNextAlternativeReward() : -1;
}

void Profile::GrantReward(const RewardData* reward, const std::string& reason)
{
    if (!reward)
        return;
    // A claimed reward (a challenge's, a badge's, the day's, a friend's
    // present) is the player's whatever becomes of an open board's move.
    OutsideBoardCredit outside(*this);
    // Field b holds the amount, or the puzzle id for type 3. Only type 5 reads a, the tool, and c,
    // which lifts the tool limit. Unknown types grant nothing.
    switch (reward->type) {
    case 0:
        // A negative amount is raised to 0 first, as the unsigned cast would turn it into a huge
        // gain.
        GainExperience(static_cast<uint32_t>(std::max(0, reward->b)));
        break;
    case 1:
        AddCurrency(CurrencyGold, reward->b, reason);
        break;
    case 2:
        AddCurrency(CurrencyRunes, reward->b, reason);
        break;
    case 3:
        ShowPuzzleDiscoveryPopup(reward->b);
        break;
    case 4:
        AddInfluence(reward->b, false, reason);
        break;
    case 5:
        AddToolsFromBonus(reward->a, reward->b, reward->c != 0);
        break;
    default:
        break;
    }
}

void Profile::AddToolsFromBonus(int tool, int count, bool grantAll)
{
    // Room stays 0 unless the current village has rules that refer back to it, so outside such a
    // village only grantAll yields tools.
    int room = 0;
    if (CurrentVillageDefinition && CurrentVillageDefinition->GetRules() &&
        CurrentVillageDefinition->GetRules()->Village == CurrentVillageDefinition) {
        const int limit = CurrentVillageDefinition->GetRules()->GetEntityLimitById(tool);
        room = std::max(0, limit - GetToolCount(tool));
    }
    // With a limit of 5, 3 tools held and a count of 4, room is 2 and 2 are granted; grantAll
    // gives all 4. A tool with no room is not even unlocked.
    const int granted = grantAll || count < room ? count : room;
    if (granted >= 1) {
        UnlockTool(tool);
        AddTools(tool, granted);
    }
    // Sent even when nothing was granted, so listeners must not take it as proof that the tool
    // count changed.
    dispatchEvent(new ORVEvent("ToolCollectedFromBonus", kORVEventToolCollectedFromBonus));
}

void Profile::ShowPuzzleDiscoveryPopup(int puzzle)
{
    // Without a running scene the popup is dropped, not queued.
    MWScene* scene = runningScene();
    if (!scene)
        return;
    PuzzleDefinition* definition = servicesDefinitions() ? servicesDefinitions()->GetPuzzleDefinition(puzzle) : nullptr;
    scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(definition, 1, "Challenge"), true);
}

ChallengeDefinition* Profile::TakeQueuedImportantChallenge(int item)
{
    ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!challenges)
        return nullptr;
    // The earliest queued challenge with the item wins and leaves the queue, so it is handed out
    // once. Ids that have no definition or do not match stay queued. Erasing inside the loop works
    // because the function returns straight after.
    for (auto it = QueuedImportantChallengesIDs.begin(); it != QueuedImportantChallengesIDs.end(); ++it) {
        ChallengeDefinition* challenge = challenges->GetChallengeDefinition(*it);
        if (challenge && challenge->HasObjectiveItem(item)) {
            QueuedImportantChallengesIDs.erase(it);
            return challenge;
        }
    }
    return nullptr;
}

bool Profile::IsOneTimeChallengeToBeSkipped(int id) const
{
    return std::find(OneTimeChallengesToBeSkippedIDs.begin(), OneTimeChallengesToBeSkippedIDs.end(), id) !=
           OneTimeChallengesToBeSkippedIDs.end();
}

bool Profile::SetBoardHighscore(int board, int value)
{
    // The first result on a board counts as a highscore whatever its value. After that only a
    // higher one does: with 120 stored, 120 returns false and 130 returns true.
    auto [entry, inserted] = BoardHighscore.emplace(board, value);
    if (inserted)
        return true;
    if (entry->second >= value)
        return false;
    entry->second = value;
    return true;
}

void Profile::CountRewardedAdToday()
{
    ++WatchedRewardAdsToday;
    // Stores the number of whole days in the current time, not a day within the year. The counter
    // is not reset here when the day changes.
    DayOfTheYear = static_cast<int>(TimeManager::GetCurrentTime() / 86400);
}

void Profile::OnRateGamePopupShown(bool due)
{
    RateGamePopupDue = due;
    // Remembers the current two-day window, which CheckGameVersionChange compares on the next
    // load.
    RateGameDelay = static_cast<int>(TimeManager::GetCurrentTime() / 172800);
    // A showing that was due returns without using up a reminder. One that was not due raises the
    // count: from 0 and 1 it returns, from 2 it goes on to close the prompt. At 3 or more the
    // prompt closes either way.
    if (RateGameReminderCount <= 2) {
        if (due)
            return;
        const int before = RateGameReminderCount++;
        if (before < 2)
            return;
    }
    // Stays off until CheckGameVersionChange sees another version.
    ShowRateGamePopup = false;
    RateGamePopupDue = false;
}

void Profile::MarkUpdatePopupSeen(int id)
{
    // Seeing any one update popup clears the flag for all of them.
    ShowUpdatePopups = false;
    if (!IsUpdatePopupSeen(id))
        SeenUpdatePopups.push_back(id);
}

bool Profile::IsUpdatePopupSeen(int id) const
{
    return std::find(SeenUpdatePopups.begin(), SeenUpdatePopups.end(), id) != SeenUpdatePopups.end();
}

void Profile::AddSeenFriends(const std::vector<std::string>& friends)
{
    // The list grows during the loop, so a name repeated within the input is also added just once.
    // Names keep the order in which they were first seen.
    for (const std::string& name : friends)
        if (std::find(SeenFriendsList.begin(), SeenFriendsList.end(), name) == SeenFriendsList.end())
            SeenFriendsList.push_back(name);
}

int Profile::CountActiveVillages() const
{
    return GetStartedVillagesCount();
}

void Profile::SetFinishedVillageEnabled(int id, bool enabled)
{
    // One search gives both the answer whether the id is present and the place to insert it, which
    // keeps the list sorted. Asking for the state it already has changes nothing.
    const auto it = std::lower_bound(EnabledFinishedVillageIds.begin(), EnabledFinishedVillageIds.end(), id);
    const bool present = it != EnabledFinishedVillageIds.end() && *it == id;
    if (enabled && !present)
        EnabledFinishedVillageIds.insert(it, id);
    else if (!enabled && present)
        EnabledFinishedVillageIds.erase(it);
}

std::vector<EndlessPresetDefinition*> Profile::GetEnabledFinishedVillages(int village) const
{
    std::vector<EndlessPresetDefinition*> presets;
    if (!servicesDefinitions())
        return presets;
    // The result follows the order of the definitions, not that of the enabled ids.
    for (EndlessPresetDefinition* preset : servicesDefinitions()->GetFinishedVillageDefinitions(village))
        if (std::binary_search(EnabledFinishedVillageIds.begin(), EnabledFinishedVillageIds.end(), preset->Id))
            presets.push_back(preset);
    return presets;
}

std::string Profile::ReplaceVillageNamePlaceholder(std::string text) const
{
    // Only the first "@$" is considered, and only one digit after it. "@$12" becomes the name of
    // village 1 followed by "2". If no digit follows, the text comes back unchanged.
    const size_t at = text.find("@$");
    if (at == std::string::npos || at + 2 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at + 2])))
        return text;
    text.replace(at, 3, GetVillageName(text[at + 2] - '0'));
    return text;
}

void Profile::ApplyKingdomBuildingActionsToVillage(int village)
{
    VillageDefinition* definition = servicesDefinitions() ? servicesDefinitions()->GetVillageDefinition(village) : nullptr;
    if (!definition || !definition->IsStateLoaded() || KingdomBuildingsHistory.empty())
        return;
    // Buildings without actions for this village are passed over; the others act on its loaded
    // definition.
    for (int id : KingdomBuildingsHistory)
        if (const CastleEntityDefinition* castle = servicesDefinitions()->GetCastleEntityDefinition(id))
            if (const std::vector<ActionData>* actions = castle->GetVillageActions(village))
                for (const ActionData& action : *actions)
                    ActionConductor::getInstance()->PerformAction(action.mAction, definition, action.mParam1,
                                                                  action.mParam2);
}

void Profile::ApplyFixVersion1_4_0()
{
    const VillageDefinition* village = servicesDefinitions() ? servicesDefinitions()->GetVillageDefinition(LastActiveVillageID) : nullptr;
    if (!village || !village->GetRules())
        return;
    // Every return before the last line leaves the flag unset, so ApplyVersionFixes will call this
    // again. The fix counts as done only once it has changed the experience.
    const int mode = village->GetRules()->BoardMode;
    if (mode != 3 && mode != 4)
        return;
    // The level increase must be taken back before the thresholds are updated, since ExpCurrent is
    // then set to the start of the level they give. A negative start becomes 0 to fit the unsigned
    // field.
    ActiveVillageLevelIncrease -= village->levelIncrease;
    UpdateLevelThresholds();
    ExpCurrent = static_cast<uint32_t>(std::max(0, ExpLevelStart));
    HasAppliedFixVersion1_4_0 = true;
}

void Profile::ApplyFixVersion1_5_0()
{
    if (HasAppliedFixVersion1_5_0)
        return;
    UpdateNextKingdomBuilding();
    ApplyKingdomBuildingActionsToVillage(CurrentVillage);
    // Picks the owned crest whose image matches the old coat icon. Without a match any owned crest
    // is drawn at random, and with none owned CurrentCrest stays null; the check for an empty list
    // also prevents a modulo by zero.
    const std::vector<CrestDefinition*> owned = GetUnlockedCrestDefinitions();
    CurrentCrest = nullptr;
    for (CrestDefinition* crest : owned)
        if (crest->ImageName == CoatIconName) {
            CurrentCrest = crest;
            break;
        }
    if (!CurrentCrest && !owned.empty())
        CurrentCrest = owned[static_cast<size_t>(GameRandom::Next()) % owned.size()];
    // Only carries an enabled castle notification over to the village one; any other value leaves
    // the village setting as it was.
    if (Settings* settings = Settings::getInstance())
        if (settings->meNotificationCastleBonusDrop == 1)
            settings->meNotificationVillageBonusDrop = 1;
    HasAppliedFixVersion1_5_0 = true;
}
