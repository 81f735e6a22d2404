// Purchases turned into game state, the offers the shop lists, and the daily
// bundle rotation.
#include "Profile/Profile.h"
#include "Profile/ProfileHelpers.h"
#include "kiln/platform/Application.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/PromoDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "InApp/InApp.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Time/TimeManager.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// The count of purchases the service has not confirmed, reported as its
// fourth currency.
void registerInAppBalance(int balance)
{
    // Without the service instance the report is skipped. HandlePaymentVerification is the caller,
    // and only after it has checked that the service is enabled.
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        fuseboxx->RegisterCurrency(4, balance);
}

// Links opened by the social and rating offers.
constexpr const char* kFacebookAppLink = "fb://profile/marlwick2";
constexpr const char* kFacebookWebLink = "https://www.facebook.com/marlwick2";
constexpr const char* kTwitterWebLink = "https://twitter.com/marlwick2";
constexpr const char* kReviewLink = "https://apps.example.com/marlwick2/review";
constexpr const char* kCrossPromotionLink = "https://apps.example.com/marlwick-kingdoms";

// The links of the like, follow, rate and other-game products open through
// the host's opener, which refuses what is not a web address.
bool OpenLink(const std::string& url)
{
    // False means either no application instance or a refused link; case 5 of
    // HandleInAppTransaction relies on this to try its second link.
    kiln::Application* application = kiln::Application::getInstance();
    return application && application->openURL(url);
}

using ProfileHelpers::store;
using ProfileHelpers::runningScene;

// Falls back to the key itself when there is no localisation manager, so a popup still shows
// something instead of an empty line.
std::string text(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

// The event is allocated here and belongs to the caller, who either puts it in a PendingEvents or
// dispatches it.
ORVEvent* intEvent(const char* name, int type, int value)
{
    return new ORVEvent(name, type, new ORVEventData<int>(value));
}

// The bits choose what the top bar refreshes. In this file 1 goes with gold, 0x20 with runes and 8
// with free workers.
ORVEvent* topBarEvent(int bits)
{
    return new ORVEvent("UpdateTopBar", kORVEventUpdateTopBar, new UpdateTopBarData(bits, true));
}

// Reward kinds as the grants below read them: 1 is a currency, 2 a village resource or free
// workers, 3 a tool, 4 a lasting effect, 5 a crest. The meaning of a reward's type depends on its
// kind, so the two must be tested together.
bool hasKind(const InAppDefinition* d, int kind)
{
    return std::any_of(d->param1.begin(), d->param1.end(), [&](const InAppReward& r) { return r.kind == kind; });
}

// An empty reward list counts as 0, so updateBoost can compare products without checking for
// rewards first.
int firstRewardAmount(const InAppDefinition* d)
{
    return d->param1.empty() ? 0 : d->param1.front().value;
}

// The number in a price text, whatever the store's locale wrote around it
// ("1,99 €", "$1.99", "2.5").
double InAppPriceValue(const std::string& price)
{
    // Leading currency signs are skipped because nothing has been collected yet, and the first
    // comma or point becomes the decimal point. "$1.99" gives 1.99; in "1,99 €" the space is
    // passed over and the sign after it ends the scan, again giving 1.99.
    std::string number;
    for (char c : price) {
        if (c >= '0' && c <= '9')
            number += c;
        else if ((c == ',' || c == '.') && !number.empty() && number.find('.') == std::string::npos)
            number += '.';
        else if (!number.empty() && c != ' ' && c != '\xA0')
            break;
    }
    // A text without digits, or an empty one, is worth 0, so it adds nothing to InappsValueSum.
    return number.empty() ? 0.0 : std::atof(number.c_str());
}

// A day number that rises by one every 86400 seconds: a time of 172800 gives 2, and so does every
// second until 259199. UpdateDailyOffer takes its remainder to notice that the day has changed.
int64_t today()
{
    return TimeManager::GetCurrentTime() / 86400;
}

// The events a transaction posts once its popup closes (or on the next
// frame). They are posted at most once; those never posted are freed with
// the last holder.
struct PendingEvents {
    // Raw pointers owned by this struct until postAll hands them over.
    std::vector<ORVEvent*> events;
    PendingEvents() = default;
    // Copying is forbidden because two copies would delete the same events. Holders share one
    // instance through a shared_ptr instead.
    PendingEvents(const PendingEvents&) = delete;
    PendingEvents& operator=(const PendingEvents&) = delete;
    ~PendingEvents()
    {
        for (ORVEvent* event : events)
            delete event;
    }
    void postAll()
    {
        std::vector<ORVEvent*> list;
        // The list is emptied before the first dispatch. A handler that leads back here finds
        // nothing to post, and the destructor no longer sees events that have been handed on.
        list.swap(events);
        for (ORVEvent* event : list)
            dispatchEvent(event);
    }
};

} // namespace

