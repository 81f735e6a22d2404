// The profile's side of the almanac: collections and their five items, the
// four flags of each tab, the "new" marks and the notification counters that
// light the almanac button, and the crests.
#include "Profile/Profile.h"
#include "Profile/ProfileHelpers.h"

#include <algorithm>
#include <numeric>

#include "Data/AchievementDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "Ads/FuseboxxHelper.h"
#include "Data/VillageDefinition.h"
#include "Ads/FuseboxxVariableData.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

using ProfileHelpers::store;
using ProfileHelpers::runningScene;

// The board kind of the running scene (1 farm, 2 mine, 3 sea), 0 when it is
// not a board scene.
int runningBoardKind()
{
    const MWScene* scene = runningScene();
    const int kind = scene ? scene->GetSceneKind() : 0;
    // Scene kinds 3, 4 and 5 are the boards, so a scene of kind 4 gives 2. With no scene, or with
    // a kind such as 6, the result is 0, which SetCollectionItemFound reads as "not on a board".
    return kind >= 3 && kind <= 5 ? kind - 2 : 0;
}

const char* boardKindName(int kind)
{
    switch (kind) {
    case 0: return "any";
    case 1: return "Farm";
    case 2: return "Mine";
    case 3: return "Sea";
    case 4: return "invalid";
    default: return "none";
    }
}

void postTabState(int tab, int state)
{
    dispatchEvent(new ORVEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged,
                               new ActionIntIntData(tab, state)));
}

void postButtonState(bool on)
{
    dispatchEvent(new ORVEvent("kORVEventAlmanacButtonStateChanged", kORVEventAlmanacButtonStateChanged,
                               new ORVEventData<bool>(on)));
}

// Guards the writer and logs what it refuses. IsCollectionItemFound makes the same range test
// without a log line and simply answers false.
bool validItem(int item)
{
    if (item >= 0 && item < Profile::kCollectionItemCount)
        return true;
    kiln::log("Profile: collection item index %d is outside 0..4, ignored", item);
    return false;
}

} // namespace

// ---- Collections

void Profile::UnlockCollection(int collection)
{
    // The second member of the insert result is true only when the id was not in the set yet, so
    // unlocking a collection twice adds neither a second mark nor a second notification.
    if (UnlockedCollections.insert(collection).second)
        AddNewlyUnlockedObject(4, collection, true, -1);
}

void Profile::SetCollectionItemFound(int collection, int item, bool found)
{
    // The five flags are a fixed array: an index from a damaged save or a bad
    // table must never reach past it.
    if (!validItem(item))
        return;
    const auto entry = FoundCollectionItems.find(collection);
    if (entry == FoundCollectionItems.end()) {
        // Clearing a flag of a collection that has no record changes nothing, so no all-false
        // record is created and later saved.
        if (!found)
            return;
        std::array<bool, kCollectionItemCount> items{};
        items[static_cast<size_t>(item)] = true;
        FoundCollectionItems.emplace(collection, items);
    } else {
        entry->second[static_cast<size_t>(item)] = found;
    }
    const CollectionDefinition* definition = store() ? store()->GetCollectionDefinition(collection) : nullptr;
    // Completion is read back from the flags just written, so clearing an item always ends here:
    // at most four of the five can still be true. The definition is needed below for the board
    // type and the name.
    if (!IsCollectionComplete(collection) || !definition)
        return;
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventCollectionCompleted", kORVEventCollectionCompleted,
                               new ActionIntIntData(collection, definition->boardType)));
    const int board = runningBoardKind();
    // The completion event has already gone out at this point. Only the tab's reward flag and the
    // two log entries depend on standing on a board.
    if (board == 0) {
        kiln::log("collection completed outside of BoardScene?");
        return;
    }
    SetAlmanacTabFlag(4, 2, true, true);
    // A board of no village is a caravan's.
    MWScene* scene = runningScene();
    const bool caravan = scene && !scene->GetVillageDefinition();
    const bool finished = CurrentVillageDefinition && (CurrentVillageDefinition->GetVillageState() == 3 ||
                                                       CurrentVillageDefinition->GetVillageState() == 4);
    // Builds a new object on each use, so the two log calls below do not share one pointer.
    auto payload = [&] {
        return new FuseboxxCollectionCompletedData{GetStartedVillagesCount(), Level, finished, caravan};
    };
    FuseboxxHelper::Log("Collection completed", "Board", boardKindName(board), 5, payload());
    FuseboxxHelper::Log("Collection completed", "Collection name", definition->nameKey, 5, payload());
}

