/*
 * Turns the screen's pixel size into the layout size and passes it to the GL view. ForScreen is
 * pure arithmetic and can be called without an engine; Apply feeds it the view's frame size, logs
 * the outcome and sets it.
 */
#include "App/DesignResolution.h"

#include <algorithm>
#include <cmath>

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/GLView.h"

DesignResolution DesignResolution::ForScreen(float w, float h)
{
    DesignResolution result;
    // A minimised window reports a zero height: no aspect to speak of, so
    // keep the base size rather than divide by zero.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        result.outsideSupportedRange = true;
        return result;
    }
    const float aspect = w / h;
    result.screenAspect = aspect;
    const double wide = aspect;
    result.outsideSupportedRange = wide < kMinSupportedAspect || wide > kMaxSupportedAspect;
    // The height is chosen first because the width is derived from it. 1024 by 768 has aspect
    // 1.333, so it gets height 768 and width 1024. 1920 by 1080 keeps height 640, and 1137.78 is
    // rounded up to 1138. A square screen gets 768 by 960 wide, as the clamp lifts the width.
    result.height = aspect < kTallAspectLimit ? kTallHeight : kBaseHeight;
    result.width = std::ceil(std::clamp(aspect * result.height, kBaseWidth, kMaxWidth));
    return result;
}

DesignResolution DesignResolution::Apply()
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::GLView* view = director ? director->getOpenGLView() : nullptr;
    if (!view)
        return DesignResolution();
    const kiln::Size frame = view->getFrameSize();
    const DesignResolution result = ForScreen(frame.width, frame.height);
    if (result.outsideSupportedRange)
        kiln::log("Aspect ratio (%f) is outside supported range [%f, %f]! May lead to some display issues!",
                  static_cast<double>(result.screenAspect), kMinSupportedAspect, kMaxSupportedAspect);
    kiln::log("DeviceResolution (%f, %f) DeviceAspect (%f)", static_cast<double>(frame.width),
              static_cast<double>(frame.height), static_cast<double>(result.screenAspect));
    kiln::log("DesignResolutionSize (%f, %f) DesignResolutionAspect (%f)", static_cast<double>(result.width),
              static_cast<double>(result.height), static_cast<double>(result.width / result.height));
    view->setDesignResolutionSize(result.width, result.height, kiln::ResolutionPolicy::SHOW_ALL);
    return result;
}
