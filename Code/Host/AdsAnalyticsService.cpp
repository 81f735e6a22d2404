/*
 * Plays the part of an ad and analytics service inside the process: it notes the game's calls as
 * text lines and answers through one delegate. startSession, or deliverLate for a late session,
 * must mark the session started before hasAd can offer an ad. A timed ad goes from showAd through
 * advance to endAd, while one that stays open waits for closeAd. Daily counts and end times per
 * zone limit the next ads and are written to a file once usePlainAnswers has named one. Purchase
 * verdicts that arrive before there is a session and a delegate are held until the session starts.
 */
#include "Host/AdsAnalyticsService.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Host/AtomicFile.h"
#include "Host/Log.h"
#include "Host/WallClock.h"
#include "kiln/base/JsonText.h"

namespace host {

std::string maskSecret(const std::string& secret)
{
    // Up to eight characters, the first four and last four together would give away the whole
    // string. A longer one such as "abcdefghijkl" becomes "abcd...ijkl".
    if (secret.size() <= 8)
        return std::string(secret.size(), '*');
    return secret.substr(0, 4) + "..." + secret.substr(secret.size() - 4);
}

AdsAnalyticsService& AdsAnalyticsService::instance()
{
    static AdsAnalyticsService service;
    return service;
}

// Keeps the bare delegate pointer, so its owner has to call forgetDelegate before it goes away.
// The answer follows the mode chosen by setSession; a late session reports nothing until
// deliverLate.
void AdsAnalyticsService::startSession(const std::string& applicationId, AdsAnalyticsDelegate* delegate)
{
    mDelegate = delegate;
    // A new launch: an ad the last one left on screen went with it.
    mAdOpen = mPlaying = false;
    uncoverTheGame();
    mCalls.push_back("Session " + maskSecret(applicationId));
    switch (mSession) {
    case Session::Starts:
        // Set before the reports, because a delegate that asks for an ad while handling them gets
        // its answer from hasAd, which tests this flag.
        mSessionStarted = true;
        if (mDelegate) {
            mDelegate->sessionStartReceived();
            mDelegate->gameConfigurationReceived();
        }
        reportHeldVerdicts();
        break;
    case Session::Fails:
        if (mDelegate)
            mDelegate->sessionLoginError(mErrorCode);
        break;
    case Session::StartsLate:
        mLateSession = true;
        break;
    }
}

// Needs a started session, a known zone marked available, the pause since its last ad to be over
// and the daily limit not yet reached.
bool AdsAnalyticsService::hasAd(const std::string& zone) const
{
    const auto it = mZones.find(zone);
    if (!mSessionStarted || it == mZones.end() || !it->second.available)
        return false;
    // With a pause of 600 and an ad that ended at 1000, the zone is refused up to 1599 and free
    // again at 1600. A last time of 0 means that no end is on record.
    if (it->second.pauseSeconds > 0) {
        const auto served = mServed.find(zone);
        if (served != mServed.end() && served->second.last > 0 &&
            WallClock::now() - served->second.last < it->second.pauseSeconds)
            return false;
    }
    // A negative limit means unlimited; 0 allows none.
    return it->second.adsADay < 0 || servedToday(zone) < it->second.adsADay;
}

int AdsAnalyticsService::servedToday(const std::string& zone) const
{
    const auto it = mServed.find(zone);
    // Days are whole multiples of 86400 seconds on the wall clock, so 86399 is day 0 and 86400 is
    // day 1. A count from another day reads as 0 without having to be cleared.
    return it != mServed.end() && it->second.day == WallClock::now() / 86400 ? it->second.count : 0;
}

void AdsAnalyticsService::countServed(const std::string& zone)
{
    const int64_t today = WallClock::now() / 86400;
    Served& served = mServed[zone];
    // A new day restarts the count but keeps the last end time, so a pause carries on across the
    // change of day.
    if (served.day != today)
        served = {today, 0, served.last};
    ++served.count;
    keepServed();
}

void AdsAnalyticsService::markEnded(const std::string& zone)
{
    const auto it = mZones.find(zone);
    // Zones without a pause record no end time, since hasAd would not look at it.
    if (zone.empty() || it == mZones.end() || it->second.pauseSeconds <= 0)
        return;
    mServed[zone].last = WallClock::now();
    keepServed();
}

void AdsAnalyticsService::keepServed()
{
    // There is no file before usePlainAnswers or after reset; the counts then live in memory
    // alone.
    if (mServedFile.empty())
        return;
    std::string text;
    for (const auto& [name, day] : mServed)
        text += name + " " + std::to_string(day.day) + " " + std::to_string(day.count) + " " +
                std::to_string(day.last) + "\n";
    // A failure here is not reported by itself, because the write below then fails and is logged.
    std::error_code ignored;
    std::filesystem::create_directories(mServedFile.parent_path(), ignored);
    if (!writeFileAtomically(mServedFile, text))
        host::log("AdsAnalyticsService: the day's ads could not be kept in %s", mServedFile.c_str());
}

// Reads the lines keepServed writes: zone, day, count and last end time, split at white space. A
// file that is absent simply yields no lines.
void AdsAnalyticsService::readServed()
{
    std::ifstream in(mServedFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string zone, rest;
        int64_t day = 0;
        int count = 0;
        int64_t last = 0;
        // The last ad's time came later: a line without it still counts.
        const bool read = static_cast<bool>(words >> zone >> day >> count);
        if (read && !(words >> last))
            last = 0;
        // A failed read of the last time leaves the stream in a failed state, in which looking for
        // a surplus word would find nothing. Cleared, it lets "z 19000 3 17 5" be skipped for its
        // extra 5, and text in place of the time be noticed too.
        words.clear();
        if (!read || (words >> rest) || count < 0 || last < 0) {
            host::log("AdsAnalyticsService: served line skipped: %s", line.c_str());
            continue;
        }
        mServed[zone] = {day, count, last};
    }
}

// ScreenCover gets the address of mScreen, so the member must stay alive until uncoverTheGame. A
// length of 0 shows the cover without a countdown.
void AdsAnalyticsService::coverTheGame(double seconds)
{
    mScreen.start(seconds);
    ScreenCover::show(&mScreen);
}

void AdsAnalyticsService::uncoverTheGame()
{
    ScreenCover::hide(&mScreen);
}

bool AdsAnalyticsService::isAdAvailable(const std::string& zone)
{
    mCalls.push_back("Check " + zone);
    return hasAd(zone);
}

void AdsAnalyticsService::preloadAd(const std::string& zone)
{
    mCalls.push_back("Preload " + zone);
    const auto it = mZones.find(zone);
    // An unknown zone is answered at once, and hasAd makes that answer a no.
    const Preload answer = it == mZones.end() ? Preload::Now : it->second.preload;
    if (answer == Preload::Never)
        return;
    if (answer == Preload::Later) {
        // Kept for deliverLate, which asks hasAd only then, so the answer reflects the state at
        // delivery.
        mLatePreloads.push_back(zone);
        return;
    }
    if (mDelegate)
        mDelegate->adAvailabilityResponse(hasAd(zone));
}

void AdsAnalyticsService::showAd(const std::string& zone)
{
    mCalls.push_back("Show " + zone);
    const auto it = mZones.find(zone);
    if (!mDelegate)
        return;
    // hasAd is false for an unknown zone, so the test order keeps the end iterator from being
    // dereferenced. A refused or failing ad is not counted.
    if (!hasAd(zone) || it->second.end == AdEnd::FailsToDisplay) {
        mDelegate->adFailedToDisplay();
        return;
    }
    // Counted as the ad opens, not as it ends, so an ad interrupted halfway still uses up one of
    // the day's.
    countServed(zone);
    mShownZone = zone;
    if (it->second.end == AdEnd::StaysOpen) {
        mAdOpen = true;
        coverTheGame(0.0);
        return;
    }
    if (it->second.seconds > 0.0) {
        mPlaying = true;
        mPlayingLeft = it->second.seconds;
        coverTheGame(mPlayingLeft);
        return;
    }
    // A zone with no playing time ends within this call, and the delegate hears of the reward and
    // the closing before showAd returns.
    endAd(it->second);
}

// Rewards reports the reward before the closing, RewardsAfterClose after it; other outcomes report
// the closing alone. The end time is stored first, so a delegate asking for the next ad from these
// reports already meets the pause.
void AdsAnalyticsService::endAd(const Zone& setup)
{
    // The zone's next ad is a while after this one's end (an ad the game
    // was killed in the middle of never ended).
    markEnded(mShownZone);
    const bool rewards = setup.end == AdEnd::Rewards || setup.end == AdEnd::RewardsAfterClose;
    if (rewards)
        mLastReward = setup.reward;
    if (setup.end == AdEnd::Rewards && mDelegate)
        mDelegate->rewardedAdComplete(setup.reward);
    if (mDelegate)
        mDelegate->adWillClose();
    if (setup.end == AdEnd::RewardsAfterClose && mDelegate)
        mDelegate->rewardedAdComplete(setup.reward);
}

// Moves a timed ad on by the elapsed seconds and ends it when none are left; an ad that stays open
// is not affected.
void AdsAnalyticsService::advance(double seconds)
{
    if (!mPlaying)
        return;
    mPlayingLeft -= seconds;
    mScreen.setSecondsLeft(mPlayingLeft);
    if (mPlayingLeft > 0.0)
        return;
    // Cleared before the delegate is told, so an ad it shows in response keeps its own playing
    // state.
    mPlaying = false;
    uncoverTheGame();
    mCalls.push_back("Ended " + mShownZone);
    const auto it = mZones.find(mShownZone);
    // Both branches yield a temporary copy, so a delegate that changes the zone meanwhile does not
    // alter the ad being ended. A zone no longer known ends with the default setup.
    endAd(it == mZones.end() ? Zone{} : it->second);
}

// Null for an unknown zone. The pointer leads into the map and holds until reset clears it; adding
// other zones does not move it.
const AdsAnalyticsService::Zone* AdsAnalyticsService::zone(const std::string& zone) const
{
    const auto it = mZones.find(zone);
    return it == mZones.end() ? nullptr : &it->second;
}

// Gives each listed zone the plain setup and then lets the settings file override single values.
// Does nothing once setZone has been used, so zones set by hand win until reset.
void AdsAnalyticsService::usePlainAnswers(const std::vector<std::string>& rewardedZones,
                                          const std::filesystem::path& settingsFile)
{
    if (mZonesSet)
        return;
    mServedFile = settingsFile.parent_path() / "served.txt";
    mServed.clear();
    readServed();
    for (const std::string& name : rewardedZones) {
        Zone plain;
        plain.available = true;
        plain.preload = Preload::Now;
        plain.end = AdEnd::Rewards;
        plain.reward.rewardItem = "Random";
        plain.seconds = kPlainAdSeconds;
        plain.adsADay = kPlainAdsADay;
        plain.pauseSeconds = kPlainAdPauseSeconds;
        mZones[name] = plain;
    }
    std::ifstream in(settingsFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string key, name, value, rest;
        words >> key >> name >> value;
        // A line is a key, a zone and a value, such as "seconds lobby 12.5". With fewer words
        // value stays empty, with more rest is filled, and both are skipped.
        if (value.empty() || (words >> rest)) {
            host::log("AdsAnalyticsService: settings line skipped: %s", line.c_str());
            continue;
        }
        // A zone that was not listed is created here with the default setup.
        Zone& setup = mZones[name];
        bool read = true;
        if (key == "available" && (value == "0" || value == "1")) {
            setup.available = value == "1";
        } else if (key == "preload" && value == "now") {
            setup.preload = Preload::Now;
        } else if (key == "preload" && value == "later") {
            setup.preload = Preload::Later;
        } else if (key == "preload" && value == "never") {
            setup.preload = Preload::Never;
        } else if (key == "outcome" && value == "closes") {
            setup.end = AdEnd::Closes;
        } else if (key == "outcome" && value == "fails") {
            setup.end = AdEnd::FailsToDisplay;
        } else if (key == "outcome" && value == "rewards") {
            setup.end = AdEnd::Rewards;
            if (setup.reward.rewardItem.empty())
                setup.reward.rewardItem = "Random";
        } else if (key == "seconds") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            // The whole value must be a number: "12s" stops at the s and is refused, and "nan"
            // fails the range comparisons. A refused value leaves the earlier setting in place.
            read = end && *end == '\0' && seconds >= 0.0 && seconds <= 3600.0;
            if (read)
                setup.seconds = seconds;
        } else if (key == "pause") {
            char* end = nullptr;
            const long long seconds = std::strtoll(value.c_str(), &end, 10);
            // At most a week, 604800 seconds. A number too big for the type comes back as its
            // maximum and so falls outside the range.
            read = end && end != value.c_str() && *end == '\0' && seconds >= 0 && seconds <= 7 * 86400;
            if (read)
                setup.pauseSeconds = seconds;
        } else if (key == "daily" && value == "unlimited") {
            // This branch has to come before the numeric one, which would refuse the word. A
            // written -1 is refused there, so the word is the file's way to ask for no limit.
            setup.adsADay = -1;
        } else if (key == "daily") {
            char* end = nullptr;
            const long count = std::strtol(value.c_str(), &end, 10);
            read = end && end != value.c_str() && *end == '\0' && count >= 0 && count <= 1000000;
            if (read)
                setup.adsADay = static_cast<int>(count);
        } else {
            read = false;
        }
        if (!read)
            host::log("AdsAnalyticsService: settings line skipped: %s", line.c_str());
    }
}

