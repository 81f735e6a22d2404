/*
 * Builds a row of a label between two sprites made from one frame, and keeps the node's own size
 * equal to that row. Creation makes the three children once, and a single layout routine places
 * them, both at the end of init and after each change of text.
 */
#include "UI/MWDecoratedLabel.h"

#include <algorithm>

#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

MWDecoratedLabel* MWDecoratedLabel::create(const std::string& decorationFrame, const std::string& text,
                                           kiln::Color3B colour, FontConfigType font, float spacing)
{
    auto* label = new MWDecoratedLabel();
    if (!label->init(decorationFrame, text, colour, font, spacing)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool MWDecoratedLabel::init(const std::string& decorationFrame, const std::string& text, kiln::Color3B colour,
                            FontConfigType font, float spacing)
{
    if (!kiln::Node::init())
        return false;
    mfSpacing = spacing;
    LocalisationManager* texts = LocalisationManager::getInstance();
    // With no LocalisationManager instance the text falls back to a system font, and the font
    // argument goes unused.
    mpLabel = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0)
                    : kiln::Label::createWithSystemFont(text, "Helvetica", 20);
    if (!mpLabel)
        return false;
    mpLabel->setColor(colour);
    mpLeft = kiln::Sprite::createWithSpriteFrameName(decorationFrame);
    mpRight = kiln::Sprite::createWithSpriteFrameName(decorationFrame);
    mpRight->setFlippedX(true);
    addChild(mpLeft);
    addChild(mpLabel);
    addChild(mpRight);
    // The layout computes centre points, so the label has to be anchored at its middle.
    mpLabel->setAnchorPoint(0.5f, 0.5f);
    UpdateLayout();
    return true;
}

void MWDecoratedLabel::SetText(const std::string& text)
{
    mpLabel->setString(text);
    UpdateLayout();
}

// Places the children left to right by their centres. With ornaments 20 wide, a text of 100 and a
// spacing of 5, the centres land at 10, 75 and 140 and the width is 150. The tallest child sets
// the height.
void MWDecoratedLabel::UpdateLayout()
{
    const kiln::Size l = mpLeft->getContentSize();
    const kiln::Size r = mpRight->getContentSize();
    const kiln::Size t = mpLabel->getContentSize();
    const float h = std::max({l.height, r.height, t.height});
    const float y = h / 2;
    mpLeft->setPosition(l.width / 2, y);
    mpLabel->setPosition(mpLeft->getPositionX() + l.width / 2 + mfSpacing + t.width / 2, y);
    mpRight->setPosition(mpLabel->getPositionX() + t.width / 2 + mfSpacing + r.width / 2, y);
    setContentSize(kiln::Size(l.width + t.width + r.width + 2 * mfSpacing, h));
}
