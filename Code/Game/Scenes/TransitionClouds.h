#pragma once
// Clouds close over the old scene and open over the new one.
#include "Scenes/TransitionDeferredLoad.h"

class TransitionClouds : public TransitionDeferredLoad {
public:
    static TransitionClouds* create(SceneFactory factory);
    bool init() override;
    void hideOutScene() override;
    void showInScene() override;

private:
    using TransitionDeferredLoad::TransitionDeferredLoad;
};