void AdsAnalyticsService::reportConfiguration()
{
    if (mSessionStarted && mDelegate)
        mDelegate->gameConfigurationReceived();
}

// Empties the two logs; the session, zones and daily counts stay.
void AdsAnalyticsService::forgetCalls()
{
    mCalls.clear();
    mEvents.clear();
}

// Closes an open or still playing ad without a reward, whatever the zone's outcome, and starts the
// zone's pause. Without an ad on screen it does nothing, so a second call sends no second report.
void AdsAnalyticsService::closeAd()
{
    if (!mAdOpen && !mPlaying)
        return;
    mAdOpen = mPlaying = false;
    uncoverTheGame();
    mCalls.push_back("Closed");
    markEnded(mShownZone);
    if (mDelegate)
        mDelegate->adWillClose();
}

// Sends the reward endAd last stored, or an empty one if there has been none since reset.
void AdsAnalyticsService::repeatLastReward()
{
    if (mDelegate)
        mDelegate->rewardedAdComplete(mLastReward);
}

// An unknown key and a key with an empty value both give an empty string.
std::string AdsAnalyticsService::gameConfigurationValue(const std::string& key) const
{
    const auto it = mConfiguration.find(key);
    return it == mConfiguration.end() ? std::string() : it->second;
}

void AdsAnalyticsService::registerCurrency(int slot, int balance)
{
    mCalls.push_back("Currency " + std::to_string(slot) + " " + std::to_string(balance));
}

