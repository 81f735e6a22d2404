/*
 * Simulates the ad and analytics service with process-wide state: one zone, a session state, an
 * on/off switch and recorded lists. Create() holds analytics back and StartSession() releases
 * them; LogEvent records only while IsEnabled() allows it. The lists are returned by reference,
 * and neither Create() nor Destroy() empties them.
 */
#include "Stand-ins/AdServiceStandIn.h"

#include <algorithm>

namespace {
enum class Session { none, waiting, started };
Session gSession = Session::none;
bool gChildSafe = false;

std::string& zone()
{
    static std::string z;
    return z;
}
} // namespace

// Both scene kinds are ignored: every switch gets the zone last set.
std::string AdServiceStandIn::GetTransitionAdZone(int, int) { return zone(); }
// An empty name is never available, even though it equals the stored zone when none is set.
bool AdServiceStandIn::IsAdZoneAvailable(const std::string& z) { return !z.empty() && z == zone(); }
void AdServiceStandIn::ShowAdForZone(const std::string& z) { ShownAds().push_back(z); }
void AdServiceStandIn::SetTransitionZone(const std::string& z) { zone() = z; }
void AdServiceStandIn::QueueAdQuery(const std::string& z, bool)
{
    std::vector<std::string>& queries = QueuedQueries();
    if (!z.empty() && std::find(queries.begin(), queries.end(), z) == queries.end())
        queries.push_back(z);
}

// All six calls yield the same zone here, so the duplicate check in QueueAdQuery leaves at most
// one new entry, and none when no zone is set.
void AdServiceStandIn::QueueAdZonesForScene(int sceneKind)
{
    for (int to = 0; to <= 5; ++to)
        QueueAdQuery(GetTransitionAdZone(sceneKind, to), true);
}

std::vector<std::string>& AdServiceStandIn::QueuedQueries()
{
    static std::vector<std::string> queries;
    return queries;
}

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

// Only the waiting state blocks: with the switch on, this is true before Create(), false after it,
// and true again after StartSession() or Destroy().
bool AdServiceStandIn::IsEnabled() { return Enabled() && gSession != Session::waiting; }
void AdServiceStandIn::Create()
{
    gSession = Session::waiting;
    gChildSafe = false;
}
void AdServiceStandIn::StartSession(bool childSafe)
{
    gSession = Session::started;
    gChildSafe = childSafe;
}
void AdServiceStandIn::Destroy()
{
    gSession = Session::none;
    gChildSafe = false;
}
bool AdServiceStandIn::IsSessionStarted() { return gSession == Session::started; }
// The flag counts only while a session is started, so this is false before StartSession() whatever
// mode the player is in.
bool AdServiceStandIn::IsChildSafeSession() { return gSession == Session::started && gChildSafe; }
void AdServiceStandIn::LogEvent(const LoggedEvent& event)
{
    if (IsEnabled())
        LoggedEvents().push_back(event);
}
