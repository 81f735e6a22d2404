// The profile's life cycle, villages, workers, tools and unlocks.
#include "Profile/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Actions/ActionConductor.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/ResearchUnlockListener.h"
#include "Profile/ProfileHelpers.h"
#include "Save/CloudSaveManager.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/DailyRewardsManager.h"
#include "Challenges/AchievementManager.h"
#include "Ads/Fuseboxx.h"
#include "Data/ChallengeDefinition.h"
#include "kiln/base/Log.h"

namespace {

// The single profile, owned here: create makes it and destroy frees it. It is null before and
// after, so users of getInstance have to allow for null.
Profile* s_profile = nullptr;

using ProfileHelpers::store;

// Counters are added up in 64 bits and brought back through here, so they stop at the limit
// instead of overflowing: 2147483647 + 1 stays 2147483647.
int clampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

// The tracking log's "[file line]" form of the start-up lines.
void trackLine(int line, const char* message)
{
    // The line value is whatever the caller passes, so it does not follow the code when that
    // moves.
    kiln::log("[%s line %d] %s", "Profile", line, message);
}

} // namespace

Profile::Profile()
{
    // Tabs 2 and 5 start with their first flag set; the other tabs start with all four flags off.
    for (int tab = 0; tab < kAlmanacTabCount; ++tab)
        UnlockedAlmanacTabs[tab] = {tab == 2 || tab == 5, false, false, false};
    DailyRewards = std::make_unique<DailyRewardsManager>();
    mResearchListener = std::make_unique<ResearchUnlockListener>();
}

Profile::~Profile() = default;

Profile* Profile::getInstance()
{
    return s_profile;
}

// A second call does nothing while a profile exists. The pointer is set before init runs, so code
// reached from init can already find the profile through getInstance, though IsLoaded still
// answers false at that point.
void Profile::create()
{
    if (s_profile)
        return;
    s_profile = new Profile();
    s_profile->init();
}

void Profile::destroy()
{
    delete s_profile;
    s_profile = nullptr;
}

// Unlike getInstance, this is true only once init has ended well, so a profile that exists but
// failed to load answers false.
bool Profile::IsLoaded()
{
    return s_profile && s_profile->Loaded;
}

// Ends with either Loaded or LoadFailed set, never both, and Save depends on the two. A missing
// document is a new player and counts as loaded; a document that cannot be read does not.
void Profile::init()
{
    const SaveLoadOperationStatus status = Load();
    switch (status) {
    case SaveLoadOperationStatus::Success:
        Loaded = true;
        break;
    case SaveLoadOperationStatus::FileNotFound:
        trackLine(222, "Profile::init SaveLoadOperationStatus::FileNotFound");
        // With no document there is nothing to restore, so the daily rewards, the achievement
        // scores and the currency registration get their starting state here, before Loaded is
        // set.
        if (DailyRewards)
            DailyRewards->Reset();
        RecalculateAchievementScores();
        if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
            fuseboxx->RegisterCurrency(4, 0);
        Loaded = true;
        break;
    case SaveLoadOperationStatus::Failure:
        trackLine(240, "Profile::init SaveLoadOperationStatus::Failure");
        LoadFailed = true;
        break;
    default:
        trackLine(246, "Profile::init unknown loading error");
        LoadFailed = true;
        break;
    }
}

