/*
 * Keeps a village's displayed offers and their timers in step. Start rebuilds mCurrentOffers from
 * the timers still running and then registers onTimeEvent; an ended timer passes through
 * ExpireOffer, DrawOffers and StartOffers, and a reroll takes the same last two steps. DrawOffers
 * puts its picks on display and StartOffers gives them timers, so one needs the other.
 * HandleAction has to set slots and categories before Start: with the initial 0 slots, Start would
 * remove the running offers instead of keeping them.
 */
#include "Trade/TradePort.h"

#include <algorithm>
#include <cmath>

#include "Data/DefinitionsManager.h"
#include "Data/TradeOfferDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"

namespace {

// Cuts towards zero: 2.9 gives 2, -1.5 gives -1, NaN and infinities give 0.
int tradePortTruncate(float value)
{
    // Action parameters come from the tables; anything out of int range is
    // held at its edge.
    if (!std::isfinite(value))
        return 0;
    // The upper edge is the largest float below 2^31; INT_MAX itself would round up to 2^31 as a
    // float, and casting that to int is undefined.
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0f, 2147483520.0f));
}

} // namespace

TradePort::TradePort(int villageId) : miVillageId(villageId)
{
    StartListening();
}

TradePort::~TradePort()
{
    // The callback holds this, so it must go before the port does. The offers' timers stay in the
    // TimeManager, where the next port of this village finds them in Start.
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
}

uint64_t TradePort::OfferTag(int villageId, int offerId)
{
    // Offer 5 in village 2 gives 0x0005000200000006. Both ids are cut to 16 bits, and ExpireOffer
    // compares the decoded number with the full Id, so an offer id outside 0 to 65535 would not be
    // found again.
    return (uint64_t{static_cast<uint16_t>(offerId)} << 48) | (uint64_t{static_cast<uint16_t>(villageId)} << 32) |
           kOfferTimerKind;
}

bool TradePort::CanPay(const std::map<int, int>* villageResources, const TradeOfferDefinition* offer)
{
    if (!offer)
        return false;
    if (offer->CostKind == kVillageResourcePrice) {
        if (!villageResources)
            return false;
        // A resource without an entry counts as not payable, even at a cost of 0.
        const auto held = villageResources->find(offer->CostId);
        return held != villageResources->end() && held->second >= offer->CostAmount;
    }
    if (offer->CostKind == kCurrencyPrice) {
        const Profile* profile = Profile::getInstance();
        return profile && profile->GetCurrencyAmount(offer->CostId) >= offer->CostAmount;
    }
    return false;
}

void TradePort::RegisterEventTypes()
{
    addEventListener(this, kORVEventFinishTradeOffer);
    addEventListener(this, kORVEventRerollAllTradeOffers);
}

bool TradePort::HasFreeSlot() const
{
    return miOfferSlots < 0 || mCurrentOffers.size() < static_cast<size_t>(miOfferSlots);
}

void TradePort::Start()
{
    TimeManager* time = TimeManager::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (mbStarted || !time || !definitions)
        return;
    // The running offers are collected before the callback is registered, because a replayed event
    // may draw at once and that draw must count and exclude what is already on display.
    mCurrentOffers.clear();
    for (const auto& [id, offer] : definitions->GetTradeOffers())
        if (time->IsEventRunning(OfferTag(miVillageId, id)))
            mCurrentOffers.push_back(offer.get());
    // The replay hands over the offers that ran out while nobody listened.
    time->addCallback(this, [this](TimeManager::TimeEvent event, bool) { return onTimeEvent(event); }, true);
    // Negative slots take this branch too, but DrawOffers then returns nothing, so the running
    // offers simply stay.
    if (HasFreeSlot()) {
        StartOffers(DrawOffers());
    } else {
        // The sort puts the longest remaining time first, so trimming from the back drops the
        // offers closest to their end. With 2 slots and 300, 50 and 120 seconds left, the one with
        // 50 goes.
        SortByRemainingTime();
        while (miOfferSlots >= 0 && mCurrentOffers.size() > static_cast<size_t>(miOfferSlots)) {
            time->RemoveEvent(OfferTag(miVillageId, mCurrentOffers.back()->Id));
            mCurrentOffers.pop_back();
        }
    }
    mbStarted = true;
}