void AdsAnalyticsService::registerLevel(int level)
{
    mCalls.push_back("Level " + std::to_string(level));
}

// Logs a line such as "Log buy item=hat gold=5;", with the variables in key order as the map holds
// them, and also keeps the parts separately in mEvents.
void AdsAnalyticsService::registerEvent(const std::string& name, const std::string& parameterName,
                                        const std::string& parameterValue,
                                        const std::map<std::string, int64_t>& variables)
{
    std::string line = "Log " + name + " " + parameterName + "=" + parameterValue;
    if (!variables.empty()) {
        line += " ";
        for (const auto& [key, value] : variables)
            line += key + "=" + std::to_string(value) + ";";
    }
    mCalls.push_back(line);
    mEvents.push_back({name, parameterName, parameterValue, variables});
}

void AdsAnalyticsService::registerCustomEvent(int id, const std::string& value)
{
    mCalls.push_back("Custom " + std::to_string(id) + " " + value);
}

void AdsAnalyticsService::registerInAppPurchaseList(const std::vector<std::string>& productIdentifiers)
{
    mCalls.push_back("InApp products " + std::to_string(productIdentifiers.size()));
}

void AdsAnalyticsService::registerInAppPurchase(const StoreTransaction& transaction, StoreSimulation& store)
{
    mCalls.push_back("InApp purchase " + transaction.productIdentifier + " " + transaction.identifier);
    // The service's server asks the store about the receipt.
    store.verifyPurchase(transaction, [this](std::optional<int> verdict, const std::string& id,
                                             const std::string& original) { reportVerdict({verdict, id, original}); });
}

