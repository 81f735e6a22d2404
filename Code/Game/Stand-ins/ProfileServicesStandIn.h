#pragma once
// StandIn for the services the profile reports to that later issues build:
// analytics (Fuseboxx), opening links, the app's short version and the
// achievement manager's score calls. Each call is recorded as a line of the
// journal, so tests can see what the profile asked; nothing else happens.
// Replace each with the real service as it lands.
#include <cstdint>
#include <string>
#include <vector>

class ProfileServicesStandIn {
public:
    // Analytics (the same service as AdServiceStandIn's, so held the same
    // until the tracking start): "Log <name> <param>=<value> kind=<k> <variables>".
    static bool AnalyticsEnabled();
    static void LogEvent(const std::string& name, const std::string& param, const std::string& value, int kind,
                         const std::string& variables = "");
    static void RegisterCurrency(int currency, int balance);
    static void RegisterCustomEventWithInt(int id, int value);
    // The trackers' start (install attribution and the analytics SDK):
    // "Tracking id=<advertising identifier, or none> enabled=<0|1>".
    static void StartTracking(const std::string& advertisingIdentifier, bool trackingEnabled);
    // The achievement manager's score calls: "Achievement <type> <score> <param>";
    // the score also goes to the matching records of the manager's stand-in.
    static void SetAchievementsScore(int type, int score, int parameter);
    static void RevalidateAchievements();
    static void SaveAchievements();

    static std::vector<std::string>& Journal();
    // Lines of the journal that begin with the prefix.
    static std::vector<std::string> Lines(const std::string& prefix);
    static void Reset();

    // The device's advertising identifier, as the platform would give it.
    static inline std::string advertisingIdentifier = "6f1c2b9e-4d7a-4e21-9b3f-0a8d5c7e2f14";
};
