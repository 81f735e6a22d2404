#pragma once
// StandIn for the services the profile reports to that later issues build:
// opening links, the app's short version and the achievement manager's
// score calls. Each call is recorded as a line of the journal, so tests can
// see what the profile asked; nothing else happens.
// Replace each with the real service as it lands.
#include <cstdint>
#include <string>
#include <vector>

class ProfileServicesStandIn {
public:
    // The achievement manager's score calls: "Achievement <type> <score> <param>";
    // the score also goes to the matching records of the manager's stand-in.
    static void SetAchievementsScore(int type, int score, int parameter);
    static void RevalidateAchievements();
    static void SaveAchievements();

    static std::vector<std::string>& Journal();
    // Lines of the journal that begin with the prefix.
    static std::vector<std::string> Lines(const std::string& prefix);
    static void Reset();
};
