#pragma once
// The outside trackers: ITracking starts the install attribution and
// analytics SDKs and the ads service's session once per process (after the
// terms answer) and writes lines into the crash reporter's log;
// IMATImplementation reports the player's log-in to the attribution SDK.
// Reached through the holders TrackingManager and AttributionManager.
//
// In child-safe mode (age criteria not met) or with the device's ad
// tracking off, the attribution SDK gets no advertising identifier, and no
// log-in reaches it.
#include <memory>
#include <string>

class ITracking {
public:
    virtual void StartTracking() = 0;
    virtual void Log(const char* text) = 0;

protected:
    ~ITracking() = default;
};

class TrackingImplementationIOS final : public ITracking {
public:
    ~TrackingImplementationIOS();
    void StartTracking() override;
    void Log(const char* text) override;
};

class TrackingManager {
public:
    static TrackingManager& getInstance();
    void StartTracking();
    // printf-style, cut at 1023 bytes.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    TrackingManager() = default;
    std::unique_ptr<TrackingImplementationIOS> mpImplementation = std::make_unique<TrackingImplementationIOS>();
};

class IMATImplementation {
public:
    virtual void Login(const std::string& userId, const std::string& facebookUserId) = 0;

protected:
    ~IMATImplementation() = default;
};

class MATImplementationIOS final : public IMATImplementation {
public:
    void Login(const std::string& userId, const std::string& facebookUserId) override;
};

class AttributionManager {
public:
    static AttributionManager& getInstance();
    void Login(const std::string& userId, const std::string& facebookUserId);

private:
    AttributionManager() = default;
    std::unique_ptr<MATImplementationIOS> mpImplementation = std::make_unique<MATImplementationIOS>();
};

// Whether identifiers may go to the trackers: the age criteria are met (the
// terms answer) and the device allows ad tracking.
bool TrackingMayIdentifyPlayer();
