/*
 * Runs the production timers for the buildings on one village's map and answers timed events that
 * have finished. RestartProductionTimers walks the slots to start missing timers and remove
 * outdated ones, OnTimeEvent branches on the kind packed into an event's tag, and Retime rescales
 * what is left after a change of speed. Production tags are made from the village and entity ids,
 * not from the slot, so buildings of one kind share a timer. The timers live in the shared
 * TimeManager, and what the player sees goes through hooks that may be unset.
 */
#include "Village/VillageProduction.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageLayout.h"
#include "Village/VillageSceneShared.h"
#include "Village/VillageTimerTag.h"

namespace {

// Reward kinds of an entity's reward list.
constexpr int kCurrencyReward = 1;
constexpr int kToolReward = 3;
constexpr int kInfluenceCurrency = 3;

// Never below 1, also without a profile, so Retime can divide by it.
int speedFactor()
{
    const Profile* profile = Profile::getInstance();
    return profile ? std::max(1, profile->EntityTimerSpeedFactor) : 1;
}

bool closed(const VillageDefinition* village)
{
    return village->GetVillageState() == 3 || village->GetVillageState() == 4;
}

// Rewards are stored as {id or currency, amount, kind}.
bool givesInfluence(const EntityDefinition* entity)
{
    return std::any_of(entity->triples.begin(), entity->triples.end(), [](const std::array<int, 3>& reward) {
        return reward[2] == kCurrencyReward && reward[0] == kInfluenceCurrency;
    });
}

// Null for a free slot or without the definitions, so each caller checks the result before using
// it.
EntityDefinition* entityOf(const MapSlotDefinition& slot)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions && !slot.IsFree() ? definitions->GetEntityDefinition(slot.GetCurrentEntityId()) : nullptr;
}

} // namespace

VillageProduction::VillageProduction(VillageDefinition* village, VillageLayout* layout)
    : mpVillage(village), mpLayout(layout)
{
}

// The order of the rewards matters. For {{7, 1, 3}, {3, 5, 1}} the tool 7 settles it if its limit
// is not 0; otherwise it is passed over and the currency reward decides, true unless the village
// is closed. A list holding nothing but tools with limit 0 ends in false.
bool VillageProduction::CanEntityProduce(const VillageDefinition* village, const EntityDefinition* entity)
{
    if (!village || !entity)
        return false;
    for (const std::array<int, 3>& reward : entity->triples) {
        if (reward[2] == kToolReward) {
            if (village->GetEntityLimit(reward[0]) != 0)
                return true;
            continue;
        }
        return reward[2] != kCurrencyReward || !closed(village);
    }
    return false;
}

int64_t VillageProduction::GetProductionInterval(const EntityDefinition* entity)
{
    if (!entity)
        return -1;
    const float interval = entity->GetBonusTime(speedFactor());
    // The fraction is cut, so 90.7 gives 90. The finite test must come first because casting
    // infinity or NaN to an integer is undefined.
    return std::isfinite(interval) ? static_cast<int64_t>(interval) : -1;
}

uint64_t VillageProduction::GetProductionTag(const EntityDefinition* entity) const
{
    if (!entity || !mpVillage)
        return 0;
    // Make's empty result becomes 0, the same value a null entity gives, so callers have a single
    // case to test.
    return VillageTimerTag::Make(VillageTimerTag::kProduction, mpVillage->GetId(), entity->id).value_or(0);
}

bool VillageProduction::isLastActiveVillage() const
{
    const Profile* profile = Profile::getInstance();
    return profile && profile->LastActiveVillageID == mpVillage->GetId();
}

void VillageProduction::RestartProductionTimers()
{
    TimeManager* time = TimeManager::getInstance();
    if (!time || !mpVillage || !mpLayout)
        return;
    const bool lastActive = isLastActiveVillage();
    // The village played last counts as open whatever its state. Any other village is open below
    // state 3; from there on, just the buildings that give influence keep a timer.
    const bool open = lastActive || mpVillage->GetVillageState() < 3;
    for (const auto& [id, slot] : mpLayout->slots) {
        const EntityDefinition* entity = entityOf(*slot);
        const uint64_t tag = GetProductionTag(entity);
        if (!entity || tag == 0)
            continue;
        // A finished village that is not the one played last still pays its influence.
        const bool produces = open ? CanEntityProduce(mpVillage, entity) : givesInfluence(entity);
        if (produces) {
            const int64_t interval = GetProductionInterval(entity);
            // The HasEvent test lets this run after each change of the map: without it, a running
            // countdown would begin again from the full interval.
            if (interval > 0 && !time->HasEvent(tag))
                time->StartEvent(interval, tag, false);
        } else if (lastActive || !open) {
            // Reached in the village played last and in a closed one. In an open village that was
            // not played last, the timer of a building that does not produce is left alone.
            time->RemoveEvent(tag);
            if (removeExclamation)
                removeExclamation(entity);
        }
    }
}

