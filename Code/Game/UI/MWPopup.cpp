/*
 * Runs a popup through showing and hiding, telling the scene and posting an event at each stage.
 * Touches go off when either sequence starts and come back once the entrance has finished. Showing
 * and hiding both stop the node's running actions first, so only the latest request reaches its
 * finishing callback. Most steps are virtual, so a popup can replace its animation or its touch
 * handling and keep the rest.
 */
#include "UI/MWPopup.h"

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Scenes/MWScene.h"
#include "UI/MWButton.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

MWPopup::MWPopup(MWScene* scene, MWPopupType type)
    : mpScene(scene)
    , mePopupType(type)
{
}

MWPopup::~MWPopup()
{
    // The listener's callbacks capture this popup, so it must be unregistered before the object
    // goes away.
    EnableTouchListener(false, 0);
    // A popup that never reached the stack (refused, failed, or built and
    // dropped) has nothing to report: telling the scene would re-enable its
    // input and start queued popups under whatever is really open.
    if (mpScene && mbNotifyOnDestroy && mbOnSceneStack) {
        mpScene->OnPopupDestroyed(this);
        PostPopupEvent(kORVEventPopupDestroyed, "ORVEventType::kORVEventPopupDestroyed");
    }
}

bool MWPopup::init()
{
    return kiln::Node::init();
}

void MWPopup::PostPopupEvent(int type, const char* name)
{
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent(name, type, new ORVEventData<MWPopup*>(this)));
}

void MWPopup::ShowPopup(float duration)
{
    // Cancels a hide still in progress, whose last step would otherwise report the popup as closed
    // after it had reopened.
    stopAllActions();
    SetTouchEnabled(false);
    setVisible(true);
    mbWasShown = true;
    if (mpScene)
        mpScene->OnPopupWillOpen(this);
    if (duration == 0.0f) {
        HandleShowAnimationFinished();
        // An earlier animated hide leaves the scale at 0.5, and no action runs on this path to
        // restore it.
        setScale(1.0f);
        return;
    }
    PrepareShowAnimation();
    runAction(kiln::Sequence::create(CreateShowAnimationAction(duration),
                                     kiln::CallFunc::create([this] { HandleShowAnimationFinished(); }), nullptr));
}

void MWPopup::HandleShowAnimationFinished()
{
    if (!mbRemoveAfterHide)
        SetTouchEnabled(true);
    mbRemoveAfterHide = false;
    // The scene hears of the opening before the event goes out, the reverse of the order used on
    // closing.
    if (mpScene)
        mpScene->OnPopupOpened(this);
    PostPopupEvent(kORVEventPopupOpened, "ORVEventType::kORVEventPopupOpened");
}

void MWPopup::Hide(bool removeAfterHide, float duration)
{
    stopAllActions();
    SetTouchEnabled(false);
    mbRemoveAfterHide = removeAfterHide;
    if (!mbWasShown) {
        // Nothing was opened, so nothing closes: no hooks, no closed event,
        // no change to the scene's overlay count. A removal still happens.
        if (removeAfterHide && getParent())
            removeFromParent();
        return;
    }
    if (mpScene)
        mpScene->OnPopupWillHide(this);
    if (duration == 0.0f) {
        OnHideFinished();
        return;
    }
    // The toggle flips the visible flag rather than clearing it, so it hides only a popup that is
    // visible at that moment. The immediate path above leaves the flag alone.
    runAction(kiln::Sequence::create(CreateHideAction(duration), kiln::ToggleVisibility::create(),
                                     kiln::CallFunc::create([this] { OnHideFinished(); }), nullptr));
}

void MWPopup::OnHideFinished()
{
    if (!mpScene)
        return;
    // The scene's hook may remove (and so destroy) this popup: post first.
    PostPopupEvent(kORVEventPopupClosed, "ORVEventType::kORVEventPopupClosed");
    mpScene->OnPopupClosed(this);
}

bool MWPopup::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    // Accepting the touch is what makes a one-by-one listener deliver its end as well.
    return true;
}

void MWPopup::onTouchEnded(kiln::Touch*, kiln::Event*) {}

// The flag is not cleared by a later show, so one popup object grants a single action in its whole
// life.
bool MWPopup::TakeOnlyAction()
{
    if (mbActionTaken)
        return false;
    mbActionTaken = true;
    SetTouchEnabled(false);
    return true;
}

void MWPopup::Close()
{
    if (mpScene)
        mpScene->ClosePopup(mePopupType);
}

void MWPopup::PrepareShowAnimation()
{
    setScale(0.5f);
}

kiln::FiniteTimeAction* MWPopup::CreateShowAnimationAction(float duration)
{
    return kiln::Sequence::create(kiln::ScaleTo::create(duration / 2, 1.05f), kiln::ScaleTo::create(duration / 2, 1.0f),
                                  nullptr);
}

kiln::FiniteTimeAction* MWPopup::CreateHideAction(float duration)
{
    return kiln::ScaleTo::create(duration, 0.5f);
}

void MWPopup::EnableTouchListener(bool enable, int fixedPriority)
{
    // The lambdas call the virtual handlers, so overrides in derived popups receive the touches.
    SwitchTouchListener(
        this, mpTouchListener, enable, fixedPriority,
        [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); },
        [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); });
}

void MWPopup::SwitchTouchListener(kiln::Node* owner, kiln::EventListenerTouchOneByOne*& listener, bool enable,
                                  int fixedPriority, const std::function<bool(kiln::Touch*, kiln::Event*)>& began,
                                  const std::function<void(kiln::Touch*, kiln::Event*)>& ended)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (enable) {
        // A filled slot means already registered. Enabling again with another priority changes
        // nothing; disable first to move the listener.
        if (listener || !dispatcher)
            return;
        listener = kiln::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = began;
        listener->onTouchEnded = ended;
        if (fixedPriority != 0)
            dispatcher->addEventListenerWithFixedPriority(listener, fixedPriority);
        else
            dispatcher->addEventListenerWithSceneGraphPriority(listener, owner);
        return;
    }
    if (!listener)
        return;
    if (dispatcher)
        dispatcher->removeEventListener(listener);
    // Emptying the slot makes a second disable harmless and lets a later enable register a new
    // listener.
    listener = nullptr;
}

kiln::Vec2 MWPopup::GetCloseButtonPosition() const
{
    return kiln::Vec2(_contentSize.width - 13, _contentSize.height - 13);
}

MWButton* MWPopup::CreateCloseButton()
{
    return MWButton::CreateCloseButton(this);
}

bool MWPopup::IsClosableByBackKey(MWPopupType type)
{
    // Types above 48 can all be closed. Below that the listed ones refuse, and the default also
    // rejects negative numbers: 12 gives true, while 7, 0 and -1 give false.
    if (type > 48)
        return true;
    switch (type) {
    case 0: case 7: case 9: case 11: case 13: case 14: case 15: case 16:
    case 19: case 30: case 32: case 36: case 48:
        return false;
    default:
        return type > 0;
    }
}
