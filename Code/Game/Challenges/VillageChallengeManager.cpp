/*
 * Runs a village's story and generic challenges from offer to claim. SetCurrentVillage() sorts the
 * definitions into tiers; ChangeChallengeTier() makes a tier's story challenges active and puts
 * its generic ones into a waiting pool, from which FillGenericChallenges() fills the free slots.
 * Game events enter through ProcessEvent(), and those that count towards a goal end in
 * ApplyToMatchingChallenges(). ClaimChallenge() moves a finished challenge to mvCompleted and
 * looks for a replacement. All lists point to the same shared definitions, so count and state live
 * in the challenge itself, and Load() needs the current village set first.
 */
#include "Challenges/VillageChallengeManager.h"

#include "Trade/TradePort.h"

#include <algorithm>

#include "Board/Puzzle.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/math/Vec2.h"

namespace {

// The worker with this id counts for objective kind 20 before kind 14 and is exempt from the
// hiring limit in CanStillHireWorker().
constexpr int kVillageChallengePortalWorker = 2012;
constexpr int kVillageChallengeAlmanacTab = 2;
// The type under which challenges stand in the profile's list of newly unlocked objects.
// StoryChallengesTab passes the same 2 as a plain number, so the two must change together.
constexpr int kVillageChallengeObjectType = 2;

// Compares pointers, not ids. That is enough because the lists share one definition object per
// challenge.
bool villageChallengeContains(const std::vector<ChallengeDefinition*>& list, const ChallengeDefinition* challenge)
{
    return std::find(list.begin(), list.end(), challenge) != list.end();
}

// Removes every occurrence and does nothing when the challenge is not in the list, so callers need
// not look first.
void villageChallengeErase(std::vector<ChallengeDefinition*>& list, const ChallengeDefinition* challenge)
{
    list.erase(std::remove(list.begin(), list.end(), challenge), list.end());
}

Profile* villageChallengeProfile()
{
    return Profile::getInstance();
}

// Null for a non-object, an absent key or a value of another type, so Load() treats a missing or
// malformed list like an empty one.
const rapidjson::Value* villageChallengeArray(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

// On failure the target variable keeps its value. IsInt() is strict: the text "3" and the number
// 3.0 are both refused.
bool villageChallengeInt(const rapidjson::Value& entry, const char* key, int& into)
{
    if (!entry.IsObject())
        return false;
    const auto it = entry.FindMember(key);
    if (it == entry.MemberEnd() || !it->value.IsInt())
        return false;
    into = it->value.GetInt();
    return true;
}

} // namespace

VillageChallengeManager::VillageChallengeManager(ChallengeManager* hub) : mpHub(hub) {}

VillageChallengeManager::~VillageChallengeManager() = default;

// Each half counts as 0 when its source is missing. The sum is not clamped here;
// FillGenericChallenges() does that for itself.
int VillageChallengeManager::GetGenericSlotCount()
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const Profile* profile = villageChallengeProfile();
    return (store ? store->village_challenge_slots : 0) + (profile ? profile->ExtraChallengeSlots : 0);
}

int VillageChallengeManager::CurrentVillageId() const
{
    return mpCurrentVillage ? mpCurrentVillage->GetId() : -1;
}

// Tiers are built only in SetCurrentVillage(), so a challenge added later belongs to no tier until
// the next change of village.
void VillageChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    mmChallenges.Add(challenge);
}

ChallengeDefinition* VillageChallengeManager::GetChallenge(int id) const
{
    return mmChallenges.Get(id);
}

// Serves the story and the generic list only. Any other list type, or an index outside the list,
// gives null; the last argument is ignored because the lists hold just the current village's
// challenges.
ChallengeDefinition* VillageChallengeManager::GetChallengeAt(int index, int listType, int) const
{
    const std::vector<ChallengeDefinition*>* list = listType == ChallengeCategoryStory     ? &mvActiveStory
                                                    : listType == ChallengeCategoryGeneric ? &mvActiveGeneric
                                                                                           : nullptr;
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

// Unlike GetChallengeAt(), every type other than generic yields the story list, so the result is
// not null. The caller gets the live list, and a change made through it changes the manager's own
// state.
std::vector<ChallengeDefinition*>* VillageChallengeManager::GetChallengeList(int listType, int)
{
    return listType == ChallengeCategoryGeneric ? &mvActiveGeneric : &mvActiveStory;
}

// Takes the "new" marks of the active generic challenges out of the profile; story challenges are
// not touched here. The walk goes over a copy, so it does not depend on the list staying
// unchanged.
void VillageChallengeManager::OnChallengeStatesRequested()
{
    if (Profile* profile = villageChallengeProfile())
        for (const ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(mvActiveGeneric))
            if (challenge)
                profile->RemoveNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, false, -1);
}

// A type handled in ProcessEvent() or UpdateObjectives() needs its entry here as well, since this
// list is what the manager registers for.
void VillageChallengeManager::RegisterChallengeEvents()
{
    for (int type : {kORVEventActivateChallanges, kORVEventChangeChallangeTier, kORVEventPuzzlesCollected,
                     kORVEventWorkerBoughtResources, kORVEventToolBought, kORVEventWorkerBoughtGold,
                     kORVEventToolBoughtGold, kORVEventResourceSold, kORVEventPlayerLeveledUp,
                     kORVEventBuildingPainted, kORVEventToolUsed, kORVEventPuzzleWasUnlocked,
                     kORVEventResourceHarvested, kORVEventResourceGathered, kORVEventChallengeCompleted,
                     kORVEventResearchComplete, kORVEventBuildingBuilt, kORVEventEnableEndlessChallengeTier,
                     kORVEventAutocollectAllVillageChallenges, kORVEventRerollAllGenericChallenges,
                     kORVEventDisableUnlockPuzzleChallenge, kORVEventResetOneMoveChallenges,
                     kORVEventResetOneYearChallenges, kORVEventValidateEndYearChallenges,
                     kORVEventPuzzleBoardFinished, kORVEventToolsBoosterBought, kORVEventInfluenceChanged,
                     kORVEventValidateGenericChallenges, kORVEventDisableChallengesOnVillageDone,
                     kORVEventBuyTradeOffer, kORVEventDefeatedPirate})
        addEventListener(this, type);
}

// Catches goals that the profile or the village already meets although no event was counted for
// them.
void VillageChallengeManager::OnActivated()
{
    CheckActiveChallengesIfDone();
}

void VillageChallengeManager::SaveCurrentVillage() const
{
    // Never in the middle of the village's own load (its start actions can
    // complete a challenge): a document written then would lack what the
    // load has not read yet.
    if (mpCurrentVillage && mpCurrentVillage->IsStateLoaded() && CloudSaveManager::getInstance())
        mpCurrentVillage->Save();
}

