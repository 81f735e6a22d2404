#include "kiln/studio/action/ActionFadeFrame.h"

#include "kiln/2d/ActionPropertyInterval.h"

namespace kilnstudio {

kiln::ActionInterval* ActionFadeFrame::getAction(float duration)
{
    return applyEasing(kiln::FadeTo::create(duration, static_cast<GLubyte>(static_cast<int>(_opacity) & 0xFF)));
}

} // namespace kilnstudio
