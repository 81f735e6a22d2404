/*
 * Passes the manager's requests to the shared service client and brings the client's reports back
 * as the callbacks the manager gave. Requests leave through FuseboxxIOS; reports arrive at the
 * single FuseboxxDelegateIOS, which hands them to the registered response object or drops them
 * when there is none. The constructor registers this object and the destructor withdraws it. Each
 * kind of callback has one member, so a later request replaces the earlier one's callback.
 * Purchase verdicts take another path, from the delegate straight to the store.
 */
#include "Ads/FuseboxxIOS.h"

#include "Ads/FuseboxxEvent.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/ServiceKeys.h"
#include "Ads/Tracking.h"
#include "Host/TrackingServices.h"
#include "InApp/IAPHelper.h"
#include "Data/TableReader.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {
host::AdsAnalyticsService& adsClient()
{
    return host::AdsAnalyticsService::instance();
}

const char* const kAdClockKey = "fuseboxx ad clock";

// Null when there is no director, so callers test the result before they schedule or unschedule.
kiln::Scheduler* adScheduler()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? director->getScheduler() : nullptr;
}
} // namespace

// Registering here, before StartSession can run, means the session's first reports already have a
// receiver. The object constructed last receives them.
FuseboxxIOS::FuseboxxIOS(std::function<void()> sessionStarted) : IFuseboxx(std::move(sessionStarted))
{
    FuseboxxDelegateIOS::sharedInstance()->SetResponse(this);
}

FuseboxxIOS::~FuseboxxIOS()
{
    // Reports after shut-down find nobody.
    FuseboxxDelegateIOS* delegate = FuseboxxDelegateIOS::sharedInstance();
    // Withdraws only its own registration: if a newer FuseboxxIOS has registered meanwhile, that
    // one must go on receiving reports.
    if (delegate->GetResponse() == this)
        delegate->SetResponse(nullptr);
    // The scheduled function captures this object, so it must not outlive it.
    if (kiln::Scheduler* scheduler = adScheduler())
        scheduler->unschedule(kAdClockKey, this);
}

// The session starts last, once the configuration and the answers are in place for whatever its
// first reports set off.
void FuseboxxIOS::StartSession()
{
    const std::string& id = ServiceKeys::get().fuseboxxApplicationId;
    kiln::log("Fuseboxx AppID: %s", host::maskSecret(id).c_str());
    // The service's game configuration: on this host, a file of the bundle.
    if (adsClient().gameConfiguration().empty()) {
        // Read only while the client has no configuration, so a second start keeps the one already
        // loaded. An empty read is passed over without a log line.
        const std::string configuration = ReadFileToString("Config/RemoteConfiguration.json");
        if (!configuration.empty() && !adsClient().loadConfiguration(configuration))
            kiln::log("Fuseboxx: Config/RemoteConfiguration.json is not a JSON object, no configuration");
    }
    // On this host a run nobody configured offers the village's rewarded ad;
    // "Ads/settings.txt" in the player's data chooses other answers.
    adsClient().usePlainAnswers({FuseboxxHelper::kVillageRewardedAdZone},
                                kiln::FileUtilsApple::fileLocations().homeFolder() / "Ads" / "settings.txt");
    adsClient().startSession(id, FuseboxxDelegateIOS::sharedInstance());
}

// Answers before it returns: the callback runs inside this call, with the zone that was asked
// about.
void FuseboxxIOS::CheckAdAvailableForZone(AvailabilityCallback callback, const std::string& zone)
{
    mAvailabilityCallback = std::move(callback);
    const bool available = adsClient().isAdAvailable(zone);
    if (mAvailabilityCallback)
        mAvailabilityCallback(available, zone);
}