// Events that steer the lists are dealt with here, and the rest go to UpdateObjectives(). The
// result is false for every event, whether or not a challenge matched. A completion is written to
// the save through kORVEventChallengeCompleted, which this manager listens to itself.
bool VillageChallengeManager::ProcessEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventActivateChallanges:
        // Without a bool payload the switch keeps its setting, but free slots are filled either
        // way.
        if (const auto* on = event->GetDataAs<ORVEventData<bool>>())
            mbChallengesEnabled = on->GetValue();
        FillGenericChallenges();
        break;
    case kORVEventChangeChallangeTier:
        // The vector carries two plain values: x is the tier and y the switch. (3, 0) turns tier 3
        // off, (3, 1) turns it on.
        if (const auto* tier = event->GetDataAs<ORVEventData<kiln::Vec2>>())
            ChangeChallengeTier(static_cast<int>(tier->GetValue().x), tier->GetValue().y != 0.0f);
        FillGenericChallenges();
        break;
    case kORVEventPuzzlesCollected:
        // Progress from collected puzzles is saved as soon as a challenge matched, without waiting
        // for a completion. Collections with mFlag2 set do not count, and UpdateObjectives() tests
        // the flag again for itself.
        if (const auto* collected = event->GetDataAs<PuzzlesCollectedData>(); collected && !collected->mFlag2)
            if (UpdateObjectives(event))
                SaveCurrentVillage();
        break;
    case kORVEventChallengeCompleted:
        SaveCurrentVillage();
        break;
    case kORVEventEnableEndlessChallengeTier:
        break;
    case kORVEventAutocollectAllVillageChallenges:
        AutocollectAll();
        break;
    case kORVEventRerollAllGenericChallenges:
        RerollGenericChallenges();
        break;
    case kORVEventDisableUnlockPuzzleChallenge:
        if (const auto* puzzle = event->GetDataAs<ORVEventData<int>>())
            DisableUnlockPuzzleChallenge(puzzle->GetValue());
        break;
    case kORVEventResetOneMoveChallenges:
    case kORVEventResetOneYearChallenges:
    case kORVEventValidateEndYearChallenges:
        // Both active lists are handed over, so the move and year rules reach generic and story
        // challenges alike.
        for (ChallengeDefinition* met : ApplyYearEvent(event->GetType(), {&mvActiveGeneric, &mvActiveStory}))
            CompleteChallenge(met);
        break;
    case kORVEventValidateGenericChallenges: {
        FillGenericChallenges();
        // The slots are filled in any case; the refresh event goes out only when the payload is
        // there and true.
        const auto* refresh = event->GetDataAs<ORVEventData<bool>>();
        if (refresh && refresh->GetValue())
            dispatchEvent(new ORVEvent("ORVeventRefreshGenericChallenges", kORVEventRefreshGenericChallenges));
        break;
    }
    case kORVEventDisableChallengesOnVillageDone:
        // Only the waiting challenges go. Active ones can still be finished and claimed, but with
        // an empty pool PickNextGenericChallenge() has no replacement for them.
        mvGenericPool.clear();
        break;
    default:
        UpdateObjectives(event);
        break;
    }
    return false;
}

// Translates an event into an objective kind, a target id and an amount; -1 is passed as target
// where the event names no item. The result tells whether a challenge matched, but several cases
// count and still return false. ProcessEvent() reads it for collected puzzles only, so check each
// case before relying on it elsewhere.
bool VillageChallengeManager::UpdateObjectives(const ORVEvent* event)
{
    if (!mbChallengesEnabled)
        return false;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected: {
        const auto* collected = event->GetDataAs<PuzzlesCollectedData>();
        if (!collected || collected->mFlag2)
            return false;
        // A copy: the handlers of the completion events must not change what
        // is being counted.
        const std::vector<Puzzle*> puzzles = collected->mPuzzles;
        bool matched = false;
        // The call stands left of the ||, so it runs for every kind. Written the other way round,
        // a match for kind 0 would keep kinds 1 and 2 from being counted.
        for (int kind : {0, 1, 2})
            matched = IncreaseChallengeCurrentObjective(kind, puzzles) || matched;
        // Pieces with hit points also raise kind 25 by one each, the same kind that
        // kORVEventDefeatedPirate raises.
        for (const Puzzle* piece : puzzles)
            if (piece && PuzzleDefinition::HasHitPoints(piece->GetPuzzleId()))
                matched = IncreaseChallengeCurrentObjective(25, -1, 1) || matched;
        return matched;
    }
    case kORVEventWorkerBoughtResources:
    case kORVEventWorkerBoughtGold: {
        const EntityDefinition* worker = EntityOf(event);
        if (!worker)
            return false;
        // The special worker falls through to kind 14 only when no active challenge of kind 20
        // matched, so one purchase does not feed both kinds.
        if (worker->id == kVillageChallengePortalWorker && IncreaseChallengeCurrentObjective(20, -1, 1))
            return true;
        return IncreaseChallengeCurrentObjective(14, worker->id, 1);
    }
    case kORVEventToolBought:
    case kORVEventToolBoughtGold: {
        const EntityDefinition* tool = EntityOf(event);
        return tool && IncreaseChallengeCurrentObjective(12, tool->id, 1);
    }
    case kORVEventResourceSold: {
        // The resource arrives either as a definition or as a bare id. A payload that yields
        // neither ends the case before anything is counted.
        int resource = -1;
        if (const auto* definition = event->GetDataAs<ORVEventData<ResourceDefinition*>>(); definition && definition->GetValue())
            resource = definition->GetValue()->id;
        else if (const auto* id = event->GetDataAs<ORVEventData<int>>())
            resource = id->GetValue();
        else
            return false;
        // A sale also advances kind 24, which bought trade offers raise too, but the result speaks
        // for kind 8 alone.
        const bool sold = IncreaseChallengeCurrentObjective(8, resource, 1);
        IncreaseChallengeCurrentObjective(24, resource, 1);
        return sold;
    }
    case kORVEventPlayerLeveledUp:
        // The new level must equal the goal: level 6 does not complete a goal of 5 through this
        // event. CheckAlreadyFulfilled() treats the same kind by setting the progress from the
        // profile's level.
        if (const auto* level = event->GetDataAs<ORVEventData<int>>())
            return CompleteIfEqualToChallengeObjective(16, -1, level->GetValue());
        return false;
    case kORVEventBuildingPainted:
        return IncreaseChallengeCurrentObjective(15, -1, 1);
    case kORVEventToolUsed: {
        const auto* used = event->GetDataAs<ActionIntIntData>();
        const EntityDefinition* tool = used && store ? store->GetEntityDefinition(used->mFirst) : nullptr;
        return tool && IncreaseChallengeCurrentObjective(9, tool->id, 1);
    }
    case kORVEventPuzzleWasUnlocked:
        // For kind 4 targetCount holds the id of a puzzle and not a number to count up to, so
        // equality is the only sensible test.
        if (const auto* puzzle = event->GetDataAs<ORVEventData<int>>())
            return CompleteIfEqualToChallengeObjective(4, -1, puzzle->GetValue());
        return false;
    case kORVEventResourceHarvested: {
        const auto* harvested = event->GetDataAs<ORVEventPairData<int, int>>();
        if (!harvested)
            return false;
        // One harvest is offered to three kinds with its full amount: 12 pieces add 12 to every
        // match of kinds 5, 6 and 7.
        bool matched = false;
        for (int kind : {5, 6, 7})
            matched = IncreaseChallengeCurrentObjective(kind, harvested->mFirst, harvested->mSecond) || matched;
        return matched;
    }
    // The puzzle id comes either inside the research data or as a plain number; both raise kind 18
    // by one.
    case kORVEventResearchComplete:
        if (const auto* researched = event->GetDataAs<PuzzleResearchedData>())
            IncreaseChallengeCurrentObjective(18, researched->mPuzzleId, 1);
        else if (const auto* id = event->GetDataAs<ORVEventData<int>>())
            IncreaseChallengeCurrentObjective(18, id->GetValue(), 1);
        return false;
    case kORVEventBuildingBuilt: {
        const EntityDefinition* building = EntityOf(event);
        return building && IncreaseChallengeCurrentObjective(13, building->id, 1);
    }
    case kORVEventPuzzleBoardFinished: {
        const auto* board = event->GetDataAs<ORVEventPairData<int, int>>();
        if (!board)
            return false;
        // A finished board with 4 as its second value counts for kind 21 and for nothing else.
        // That is the kind IsUnavailable() ties to the royal quests.
        if (board->mSecond == 4)
            return IncreaseChallengeCurrentObjective(21, -1, 1);
        return IncreaseChallengeCurrentObjective(17, board->mFirst, 1);
    }
    case kORVEventToolsBoosterBought:
        IncreaseChallengeCurrentObjective(22, -1, 1);
        return false;
    case kORVEventInfluenceChanged:
        // Influence is set and not added: the amount is read from the profile, and the payload
        // only has to exist. The count therefore cannot drift from the real amount, and it follows
        // when influence falls.
        if (event->GetDataAs<IORVEventData>())
            if (const Profile* profile = villageChallengeProfile())
                SetChallengeCurrentObjective(19, -1, profile->GetCurrencyAmount(CurrencyInfluence));
        return false;
    case kORVEventBuyTradeOffer: {
        // Kind 23 rises with every trade event, whatever offer it names. Kind 24 below also needs
        // a known offer and the current village's id, and it rises by the amount of the reward.
        IncreaseChallengeCurrentObjective(23, -1, 1);
        const auto* trade = event->GetDataAs<TradeOfferData>();
        // Only an offer of the tables counts (a payload is never trusted as one).
        const TradeOfferDefinition* offer = trade ? TradePort::KnownOffer(trade->mOffer) : nullptr;
        if (offer && trade->mValue == CurrentVillageId())
            IncreaseChallengeCurrentObjective(24, offer->RewardId, offer->RewardAmount);
        return false;
    }
    case kORVEventDefeatedPirate:
        IncreaseChallengeCurrentObjective(25, -1, 1);
        return false;
    default:
        return false;
    }
}

