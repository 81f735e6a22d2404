/*
 * Shows one tab button, moves its icon with the selection, pulses while highlighted and turns a
 * finished touch into a page switch of the book. The book is found through the parent when an icon
 * is set, so the button has to be a child of the book before SetIcon is called; until then a touch
 * does nothing. The setters for selection, touch and highlight return early when nothing changes,
 * so repeated calls neither restart the pulse nor switch the listener twice.
 */
#include "Almanac/AlmanacTab.h"

#include "Almanac/Almanac.h"
#include "Audio/AudioManager.h"
#include "UI/GuiHelpers.h"
#include "UI/MWPopup.h"
#include "UI/CustomActions.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Touch.h"

AlmanacTab* AlmanacTab::create(const AlmanacTabInfo& info)
{
    auto* tab = new AlmanacTab();
    if (!tab->initWithSpriteFrameName(info.tabImage)) {
        delete tab;
        return nullptr;
    }
    tab->meMode = info.mode;
    tab->autorelease();
    return tab;
}

AlmanacTab::~AlmanacTab()
{
    // The listener's callbacks hold this button, so it is switched off before the button goes.
    SetTouchEnabled(false);
}

void AlmanacTab::SetIcon(const std::string& frameName)
{
    if (mpIcon) {
        mpIcon->removeFromParentAndCleanup(true);
        mpIcon = nullptr;
    }
    mpIcon = kiln::Sprite::createWithSpriteFrameName(frameName);
    if (mpIcon) {
        const kiln::Size size = getContentSize();
        // Same fractions as in SetSelected: on a tab 100 wide the icon sits at 40 when selected
        // and at 32 otherwise.
        mpIcon->setPosition(kiln::Vec2(size.width * (mbSelected ? 0.4f : 0.32f), size.height * 0.5f));
        addChild(mpIcon);
    }
    if (auto* book = dynamic_cast<Almanac*>(getParent()))
        mpBook = book;
}

void AlmanacTab::SetSelected(bool selected)
{
    if (selected == mbSelected)
        return;
    mbSelected = selected;
    if (mpIcon)
        mpIcon->setPositionX(getContentSize().width * (selected ? 0.4f : 0.32f));
}

void AlmanacTab::SetTouchEnabled(bool enabled)
{
    if (enabled == mbTouchEnabled)
        return;
    mbTouchEnabled = enabled;
    MWPopup::SwitchTouchListener(
        this, mpTouchListener, enabled, 0, [this](kiln::Touch* t, kiln::Event* e) { return onTouchBegan(t, e); },
        [this](kiln::Touch* t, kiln::Event* e) { onTouchEnded(t, e); });
}

void AlmanacTab::SetHighlighted(bool highlighted)
{
    if (highlighted == mbHighlighted)
        return;
    mbHighlighted = highlighted;
    if (highlighted) {
        kiln::Action* pulse = CreatePulsateScaleAround(1.0f, 0.1f, 0.8f);
        pulse->setTag(kHighlightActionTag);
        runAction(pulse);
    } else {
        stopActionByTag(kHighlightActionTag);
        // Stopping the pulse leaves the scale wherever the swing was, so it is put back by hand.
        setScale(1.0f);
    }
}

void AlmanacTab::PlayBounce()
{
    // Ends a little larger than it started: the book shows the button wants
    // looking at until its highlight goes.
    runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.06f, 1.6f), kiln::ScaleTo::create(0.1f, 0.72f),
                                     kiln::ScaleTo::create(0.1f, 1.28f), kiln::ScaleTo::create(0.1f, 0.84f),
                                     kiln::ScaleTo::create(0.1f, 1.12f), kiln::ScaleTo::create(0.1f, 0.92f),
                                     kiln::ScaleTo::create(0.1f, 1.04f)));
}

bool AlmanacTab::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (!getParent() || !isVisible())
        return false;
    // The bounding box is in the parent's space, so the touch is converted there and not into the
    // button's own space.
    return getBoundingBox().containsPoint(getParent()->convertToNodeSpace(touch->getLocation()));
}

void AlmanacTab::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    if (!mpBook)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1, false, 0.0f, 1.0f);
    mpBook->SwitchToTab(meMode);
}

void AlmanacTab::onTouchCancelled(kiln::Touch*, kiln::Event*) {}
