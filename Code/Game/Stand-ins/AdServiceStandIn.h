#pragma once
// StandIn for the ads and analytics wrapper (Fuseboxx and its helper), a
// later issue. It offers no ad zone unless a test names one, records the ads
// it was asked to show, and never posts the ad-closed event by itself.
// Its session follows the game's: the core loading step creates the service
// with analytics held, and the tracking start after the terms answer opens
// the session; until then nothing is logged. Code run without the loading
// steps (tests of one class) finds analytics on.
#include <string>
#include <vector>

class AdServiceStandIn {
public:
    // Analytics may be logged: switched on and not waiting for the session.
    static bool IsEnabled();
    // On unless a test switches analytics off.
    static bool& Enabled();
    // An analytics event as the wrapper logs it: name, parameter, its text or
    // number value, the event kind and the kind's one flag. Recorded in order.
    struct LoggedEvent {
        std::string name;
        std::string parameter;
        std::string text;
        double number = 0;
        int kind = 0;
        bool flag = false;
    };
    // Dropped while analytics are off or held.
    static void LogEvent(const LoggedEvent& event);
    static std::vector<LoggedEvent>& LoggedEvents();
    // The core loading step's creation (holds analytics), the tracking
    // start's session (childSafe: the player is in child-protection mode, so
    // the session runs without the device's identifier) and the shutdown.
    static void Create();
    static void StartSession(bool childSafe);
    static void Destroy();
    static bool IsSessionStarted();
    static bool IsChildSafeSession();
    // The zone shown between two scene kinds (-1: not a game scene).
    static std::string GetTransitionAdZone(int fromKind, int toKind);
    static bool IsAdZoneAvailable(const std::string& zone);
    static void ShowAdForZone(const std::string& zone);
    // Adds the zone to the query list (once) for preloading.
    static void QueueAdQuery(const std::string& zone, bool preload);
    // Queues each distinct zone of a switch from this scene kind to any
    // other (0 to 5), so its ad is loaded before the switch asks for it.
    static void QueueAdZonesForScene(int sceneKind);

    // Test controls: the zone offered for every switch ("" for none) and the
    // ads shown so far.
    static void SetTransitionZone(const std::string& zone);
    static std::vector<std::string>& ShownAds();
    // The query list, in the order zones were first queued.
    static std::vector<std::string>& QueuedQueries();
};