// The one place where counting events change progress. A challenge that is already completed still
// reports a match but keeps its count. AddProgress() and SetProgress() answer whether the goal is
// reached, and that answer alone leads to completion.
bool VillageChallengeManager::ApplyToMatchingChallenges(int kind, int target, int amount, Progress progress)
{
    bool matched = false;
    for (std::vector<ChallengeDefinition*>* list : {&mvActiveGeneric, &mvActiveStory}) {
        // Walked by index over a copy: the completion event's handlers may
        // claim (and so replace) a challenge of the list.
        const std::vector<ChallengeDefinition*> walk = *list;
        for (ChallengeDefinition* challenge : walk) {
            if (!MatchesTarget(challenge, kind, target))
                continue;
            matched = true;
            if (challenge->completed)
                continue;
            bool done = false;
            switch (progress) {
            case Progress::Add:
                done = challenge->AddProgress(amount);
                break;
            case Progress::CompleteIfEqual:
                // The count jumps straight to the target when the value is equal; any other value
                // leaves it untouched.
                if (amount == challenge->targetCount) {
                    challenge->CurrentCount = amount;
                    done = true;
                }
                break;
            case Progress::Set:
                done = challenge->SetProgress(amount);
                break;
            }
            if (done) {
                // Complete first, then post. ClaimChallenge() refuses a challenge that is not yet
                // in the completed state, so a handler that claims during the event depends on
                // this order.
                CompleteChallenge(challenge);
                PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
            }
        }
    }
    return matched;
}

bool VillageChallengeManager::IncreaseChallengeCurrentObjective(int kind, int target, int amount)
{
    return ApplyToMatchingChallenges(kind, target, amount, Progress::Add);
}

// Every piece is counted on its own under its puzzle id, so three equal pieces make three steps of
// 1. The lists are walked afresh each time: a challenge completed by the second piece is not
// raised by the third.
bool VillageChallengeManager::IncreaseChallengeCurrentObjective(int kind, const std::vector<Puzzle*>& puzzles)
{
    bool matched = false;
    for (const Puzzle* piece : puzzles)
        if (piece)
            matched = ApplyToMatchingChallenges(kind, piece->GetPuzzleId(), 1, Progress::Add) || matched;
    return matched;
}

bool VillageChallengeManager::CompleteIfEqualToChallengeObjective(int kind, int target, int value)
{
    return ApplyToMatchingChallenges(kind, target, value, Progress::CompleteIfEqual);
}

// For goals measured by a current amount instead of by single steps; the value replaces the count.
bool VillageChallengeManager::SetChallengeCurrentObjective(int kind, int target, int value)
{
    return ApplyToMatchingChallenges(kind, target, value, Progress::Set);
}

// Sets the flag, the state and the profile's marks but posts no event; a caller that wants
// listeners to know must post it afterwards. A challenge already completed or claimed is left
// alone, so a claimed one does not become claimable again.
void VillageChallengeManager::CompleteChallenge(ChallengeDefinition* challenge)
{
    // Flag and state are tested together because they can differ for a while: Load() restores a
    // saved completed state while the flag is still false, and such a challenge must pass through
    // here to get its flag.
    if (!challenge || (challenge->completed && (challenge->State == ChallengeStateCompleted ||
                                                challenge->State == ChallengeStateClaimed)))
        return;
    challenge->completed = true;
    challenge->State = ChallengeStateCompleted;
    // A completed challenge no longer counts as new. Flag 2 of the almanac tab goes up here, and
    // ClaimChallenge() lowers it once no active challenge is completed.
    if (Profile* profile = villageChallengeProfile()) {
        profile->RemoveNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, true, -1);
        profile->SetAlmanacTabFlag(kVillageChallengeAlmanacTab, 2, true, true);
    }
}

