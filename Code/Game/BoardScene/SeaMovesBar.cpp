/*
 * Builds the sea strip in layers, then changes it in two separate ways. Counter changes come as
 * direct calls with a difference, which is added to the stored count and shown with a short pop.
 * The sailors answer to game events: one event plays a sailor in and another plays him out. The
 * endless sway of the harbour bar is tied to onEnter and onExit, not to construction.
 */
#include "BoardScene/SeaMovesBar.h"

#include <string>

#include "Animation/SamAnimNode.h"
#include "BoardScene/BoardGuiSheet.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "UI/KitText.h"
#include "UI/MWRepetitiveBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
// One list serves both registering and removing, so the two cannot get out of step. A type added
// here also needs a case in HandleEvent, or it falls through to the default and does nothing.
constexpr int kHeardTypes[] = {kORVEventSeaBoardShipMovementChainStarted, kORVEventSeaBoardMapShuffleChainStarted,
                               kORVEventSeaBoardTouchEnded, kORVEventShipMovementEnded};

kiln::Sprite* sprite(const char* name)
{
    kiln::Sprite* made = kiln::Sprite::createWithSpriteFrameName(name);
    if (!made) {
        kiln::log("SeaMovesBar: no image %s", name);
        made = kiln::Sprite::create();
    }
    return made;
}

// half is the length of one leg, so a full cycle takes twice as long. The moves are relative: the
// node sways from wherever it stands when the action starts.
kiln::ActionInterval* swayForever(const kiln::Vec2& by, float half)
{
    return kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::MoveBy::create(half, by)),
                               kiln::EaseSineInOut::create(kiln::MoveBy::create(half, -by)), nullptr));
}
} // namespace

