#pragma once
// Our stand-in for the ad-mediation and analytics service's client library:
// a local, deterministic simulation that tests drive. It holds
// - the session: started at once, failed with an error code, or started
//   late (when deliverLate() is called);
// - the remote game configuration, read from a JSON object of key to value
//   (the bundle's "Config/RemoteConfiguration.json", or one a test loads),
//   reported as received once the session has started;
// - per ad zone whether an ad is available, how a preload answers (at once,
//   later or never) and how a shown ad ends (closed, failed to display, or
//   rewarded and then closed, or closed and rewarded after, with its reward
//   item and amount), at once or after the ad's length on the clock the game
//   hands to advance();
// - a plain run's answers (usePlainAnswers): the game's rewarded zones
//   offer ads that play and reward, so many a day and each only a while
//   after the last (as a service fills a zone with only so many ads and
//   spaces them; the day's count and the last ad's time are kept beside
//   the settings, so a new launch does not start them again), unless the
//   player's settings file says otherwise;
// - the ad on screen: while one plays (or stays open), its stand-in picture
//   (AdScreenStandIn) covers the game, with the seconds left;
// - every analytics event, currency balance, player level and custom event
//   the game sends, each recorded as a line of calls();
// - the in-app purchases the game registers: the service checks each with
//   the store (its receipt) and reports its verdict to the delegate, once
//   the session runs.
// Nothing leaves the process. Reports go to the one delegate, synchronously;
// a later report is held until deliverLate().
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Host/AdScreenStandIn.h"
#include "Host/StoreSimulation.h"

namespace host {

struct AdsReward {
    std::string preRollMessage;
    std::string rewardMessage;
    std::string rewardItem;
    int rewardAmount = 0;
};

// The service's reports, as its client hands them to its delegate.
class AdsAnalyticsDelegate {
public:
    virtual ~AdsAnalyticsDelegate() = default;
    virtual void sessionStartReceived() = 0;
    virtual void sessionLoginError(long code) = 0;
    virtual void adAvailabilityResponse(bool available) = 0;
    virtual void rewardedAdComplete(const AdsReward& reward) = 0;
    virtual void adWillClose() = 0;
    virtual void adFailedToDisplay() = 0;
    virtual void gameConfigurationReceived() = 0;
    // The service's verdict on a registered purchase (none: the check gave
    // no answer worth a number).
    virtual void purchaseVerification(std::optional<int> /*verdict*/, const std::string& /*transactionId*/,
                                      const std::string& /*originalTransactionId*/)
    {
    }
};

class AdsAnalyticsService {
public:
    enum class Session { Starts, Fails, StartsLate };
    enum class Preload { Now, Later, Never };
    // StaysOpen: the ad stays on screen until closeAd(). RewardsAfterClose:
    // the reward is reported after the close, as some ad networks do.
    enum class AdEnd { Closes, FailsToDisplay, Rewards, StaysOpen, RewardsAfterClose };
    struct Zone {
        bool available = false;
        Preload preload = Preload::Now;
        AdEnd end = AdEnd::Closes;
        AdsReward reward;
        // How long a shown ad plays before it ends (Closes, Rewards), on the
        // time handed to advance(); 0: it ends inside showAd.
        double seconds = 0.0;
        // The ads the zone has for a day (of the wall clock's time), each
        // shown one counted; below 0, no end.
        int adsADay = -1;
        // The wall clock's seconds after an ad is shown before the zone has
        // the next; 0, at once.
        int64_t pauseSeconds = 0;
    };
    // The length of a plain run's ads, and how many its rewarded zones have
    // a day.
    static constexpr double kPlainAdSeconds = 5.0;
    static constexpr int kPlainAdsADay = 10;
    // And how long after one the next is there: half an hour.
    static constexpr int64_t kPlainAdPauseSeconds = 30 * 60;

    // The process's one client (the service's calls are class-level).
    static AdsAnalyticsService& instance();

    // ---- the client's operations
    void startSession(const std::string& applicationId, AdsAnalyticsDelegate* delegate);
    bool isConnected() const { return mSessionStarted; }
    bool isAdAvailable(const std::string& zone);
    void preloadAd(const std::string& zone);
    void showAd(const std::string& zone);
    std::string gameConfigurationValue(const std::string& key) const;
    const std::map<std::string, std::string>& gameConfiguration() const { return mConfiguration; }
    std::string libraryVersion() const { return "1.0-local"; }
    void registerCurrency(int slot, int balance);
    void registerLevel(int level);
    void registerEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue,
                       const std::map<std::string, int64_t>& variables);
    void registerCustomEvent(int id, const std::string& value);
    // The store's answer to a products request ("InApp products <count>").
    void registerInAppPurchaseList(const std::vector<std::string>& productIdentifiers);
    // A purchase to check on the service's server ("InApp purchase <product>
    // <transaction>"): the store is asked for its verdict, which reaches the
    // delegate at once, or when the session starts.
    void registerInAppPurchase(const StoreTransaction& transaction, StoreSimulation& store);
    // Called by the delegate's owner when it goes: no report reaches it after.
    void forgetDelegate(AdsAnalyticsDelegate* delegate);

