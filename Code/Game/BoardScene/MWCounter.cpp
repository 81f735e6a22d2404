/*
 * Draws a number or fixed text on a badge of two end pieces and a stretched middle, and animates
 * changes of the number. Creation, value changes and width fitting all end in one rebuild step,
 * which makes the parts still absent, refreshes the text and lays everything out from the measured
 * label. A counter created with kNoValue has no container or label until a value is set or a
 * rebuild is asked for. The parts hang under an inner container, so a pulse scales them without
 * touching the counter's own scale.
 */
#include "BoardScene/MWCounter.h"

#include <algorithm>

#include "BoardScene/BoardGuiSheet.h"
#include "UI/GuiHelpers.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
struct Look {
    const char* end;
    const char* middle;
};
// The row number is the background value. lookFor holds the row count as a literal 4, so a new row
// needs that bound raised too.
constexpr Look kLooks[] = {{"counter_bg_01.png", "counter_bg_02.png"},
                           {"counter_bg_09.png", "counter_bg_10.png"},
                           {"counter_bg_11.png", "counter_bg_12.png"},
                           {"tile_counter_01.png", "tile_counter_02.png"}};

const Look& lookFor(int background)
{
    // Looks beyond the table have no images of their own: they take look 0.
    return kLooks[background >= 0 && background < 4 ? background : 0];
}

// A frame that can't be made gives an empty sprite instead of null, so Rebuild can measure and
// place the parts without checks.
kiln::Sprite* part(const char* frame)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frame);
    if (!sprite)
        sprite = kiln::Sprite::create();
    return sprite;
}
} // namespace

