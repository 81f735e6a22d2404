/*
 * Writes each achievement call as a text line into one shared journal, which can be filtered by
 * prefix or cleared. Score calls also update matching achievement records.
 */
#include "Stand-ins/ProfileServicesStandIn.h"

#include "Data/AchievementDefinition.h"
#include "Stand-ins/AchievementManagerStandIn.h"

void ProfileServicesStandIn::SetAchievementsScore(int type, int score, int parameter)
{
    // Type 3, score 10 and parameter 5 give "Achievement 3 10 5". Below, the lowest 32-bit int as
    // parameter matches every record of the type.
    Journal().push_back("Achievement " + std::to_string(type) + " " + std::to_string(score) + " " +
                        std::to_string(parameter));
    // The records the achievement manager's stand-in holds take the score.
    if (AchievementManagerStandIn* achievements = AchievementManagerStandIn::getInstance())
        for (const auto& [id, achievement] : achievements->GetAchievements())
            if (achievement->type == type && (parameter == static_cast<int>(0x80000000u) || achievement->parameter == parameter))
                achievement->CurrentScore = score;
}

void ProfileServicesStandIn::RevalidateAchievements()
{
    Journal().push_back("RevalidateAchievements");
}

void ProfileServicesStandIn::SaveAchievements()
{
    Journal().push_back("SaveAchievements");
}

std::vector<std::string>& ProfileServicesStandIn::Journal()
{
    // Created on the first call and returned by reference, so all callers share one list.
    static std::vector<std::string> lines;
    return lines;
}

std::vector<std::string> ProfileServicesStandIn::Lines(const std::string& prefix)
{
    std::vector<std::string> out;
    // Searching backwards from position 0 tests the line's start only.
    for (const std::string& line : Journal())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

void ProfileServicesStandIn::Reset()
{
    Journal().clear();
}
