/*
 * Keeps one list of challenges in play per village, advances them from game events and moves them
 * from active through completed to claimed. Enabling a tier picks candidates from the full set of
 * definitions and makes them the village's list; events then add progress to the current village's
 * list, and a claim takes a challenge out. When a claim or purge leaves a list empty, the refresh
 * events can go out. The lists point at the same definition objects as the full set, so flags and
 * progress are shared, and definitions must be added before a save is loaded.
 */
#include "Challenges/EndlessChallengeManager.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "Board/Puzzle.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/JsonText.h"
#include "kiln/base/Log.h"

namespace {

// Picks out challenges that must not be handed out or kept: one-time ones the profile skips, and
// those of objective kind 21 while royal quests are unavailable. The challenge must not be null;
// without a profile only the second test applies.
bool endlessChallengeSkipped(const ChallengeDefinition* challenge)
{
    const Profile* profile = Profile::getInstance();
    if (profile && profile->IsOneTimeChallengeToBeSkipped(challenge->id))
        return true;
    return challenge->objectiveKind == 21 && !ChallengeManager::AreRoyalQuestsAvailable();
}

int endlessChallengeCurrentVillage()
{
    const Profile* profile = Profile::getInstance();
    return profile ? profile->CurrentVillage : -1;
}

} // namespace

EndlessChallengeManager::EndlessChallengeManager(ChallengeManager* hub) : mpHub(hub) {}

EndlessChallengeManager::~EndlessChallengeManager() = default;

void EndlessChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    mmChallenges.Add(challenge);
}

ChallengeDefinition* EndlessChallengeManager::GetChallenge(int id) const
{
    return mmChallenges.Get(id);
}

// Null means the village has no entry, while an empty list is an entry with nothing left in it, as
// after the last claim. Callers rely on the difference, because only the empty list passes the
// all-of tests.
const std::vector<ChallengeDefinition*>* EndlessChallengeManager::ListOf(int villageId) const
{
    const auto it = mmVillages.find(villageId);
    return it == mmVillages.end() ? nullptr : &it->second;
}

std::vector<ChallengeDefinition*>* EndlessChallengeManager::CurrentList()
{
    const auto it = mmVillages.find(endlessChallengeCurrentVillage());
    return it == mmVillages.end() ? nullptr : &it->second;
}

ChallengeDefinition* EndlessChallengeManager::GetChallengeAt(int index, int, int villageId) const
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

std::vector<ChallengeDefinition*>* EndlessChallengeManager::GetChallengeList(int, int villageId)
{
    const auto it = mmVillages.find(villageId);
    return it == mmVillages.end() ? nullptr : &it->second;
}

void EndlessChallengeManager::RegisterChallengeEvents()
{
    for (int type : {kORVEventEnableEndlessChallengeTier, kORVEventId203, kORVEventToolUsed, kORVEventPuzzlesCollected,
                     kORVEventResourceHarvested, kORVEventResourceGathered, kORVEventEnteredPuzzleBoard,
                     kORVEventResourceCountChanged, kORVEventDefeatedPirate, kORVEventShowEndlessChallenges,
                     kORVEventResetOneMoveChallenges, kORVEventResetOneYearChallenges,
                     kORVEventValidateEndYearChallenges})
        addEventListener(this, type);
}

// Takes a non-null event, since its type is read unchecked. Types without a case of their own go
// to objective counting, where a save follows only if some challenge matched. The result is false
// whatever happened.
bool EndlessChallengeManager::ProcessEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventEnableEndlessChallengeTier:
        if (const auto* tier = event->GetDataAs<ORVEventPairData<int, int>>())
            EnableTier(tier->mFirst, tier->mSecond);
        break;
    case kORVEventShowEndlessChallenges:
        if (const auto* village = event->GetDataAs<ORVEventData<int>>())
            if (const std::vector<ChallengeDefinition*>* list = ListOf(village->GetValue()))
                for (const ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(*list))
                    PostChallengeEvent(kORVEventNewEndlessChallenge, "New endless challenge", challenge->id);
        break;
    case kORVEventId203:
        if (const auto* village = event->GetDataAs<ORVEventData<int>>())
            ClaimAll(village->GetValue());
        break;
    case kORVEventResetOneMoveChallenges:
    case kORVEventResetOneYearChallenges:
    case kORVEventValidateEndYearChallenges:
        if (std::vector<ChallengeDefinition*>* list = CurrentList())
            for (ChallengeDefinition* met : ApplyYearEvent(event->GetType(), {list})) {
                met->completed = true;
                met->State = ChallengeStateCompleted;
            }
        if (event->GetType() != kORVEventResetOneMoveChallenges)
            Save();
        break;
    case kORVEventPuzzlesCollected:
        // Collections with no data or with mFlag2 set count towards nothing; the others fall
        // through to the general counting.
        if (const auto* collected = event->GetDataAs<PuzzlesCollectedData>(); !collected || collected->mFlag2)
            break;
        [[fallthrough]];
    default:
        if (UpdateObjectives(event))
            Save();
        break;
    }
    return false;
}