// False only for a challenge of kind 14 when the current village already holds as many of the
// worker as its limit allows: with a limit of 3, a count of 2 gives true and 3 gives false.
// Callers take false as the goal being met, since nobody is left to hire.
bool VillageChallengeManager::CanStillHireWorker(int entityId, const ChallengeDefinition* challenge) const
{
    if (entityId == kVillageChallengePortalWorker)
        return true;
    if (challenge && challenge->objectiveKind == 14 && mpCurrentVillage)
        return mpCurrentVillage->GetEntityCount(entityId) < mpCurrentVillage->GetEntityLimit(entityId);
    return true;
}

// Although const for the manager, it writes the profile's influence into the challenge. Null and
// other kinds give false untouched, so callers need not test the kind first.
bool VillageChallengeManager::UpdateInfluenceChallenge(ChallengeDefinition* challenge) const
{
    const Profile* profile = villageChallengeProfile();
    if (!challenge || challenge->objectiveKind != 19 || !profile)
        return false;
    return challenge->SetProgress(profile->GetCurrencyAmount(CurrencyInfluence));
}

// Tests the goals that the profile or the village can answer without an event, for challenges just
// activated, offered or loaded. Kinds without a case here advance through events only. It posts
// nothing; callers that announce the result look at the state afterwards.
void VillageChallengeManager::CheckAlreadyFulfilled(ChallengeDefinition* challenge)
{
    if (!challenge)
        return;
    const Profile* profile = villageChallengeProfile();
    switch (challenge->objectiveKind) {
    case 4:
        if (profile && profile->IsPuzzleUnlocked(challenge->targetCount))
            CompleteChallenge(challenge);
        break;
    case 13:
        // With -1 no particular building is named, so the challenge's own count decides. Otherwise
        // the village's present number of that building becomes the progress, and buildings put up
        // before the challenge began count too.
        if (challenge->targetItem == -1) {
            if (challenge->CurrentCount >= challenge->targetCount)
                CompleteChallenge(challenge);
        } else if (mpCurrentVillage && challenge->SetProgress(mpCurrentVillage->GetEntityCount(challenge->targetItem))) {
            CompleteChallenge(challenge);
        }
        break;
    case 14:
    case 20:
        // For kind 20 CanStillHireWorker() is true in every case, so this branch completes only
        // challenges of kind 14.
        if (!CanStillHireWorker(challenge->targetItem, challenge))
            CompleteChallenge(challenge);
        break;
    case 16:
        if (profile && challenge->SetProgress(profile->Level))
            CompleteChallenge(challenge);
        break;
    case 18:
        if (profile && profile->GetPuzzleResearchState(challenge->targetItem) == 2)
            CompleteChallenge(challenge);
        break;
    case 19:
        if (UpdateInfluenceChallenge(challenge))
            CompleteChallenge(challenge);
        break;
    default:
        break;
    }
}

// Walks copies, because the handlers of the posted event may claim a challenge and so change the
// list.
void VillageChallengeManager::CheckActiveChallengesIfDone()
{
    for (std::vector<ChallengeDefinition*>* list : {&mvActiveGeneric, &mvActiveStory})
        for (ChallengeDefinition* challenge : std::vector<ChallengeDefinition*>(*list)) {
            if (!challenge)
                continue;
            // The state is noted beforehand so that only a challenge completed in this very pass
            // is announced. One that was completed earlier stays silent.
            const int before = challenge->State;
            CheckAlreadyFulfilled(challenge);
            if (challenge->State != before && challenge->State == ChallengeStateCompleted)
                PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
        }
}

// Starts over for another village: progress is reset, the lists are emptied and the tiers are
// built anew. Nothing is active afterwards; that takes ChangeChallengeTier() or Load().
void VillageChallengeManager::SetCurrentVillage(VillageDefinition* village)
{
    // States above 2 are those for which StoryChallengesTab shows the endless list. Such a village
    // leaves the manager as it was, with the earlier village still current.
    if (!village || village == mpCurrentVillage || village->GetVillageState() > 2)
        return;
    // Load() returns at once while this flag is set, so it has to be cleared for the new village's
    // save to be read.
    mbLoaded = false;
    Profile* profile = villageChallengeProfile();
    if (profile)
        profile->LastAlmanacTab = kVillageChallengeAlmanacTab;
    miStoryChallengesRemaining = 0;
    mpCurrentVillage = village;
    // Must come before the tiers are cleared, as they tell which challenges the earlier village
    // used. The definitions outlive the change, and one that belongs to both villages would
    // otherwise start with the earlier village's progress.
    for (auto& [tier, list] : mmTiers)
        for (ChallengeDefinition* challenge : list) {
            if (profile)
                profile->RemoveNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, true, -1);
            challenge->ResetProgress();
            challenge->completed = false;
        }
    mmTiers.clear();
    mvActiveGeneric.clear();
    mvGenericPool.clear();
    mvActiveStory.clear();
    mvCompleted.clear();
    for (const auto& [id, challenge] : mmChallenges.All()) {
        // A challenge belongs here if it lists this village's id or 0; an entry of 0 makes it fit
        // every village.
        if (!challenge->HasObjectiveItem(village->GetId()) && !challenge->HasObjectiveItem(0))
            continue;
        // Counts all story challenges of the village. Load() and ClaimChallenge() take away those
        // already claimed.
        if (challenge->category == ChallengeCategoryStory)
            ++miStoryChallengesRemaining;
        // The owner value serves as the tier number, and the tier is created when its first
        // challenge turns up.
        std::vector<ChallengeDefinition*>& tier = mmTiers[challenge->owner];
        if (!villageChallengeContains(tier, challenge))
            tier.push_back(challenge);
    }
}

// Null counts as available. The skip list in the profile receives its entries from
// ClaimChallenge(), for goals that can be met only once.
bool VillageChallengeManager::IsUnavailable(const ChallengeDefinition* challenge) const
{
    const Profile* profile = villageChallengeProfile();
    if (!challenge)
        return false;
    if (profile && profile->IsOneTimeChallengeToBeSkipped(challenge->id))
        return true;
    return challenge->objectiveKind == 21 && !ChallengeManager::AreRoyalQuestsAvailable();
}

