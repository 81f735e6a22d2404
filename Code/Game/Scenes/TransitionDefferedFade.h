#pragma once
// A fade through a colour: half the duration to the colour, the scene is
// swapped behind it, half the duration back.
#include "Scenes/TransitionDeferredLoad.h"
#include "kiln/math/Color.h"

class TransitionDefferedFade : public TransitionDeferredLoad {
public:
    static TransitionDefferedFade* create(const kiln::Color3B& colour, SceneFactory factory, float duration);
    bool init() override;
    void hideOutScene() override;
    void showInScene() override;

    kiln::LayerColor* GetColourLayer() const { return mpColourLayer; }

private:
    TransitionDefferedFade(const kiln::Color3B& colour, SceneFactory factory, float duration);

    kiln::LayerColor* mpColourLayer = nullptr;
    kiln::Color4B mColour;
    float mfDuration;
};