// Handles each answer to a purchase. It grants what the product brings, saves, and then either
// shows a confirmation popup or unlocks the shop on the next scene step. Currency and effects
// change at once, while most interface events wait in a queue until the popup closes. A restored
// or replayed transaction is quiet: it may still grant, but most categories then queue no purchase
// events. The definition may be null when the answer concerns no single product, such as the end
// of a restore.
void Profile::HandleInAppTransaction(bool success, bool restored, bool replayed, InAppDefinition* definition,
                                     const std::string& error)
{
    // Shared because the lambdas at the end outlive this call. The last of them to go frees
    // whatever was not posted.
    auto queued = std::make_shared<PendingEvents>();
    // An alias into the shared holder, valid as long as queued is.
    std::vector<ORVEvent*>& pending = queued->events;
    bool confirm = false;
    const bool quiet = restored || replayed;
    std::vector<const InAppDefinition*> handled;

    // The first reward of a product through AddCurrency; products of these
    // categories carry at least one, and one without any grants nothing.
    auto grantFirst = [&](const InAppDefinition* d, const std::string& reason) {
        if (d->param1.empty()) {
            kiln::log("Profile::HandleInAppTransaction: product %d has no reward", d->id);
            return;
        }
        const InAppReward& r = d->param1.front();
        AddCurrency(r.type, r.value, reason);
    };
    // Only a stronger boost replaces the held one, judged by the first reward's amount. With a
    // held boost of 20, buying one of 10 changes nothing, while one of 30 takes over. A held id
    // that resolves to no product is replaced too.
    auto updateBoost = [&](const InAppDefinition* d) {
        if (CurrentXPBonusBoost == d->id)
            return;
        const InAppDefinition* held = store() ? store()->GetInAppDefinition(CurrentXPBonusBoost) : nullptr;
        if (!held || firstRewardAmount(held) < firstRewardAmount(d))
            CurrentXPBonusBoost = d->id;
    };
    // Categories 2 and 11: paid in runes; false when the runes do not reach.
    auto payInRunes = [&](const InAppDefinition* d, const std::string& reason) {
        // For these two categories param2 holds a whole number of runes, unlike category 1, where
        // it is the store's price text.
        const int price = std::atoi(d->param2.c_str());
        // Changes not yet booked count as well: 50 runes with a pending change of -10 do not cover
        // a price of 45. The sum is taken in 64 bits so that it cannot overflow.
        if (int64_t{Runes} + PendingRunesChange < price) {
            if (MWScene* running = runningScene())
                running->ShowPopupForMoreCurrency(CurrencyRunes, reason);
            return false;
        }
        grantFirst(d, "in app purchase");
        AddRunes(-price, reason);
        return true;
    };
    // Categories 4 and 10: every currency and tool entry, with the bonus events.
    auto grantBundle = [&](const InAppDefinition* d, const char* reason) {
        // The flags gather what was granted, so a bundle with three gold entries still sends one
        // gold event and one top bar update.
        bool gold = false, runes = false, tool = false;
        for (const InAppReward& r : d->param1) {
            if (r.kind == 1) {
                AddCurrency(r.type, r.value, reason);
                gold = gold || r.type == CurrencyGold;
                // A kind 3 entry is taken only when its type resolves to an entity definition;
                // other entries are passed over without stopping the bundle.
                runes = runes || r.type == CurrencyRunes;
            } else if (r.kind == 3 && store() && store()->GetEntityDefinition(r.type)) {
                UnlockTool(r.type);
                AddTools(r.type, r.value);
                tool = true;
            }
        }
        // These bonus events go out at once, whereas the top bar updates below join the queue and
        // wait for the popup to close.
        if (gold)
            dispatchEvent(new ORVEvent("MoneyCollectedFromBonus", kORVEventMoneyCollectedFromBonus));
        if (runes)
            dispatchEvent(new ORVEvent("RunesCollectedFromBonus", kORVEventRunesCollectedFromBonus));
        if (tool)
            dispatchEvent(new ORVEvent("ToolCollectedFromBonus", kORVEventToolCollectedFromBonus));
        if (gold)
            pending.push_back(topBarEvent(1));
        if (runes)
            pending.push_back(topBarEvent(0x20));
    };
    // Takes the pointer by reference, so the switch to the current product holds for the rest of
    // the transaction: the grant, the event ids, the crests and the popup. Several bundles can
    // share one store identifier (see GetStoreProductDefinitions), so the product named by the
    // store need not be the one the player chose. The category must match, or the original stays.
    auto retarget = [&](InAppDefinition*& d, int category) {
        if (d->id == CurrentInApp || !store())
            return;
        InAppDefinition* current = store()->GetInAppDefinition(CurrentInApp);
        if (current && current->category == category)
            d = current;
    };

    // Answers without a product. While a restore is running, only a restored answer closes it,
    // clears the flag and reports the outcome; other answers stay silent so that the flag survives
    // until then. Outside a restore, a cancelled payment is silent and any other answer is
    // reported unless it is marked as restored.
    if (!definition) {
        if (IsRestoringPurchases && restored) {
            IsRestoringPurchases = false;
            if (success)
                pending.push_back(new ORVEvent("RefreshInAppTab", kORVEventRefreshInAppTab));
            confirm = true;
        } else if (IsRestoringPurchases) {
            confirm = false;
        } else if (!success && error == InApp::kPaymentCancelled) {
            // The player said no to the store: nothing to tell them.
            confirm = false;
        } else {
            confirm = !restored;
        }
    } else if (!success) {
        // A failed purchase of a known product grants nothing but is always reported.
        confirm = true;
    } else {
        confirm = !quiet;
        // Cleared only when a rune payment is refused, so that an unpaid product does not unlock
        // its crests below.
        bool crests = true;
        // What this grant brings counts as credited from outside a board; a
        // replay is the board's own record handed out again.
        std::optional<OutsideBoardCredit> outside;
        // The credit object lives until the end of this branch, so it spans both the switch and
        // the crest loop. Moving it into a narrower scope would leave part of the grant outside
        // it.
        if (!replayed)
            outside.emplace(*this);
        // Category decides how a product is paid for and what it does. 1 and 12 are granted
        // directly, 2 and 11 cost runes, 3 is a lasting purchase, 4 is the daily bundle and 10 the
        // other bundles, 5 to 8 open links, 9 starts a restore and 13 gives resources or workers.
        switch (definition->category) {
        case 1:
            grantFirst(definition, "in app purchase");
            InappsValueSum += InAppPriceValue(definition->param2);
            if (!quiet) {
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
                pending.push_back(topBarEvent(0x20));
                // A product that also carries a crest sends the shop to a tab, 1 here and 2 for
                // the rune-paid category below.
                if (hasKind(definition, 5))
                    pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 1));
            }
            break;
        case 2:
        case 11: {
            const bool boost = definition->category == 11;
            const char* reason = boost ? "buy xp bonus time" : "buy coins";
            if (!payInRunes(definition, reason)) {
                // A refused payment is turned into a failure without a confirmation, since
                // payInRunes has already asked for the more-currency popup. Clearing success also
                // keeps the code below from enabling save dumping for a purchase that granted
                // nothing.
                success = false;
                crests = false;
                confirm = false;
                break;
            }
            if (boost)
                updateBoost(definition);
            if (!quiet) {
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
                if (!boost)
                    pending.push_back(topBarEvent(1));
                pending.push_back(topBarEvent(0x20));
                if (boost)
                    pending.push_back(new ORVEvent("XPBonusAdded", kORVEventXPBonusAdded));
                else if (hasKind(definition, 5))
                    pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 2));
            }
            break;
        }
        case 3:
            // A replay skips the effects and the ownership record. A restored purchase does go
            // through them, only without the purchase events.
            if (replayed) {
                confirm = false;
                break;
            }
            // The returned events become the queue's property here.
            for (ORVEvent* event : ApplyNonConsumableEffects(definition))
                pending.push_back(event);
            if (!quiet) {
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
                pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 3));
            }
            break;
        case 4:
            retarget(definition, 4);
            grantBundle(definition, "in app bundle purchase");
            if (!quiet) {
                // Marking the bundle used also moves the daily rotation on, so CurrentDailyOffer
                // may already be another product when the queued events are posted.
                MarkDailyOfferUsed(definition->id, true);
                pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 3));
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
                pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 3));
            }
            break;
        case 5:
        case 6:
            // Links open and one-time flags are set only on a fresh request, while the reward
            // below is granted for restored and replayed ones too. The flag slots are 0 and 1
            // here, and 2 and 3 for categories 7 and 8.
            if (!quiet) {
                const bool facebook = definition->category == 5;
                InAppOneTimeOffers[facebook ? 0 : 1] = true;
                if (facebook) {
                    // The app link is tried first, and the web page opens only if that one is
                    // refused.
                    if (!OpenLink(kFacebookAppLink))
                        OpenLink(kFacebookWebLink);
                } else {
                    OpenLink(kTwitterWebLink);
                }
                pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 3));
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
                pending.push_back(topBarEvent(0x20));
            }
            grantFirst(definition, definition->category == 5 ? "facebook like" : "twitter follow");
            break;
        case 7:
        case 8:
            if (!quiet) {
                InAppOneTimeOffers[definition->category == 7 ? 2 : 3] = true;
                OpenLink(definition->category == 7 ? kReviewLink : kCrossPromotionLink);
                pending.push_back(intEvent("ChangeInAppTab", kORVEventChangeInAppTab, 3));
            }
            // Nothing is granted in these two categories, so no confirmation is shown.
            confirm = false;
            break;
        case 9:
            // This only starts the restore. Its results come back later through this same method,
            // ending with an answer that has no definition and is marked restored.
            if (!replayed && InApp::IsEnabled() && InApp::getInstance()->CanRestoreTransactions()) {
                // Set first: a store may answer before the call returns, and
                // the closing answer looks for the flag.
                IsRestoringPurchases = true;
                InApp::getInstance()->RestoreCompletedTransactions();
            }
            confirm = false;
            break;
        case 10:
            retarget(definition, 10);
            grantBundle(definition, "in app bundle purchase");
            // A board's replay of it is no new purchase: it thanks nobody
            // and is not noted again.
            if (!replayed)
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
            // Unlike the categories above, a restored bundle of this kind is confirmed as well;
            // only a replay stays silent.
            confirm = !replayed;
            break;
        // Adds the same boost as category 11, but no runes are taken.
        case 12:
            grantFirst(definition, "in app purchase");
            updateBoost(definition);
            if (!quiet) {
                pending.push_back(intEvent("InAppBought", kORVEventInAppBought, definition->id));
                pending.push_back(new ORVEvent("XPBonusAdded", kORVEventXPBonusAdded));
            }
            break;
        case 13: {
            bool workers = false;
            for (const InAppReward& r : definition->param1) {
                if (r.kind != 2)
                    continue;
                // Type 31 is the free worker count, which the profile holds itself; every other
                // resource goes to the current village, and is skipped when there is none.
                if (r.type == 31) {
                    const int old = FreeWorkers;
                    // Added in 64 bits and clamped, so an extreme reward stops at the limit of int
                    // instead of wrapping. The old count travels with the event: 2 workers plus 3
                    // reports 5 and 2.
                    FreeWorkers = static_cast<int>(std::clamp<int64_t>(int64_t{old} + r.value, INT32_MIN, INT32_MAX));
                    pending.push_back(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                                                   new ResourceCountChangedData(31, FreeWorkers, old)));
                    workers = true;
                } else if (CurrentVillageDefinition) {
                    CurrentVillageDefinition->AddResource(r.type, r.value, true);
                }
            }
            if (workers)
                pending.push_back(topBarEvent(8));
            confirm = true;
            break;
        }
        default:
            confirm = false;
            break;
        }
        // Crests may come with any category, which is why they are unlocked here and not in the
        // cases.
        if (crests)
            for (const InAppReward& r : definition->param1)
                if (r.kind == 5)
                    UnlockedCrests.insert(r.type);
        // A board's replay never asks the player anything.
        if (replayed)
            confirm = false;
    }

    // What a purchase granted is the player's from now on, and the store
    // hears the transaction is finished as soon as this returns: it goes to
    // the disk even at the main menu (where the journal's purchases come
    // back at launch), whose writes otherwise wait for the game proper.
    if (definition && success)
        if (CloudSaveManager* saves = CloudSaveManager::getInstance())
            saves->enableSaveDumping();
    // Saves on every path, failures included, and before any popup, so the grant does not depend
    // on the player closing it.
    SaveWithAchievements();
    MWScene* scene = runningScene();
    if (scene)
        scene->ClosePopup(30);

    if (confirm) {
        // Starts from the failure text and moves to a success text only when success is set.
        // Categories 7 to 9 turn confirmation off, so the range below matters for 5 and 6. The end
        // of a successful restore has no definition and takes the purchase title with the restore
        // message.
        const char* title = "inapp_purchase_failed_h";
        if (definition && success)
            title = definition->category >= 5 && definition->category <= 9 ? "inapp_rate_ok_h" : "inapp_purchase_ok_h";
        else if (!definition && restored && success)
            title = "inapp_purchase_ok_h";
        // Each outcome gets its own message: a success never reads as a failure.
        const char* body = "inapp_purchase_failed_t";
        if (restored)
            body = success ? "restore_success" : "restore_fail";
        else if (definition && success)
            body = definition->category >= 5 && definition->category <= 9 ? "inapp_rate_ok_t" : "inapp_purchase_ok_t";
        // Runs when the popup is closed. It holds the event queue by value, which keeps the events
        // alive until then, and it uses this, so the profile must outlive the popup.
        auto completion = [this, queued]() {
            queued->postAll();
            if (MWScene* running = runningScene())
                running->ClosePopup(21);
            // The shop the purchase started from takes touches again.
            if (MWPopup* shop = MWScene::FindPopupInRunningScene(10))
                shop->SetTouchEnabled(true);
            // The shop button is released here and not earlier, so it stays locked while the
            // confirmation is open.
            InAppsUnlocked = true;
            dispatchEvent(new ORVEvent("LockInAppButton", kORVEventLockInAppButton, new ORVEventData<bool>(true)));
        };
        dispatchEvent(new ORVEvent("ShowInAppConfirmation", kORVEventShowInAppConfirmation,
                                   new InAppConfirmationData(success, true, text(title), text(body), text("ok_button"),
                                                             completion, definition)));
        // After a successful restore without a product this event carries a null definition.
        if (success)
            dispatchEvent(new ORVEvent("HideSpecialOffer", kORVEventHideSpecialOffer,
                                       new ORVEventData<InAppDefinition*>(definition)));
        return;
    }
    if (!scene)
        return; // the queued events are freed with their holder
    // The path without a popup does the same unlocking as the completion above, but has no
    // confirmation popup to close.
    auto post = [this, queued]() {
        queued->postAll();
        if (MWPopup* shop = MWScene::FindPopupInRunningScene(10))
            shop->SetTouchEnabled(true);
        InAppsUnlocked = true;
        dispatchEvent(new ORVEvent("LockInAppButton", kORVEventLockInAppButton, new ORVEventData<bool>(true)));
    };
    // A delay of zero moves the posting out of this call to the scene's next action step. If the
    // scene drops the action first, the lambda goes with it and the queue is freed.
    scene->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.0f), kiln::CallFunc::create(post), nullptr));
}

