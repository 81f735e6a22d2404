// The tutorial's scripts of village buildings, board entries, the portal and leaderboards' ways in.
#include "Tutorial/TutorialScriptSteps.h"

namespace TutorialScripts {

const std::vector<Script>& VillageScripts()
{
    static const std::vector<Script> scripts;
    return scripts;
}

} // namespace TutorialScripts
