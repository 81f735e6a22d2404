/*
 * Starts with the clouds closed, swaps the scenes at once and then opens the clouds with their
 * sound. hideOutScene has nothing to wait for, so the new scene is built while the transition is
 * still inside onEnter.
 */
#include "Scenes/TransitionDissolveClouds.h"

TransitionDissolveClouds* TransitionDissolveClouds::create(SceneFactory factory)
{
    auto* transition = new TransitionDissolveClouds(std::move(factory));
    if (!transition->init()) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionDissolveClouds::init()
{
    if (!TransitionDeferredLoad::init())
        return false;
    CreateCloudNode();
    return true;
}

void TransitionDissolveClouds::hideOutScene()
{
    ShowCloudsClosed();
    LoadInScene();
}

void TransitionDissolveClouds::showInScene()
{
    PlayCloudSound();
    SkipCloudTimeStep();
    PlayCloudSection("02", [this] { FinishTransition(); });
}
