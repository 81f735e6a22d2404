/*
 * Logs tutorial requests and play counts in one process-wide instance.
 */
#include "Stand-ins/TutorialManagerStandIn.h"

TutorialManagerStandIn* TutorialManagerStandIn::getInstance()
{
    static TutorialManagerStandIn instance;
    return &instance;
}

bool TutorialManagerStandIn::wasTutorialPlayed(int type) const
{
    const auto it = mPlayCounts.find(type);
    return it != mPlayCounts.end() && it->second > 0;
}

void TutorialManagerStandIn::playOrQueueTutorial(MWScene*, int type)
{
    mRequests.push_back(type);
    // Repeats stay in the request list but do not raise the count: type 5 asked twice gives two
    // requests and a count of 1.
    if (!wasTutorialPlayed(type))
        ++mPlayCounts[type];
}

void TutorialManagerStandIn::resumeTutorials(MWScene*)
{
    ++miResumes;
}

void TutorialManagerStandIn::Reset()
{
    miResumes = 0;
    mRequests.clear();
    mPlayCounts.clear();
}
