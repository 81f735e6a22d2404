// The tutorial's scripts of the almanac and the village's features.
#include "Tutorial/TutorialScriptSteps.h"

namespace TutorialScripts {

const std::vector<Script>& FeatureScripts()
{
    static const std::vector<Script> scripts;
    return scripts;
}

} // namespace TutorialScripts