// Enabling treats the two categories differently: story challenges become active at once, while
// generic ones wait in the pool until a slot is free. This method does not fill the slots;
// ProcessEvent() does so right after the call.
void VillageChallengeManager::ChangeChallengeTier(int tier, bool enable)
{
    Profile* profile = villageChallengeProfile();
    if (!enable) {
        // The tier is gone for the rest of this village, since only SetCurrentVillage() builds
        // tiers. Enabling it again later takes the path for an unknown tier below.
        mmTiers.erase(tier);
        for (std::vector<ChallengeDefinition*>* list : {&mvActiveStory, &mvActiveGeneric})
            for (size_t i = list->size(); i-- > 0;) {
                ChallengeDefinition* challenge = (*list)[i];
                if (!challenge || challenge->owner != tier)
                    continue;
                challenge->Enabled = false;
                challenge->State = ChallengeStateIdle;
                challenge->ResetProgress();
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                if (profile)
                    profile->RemoveNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, true, CurrentVillageId());
            }
        return;
    }
    const auto found = mmTiers.find(tier);
    // The current village has no such tier. Its important challenges are queued in the profile by
    // id, and PickNextGenericChallenge() asks for them later.
    if (found == mmTiers.end()) {
        if (profile)
            for (const auto& [id, challenge] : mmChallenges.All())
                if (challenge->owner == tier && challenge->important)
                    profile->AddQueuedImportantChallenge(id);
        return;
    }
    // A copy, so that handlers of the events posted below cannot disturb the walk by changing the
    // tiers.
    const std::vector<ChallengeDefinition*> list = found->second;
    for (ChallengeDefinition* challenge : list) {
        // Claimed challenges are passed over, so enabling a tier a second time does not bring them
        // back.
        if (!challenge || villageChallengeContains(mvCompleted, challenge))
            continue;
        if (IsUnavailable(challenge))
            continue;
        if (challenge->category == ChallengeCategoryStory) {
            if (villageChallengeContains(mvActiveStory, challenge))
                continue;
            mvActiveStory.push_back(challenge);
            SortBySortOrder(mvActiveStory);
            challenge->isNew = true;
            // Active has to be set before the check. The state left by the check then picks the
            // event: completed if the goal was already met, new otherwise.
            challenge->State = ChallengeStateActive;
            CheckAlreadyFulfilled(challenge);
            if (challenge->State == ChallengeStateCompleted)
                PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
            else if (challenge->State == ChallengeStateActive)
                PostChallengeEvent(kORVEventNewChallenge, "Challenge unlocked", challenge->id);
            if (profile)
                profile->AddNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, true, CurrentVillageId());
        } else if (challenge->category == ChallengeCategoryGeneric) {
            // A village in state 2 takes no further generic challenges into its pool, while story
            // challenges above are still accepted.
            if (mpCurrentVillage && mpCurrentVillage->GetVillageState() == 2)
                continue;
            // Keeps a challenge from standing in the pool twice, or in the pool and a slot at
            // once, when a tier is enabled repeatedly.
            if (villageChallengeContains(mvGenericPool, challenge) || villageChallengeContains(mvActiveGeneric, challenge))
                continue;
            mvGenericPool.push_back(challenge);
            if (challenge->important && profile)
                profile->AddQueuedImportantChallenge(challenge->id);
        }
    }
}

// Chooses but does not remove: the caller must erase the result from the pool and give it a slot.
// An empty pool ends the search before the profile's queue is asked, so important challenges stay
// queued.
ChallengeDefinition* VillageChallengeManager::PickNextGenericChallenge()
{
    if (mvGenericPool.empty())
        return nullptr;
    Profile* profile = villageChallengeProfile();
    // An important challenge jumps the queue, but never one the player is
    // already working on or has claimed (nor one that is no longer offered).
    while (ChallengeDefinition* important = profile ? profile->TakeQueuedImportantChallenge(CurrentVillageId()) : nullptr) {
        const bool taken = IsTaken(important) || important->category != ChallengeCategoryGeneric ||
                           IsUnavailable(important);
        if (!taken)
            return important;
    }
    // Only challenges free to be offered: one already active (kept in the
    // pool by a reroll of more challenges than slots) or claimed is passed.
    std::vector<ChallengeDefinition*> free;
    for (ChallengeDefinition* challenge : mvGenericPool)
        if (!challenge || !IsTaken(challenge))
            free.push_back(challenge);
    if (free.empty() || !free.front())
        return nullptr;
    // Only the run at the front that shares the first entry's priority competes. With priorities
    // 0, 0, 0, 1 there are 3 candidates. ReturnToPool() sorts by priority, which puts the lowest
    // number in front.
    const int priority = free.front()->Priority;
    size_t candidates = 0;
    while (candidates < free.size() && free[candidates] && free[candidates]->Priority == priority)
        ++candidates;
    // Scales the random number to an index: with 3 candidates and r = 0.6, 0.6 * 2 = 1.2 is cut to
    // index 1. The first free entry matches its own priority, so candidates is at least 1 and the
    // subtraction cannot wrap.
    const float r = static_cast<float>(GameRandom::Next()) / 2147483648.0f;
    size_t index = static_cast<size_t>(r * static_cast<float>(candidates - 1));
    if (index >= candidates)
        index = candidates - 1;
    return free[index];
}

// Reads the challenge's state and so needs a non-null pointer; PickNextGenericChallenge() tests
// its pool entries before calling.
bool VillageChallengeManager::IsTaken(const ChallengeDefinition* challenge) const
{
    return villageChallengeContains(mvActiveGeneric, challenge) || villageChallengeContains(mvCompleted, challenge) ||
           challenge->State == ChallengeStateClaimed;
}

// Fills free slots until all are taken or nothing is left to offer. Newcomers are marked as new in
// the profile, but this method posts no event for them, unlike AnnounceGenericChallenge().
void VillageChallengeManager::FillGenericChallenges()
{
    // Clamped before the conversion: a negative sum would become a huge unsigned number, and the
    // loop would empty the whole pool into the slots.
    const size_t slots = static_cast<size_t>(std::max(0, GetGenericSlotCount()));
    Profile* profile = villageChallengeProfile();
    while (mvActiveGeneric.size() < slots) {
        ChallengeDefinition* next = PickNextGenericChallenge();
        if (!next)
            break;
        // An important challenge comes from the profile's queue and may not be in the pool, in
        // which case the erase does nothing. The challenge must be in the active list before the
        // next pick, because IsTaken() looks there.
        villageChallengeErase(mvGenericPool, next);
        mvActiveGeneric.push_back(next);
        next->isNew = true;
        next->State = ChallengeStateActive;
        CheckAlreadyFulfilled(next);
        if (profile)
            profile->AddNewlyUnlockedObject(kVillageChallengeObjectType, next->id, true, CurrentVillageId());
    }
    SortBySortOrder(mvActiveGeneric);
}

// Tells the player about a generic challenge that takes a slot during play. Until the village is
// loaded or saved once, mbLoaded is false and the method does nothing.
void VillageChallengeManager::AnnounceGenericChallenge(ChallengeDefinition* challenge)
{
    if (!challenge || !mbLoaded)
        return;
    if (Profile* profile = villageChallengeProfile())
        profile->AddNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, true, CurrentVillageId());
    // Kinds 14 and 19 are tested here once more, so that a worker limit already reached or enough
    // influence is announced as completed and not as new. CompleteChallenge() ignores a repeated
    // call, but the event still goes out.
    if (!CanStillHireWorker(challenge->targetItem, challenge) || UpdateInfluenceChallenge(challenge)) {
        CompleteChallenge(challenge);
        PostChallengeEvent(kORVEventChallengeCompleted, "Achievement event obstacle activated", challenge->id);
    } else {
        PostChallengeEvent(kORVEventNewChallenge, "Challenge unlocked", challenge->id);
    }
}

