#pragma once
// A sprite menu item that also reports the moment it is pressed and, once
// held past its delay, keeps reporting every frame while it stays pressed
// (amount pickers that count up while held).
#include "kiln/2d/MenuItem.h"

class MWLongPressMenuItemSprite : public kiln::MenuItemSprite {
public:
    static MWLongPressMenuItemSprite* create(kiln::Node* normal, kiln::Node* selected,
                                             const kiln::klMenuCallback& onPress, const kiln::klMenuCallback& onHold,
                                             const kiln::klMenuCallback& onClick, float holdDelay);
    virtual bool initWithNormalSprite(kiln::Node* normal, kiln::Node* selected, const kiln::klMenuCallback& onPress,
                                      const kiln::klMenuCallback& onHold, const kiln::klMenuCallback& onClick,
                                      float holdDelay);

    void update(float dt) override;
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    float GetHeldTime() const { return mfHeldTime; }
    bool IsHolding() const { return mbHolding; }

private:
    MWLongPressMenuItemSprite() = default;

    float mfHeldTime = 0.0f;
    float mfHoldDelay = 0.0f;
    kiln::klMenuCallback mOnPress;
    kiln::klMenuCallback mOnHold;
    bool mbHolding = false;
};
