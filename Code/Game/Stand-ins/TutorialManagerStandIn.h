#pragma once
// Stand-in for the tutorial manager until the tutorial issue builds it: which
// tutorials were played, and the ones the board asked to play, recorded in
// order. The sea board's pirate dialogs and the pirate boss's tutorial ask it.
// Replaced by TutorialManager.
#include <set>
#include <vector>

class TutorialManagerStandIn {
public:
    static TutorialManagerStandIn& get()
    {
        static TutorialManagerStandIn instance;
        return instance;
    }

    bool wasTutorialPlayed(int tutorial) const { return played.count(tutorial) > 0; }
    void playOrQueueTutorial(int tutorial)
    {
        requested.push_back(tutorial);
        played.insert(tutorial);
    }
    void reset()
    {
        played.clear();
        requested.clear();
    }

    std::set<int> played;
    std::vector<int> requested;
};
