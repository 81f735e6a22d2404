#pragma once
// Our stand-in for the outside trackers the game starts: the install
// attribution SDK (and a second one that only hears the launch), the
// analytics SDK, the crash reporter's log and the device's advertising
// identifier. Nothing leaves the process: every call is recorded as a line
// of calls(), keys masked.
#include <string>
#include <vector>

namespace host {

class TrackingServices {
public:
    static TrackingServices& instance();

    // The device's advertising identifier and its "advertising tracking
    // enabled" switch, as the platform gives them.
    std::string advertisingIdentifier = "6f1c2b9e-4d7a-4e21-9b3f-0a8d5c7e2f14";
    bool advertisingTrackingEnabled = true;

    // "Attribution start <advertiser> <masked key>"
    void startAttribution(const std::string& advertiserId, const std::string& conversionKey);
    // "Attribution identifier <id, or none> tracking=<0|1>"
    void setAttributionIdentifier(const std::string& identifier, bool trackingEnabled);
    // "Attribution session"
    void measureSession();
    // "Attribution opened <url> from <source>"
    void openedUrl(const std::string& url, const std::string& sourceApplication);
    // "Attribution login user=<id> facebook=<id>"
    void login(const std::string& userId, const std::string& facebookUserId);
    // "Launch attribution finished launching"
    void finishedLaunching();
    // "Analytics session <masked key>"
    void startAnalyticsSession(const std::string& key);
    // "Crash log <text>"
    void crashLog(const std::string& text);

    const std::vector<std::string>& calls() const { return mCalls; }
    std::vector<std::string> lines(const std::string& prefix) const;
    void reset();

private:
    TrackingServices() = default;
    std::vector<std::string> mCalls;
};

} // namespace host