// Loaded is set only at the end of init, so a save triggered while the document is still being
// read is refused as well.
SaveLoadOperationStatus Profile::Save()
{
    // A profile whose document could not be read holds only defaults: writing
    // it would replace the player's real progress for good.
    if (LoadFailed || !Loaded) {
        kiln::log("Profile::Save refused: the profile did not load, the saved document is kept");
        return SaveLoadOperationStatus::Failure;
    }
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string text = ToJsonText();
    // A write the store refuses (its archive never read) is no save.
    if (saves->writeSave(kDocumentName, text.c_str(), -1) == 0)
        return SaveLoadOperationStatus::Failure;
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus Profile::Load()
{
    const std::string text = CloudSaveManager::getInstance()->readSave(kDocumentName);
    // A document that starts with a zero byte is treated as absent, which leads init to the
    // new-player path instead of a parse failure.
    if (text.empty() || text.c_str()[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    return FromJsonText(text);
}

// Writes the profile and the achievements inside one save transaction. The achievements are
// written only if the profile was, so a refused profile save does not let them run ahead of it.
// The transaction is finished in both cases.
void Profile::SaveWithAchievements()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    if (Save() == SaveLoadOperationStatus::Success)
        if (AchievementManager* achievements = AchievementManager::getInstance())
            achievements->Save();
    saves->finishSaveTransaction();
}

// ---- Villages

int Profile::GetVillageStatus(int village) const
{
    // A village without an entry has status 0, the same value RecalculateEntityLimits and
    // GetStartedVillageIds treat as not started.
    const auto it = Villages.find(village);
    return it == Villages.end() ? 0 : it->second;
}

// Stores the status, keeps CompletedVillagesCount in step and, when a village becomes active
// (status 1), corrects the level increase and the entity limits.
void Profile::SetVillageStatus(int village, int status)
{
    int old = 0;
    const auto it = Villages.find(village);
    if (it == Villages.end()) {
        if (status > 2)
            ++CompletedVillagesCount;
        Villages.emplace(village, status);
    } else {
        old = it->second;
        // Only the step from 2 or less to above 2 counts as a completion: 2 -> 3 adds one, 3 -> 4
        // adds nothing.
        if (status > 2 && old <= 2)
            ++CompletedVillagesCount;
        it->second = status;
    }
    if (status != 1)
        return;
    // Set before GetActiveVillageLevelOffset is called below, because that method looks up the
    // village through this field.
    LastActiveVillageID = village;
    // A village that was already active needs no correction, and before the profile is loaded the
    // level must not be recalculated from half-restored values.
    if (old == 1 || !Loaded)
        return;
    const int start = GetActiveVillageLevelOffset();
    if (start >= 0) {
        kiln::log("Profile is loaded, village %i changes its state to Active  = level correction", village);
        kiln::log("Before correction: Global level: %i, Local level: %i, activeVillageLevelIncrease: %i", Level,
                  GetLocalLevel(), ActiveVillageLevelIncrease);
        // The increase is what the global level has gained over the village's start level: at
        // level 12 in a village that starts at 5 it becomes 7.
        ActiveVillageLevelIncrease = Level - start;
        kiln::log("Before correction: Global level: %i, Local level: %i, activeVillageLevelIncrease: %i", Level,
                  GetLocalLevel(), ActiveVillageLevelIncrease);
    }
    // Comes after the new status is stored, since the recalculation skips villages whose status is
    // 0.
    RecalculateEntityLimits();
}

int Profile::GetStartedVillagesCount() const
{
    return static_cast<int>(std::count_if(Villages.begin(), Villages.end(), [](auto& v) { return v.second > 0; }));
}

std::vector<int> Profile::GetStartedVillageIds() const
{
    std::vector<int> ids;
    for (const auto& [id, status] : Villages)
        if (status != 0)
            ids.push_back(id);
    return ids;
}

// Last here means last in the container's own order, not the one visited most recently;
// GetLastVillageWithStatus answers that from the history. -1 when none matches.
int Profile::FindLastVillageWithStatus(int status) const
{
    int last = -1;
    for (const auto& [id, villageStatus] : Villages)
        if (villageStatus == status)
            last = id;
    return last;
}

// Removing the village before appending it keeps each id in the list once, with the latest at the
// end: adding 1 to 1, 2, 3 gives 2, 3, 1.
void Profile::AddVillageToHistory(int village)
{
    VillagesHistory.erase(std::remove(VillagesHistory.begin(), VillagesHistory.end(), village),
                          VillagesHistory.end());
    VillagesHistory.push_back(village);
}

int Profile::GetLastVillageWithStatus(int status) const
{
    // Walks from the newest entry back and compares the present status, not the one the village
    // had when it was added.
    for (auto it = VillagesHistory.rbegin(); it != VillagesHistory.rend(); ++it)
        if (GetVillageStatus(*it) == status)
            return *it;
    return -1;
}

std::string Profile::GetVillageName(int village) const
{
    const auto it = VillagesNames.find(village);
    return it == VillagesNames.end() ? std::string() : it->second;
}

// An empty name deletes the entry, and GetVillageName then answers an empty string as it does for
// a village never named.
void Profile::SetVillageName(int village, const std::string& name)
{
    if (name.empty())
        VillagesNames.erase(village);
    else
        VillagesNames[village] = name;
}

// Switches the id and the definition together. An unknown id leaves the definition null, and the
// methods here that use it test for that. With a level start of 500, a current experience of 0 is
// raised to 500 while 620 stays as it is.
void Profile::SetCurrentVillage(int village)
{
    CurrentVillage = village;
    CurrentVillageDefinition = store() ? store()->GetVillageDefinition(village) : nullptr;
    UpdateLevelThresholds();
    // The end of a village leaves the current experience at 0 for the next
    // village's first entry to set; wherever the player goes instead (the
    // kingdom, an ended village) the level starts at its floor, never below
    // it, or the bar would count from under the level and the next level
    // would cost the level's whole start again. The pool keeps what waits.
    if (ExpLevelStart > 0 && ExpCurrent < static_cast<uint32_t>(ExpLevelStart))
        ExpCurrent = static_cast<uint32_t>(ExpLevelStart);
}

// The id follows the pointer, with -1 for no land, so the two fields should only be changed
// through here.
void Profile::SetCurrentLand(LandDefinition* land)
{
    CurrentLandDefinition = land;
    CurrentLand = land ? land->Id : -1;
}

// 0 is both the answer for an unknown village and a possible start level, so callers cannot tell
// the two apart.
int Profile::GetActiveVillageLevelOffset() const
{
    const VillageDefinition* village = store() ? store()->GetVillageDefinition(LastActiveVillageID) : nullptr;
    return village ? village->startLevel : 0;
}

// Merges the limits of every started village by taking the highest. If one village allows 3 of an
// entity and another 5, the result is 5 in whichever order they are met. The map is not cleared
// first, so repeated calls change nothing and a limit never falls.
void Profile::RecalculateEntityLimits()
{
    if (!store())
        return;
    for (const auto& [id, status] : Villages) {
        if (status == 0)
            continue;
        VillageDefinition* village = store()->GetVillageDefinition(id);
        if (!village || !village->GetRules())
            continue;
        for (const auto& [entity, limit] : village->GetRules()->EntityLimits) {
            auto [entry, inserted] = EntityLimits.emplace(entity, limit);
            if (!inserted)
                entry->second = std::max(entry->second, limit);
        }
    }
}

// Only village 1 restricts building: it needs a worker of id 3, either hired or among the
// village's prebuilt entities. In other villages, or without a definition, the answer is true.
bool Profile::IsBuildingAllowedInCurrentVillage() const
{
    if (CurrentVillage != 1 || !CurrentVillageDefinition)
        return true;
    return GetWorkerCount(3) > 0 ||
           std::count(CurrentVillageDefinition->prebuiltEntityIds.begin(),
                      CurrentVillageDefinition->prebuiltEntityIds.end(), 3) > 0;
}

// The same test as IsBuildingAllowedInCurrentVillage, with entity 68 in place of 3.
bool Profile::IsEntity68RequirementMet() const
{
    if (CurrentVillage != 1 || !CurrentVillageDefinition)
        return true;
    return GetWorkerCount(68) > 0 || std::count(CurrentVillageDefinition->prebuiltEntityIds.begin(),
                                                CurrentVillageDefinition->prebuiltEntityIds.end(), 68) > 0;
}

std::string Profile::GetDefaultKingdomName() const
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without a localisation manager the text key itself is shown, so the name is not empty.
    return texts ? texts->GetText("DEFAULT_KINGDOM_NAME") : std::string("DEFAULT_KINGDOM_NAME");
}

void Profile::CountBuildingBuilt(int village, int building)
{
    // operator[] creates a missing counter at 0, so the first building brings it to 1. One
    // building raises two counters, one for the village and one for the building's id.
    int& perVillage = BuildingsBuiltByPlayerCountersPerVillage[village];
    perVillage = clampToInt(int64_t{perVillage} + 1);
    int& perId = BuildingsBuiltByPlayerCountersPerID[building];
    perId = clampToInt(int64_t{perId} + 1);
}

// ---- Workers and tools

int Profile::GetWorkerCount(int worker) const
{
    const auto it = Workers.find(worker);
    return it == Workers.end() ? 0 : it->second;
}

int Profile::GetTotalWorkerCount() const
{
    int64_t sum = 0;
    for (const auto& [id, count] : Workers)
        sum += count;
    return clampToInt(sum);
}

// Applies the worker's effects once for each worker added, then changes the tally. With a count of
// 2 and an action of code 17 and amount -1, a puzzle's chain length per result goes from 6 to 5 to
// 4. A count of 0 or less applies no effects and undoes none; an unknown worker is ignored
// entirely.
void Profile::AddWorkers(int worker, int count)
{
    const EntityDefinition* definition = store() ? store()->GetEntityDefinition(worker) : nullptr;
    if (!definition)
        return;
    if (count > 0)
        for (const ActionData& action : definition->effectActions)
            for (int i = 0; i < count; ++i)
                ApplyEntityAction(action.mAction, action.mParam1, action.mParam2);
    int& entry = Workers[worker];
    entry = clampToInt(int64_t{entry} + count);
}

// Carries out one effect of a worker. True means the code is one this method handles, even when no
// puzzle or village was there to change; false means an unknown code or a parameter that is not
// finite.
bool Profile::ApplyEntityAction(int code, float p1, float p2)
{
    // Must come before the conversions below: turning NaN or infinity into an int is undefined in
    // C++.
    if (!std::isfinite(p1) || !std::isfinite(p2)) {
        kiln::log("Profile::ApplyEntityAction: code %d refused, a parameter is not a number", code);
        return false;
    }
    const int group = static_cast<int>(p1);
    // Clamped to a billion either way so that the value fits an int.
    const int amount = static_cast<int>(std::clamp(p2, -1e9f, 1e9f));
    DefinitionsManager* definitions = store();
    // A worker's action (chain length per result, pieces per resource)
    // marks its group as worked, which the puzzle pickers show.
    if ((code == 17 || code == 18) && definitions)
        if (PuzzleGroup* worked = definitions->GetPuzzleGroup(group))
            worked->SetChainValuesChanged(true);
    switch (code) {
    case 7: {
        if (amount == 0 || !definitions)
            return true;
        for (PuzzleDefinition* puzzle : definitions->GetPuzzlesOfGroup(group)) {
            // The minimum never drops below 1.
            const int minimum = puzzle->GetMinimumChainLength();
            // With a minimum of 3 and an amount of -5 the sum would be -2, so the bonus passed on
            // is 1 - 3 = -2 instead of -5. An amount of 2 is passed on unchanged.
            const int raise = minimum + amount < 1 ? 1 - minimum : amount;
            puzzle->AddMinChainLengthBonus(raise);
        }
        return true;
    }
    case 17:
        if (definitions)
            for (PuzzleDefinition* puzzle : definitions->GetPuzzlesOfGroup(group)) {
                // The result is held at 1 or more, so 4 with an amount of -6 becomes 1. An amount
                // of 0 leaves the stored value alone, whatever it is.
                int value = clampToInt(int64_t{puzzle->chainLengthPerResult} + amount);
                if (amount != 0 && value < 1)
                    value = 1;
                puzzle->chainLengthPerResult = value;
            }
        return true;
    case 18:
        if (definitions)
            for (PuzzleDefinition* puzzle : definitions->GetPuzzlesOfGroup(group)) {
                // The rate changes first, then the pieces already collected in the current village
                // are exchanged at the new rate.
                puzzle->piecesPerResource = clampToInt(int64_t{puzzle->piecesPerResource} + amount);
                VillageDefinition* village = CurrentVillageDefinition;
                const int rate = puzzle->GetPiecesPerResource();
                // The rate test also protects the division below from a zero.
                if (!village || rate < 1)
                    continue;
                const int pieces = village->GetCollectibleQuantity(puzzle->id);
                // Whole resources only, with the remainder kept as pieces: 11 pieces at a rate of
                // 4 give 2 resources and leave 3.
                const int gained = pieces / rate;
                village->SetCollectibleQuantity(puzzle->id, pieces - gained * rate);
                if (gained > 0 && puzzle->resourceId != -1) {
                    const int quantity = village->GetResourceQuantity(puzzle->resourceId);
                    village->SetResourceQuantity(puzzle->resourceId, clampToInt(int64_t{quantity} + gained), true,
                                                 false);
                    // Sent after the village's quantity is updated, so a listener that reads it
                    // sees the new amount.
                    dispatchEvent(new ORVEvent("ResourceGathered", kORVEventResourceGathered,
                                               new ActionIntIntData(puzzle->resourceId, gained)));
                }
            }
        return true;
    case 39:
        UnlockCollection(group);
        return true;
    // Works on the current village only. Outside a village nothing is added, yet the code still
    // counts as handled.
    case 51:
        if (CurrentVillageDefinition)
            CurrentVillageDefinition->AddResource(group, amount, true);
        return true;
    default:
        return false;
    }
}

// False when the tool is already held, so the event goes out once per tool. A tool without a
// definition is unlocked all the same, and its event then carries a null pointer.
bool Profile::UnlockTool(int tool)
{
    if (Tools.count(tool))
        return false;
    EntityDefinition* definition = store() ? store()->GetEntityDefinition(tool) : nullptr;
    // Inserted before the event, so listeners already find the tool unlocked.
    Tools.insert(tool);
    dispatchEvent(new ORVEvent("Achievement event new tool unlocked", kORVAchievementEventNewToolUnlocked,
                               new ORVEventData<EntityDefinition*>(definition)));
    return true;
}

// ---- Puzzles, resources, crests and counters

bool Profile::UnlockPuzzle(int puzzle, bool alsoResource)
{
    // Remembers whether the puzzle is new but does not return yet: the resource below is unlocked
    // even for a puzzle that was already known.
    const bool isNew = UnlockedPuzzles.insert(puzzle).second;
    PuzzleDefinition* definition = store() ? store()->GetPuzzleDefinition(puzzle) : nullptr;
    // Passes false so that UnlockResource does not call back into this method; it does the same in
    // the other direction. Without these flags the two would call each other endlessly.
    if (alsoResource && definition)
        UnlockResource(definition->resourceId, false);
    if (!isNew)
        return false;
    // Reached only on the first unlock, so the puzzle's unlock actions are performed once.
    if (definition)
        for (const ActionData& action : definition->unlockActions)
            ActionConductor::getInstance()->PerformAction(action.mAction, CurrentVillageDefinition, action.mParam1,
                                                          action.mParam2);
    // Challenges whose reward is this puzzle have nothing left to give.
    if (ChallengeManager* challenges = ChallengeManager::getInstance())
        challenges->OnPuzzleUnlocked(puzzle);
    dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventPuzzleWasUnlocked, new ORVEventData<int>(puzzle)));
    if (!definition)
        return true;
    // A puzzle that needs research but has no cost to start it goes straight to state 1, in
    // progress, with 0 points.
    if (definition->GetResearchRequirement() >= 1 && definition->researchCosts.empty()) {
        SetPuzzleResearchState(puzzle, 1);
        SetPuzzleResearchProgress(puzzle, 0);
        dispatchEvent(new ORVEvent("research status changed", kORVEventResearchStatusChanged,
                                   new ORVEventData<PuzzleDefinition*>(definition)));
    }
    // Crests tied to the puzzle follow at once only if its research is complete (state 2) or none
    // is needed. A crest matches with condition type 3 and a value from 1 to 269 equal to the
    // puzzle's id. The store needs no null test here because the definition came from it.
    if (GetPuzzleResearchState(puzzle) == 2 || definition->GetResearchRequirement() < 1)
        for (const auto& [id, crest] : store()->GetCrests())
            if (crest->ConditionType() == 3 && crest->ConditionValue() >= 1 && crest->ConditionValue() <= 269 &&
                crest->ConditionValue() == puzzle)
                UnlockedCrests.insert(id);
    return true;
}

