// The tutorial's scripts of the kingdom map.
#include "Tutorial/TutorialScriptSteps.h"

namespace TutorialScripts {

const std::vector<Script>& KingdomScripts()
{
    static const std::vector<Script> scripts;
    return scripts;
}

} // namespace TutorialScripts
