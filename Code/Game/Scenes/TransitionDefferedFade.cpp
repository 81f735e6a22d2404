/*
 * Covers the screen with one colour layer, has the base class swap the scenes behind it, and
 * clears the layer again. Both halves fade the same layer, made in init, and their closing
 * callbacks drive the switch: LoadInScene after the first, FinishTransition after the second.
 */
#include "Scenes/TransitionDefferedFade.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"

TransitionDefferedFade::TransitionDefferedFade(const kiln::Color3B& colour, SceneFactory factory, float duration)
    : TransitionDeferredLoad(std::move(factory))
    , mColour(colour.r, colour.g, colour.b, 255)
    , mfDuration(duration)
{
}

TransitionDefferedFade* TransitionDefferedFade::create(const kiln::Color3B& colour, SceneFactory factory, float duration)
{
    auto* transition = new TransitionDefferedFade(colour, std::move(factory), duration);
    if (!transition->init()) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionDefferedFade::init()
{
    if (!TransitionDeferredLoad::init())
        return false;
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    mpColourLayer = kiln::LayerColor::create(mColour, win.width, win.height);
    // Overrides the full alpha of mColour, so the old scene is still in view when the switch
    // begins.
    mpColourLayer->setOpacity(0);
    mpColourLayer->setPosition(kiln::Vec2(0, 0));
    addChild(mpColourLayer);
    return true;
}

void TransitionDefferedFade::hideOutScene()
{
    // The swap waits for full opacity, as it would be seen otherwise. A duration of 1 s gives 0.5
    // s here and 0.5 s in showInScene, with the building of the scene and a possible ad in
    // between.
    mpColourLayer->runAction(kiln::Sequence::create(kiln::FadeTo::create(mfDuration / 2, 255),
                                                    kiln::CallFunc::create([this] { LoadInScene(); }), nullptr));
}

void TransitionDefferedFade::showInScene()
{
    mpColourLayer->runAction(kiln::Sequence::create(kiln::FadeTo::create(mfDuration / 2, 0),
                                                    kiln::CallFunc::create([this] { FinishTransition(); }), nullptr));
}