int Profile::GetDiscoveredPuzzlesScore(bool recount) const
{
    // The two modes can differ: the quick one counts every unlocked id, the recount only those
    // whose definition is discoverable. With 10 unlocked, 3 of them not discoverable, the answers
    // are 10 and 7.
    if (!recount)
        return static_cast<int>(UnlockedPuzzles.size());
    int count = 0;
    for (int id : UnlockedPuzzles)
        if (const PuzzleDefinition* definition = store() ? store()->GetPuzzleDefinition(id) : nullptr)
            count += definition->isDiscoverable ? 1 : 0;
    return count;
}

int Profile::CountUnlockedPuzzlesOfKind4() const
{
    int count = 0;
    for (int id : UnlockedPuzzles)
        if (const PuzzleDefinition* definition = store() ? store()->GetPuzzleDefinition(id) : nullptr)
            count += definition->category == 4 ? 1 : 0;
    return count;
}

// Categories 1, 2 and 3 are counted together; category 4 has its own method above. An unlocked id
// without a definition counts in neither.
int Profile::CountUnlockedPuzzlesOfKinds1To3() const
{
    int count = 0;
    for (int id : UnlockedPuzzles)
        if (const PuzzleDefinition* definition = store() ? store()->GetPuzzleDefinition(id) : nullptr)
            count += definition->category >= 1 && definition->category <= 3 ? 1 : 0;
    return count;
}

