/*
 * Runs the hand-over between two scenes that it keeps retained from setScenes until they are
 * replaced or the transition is destroyed. onEnter and onExit work as a pair: the first disables
 * the event dispatcher and the second enables it, so an onEnter without its onExit leaves events
 * off.
 */
#include "kiln/2d/Transition.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"

namespace kiln {

namespace {

void setEventsEnabled(bool enabled)
{
    if (Director* director = Director::getInstance())
        director->getEventDispatcher()->setEnabled(enabled);
}

} // namespace

TransitionScene::~TransitionScene()
{
    if (_inScene)
        _inScene->release();
    if (_outScene)
        _outScene->release();
}

void TransitionScene::setScenes(Scene* inScene, Scene* outScene)
{
    // Retained first, in case a scene is given again.
    if (inScene)
        inScene->retain();
    if (outScene)
        outScene->retain();
    if (_inScene)
        _inScene->release();
    if (_outScene)
        _outScene->release();
    _inScene = inScene;
    _outScene = outScene;
}

void TransitionScene::sceneOrder()
{
    _inSceneOnTop = true;
}

// The scene visited last covers the other. Until sceneOrder runs, the flag is false and the
// outgoing scene is on top.
void TransitionScene::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    Scene::draw(renderer, transform, transformUpdated);
    Scene* below = _inSceneOnTop ? _outScene : _inScene;
    Scene* above = _inSceneOnTop ? _inScene : _outScene;
    if (below)
        below->visit(renderer, transform, transformUpdated);
    if (above)
        above->visit(renderer, transform, transformUpdated);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // No touch, key or custom event may reach either scene mid-change.
    setEventsEnabled(false);
    // The outgoing scene is only told that its exit begins; its own onExit waits for this
    // transition's onExit.
    if (_outScene)
        _outScene->onExitTransitionDidStart();
    if (_inScene)
        _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    setEventsEnabled(true);
    if (_outScene)
        _outScene->onExit();
    if (_inScene)
        _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_sendCleanupToScene && _outScene)
        _outScene->cleanup();
}

} // namespace kiln