SeaMovesBar* SeaMovesBar::create(float width)
{
    auto* bar = new SeaMovesBar(width);
    if (!bar->initBar()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

SeaMovesBar::~SeaMovesBar()
{
    // This also runs when initBar fails, before anything has been registered.
    for (int type : kHeardTypes)
        removeEventListener(this, type);
}

bool SeaMovesBar::initBar()
{
    if (!kiln::Node::init())
        return false;
    // Needed before the first sprite below, whose frame is looked up by name.
    LoadBoardGuiSheet();
    const float w = mfWidth;
    kiln::Sprite* sea = sprite("sea_puzzle_story_01.png");
    const float bw = sea->getContentSize().width;
    const float bh = sea->getContentSize().height;
    sea->setAnchorPoint(kiln::Vec2(0.5f, 0));
    sea->setPosition(w / 2, 0);

    kiln::Sprite* leftShadow = sprite("sea_border_shadow_02.png");
    kiln::Sprite* rightShadow = sprite("sea_border_shadow_02.png");
    const float shadowHeight = leftShadow->getContentSize().height;
    // Stretches the shadow to the height of the sea: 80 over a frame of 40 gives a scale of 2. A
    // missing frame leaves an empty sprite, hence the guard against dividing by zero.
    for (kiln::Sprite* shadow : {leftShadow, rightShadow})
        shadow->setScaleY(shadowHeight > 0 ? bh / shadowHeight : 1.0f);
    leftShadow->setAnchorPoint(kiln::Vec2(0, 0));
    leftShadow->setPosition(w / 2 - bw / 2, 0);
    rightShadow->setFlippedX(true);
    rightShadow->setAnchorPoint(kiln::Vec2(1, 0));
    rightShadow->setPosition(bw + 0.5f, 0);

    auto* stencil = kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 128), w + 1, bh);
    stencil->setPosition(0, 0);
    // Only the children of the clip are cut to the strip: the sea, the harbour bar and the
    // sailors. The shadows, the isle and the wheel are added to the bar itself.
    mpClip = kiln::ClippingNode::create(stencil);
    mpClip->setAnchorPoint(kiln::Vec2(0, 0));
    mpClip->setPosition(1, 0);
    mpClip->addChild(sea);

    // This sprite is made only to measure one segment. The harbour bar gets two spare segments of
    // length, so its sway to the left does not bare the right end.
    kiln::Sprite* segment = kiln::Sprite::createWithSpriteFrameName("harbor_bar_05.png");
    const float segmentWidth = segment ? segment->getContentSize().width : 0.0f;
    if (MWRepetitiveBar* harbour =
            MWRepetitiveBar::create("harbor_bar_05.png", "harbor_bar_05.png", "harbor_bar_05.png", w + 2 * segmentWidth)) {
        mpHarbourBar = harbour;
        harbour->setPosition(0, -2);
        mpClip->addChild(harbour, 2);
    }
    addChild(mpClip, 0);
    addChild(leftShadow, 0);
    addChild(rightShadow, 0);

    // Keeps the contents 5 pixels inside a centred span of 600: at width 640 q is 25, so the isle
    // starts at 25 and the sailors end at 615. Below a width of 590 q turns negative.
    const float q = (w - 600) / 2 + 5;
    mpSteerSailor = SamAnim::SamAnimNode::create("Animations/steer_man.sam");
    mpScopeSailor = SamAnim::SamAnimNode::create("Animations/scope_man.sam");
    // Both sailors share one spot and stay hidden until an event calls them. Either may be null if
    // its animation fails to load, so later uses check for that.
    for (SamAnim::SamAnimNode* sailor : {mpSteerSailor, mpScopeSailor}) {
        if (!sailor)
            continue;
        sailor->setAnchorPoint(kiln::Vec2(1, 0.5f));
        sailor->setPosition(w - q, bh / 2);
        sailor->setVisible(false);
        mpClip->addChild(sailor, 5);
    }

    kiln::Sprite* isle = sprite("sea_puzzle_isle.png");
    isle->setAnchorPoint(kiln::Vec2(0, 0.5f));
    isle->setPosition(q, bh / 2);
    addChild(isle, 5);
    mpIsleLabel = CreateKitLabel("0", kFontConfig24Bold, 1, 0);
    if (mpIsleLabel) {
        mpIsleLabel->setColor(kiln::Color3B(5, 88, 122));
        mpIsleLabel->setAnchorPoint(kiln::Vec2(1, 0.5f));
        // The label is a child of the icon, so this is in the icon's space; the number ends 30
        // pixels before the icon's right edge and grows to the left.
        mpIsleLabel->setPosition(isle->getContentSize().width - 30, isle->getContentSize().height / 2);
        isle->addChild(mpIsleLabel);
    }

    kiln::Sprite* wheel = sprite("sea_puzzle_steerwheel.png");
    wheel->setAnchorPoint(kiln::Vec2(0, 0.5f));
    wheel->setPosition(isle->getPositionX() + isle->getContentSize().width + 5, isle->getPositionY());
    addChild(wheel, 5);
    mpWheelLabel = CreateKitLabel("0", kFontConfig24Bold, 1, 0);
    if (mpWheelLabel) {
        mpWheelLabel->setColor(kiln::Color3B(96, 57, 19));
        mpWheelLabel->setAnchorPoint(kiln::Vec2(1, 0.5f));
        mpWheelLabel->setPosition(wheel->getContentSize().width - 30, wheel->getContentSize().height / 2);
        wheel->addChild(mpWheelLabel);
    }

    setContentSize(kiln::Size(w, bh));
    // Registering comes last, so an event can only meet a fully built bar.
    RegisterEventTypes();
    return true;
}

