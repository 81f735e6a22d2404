/*
 * Keeps a log in memory of the calls made to the trackers, one formatted line per call in the
 * order they arrive. Callers share a single instance, read the log back whole or by prefix, and
 * reset it to start afresh. The wording of the lines is what readers match on, so changing a
 * format changes what they find.
 */
#include "Host/TrackingServices.h"

#include <cstdio>

#include "Host/AdsAnalyticsService.h"

namespace host {

TrackingServices& TrackingServices::instance()
{
    // Built on the first call and shared from then on, so what one caller records shows up for the
    // others until reset.
    static TrackingServices services;
    return services;
}

void TrackingServices::startAttribution(const std::string& advertiserId, const std::string& conversionKey)
{
    mCalls.push_back("Attribution start " + advertiserId + " " + maskSecret(conversionKey));
}

void TrackingServices::setAttributionIdentifier(const std::string& identifier, bool trackingEnabled)
{
    // An empty identifier is written as "none", so the line still has a word in that place.
    mCalls.push_back("Attribution identifier " + (identifier.empty() ? std::string("none") : identifier) +
                     " tracking=" + (trackingEnabled ? "1" : "0"));
}

void TrackingServices::measureSession()
{
    mCalls.push_back("Attribution session");
}

void TrackingServices::openedUrl(const std::string& url, const std::string& sourceApplication)
{
    mCalls.push_back("Attribution opened " + url + " from " + sourceApplication);
}

void TrackingServices::login(const std::string& userId, const std::string& facebookUserId)
{
    mCalls.push_back("Attribution login user=" + userId + " facebook=" + facebookUserId);
}

namespace {
std::string trackedAmount(double amount)
{
    // Two decimals, so 2.5 becomes "2.50". snprintf keeps within the buffer and cuts longer text
    // at 31 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}
} // namespace

void TrackingServices::measureAction(const std::string& action, const std::vector<EventItem>& items,
                                     const std::string& reference, double revenue, const std::string& currencyCode,
                                     int transactionState, const std::string& receipt)
{
    std::string line = "Attribution action " + action + " items=";
    // Two items at 0.99 named gems give "gems 2x0.99=1.98;" when their revenue is 1.98. The
    // revenue is the caller's figure, not a product worked out here. With no items, "items=" stays
    // empty.
    for (const EventItem& item : items)
        line += item.name + " " + std::to_string(item.quantity) + "x" + trackedAmount(item.unitPrice) + "=" +
                trackedAmount(item.revenue) + ";";
    line += " reference=" + reference + " revenue=" + trackedAmount(revenue) + " currency=" + currencyCode +
            " state=" + std::to_string(transactionState) + " receipt=" + receipt;
    mCalls.push_back(line);
}

void TrackingServices::measurePurchase(double price, const std::string& currencyCode)
{
    mCalls.push_back("Attribution purchase " + trackedAmount(price) + " " + currencyCode);
}

void TrackingServices::logAnalyticsEvent(const std::string& name, const std::string& parameter,
                                         const std::string& value)
{
    mCalls.push_back("Analytics event " + name + " " + parameter + "=" + value);
}

void TrackingServices::finishedLaunching()
{
    mCalls.push_back("Launch attribution finished launching");
}

void TrackingServices::startAnalyticsSession(const std::string& key)
{
    mCalls.push_back("Analytics session " + maskSecret(key));
}

void TrackingServices::crashLog(const std::string& text)
{
    mCalls.push_back("Crash log " + text);
}

std::vector<std::string> TrackingServices::lines(const std::string& prefix) const
{
    return linesStartingWith(mCalls, prefix);
}

void TrackingServices::reset()
{
    mCalls.clear();
    // Must match the initial value in the header, so that a reset instance looks like a new one.
    advertisingIdentifier = "6f1c2b9e-4d7a-4e21-9b3f-0a8d5c7e2f14";
    advertisingTrackingEnabled = true;
}

} // namespace host
