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
    // One item of a purchase the attribution measures.
    struct EventItem {
        std::string name;
        double unitPrice = 0.0;
        int quantity = 0;
        double revenue = 0.0;
    };
    // "Attribution action <action> items=<name> <quantity>x<unit price>=<revenue>;...
    // reference=<id> revenue=<amount> currency=<code> state=<state> receipt=<receipt>"
    void measureAction(const std::string& action, const std::vector<EventItem>& items, const std::string& reference,
                       double revenue, const std::string& currencyCode, int transactionState,
                       const std::string& receipt);
    // "Attribution purchase <price> <currency>": a purchase the ads service
    // found legal.
    void measurePurchase(double price, const std::string& currencyCode);
    // "Launch attribution finished launching"
    void finishedLaunching();
    // "Analytics session <masked key>"
    void startAnalyticsSession(const std::string& key);
    // "Analytics event <name> <parameter>=<value>"
    void logAnalyticsEvent(const std::string& name, const std::string& parameter, const std::string& value);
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
