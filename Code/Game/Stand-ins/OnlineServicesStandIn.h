#pragma once
// Stand-in for the three online and notification services the action
// conductor talks to until their issues build them: the server data cache's
// leaderboard (`ServerDataManager::getLeaderboardData`), the gift messenger
// (`GiftMessengerManager::AddNewFriends`) and the system notifications
// (`SystemNotificationsManager`). Plain recorded state, so tests can see what
// was asked; replace each call with the real manager's.
#include <cstdint>
#include <string>
#include <vector>

class OnlineServicesStandIn {
public:
    struct Scheduled {
        int tag;
        int64_t time;
        bool askPlayer;
        bool finished; // the "bonus finished" notice, else "bonus running low"
    };

    // The user ids of the leaderboard records, in their order.
    static std::vector<std::string>& LeaderboardUserIds();
    static std::vector<std::string>& NewFriendsGiven();
    static std::vector<Scheduled>& ScheduledNotifications();
    static std::vector<int>& CancelledTags();
    static void Reset();
};