// Applies the lasting effects of a product and records it as owned. The values are set, not added
// up, so applying the same product again leaves the same factors and limits. The caller owns the
// returned events and must post or free them.
std::vector<ORVEvent*> Profile::ApplyNonConsumableEffects(const InAppDefinition* definition)
{
    std::vector<ORVEvent*> events;
    if (!definition)
        return events;
    for (const InAppReward& r : definition->param1) {
        // Other reward kinds in the product are ignored here; crests, for one, are handled by
        // HandleInAppTransaction.
        if (r.kind != 4)
            continue;
        switch (r.type) {
        case 1:
            if (DefinitionsManager* definitions = store()) {
                definitions->UnlockColors(r.value);
                definitions->UnlockCoatColors(r.value);
            }
            break;
        case 2:
            EntityTimerSpeedFactor = r.value;
            // This test depends on the product being recorded only after the loop. If it were
            // recorded first, a new purchase would look like an old one and the timer event below
            // would not be started.
            if (IsNonConsumablePurchased(definition->id)) {
                // Owned before: the saved timers already run at this speed.
                RetimedSpeedFactor = r.value;
            } else if (TimeManager* time = TimeManager::getInstance()) {
                time->StartEventEndingAt(0, 5);
                time->Save(false);
            }
            break;
        case 3:
            ToolLimitMultiplier = r.value;
            break;
        case 4:
            ExtraChallengeSlots = r.value;
            // Returned instead of dispatched, so that the caller decides when listeners hear of
            // the new slot count.
            events.push_back(new ORVEvent("ValidateGenericChallenges", kORVEventValidateGenericChallenges,
                                          new ORVEventData<bool>(true)));
            break;
        default:
            break;
        }
    }
    AddPurchasedNonConsumable(definition->id);
    return events;
}

