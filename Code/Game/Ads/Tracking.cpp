/*
 * Connects the game to the host's tracking services: starting registers two notification
 * observers, hands over the keys and opens the sessions, and later calls pass on log lines and
 * log-ins. The two singletons own the implementations and forward to them, and both
 * implementations end in the one shared host::TrackingServices. TrackingMayIdentifyPlayer is the
 * gate for what names the player: StartTracking asks it once, while a log-in asks it again at the
 * time of the call.
 */
#include "Ads/Tracking.h"

#include <cstdarg>
#include <cstdio>

#include "Ads/Fuseboxx.h"
#include "Ads/ServiceKeys.h"
#include "App/AppNotificationCenter.h"
#include "Host/TrackingServices.h"
#include "Settings/Settings.h"
#include "kiln/base/Log.h"

namespace {
host::TrackingServices& trackers()
{
    return host::TrackingServices::instance();
}
// The owner of the two observers StartTracking registers.
const int kTrackingObserverToken = 0;
} // namespace

// Both conditions must hold, and missing settings count as a no, so a call made before Settings
// exists lets no identifier out.
bool TrackingMayIdentifyPlayer()
{
    const Settings* settings = Settings::getInstance();
    return settings && settings->meCoppaMode == 1 && trackers().advertisingTrackingEnabled;
}

// The observers are found by the token's address, not by its value, so this one call covers both
// that StartTracking added.
TrackingImplementationIOS::~TrackingImplementationIOS()
{
    AppNotificationCenter::defaultCenter().removeObserver(&kTrackingObserverToken);
}

void TrackingImplementationIOS::StartTracking()
{
    AppNotificationCenter& centre = AppNotificationCenter::defaultCenter();
    // Once per process in the game; a second start (a test's next launch)
    // must not measure each activation twice.
    centre.removeObserver(&kTrackingObserverToken);
    centre.addObserver(&kTrackingObserverToken, "ORVApplicationDidBecomeActive",
                       [](const std::string&, const AppNotificationCenter::UserInfo&) { trackers().measureSession(); });
    centre.addObserver(&kTrackingObserverToken, "ORVOpenURL",
                       [](const std::string&, const AppNotificationCenter::UserInfo& info) {
                           // Without a url entry there is nothing to report; a missing source
                           // application is passed on as an empty text.
                           const auto url = info.find("url");
                           if (info.empty() || url == info.end())
                               return;
                           const auto source = info.find("sourceApplication");
                           trackers().openedUrl(url->second, source == info.end() ? std::string() : source->second);
                       });
    const ServiceKeys& keys = ServiceKeys::get();
    trackers().startAttribution(keys.attributionAdvertiserId, keys.attributionConversionKey);
    const bool identify = TrackingMayIdentifyPlayer();
    // With the gate closed, the identifier goes out empty and the flag false, so the two arguments
    // agree.
    trackers().setAttributionIdentifier(identify ? trackers().advertisingIdentifier : std::string(), identify);
    trackers().finishedLaunching();
    trackers().startAnalyticsSession(keys.analyticsKey);
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        fuseboxx->StartSession();
}

void TrackingImplementationIOS::Log(const char* text)
{
    trackers().crashLog(text ? text : "");
}

TrackingManager& TrackingManager::getInstance()
{
    static TrackingManager holder;
    return holder;
}

void TrackingManager::StartTracking()
{
    mpImplementation->StartTracking();
}

void TrackingManager::Log(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf ends the text with a zero even when it has to cut it, so the buffer can be passed
    // on as it is.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    mpImplementation->Log(text);
}

void MATImplementationIOS::Login(const std::string& userId, const std::string& facebookUserId)
{
    // A child's log-in is not the attribution's business.
    if (!TrackingMayIdentifyPlayer())
        return;
    trackers().login(userId, facebookUserId);
}

AttributionManager& AttributionManager::getInstance()
{
    static AttributionManager holder;
    return holder;
}

void AttributionManager::Login(const std::string& userId, const std::string& facebookUserId)
{
    if (mpImplementation)
        mpImplementation->Login(userId, facebookUserId);
}