bool Profile::IsCollectionItemFound(int collection, int item) const
{
    if (item < 0 || item >= kCollectionItemCount)
        return false;
    const auto entry = FoundCollectionItems.find(collection);
    return entry != FoundCollectionItems.end() && entry->second[static_cast<size_t>(item)];
}

int Profile::CountFoundCollectionItems(int collection) const
{
    const auto entry = FoundCollectionItems.find(collection);
    if (entry == FoundCollectionItems.end())
        return 0;
    return static_cast<int>(std::count(entry->second.begin(), entry->second.end(), true));
}

bool Profile::IsCollectionComplete(int collection) const
{
    // A collection without a record counts 0 items and is therefore never complete; one with four
    // flags set is not either, only five will do.
    return CountFoundCollectionItems(collection) == kCollectionItemCount;
}

int Profile::GetRandomMissingCollectionItem(int collection) const
{
    std::array<int, kCollectionItemCount> order{0, 1, 2, 3, 4};
    // Shuffles the five indices from the back, swapping each position with one at or before it.
    // The first missing item in that order is then an even pick among the missing ones. With 0, 1
    // and 3 found and the order 3, 2, 0, 4, 1, the loop below skips 3 and returns 2.
    for (int i = kCollectionItemCount - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
    for (int item : order)
        if (!IsCollectionItemFound(collection, item))
            return item;
    // Reached only when all five items are found, so a caller has to handle -1 before using the
    // result as an index.
    return -1;
}

CollectionDefinition* Profile::GetRandomCollectionForDrop(int chest, int board) const
{
    if (!store())
        return nullptr;
    std::vector<CollectionDefinition*> candidates;
    for (CollectionDefinition* c : store()->GetCollectionDefinitionsFor({chest, board})) {
        // A candidate must be unlocked, still lack an item and list the current village; a
        // finished collection is left out because it has nothing more to give.
        if (IsCollectionComplete(c->id) || !IsCollectionUnlocked(c->id))
            continue;
        if (std::find(c->villageIds.begin(), c->villageIds.end(), CurrentVillage) == c->villageIds.end())
            continue;
        candidates.push_back(c);
    }
    if (candidates.empty())
        return nullptr;
    // The cast to an unsigned type comes before the modulo, so the index stays within 0 to size -
    // 1 whatever the random number is. The empty test above keeps the modulo from dividing by
    // zero.
    return candidates[static_cast<size_t>(GameRandom::Next()) % candidates.size()];
}

bool Profile::IsCollectionRewardTaken(int collection) const
{
    const auto it = CollectionRewardStatus.find(collection);
    return it != CollectionRewardStatus.end() && it->second;
}

void Profile::SetCollectionRewardTaken(int collection, bool taken)
{
    CollectionRewardStatus[collection] = taken;
    // The reward flag belongs to the whole tab, not to one collection, so it is worked out again
    // over all collections. If two are complete and one reward is taken, the other keeps the flag
    // on; taking that one as well turns it off. The new status must be stored before this loop
    // reads it.
    bool pending = false;
    if (store())
        for (const CollectionDefinition* c : store()->GetAllCollections())
            if (IsCollectionComplete(c->id) && !IsCollectionRewardTaken(c->id))
                pending = true;
    SetAlmanacTabFlag(4, 2, pending, true);
}

// ---- Tabs, marks and counters

void Profile::SetAlmanacTabFlag(int tab, int flag, bool value, bool notify)
{
    SetAlmanacTabFlags(tab, {flag}, value, notify);
}

void Profile::SetAlmanacTabFlags(int tab, const std::vector<int>& flags, bool value, bool notify)
{
    // A tab that is not in the map is ignored rather than added, so the set of tabs is fixed
    // before any flag is written here.
    const auto entry = UnlockedAlmanacTabs.find(tab);
    if (entry == UnlockedAlmanacTabs.end())
        return;
    for (int flag : flags) {
        if (flag < 0 || flag >= 4)
            continue;
        entry->second[static_cast<size_t>(flag)] = value;
        // Flag 0 changes without an event even when notify is true. Flags 1 and 2 each send the
        // tab event and the menu bar refresh, so a list such as {0, 2} sends one pair.
        if (notify && (flag == 1 || flag == 2)) {
            postTabState(tab, 2);
            dispatchEvent(new ORVEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar));
        }
    }
}

bool Profile::GetAlmanacTabFlag(int tab, int flag) const
{
    const auto entry = UnlockedAlmanacTabs.find(tab);
    if (entry == UnlockedAlmanacTabs.end() || flag < 0 || flag >= 4)
        return false;
    return entry->second[static_cast<size_t>(flag)];
}