// The result is autoreleased: the caller has to add it to a parent or retain it to keep it.
MWCounter* MWCounter::create(int value, CounterBackground background, FontConfigType font)
{
    auto* counter = new MWCounter();
    if (!counter->initCounter(value, nullptr, background, font)) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

MWCounter* MWCounter::createWithText(const std::string& text, CounterBackground background, FontConfigType font)
{
    auto* counter = new MWCounter();
    if (!counter->initCounter(kNoValue, &text, background, font)) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool MWCounter::initCounter(int value, const std::string* text, CounterBackground background, FontConfigType font)
{
    if (!kiln::Node::init())
        return false;
    setCascadeOpacityEnabled(true);
    mFont = font;
    miBackground = background;
    if (text) {
        mbTextMode = true;
        mText = *text;
        Rebuild(background);
    } else if (value != kNoValue) {
        miValue = value;
        Rebuild(background);
    }
    return true;
}

void MWCounter::SetValue(int value, CounterBackground background)
{
    // The background isn't compared, so the same value with another background leaves miBackground
    // as it was.
    if (value == miValue)
        return;
    miValue = value;
    Rebuild(background);
}

void MWCounter::Rebuild(CounterBackground background)
{
    miBackground = background;
    if (!mpContainer) {
        mpContainer = kiln::Node::create();
        mpContainer->setCascadeOpacityEnabled(true);
        mpContainer->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        addChild(mpContainer, 0);
    }
    // Parts once made keep their look: a later background only matters to a
    // counter that has none yet.
    LoadBoardGuiSheet();
    const Look& look = lookFor(background);
    if (!mpLeft) {
        mpLeft = part(look.end);
        mpContainer->addChild(mpLeft, -1);
    }
    if (!mpMiddle) {
        mpMiddle = part(look.middle);
        mpContainer->addChild(mpMiddle, -1);
    }
    if (!mpRight) {
        mpRight = part(look.end);
        mpRight->setFlippedX(true);
        mpContainer->addChild(mpRight, -1);
    }
    if (!mbTextMode)
        mText = std::to_string(miValue);
    if (mpLabel) {
        mpLabel->setString(mText);
    } else {
        LocalisationManager* texts = LocalisationManager::getInstance();
        mpLabel = texts ? texts->CreateLabel(mText, mFont, kiln::TextHAlignment::LEFT, 0)
                        : kiln::Label::createWithSystemFont(mText, "sans-serif", 20);
        mpLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpLabel->setColor(kiln::Color3B(243, 231, 217));
        mpContainer->addChild(mpLabel, 0);
    }
    // The label's scale counts here, so text shrunk by FitToWidth also gets a narrower badge.
    const float textWidth = mpLabel->getContentSize().width * mpLabel->getScaleX();
    const float lw = mpLeft->getContentSize().width;
    const float mw = mpMiddle->getContentSize().width;
    const float rw = mpRight->getContentSize().width;
    const float h = mpLeft->getContentSize().height;
    // The text gets 10 points of room, but the badge is never narrower than its two ends, which
    // keeps the middle's scale from going negative. With ends of 12, a middle of 10 and text of
    // 40, the width is 50, the middle scales by 2.6 and the centres lie at 6, 25 and 44.
    const float width = std::max(textWidth + 10.0f, lw + rw);
    const float middleScale = mw > 0 ? (width - lw - rw) / mw : 1.0f;
    mpMiddle->setScaleX(middleScale);
    mpLeft->setPosition(lw / 2, h / 2);
    mpMiddle->setPosition(mpLeft->getPositionX() + lw / 2 + mw / 2 * middleScale, h / 2);
    mpRight->setPosition(mpMiddle->getPositionX() + mw / 2 * middleScale + rw / 2, h / 2);
    setContentSize(kiln::Size(width, h));
    mpContainer->setContentSize(kiln::Size(width, h));
    mpContainer->setPosition(width / 2, h / 2);
    mpLabel->setPosition(width / 2, h / 2);
}

void MWCounter::ChangeValue(int value, int animation, CounterBackground background)
{
    if (value == miValue)
        return;
    const int old = miValue;
    miValue = value;
    Rebuild(background);
    if (animation == 1) {
        mpContainer->setScale(1.4f);
        Rebuild(background);
        mpContainer->runAction(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.2f, 1.0f)));
    } else if (animation == 0) {
        // The difference floats up and fades while the badge bumps.
        const long long difference = static_cast<long long>(value) - (old == kNoValue ? 0 : old);
        // The lower bound is one above kNoValue: a floating counter created with kNoValue would
        // have no parts to show.
        const int shown = static_cast<int>(std::clamp<long long>(difference, -2147483647LL, 2147483647LL));
        if (MWCounter* floating = MWCounter::create(shown, 0, kFontConfig20)) {
            floating->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            const kiln::Size size = mpContainer->getContentSize();
            floating->setPosition(size.width / 2, size.height * 2);
            // Added to the counter and not to the container, so the bump doesn't scale it.
            addChild(floating, -1);
            const float rise = floating->getContentSize().height * 2;
            floating->runAction(kiln::Sequence::create(
                kiln::Spawn::create(kiln::MoveBy::create(0.8f, kiln::Vec2(0, rise)),
                                    kiln::EaseCubicActionIn::create(kiln::FadeTo::create(0.8f, 0)), nullptr),
                kiln::RemoveSelf::create(true), nullptr));
        }
        // The rebuild at the peak reads miValue when it runs, so a value set in the meantime is
        // the one laid out.
        mpContainer->runAction(kiln::Sequence::create(
            kiln::EaseSineOut::create(kiln::ScaleTo::create(0.1f, 1.6f)),
            kiln::CallFunc::create([this, background] { Rebuild(background); }),
            kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.6f, 1.0f)), nullptr));
    }
}

void MWCounter::FitToWidth(float width)
{
    if (!mpLabel)
        return;
    // The 5 points of spare height leave the width as the limit. The scale stays on the label for
    // later values, as Rebuild doesn't reset it.
    ScaleNodeToFit(mpLabel, kiln::Size(width, mpLabel->getContentSize().height + 5));
    mText = mpLabel->getString();
    Rebuild(miBackground);
}
