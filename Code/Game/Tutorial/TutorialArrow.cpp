#include "Tutorial/TutorialArrow.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Log.h"

namespace {

// Looked up once for every arrow; held (retained) so that it stays valid
// though the cache lets go of it.
kiln::SpriteFrame* gTutorialArrowFrame = nullptr;

kiln::SpriteFrame* tutorialArrowFrame()
{
    if (!gTutorialArrowFrame) {
        gTutorialArrowFrame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("tutorial_arrow.png");
        if (gTutorialArrowFrame)
            gTutorialArrowFrame->retain();
    }
    return gTutorialArrowFrame;
}

} // namespace

TutorialArrow* TutorialArrow::create()
{
    auto* arrow = new TutorialArrow();
    if (!arrow->init()) {
        delete arrow;
        return nullptr;
    }
    arrow->autorelease();
    return arrow;
}

bool TutorialArrow::init()
{
    if (!kiln::Node::init())
        return false;
    kiln::SpriteFrame* frame = tutorialArrowFrame();
    kiln::Sprite* sprite = frame ? kiln::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!sprite) {
        kiln::log("TutorialArrow: no frame tutorial_arrow.png");
        return false;
    }
    sprite->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
    sprite->setPosition(kiln::Vec2(0, 20));
    addChild(sprite);
    // One easing over the whole bob: slow at the top, quickest where the
    // tip touches the origin.
    sprite->runAction(kiln::RepeatForever::create(kiln::EaseSineInOut::create(kiln::Sequence::create(
        kiln::MoveBy::create(0.4f, kiln::Vec2(0, -20)), kiln::MoveBy::create(0.4f, kiln::Vec2(0, 20)), nullptr))));
    setCascadeOpacityEnabled(true);
    return true;
}

void TutorialArrow::fadeIn()
{
    setOpacity(0);
    runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
}

void TutorialArrow::fadeOut()
{
    runAction(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.2f)));
}
