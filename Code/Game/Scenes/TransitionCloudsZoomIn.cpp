/*
 * Zooms the old scene towards a point while clouds close over it, then opens the clouds on the new
 * scene. The zoom and the delayed start of the clouds are actions of the old scene; LoadInScene,
 * called when section "01" ends, lets that scene go.
 */
#include "Scenes/TransitionCloudsZoomIn.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"

TransitionCloudsZoomIn::TransitionCloudsZoomIn(SceneFactory factory, const kiln::Vec2& point, float scale)
    : TransitionDeferredLoad(std::move(factory))
    , mPoint(point)
    , mfScale(scale)
{
}

TransitionCloudsZoomIn* TransitionCloudsZoomIn::create(SceneFactory factory, const kiln::Vec2& point, float scale)
{
    auto* transition = new TransitionCloudsZoomIn(std::move(factory), point, scale);
    if (!transition->init()) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionCloudsZoomIn::init()
{
    if (!TransitionDeferredLoad::init())
        return false;
    CreateCloudNode();
    return true;
}

kiln::Vec2 TransitionCloudsZoomIn::ZoomOffset() const
{
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    // Window 1000 x 600, point (700, 200), scale 2: the offset is (500 - 700, 300 - 200) x 2 =
    // (-400, 200). Scaling about the window centre takes the point to (900, 100), and the offset
    // brings it to (500, 300), the centre.
    return (kiln::Vec2(win.width / 2, win.height / 2) - mPoint) * mfScale;
}

void TransitionCloudsZoomIn::hideOutScene()
{
    PlayCloudSound();
    kiln::Node* old = GetOldScene();
    // With the plain veil the screen is covered at 0.3 + 0.5 = 0.8 s, so the old scene goes before
    // its 1 s zoom is over, out of sight.
    old->runAction(kiln::Spawn::create(
        kiln::EaseInOut::create(kiln::MoveBy::create(kZoomTime, ZoomOffset()), 4),
        kiln::EaseInOut::create(kiln::ScaleBy::create(kZoomTime, mfScale), 4),
        kiln::Sequence::create(kiln::DelayTime::create(kCloudDelay),
                               kiln::CallFunc::create([this] { PlayCloudSection("01", [this] { LoadInScene(); }); }),
                               nullptr),
        nullptr));
    // The old scene was told it is leaving, which paused it: its zoom must run.
    old->resume();
}

void TransitionCloudsZoomIn::showInScene()
{
    SkipCloudTimeStep();
    PlayCloudSection("02", [this] { FinishTransition(); });
}