    // The time passing while an ad plays; an ad whose length is over ends.
    void advance(double seconds);
    bool isAdPlaying() const { return mPlaying; }

    // ---- test and play controls
    void setSession(Session session, long errorCode = 0);
    // A zone set here (by a test) replaces a plain run's answers until reset().
    void setZone(const std::string& zone, const Zone& setup);
    const Zone* zone(const std::string& zone) const;
    // A plain run's answers, unless a zone was set since reset(): each of the
    // rewarded zones available, preloaded at once, its ad playing
    // kPlainAdSeconds and rewarding "Random", kPlainAdsADay a day, each
    // kPlainAdPauseSeconds after the last; then the settings file's lines
    // (when it exists), one each: "available ZONE 0|1",
    // "preload ZONE now|later|never", "outcome ZONE closes|fails|rewards",
    // "seconds ZONE N", "daily ZONE N|unlimited", "pause ZONE N" (seconds).
    // Lines it cannot read are logged and skipped. The ads shown each day,
    // and when the last was, are kept in "served.txt" beside the settings
    // file.
    void usePlainAnswers(const std::vector<std::string>& rewardedZones, const std::filesystem::path& settingsFile);
    // Replaces the configuration with a JSON object's members (strings as
    // they are, numbers and booleans as their text); false, and nothing
    // changed, when the text is not an object.
    bool loadConfiguration(const std::string& json);
    void setConfigurationValue(const std::string& key, const std::string& value);
    // Hands over the held reports: a late session start, answers of later
    // preloads.
    void deliverLate();
    // A new configuration arrives (reported when the session runs).
    void reportConfiguration();
    // Forgets the recorded calls only.
    void forgetCalls();
    // The player closes the ad left open (StaysOpen) or still playing (before
    // its reward); nothing without one.
    void closeAd();
    // The service reports the reward of the last ad again (a duplicate
    // report, as a flaky client may send).
    void repeatLastReward();
    // Every call, one line each: "Session <masked id>", "Check <zone>",
    // "Preload <zone>", "Show <zone>", "Currency <slot> <balance>",
    // "InApp products <count>", "InApp purchase <product> <transaction>",
    // "Level <level>", "Custom <id> <value>", and per event
    // "Log <name> <parameter>=<value>" followed, when it has variables, by a
    // space and "<key>=<number>;" for each in key order.
    const std::vector<std::string>& calls() const { return mCalls; }
    std::vector<std::string> lines(const std::string& prefix) const;
    // The events alone, as sent.
    struct Event {
        std::string name, parameterName, parameterValue;
        std::map<std::string, int64_t> variables;
    };
    const std::vector<Event>& events() const { return mEvents; }
    // Back to a fresh client: no session, no zones, the bundle's
    // configuration not loaded, nothing recorded.
    void reset();

private:
    AdsAnalyticsService() = default;
    // A shown ad ends as its zone says: the reward first, then the close (or
    // the other way round).
    void endAd(const Zone& setup);
    struct Verdict {
        std::optional<int> verdict;
        std::string transactionId, originalTransactionId;
    };
    void reportVerdict(const Verdict& verdict);
    void reportHeldVerdicts();
    // Whether the zone has an ad to show now (the session, its setting and
    // its fill of the day).
    bool hasAd(const std::string& zone) const;
    int servedToday(const std::string& zone) const;
    void countServed(const std::string& zone);
    // The zone's ad ended now: its pause starts.
    void markEnded(const std::string& zone);
    void keepServed();
    void readServed();
    void coverTheGame(double seconds);
    void uncoverTheGame();

    AdsAnalyticsDelegate* mDelegate = nullptr;
    Session mSession = Session::Starts;
    long mErrorCode = 0;
    bool mSessionStarted = false;
    bool mLateSession = false;
    std::vector<std::string> mLatePreloads;
    bool mAdOpen = false;
    bool mPlaying = false;
    // The zone of the ad shown last (playing, open or just ended).
    std::string mShownZone;
    double mPlayingLeft = 0.0;
    bool mZonesSet = false;
    AdsReward mLastReward;
    std::map<std::string, Zone> mZones;
    std::map<std::string, std::string> mConfiguration;
    std::vector<std::string> mCalls;
    std::vector<Event> mEvents;
    std::vector<Verdict> mHeldVerdicts;
    // Per zone, the day number (seconds since 1970 / 86,400), the ads
    // shown on it and the wall clock's time of the last; kept in
    // mServedFile when a plain run names one.
    struct Served {
        int64_t day = 0;
        int count = 0;
        int64_t last = 0;
    };
    std::map<std::string, Served> mServed;
    std::filesystem::path mServedFile;
    AdScreenStandIn mScreen;
};

// "abcd...wxyz" style: the first and last four characters of a key or id,
// so logs can tell settings apart without showing them.
std::string maskSecret(const std::string& secret);
// The recorded lines that begin with the prefix.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

} // namespace host
