/*
 * Holds completed-challenge counts in one process-wide table keyed by type and village, where a
 * value stays until it is overwritten or Reset() runs.
 */
#include "Stand-ins/CompletedChallengesStandIn.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<int, int>, int>& Counts()
{
    static std::map<std::pair<int, int>, int> counts;
    return counts;
}

} // namespace

int CompletedChallengesStandIn::GetCompletedChallengesCount(int challengeType, int villageId)
{
    if (challengeType < 0 || challengeType > 2)
        return 0;
    int total = 0;
    // If type 0 has 3 in village 1 and 4 in village 2, village -1 gives 7. For type 2, -1 matches
    // only a count stored under -1 itself.
    for (const auto& [key, count] : Counts())
        if (key.first == challengeType && (key.second == villageId || (villageId == -1 && challengeType != 2)))
            total += count;
    return total;
}

void CompletedChallengesStandIn::SetCompletedChallengesCount(int challengeType, int villageId, int count)
{
    Counts()[{challengeType, villageId}] = count;
}

void CompletedChallengesStandIn::Reset()
{
    Counts().clear();
}