bool Profile::UnlockResource(int resource, bool alsoPuzzle)
{
    // -1 marks a puzzle that yields no resource, which UnlockPuzzle can pass here.
    if (resource == -1)
        return false;
    const bool isNew = UnlockedResources.insert(resource).second;
    // Done even when the resource was already unlocked, so the call also makes a resource visible
    // again. The return value speaks only of the unlocking.
    VisibleResources.insert(resource);
    if (alsoPuzzle)
        if (const ResourceDefinition* definition = store() ? store()->GetResourceDefinition(resource) : nullptr)
            UnlockPuzzle(definition->GetSourcePuzzleId(), false);
    return isNew;
}

// Here 0 means no research recorded, 1 is set when research starts and 2 when
// AddPuzzleResearchProgress reaches the requirement.
int Profile::GetPuzzleResearchState(int puzzle) const
{
    const auto it = ResearchedPuzzles.find(puzzle);
    return it == ResearchedPuzzles.end() ? 0 : it->second;
}

int Profile::GetResearchStateOfPuzzle(const PuzzleDefinition* definition) const
{
    return definition ? GetPuzzleResearchState(definition->id) : 0;
}

void Profile::SetResearchStateOfPuzzle(const PuzzleDefinition* definition, int state)
{
    if (definition)
        SetPuzzleResearchState(definition->id, state);
}