void FuseboxxIOS::ShowAdForZone(CloseCallback onClose, RewardCallback onReward, const std::string& zone)
{
    // Both callbacks are stored before showAd, because the client may report a close, a reward or
    // a failure while that call is still running.
    mCloseCallback = std::move(onClose);
    mRewardCallback = std::move(onReward);
    adsClient().showAd(zone);
    // An ad that plays for a while runs on the engine's clock.
    kiln::Scheduler* scheduler = adScheduler();
    // An ad that is already over when showAd returns needs no clock. Otherwise each tick gives the
    // client the elapsed time, and the tick that finds the ad finished removes the timer.
    if (scheduler && adsClient().isAdPlaying())
        scheduler->schedule(
            [this, scheduler](float dt) {
                adsClient().advance(dt);
                if (!adsClient().isAdPlaying())
                    scheduler->unschedule(kAdClockKey, this);
            },
            this, 0.0f, false, kAdClockKey);
}

void FuseboxxIOS::PreloadAdForZone(AvailabilityCallback callback, const std::string& zone)
{
    mAvailabilityCallback = std::move(callback);
    // The client's availability report carries no zone, so the zone is kept here for
    // AdAvailabilityResponse to pass on.
    mPreloadZone = zone;
    adsClient().preloadAd(zone);
}

bool FuseboxxIOS::IsConnected()
{
    return adsClient().isConnected();
}

std::string FuseboxxIOS::GetGameConfigurationValue(const std::string& key)
{
    return adsClient().gameConfigurationValue(key);
}

void FuseboxxIOS::PrintGameConfiguration()
{
    for (const auto& [key, value] : adsClient().gameConfiguration())
        kiln::log("Key: %s, value: %s", key.c_str(), value.c_str());
}

std::string FuseboxxIOS::GetLibraryVersion()
{
    return adsClient().libraryVersion();
}

void FuseboxxIOS::RegisterCurrency(int slot, int balance)
{
    adsClient().registerCurrency(slot, balance);
}

void FuseboxxIOS::RegisterLevel(int level)
{
    adsClient().registerLevel(level);
}

// Events without a name are not sent. The catalogue turns the payload into named numbers; the
// event is only read here and stays the caller's.
void FuseboxxIOS::LogEvent(FuseboxxEvent* event)
{
    if (!event || event->name.empty())
        return;
    adsClient().registerEvent(event->name, event->parameterName, event->parameterValue,
                              FuseboxxHelper::GetEventVariables(*event));
}

// The client takes custom values as text, so 25 is sent as "25".
void FuseboxxIOS::RegisterCustomEventWithInt(int id, int value)
{
    adsClient().registerCustomEvent(id, std::to_string(value));
}

void FuseboxxIOS::RegisterCustomEventWithString(int id, const std::string& value)
{
    adsClient().registerCustomEvent(id, value);
}

void FuseboxxIOS::SessionStartReceived()
{
    kiln::log("FuseboxxIOS - session started");
    // Set before the callback runs, so code called from it already sees IsSessionStarted return
    // true.
    mbSessionStarted = true;
    if (mSessionStartedCallback)
        mSessionStartedCallback();
}

void FuseboxxIOS::AdAvailabilityResponse(bool available)
{
    if (mAvailabilityCallback)
        mAvailabilityCallback(available, mPreloadZone);
}

void FuseboxxIOS::RewardedAdComplete(FuseboxxReward reward)
{
    if (mRewardCallback)
        mRewardCallback(reward);
}

void FuseboxxIOS::AdWillClose()
{
    if (mCloseCallback)
        mCloseCallback();
}

// A failed ad ends like a closed one, so whoever waits for the close can carry on. The reward
// callback is not run.
void FuseboxxIOS::AdFailedToDisplay()
{
    if (mCloseCallback)
        mCloseCallback();
}

// Raises a flag and runs no callback; the flag stays up until ClearGameConfigurationReceived is
// called.
void FuseboxxIOS::GameConfigurationReceived()
{
    mbGameConfigurationReceived = true;
}

// ---- the client's delegate