bool Profile::IsAnyAlmanacTabFlagSet(int flag) const
{
    // Goes through GetAlmanacTabFlag for its range test, so an index outside 0 to 3 gives false
    // instead of reading past the array.
    return std::any_of(UnlockedAlmanacTabs.begin(), UnlockedAlmanacTabs.end(),
                       [&](const auto& tab) { return GetAlmanacTabFlag(tab.first, flag); });
}

// Writes flag 0 (unlocked) and flag 1 (new) directly and sends just the menu bar refresh, not the
// tab event that SetAlmanacTabFlags would send.
void Profile::SetAlmanacTabUnlocked(int tab, bool unlocked, bool isNew)
{
    const auto entry = UnlockedAlmanacTabs.find(tab);
    if (entry != UnlockedAlmanacTabs.end()) {
        entry->second[0] = unlocked;
        entry->second[1] = isNew;
    }
    dispatchEvent(new ORVEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar));
}

void Profile::AddNewlyUnlockedObject(int type, int id, bool notify, int village)
{
    // Challenges (type 2) keep their marks per village and all other types per type, so one
    // challenge can be new in one village and seen in another. The village argument has no effect
    // on where other marks go.
    std::set<int>& marks = type == 2 ? NewlyUnlockedChallenges[resolveVillage(village)] : NewlyUnlockedObjects[type];
    // The insert comes first in the condition, so the mark is made even when notify is false. The
    // counter grows only for a mark that was not there, which keeps repeated calls from inflating
    // it.
    if (marks.insert(id).second && notify)
        AddAlmanacNotification(type, 1, village);
}

bool Profile::IsNewlyUnlockedObject(int type, int id, int village) const
{
    if (type == 2) {
        const auto it = NewlyUnlockedChallenges.find(resolveVillage(village));
        return it != NewlyUnlockedChallenges.end() && it->second.count(id);
    }
    const auto it = NewlyUnlockedObjects.find(type);
    return it != NewlyUnlockedObjects.end() && it->second.count(id);
}

void Profile::RemoveNewlyUnlockedObject(int type, int id, bool notify, int village)
{
    std::map<int, std::set<int>>& map = type == 2 ? NewlyUnlockedChallenges : NewlyUnlockedObjects;
    const auto it = map.find(type == 2 ? resolveVillage(village) : type);
    // Erasing an id that was not marked returns 0 and ends here, so the counter goes down only for
    // a mark that really existed, mirroring AddNewlyUnlockedObject.
    if (it == map.end() || !it->second.erase(id))
        return;
    if (notify)
        RemoveAlmanacNotification(type, 1, village);
    if (it->second.empty())
        map.erase(it);
}

// Walks a copy of each list, so a change to the original during the removals cannot upset the
// loop. Each removal lowers the village's challenge counter by one, and only for challenges that
// still carry a mark.
void Profile::ClearNewlyUnlockedChallenges(int village)
{
    // The village's story, then generic challenges lose their new marks.
    if (ChallengeManager* challenges = ChallengeManager::getInstance())
        for (int kind : {1, 0})
            if (const std::vector<ChallengeDefinition*>* list = challenges->GetChallengeList(kind, resolveVillage(village)))
                for (const ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(*list))
                    if (challenge)
                        RemoveNewlyUnlockedObject(2, challenge->id, true, village);
}

// Finds the counter for a type, or for a village when the type is 2, and tells through existed
// whether it was already there. With create set, a missing counter is added at 0; otherwise the
// caller gets a shared placeholder and must not count on anything written to it.
int& Profile::almanacCounter(int type, int village, bool* existed, bool create)
{
    static int none = 0;
    std::map<int, int>& counters = type == 2 ? ChallengeNotificationCounts : AlmanacNotificationCounts;
    const int key = type == 2 ? resolveVillage(village) : type;
    const auto it = counters.find(key);
    *existed = it != counters.end();
    if (*existed)
        return it->second;
    if (!create) {
        none = 0;
        return none;
    }
    return counters[key];
}

void Profile::AddAlmanacNotification(int type, int count, int village)
{
    if (type == 5 || type == 10)
        return;
    bool existed = false;
    int& counter = almanacCounter(type, village, &existed, true);
    if (!existed) {
        counter = 1;
    } else {
        const int before = counter;
        counter = static_cast<int>(std::clamp<int64_t>(int64_t{counter} + count, 0, INT32_MAX));
        // Only the step from 0 upwards changes what the player sees. Going from 2 to 3 ends here,
        // while going from 0 to 1 marks the tab and lights the button.
        if (before != 0)
            return;
    }
    postTabState(type, 1);
    postButtonState(true);
}

