/*
 * Assembles the herald's sprite and a speech bubble into one node, all in init. The text is
 * wrapped and measured first, because its height decides the bubble's height. A missing herald
 * sprite makes create return null, while a missing label or bubble merely leaves that part out.
 */
#include "Almanac/HeroldInstructions.h"

#include <algorithm>

#include "Localisation/LocalisationManager.h"
#include "UI/GuiHelpers.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

HeroldInstructions* HeroldInstructions::create(const std::string& text, float width)
{
    auto* block = new HeroldInstructions();
    if (!block->init(text, width)) {
        delete block;
        return nullptr;
    }
    block->autorelease();
    return block;
}

bool HeroldInstructions::init(const std::string& text, float width)
{
    if (!kiln::Node::init())
        return false;
    constexpr float scale = 0.76f;
    kiln::Sprite* herald = kiln::Sprite::createWithSpriteFrameName("worker_herold.png");
    if (!herald)
        return false;
    herald->setScale(scale);
    const kiln::Size heraldSize(herald->getContentSize().width * scale, herald->getContentSize().height * scale);
    herald->setPosition(kiln::Vec2(heraldSize.width / 2 - 30 * scale, heraldSize.height / 2));
    addChild(herald);

    LocalisationManager* texts = LocalisationManager::getInstance();
    // The bubble is width - 57 wide and keeps 12 points on either side of the text, hence 81: a
    // width of 400 gives a bubble of 343 and lines of 319. The clamp stops a narrow block from
    // turning negative in the unsigned cast.
    kiln::Label* label = texts ? texts->CreateLabel(text, kFontConfig18, kiln::TextHAlignment::LEFT,
                                                    static_cast<unsigned int>(std::max(0.0f, width - 81)))
                               : nullptr;
    const float textHeight = label ? label->getContentSize().height : 0.0f;
    // 12 points of padding above and below, but at least 88: text 50 high gives 88, text 100 high
    // gives 124.
    const float bubbleHeight = std::max(textHeight + 24, 88.0f);
    MWScale9Node* bubble = CreateTextBubble(true, width - 57, bubbleHeight);
    const float heraldTop = herald->getPositionY() + heraldSize.height / 2;
    if (bubble) {
        if (label) {
            label->setColor(kiln::Color3B(97, 62, 34));
            label->setAnchorPoint(kiln::Vec2(0, 1));
            label->setPosition(kiln::Vec2(12, bubbleHeight - 12));
            bubble->addChild(label, 1);
        }
        bubble->setAnchorPoint(kiln::Vec2(0, 1));
        // Anchored at its top left, the bubble grows downwards from 14 points above the herald,
        // which is also the block's top edge.
        bubble->setPosition(kiln::Vec2(57, heraldTop + 14));
        addChild(bubble, 2);
    }
    setContentSize(kiln::Size(width, heraldSize.height + 14));
    return true;
}