// Translates an event into one or more calls that raise objectives of a numbered kind. True tells
// ProcessEvent that progress needs saving, not that a challenge was completed.
bool EndlessChallengeManager::UpdateObjectives(const ORVEvent* event)
{
    if (!CurrentList())
        return false;
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected: {
        const auto* collected = event->GetDataAs<PuzzlesCollectedData>();
        if (!collected)
            return false;
        const std::vector<Puzzle*> puzzles = collected->mPuzzles;
        bool matched = false;
        for (int kind : {0, 1, 2})
            matched = IncreaseObjectiveByPuzzles(kind, puzzles) || matched;
        for (const Puzzle* piece : puzzles)
            if (piece && PuzzleDefinition::HasHitPoints(piece->GetPuzzleId()))
                matched = IncreaseObjective(25, -1, 1) || matched;
        return matched;
    }
    case kORVEventToolUsed: {
        const auto* used = event->GetDataAs<ActionIntIntData>();
        const DefinitionsManager* store = DefinitionsManager::getInstance();
        const EntityDefinition* tool = used && store ? store->GetEntityDefinition(used->mFirst) : nullptr;
        return tool && IncreaseObjective(9, tool->id, 1);
    }
    case kORVEventResourceHarvested: {
        const auto* harvested = event->GetDataAs<ORVEventPairData<int, int>>();
        if (!harvested)
            return false;
        bool matched = false;
        // One harvest is offered to three kinds, with the first value as target and the second as
        // amount: a pair of 12 and 4 adds 4 to each open challenge of these kinds that accepts
        // target 12.
        for (int kind : {5, 6, 7})
            matched = IncreaseObjective(kind, harvested->mFirst, harvested->mSecond) || matched;
        return matched;
    }
    case kORVEventEnteredPuzzleBoard:
        if (const auto* board = event->GetDataAs<ORVEventData<int>>())
            return IncreaseObjective(17, board->GetValue(), 1);
        return false;
    case kORVEventDefeatedPirate:
        IncreaseObjective(25, -1, 1);
        return false;
    default:
        return false;
    }
}

// Adds the amount to every uncompleted challenge of the current village that accepts the kind and
// target, so one action can advance several. Returns whether any matched, even if none was
// finished.
bool EndlessChallengeManager::IncreaseObjective(int kind, int target, int amount)
{
    std::vector<ChallengeDefinition*>* list = CurrentList();
    if (!list)
        return false;
    bool matched = false;
    for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(*list)) {
        if (challenge->completed || !MatchesTarget(challenge, kind, target))
            continue;
        matched = true;
        // A true result from AddProgress means the goal is met. Setting completed here makes later
        // calls pass over the challenge, which keeps the completion event to one.
        if (challenge->AddProgress(amount)) {
            challenge->completed = true;
            challenge->State = ChallengeStateCompleted;
            PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
        }
    }
    return matched;
}

bool EndlessChallengeManager::IncreaseObjectiveByPuzzles(int kind, const std::vector<Puzzle*>& puzzles)
{
    std::vector<ChallengeDefinition*>* list = CurrentList();
    if (!list || puzzles.empty())
        return false;
    bool matched = false;
    for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(*list)) {
        if (challenge->completed || challenge->objectiveKind != kind)
            continue;
        for (const Puzzle* piece : puzzles) {
            if (!piece || !MatchesTarget(challenge, kind, piece->GetPuzzleId()))
                continue;
            matched = true;
            if (challenge->AddProgress(1)) {
                challenge->completed = true;
                challenge->State = ChallengeStateCompleted;
                PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
                // Pieces after the one that met the goal are dropped: if the second of five
                // matching pieces completes the challenge, the last three are not counted and no
                // second completion event is posted.
                break;
            }
        }
    }
    return matched;
}

