/*
 * Assembles a panel of a given size from three bars, each built to the full width. The bottom and
 * top bars keep their own heights, and the middle one is scaled vertically to fill what is left
 * between them. The variant flag changes only the frames of the top bar.
 */
#include "UI/MWGUIBackground.h"

#include "UI/MWScaleBar.h"

namespace {
// The base constructor is protected; this derived type gives create something it can instantiate.
struct BuildableBackground : MWGUIBackground {
};
} // namespace

MWGUIBackground* MWGUIBackground::create(const kiln::Size& size, bool variant)
{
    MWGUIBackground* panel = new BuildableBackground();
    if (!panel->init(size, variant)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MWGUIBackground::init(const kiln::Size& size, bool variant)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpBottom = MWScaleBar::createWithParts("info_bg_10.png", "info_bg_11.png", "info_bg_12.png", size.width);
    mpTop = variant ? MWScaleBar::createWithParts("info_bg_01.png", "info_bg_02.png", "info_bg_03.png", size.width)
                    : MWScaleBar::createWithParts("info_bg_13.png", "info_bg_14.png", "info_bg_15.png", size.width);
    mpMiddle = MWScaleBar::createWithParts("info_bg_04.png", "info_bg_05.png", "info_bg_06.png", size.width);
    if (!mpBottom || !mpTop || !mpMiddle)
        return false;
    addChild(mpBottom);
    addChild(mpTop);
    mpTop->setPosition(kiln::Vec2(0, size.height - mpTop->getContentSize().height));
    addChild(mpMiddle);
    const float middleHeight = mpMiddle->getContentSize().height;
    // With a height of 300, a bottom of 40 and a top of 60, the gap is 200; a middle bar 50 high
    // is scaled by 4 and starts at y 40. The height must be at least the two outer bars together,
    // or the scale turns negative.
    const float stretch = size.height - mpBottom->getContentSize().height - mpTop->getContentSize().height;
    mpMiddle->setScaleY(middleHeight > 0 ? stretch / middleHeight : 0.0f);
    mpMiddle->setPosition(kiln::Vec2(0, mpBottom->getPositionY() + mpBottom->getContentSize().height));
    return true;
}
