/*
 * Builds a bubble in one of two layouts: a puzzle picture, a progress bar and a resource icon, or
 * a heading over a text. Each layout has its own init, reached through create or createWithTexts.
 * createAtTouch uses the puzzle layout, then sets its progress and places it in the window.
 * SetProgress works on parts that only the puzzle layout makes and does nothing on a text bubble,
 * while MoveArrow serves both.
 */
#include "UI/PuzzleToResourceBubble.h"

#include <algorithm>
#include <cstdio>

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "BoardScene/MWCounter.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

// Falls back to a system font when there is no localisation manager, so a bubble can still be
// built without one.
kiln::Label* bubbleLabel(const std::string& text, FontConfigType font)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0);
    return kiln::Label::createWithSystemFont(text, "Helvetica", 20);
}

std::string lookUp(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // GetText is handed a local copy, so the caller's key cannot be changed. Without a manager the
    // key itself is shown.
    std::string copy = key;
    return texts ? texts->GetText(copy) : key;
}

} // namespace

PuzzleToResourceBubble* PuzzleToResourceBubble::create(PuzzleDefinition* puzzle)
{
    auto* bubble = new PuzzleToResourceBubble();
    if (!bubble->init(puzzle)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

PuzzleToResourceBubble* PuzzleToResourceBubble::createWithTexts(const std::string& titleKey,
                                                                const std::string& textKey)
{
    auto* bubble = new PuzzleToResourceBubble();
    if (!bubble->initWithTexts(titleKey, textKey)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

PuzzleToResourceBubble* PuzzleToResourceBubble::createAtTouch(PuzzleDefinition* puzzle, int progress,
                                                              const kiln::Vec2& at)
{
    PuzzleToResourceBubble* bubble = create(puzzle);
    if (!bubble)
        return nullptr;
    // With the anchor at the bottom centre, the x set below is the bubble's middle and the y its
    // lower edge.
    bubble->setAnchorPoint(kiln::Vec2(0.5f, 0));
    bubble->SetProgress(progress);
    float x = at.x;
    const float half = bubble->getContentSize().width / 2;
    const float window = kiln::Director::getInstance()->getWinSize().width;
    // In a window 640 wide, a bubble 267 wide touched at x 600 would reach 733.5. Its centre moves
    // to 506.5 and the arrow goes 93.5 to the right, back under the finger.
    if (x + half > window) {
        x = window - half;
        bubble->MoveArrow(at.x - x);
    }
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    bubble->setPosition(x, at.y + (definitions ? definitions->GetNotificationOffset() : 38.0f));
    return bubble;
}

bool PuzzleToResourceBubble::init(PuzzleDefinition* puzzle)
{
    if (!puzzle || !kiln::Node::init())
        return false;
    mpPuzzle = puzzle;
    MWScale9Node* frame = MWScale9Node::create("bonustime_tooltip_01.png", "bonustime_tooltip_02.png",
                                               "bonustime_tooltip_04.png", kiln::Size(267, 97));
    if (!frame)
        return false;
    addChild(frame, -3);
    const kiln::Size size = frame->getContentSize();
    setContentSize(size);
    mpPointer = kiln::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    mpPointer->setAnchorPoint(0.5f, 0.5f);
    // The pointer's centre sits 4 below the frame's lower edge, so it sticks out of the bubble. It
    // is a child of the frame, so its position is in the frame's coordinates.
    mpPointer->setPosition(size.width / 2, -4);
    frame->addChild(mpPointer);

    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(puzzle->resourceId) : nullptr;
    // A puzzle whose resource is not found still gives a valid bubble, with only the frame and
    // pointer. mpFill and mpCountLabel stay null then, which is why SetProgress checks them.
    if (!resource)
        return true;

    // The dressed puzzle 269 takes the layered picture; its board tint waits
    // for the board scene.
    kiln::Sprite* picture = puzzle->id == 269 ? puzzle->CreateSprite(false, false, false, true)
                                              : puzzle->CreateSprite(false, false, false, false);
    // An empty sprite takes the picture's place, so the calls below have an object to work on.
    if (!picture)
        picture = kiln::Sprite::create();
    picture->setAnchorPoint(0.0f, 0.5f);
    picture->setScale(0.7f);
    picture->setPosition(10, size.height / 2);

    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(resource->IconFrameName());
    icon->setAnchorPoint(1.0f, 0.5f);
    icon->setScale(0.7f);
    icon->setPosition(size.width - 10, size.height / 2);

    MWCounter* badge = MWCounter::create(1, 0, MWCounter::DefaultFontConfig());
    badge->setAnchorPoint(1.0f, 0.0f);
    // Badge and icon are both anchored on their right side, so sharing x lines up their right
    // edges.
    badge->setPosition(icon->getPositionX(), icon->getPositionY() - icon->getContentSize().height / 2 + 15);

    kiln::Sprite* bar = kiln::Sprite::createWithSpriteFrameName("progress_bar_01.png");
    bar->setScale(0.6f);
    bar->setPosition(size.width / 2, size.height / 2);
    mpFill = kiln::ProgressTimer::create(kiln::Sprite::createWithSpriteFrameName("progress_bar_02.png"));
    mpFill->setType(kiln::ProgressTimer::Type::BAR);
    mpFill->setAnchorPoint(0.5f, 0.5f);
    // Change rate (1, 0) lets the fill vary in width only, and the midpoint at x 0 makes it grow
    // from the left end.
    mpFill->setBarChangeRate(kiln::Vec2(1, 0));
    mpFill->setMidpoint(kiln::Vec2(0, 0.5f));
    mpFill->setPosition(bar->getContentSize().width / 2, bar->getContentSize().height / 2);
    mpCountLabel = bubbleLabel("", kFontConfig30);
    mpCountLabel->setColor(kiln::Color3B::WHITE);
    mpCountLabel->setPosition(mpFill->getPosition());

    addChild(picture);
    addChild(icon);
    addChild(badge);
    addChild(bar);
    // Fill and label are children of the bar, so they take its 0.6 scale and are centred in its
    // own coordinates. The label goes in second to draw over the fill.
    bar->addChild(mpFill);
    bar->addChild(mpCountLabel);
    return true;
}

bool PuzzleToResourceBubble::initWithTexts(const std::string& titleKey, const std::string& textKey)
{
    // One key is enough; the other label is then made with an empty string. With neither there is
    // nothing to show, and creation fails.
    if ((titleKey.empty() && textKey.empty()) || !kiln::Node::init())
        return false;
    kiln::Label* heading = bubbleLabel(titleKey.empty() ? std::string() : lookUp(titleKey), kFontConfig24Bold);
    kiln::Label* text = bubbleLabel(textKey.empty() ? std::string() : lookUp(textKey), kFontConfig20);
    for (kiln::Label* label : {heading, text}) {
        label->setColor(kiln::Color3B(97, 62, 34));
        label->setAnchorPoint(0.5f, 0.0f);
    }
    const kiln::Size h = heading->getContentSize();
    const kiln::Size t = text->getContentSize();
    // Leaves 8 on each side and 8 below, between and above the labels. A heading of 120 x 30 over
    // a text of 200 x 24 gives 216 x 78: the text spans y 8 to 32, the heading y 40 to 70.
    const kiln::Size size(std::max(h.width, t.width) + 16, h.height + t.height + 24);
    MWScale9Node* frame = MWScale9Node::create("bonustime_tooltip_01.png", "bonustime_tooltip_02.png",
                                               "bonustime_tooltip_04.png", size);
    if (!frame)
        return false;
    setContentSize(frame->getContentSize());
    heading->setPosition(size.width / 2, t.height + 16);
    text->setPosition(size.width / 2, 8);
    mpPointer = kiln::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    mpPointer->setPosition(frame->getContentSize().width / 2, -4);
    frame->addChild(mpPointer);
    addChild(frame, -3);
    addChild(heading);
    addChild(text);
    return true;
}

void PuzzleToResourceBubble::SetProgress(int collected)
{
    if (!mpPuzzle || !mpFill || !mpCountLabel)
        return;
    const int needed = mpPuzzle->GetPiecesPerResource();
    char text[48];
    std::snprintf(text, sizeof text, "%i/%i", collected, needed);
    mpCountLabel->setString(text);
    // A puzzle that needs no pieces counts as full rather than dividing by 0.
    mpFill->setPercentage(needed > 0 ? static_cast<float>(collected) / static_cast<float>(needed) * 100.0f : 100.0f);
}

void PuzzleToResourceBubble::MoveArrow(float dx)
{
    if (!mpPointer)
        return;
    // Adds to the current position, so repeated calls accumulate. The lower bound holds the arrow
    // off the left corner: one 30 wide never goes below x 25. There is no bound on the right.
    mpPointer->setPositionX(std::max(mpPointer->getContentSize().width / 2 + 10, mpPointer->getPositionX() + dx));
}