FuseboxxDelegateIOS* FuseboxxDelegateIOS::sharedInstance()
{
    // Built on first use. Since the FuseboxxIOS constructor calls this, the delegate is still
    // there when that object's destructor needs it.
    static FuseboxxDelegateIOS delegate;
    return &delegate;
}

void FuseboxxDelegateIOS::sessionStartReceived()
{
    kiln::log("Fuseboxx session start!");
    if (mpFuseboxxResponse)
        mpFuseboxxResponse->SessionStartReceived();
}

// A failed login is only logged: the session callback does not run and the session flag is left as
// it was.
void FuseboxxDelegateIOS::sessionLoginError(long code)
{
    kiln::log("Fuseboxx session failed. Error code: %ld!", code);
}

void FuseboxxDelegateIOS::adAvailabilityResponse(bool available)
{
    if (mpFuseboxxResponse)
        mpFuseboxxResponse->AdAvailabilityResponse(available);
}

void FuseboxxDelegateIOS::rewardedAdComplete(const host::AdsReward& reward)
{
    // Copies the client's reward into the seam's own type, so the manager needs no host type. The
    // values are matched by position and must follow the member order of FuseboxxReward.
    if (mpFuseboxxResponse)
        mpFuseboxxResponse->RewardedAdComplete(
            FuseboxxReward{reward.preRollMessage, reward.rewardMessage, reward.rewardItem, reward.rewardAmount});
}

void FuseboxxDelegateIOS::adWillClose()
{
    kiln::log("Fuseboxx ad will close!");
    if (mpFuseboxxResponse)
        mpFuseboxxResponse->AdWillClose();
}

void FuseboxxDelegateIOS::adFailedToDisplay()
{
    kiln::log("Fuseboxx ad failed to display!");
    if (mpFuseboxxResponse)
        mpFuseboxxResponse->AdFailedToDisplay();
}

void FuseboxxDelegateIOS::gameConfigurationReceived()
{
    kiln::log("Fuseboxx game configuration received!");
    if (mpFuseboxxResponse)
        mpFuseboxxResponse->GameConfigurationReceived();
}

// The verdict has three cases: none, zero and non-zero. The store hears of all three, but only a
// non-zero one can be reported as a purchase.
void FuseboxxDelegateIOS::purchaseVerification(std::optional<int> verdict, const std::string& transactionId,
                                               const std::string& originalTransactionId)
{
    kiln::log("Fuseboxx in app purchase verification, legal: %s, transaction ID: %s, original transaction ID: %s.",
              verdict ? std::to_string(*verdict).c_str() : "(null)", transactionId.c_str(),
              originalTransactionId.c_str());
    IAPHelper* store = IAPHelper::existing();
    if (!store)
        return;
    // Copied: the game's handler may run more of the store's queue.
    const host::StoreTransaction* held = store->getPaymentForTransactionID(transactionId);
    const std::optional<host::StoreTransaction> transaction =
        held ? std::optional<host::StoreTransaction>(*held) : std::nullopt;
    // The store is told even when it holds no transaction with this ID; it then gets a null
    // transaction.
    store->paymentVerified(verdict, transaction ? &*transaction : nullptr);
    // Reporting needs a known transaction, a non-zero verdict and permission to identify the
    // player. If one is missing, the trackers hear nothing.
    if (transaction && verdict && *verdict != 0 && TrackingMayIdentifyPlayer()) {
        // A product that is not found is still reported, with price 0 and an empty currency code.
        const host::StoreProduct* product = store->getPaymentForProductIdentifier(transaction->productIdentifier);
        host::TrackingServices& trackers = host::TrackingServices::instance();
        trackers.measurePurchase(product ? product->price : 0.0, product ? product->currencyCode : std::string());
        trackers.logAnalyticsEvent("iap_any", "id", transaction->productIdentifier);
    }
    // Released last and for each verdict, after the lookup by ID and the reporting are done.
    store->releaseTransactionForID(transactionId);
}