void Profile::SetResearchProgressOfPuzzle(const PuzzleDefinition* definition, int points)
{
    if (definition)
        SetPuzzleResearchProgress(definition->id, points);
}

// True only the first time a challenge is completed, so a caller can tie one-time steps to the
// result. -1 stands for no challenge and is never stored.
bool Profile::CompleteUnlockPuzzleChallenge(int challenge)
{
    if (challenge == -1)
        return false;
    return CompletedUnlockPuzzleChallenges.insert(challenge).second;
}

bool Profile::IsUnlockPuzzleChallengeCompleted(int challenge) const
{
    return CompletedUnlockPuzzleChallenges.count(challenge) != 0;
}

// An id already queued keeps its place, so the queue holds no repeats and stays in order of
// arrival.
void Profile::AddQueuedImportantChallenge(int challenge)
{
    if (std::find(QueuedImportantChallengesIDs.begin(), QueuedImportantChallengesIDs.end(), challenge) ==
        QueuedImportantChallengesIDs.end())
        QueuedImportantChallengesIDs.push_back(challenge);
}

void Profile::AddOneTimeChallengeToSkip(int challenge)
{
    if (std::find(OneTimeChallengesToBeSkippedIDs.begin(), OneTimeChallengesToBeSkippedIDs.end(), challenge) ==
        OneTimeChallengesToBeSkippedIDs.end())
        OneTimeChallengesToBeSkippedIDs.push_back(challenge);
}

