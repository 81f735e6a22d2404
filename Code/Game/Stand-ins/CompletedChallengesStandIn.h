#pragma once
// Stand-in for ChallengeManager::GetCompletedChallengesCount until the
// challenges issue builds the managers: completed challenges kept per type
// (0 story, 1 generic, 2 endless) and village by whoever completes them
// (tests today). Village -1 counts every village, except for endless
// challenges, which are always counted for one village.
class CompletedChallengesStandIn {
public:
    static int GetCompletedChallengesCount(int challengeType, int villageId);
    static void SetCompletedChallengesCount(int challengeType, int villageId, int count);
    static void Reset();
};