void SeaMovesBar::onEnter()
{
    kiln::Node::onEnter();
    // The harbour bar sways for as long as the bar is on screen; started
    // here, so a bar never shown holds no running action (which would keep
    // it alive).
    kiln::Node* harbour = mpHarbourBar;
    // Actions already running mean the sway is on; starting it again would add a second pair of
    // moves on top.
    if (!harbour || harbour->getNumberOfRunningActions() > 0)
        return;
    // onExit may have stopped the sway halfway, and relative moves would carry that offset on, so
    // the bar goes back to its resting place first.
    harbour->setPosition(0, -2);
    harbour->runAction(swayForever(kiln::Vec2(-40, 0), 2.6f));
    harbour->runAction(kiln::Sequence::create(
        kiln::DelayTime::create(0.65f),
        kiln::CallFunc::create([harbour] { harbour->runAction(swayForever(kiln::Vec2(0, -4), 1.3f)); }), nullptr));
}

void SeaMovesBar::onExit()
{
    // This also drops the delayed start of the vertical sway if it is still waiting, so the next
    // onEnter begins both afresh.
    if (mpHarbourBar)
        mpHarbourBar->stopAllActions();
    kiln::Node::onExit();
}

void SeaMovesBar::RegisterEventTypes()
{
    for (int type : kHeardTypes)
        addEventListener(this, type);
}

bool SeaMovesBar::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    // The events work in pairs: a map shuffle brings the scope sailor and the end of the touch
    // sends him off; ship movement does the same for the steer sailor with its own end event.
    switch (event->GetType()) {
    case kORVEventSeaBoardMapShuffleChainStarted: ShowMoveAnimation(1); break;
    case kORVEventSeaBoardShipMovementChainStarted: ShowMoveAnimation(0); break;
    case kORVEventSeaBoardTouchEnded: HideScopeAnimation(); break;
    case kORVEventShipMovementEnded: HideSailorAnimation(); break;
    default: break;
    }
    // The board and the other bars hear these too.
    return false;
}

void SeaMovesBar::popLabel(kiln::Label* label, int count)
{
    if (!label)
        return;
    label->setString(std::to_string(count));
    // A pop cut short would leave the label enlarged, so the scale is reset before the early
    // return below. The text is already set by then, so a label off screen is right when it
    // appears.
    label->stopAllActions();
    label->setScale(1.0f);
    // Only a label on screen pops: an action on one never shown would hold
    // it for good.
    if (!label->isRunning())
        return;
    label->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 1.3f), kiln::ScaleTo::create(0.1f, 1.0f), nullptr));
}

// Takes a difference, not a new value: to go from 5 shown to 12, pass 7. The count has no lower
// bound, and a delta of 0 still replays the pop.
void SeaMovesBar::ChangeWheelCounter(int delta)
{
    miWheelCount += delta;
    popLabel(mpWheelLabel, miWheelCount);
}

void SeaMovesBar::ChangeIsleCounter(int delta)
{
    miIsleCount += delta;
    popLabel(mpIsleLabel, miIsleCount);
}

void SeaMovesBar::ShowMoveAnimation(BoardSeaMoveTypes type)
{
    SamAnim::SamAnimNode* sailor = type == 0 ? mpSteerSailor : type == 1 ? mpScopeSailor : nullptr;
    if (!sailor)
        return;
    sailor->setVisible(true);
    // The idle section is started from the callback of "in", so the entrance plays first. Calling
    // this again for a sailor already on screen starts his entrance over.
    sailor->PlaySectionWithCallback("in", [sailor] { sailor->PlaySectionWithCallback("idle", nullptr, true); }, false);
}

void SeaMovesBar::hideSailor(SamAnim::SamAnimNode* sailor)
{
    // An end event can arrive with no sailor out, so a hidden one is left alone. He stays visible
    // until "out" has finished, as only its callback hides him.
    if (!sailor || !sailor->isVisible())
        return;
    sailor->PlaySectionWithCallback("out", [sailor] { sailor->setVisible(false); }, false);
}

void SeaMovesBar::HideScopeAnimation()
{
    hideSailor(mpScopeSailor);
}

// Sends off the steer sailor only; the scope sailor is left to HideScopeAnimation.
void SeaMovesBar::HideSailorAnimation()
{
    hideSailor(mpSteerSailor);
}
