#pragma once
// The tutorial manager as a test sees it: what the game asked of it, and a
// tutorial state given to it as a saved document would give it.
#include <initializer_list>
#include <string>
#include <vector>

#include "Tutorial/TutorialManager.h"

namespace gametest {

inline TutorialManager* tutorials()
{
    return TutorialManager::getInstance();
}

// Every request since the last reset, in order.
inline std::vector<int> tutorialRequests()
{
    return tutorials() ? tutorials()->GetRequestLog() : std::vector<int>();
}

inline int tutorialResumes()
{
    return tutorials() ? tutorials()->GetResumeCount() : 0;
}

// The state of a fresh profile, with the types counted as played (read as
// the tutorial document would be), and no requests seen.
inline void resetTutorials(std::initializer_list<int> played = {})
{
    TutorialManager* manager = tutorials();
    if (!manager)
        return;
    std::string plays;
    for (int type : played)
        plays += (plays.empty() ? "" : ",") + std::string("[") + std::to_string(type) + ",1]";
    manager->FromJson("{\"meCurrentTutorial\": -1, \"mmTutorialPlaysCounts\": [" + plays + "]}");
    manager->ClearRequestLog();
}

// Adds the types to the played ones (the rest of the state kept).
inline void markTutorialsPlayed(std::initializer_list<int> types)
{
    TutorialManager* manager = tutorials();
    if (!manager)
        return;
    std::string plays;
    for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type) {
        bool played = manager->wasTutorialPlayed(type);
        for (int t : types)
            played = played || t == type;
        if (played)
            plays += (plays.empty() ? "" : ",") + std::string("[") + std::to_string(type) + ",1]";
    }
    std::string queue;
    for (int type : manager->GetQueue())
        queue += (queue.empty() ? "" : ",") + std::to_string(type);
    manager->FromJson("{\"meCurrentTutorial\": " + std::to_string(manager->GetCurrentTutorial()) +
                      ", \"mmTutorialPlaysCounts\": [" + plays + "], \"mvTutorialQueue\": [" + queue + "]}");
}

} // namespace gametest