void AdsAnalyticsService::reportVerdict(const Verdict& verdict)
{
    if (!mSessionStarted || !mDelegate) {
        // Held until a session start calls reportHeldVerdicts. The verdict is logged when it is
        // delivered, not here.
        mHeldVerdicts.push_back(verdict);
        return;
    }
    mCalls.push_back("Verdict " + verdict.transactionId + " " +
                     (verdict.verdict ? std::to_string(*verdict.verdict) : std::string("none")));
    mDelegate->purchaseVerification(verdict.verdict, verdict.transactionId, verdict.originalTransactionId);
}

void AdsAnalyticsService::reportHeldVerdicts()
{
    std::vector<Verdict> held;
    // Taken out first, because reportVerdict may put a verdict back on the member list, which must
    // not grow while it is being walked.
    held.swap(mHeldVerdicts);
    for (const Verdict& verdict : held)
        reportVerdict(verdict);
}

void AdsAnalyticsService::forgetDelegate(AdsAnalyticsDelegate* delegate)
{
    // The comparison keeps an old delegate's farewell from cutting off a newer one.
    if (mDelegate == delegate)
        mDelegate = nullptr;
}

// Takes effect at the next startSession; a session already running is left as it is.
void AdsAnalyticsService::setSession(Session session, long errorCode)
{
    mSession = session;
    mErrorCode = errorCode;
}

