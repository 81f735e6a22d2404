/*
 * Gathers the friends' leaderboard into one list and ranks it. CollectLeaderboardEntries joins the
 * records and leaves filtering and order to RankLeaderboardEntries.
 */
#include "Social/LeaderboardEntries.h"

#include <algorithm>

#include "Server/ServerDataManager.h"

// True only when a ranks strictly before b. Equal entries give false both ways, as the sort
// requires. Level 12 beats level 11 whatever the scores.
bool CompareLeaderboardEntries(const ServerUserKingdomData& a, const ServerUserKingdomData& b)
{
    if (a.Level != b.Level)
        return a.Level > b.Level;
    if (a.KingdomLevel != b.KingdomLevel)
        return a.KingdomLevel > b.KingdomLevel;
    if (a.Score != b.Score)
        return a.Score > b.Score;
    // std::string compares byte by byte, a proper prefix first.
    return a.UserID > b.UserID;
}

void RankLeaderboardEntries(std::vector<ServerUserKingdomData>& entries)
{
    std::erase_if(entries, [](const ServerUserKingdomData& entry) { return !entry.isValid(); });
    // Entries that compare equal keep their order, so a cached one stays ahead of the player's
    // own, which is added last.
    std::stable_sort(entries.begin(), entries.end(), CompareLeaderboardEntries);
}

std::vector<ServerUserKingdomData> CollectLeaderboardEntries()
{
    ServerDataManager* data = ServerDataManager::getInstance();
    std::vector<ServerUserKingdomData> entries = data->getLeaderboardData(true);
    // The record may be null, and then the cached entries stand alone. It is copied, as the
    // pointer frees it after this statement.
    if (std::unique_ptr<ServerUserKingdomData> own = data->createCurrentUserKingdomData())
        entries.push_back(*own);
    RankLeaderboardEntries(entries);
    return entries;
}
