/*
 * Draws a tab frame with an icon and turns a touch that begins inside it into a call of
 * mSelectionCallback with the tab's index. The touch listener exists only while touch is enabled,
 * and a new tab starts without one. A touch does not change the selected look by itself; that
 * takes a call of SetSelected.
 */
#include "UI/PopupTab.h"

#include "Audio/AudioManager.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

PopupTab* PopupTab::create(const std::string& frameName)
{
    auto* tab = new PopupTab();
    if (!tab->initWithSpriteFrameName(frameName)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

PopupTab::~PopupTab()
{
    // The listener's lambdas hold a raw this, so the listener has to go before the tab does.
    SetTouchEnabled(false);
}

void PopupTab::SetIcon(const std::string& frameName)
{
    if (mpIcon)
        mpIcon->removeFromParentAndCleanup(true);
    mpIcon = kiln::Sprite::createWithSpriteFrameName(frameName);
    mpIcon->setPosition(getContentSize().width * 0.36f, getContentSize().height * 0.5f);
    addChild(mpIcon);
}

void PopupTab::SetSelected(bool selected)
{
    if (selected == mbSelected)
        return;
    mbSelected = selected;
    // On a tab 100 wide the icon moves from x 36 to x 40 when selected.
    if (mpIcon)
        mpIcon->setPositionX(getContentSize().width * (selected ? 0.4f : 0.36f));
}

void PopupTab::SetTouchEnabled(bool enabled)
{
    // Returning on a repeated call keeps a second listener from being registered over the first.
    if (enabled == mbTouchEnabled)
        return;
    mbTouchEnabled = enabled;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (enabled) {
        mpListener = kiln::EventListenerTouchOneByOne::create();
        mpListener->onTouchBegan = [this](kiln::Touch* t, kiln::Event* e) { return onTouchBegan(t, e); };
        mpListener->onTouchEnded = [this](kiln::Touch* t, kiln::Event* e) { onTouchEnded(t, e); };
        if (dispatcher)
            dispatcher->addEventListenerWithSceneGraphPriority(mpListener, this);
    } else if (mpListener) {
        if (dispatcher)
            dispatcher->removeEventListener(mpListener);
        mpListener = nullptr;
    }
}

bool PopupTab::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (!getParent())
        return false;
    // The bounding box is in the parent's space, so the touch is converted to that space before
    // the test.
    return getBoundingBox().containsPoint(getParent()->convertToNodeSpace(touch->getLocation()));
}

void PopupTab::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    if (!mSelectionCallback)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1, false, 0.0f, 1.0f);
    mSelectionCallback(miTabIndex);
}
