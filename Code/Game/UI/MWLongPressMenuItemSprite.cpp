/*
 * Times how long a menu item stays pressed, using the per-frame update that runs only between
 * selected and unselected. Pressing resets the timer and reports the press, update counts up to
 * the delay and then reports the hold each frame, and the click goes through the base item's own
 * callback.
 */
#include "UI/MWLongPressMenuItemSprite.h"

#include <algorithm>

MWLongPressMenuItemSprite* MWLongPressMenuItemSprite::create(kiln::Node* normal, kiln::Node* selected,
                                                             const kiln::klMenuCallback& onPress,
                                                             const kiln::klMenuCallback& onHold,
                                                             const kiln::klMenuCallback& onClick, float holdDelay)
{
    auto* item = new MWLongPressMenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, onPress, onHold, onClick, holdDelay)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MWLongPressMenuItemSprite::initWithNormalSprite(kiln::Node* normal, kiln::Node* selected,
                                                     const kiln::klMenuCallback& onPress,
                                                     const kiln::klMenuCallback& onHold,
                                                     const kiln::klMenuCallback& onClick, float holdDelay)
{
    if (!kiln::MenuItemSprite::initWithNormalSprite(normal, selected, nullptr, onClick))
        return false;
    mOnPress = onPress;
    mOnHold = onHold;
    mfHoldDelay = holdDelay;
    return true;
}

void MWLongPressMenuItemSprite::selected()
{
    kiln::MenuItemSprite::selected();
    // Cleared before the press callback runs, so that callback already sees a fresh press.
    mfHeldTime = 0.0f;
    mbHolding = false;
    if (mOnPress)
        mOnPress(this);
    scheduleUpdate();
}

void MWLongPressMenuItemSprite::update(float dt)
{
    kiln::MenuItemSprite::update(dt);
    // Disabling the item during a press pauses the hold reports; setEnabled(true) then starts the
    // count again from zero.
    if (!isEnabled())
        return;
    if (mbHolding) {
        if (mOnHold)
            mOnHold(this);
        return;
    }
    // Clamped to the delay, so the comparison below is exact.
    mfHeldTime = std::min(mfHeldTime + dt, mfHoldDelay);
    // The frame that reaches the delay only switches the state; reports begin with the next one.
    // With a delay of 0.5 and frames of 0.2 the time goes 0.2, 0.4, 0.5, so the fourth update
    // makes the first report.
    if (mfHeldTime >= mfHoldDelay) {
        mfHeldTime = 0.0f;
        mbHolding = true;
    }
}

void MWLongPressMenuItemSprite::unselected()
{
    kiln::MenuItemSprite::unselected();
    mbHolding = false;
    unscheduleUpdate();
}

void MWLongPressMenuItemSprite::activate()
{
    // The base runs whether or not a hold was reached, so a long press does not suppress the
    // click.
    kiln::MenuItemSprite::activate();
    mbHolding = false;
}

void MWLongPressMenuItemSprite::setEnabled(bool enabled)
{
    kiln::MenuItemSprite::setEnabled(enabled);
    if (enabled) {
        mfHeldTime = 0.0f;
        mbHolding = false;
    }
}