void AdsAnalyticsService::setZone(const std::string& zone, const Zone& setup)
{
    mZonesSet = true;
    mZones[zone] = setup;
}

// Replaces the whole configuration with the members of a JSON object, turned into text. Text that
// is not a JSON object returns false and leaves the old values; members that are null, arrays or
// objects are left out.
bool AdsAnalyticsService::loadConfiguration(const std::string& json)
{
    rapidjson::Document document;
    if (!kiln::parseJson(document, json) || !document.IsObject())
        return false;
    std::map<std::string, std::string> values;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& value = it->value;
        if (value.IsString()) {
            values[key] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsInt64()) {
            values[key] = std::to_string(value.GetInt64());
        } else if (value.IsNumber()) {
            char text[64];
            // Seventeen significant digits are enough to read the same double back; 0.1 becomes
            // "0.10000000000000001".
            std::snprintf(text, sizeof(text), "%.17g", value.GetDouble());
            values[key] = text;
        } else if (value.IsBool()) {
            values[key] = value.GetBool() ? "1" : "0";
        }
    }
    mConfiguration = std::move(values);
    return true;
}

// Does not tell the delegate; reportConfiguration does that.
void AdsAnalyticsService::setConfigurationValue(const std::string& key, const std::string& value)
{
    mConfiguration[key] = value;
}

void AdsAnalyticsService::deliverLate()
{
    // What was held before this call: a preload sent while these reports
    // are handled waits for the next.
    std::vector<std::string> preloads;
    preloads.swap(mLatePreloads);
    if (mLateSession) {
        mLateSession = false;
        // The session is started before the held preloads are answered, since hasAd would
        // otherwise refuse them all.
        mSessionStarted = true;
        if (mDelegate) {
            mDelegate->sessionStartReceived();
            mDelegate->gameConfigurationReceived();
        }
        reportHeldVerdicts();
    }
    for (const std::string& zone : preloads)
        if (mDelegate)
            mDelegate->adAvailabilityResponse(hasAd(zone));
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

std::vector<std::string> AdsAnalyticsService::lines(const std::string& prefix) const
{
    return linesStartingWith(mCalls, prefix);
}

// Returns to a state with no delegate, zones or session, without reporting anything. The file of
// daily counts stays on disk; forgetting its path only stops further writes to it.
void AdsAnalyticsService::reset()
{
    mDelegate = nullptr;
    mSession = Session::Starts;
    mErrorCode = 0;
    mSessionStarted = mLateSession = mAdOpen = mPlaying = mZonesSet = false;
    uncoverTheGame();
    mServed.clear();
    mServedFile.clear();
    mShownZone.clear();
    mPlayingLeft = 0.0;
    mLastReward = {};
    mLatePreloads.clear();
    mZones.clear();
    mConfiguration.clear();
    mCalls.clear();
    mEvents.clear();
    mHeldVerdicts.clear();
}

} // namespace host
