/*
 * Keeps the state that notices share: a busy flag, at most one touch listener and the final step
 * of hiding. Show and Hide here only mark the notice busy, and OnShowFinish and OnHideFinish clear
 * the mark, so an override must see that its animation ends in the matching finish call.
 * OnHideFinish takes the notice out of the scene and then announces it, which lets the queue move
 * on.
 */
#include "Notifications/Notification.h"

#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

Notification::~Notification()
{
    // The touch callbacks capture this notice, so the listener must be gone before the object is.
    // Inside a destructor the call reaches this class's version, not an override.
    SetTouchEnabled(false);
}

bool Notification::init()
{
    if (!kiln::Node::init())
        return false;
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return true;
}

void Notification::Show(MWScene*)
{
    setLocalZOrder(kNotificationZOrder);
    mbBusy = true;
}

void Notification::Hide()
{
    mbBusy = true;
}

void Notification::HideIfIdle()
{
    // A request made during an animation is dropped, not postponed.
    if (!mbBusy)
        Hide();
}

void Notification::SetTouchEnabled(bool on)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    // A notice let go after the director (the last frame's pool at exit)
    // has no touches left to give back.
    if (!dispatcher) {
        mpTouchListener = nullptr;
        return;
    }
    if (on && !mpTouchListener) {
        mpTouchListener = kiln::EventListenerTouchOneByOne::create();
        mpTouchListener->setSwallowTouches(true);
        mpTouchListener->onTouchBegan = [this](kiln::Touch* touch, kiln::Event* event) {
            return onTouchBegan(touch, event);
        };
        mpTouchListener->onTouchEnded = [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); };
        dispatcher->addEventListenerWithSceneGraphPriority(mpTouchListener, this);
    } else if (!on && mpTouchListener) {
        dispatcher->removeEventListener(mpTouchListener);
        mpTouchListener = nullptr;
    }
}

bool Notification::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    return true;
}

void Notification::onTouchEnded(kiln::Touch*, kiln::Event*) {}

void Notification::OnShowFinish()
{
    mbBusy = false;
}

void Notification::OnHideFinish()
{
    mbBusy = false;
    // The queue's listeners read the notice after it left the scene.
    retain();
    SetTouchEnabled(false);
    removeFromParent();
    // Posted after the removal, so a handler that looks for a notice in the scene by its tag finds
    // the place free and can show the next one.
    dispatchEvent(new ORVEvent("Notification hidden", kORVEventNotificationHidden,
                               new ORVEventData<Notification*>(this)));
    release();
}

kiln::RepeatForever* Notification::CreatePointerWobble()
{
    // The two turns cancel out, so the endless 1.4 second cycle does not drift from its starting
    // angle.
    return kiln::RepeatForever::create(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::RotateBy::create(0.7f, -10.f)),
                                                              kiln::EaseSineInOut::create(kiln::RotateBy::create(0.7f, 10.f)),
                                                              nullptr));
}

kiln::Node* Notification::CreatePointerNode(const std::string& frameName, int pointerType)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
    sprite->setPosition(kiln::Vec2(0.5f * sprite->getContentSize().width, 0.f));
    // Starting 5 degrees to one side makes the 10 degree swing run between +5 and -5, even about
    // the upright.
    sprite->setRotation(sprite->getRotation() + 5.f);
    sprite->runAction(CreatePointerWobble());
    kiln::Node* holder = kiln::Node::create();
    holder->setAnchorPoint(kiln::Vec2(0.5f, 0.75f));
    holder->setContentSize(sprite->getContentSize());
    holder->addChild(sprite, 0, 1010);
    // The holder turns, not the sprite, so the wobble adds to the edge's angle. Unlisted types,
    // such as 4, stay upright.
    switch (pointerType) {
    case 1:
        holder->setRotation(180.f);
        break;
    case 2:
        holder->setRotation(-30.f);
        break;
    case 3:
        holder->setRotation(210.f);
        break;
    case 8:
        holder->setRotation(30.f);
        break;
    case 9:
        holder->setRotation(150.f);
        break;
    default:
        break;
    }
    return holder;
}

int Notification::ChoosePointerType(float x, float y)
{
    // The comparisons are exact: (0, 1) gives 9, (1, 1) gives 3 and (0.5, 1) gives 1, while an x
    // of 0.99 counts as the middle.
    if (y == 1.f)
        return x == 0.f ? 9 : x == 1.f ? 3 : 1;
    return x == 0.f ? 8 : x == 1.f ? 2 : 4;
}

int Notification::ChooseBubbleDirection(float x)
{
    return x < 0.5f ? 2 : 8;
}