void Profile::AddLongChainCount(int puzzle, int count)
{
    // emplace starts a new counter at count itself; only an existing counter is added to, which
    // avoids counting the first chain twice.
    auto [entry, inserted] = LongChainsCounters.emplace(puzzle, count);
    if (!inserted)
        entry->second = clampToInt(int64_t{entry->second} + count);
}

bool Profile::CanShowLeaderboardsIcon() const
{
    return ShowLeaderboardsIcon && store() && store()->serverFeaturesEnabled;
}

// ---- Research and discovery

int Profile::GetPuzzleResearchProgress(const PuzzleDefinition* definition) const
{
    // -1 means no progress is recorded, or no definition was given, while 0 is research that has
    // begun without points.
    if (!definition)
        return -1;
    const auto it = PuzzleResearchProgress.find(definition->id);
    return it == PuzzleResearchProgress.end() ? -1 : it->second;
}

// Adds points and, once the requirement is reached, completes the research. With 7 points recorded
// and a requirement of 10, adding 2 only stores 9, while adding 4 stores 11 and runs the steps
// below.
void Profile::AddPuzzleResearchProgress(const PuzzleDefinition* definition, int points)
{
    if (!definition)
        return;
    auto [entry, inserted] = PuzzleResearchProgress.emplace(definition->id, points);
    if (!inserted)
        entry->second = clampToInt(int64_t{entry->second} + points);
    if (entry->second < definition->GetResearchRequirement())
        return;
    // The state changes before the events go out, so a listener that asks for it gets 2.
    SetPuzzleResearchState(definition->id, 2);
    dispatchEvent(new ORVEvent("Puzzle research completed", kORVEventResearchComplete,
                               new PuzzleResearchedData(definition->id, false)));
    // The event's data type holds a pointer to non-const, hence the cast.
    dispatchEvent(new ORVEvent("research status changed", kORVEventResearchStatusChanged,
                               new ORVEventData<PuzzleDefinition*>(const_cast<PuzzleDefinition*>(definition))));
    // Saved last, so what the listeners changed in the profile during the two events is written
    // too.
    SaveWithAchievements();
}

int Profile::GetLongChainCount(int puzzle) const
{
    const auto it = LongChainsCounters.find(puzzle);
    return it == LongChainsCounters.end() ? 0 : it->second;
}

// Compares the chain counter with the same requirement that research uses. A counter must exist:
// without one the answer is false even for a requirement of 0.
bool Profile::IsLongChainGoalReached(int puzzle) const
{
    const PuzzleDefinition* definition = store() ? store()->GetPuzzleDefinition(puzzle) : nullptr;
    const auto it = LongChainsCounters.find(puzzle);
    return definition && it != LongChainsCounters.end() && it->second >= definition->GetResearchRequirement();
}

// Tells whether there was a counter to remove. Afterwards GetLongChainCount answers 0 and the goal
// no longer counts as reached.
bool Profile::RemoveLongChainCounter(int puzzle)
{
    return LongChainsCounters.erase(puzzle) != 0;
}