bool TradePort::onTimeEvent(const TimeManager::TimeEvent& event)
{
    // The callback also receives other timers, including those of other villages' ports; the kind
    // and village bits pick out this port's own.
    if ((event.tag & 0xffffffffu) != kOfferTimerKind ||
        ((event.tag >> 32) & 0xffffu) != static_cast<uint16_t>(miVillageId))
        return false;
    TimeManager* time = TimeManager::getInstance();
    if (!time)
        return false;
    // The old timer goes before the draw: DrawOffers may fall back on the same offer, and
    // StartOffers skips a tag that still has an event.
    time->RemoveEvent(event.tag);
    time->Save(false);
    StartOffers(ExpireOffer(static_cast<int>(event.tag >> 48)));
    return true;
}

std::vector<TradeOfferDefinition*> TradePort::ExpireOffer(int offerId)
{
    const auto it = std::find_if(mCurrentOffers.begin(), mCurrentOffers.end(),
                                 [&](const TradeOfferDefinition* offer) { return offer->Id == offerId; });
    if (it != mCurrentOffers.end()) {
        // Keeps the offer that just ended out of the next draw, unless nothing else is left.
        mExcludedOfferIds.push_back(offerId);
        mCurrentOffers.erase(it);
    }
    return DrawOffers();
}

std::vector<TradeOfferDefinition*> TradePort::DrawOffers()
{
    std::vector<TradeOfferDefinition*> drawn;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // Computed in long long so that negative slots give a negative count instead of wrapping.
    // Returning here leaves mExcludedOfferIds as it is, so those ids stay barred until a draw gets
    // past this point.
    const long long free = static_cast<long long>(miOfferSlots) - static_cast<long long>(mCurrentOffers.size());
    if (!definitions || free < 1)
        return drawn;
    for (const TradeOfferDefinition* offer : mCurrentOffers)
        mExcludedOfferIds.push_back(offer->Id);
    const std::vector<TradeOfferDefinition*> all = definitions->GetTradePortDefinitions(mCategories);
    std::vector<TradeOfferDefinition*> candidates;
    for (TradeOfferDefinition* offer : all)
        if (std::find(mExcludedOfferIds.begin(), mExcludedOfferIds.end(), offer->Id) == mExcludedOfferIds.end())
            candidates.push_back(offer);
    // The exclusions last for one draw. If they left no candidate, anything in the categories that
    // is not on display is allowed again, the offer that just ended included.
    mExcludedOfferIds.clear();
    if (candidates.empty())
        for (TradeOfferDefinition* offer : all)
            if (std::find(mCurrentOffers.begin(), mCurrentOffers.end(), offer) == mCurrentOffers.end())
                candidates.push_back(offer);
    if (candidates.empty())
        return drawn;
    // There may be fewer candidates than free slots; the remaining slots then stay empty until a
    // later draw.
    const size_t picks = std::min(static_cast<size_t>(free), candidates.size());
    for (size_t pick = 0; pick < picks; ++pick) {
        // One pass: each candidate of weight w replaces the choice with
        // chance w / (sum so far), which picks it with chance w / total.
        TradeOfferDefinition* chosen = nullptr;
        long long sum = 0;
        for (TradeOfferDefinition* candidate : candidates) {
            // With weights 1 and 3 the first is taken at 1/1 and the second replaces it at 3/4,
            // which leaves chances of 1/4 and 3/4. A weight of 0 is never chosen.
            sum += candidate->Weight;
            if (candidate->Weight < 1 || sum <= 0)
                continue;
            if (GameRandom::NextUnit() <= static_cast<double>(candidate->Weight) / static_cast<double>(sum))
                chosen = candidate;
        }
        if (!chosen)
            continue;
        mCurrentOffers.push_back(chosen);
        drawn.push_back(chosen);
        // A chosen offer leaves the pool, so one draw cannot show it twice, and the next pick
        // weighs only the rest.
        candidates.erase(std::find(candidates.begin(), candidates.end(), chosen));
    }
    return drawn;
}

