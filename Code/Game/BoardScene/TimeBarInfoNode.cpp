/*
 * Queues short tooltips and shows them one at a time. The two Add methods append an entry and call
 * showNext, which builds the tooltip for the front of mQueue and does nothing while one is up. The
 * entry on show stays at the front until endEntry pops it, so the front tells which kind is
 * visible. A free-move tooltip runs its own slide, pause and return, ending in endEntry. A
 * next-piece tooltip stays until HideNextPuzzleInfo slides it back to the same endEntry, which
 * then starts the next entry.
 */
#include "BoardScene/TimeBarInfoNode.h"

#include <string>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {
const kiln::Color3B kTextColour(97, 62, 37);
const kiln::Color3B kCountColour(85, 125, 5);

// Without a localisation manager the value is shown as it stands, key or number, in a system font,
// so the tooltip can still be built.
kiln::Label* text(const std::string& value, FontConfigType font, const kiln::Color3B& colour, bool localised)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    const std::string shown = localised && texts ? texts->GetText(value.c_str()) : value;
    kiln::Label* label = texts ? texts->CreateLabel(shown, font, kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::createWithSystemFont(shown, "sans-serif", 20);
    label->setColor(colour);
    return label;
}

// Null when the definitions, the puzzle or its sprite cannot be had; showNext then leaves the
// picture out.
kiln::Node* icon(int puzzleId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(puzzleId) : nullptr;
    kiln::Sprite* sprite = definition ? definition->CreateSprite(false, false, false, false) : nullptr;
    if (sprite)
        sprite->setScale(TimeBarInfoNode::kIconScale);
    return sprite;
}
} // namespace

TimeBarInfoNode* TimeBarInfoNode::create()
{
    auto* node = new TimeBarInfoNode();
    // A node whose init fails is not in the autorelease pool yet, so it has to be deleted by hand.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

TimeBarInfoNode::~TimeBarInfoNode() = default;

void TimeBarInfoNode::AddFreeMoveInfo(const std::map<int, int>& puzzles)
{
    auto entry = std::make_unique<Entry>();
    entry->freeMove = true;
    entry->puzzles = puzzles;
    mQueue.push_back(std::move(entry));
    showNext();
}

void TimeBarInfoNode::AddNextPuzzleInfo(int puzzleId)
{
    auto entry = std::make_unique<Entry>();
    entry->freeMove = false;
    // Only the key is read for a next-piece entry; the -1 is a filler.
    entry->puzzles[puzzleId] = -1;
    mQueue.push_back(std::move(entry));
    showNext();
}

void TimeBarInfoNode::showNext()
{
    // mbShowing holds a new entry back until endEntry clears it; an empty queue ends the chain.
    if (mbShowing || mQueue.empty())
        return;
    const Entry& entry = *mQueue.front();
    std::vector<kiln::Node*> pieces;
    if (entry.freeMove) {
        pieces.push_back(text("free_move_txt", kFontConfig20Bold, kTextColour, true));
        for (const auto& [id, moves] : entry.puzzles) {
            kiln::Node* picture = icon(id);
            // A piece without a picture loses its count as well, so no number stands without its
            // icon.
            if (!picture)
                continue;
            pieces.push_back(picture);
            if (moves != -1) {
                pieces.push_back(text("free_move_left1", kFontConfig20Bold, kTextColour, true));
                pieces.push_back(text(std::to_string(moves), kFontConfig24Bold, kCountColour, false));
                pieces.push_back(text("free_move_left2", kFontConfig20Bold, kTextColour, true));
            }
        }
    } else {
        pieces.push_back(text("next_puzzle", kFontConfig20Bold, kTextColour, true));
        if (kiln::Node* picture = icon(entry.puzzles.begin()->first))
            pieces.push_back(picture);
    }
    auto* content = kiln::Node::create();
    constexpr float kContentHeight = 35.0f;
    float x = 0.0f;
    for (kiln::Node* piece : pieces) {
        piece->setAnchorPoint(kiln::Vec2(0, 0.5f));
        piece->setPosition(x, kContentHeight / 2);
        content->addChild(piece);
        // The scaled width is what moves the next piece along: a 100 wide text and a 120 wide
        // picture at 0.28 bring x to 133.6, and the tooltip is then made 153.6 wide.
        x += piece->getContentSize().width * piece->getScaleX();
    }
    content->setContentSize(kiln::Size(x, kContentHeight));
    content->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));

    mpTooltip = MWScale9Node::createFromSixImages("bonustime_tooltip_01.png", "bonustime_tooltip_05.png",
                                                  "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
                                                  "bonustime_tooltip_06.png", "bonustime_tooltip_04.png",
                                                  kiln::Size(x + 20, 70));
    if (!mpTooltip) {
        // A tooltip that cannot be built is dropped and the next entry tried, so it does not block
        // the queue. The pop destroys what `entry` refers to, so nothing below may run.
        mQueue.pop_front();
        showNext();
        return;
    }
    const kiln::Size size = mpTooltip->getContentSize();
    content->setPosition(size.width / 2, size.height * 0.3f);
    mpTooltip->addChild(content);
    mpTooltip->setAnchorPoint(kiln::Vec2(0.5f, 0.25f));
    // Starts half its height up and slides to 0; the way back ends at the same height.
    mpTooltip->setPosition(0, size.height / 2);
    addChild(mpTooltip);
    mbShowing = true;
    auto* slideOut = kiln::EaseSineOut::create(kiln::MoveTo::create(0.2f, kiln::Vec2(0, 0)));
    // Only the free-move sequence ends by itself; a next-piece tooltip has no closing step here
    // and keeps the queue waiting.
    if (entry.freeMove) {
        mpTooltip->runAction(kiln::Sequence::create(
            slideOut, kiln::DelayTime::create(1.0f),
            kiln::EaseSineIn::create(kiln::MoveTo::create(0.2f, kiln::Vec2(0, size.height / 2))),
            kiln::CallFunc::create([this] { endEntry(); }), nullptr));
    } else {
        mpTooltip->runAction(slideOut);
    }
}

void TimeBarInfoNode::endEntry()
{
    mbShowing = false;
    // The tooltip runs the action that calls us: it goes at the end of this
    // frame's step, not while its action is still running.
    if (mpTooltip)
        mpTooltip->runAction(kiln::RemoveSelf::create(true));
    // Cleared before showNext, which stores the next tooltip in the same pointer while the old one
    // is still waiting to be removed.
    mpTooltip = nullptr;
    if (!mQueue.empty())
        mQueue.pop_front();
    showNext();
}

void TimeBarInfoNode::HideNextPuzzleInfo()
{
    // Acts only on a next-piece tooltip that is on show; one still waiting in the queue is left
    // there.
    if (!mbShowing || !mpTooltip || mQueue.empty() || mQueue.front()->freeMove)
        return;
    const float height = mpTooltip->getContentSize().height;
    // Stops a slide-out still under way, so that two moves do not pull at the position together. A
    // second call restarts the slide back and endEntry still runs once.
    mpTooltip->stopAllActions();
    mpTooltip->runAction(kiln::Sequence::create(
        kiln::EaseSineIn::create(kiln::MoveTo::create(0.2f, kiln::Vec2(0, height / 2))),
        kiln::CallFunc::create([this] { endEntry(); }), nullptr));
}