// Records the product and every other category 3 product with exactly the same rewards in the same
// order. If a full-price and a reduced product both carry kind 4, type 3, value 2, buying either
// marks both as owned, so the twin is not put forward as a special offer.
void Profile::AddPurchasedNonConsumable(int id)
{
    if (IsNonConsumablePurchased(id))
        return;
    // Recorded before the lookup, so an id without an active definition still counts as owned;
    // only the search for twins is skipped.
    PurchasedNonConsumableIAPs.push_back(id);
    const InAppDefinition* product = store() ? store()->GetActiveInAppDefinition(id) : nullptr;
    if (!product)
        return;
    auto same = [](const InAppReward& a, const InAppReward& b) {
        return a.kind == b.kind && a.type == b.type && a.value == b.value;
    };
    for (const auto& [otherId, other] : store()->GetInApps()) {
        if (otherId == id || other->category != 3 || IsNonConsumablePurchased(otherId))
            continue;
        // The sizes are compared first because this form of std::equal reads as many elements from
        // the second list as the first one has.
        if (other->param1.size() == product->param1.size() &&
            std::equal(other->param1.begin(), other->param1.end(), product->param1.begin(), same))
            PurchasedNonConsumableIAPs.push_back(otherId);
    }
}

bool Profile::IsTransactionCredited(const std::string& transactionId) const
{
    return std::find(CreditedTransactionIDs.begin(), CreditedTransactionIDs.end(), transactionId) !=
           CreditedTransactionIDs.end();
}

