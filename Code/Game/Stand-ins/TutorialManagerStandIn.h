#pragma once
// Stand-in for the tutorial manager (TutorialManager) until the tutorial
// issue builds it: it records every request and counts a type as played
// the first time it is asked for (no tutorial ever runs, so none waits in
// a queue). Process-wide, like the manager; tests reset it. The level-up
// popup's crest tutorial, the sea board's pirate dialogs and the pirate
// boss's tutorial ask it.
#include <map>
#include <vector>

class MWScene;

class TutorialManagerStandIn {
public:
    static TutorialManagerStandIn* getInstance();

    bool wasTutorialPlayed(int type) const;
    // The tutorial on screen, -1 for none: the stand-in never shows one.
    int GetCurrentTutorial() const { return -1; }
    void playOrQueueTutorial(MWScene* scene, int type);
    // A scene on screen lets waiting tutorials go on; recorded.
    void resumeTutorials(MWScene* scene);
    int GetResumeCount() const { return miResumes; }

    const std::vector<int>& GetRequests() const { return mRequests; }
    // Tests: a tutorial the player has already seen.
    void MarkPlayed(int type) { ++mPlayCounts[type]; }
    void Reset();

private:
    std::vector<int> mRequests;
    std::map<int, int> mPlayCounts;
    int miResumes = 0;
};
