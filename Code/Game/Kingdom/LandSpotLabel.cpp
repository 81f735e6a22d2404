/*
 * Builds a village name bar from two end caps, a stretched middle and a text. init creates the
 * parts at the minimum width, and setText lays the bar out again whenever the name changes.
 */
#include "Kingdom/LandSpotLabel.h"

#include <algorithm>

#include "UI/KitText.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

LandSpotLabel* LandSpotLabel::create(int spotId)
{
    auto* label = new LandSpotLabel();
    if (!label->init(spotId)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LandSpotLabel::init(int spotId)
{
    if (!kiln::Node::init())
        return false;
    miId = spotId;
    setCascadeOpacityEnabled(true);
    mpLeft = kiln::Sprite::createWithSpriteFrameName("land_village_label_01.png");
    mpMiddle = kiln::Sprite::createWithSpriteFrameName("land_village_label_02.png");
    mpRight = kiln::Sprite::createWithSpriteFrameName("land_village_label_01.png");
    for (kiln::Sprite* part : {mpLeft, mpMiddle, mpRight}) {
        part->setAnchorPoint(kiln::Vec2(0, 0));
        addChild(part, 0);
    }
    // Both ends use the same frame, so the right one is mirrored.
    mpRight->setFlippedX(true);
    mpText = CreateKitLabel("", kFontConfig20Bold, 1, 0);
    mpText->setTextColor(kiln::Color4B(108, 59, 1, 255));
    mpText->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    addChild(mpText, 1);
    layoutBar(kMinWidth);
    return true;
}

// Needs all four parts to exist. The caps keep their size and the middle fills the gap: with caps
// of 20, a middle of 10 and a width of 138, the right cap sits at 118 and the middle is scaled by
// 9.8.
void LandSpotLabel::layoutBar(float width)
{
    const kiln::Size end = mpLeft->getContentSize();
    const float height = std::max(end.height, 1.0f);
    // Never narrower than the two caps, or the middle would get a negative scale.
    width = std::max(width, 2 * end.width);
    mpLeft->setPosition(kiln::Vec2(0, 0));
    mpRight->setPosition(kiln::Vec2(width - end.width, 0));
    mpMiddle->setPosition(kiln::Vec2(end.width, 0));
    const float middle = mpMiddle->getContentSize().width;
    mpMiddle->setScaleX(middle > 0 ? (width - 2 * end.width) / middle : 0.0f);
    setContentSize(kiln::Size(width, height));
    mpText->setPosition(kiln::Vec2(width / 2, height / 2 + 1));
}

void LandSpotLabel::setText(const std::string& name)
{
    msText = name;
    mpText->setString(name);
    // Measured after setString, so the new name counts: a text 100 wide gives a bar of 160, one 50
    // wide stays at 138.
    layoutBar(std::max(kMinWidth, mpText->getContentSize().width + kTextMargin));
}

void LandSpotLabel::setOpacity(GLubyte opacity)
{
    kiln::Node::setOpacity(opacity);
    // Hands the value to each part directly; the null check covers a call before init has made
    // them.
    for (kiln::Node* part : {static_cast<kiln::Node*>(mpLeft), static_cast<kiln::Node*>(mpMiddle),
                             static_cast<kiln::Node*>(mpRight), static_cast<kiln::Node*>(mpText)})
        if (part)
            part->setOpacity(opacity);
}