// Hands the village a new list built from the tier, or leaves the old one alone. A list is set
// when the village has none, or when each challenge in the old one is completed, which an empty
// list satisfies. So with one of three still active the call logs and changes no challenge; after
// all three are claimed it goes through.
void EndlessChallengeManager::EnableTier(int villageId, int tier)
{
    std::vector<ChallengeDefinition*> candidates;
    for (const auto& [id, challenge] : mmChallenges.All()) {
        // Enabled keeps a challenge that is already in play from being picked twice; the count
        // test leaves out those whose goal is already met, such as 5 of 5.
        if (challenge->owner != tier || challenge->Enabled || challenge->CurrentCount >= challenge->targetCount ||
            endlessChallengeSkipped(challenge))
            continue;
        candidates.push_back(challenge);
        SortBySortOrder(candidates);
    }
    bool replaced = false;
    if (candidates.empty()) {
        kiln::log("No challenges found for tier ID - %i and village ID - %i!", tier, villageId);
    } else if (!ListOf(villageId)) {
        mmVillages[villageId] = candidates;
        replaced = true;
    } else if (!AreAllCompleted(villageId)) {
        kiln::log("Not all challenges have been finished from village ID - %i! You cannot change to new tier!", villageId);
    } else {
        mmVillages[villageId] = candidates;
        replaced = true;
    }
    if (replaced)
        for (ChallengeDefinition* challenge : candidates) {
            // The village list holds the same pointers as candidates, so these changes reach it.
            // Completed is cleared because a challenge may still carry it from an earlier round,
            // and with it set it would take no progress.
            challenge->Enabled = true;
            challenge->isNew = true;
            challenge->completed = false;
            challenge->State = ChallengeStateActive;
            PostChallengeEvent(kORVEventNewEndlessChallenge, "New endless challenge", challenge->id);
        }
    Save();
}

bool EndlessChallengeManager::ClaimChallenge(ChallengeDefinition* challenge)
{
    if (!challenge)
        return false;
    const int village = endlessChallengeCurrentVillage();
    const auto it = mmVillages.find(village);
    bool claimed = false;
    if (it != mmVillages.end()) {
        std::vector<ChallengeDefinition*>& list = it->second;
        // Only a completed challenge of the list is claimed, once.
        if (std::find(list.begin(), list.end(), challenge) != list.end() && challenge->completed &&
            challenge->State == ChallengeStateCompleted) {
            // Clearing the progress and Enabled puts the challenge back among the candidates of
            // EnableTier, so its tier can be handed out again.
            challenge->ResetProgress();
            challenge->isNew = false;
            challenge->Enabled = false;
            challenge->State = ChallengeStateClaimed;
            if (Profile* profile = Profile::getInstance())
                profile->RemoveNewlyUnlockedObject(2, challenge->id, true, village);
            list.erase(std::remove(list.begin(), list.end(), challenge), list.end());
            claimed = true;
        }
    }
    // A claim that changed nothing (a second tap) announces no tier's end again.
    if (claimed) {
        // The check comes after the removal, because it is the emptied list that counts as all
        // claimed.
        CheckTierFinishConditions(village);
        Save();
    }
    return claimed;
}

void EndlessChallengeManager::ClaimAll(int villageId)
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    if (!list)
        return;
    // A copy: each claim takes the challenge out of the list.
    for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(*list))
        ClaimChallenge(challenge);
}

void EndlessChallengeManager::CheckTierFinishConditions(int villageId)
{
    if (!AreAllClaimed(villageId))
        return;
    const Profile* profile = Profile::getInstance();
    const VillageDefinition* village = profile ? profile->CurrentVillageDefinition : nullptr;
    // Only a village that plays an endless preset hands out another tier.
    if (!village || !village->GetCurrentEndlessPreset())
        return;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene)
        return;
    // The refresh is posted from a scene action rather than inside the claim, and the callback
    // captures nothing, so it does not depend on this manager still existing. Without a running
    // scene no refresh is posted.
    scene->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.0f), kiln::CallFunc::create([] {
        dispatchEvent(new ORVEvent("ORVeventRefreshStoryChallenges ", kORVEventRefreshStoryChallenges));
        dispatchEvent(new ORVEvent("EndlessChallengesInstructions", kORVEventRefreshEndlessChallengesInstructions));
    }), nullptr));
}

void EndlessChallengeManager::PurgeUnavailableChallenges(int villageId)
{
    const auto it = mmVillages.find(villageId);
    if (it == mmVillages.end())
        return;
    std::vector<ChallengeDefinition*>& list = it->second;
    // Going from the back means an erase shifts only entries already visited. Testing before the
    // decrement suits an unsigned index: with three entries it visits 2, 1, 0, and with none it
    // ends at once.
    for (size_t i = list.size(); i-- > 0;)
        if (endlessChallengeSkipped(list[i]))
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    CheckTierFinishConditions(villageId);
}

int EndlessChallengeManager::GetChallengesCount(int villageId) const
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    return list ? static_cast<int>(list->size()) : 0;
}

// Claimed challenges have left the list and no longer count: with three completed, claiming one
// brings the result to 2.
int EndlessChallengeManager::GetCompletedCount(int villageId) const
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    return list ? static_cast<int>(std::count_if(list->begin(), list->end(),
                                                 [](const ChallengeDefinition* c) { return c->completed; }))
                : 0;
}

