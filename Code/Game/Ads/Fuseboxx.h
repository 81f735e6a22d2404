#pragma once
// The game's one door to the ad-mediation and analytics service: analytics
// events, currency balances and the player level reported to it, remote
// configuration values read from it, and rewarded ads. One availability
// query at a time, one ad on screen at a time with music and sound muted,
// a daily cap of rewarded ads for German players, and an ad's reward paid
// as a due timed event, so that it survives until the village can show it.
//
// Nothing reaches the service before the session is asked for (the tracking
// start, after the terms answer): events, balances and levels reported
// earlier wait in a bounded buffer and go out with the session.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Ads/FuseboxxEvent.h"
#include "Ads/IFuseboxx.h"

class Fuseboxx {
public:
    // Reports kept until the session is asked for; older ones are dropped.
    static constexpr size_t kHeldReportsLimit = 256;
    // Reward tag kind of a rewarded ad's payout.
    static constexpr uint32_t kAdRewardEventKind = 2;
    // A query still unanswered after this long counts as unavailable.
    static constexpr double kQueryTimeoutSeconds = 30.0;

    static void create();
    static void destroy();
    static Fuseboxx* getInstance();
    static bool IsEnabled() { return true; }

    void StartSession();
    bool IsSessionRequested() const { return mbSessionRequested; }
    // The service has reported the session started.
    bool IsSessionStarted() const { return mpFuseboxx->IsSessionStarted(); }
    void QueueAdQuery(const std::string& zone, bool preload);
    void RefreshAdQueryQueue();
    void AdCheck(bool available, const std::string& zone);
    void ShowAdForZone(const std::string& zone);
    void OnAdClose();
    void OnRewardedAdComplete(FuseboxxReward reward);

    static std::string GetGameConfigurationValue(const std::string& key);
    bool IsGameConfigurationReceived() const;
    void ClearGameConfigurationReceived();
    void RegisterCurrency(int slot, int balance);
    void RegisterLevel(int level);
    void RegisterCustomEventWithInt(int id, int value);
    // Takes the event.
    void LogEvent(FuseboxxEvent* event);

    bool IsAdShowing() const { return mbAdShowing; }
    bool IsQueryInProgress() const { return mbQueryInProgress; }
    const std::string& GetCurrentAdZone() const { return msCurrentAdZone; }
    const std::map<std::string, bool>& GetAdQueries() const { return mmAdQueries; }
    // The reward tag of a payout: kind 2, the currency in bits 32 to 47,
    // the amount in bits 48 to 63.
    static uint64_t RewardTag(int currency, int amount);

private:
    Fuseboxx();
    ~Fuseboxx();
    Fuseboxx(const Fuseboxx&) = delete;
    Fuseboxx& operator=(const Fuseboxx&) = delete;
    bool IsGermanPlayer() const;
    // Sends now, or holds until the session is asked for.
    void Report(std::function<void()> report);

    bool mbSessionRequested = false;
    bool mbQueryInProgress = false;
    bool mbAdShowing = false;
    // The last ad shown has not paid its reward yet: a reward reported
    // after its close (as some ad networks report it) is still paid, once.
    bool mbRewardDue = false;
    float mfSavedMusicVolume = 0.0f;
    float mfSavedSoundVolume = 0.0f;
    std::string msCurrentAdZone;
    std::map<std::string, bool> mmAdQueries;
    std::unique_ptr<IFuseboxx> mpFuseboxx;
    std::deque<std::function<void()>> mHeldReports;
    // The zone of the query out; a query never answered would hold every
    // later one, so it counts as unavailable after the time-out.
    std::string msQueryZone;
};
