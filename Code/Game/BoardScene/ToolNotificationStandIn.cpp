/*
 * Shows one tool picture, scaled to fit, on a fixed square panel. create builds the panel, and
 * SetToolImage can be called again and again to swap the picture, which is found by its tag.
 */
#include "BoardScene/ToolNotificationStandIn.h"

#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"

namespace {
constexpr int kPictureTag = 1;
constexpr float kSide = 110.0f;
} // namespace

ToolNotificationStandIn* ToolNotificationStandIn::create()
{
    auto* node = new ToolNotificationStandIn();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setContentSize(kiln::Size(kSide, kSide));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    node->addChild(kiln::LayerColor::create(kiln::Color4B(120, 78, 44, 230), kSide, kSide), -1);
    node->autorelease();
    return node;
}

void ToolNotificationStandIn::SetToolImage(const std::string& frameName)
{
    // Kept even when no such frame exists; the panel is then empty while GetToolImage still
    // returns the name.
    mImage = frameName;
    removeChildByTag(kPictureTag);
    if (kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(frameName)) {
        const kiln::Size size = picture->getContentSize();
        // Fits the longer side into 100: a 200 by 50 picture gets 0.5, smaller ones keep their
        // size.
        if (size.width > 0 && size.height > 0)
            picture->setScale(std::min(1.0f, (kSide - 10) / std::max(size.width, size.height)));
        picture->setPosition(kSide / 2, kSide / 2);
        addChild(picture, 0, kPictureTag);
    }
}