// Turns a completed challenge into a claimed one, takes it off the active list and, for a generic
// one, puts a replacement in its place. False means that nothing was changed. The reward itself is
// not handled here; the claim is made known through an event.
bool VillageChallengeManager::ClaimChallenge(ChallengeDefinition* challenge)
{
    // Only a completed challenge can be claimed, once: a second tap or a
    // claim of an unfinished goal changes nothing.
    if (!challenge || !challenge->completed || challenge->State != ChallengeStateCompleted)
        return false;
    Profile* profile = villageChallengeProfile();
    // An unlocked or researched puzzle stays so for good. Without the entry in the skip list, a
    // later offer of the same challenge would be met at once and pay again.
    if ((challenge->objectiveKind == 4 || challenge->objectiveKind == 18) && profile) {
        profile->AddOneTimeChallengeToSkip(challenge->id);
        profile->SaveWithAchievements();
    }
    // Set before the event is posted, so a handler that tries to claim the same challenge again is
    // turned away by the test at the top.
    challenge->State = ChallengeStateClaimed;
    PostChallengeEvent(kORVEventVillageChallengeClaimed, "Village challenge claimed", challenge->id);
    if (challenge->category == ChallengeCategoryStory) {
        // The counter falls only while the challenge is still in the active list, so each story
        // challenge is subtracted once.
        if (villageChallengeContains(mvActiveStory, challenge)) {
            villageChallengeErase(mvActiveStory, challenge);
            if (!villageChallengeContains(mvCompleted, challenge))
                mvCompleted.push_back(challenge);
            --miStoryChallengesRemaining;
        }
    } else {
        const auto at = std::find(mvActiveGeneric.begin(), mvActiveGeneric.end(), challenge);
        if (at != mvActiveGeneric.end()) {
            const size_t index = static_cast<size_t>(at - mvActiveGeneric.begin());
            // Entered as completed before the pick, so IsTaken() rules it out as its own
            // replacement. It also keeps its slot in the active list until the successor is known.
            if (!villageChallengeContains(mvCompleted, challenge))
                mvCompleted.push_back(challenge);
            ChallengeDefinition* replacement = PickNextGenericChallenge();
            if (replacement) {
                villageChallengeErase(mvGenericPool, replacement);
                replacement->isNew = true;
                replacement->State = ChallengeStateActive;
                CheckAlreadyFulfilled(replacement);
                // The claimed one's place (looked up again: the announcement's
                // handlers may have changed the list).
                const auto again = std::find(mvActiveGeneric.begin(), mvActiveGeneric.end(), challenge);
                // The successor goes to the same position: claiming B in A, B, C with D drawn
                // gives A, D, C. If the claimed one has vanished meanwhile, D is inserted at the
                // remembered index, provided the list still reaches that far.
                if (again != mvActiveGeneric.end())
                    *again = replacement;
                else if (index <= mvActiveGeneric.size())
                    mvActiveGeneric.insert(mvActiveGeneric.begin() + static_cast<std::ptrdiff_t>(index), replacement);
                AnnounceGenericChallenge(replacement);
            } else {
                // With nothing to offer the slot is given up, and the next FillGenericChallenges()
                // can take it again.
                villageChallengeErase(mvActiveGeneric, challenge);
            }
        }
    }
    if (GetCompletedCount(ChallengeCategoryStoryAndGeneric) == 0 && profile)
        profile->SetAlmanacTabFlag(kVillageChallengeAlmanacTab, 2, false, true);
    // Written at once: a restart right after the claim finds it claimed, so
    // its reward is never offered (and paid) a second time.
    SaveCurrentVillage();
    return true;
}

// Makes challenges wait again with their progress cleared. Raising Priority moves them behind
// others, because the lowest number is drawn first. Null entries are skipped, and one already in
// the pool is not added twice but is still reset.
void VillageChallengeManager::ReturnToPool(const std::vector<ChallengeDefinition*>& challenges)
{
    Profile* profile = villageChallengeProfile();
    for (ChallengeDefinition* challenge : challenges) {
        if (!challenge)
            continue;
        if (!villageChallengeContains(mvGenericPool, challenge))
            mvGenericPool.push_back(challenge);
        challenge->isNew = false;
        ++challenge->Priority;
        challenge->ResetProgress();
        challenge->State = ChallengeStateIdle;
        if (profile)
            profile->RemoveNewlyUnlockedObject(kVillageChallengeObjectType, challenge->id, true, -1);
    }
    // The stable sort keeps the existing order among equal priorities.
    std::stable_sort(mvGenericPool.begin(), mvGenericPool.end(), [](const ChallengeDefinition* a, const ChallengeDefinition* b) {
        // Null entries sink to the end. Two nulls compare as neither before the other, which the
        // sort needs for a consistent order.
        if (!a || !b)
            return a && !b;
        return a->Priority < b->Priority;
    });
}

// Replaces the challenges in all generic slots, using waiting ones first and the old ones only
// when the pool runs dry. The old ones are reset up front but keep their places until overwritten,
// so IsTaken() bars each from being drawn while it still holds a slot.
void VillageChallengeManager::RerollGenericChallenges()
{
    std::vector<ChallengeDefinition*> rerolled;
    for (ChallengeDefinition* challenge : mvActiveGeneric) {
        if (!challenge)
            continue;
        challenge->isNew = false;
        ++challenge->Priority;
        challenge->ResetProgress();
        challenge->State = ChallengeStateIdle;
        rerolled.push_back(challenge);
    }
    int slots = GetGenericSlotCount();
    size_t index = 0;
    while (slots > 0) {
        // Three slots with A, B, C, only D waiting and equal priorities: D replaces A, then the
        // pool is empty and A, B, C return to it. A is the only free one and replaces B, then B
        // replaces C. The slots hold D, A, B, and C stays in the pool.
        if (mvGenericPool.empty()) {
            ReturnToPool(rerolled);
            rerolled.clear();
            if (mvGenericPool.empty())
                break;
        }
        ChallengeDefinition* next = PickNextGenericChallenge();
        if (!next)
            break;
        villageChallengeErase(mvGenericPool, next);
        // A challenge drawn again is no longer waiting to be returned.
        villageChallengeErase(rerolled, next);
        AnnounceGenericChallenge(next);
        next->isNew = true;
        // Set after the announcement, which may already have completed the challenge. Going back
        // to active lets the check below complete it afresh, because CompleteChallenge() ignores
        // only completed and claimed states.
        next->State = ChallengeStateActive;
        CheckAlreadyFulfilled(next);
        // Old entries are overwritten from the front; the list grows only when there are more
        // slots than it had entries.
        if (index < mvActiveGeneric.size())
            mvActiveGeneric[index] = next;
        else
            mvActiveGeneric.push_back(next);
        --slots;
        ++index;
    }
    // Returns the old challenges that were not needed in the loop. If they went back earlier, the
    // list is empty and the call merely sorts the pool.
    ReturnToPool(rerolled);
    SortBySortOrder(mvActiveGeneric);
    dispatchEvent(new ORVEvent("ORVeventRefreshGenericChallenges", kORVEventRefreshGenericChallenges));
    // The profile holds the marks and the village the lists, and they must agree, so both are
    // written inside one save transaction. An early return added between start and finish would
    // leave it open.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    if (Profile* profile = villageChallengeProfile())
        profile->SaveWithAchievements();
    SaveCurrentVillage();
    if (saves)
        saves->finishSaveTransaction();
}

