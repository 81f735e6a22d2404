/*
 * Tracks the challenges tied to a caravan journey: it holds the registered records and keeps a
 * list of those whose owner is the current tier. A caravan start fills that list and resets its
 * goals; later game events reach ProcessEvent, which passes the counting ones to UpdateObjectives,
 * and goals that are met go through CompleteChallenge. ClaimChallenge then marks a completed goal
 * as taken. Progress is stored as JSON by id, so records must be registered before Load can
 * restore anything. The active list only borrows pointers from the registered one.
 */
#include "Challenges/CaravanChallengeManager.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "Board/Puzzle.h"
#include "Data/CaravanDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/base/JsonText.h"


CaravanChallengeManager::CaravanChallengeManager(ChallengeManager* hub) : mpHub(hub) {}

// Deletes through the registered list alone. The active list points at the same records, so
// deleting from it as well would free them twice.
CaravanChallengeManager::~CaravanChallengeManager()
{
    for (ChallengeDefinition* challenge : mvRegistered)
        delete challenge;
}

// Takes ownership of the record. Null and a pointer already held are ignored, which keeps the
// destructor from deleting one record twice; two different records with the same id are both kept.
void CaravanChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (challenge && std::find(mvRegistered.begin(), mvRegistered.end(), challenge) == mvRegistered.end())
        mvRegistered.push_back(challenge);
}

// Searches from the newest record back, so when two share an id the one added last is found. Load
// resolves saved ids through this as well.
ChallengeDefinition* CaravanChallengeManager::GetChallenge(int id) const
{
    for (auto it = mvRegistered.rbegin(); it != mvRegistered.rend(); ++it)
        if ((*it)->id == id)
            return *it;
    return nullptr;
}

// The index counts within the active tier, not the registered records; the other two arguments are
// ignored. An index below 0 or past the end gives null.
ChallengeDefinition* CaravanChallengeManager::GetChallengeAt(int index, int, int) const
{
    if (index < 0 || index >= static_cast<int>(mvActive.size()))
        return nullptr;
    return mvActive[static_cast<size_t>(index)];
}

// Hands out the live list itself, never null but possibly empty. ActivateTier and Load clear it,
// so iterators into it must not be kept across a caravan start.
std::vector<ChallengeDefinition*>* CaravanChallengeManager::GetChallengeList(int, int)
{
    return &mvActive;
}

void CaravanChallengeManager::RegisterChallengeEvents()
{
    // Each type listed here has its case in ProcessEvent; a new kind of event needs both, and a
    // counting one also needs a case in UpdateObjectives.
    for (int type : {kORVEventToolBought, kORVEventToolBoughtGold, kORVEventPlayerLeveledUp, kORVEventToolUsed,
                     kORVEventPuzzlesCollected, kORVEventPuzzleWasUnlocked, kORVEventResourceHarvested,
                     kORVEventCaravanStart, kORVEventCaravanArrivedSpot, kORVEventForceCaravanChallengeFinish,
                     kORVEventResetOneMoveChallenges, kORVEventResetOneYearChallenges,
                     kORVEventValidateEndYearChallenges, kORVEventDefeatedPirate})
        addEventListener(this, type);
}

