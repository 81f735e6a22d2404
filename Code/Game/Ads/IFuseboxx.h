/*
 * Keeps the manager apart from the service's client by splitting the traffic into two interfaces,
 * one for requests and one for reports. An implementation stores the callbacks it is given and
 * runs them when the matching report arrives. The base also holds two flags that the
 * implementation raises and the manager reads.
 */
#pragma once
// The seam between the ads and analytics manager (Fuseboxx) and the
// service's client: what the manager calls (IFuseboxx) and how the
// service's reports come back (IFuseboxxResponse).
#include <functional>
#include <string>

class FuseboxxEvent;

// Passed by value, so a receiver may keep it after the report has ended.
struct FuseboxxReward {
    std::string preRollMessage;
    std::string rewardMessage;
    std::string rewardItem;
    int rewardAmount = 0;
};

class IFuseboxx {
public:
    using AvailabilityCallback = std::function<void(bool available, const std::string& zone)>;
    using CloseCallback = std::function<void()>;
    using RewardCallback = std::function<void(FuseboxxReward)>;

    // The callback is only stored here; the implementation runs it when the session starts, and it
    // may be empty.
    explicit IFuseboxx(std::function<void()> sessionStarted) : mSessionStartedCallback(std::move(sessionStarted)) {}
    // Virtual, so deleting through this interface runs the implementation's own clean-up.
    virtual ~IFuseboxx() = default;

    virtual void StartSession() = 0;
    virtual void CheckAdAvailableForZone(AvailabilityCallback callback, const std::string& zone) = 0;
    virtual void ShowAdForZone(CloseCallback onClose, RewardCallback onReward, const std::string& zone) = 0;
    virtual void PreloadAdForZone(AvailabilityCallback callback, const std::string& zone) = 0;
    virtual bool IsConnected() = 0;
    virtual std::string GetGameConfigurationValue(const std::string& key) = 0;
    virtual void PrintGameConfiguration() = 0;
    virtual std::string GetLibraryVersion() = 0;
    virtual void RegisterCurrency(int slot, int balance) = 0;
    virtual void RegisterLevel(int level) = 0;
    // Borrowed: the caller deletes the event.
    virtual void LogEvent(FuseboxxEvent* event) = 0;
    virtual void RegisterCustomEventWithInt(int id, int value) = 0;
    virtual void RegisterCustomEventWithString(int id, const std::string& value) = 0;

    bool IsSessionStarted() const { return mbSessionStarted; }
    bool IsGameConfigurationReceived() const { return mbGameConfigurationReceived; }
    // Lowers the flag once a configuration has been dealt with, so that the next one to arrive can
    // be noticed.
    void ClearGameConfigurationReceived() { mbGameConfigurationReceived = false; }

protected:
    // Raised by the implementation; nothing in this class lowers it again.
    bool mbSessionStarted = false;
    bool mbGameConfigurationReceived = false;
    std::function<void()> mSessionStartedCallback;
};

class IFuseboxxResponse {
public:
    virtual ~IFuseboxxResponse() = default;
    virtual void SessionStartReceived() = 0;
    virtual void AdAvailabilityResponse(bool available) = 0;
    virtual void RewardedAdComplete(FuseboxxReward reward) = 0;
    virtual void AdWillClose() = 0;
    virtual void AdFailedToDisplay() = 0;
    virtual void GameConfigurationReceived() = 0;
};