// Drops the challenge to unlock this puzzle from the tiers, the pool and the slots, then fills the
// slot that may have become free. Active story challenges are not looked at.
void VillageChallengeManager::DisableUnlockPuzzleChallenge(int puzzleId)
{
    const Profile* profile = villageChallengeProfile();
    auto drop = [&](std::vector<ChallengeDefinition*>& list) {
        // Finds at most one entry per list, of kind 4 with the puzzle's id in targetCount. It is
        // erased only if the profile also reports that puzzle's challenge as completed.
        const auto it = std::find_if(list.begin(), list.end(), [&](const ChallengeDefinition* c) {
            return c && c->objectiveKind == 4 && c->targetCount == puzzleId;
        });
        if (it != list.end() && profile && profile->IsUnlockPuzzleChallengeCompleted(puzzleId))
            list.erase(it);
    };
    // The tiers are included because ChangeChallengeTier() would otherwise put the challenge back
    // into the pool when the tier is enabled again.
    for (auto& [tier, list] : mmTiers)
        drop(list);
    drop(mvGenericPool);
    drop(mvActiveGeneric);
    FillGenericChallenges();
}

void VillageChallengeManager::PurgeUnavailableChallenges()
{
    const Profile* profile = villageChallengeProfile();
    // Gathered over both active lists while they are purged; it decides in the end whether flag 2
    // of the almanac tab is up or down.
    bool completedRemains = false;
    auto purgeActive = [&](std::vector<ChallengeDefinition*>& list) {
        for (size_t i = list.size(); i-- > 0;) {
            ChallengeDefinition* challenge = list[i];
            if (!challenge)
                continue;
            if (profile && profile->IsOneTimeChallengeToBeSkipped(challenge->id)) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (!completedRemains && challenge->State == ChallengeStateCompleted) {
                completedRemains = true;
            } else if (challenge->objectiveKind == 21 && !ChallengeManager::AreRoyalQuestsAvailable()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    };
    purgeActive(mvActiveStory);
    // The pool holds waiting challenges only, so the plain test of IsUnavailable() is enough here.
    // Null entries count as available and stay.
    for (size_t i = mvGenericPool.size(); i-- > 0;)
        if (IsUnavailable(mvGenericPool[i]))
            mvGenericPool.erase(mvGenericPool.begin() + static_cast<std::ptrdiff_t>(i));
    purgeActive(mvActiveGeneric);
    if (Profile* writable = villageChallengeProfile())
        writable->SetAlmanacTabFlag(kVillageChallengeAlmanacTab, 2, completedRemains, true);
}

// Asks for every completed challenge to be collected, one event each, generic ones before story
// ones. The claiming is left to whoever handles the event.
void VillageChallengeManager::AutocollectAll()
{
    for (std::vector<ChallengeDefinition*>* list : {&mvActiveGeneric, &mvActiveStory}) {
        // Read anew after every post: the handlers may claim the challenge.
        std::vector<int> announced;
        // Every post is followed by a fresh start from the front, since the loop's iterators may
        // no longer be valid. The noted ids keep an unclaimed challenge from being posted twice
        // and so end the loop: with A and C completed, the passes post A, then C, then nothing.
        for (bool more = true; more;) {
            more = false;
            for (const ChallengeDefinition* challenge : *list)
                if (challenge && challenge->completed &&
                    std::find(announced.begin(), announced.end(), challenge->id) == announced.end()) {
                    announced.push_back(challenge->id);
                    PostChallengeEvent(kORVEventAutocollectChallenge, "Autocollectin reward for a challenge",
                                         challenge->id);
                    more = true;
                    break;
                }
        }
    }
}

// While challenges are switched off the answer is 0, although the lists keep their contents.
// GetCompletedCount() does not look at that switch.
int VillageChallengeManager::GetActiveCount(int category) const
{
    if (!mbChallengesEnabled)
        return 0;
    if (category == ChallengeCategoryStory)
        return static_cast<int>(mvActiveStory.size());
    if (category == ChallengeCategoryGeneric)
        return static_cast<int>(mvActiveGeneric.size());
    return 0;
}

// Looks only at the active lists. Claimed challenges have left them, so what is counted is what
// still waits to be claimed.
int VillageChallengeManager::GetCompletedCount(int category) const
{
    auto count = [](const std::vector<ChallengeDefinition*>& list) {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const ChallengeDefinition* c) {
            return c && c->completed;
        }));
    };
    switch (category) {
    case ChallengeCategoryGeneric:
        return count(mvActiveGeneric);
    case ChallengeCategoryStory:
        return count(mvActiveStory);
    case ChallengeCategoryStoryAndGeneric:
        return count(mvActiveGeneric) + count(mvActiveStory);
    default:
        return 0;
    }
}

// Stricter than GetCompletedCount(): the state must be completed too, so a claimed challenge that
// still holds its slot during ClaimChallenge() is left out.
std::vector<ChallengeDefinition*> VillageChallengeManager::GetCompletedGenericChallenges() const
{
    std::vector<ChallengeDefinition*> list;
    for (ChallengeDefinition* challenge : mvActiveGeneric)
        if (challenge && challenge->completed && challenge->State == ChallengeStateCompleted)
            list.push_back(challenge);
    return list;
}

