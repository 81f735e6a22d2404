#include "Stand-ins/ProfileServicesStandIn.h"

#include "Data/AchievementDefinition.h"
#include "Stand-ins/AchievementManagerStandIn.h"
#include "Stand-ins/AdServiceStandIn.h"

bool ProfileServicesStandIn::AnalyticsEnabled() { return AdServiceStandIn::IsEnabled(); }

void ProfileServicesStandIn::StartTracking(const std::string& advertisingIdentifier, bool trackingEnabled)
{
    Journal().push_back("Tracking id=" + (advertisingIdentifier.empty() ? std::string("none") : advertisingIdentifier) +
                        " enabled=" + (trackingEnabled ? "1" : "0"));
}

void ProfileServicesStandIn::LogEvent(const std::string& name, const std::string& param, const std::string& value,
                                      int kind, const std::string& variables)
{
    if (!AnalyticsEnabled())
        return;
    std::string line = "Log " + name + " " + param + "=" + value + " kind=" + std::to_string(kind);
    if (!variables.empty())
        line += " " + variables;
    Journal().push_back(line);
}

void ProfileServicesStandIn::RegisterCurrency(int currency, int balance)
{
    if (!AnalyticsEnabled())
        return;
    Journal().push_back("Currency " + std::to_string(currency) + " " + std::to_string(balance));
}

void ProfileServicesStandIn::RegisterCustomEventWithInt(int id, int value)
{
    if (!AnalyticsEnabled())
        return;
    Journal().push_back("Custom " + std::to_string(id) + " " + std::to_string(value));
}

void ProfileServicesStandIn::SetAchievementsScore(int type, int score, int parameter)
{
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
    static std::vector<std::string> lines;
    return lines;
}

std::vector<std::string> ProfileServicesStandIn::Lines(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : Journal())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

void ProfileServicesStandIn::Reset()
{
    Journal().clear();
    advertisingIdentifier = "6f1c2b9e-4d7a-4e21-9b3f-0a8d5c7e2f14";
}
