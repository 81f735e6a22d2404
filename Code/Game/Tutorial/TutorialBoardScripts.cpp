// The tutorial's scripts of the boards.
#include "Tutorial/TutorialScriptSteps.h"

namespace TutorialScripts {

const std::vector<Script>& BoardScripts()
{
    static const std::vector<Script> scripts;
    return scripts;
}

} // namespace TutorialScripts
