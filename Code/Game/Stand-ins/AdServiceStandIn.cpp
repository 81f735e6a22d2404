#include "Stand-ins/AdServiceStandIn.h"

namespace {
std::string& zone()
{
    static std::string z;
    return z;
}
} // namespace

std::string AdServiceStandIn::GetTransitionAdZone(int, int) { return zone(); }
bool AdServiceStandIn::IsAdZoneAvailable(const std::string& z) { return !z.empty() && z == zone(); }
void AdServiceStandIn::ShowAdForZone(const std::string& z) { ShownAds().push_back(z); }
void AdServiceStandIn::SetTransitionZone(const std::string& z) { zone() = z; }
std::vector<std::string>& AdServiceStandIn::ShownAds()
{
    static std::vector<std::string> shown;
    return shown;
}
bool& AdServiceStandIn::Enabled()
{
    static bool enabled = true;
    return enabled;
}
std::vector<AdServiceStandIn::LoggedEvent>& AdServiceStandIn::LoggedEvents()
{
    static std::vector<LoggedEvent> logged;
    return logged;
}