bool CaravanChallengeManager::ProcessEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected:
        // A batch with mFlag2 set neither counts nor saves.
        if (const auto* collected = event->GetDataAs<PuzzlesCollectedData>(); collected && !collected->mFlag2) {
            UpdateObjectives(event);
            Save();
        }
        break;
    case kORVEventToolBought:
    case kORVEventToolBoughtGold:
    case kORVEventPlayerLeveledUp:
    case kORVEventToolUsed:
    case kORVEventPuzzleWasUnlocked:
    case kORVEventResourceHarvested:
    case kORVEventDefeatedPirate:
        UpdateObjectives(event);
        Save();
        break;
    case kORVEventCaravanStart:
        if (const auto* caravan = event->GetDataAs<ORVEventData<CaravanDefinition*>>(); caravan && caravan->GetValue()) {
            mpCaravan = caravan->GetValue();
            ActivateTier(mpCaravan->ChallengeGroup, true);
            // A new journey starts its goals afresh: a goal met (or claimed)
            // on an earlier journey of the same tier is not met on this one.
            for (ChallengeDefinition* challenge : mvActive) {
                // The state has to be reset along with the count: CompleteChallenge leaves a
                // claimed record claimed, so a goal claimed on an earlier journey could otherwise
                // be met again but never be claimed.
                challenge->ResetProgress();
                challenge->completed = false;
                challenge->State = ChallengeStateActive;
            }
            if (mpCaravan->Rules)
                mpCaravan->Rules->ActivateBoardPuzzles();
            Save();
        }
        break;
    case kORVEventCaravanArrivedSpot:
        // Only the caravan is forgotten. The active list stays, so its goals can still advance and
        // be claimed in this session, while the save now holds -1 and a later Load activates no
        // tier from it.
        mpCaravan = nullptr;
        Save();
        break;
    case kORVEventForceCaravanChallengeFinish:
        if (const auto* forced = event->GetDataAs<ORVEventData<ChallengeDefinition*>>(); forced && forced->GetValue()) {
            CompleteChallenge(forced->GetValue());
            Save();
        }
        break;
    case kORVEventResetOneMoveChallenges:
    case kORVEventResetOneYearChallenges:
    case kORVEventValidateEndYearChallenges:
        for (ChallengeDefinition* met : ApplyYearEvent(event->GetType(), {&mvActive}))
            CompleteChallenge(met);
        break;
    default:
        break;
    }
    return false;
}

void CaravanChallengeManager::UpdateObjectives(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected: {
        const auto* collected = event->GetDataAs<PuzzlesCollectedData>();
        if (!collected)
            return;
        // Works on a copy of the list, because completing a challenge posts an event while the
        // pieces are still being walked.
        const std::vector<Puzzle*> puzzles = collected->mPuzzles;
        for (int kind : {0, 1, 2})
            IncreaseObjectiveByPuzzles(kind, puzzles);
        // Adds one step of kind 25 per piece with hit points. A defeated pirate feeds the same
        // kind, so two such pieces and one pirate make three steps.
        for (const Puzzle* piece : puzzles)
            if (piece && PuzzleDefinition::HasHitPoints(piece->GetPuzzleId()))
                IncreaseObjective(25, -1, 1);
        return;
    }
    case kORVEventToolBought:
    case kORVEventToolBoughtGold:
        if (const EntityDefinition* tool = EntityOf(event))
            IncreaseObjective(12, tool->id, 1);
        return;
    case kORVEventPlayerLeveledUp:
        if (const auto* level = event->GetDataAs<ORVEventData<int>>())
            CompleteIfEqual(16, -1, level->GetValue());
        return;
    case kORVEventToolUsed: {
        const auto* used = event->GetDataAs<ActionIntIntData>();
        const DefinitionsManager* store = DefinitionsManager::getInstance();
        if (const EntityDefinition* tool = used && store ? store->GetEntityDefinition(used->mFirst) : nullptr)
            IncreaseObjective(9, tool->id, 1);
        return;
    }
    case kORVEventPuzzleWasUnlocked:
        // The puzzle id is passed as the value, so it is compared with targetCount and not with
        // the challenge's target.
        if (const auto* puzzle = event->GetDataAs<ORVEventData<int>>())
            CompleteIfEqual(4, -1, puzzle->GetValue());
        return;
    case kORVEventResourceHarvested:
        // The first number is the target and the second the amount: a harvest of (7, 3) offers 3
        // steps for target 7 to each of the three kinds.
        if (const auto* harvested = event->GetDataAs<ORVEventPairData<int, int>>())
            for (int kind : {5, 6, 7})
                IncreaseObjective(kind, harvested->mFirst, harvested->mSecond);
        return;
    case kORVEventDefeatedPirate:
        IncreaseObjective(25, -1, 1);
        return;
    default:
        return;
    }
}