// The first entry speaks for the whole list, since EnableTier fills it from a single tier. Gives
// -1 both for no list and for an emptied one.
int EndlessChallengeManager::GetCurrentTier(int villageId) const
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    return list && !list->empty() ? list->front()->owner : -1;
}

// An empty list gives true, which is how the end of a tier is normally seen, because
// ClaimChallenge removes what it claims. A village with no list gives false.
bool EndlessChallengeManager::AreAllClaimed(int villageId) const
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    return list && std::all_of(list->begin(), list->end(),
                               [](const ChallengeDefinition* c) { return c->State == ChallengeStateClaimed; });
}

bool EndlessChallengeManager::AreAllCompleted(int villageId) const
{
    const std::vector<ChallengeDefinition*>* list = ListOf(villageId);
    return list && std::all_of(list->begin(), list->end(),
                               [](const ChallengeDefinition* c) { return c->State == ChallengeStateCompleted; });
}

// Writes just the id and count of each listed challenge; Load rebuilds the flags from them. Empty
// lists are written too, so a village keeps its entry after a reload. The result is 0 even when
// there is no save manager.
int EndlessChallengeManager::Save() const
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (!saves)
        return 0;
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value villages(rapidjson::kArrayType);
    for (const auto& [villageId, list] : mmVillages) {
        rapidjson::Value village(rapidjson::kObjectType);
        village.AddMember("ID", villageId, allocator);
        rapidjson::Value challenges(rapidjson::kArrayType);
        for (const ChallengeDefinition* challenge : list) {
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember("ID", challenge->id, allocator);
            entry.AddMember("CurrentCount", challenge->CurrentCount, allocator);
            challenges.PushBack(entry, allocator);
        }
        village.AddMember("Challenges", challenges, allocator);
        villages.PushBack(village, allocator);
    }
    rapidjson::Value root(rapidjson::kObjectType);
    root.AddMember("EndlessChallenges", villages, allocator);
    document.AddMember("EndlessVillages", root, allocator);
    const std::string text = jsonToString(document, nullptr, true);
    saves->writeSave(kDocumentName, text.c_str(), -1);
    return 0;
}

// Returns 0 on success or if already loaded, 1 when there is no saved text and 3 when the text is
// not a JSON object. The last two leave mbLoaded unset, so a later call tries again.
int EndlessChallengeManager::Load()
{
    if (mbLoaded)
        return 0;
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string text = saves ? saves->readSave(kDocumentName) : std::string();
    if (text.empty())
        return 1;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject())
        return 3;
    // Cleared only once the text has parsed, so a broken save leaves the present lists as they
    // are.
    mmVillages.clear();
    const auto root = document.FindMember("EndlessVillages");
    if (root != document.MemberEnd() && root->value.IsObject()) {
        const auto villages = root->value.FindMember("EndlessChallenges");
        if (villages != root->value.MemberEnd() && villages->value.IsArray())
            for (const auto& village : villages->value.GetArray()) {
                if (!village.IsObject())
                    continue;
                const auto id = village.FindMember("ID");
                const auto challenges = village.FindMember("Challenges");
                // A village id seen twice keeps its first entry; malformed entries are passed over
                // and the rest still load.
                if (id == village.MemberEnd() || !id->value.IsInt() || challenges == village.MemberEnd() ||
                    !challenges->value.IsArray() || mmVillages.count(id->value.GetInt()))
                    continue;
                std::vector<ChallengeDefinition*> list;
                for (const auto& entry : challenges->value.GetArray()) {
                    if (!entry.IsObject())
                        continue;
                    const auto challengeId = entry.FindMember("ID");
                    const auto count = entry.FindMember("CurrentCount");
                    if (challengeId == entry.MemberEnd() || !challengeId->value.IsInt() || count == entry.MemberEnd() ||
                        !count->value.IsInt())
                        continue;
                    ChallengeDefinition* challenge = GetChallenge(challengeId->value.GetInt());
                    if (!challenge || std::find(list.begin(), list.end(), challenge) != list.end())
                        continue;
                    challenge->Enabled = true;
                    challenge->isNew = true;
                    challenge->State = ChallengeStateActive;
                    // Whether a challenge is completed is worked out again from the count, so one
                    // saved at 5 of 5 comes back completed and can be claimed.
                    if (challenge->SetProgress(count->value.GetInt())) {
                        challenge->completed = true;
                        challenge->State = ChallengeStateCompleted;
                    }
                    list.push_back(challenge);
                }
                SortBySortOrder(list);
                mmVillages.emplace(id->value.GetInt(), std::move(list));
            }
    }
    mbLoaded = true;
    return 0;
}
