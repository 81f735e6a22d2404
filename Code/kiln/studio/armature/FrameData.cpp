/*
 * Sets a new key frame's default blending and copies the playback fields between frames.
 */
#include "kiln/studio/armature/FrameData.h"

namespace kilnstudio {

FrameData::FrameData()
    : blendFunc{770, 771}
{
}

void FrameData::copyFrom(const BaseData* source)
{
    if (!source || source == this)
        return;
    BaseData::copyFrom(source);
    // The base fields are copied by now, so a source of another type still passes those on.
    const auto* frame = dynamic_cast<const FrameData*>(source);
    if (!frame)
        return;
    duration = frame->duration;
    easing = frame->easing;
    easingParamCount = frame->easingParamCount;
    displayIndex = frame->displayIndex;
    blendFunc = frame->blendFunc;
    tweened = frame->tweened;
    easingParams = frame->easingParams;
}

} // namespace kilnstudio