// Keeps the latest transaction ids in order of arrival. Empty ids are not stored, since one entry
// would then match every transaction without an id.
void Profile::RememberCreditedTransaction(const std::string& transactionId)
{
    if (transactionId.empty() || IsTransactionCredited(transactionId))
        return;
    CreditedTransactionIDs.push_back(transactionId);
    // The surplus is cut from the front, where the oldest ids are. A list that is several entries
    // too long is brought back to the limit in one step.
    if (CreditedTransactionIDs.size() > kCreditedTransactionsKept)
        CreditedTransactionIDs.erase(CreditedTransactionIDs.begin(),
                                     CreditedTransactionIDs.end() - static_cast<long>(kCreditedTransactionsKept));
}

bool Profile::IsNonConsumablePurchased(int id) const
{
    return std::find(PurchasedNonConsumableIAPs.begin(), PurchasedNonConsumableIAPs.end(), id) !=
           PurchasedNonConsumableIAPs.end();
}

// Marks a bundle as used in the current round; a second call for the same id does nothing. With
// advance set, the next offer is chosen at once. RefreshDailyOffers passes false because it is
// still rebuilding the lists.
void Profile::MarkDailyOfferUsed(int id, bool advance)
{
    if (std::find(UsedBundleIndeces.begin(), UsedBundleIndeces.end(), id) != UsedBundleIndeces.end())
        return;
    UsedBundleIndeces.push_back(id);
    // UpdateDailyOffer searches this list by bisection and compares it with the sorted list of
    // current bundles, so it must stay sorted.
    std::sort(UsedBundleIndeces.begin(), UsedBundleIndeces.end());
    if (advance)
        UpdateDailyOffer(false);
    // Sent after the update, so listeners already find the new daily offer.
    dispatchEvent(new ORVEvent("RefreshInAppButton", kORVEventRefreshInAppButton));
}

// Keeps the count of unconfirmed purchases: a failed check raises it, a passed one lowers it, but
// not below zero. From 0, one failure and then two successes give 1, 0, 0, and the last step
// neither reports nor saves. Analytics are logged only for verified purchases.
void Profile::HandlePaymentVerification(bool verified, InAppDefinition* definition)
{
    if (!Fuseboxx::IsEnabled())
        return;
    // The verdict arrives after the purchase's own save: a changed balance is
    // saved here, or it would be lost with the next quit.
    if (!verified) {
        // Stays at INT32_MAX once there, since adding one more would overflow.
        InAppPurchasesBalance = InAppPurchasesBalance == INT32_MAX ? INT32_MAX : InAppPurchasesBalance + 1;
        registerInAppBalance(InAppPurchasesBalance);
        SaveWithAchievements();
        return;
    }
    if (InAppPurchasesBalance >= 1) {
        --InAppPurchasesBalance;
        registerInAppBalance(InAppPurchasesBalance);
        SaveWithAchievements();
    }
    if (definition)
        LogInAppPurchaseAnalytics(definition);
}

