#pragma once
// A village's sea trade port: a few trade offers on display, each a running
// timed event of the TimeManager (so they run on while the game is closed).
// When an offer runs out, is bought or all are rerolled, replacements are
// drawn at random, by weight, from the offers of the unlocked categories.
// Slots and categories come from the village's data-driven actions (74, 75)
// and are not saved: the village performs its buildings' actions again
// when it loads. The port talks to the rest of the game through events.
#include <cstdint>
#include <map>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Time/TimeManager.h"

struct TradeOfferDefinition;

class TradePort : public ORVEventListener {
public:
    // The kind of timed event that marks a trade offer.
    static constexpr uint32_t kOfferTimerKind = 6;
    static constexpr int kSetCategoryAction = 74;
    static constexpr int kAddSlotsAction = 75;
    // The village slot the port's building stands on.
    static constexpr int kSpotType = 505;
    // Price kinds: a currency of the profile, a resource of the village.
    static constexpr int kCurrencyPrice = 1;
    static constexpr int kVillageResourcePrice = 2;

    explicit TradePort(int villageId);
    ~TradePort() override;

    // The trade offer an event's payload points at, when it is one of the
    // table's; null otherwise.
    static TradeOfferDefinition* KnownOffer(const void* offer);
    // Whether the offer's price can be paid now: a village-priced offer
    // against the village's stock, a currency-priced one against the
    // player's balance; any other price kind cannot be paid.
    static bool CanPay(const std::map<int, int>* villageResources, const TradeOfferDefinition* offer);
    // Bits 48-63 the offer id, 32-47 the village id, 0-31 the kind 6.
    static uint64_t OfferTag(int villageId, int offerId);

    // Collects the running offers, takes the ones that ran out meanwhile,
    // and fills the free slots. Once per port.
    void Start();
    bool IsStarted() const { return mbStarted; }
    // Codes 74 (category on or off) and 75 (more or fewer slots); false for
    // every other code.
    bool HandleAction(int code, float first, float second);

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    int GetVillageId() const { return miVillageId; }
    int GetOfferSlots() const { return miOfferSlots; }
    const std::vector<int>& GetCategories() const { return mCategories; }
    const std::vector<TradeOfferDefinition*>& GetCurrentOffers() const { return mCurrentOffers; }

private:
    bool onTimeEvent(const TimeManager::TimeEvent& event);
    std::vector<TradeOfferDefinition*> DrawOffers();
    void StartOffers(const std::vector<TradeOfferDefinition*>& offers);
    std::vector<TradeOfferDefinition*> ExpireOffer(int offerId);
    void RerollAllOffers();
    void SortByRemainingTime();
    // Fewer offers on display than slots (negative slots count as more
    // than any number).
    bool HasFreeSlot() const;

    int miVillageId;
    int miOfferSlots = 0;
    bool mbStarted = false;
    std::vector<int> mCategories;
    std::vector<int> mExcludedOfferIds;
    std::vector<TradeOfferDefinition*> mCurrentOffers;
};
