/*
 * Closes clouds over the old scene, then shows the new scene enlarged around a point and shrinks
 * it to normal while the clouds open. hideOutScene leads through LoadInScene to showInScene, which
 * runs the zoom as actions of the new scene.
 */
#include "Scenes/TransitionCloudsZoomOut.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"

TransitionCloudsZoomOut::TransitionCloudsZoomOut(SceneFactory factory, const kiln::Vec2& point, float scale)
    : TransitionDeferredLoad(std::move(factory))
    , mPoint(point)
    , mfScale(scale)
{
}

TransitionCloudsZoomOut* TransitionCloudsZoomOut::create(SceneFactory factory, const kiln::Vec2& point, float scale)
{
    auto* transition = new TransitionCloudsZoomOut(std::move(factory), point, scale);
    if (!transition->init()) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionCloudsZoomOut::init()
{
    if (!TransitionDeferredLoad::init())
        return false;
    CreateCloudNode();
    return true;
}

kiln::Vec2 TransitionCloudsZoomOut::ZoomOffset() const
{
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    return (kiln::Vec2(win.width / 2, win.height / 2) - mPoint) * mfScale;
}

void TransitionCloudsZoomOut::hideOutScene()
{
    PlayCloudSound();
    PlayCloudSection("01", [this] { LoadInScene(); });
}

void TransitionCloudsZoomOut::showInScene()
{
    kiln::Scene* scene = GetNewScene();
    const kiln::Vec2 offset = ZoomOffset();
    // Sets the zoomed-in state at once, so that the relative actions below end where the scene
    // began: with scale 2 it goes from 1 to 2 and back by 1 / 2, and the position gains the offset
    // and loses it again. The scale must not be zero, as the way back divides by it.
    scene->setScale(scene->getScale() * mfScale);
    scene->setPosition(scene->getPosition() + offset);
    scene->runAction(kiln::Spawn::create(
        kiln::EaseInOut::create(kiln::MoveBy::create(kZoomTime, -offset), 4),
        kiln::EaseInOut::create(kiln::ScaleBy::create(kZoomTime, 1 / mfScale), 4),
        kiln::Sequence::create(kiln::DelayTime::create(kCloudDelay), kiln::CallFunc::create([this] {
                                   SkipCloudTimeStep();
                                   // The end of the cloud section finishes the switch, not the end
                                   // of the zoom.
                                   PlayCloudSection("02", [this] { FinishTransition(); });
                               }),
                               nullptr),
        nullptr));
}