void Profile::RemoveAlmanacNotification(int type, int count, int village)
{
    if (type == 5 || type == 10)
        return;
    bool existed = false;
    int& counter = almanacCounter(type, village, &existed, false);
    if (!existed)
        return;
    // A counter of unseen notices never goes below 0: a negative one would
    // swallow the next notice's mark.
    const bool wasPositive = counter != 0;
    // The subtraction is done in 64 bits and then clamped: a counter of 2 less 5 becomes 0, not
    // -3, and still counts as having just reached zero.
    counter = static_cast<int>(std::clamp<int64_t>(int64_t{counter} - count, 0, INT32_MAX));
    const bool reachedZero = counter == 0 && wasPositive;
    if (reachedZero)
        postTabState(type, 0);
    if (SumAlmanacNotifications(GetAlmanacNotificationTypes(), CurrentVillage) == 0)
        postButtonState(!reachedZero);
}

int Profile::GetAlmanacNotificationCount(int type, int village) const
{
    if (type == 5 || type == 10)
        return 0;
    const std::map<int, int>& counters = type == 2 ? ChallengeNotificationCounts : AlmanacNotificationCounts;
    const auto it = counters.find(type == 2 ? resolveVillage(village) : type);
    return it == counters.end() ? 0 : it->second;
}

