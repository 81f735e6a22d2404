#pragma once
// Clouds that stand closed from the first frame (the screen behind them was
// already covered) and dissolve over the new scene.
#include "Scenes/TransitionDeferredLoad.h"

class TransitionDissolveClouds : public TransitionDeferredLoad {
public:
    static TransitionDissolveClouds* create(SceneFactory factory);
    bool init() override;
    void hideOutScene() override;
    void showInScene() override;

private:
    using TransitionDeferredLoad::TransitionDeferredLoad;
};
