#include "Stand-ins/OnlineServicesStandIn.h"

std::vector<std::string>& OnlineServicesStandIn::LeaderboardUserIds()
{
    static std::vector<std::string> ids;
    return ids;
}

std::vector<std::string>& OnlineServicesStandIn::NewFriendsGiven()
{
    static std::vector<std::string> ids;
    return ids;
}

std::vector<OnlineServicesStandIn::Scheduled>& OnlineServicesStandIn::ScheduledNotifications()
{
    static std::vector<Scheduled> scheduled;
    return scheduled;
}

std::vector<int>& OnlineServicesStandIn::CancelledTags()
{
    static std::vector<int> tags;
    return tags;
}

void OnlineServicesStandIn::Reset()
{
    LeaderboardUserIds().clear();
    NewFriendsGiven().clear();
    ScheduledNotifications().clear();
    CancelledTags().clear();
}