void CaravanChallengeManager::IncreaseObjective(int kind, int target, int amount)
{
    // Walks a copy, since CompleteChallenge posts an event and a handler that changes the active
    // list would break the loop. AddProgress comes last in the condition, so completed or
    // non-matching challenges gain nothing.
    for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(mvActive))
        if (!challenge->completed && MatchesTarget(challenge, kind, target) && challenge->AddProgress(amount))
            CompleteChallenge(challenge);
}

// For goals that are reached by a value rather than by counting. With a targetCount of 5, a value
// of 5 completes the challenge while 4 or 6 leaves its count untouched. At most one challenge is
// completed per call.
void CaravanChallengeManager::CompleteIfEqual(int kind, int target, int value)
{
    for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(mvActive))
        if (MatchesTarget(challenge, kind, target) && challenge->targetCount == value) {
            challenge->CurrentCount = value;
            CompleteChallenge(challenge);
            return;
        }
}

// Each matching piece is worth one step, and a challenge stops taking pieces once it is completed.
// If the second of four matching pieces makes AddProgress return true, the last two are not
// counted for it, but the next challenge starts again from the first piece.
void CaravanChallengeManager::IncreaseObjectiveByPuzzles(int kind, const std::vector<Puzzle*>& puzzles)
{
    if (puzzles.empty())
        return;
    for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(mvActive)) {
        if (challenge->objectiveKind != kind)
            continue;
        for (const Puzzle* piece : puzzles) {
            if (challenge->completed)
                break;
            if (piece && MatchesTarget(challenge, kind, piece->GetPuzzleId()) && challenge->AddProgress(1)) {
                CompleteChallenge(challenge);
                break;
            }
        }
    }
}

void CaravanChallengeManager::CompleteChallenge(ChallengeDefinition* challenge)
{
    if (!challenge)
        return;
    // The count must equal the target here, even for a forced finish: Load has no other sign of
    // completion than that equality.
    challenge->CurrentCount = challenge->targetCount;
    challenge->completed = true;
    // A claimed challenge stays claimed.
    if (challenge->State != ChallengeStateClaimed)
        challenge->State = ChallengeStateCompleted;
    PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
}

// Rebuilds the active list in registration order and leaves progress and state alone. Load passes
// false for announce, so a restart does not announce the same challenges again.
void CaravanChallengeManager::ActivateTier(int tier, bool announce)
{
    mvActive.clear();
    for (ChallengeDefinition* challenge : mvRegistered)
        if (challenge->owner == tier) {
            mvActive.push_back(challenge);
            if (announce)
                PostChallengeEvent(kORVEventNewChallenge, "Challenge unlocked", challenge->id);
        }
}

bool CaravanChallengeManager::AreAllActiveCompleted() const
{
    // The empty check matters because all_of is true for an empty range, which would report a tier
    // without challenges as finished.
    return !mvActive.empty() &&
           std::all_of(mvActive.begin(), mvActive.end(), [](const ChallengeDefinition* c) { return c->completed; });
}

bool CaravanChallengeManager::ClaimChallenge(ChallengeDefinition* challenge)
{
    // Only a completed challenge is claimed, once; the claiming screen pays
    // only for a claim that happened.
    if (!challenge || !challenge->completed || challenge->State != ChallengeStateCompleted)
        return false;
    // Set before the search below, so that this challenge no longer counts as waiting. With two
    // completed goals, claiming the first leaves the flag true and claiming the second turns it
    // false.
    challenge->State = ChallengeStateClaimed;
    dispatchEvent(new ORVEvent("Caravan challenge claimed", kORVEventCaravanChallengeClaimed));
    const bool waiting = std::any_of(mvActive.begin(), mvActive.end(), [](const ChallengeDefinition* c) {
        return c->completed && c->State != ChallengeStateClaimed;
    });
    if (Profile* profile = Profile::getInstance())
        profile->SetAlmanacTabFlag(2, 2, waiting, true);
    // Written at once, so that a restart never offers the reward again.
    Save();
    return true;
}

