#pragma once
// The ads and analytics door as the loading opens it: the manager and its
// catalogue made, the session asked for (as the tracking start does after
// the terms answer), and the host's service simulation cleared, so a test
// reads only what its own steps sent.
#include <string>
#include <vector>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Host/AdsAnalyticsService.h"
#include "Host/TrackingServices.h"

namespace gametest {

inline host::AdsAnalyticsService& adsService()
{
    return host::AdsAnalyticsService::instance();
}

inline void openAnalytics()
{
    FuseboxxHelper::destroy();
    Fuseboxx::destroy();
    adsService().reset();
    host::TrackingServices::instance().reset();
    Fuseboxx::create();
    FuseboxxHelper::create();
    Fuseboxx::getInstance()->StartSession();
}

inline void closeAnalytics()
{
    FuseboxxHelper::destroy();
    Fuseboxx::destroy();
    adsService().reset();
    host::TrackingServices::instance().reset();
}

// The service's record lines that begin with the prefix: "Log <name>
// <parameter>=<value> <key>=<number>;...", "Currency <slot> <balance>",
// "Custom <id> <value>".
inline std::vector<std::string> analyticsLines(const std::string& prefix)
{
    return adsService().lines(prefix);
}

} // namespace gametest
