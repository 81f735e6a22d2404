#pragma once
// The rows of the friends' leaderboard: the cached leaderboard and the
// player's own record, the invalid ones left out, in ranking order (higher
// level first, then kingdom level, then score, then the greater user id,
// compared byte by byte with a proper prefix the smaller).
#include <vector>

#include "Server/ServerUserKingdomData.h"

bool CompareLeaderboardEntries(const ServerUserKingdomData& a, const ServerUserKingdomData& b);

// Ranks the entries in place, dropping the invalid ones.
void RankLeaderboardEntries(std::vector<ServerUserKingdomData>& entries);

// The cached leaderboard (asking for its refresh) with the player's own
// record, ranked.
std::vector<ServerUserKingdomData> CollectLeaderboardEntries();