// Reports a purchase that has already been credited, so the balances before it are worked out
// backwards from the current ones. Without a running scene only the currency totals at the end are
// logged.
void Profile::LogInAppPurchaseAnalytics(const InAppDefinition* definition)
{
    if (!definition)
        return;
    const MWScene* scene = runningScene();
    if (scene) {
        const int started = GetStartedVillagesCount();
        const bool special = definition->sale > 0;
        if (definition->category == 2) {
            int64_t gained = 0;
            for (const InAppReward& r : definition->param1)
                if (r.kind == 1 && r.type == 1)
                    gained += r.value;
            const int64_t price = std::atoi(definition->param2.c_str());
            // Builds a new object for every Log call, so no two calls share a payload. With 30
            // runes and 700 gold left after buying 500 gold for 20 runes, it reports 50 runes and
            // 200 gold.
            auto payload = [&] {
                return new FuseboxxCoinsBoughtData{started, Runes + price, Gold - gained, Level, PayUser};
            };
            char product[256];
            // A description that does not fit is cut, and the text still ends properly; the id at
            // the end may then be lost.
            std::snprintf(product, sizeof product, "%s %i", definition->desc.c_str(), definition->id);
            FuseboxxHelper::Log("Coins bought", "Scene", scene->GetSceneName(), 24, payload());
            FuseboxxHelper::Log("Coins bought", "Coins product", product, 24, payload());
            FuseboxxHelper::Log("Coins bought", "Source", InAppPopupSource, 24, payload());
        } else if (definition->downloadable) {
            int64_t runes = 0;
            for (const InAppReward& r : definition->param1)
                if (r.kind == 1 && r.type == 2)
                    runes += r.value;
            auto payload = [&] { return new FuseboxxIAPBoughtData{started, Runes - runes, Level, PayUser, special}; };
            FuseboxxHelper::Log("IAP Bought", "IAP ID", 27, payload(), static_cast<float>(definition->id));
            FuseboxxHelper::Log("IAP Bought", "Scene", scene->GetSceneName(), 27, payload());
            FuseboxxHelper::Log("IAP bought", "Source", InAppPopupSource, 27, payload());
            // Set only after the payloads above were built, so a player's first purchase is still
            // reported as made by someone who had not paid before.
            if (!PayUser) {
                PayUser = true;
                FuseboxxHelper::Log("IAP bought first time", "IAP ID", 23,
                                    new FuseboxxIAPBoughtFirstTimeData{started, Runes - runes, Level, special},
                                    static_cast<float>(definition->id));
            }
        } else if (definition->category == 5 || definition->category == 6 || definition->category == 8) {
            FuseboxxHelper::Log("Social interactions", "Type", definition->param2, 44,
                                new FuseboxxCastleBuiltData{Level});
        } else if (definition->category == 7) {
            FuseboxxHelper::Log("Rate game", "Source", InAppPopupSource == "Popup promo" ? "popup" : "store", 45,
                                new FuseboxxCastleBuiltData{Level});
        }
    }
    // One total per currency type 1 to 3. The range test keeps the index inside the array. Two
    // rewards of type 2 worth 10 and 5 are logged once as 15.
    int64_t sums[3] = {0, 0, 0};
    for (const InAppReward& r : definition->param1)
        if (r.kind == 1 && r.type >= 1 && r.type <= 3)
            sums[r.type - 1] += r.value;
    for (int i = 0; i < 3; ++i)
        if (sums[i] != 0)
            FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(i + 1), 41,
                                FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kInapp, sums[i]));
}

// ---- Offers

