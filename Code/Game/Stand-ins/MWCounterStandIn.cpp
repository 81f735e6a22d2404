/*
 * Shows a number or free text in one centred label and takes the label's size as its own. Creation
 * with a number goes through creation with text, and later changes go through SetValue.
 */
#include "Stand-ins/MWCounterStandIn.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"

MWCounter* MWCounter::create(int value, int style, FontConfigType font)
{
    // The text path leaves miValue at 0, so the number is stored afterwards. Otherwise create(5)
    // followed by SetValue(0) in the same style would count as unchanged and keep showing 5.
    MWCounter* counter = createWithText(std::to_string(value), style, font);
    if (counter)
        counter->miValue = value;
    return counter;
}

MWCounter* MWCounter::createWithText(const std::string& text, int style, FontConfigType font)
{
    auto* counter = new MWCounter();
    if (!counter->initWithText(text, style, font)) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool MWCounter::initWithText(const std::string& text, int style, FontConfigType font)
{
    if (!kiln::Node::init())
        return false;
    mFont = font;
    miStyle = style;
    mText = text;
    LocalisationManager* texts = LocalisationManager::getInstance();
    mpLabel = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::CENTER, 0)
                    : kiln::Label::createWithSystemFont(text, "Helvetica", 20);
    if (!mpLabel)
        return false;
    addChild(mpLabel);
    setContentSize(mpLabel->getContentSize());
    mpLabel->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    return true;
}

void MWCounter::SetValue(int value, int style)
{
    if (value == miValue && style == miStyle)
        return;
    miValue = value;
    miStyle = style;
    mText = std::to_string(value);
    mpLabel->setString(mText);
    // A new string changes the label's size, so the node is resized and the label centred again.
    setContentSize(mpLabel->getContentSize());
    mpLabel->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void MWCounter::ChangeValue(int value, int animation, int style)
{
    // The new value shows at once; modes 0 and 1 add a shrink from 1.4 to 1.0 over 0.2 seconds,
    // even when the value is unchanged.
    SetValue(value, style);
    if (animation == 1 || animation == 0) {
        setScale(1.4f);
        runAction(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.2f, 1.0f)));
    }
}
