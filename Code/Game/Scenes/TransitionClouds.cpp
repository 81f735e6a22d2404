/*
 * Plays cloud section "01" over the old scene, has the base class swap the scenes once it ends,
 * then plays "02" over the new one and finishes the switch at its end.
 */
#include "Scenes/TransitionClouds.h"

TransitionClouds* TransitionClouds::create(SceneFactory factory)
{
    auto* transition = new TransitionClouds(std::move(factory));
    if (!transition->init()) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionClouds::init()
{
    if (!TransitionDeferredLoad::init())
        return false;
    CreateCloudNode();
    return true;
}

void TransitionClouds::hideOutScene()
{
    PlayCloudSound();
    PlayCloudSection("01", [this] { LoadInScene(); });
}

void TransitionClouds::showInScene()
{
    SkipCloudTimeStep();
    PlayCloudSection("02", [this] { FinishTransition(); });
}