// True means the event was dealt with here. A finished production is not removed from the time
// manager, while the retiming, tax and bonus events are dropped at once and an ad reward is
// dropped when it is collected.
bool VillageProduction::OnTimeEvent(const TimeManager::TimeEvent& event)
{
    switch (VillageTimerTag::KindOf(event.tag)) {
    case VillageTimerTag::kProduction: {
        if (!mpVillage || !mpLayout || VillageTimerTag::FirstOf(event.tag) != mpVillage->GetId())
            return false;
        const int entityId = VillageTimerTag::SecondOf(event.tag);
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(entityId) : nullptr;
        if (entity && GetProductionInterval(entity) >= 0 && CanEntityProduce(mpVillage, entity))
            for (const auto& [id, slot] : mpLayout->slots)
                if (slot->GetCurrentEntityId() == entityId) {
                    if (showReadyMark)
                        showReadyMark(slot.get());
                    // Buildings of one kind share the event, so the first slot holding the entity
                    // gets the mark and the search ends.
                    break;
                }
        return true;
    }
    case VillageTimerTag::kProductionRetiming: {
        drop(event.tag);
        // Each speed-up re-times the running timers once: a second event at
        // the same factor (a restore, a second product) changes nothing.
        Profile* profile = Profile::getInstance();
        const int carried = profile ? std::max(1, profile->RetimedSpeedFactor) : 1;
        const int factor = speedFactor();
        // Going from 1 to 2, Retime(2, 1) halves what is left and the profile then records 2. The
        // next event finds both factors equal and skips the work, which would otherwise halve the
        // times again.
        if (factor != carried) {
            Retime(factor, carried);
            if (profile)
                profile->RetimedSpeedFactor = factor;
        }
        return true;
    }
    case VillageTimerTag::kAdReward: {
        const int currency = VillageTimerTag::FirstOf(event.tag);
        const int amount = VillageTimerTag::SecondOf(event.tag);
        VillageDefinition* village = mpVillage;
        const uint64_t tag = event.tag;
        // Collected once: the drop spawns, the event goes, both documents are
        // kept, in one write: a save holding the drop beside the event would
        // pay the reward twice.
        auto collected = std::make_shared<bool>(false); // shared by every copy of the function
        // The dialog may call this long after OnTimeEvent has returned, so it captures copies and
        // neither the event nor this object. That works because drop is static.
        auto collect = [village, currency, amount, tag, collected] {
            if (*collected)
                return;
            *collected = true;
            villagescene::saveInOneTransaction([&] {
                dispatchEvent(
                    new ORVEvent("SpawnAdReward", kORVEventSpawnAdReward, new ActionIntIntData(currency, amount)));
                drop(tag);
                if (village)
                    village->Save();
            });
        };
        postForPlayer(new ORVEvent("DisplayAdRewardDialog", kORVEventDisplayAdRewardDialog,
                                   new DisplayAdRewardDialogData(currency, amount, 1, collect)));
        if (Fuseboxx::IsEnabled()) {
            const Profile* profile = Profile::getInstance();
            const int state = village ? village->GetVillageState() : 0;
            const int closed = state == 3 || state == 4 ? 1 : 0;
            const int level = profile ? profile->Level : 0;
            FuseboxxHelper::Log("Ad viewed", "Level", 60, new FuseboxxAdViewedData{closed}, static_cast<float>(level));
            FuseboxxHelper::Log("Ad viewed", "Village ID", 60, new FuseboxxAdViewedData{closed},
                                static_cast<float>(village ? village->GetId() : -1));
        }
        return true;
    }
    case VillageTimerTag::kTaxes: {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const LandSpotDefinition* spot =
            definitions ? definitions->GetLandSpotDefinition(VillageTimerTag::FirstOf(event.tag)) : nullptr;
        if (spot)
            postForPlayer(new ORVEvent("TaxesReady", kORVEventTaxesReady, new ORVEventData<int>(spot->SpotValue)));
        // Dropped even when the land spot is unknown, so such an event does not come back.
        drop(event.tag);
        return true;
    }
    case VillageTimerTag::kExperienceBonusEnd:
        drop(event.tag);
        if (experienceBonusEnded)
            experienceBonusEnded();
        return true;
    case VillageTimerTag::kCastleTaxes:
        postForPlayer(new ORVEvent("CastleTaxesReady", kORVEventCastleTaxesReady,
                                   new ORVEventData<int>(VillageTimerTag::FirstOf(event.tag))));
        drop(event.tag);
        return true;
    default:
        return false;
    }
}

void VillageProduction::postForPlayer(ORVEvent* event)
{
    if (post)
        post(event);
    else
        dispatchEvent(event);
}

// Saves directly after removing, so that the time manager's document does not keep an event that
// has been answered.
void VillageProduction::drop(uint64_t tag)
{
    if (TimeManager* time = TimeManager::getInstance()) {
        time->RemoveEvent(tag);
        time->Save(true);
    }
}

// Scales each remaining time by carried / factor. With 600 seconds left, going from 1 to 2 leaves
// 300, and going back from 2 to 1 makes them 600 again.
void VillageProduction::Retime(int factor, int carried)
{
    TimeManager* time = TimeManager::getInstance();
    if (!time || !mpVillage || !mpLayout)
        return;
    factor = std::max(1, factor);
    carried = std::max(1, carried);
    // Two buildings of one kind share a tag: it is re-timed once.
    std::set<uint64_t> done;
    for (const auto& [id, slot] : mpLayout->slots) {
        const EntityDefinition* entity = entityOf(*slot);
        const uint64_t tag = GetProductionTag(entity);
        // The insert stands last in the condition, so just the tags that pass the other tests are
        // recorded, and a second building with the same tag is skipped before its time is scaled
        // twice.
        if (!entity || tag == 0 || !CanEntityProduce(mpVillage, entity) || !done.insert(tag).second)
            continue;
        const int64_t remaining = static_cast<int64_t>(
            static_cast<double>(time->GetRemainingTime(tag)) * carried / static_cast<double>(factor));
        // A time cut down to 0 is not restarted: 1 second at twice the speed gives 0.5, cut to 0,
        // and the present event simply runs out.
        if (remaining > 0) {
            time->RemoveEvent(tag);
            time->StartEvent(remaining, tag, false);
        }
    }
}