// Writes every registered challenge, not just the active tier, so progress of other tiers is kept.
// Without a save manager nothing is written and the result is still Success.
SaveLoadOperationStatus CaravanChallengeManager::Save()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (!saves)
        return Success;
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value challenges(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvRegistered) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", challenge->id, allocator);
        entry.AddMember("CurrentCount", challenge->CurrentCount, allocator);
        // Whether the reward was taken: a claim is never offered again after
        // a restart. (Older documents have no such member.)
        entry.AddMember("Claimed", challenge->State == ChallengeStateClaimed, allocator);
        // PushBack and AddMember move the value and leave the source null, so each object has to
        // be complete before it is handed to its parent.
        challenges.PushBack(entry, allocator);
    }
    rapidjson::Value caravan(rapidjson::kObjectType);
    caravan.AddMember("CaravanChallenges", challenges, allocator);
    // -1 stands for no caravan under way, and Load treats it so.
    caravan.AddMember("ActiveDefinition", mpCaravan ? mpCaravan->Id : -1, allocator);
    document.AddMember("Caravan", caravan, allocator);
    const std::string text = jsonToString(document, nullptr, true);
    saves->writeSave(kDocumentName, text.c_str(), -1);
    return Success;
}

// Reads the document once; after a successful load further calls return Success without touching
// anything. A missing or unreadable document leaves mbLoaded false, so the load can be tried
// again. The caravan definitions must be available beforehand too, or no tier is activated.
SaveLoadOperationStatus CaravanChallengeManager::Load()
{
    if (mbLoaded)
        return Success;
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string text = saves ? saves->readSave(kDocumentName) : std::string();
    if (text.empty())
        return FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject())
        return Failure;
    mvActive.clear();
    const auto root = document.FindMember("Caravan");
    if (root != document.MemberEnd() && root->value.IsObject()) {
        const rapidjson::Value& caravan = root->value;
        const auto active = caravan.FindMember("ActiveDefinition");
        if (active != caravan.MemberEnd() && active->value.IsInt() && active->value.GetInt() != -1) {
            const DefinitionsManager* store = DefinitionsManager::getInstance();
            mpCaravan = store ? store->GetCaravanDefinition(active->value.GetInt()) : nullptr;
            if (mpCaravan)
                ActivateTier(mpCaravan->ChallengeGroup, false);
        }
        const auto list = caravan.FindMember("CaravanChallenges");
        if (list != caravan.MemberEnd() && list->value.IsArray())
            for (const auto& entry : list->value.GetArray()) {
                if (!entry.IsObject())
                    continue;
                const auto id = entry.FindMember("ID");
                const auto count = entry.FindMember("CurrentCount");
                if (id == entry.MemberEnd() || !id->value.IsInt() || count == entry.MemberEnd() || !count->value.IsInt())
                    continue;
                // Saved ids that no longer match a registered record are skipped, and records
                // absent from the document keep their current values.
                ChallengeDefinition* challenge = GetChallenge(id->value.GetInt());
                if (!challenge)
                    continue;
                challenge->CurrentCount = count->value.GetInt();
                // Completion is not stored but derived: with a target of 10, a saved 10 restores a
                // completed challenge and a saved 9 one still counting. The claim is read only for
                // completed ones, and a missing member leaves the reward open to claim.
                if (challenge->CurrentCount == challenge->targetCount) {
                    challenge->completed = true;
                    challenge->State = ChallengeStateCompleted;
                    const auto claimed = entry.FindMember("Claimed");
                    if (claimed != entry.MemberEnd() && claimed->value.IsTrue())
                        challenge->State = ChallengeStateClaimed;
                }
            }
    }
    mbLoaded = true;
    return Success;
}