void TradePort::StartOffers(const std::vector<TradeOfferDefinition*>& offers)
{
    TimeManager* time = TimeManager::getInstance();
    if (!time)
        return;
    for (TradeOfferDefinition* offer : offers) {
        const uint64_t tag = OfferTag(miVillageId, offer->Id);
        // An offer whose timer exists keeps it; starting it again would reset its time.
        if (time->HasEvent(tag))
            continue;
        dispatchEvent(new ORVEvent("New trade offer", kORVEventNewTradeOffer, new TradeOfferData(miVillageId, offer)));
        time->StartEvent(std::max(offer->Duration, 0), tag, false);
    }
    // Saved even when no offer was drawn; the list is sorted and announced only when there was
    // one.
    time->Save(false);
    if (offers.empty())
        return;
    SortByRemainingTime();
    dispatchEvent(new ORVEvent("Refresh trade offer list", kORVEventRefreshTradeOfferList,
                               new ORVEventData<int>(miVillageId)));
}

void TradePort::SortByRemainingTime()
{
    const TimeManager* time = TimeManager::getInstance();
    if (!time)
        return;
    const int village = miVillageId;
    // Stable, so offers with equal time left keep their order on display.
    std::stable_sort(mCurrentOffers.begin(), mCurrentOffers.end(),
                     [time, village](const TradeOfferDefinition* a, const TradeOfferDefinition* b) {
                         return time->GetRemainingTime(OfferTag(village, a->Id)) >
                                time->GetRemainingTime(OfferTag(village, b->Id));
                     });
}

void TradePort::RerollAllOffers()
{
    TimeManager* time = TimeManager::getInstance();
    if (!time)
        return;
    // Everything on display is barred from the draw that follows, so a reroll brings different
    // offers as long as the categories hold any others. The display must be emptied before
    // DrawOffers, which counts it against the slots.
    mExcludedOfferIds.clear();
    for (const TradeOfferDefinition* offer : mCurrentOffers) {
        mExcludedOfferIds.push_back(offer->Id);
        time->RemoveEvent(OfferTag(miVillageId, offer->Id));
    }
    time->Save(false);
    mCurrentOffers.clear();
    StartOffers(DrawOffers());
}

TradeOfferDefinition* TradePort::KnownOffer(const void* offer)
{
    // The payload carries a bare pointer: only an offer of the table is
    // taken for one.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!offer || !definitions)
        return nullptr;
    // Compares addresses only and never reads through the given pointer, so a stale one is
    // harmless here.
    for (const auto& [id, known] : definitions->GetTradeOffers())
        if (known.get() == offer)
            return known.get();
    return nullptr;
}

bool TradePort::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    // Each port hears these events, so the payload's village id decides whether this one acts. A
    // finished offer is not taken off display here: its timer is ended, and onTimeEvent makes the
    // exchange.
    if (event->GetType() == kORVEventRerollAllTradeOffers) {
        const auto* data = event->GetDataAs<ORVEventData<int>>();
        if (data && data->mValue == miVillageId && mbStarted)
            RerollAllOffers();
    } else if (event->GetType() == kORVEventFinishTradeOffer) {
        const auto* data = event->GetDataAs<TradeOfferData>();
        const TradeOfferDefinition* offer = data && data->mValue == miVillageId ? KnownOffer(data->mOffer) : nullptr;
        if (offer)
            if (TimeManager* time = TimeManager::getInstance())
                time->FinishEventNow(OfferTag(miVillageId, offer->Id));
    }
    return false;
}

bool TradePort::HandleAction(int code, float first, float second)
{
    if (code == kAddSlotsAction) {
        // Adds to the slots, and a negative value takes some away: 3 slots and -1.0 give 2. The
        // sum is made in long long so it cannot overflow before the clamp. Nothing is drawn here;
        // new slots fill at the next draw.
        const long long slots = static_cast<long long>(miOfferSlots) + tradePortTruncate(first);
        miOfferSlots = static_cast<int>(std::clamp<long long>(slots, INT32_MIN, INT32_MAX));
        return true;
    }
    if (code != kSetCategoryAction)
        return false;
    const int category = tradePortTruncate(first);
    const auto it = std::find(mCategories.begin(), mCategories.end(), category);
    // Exactly 0 switches the category off, any other value on; switching one on twice keeps a
    // single entry.
    if (second == 0.0f) {
        if (it != mCategories.end())
            mCategories.erase(it);
    } else if (it == mCategories.end()) {
        mCategories.push_back(category);
    }
    std::sort(mCategories.begin(), mCategories.end());
    return true;
}