// Adds in 64 bits so that several large counters cannot overflow on the way; the total is clamped
// only when it is turned back into an int.
int Profile::SumAlmanacNotifications(const std::vector<int>& types, int village) const
{
    int64_t sum = 0;
    for (int type : types)
        sum += GetAlmanacNotificationCount(type, village);
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::vector<int> Profile::GetAlmanacNotificationTypes() const
{
    std::vector<int> candidates = PlayerOnKingdom ? std::vector<int>{3, 1} : std::vector<int>{3, 1, 2, 4, 0};
    std::vector<int> types;
    for (int type : candidates) {
        const auto tab = UnlockedAlmanacTabs.find(type);
        // A tab that is known but locked is left out, so its notices do not keep the button lit. A
        // type without an entry in the map is kept. On the kingdom only types 3 and 1 are
        // considered at all.
        if (tab != UnlockedAlmanacTabs.end() && !tab->second[0])
            continue;
        types.push_back(type);
    }
    return types;
}

void Profile::SetAlmanacNotificationCount(int type, int count, int village)
{
    if (type == 5 || type == 10)
        return;
    bool existed = false;
    int& counter = almanacCounter(type, village, &existed, true);
    // Setting the same count again sends no events. A counter that was only just created goes on
    // even when the count equals its starting 0.
    if (existed && counter == count)
        return;
    counter = count;
    if (count == 0)
        return;
    postTabState(type, 1);
    if (GetTotalAlmanacNotifications(-1) == 0)
        postButtonState(false);
}

int Profile::GetTotalAlmanacNotifications(int village) const
{
    // Unlike SumAlmanacNotifications with the types of GetAlmanacNotificationTypes, this total
    // ignores locked tabs and the kingdom: it takes every counter kept by type, plus the challenge
    // counter of one village.
    int64_t sum = 0;
    for (const auto& [type, count] : AlmanacNotificationCounts)
        sum += count;
    const auto it = ChallengeNotificationCounts.find(resolveVillage(village));
    if (it != ChallengeNotificationCounts.end())
        sum += it->second;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The notification counters are not part of the saved document, and loading restores the marks
// without notifying. This pass counts the marks again for puzzles (0), collections (4) and
// challenges, so running it twice would count them twice.
void Profile::ProcessUnlockedObjectsAfterLoad()
{
    for (auto& [type, ids] : NewlyUnlockedObjects) {
        if (type != 0 && type != 4)
            continue;
        for (auto it = ids.begin(); it != ids.end();) {
            // Without a definition store no id is known, and all marks of these two types are
            // erased. The definitions therefore have to be loaded before this runs.
            const bool known = store() && (type == 0 ? store()->GetPuzzleDefinition(*it) != nullptr
                                                     : store()->GetCollectionDefinition(*it) != nullptr);
            if (known) {
                AddAlmanacNotification(type, 1, -1);
                ++it;
            } else {
                it = ids.erase(it);
            }
        }
    }
    ChallengeManager* challenges = ChallengeManager::getInstance();
    for (auto& [village, ids] : NewlyUnlockedChallenges)
        for (auto it = ids.begin(); it != ids.end();) {
            if (challenges && challenges->GetChallengeDefinition(*it)) {
                AddAlmanacNotification(2, 1, village);
                ++it;
            } else {
                // Erase returns the next position, which is why the iterator is advanced only in
                // the other branch.
                it = ids.erase(it);
            }
        }
}

void Profile::RestoreCollectionRewards()
{
    // Works on a copy, so the loop does not depend on the set staying unchanged while rewards are
    // handed out.
    const std::set<int> collections = UnlockedCollections;
    for (int id : collections) {
        if (!IsCollectionComplete(id))
            continue;
        // A complete collection whose reward is still waiting gets a notification and nothing
        // else; the branches below deal only with rewards already taken.
        if (!IsCollectionRewardTaken(id)) {
            AddAlmanacNotification(4, 1, -1);
            continue;
        }
        const CollectionDefinition* definition = store() ? store()->GetCollectionDefinition(id) : nullptr;
        if (!definition)
            continue;
        if (definition->rewardType == 7) {
            const int puzzle = definition->rewardId;
            // The unlocked test makes this branch repeatable: a puzzle the profile already has is
            // neither unlocked nor marked as new again.
            if (store()->GetPuzzleDefinition(puzzle) && !IsPuzzleUnlocked(puzzle)) {
                UnlockPuzzle(puzzle, true);
                AddNewlyUnlockedObject(0, puzzle, true, -1);
            }
        } else if (definition->rewardType == 6) {
            // There is no test for an earlier grant here, so each call adds the bonus once more
            // for each such collection.
            AddExperienceBonus(definition->rewardValue);
        }
    }
}

void Profile::RefreshAlmanacTabNotifications()
{
    const AchievementManager* achievements = AchievementManager::getInstance();
    // Loops over a copy because SetAlmanacTabFlags writes to the real map and sends events. The
    // flags read here are those from before the refresh, and flags are only ever turned on.
    for (const auto& [tab, flags] : std::map<int, std::array<bool, 4>>(UnlockedAlmanacTabs)) {
        std::vector<int> set;
        const bool unlocked = flags[0];
        if (tab == 0 && !unlocked && achievements) {
            for (const auto& [id, a] : achievements->GetAchievements())
                if (a->type == 1045 && a->CurrentScore > 0) {
                    set.push_back(0);
                    break;
                }
        } else if ((tab == 1 || tab == 3) && achievements) {
            for (const auto& [id, a] : achievements->GetAchievements()) {
                // The badge test splits the achievements between two tabs: tab 1 takes those with
                // the badge flag, tab 3 those without. Achievements that are not done are passed
                // over.
                if (a->badge != (tab == 1) || !a->IsDone)
                    continue;
                if (!unlocked)
                    set.push_back(0);
                // One entry is added for each waiting reward, so three of them send the tab events
                // three times, although the flag itself ends up the same.
                if (!a->RewardTaken)
                    set.push_back(2);
            }
        } else if (tab == 4 && !unlocked && store()) {
            for (const CollectionDefinition* c : store()->GetAllCollections())
                if (IsCollectionUnlocked(c->id)) {
                    set.push_back(0);
                    break;
                }
        }
        if (!set.empty())
            SetAlmanacTabFlags(tab, set, true, true);
    }
}

// ---- Crests

std::vector<CrestDefinition*> Profile::GetUnlockedCrestDefinitions() const
{
    std::vector<CrestDefinition*> crests;
    // An unlocked id without a definition is left out, so the result can be shorter than the set
    // of unlocked crests.
    for (int id : UnlockedCrests)
        if (CrestDefinition* crest = store() ? store()->GetCrestDefinition(id) : nullptr)
            crests.push_back(crest);
    return crests;
}

bool Profile::AreAllVillagesCompleted() const
{
    // A status of 3 or more counts as completed. With no villages at all the answer is true, as
    // all_of holds for an empty range.
    return std::all_of(Villages.begin(), Villages.end(), [](const auto& v) { return v.second >= 3; });
}

std::vector<CrestDefinition*> Profile::GetRandomLockedCrests() const
{
    std::vector<CrestDefinition*> crests;
    if (!AreAllVillagesCompleted() || !store())
        return crests;
    for (const auto& [id, crest] : store()->GetCrests())
        if (crest->ConditionType() == 1 && !IsCrestUnlocked(id))
            crests.push_back(crest.get());
    // Shuffled through the game's one random source, so a seeded run repeats.
    for (size_t i = crests.size(); i > 1; --i)
        std::swap(crests[i - 1], crests[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(i)))]);
    // Cutting after the shuffle makes the three a random choice from all candidates; with two
    // candidates, both are returned.
    if (crests.size() > 3)
        crests.resize(3);
    return crests;
}
