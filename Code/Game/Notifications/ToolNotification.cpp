/*
 * Builds a panel from a three-part bar turned upright, with at most one picture on it. create()
 * hands back a finished panel or null, and SetToolImage then swaps the picture as often as needed.
 */
#include "Notifications/ToolNotification.h"

#include "UI/MWScaleBar.h"
#include "kiln/2d/Sprite.h"

namespace {
constexpr float kToolPanelLength = 113.f;
constexpr float kToolPictureScale = 0.7f;
} // namespace

ToolNotification* ToolNotification::create()
{
    auto* panel = new ToolNotification();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool ToolNotification::init()
{
    if (!kiln::Node::init())
        return false;
    // The bar stands on end, centred on the panel's origin.
    if (MWScaleBar* bar = MWScaleBar::createWithParts("tool_popup_01.png", "tool_popup_02.png", "tool_popup_03.png",
                                                      kToolPanelLength)) {
        bar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        bar->setRotation(90.f);
        bar->setPosition(kiln::Vec2(0, 0));
        // The bar's size is measured unturned, so the panel swaps the axes: a bar of 113 by 20
        // makes a panel of 20 by 113.
        const kiln::Size size = bar->getContentSize();
        setContentSize(kiln::Size(size.height, size.width));
        addChild(bar);
    }
    return true;
}

void ToolNotification::SetToolImage(const std::string& frameName)
{
    if (mpToolSprite)
        mpToolSprite->removeFromParent();
    mpToolSprite = kiln::Sprite::createWithSpriteFrameName(frameName);
    // The old picture is already gone, so a failed lookup leaves the panel blank and the pointer
    // null.
    if (!mpToolSprite)
        return;
    mpToolSprite->setScale(kToolPictureScale);
    mpToolSprite->setPosition(kiln::Vec2(8, 8));
    addChild(mpToolSprite);
}