std::vector<InAppDefinition*> Profile::GetOfferedInApps()
{
    // Starts from the active products, takes out those the promotions switch off and adds those
    // they switch on. It also writes enabledOverride into the shared definitions, so a call has
    // effects beyond the returned list.
    std::vector<InAppDefinition*> offered;
    DefinitionsManager* definitions = store();
    if (!definitions)
        return offered;
    const PromoDefinition* global = definitions->GetGlobalLevelPromoDefinition(Level);
    // The village promotion is looked up by the level without the active village's increase, the
    // global one by the full level.
    const PromoDefinition* village = definitions->GetPromoDefinition(LastActiveVillageID, Level - ActiveVillageLevelIncrease);
    std::vector<int> removed, added;
    for (const PromoDefinition* p : {global, village}) {
        if (!p)
            continue;
        removed.insert(removed.end(), p->offList.begin(), p->offList.end());
        added.insert(added.end(), p->onList.begin(), p->onList.end());
    }
    for (std::vector<int>* list : {&removed, &added}) {
        // Entries of -1 are dropped as no product. The sorting is needed by the binary search
        // below.
        list->erase(std::remove(list->begin(), list->end(), -1), list->end());
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    for (const auto& [id, d] : definitions->GetActiveInApps()) {
        if (std::binary_search(removed.begin(), removed.end(), id)) {
            d->enabledOverride = 0;
            continue;
        }
        offered.push_back(d);
    }
    // Runs after the removal, so switching on wins: an id that one promotion turns off and the
    // other turns on is offered. The search keeps a product that is already listed from appearing
    // twice.
    for (int id : added)
        if (InAppDefinition* d = definitions->GetActiveInAppDefinition(id)) {
            d->enabledOverride = 1;
            if (std::find(offered.begin(), offered.end(), d) == offered.end())
                offered.push_back(d);
        }
    return offered;
}

// Collects the enabled products on sale that are not yet owned. Bundles are left out of the loop:
// of category 4 only the current daily offer counts and is added at the end, and category 10 has
// its own list in GetBundleOffers.
std::vector<InAppDefinition*> Profile::GetActiveSpecialOffers()
{
    std::vector<InAppDefinition*> offers;
    const std::vector<InAppDefinition*> offered = GetOfferedInApps();
    for (InAppDefinition* d : offered) {
        if (d->category == 4 || d->category == 10)
            continue;
        if (!d->IsEnabled() || d->sale <= 0 || IsNonConsumablePurchased(d->id)) {
            RemoveAlreadySeenSpecialOffer(d->id);
            continue;
        }
        offers.push_back(d);
    }
    if (CurrentDailyOffer && CurrentDailyOffer->sale > 0) {
        offers.push_back(CurrentDailyOffer);
    } else {
        for (InAppDefinition* d : offered)
            if (d->category == 4 && d != CurrentDailyOffer)
                RemoveAlreadySeenSpecialOffer(d->id);
    }
    return offers;
}

// Hands out the unseen offers once for each time HasNewSpecialOffers is set. An empty result
// leaves the flag alone, so an offer that turns up later can still be announced.
std::vector<InAppDefinition*> Profile::GetUnseenSpecialOffers()
{
    std::vector<InAppDefinition*> offers = GetActiveSpecialOffers();
    offers.erase(std::remove_if(offers.begin(), offers.end(),
                                [&](const InAppDefinition* d) {
                                    return std::find(AlreadySeenSpecialOffers.begin(), AlreadySeenSpecialOffers.end(),
                                                     d->id) != AlreadySeenSpecialOffers.end();
                                }),
                 offers.end());
    if (offers.empty() || !HasNewSpecialOffers)
        return {};
    HasNewSpecialOffers = false;
    return offers;
}

// Looks at what the previous promotions switched on, global before village, and applies the same
// sale and ownership tests as the active offers. An offer found in both promotions is listed once.
std::vector<InAppDefinition*> Profile::GetUnseenLevelUpOffers() const
{
    std::vector<InAppDefinition*> offers;
    const DefinitionsManager* definitions = store();
    if (!definitions)
        return offers;
    for (const PromoDefinition* promo : {PreviousGlobalLevelPromo, PreviousLevelPromo}) {
        if (!promo)
            continue;
        for (int id : promo->onList) {
            InAppDefinition* offer = definitions->GetActiveInAppDefinition(id);
            if (!offer || !offer->IsEnabled() || offer->sale <= 0 || IsNonConsumablePurchased(id) ||
                std::find(offers.begin(), offers.end(), offer) != offers.end() ||
                std::find(AlreadySeenSpecialOffers.begin(), AlreadySeenSpecialOffers.end(), id) !=
                    AlreadySeenSpecialOffers.end())
                continue;
            offers.push_back(offer);
        }
    }
    return offers;
}

// Only asks: unlike GetUnseenSpecialOffers it leaves HasNewSpecialOffers as it is.
bool Profile::HasUnseenSpecialOffers()
{
    const std::vector<InAppDefinition*> offers = GetActiveSpecialOffers();
    return std::any_of(offers.begin(), offers.end(), [&](const InAppDefinition* d) { return IsSpecialOfferUnseen(d->id); });
}

bool Profile::IsSpecialOfferUnseen(int id) const
{
    const InAppDefinition* d = store() ? store()->GetActiveInAppDefinition(id) : nullptr;
    return d && d->sale > 0 &&
           std::find(AlreadySeenSpecialOffers.begin(), AlreadySeenSpecialOffers.end(), id) ==
               AlreadySeenSpecialOffers.end();
}

// Saves only when the id is new, so showing the same offer again costs no write.
void Profile::MarkSpecialOfferSeen(int id)
{
    if (std::find(AlreadySeenSpecialOffers.begin(), AlreadySeenSpecialOffers.end(), id) !=
        AlreadySeenSpecialOffers.end())
        return;
    AlreadySeenSpecialOffers.push_back(id);
    SaveWithAchievements();
}

std::vector<InAppDefinition*> Profile::GetBundleOffers()
{
    std::vector<InAppDefinition*> bundles;
    for (InAppDefinition* d : GetOfferedInApps())
        if (d->category == 10 && d->IsEnabled())
            bundles.push_back(d);
    return bundles;
}

// Bundles share the seen list with the special offers, so MarkSpecialOfferSeen serves both.
std::vector<InAppDefinition*> Profile::GetUnseenBundleOffers()
{
    std::vector<InAppDefinition*> bundles = GetBundleOffers();
    bundles.erase(std::remove_if(bundles.begin(), bundles.end(),
                                 [&](const InAppDefinition* d) {
                                     return std::find(AlreadySeenSpecialOffers.begin(), AlreadySeenSpecialOffers.end(),
                                                      d->id) != AlreadySeenSpecialOffers.end();
                                 }),
                  bundles.end());
    return bundles;
}

// The products to ask the store about. Of the daily bundles that share an identifier only the
// first is kept, so the same identifier is not requested again for each of them.
std::vector<InAppDefinition*> Profile::GetStoreProductDefinitions()
{
    std::vector<InAppDefinition*> products;
    for (InAppDefinition* d : GetOfferedInApps()) {
        if (!d->downloadable)
            continue;
        if (d->category == 4 && std::any_of(products.begin(), products.end(), [&](const InAppDefinition* p) {
                return p->productIdentifier == d->productIdentifier;
            }))
            continue;
        products.push_back(d);
    }
    return products;
}

// The effect number is the reward type read by ApplyNonConsumableEffects, so 3 finds the product
// for the tool limit. Only the first reward is looked at, and the first match in offer order wins.
// Ownership is not tested here.
InAppDefinition* Profile::FindEffectOffer(int effect)
{
    for (InAppDefinition* d : GetOfferedInApps())
        if (d->category == 3 && d->IsEnabled() && !d->param1.empty() && d->param1.front().kind == 4 &&
            d->param1.front().type == effect)
            return d;
    return nullptr;
}

// ---- The daily bundle rotation

void Profile::ResetDailyOffers()
{
    // A day remainder is zero or more, so -1 makes the next daily advance move the index from -1
    // to 0. CurrentDailyOffer itself is not touched.
    DailyIAPIndex = -1;
    DailyIAPDay = -1;
    CurrentBundleIndeces.clear();
    UsedBundleIndeces.clear();
}

// Sorted so that it can be compared directly with the used list, whatever order the bundles came
// in.
void Profile::SetDailyOfferBundles(const std::vector<int>& ids)
{
    CurrentBundleIndeces = ids;
    std::sort(CurrentBundleIndeces.begin(), CurrentBundleIndeces.end());
}

// Two empty or missing lists do not count as the same, so a round without used bundles is not
// taken for a finished one.
bool Profile::AreSameIdLists(const std::vector<int>* a, const std::vector<int>* b)
{
    return a && b && !a->empty() && !b->empty() && *a == *b;
}

// Orders the biggest sale first. Equal sales compare as neither before the other, as the sort
// requires.
bool Profile::CompareOffersBySale(const InAppDefinition* a, const InAppDefinition* b)
{
    return a && b && b->sale < a->sale;
}

// Rebuilds the rotation from the bundles now offered. Used marks are carried over only for bundles
// that are still there, so a vanished one cannot keep the two lists from matching at the end of a
// round.
void Profile::RefreshDailyOffers(bool forgetUsed)
{
    // Copied before the reset, which clears the list it comes from.
    const std::vector<int> kept = forgetUsed ? std::vector<int>{} : UsedBundleIndeces;
    ResetDailyOffers();
    std::vector<int> bundles;
    for (InAppDefinition* d : GetOfferedInApps()) {
        if (d->category != 4 || !d->IsEnabled())
            continue;
        bundles.push_back(d->id);
        if (std::find(kept.begin(), kept.end(), d->id) != kept.end())
            MarkDailyOfferUsed(d->id, false);
    }
    SetDailyOfferBundles(bundles);
    UpdateDailyOffer(true);
}

// Chooses the daily offer from the unused bundles, sorted by sale, at position DailyIAPIndex. A
// new day moves the index up by one. A purchase leaves it alone, since the used bundle drops out
// and the next one slides into its place: with A, B and C at index 0, buying A brings B.
void Profile::UpdateDailyOffer(bool advanceDay)
{
    std::vector<InAppDefinition*> bundles;
    for (InAppDefinition* d : GetOfferedInApps())
        if (d->category == 4 && d->IsEnabled())
            bundles.push_back(d);
    if (bundles.empty())
        return;
    // No bundles yet, or all of them used: a new round begins with every enabled bundle unused.
    if (CurrentBundleIndeces.empty() || AreSameIdLists(&CurrentBundleIndeces, &UsedBundleIndeces)) {
        ResetDailyOffers();
        std::vector<int> ids;
        for (const InAppDefinition* d : bundles)
            ids.push_back(d->id);
        SetDailyOfferBundles(ids);
        advanceDay = true;
    }
    bundles.erase(std::remove_if(bundles.begin(), bundles.end(),
                                 [&](const InAppDefinition* d) {
                                     return std::binary_search(UsedBundleIndeces.begin(), UsedBundleIndeces.end(), d->id);
                                 }),
                  bundles.end());
    // Stable, so bundles with equal sales keep their offer order and the index means the same from
    // call to call.
    std::stable_sort(bundles.begin(), bundles.end(), CompareOffersBySale);
    if (advanceDay) {
        // The list cannot be empty here, as it was either filled already or just set from a
        // non-empty one. With four bundles, day 20001 gives 1 and day 20002 gives 2, so the index
        // moves once; further calls on the same day leave it.
        const int day = static_cast<int>(today() % static_cast<int64_t>(CurrentBundleIndeces.size()));
        if (day != DailyIAPDay) {
            DailyIAPDay = day;
            ++DailyIAPIndex;
        }
    }
    if (DailyIAPIndex >= 0 && DailyIAPIndex < static_cast<int>(bundles.size())) {
        CurrentDailyOffer = bundles[static_cast<size_t>(DailyIAPIndex)];
        return;
    }
    // The index lies outside the remaining bundles, so the round starts over. The repeated call
    // finds no current bundles, refills the list and sets the index to 0, which is valid because
    // at least one bundle is enabled. It therefore goes no deeper than one level.
    ResetDailyOffers();
    UpdateDailyOffer(true);
}
