/*
 * Builds a heading as one node whose width is the sum of text, flourishes and gaps, so a caller
 * can centre it by its top middle.
 */
#include "Almanac/AlmanacTitleRow.h"

#include <algorithm>

#include "Almanac/AlmanacLabel.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

kiln::Node* CreateAlmanacTitleRow(const std::string& textKey)
{
    kiln::Label* title = CreateAlmanacLabel(AlmanacText(textKey), kFontConfig24Bold, kiln::Color3B(97, 62, 34));
    title->setAnchorPoint(kiln::Vec2(0, 0.5f));
    kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    const float decoration = left ? left->getContentSize().width : 0.0f;
    const float h = std::max(left ? left->getContentSize().height : 0.0f, title->getContentSize().height);
    kiln::Node* row = kiln::Node::create();
    // The 20 is a gap of 10 on each side of the text. With a text of 100 and flourishes of 30 the
    // row is 180 wide: flourish 0 to 30, text 40 to 140, flourish 150 to 180.
    row->setContentSize(kiln::Size(title->getContentSize().width + 2 * decoration + 20, h));
    // With one flourish missing neither is added, so the heading never shows only one.
    if (left && right) {
        right->setFlippedY(true);
        left->setAnchorPoint(kiln::Vec2(0, 0.5f));
        right->setAnchorPoint(kiln::Vec2(0, 0.5f));
        left->setPosition(kiln::Vec2(0, h / 2));
        right->setPosition(kiln::Vec2(decoration + 10 + title->getContentSize().width + 10, h / 2));
        row->addChild(left);
        row->addChild(right);
    }
    title->setPosition(kiln::Vec2(decoration + 10, h / 2));
    row->addChild(title);
    row->setAnchorPoint(kiln::Vec2(0.5f, 1));
    return row;
}