// Writes four lists into the village's object, which Load() reads back under the same keys. Null
// entries are left out.
void VillageChallengeManager::Save(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)
{
    // Once saved, the lists in memory are what counts: a later Load() for the same village returns
    // without replacing them. This holds even if the object below turns out to be unusable.
    mbLoaded = true;
    if (!object.IsObject())
        return;
    rapidjson::Value story(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvActiveStory) {
        if (!challenge)
            continue;
        // No state is written for story challenges. Load() makes them active and lets the saved
        // count decide again whether they are completed.
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", challenge->id, allocator);
        entry.AddMember("CurrentCount", challenge->CurrentCount, allocator);
        entry.AddMember("Enabled", challenge->Enabled, allocator);
        story.PushBack(entry, allocator);
    }
    rapidjson::Value generic(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvActiveGeneric) {
        if (!challenge)
            continue;
        // Load() drops a generic entry that lacks the id, count, priority or state, so these four
        // must stay together; the enabled flag is optional.
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", challenge->id, allocator);
        entry.AddMember("CurrentCount", challenge->CurrentCount, allocator);
        entry.AddMember("Priority", challenge->Priority, allocator);
        entry.AddMember("State", challenge->State, allocator);
        entry.AddMember("Enabled", challenge->Enabled, allocator);
        generic.PushBack(entry, allocator);
    }
    rapidjson::Value pool(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvGenericPool) {
        if (!challenge)
            continue;
        // Waiting challenges have no progress, so the id and the place in the drawing order are
        // enough.
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", challenge->id, allocator);
        entry.AddMember("Priority", challenge->Priority, allocator);
        pool.PushBack(entry, allocator);
    }
    rapidjson::Value completed(rapidjson::kArrayType);
    for (const ChallengeDefinition* challenge : mvCompleted) {
        if (!challenge)
            continue;
        // Being in this list already means claimed, so the id alone suffices.
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", challenge->id, allocator);
        completed.PushBack(entry, allocator);
    }
    // AddMember() moves the arrays into the object and leaves the local values null, so they
    // cannot be used afterwards. The key "EnabledGenericChallenges" holds the waiting pool and not
    // the active slots.
    object.AddMember("StoryChallenges", story, allocator);
    object.AddMember("GenericChallenges", generic, allocator);
    object.AddMember("EnabledGenericChallenges", pool, allocator);
    object.AddMember("CompletedChallenges", completed, allocator);
}

// Returns 3 without a current village and otherwise 0, also when the state was loaded before and
// nothing is read. The order of the lists matters: claimed ones first, then the active ones, then
// the pool's priorities, and free slots are filled last.
int VillageChallengeManager::Load(const rapidjson::Value& object)
{
    if (!mpCurrentVillage)
        return 3;
    if (mbLoaded)
        return 0;
    mvCompleted.clear();
    // Active generic challenges go back to the pool first, so those the save does not name remain
    // available. The loop over the saved slots then takes its own out again.
    for (ChallengeDefinition* challenge : mvActiveGeneric)
        if (challenge && !villageChallengeContains(mvGenericPool, challenge))
            mvGenericPool.push_back(challenge);
    mvActiveGeneric.clear();
    // Read before the other lists, because their loops skip whatever is in mvCompleted; a
    // challenge named in both places therefore counts as claimed.
    if (const rapidjson::Value* list = villageChallengeArray(object, "CompletedChallenges"))
        for (const auto& entry : list->GetArray()) {
            int id = -1;
            ChallengeDefinition* challenge = villageChallengeInt(entry, "ID", id) ? GetChallenge(id) : nullptr;
            if (!challenge || villageChallengeContains(mvCompleted, challenge))
                continue;
            // An id listed twice was passed over above, so the count of remaining story challenges
            // falls only once for it.
            mvCompleted.push_back(challenge);
            challenge->completed = true;
            // A claimed challenge stays claimed after a restart: its reward
            // is never offered again.
            challenge->State = ChallengeStateClaimed;
            if (challenge->category == ChallengeCategoryStory)
                --miStoryChallengesRemaining;
            villageChallengeErase(mvGenericPool, challenge);
            villageChallengeErase(mvActiveStory, challenge);
            villageChallengeErase(mvActiveGeneric, challenge);
        }
    if (const rapidjson::Value* list = villageChallengeArray(object, "StoryChallenges"))
        for (const auto& entry : list->GetArray()) {
            int id = -1;
            int count = 0;
            if (!villageChallengeInt(entry, "ID", id) || !villageChallengeInt(entry, "CurrentCount", count))
                continue;
            ChallengeDefinition* challenge = GetChallenge(id);
            if (!challenge || villageChallengeContains(mvCompleted, challenge))
                continue;
            // Optional: if the entry is absent or not a bool, the challenge keeps its present
            // setting.
            if (const auto enabled = entry.FindMember("Enabled"); enabled != entry.MemberEnd() && enabled->value.IsBool())
                challenge->Enabled = enabled->value.GetBool();
            if (!villageChallengeContains(mvActiveStory, challenge))
                mvActiveStory.push_back(challenge);
            challenge->isNew = true;
            // ChangeChallengeTier() may have found the goal met before the load, and that
            // completion must not be undone here.
            if (challenge->State != ChallengeStateCompleted)
                challenge->State = ChallengeStateActive;
            if (challenge->SetProgress(count))
                CompleteChallenge(challenge);
        }
    SortBySortOrder(mvActiveStory);
    if (const rapidjson::Value* list = villageChallengeArray(object, "GenericChallenges"))
        for (const auto& entry : list->GetArray()) {
            int id = -1, count = 0, priority = 0, state = 0;
            if (!villageChallengeInt(entry, "ID", id) || !villageChallengeInt(entry, "CurrentCount", count) ||
                !villageChallengeInt(entry, "Priority", priority) || !villageChallengeInt(entry, "State", state))
                continue;
            ChallengeDefinition* challenge = GetChallenge(id);
            if (!challenge || villageChallengeContains(mvCompleted, challenge))
                continue;
            challenge->State = state;
            challenge->Priority = priority;
            if (!villageChallengeContains(mvActiveGeneric, challenge))
                mvActiveGeneric.push_back(challenge);
            challenge->isNew = true;
            if (challenge->SetProgress(count))
                CompleteChallenge(challenge);
            if (const auto enabled = entry.FindMember("Enabled"); enabled != entry.MemberEnd() && enabled->value.IsBool())
                challenge->Enabled = enabled->value.GetBool();
            // A challenge is either in a slot or waiting. Left in the pool, it would stand in both
            // lists.
            villageChallengeErase(mvGenericPool, challenge);
        }
    SortBySortOrder(mvActiveGeneric);
    // Restores priorities only. An id that is not in the pool is ignored, because membership comes
    // from the enabled tiers and not from the save.
    if (const rapidjson::Value* list = villageChallengeArray(object, "EnabledGenericChallenges"))
        for (const auto& entry : list->GetArray()) {
            int id = -1, priority = 0;
            ChallengeDefinition* challenge = villageChallengeInt(entry, "ID", id) ? GetChallenge(id) : nullptr;
            if (challenge && villageChallengeContains(mvGenericPool, challenge) &&
                villageChallengeInt(entry, "Priority", priority))
                challenge->Priority = priority;
        }
    // Takes up slots the save left empty, for instance after the player gained an extra one. It
    // has to follow the restored priorities, since the pick goes by them.
    FillGenericChallenges();
    if (Profile* profile = villageChallengeProfile())
        profile->SetAlmanacTabFlag(kVillageChallengeAlmanacTab, 2, false, true);
    CheckActiveChallengesIfDone();
    mbLoaded = true;
    return 0;
}
