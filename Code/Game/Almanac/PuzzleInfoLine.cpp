/*
 * Builds one bulleted line as a small node tree anchored at its centre. CreatePuzzleInfoLine works
 * out the wrap width left beside the bullet, fills a body node in one of three layouts and sets
 * the body's size, then hangs bullet and body on the line from that size. The helpers return
 * usable labels and texts even without a LocalisationManager, so labels are measured without null
 * checks, while sprites may be missing and are tested.
 */
#include "Almanac/PuzzleInfoLine.h"

#include <algorithm>

#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Almanac/AlmanacSilhouette.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kPuzzleInfoInk(99, 63, 39);

// Falls back to an empty label, so the result can be measured and added at once. The corner anchor
// makes each position the label's lower left corner.
kiln::Label* puzzleInfoLabel(const std::string& text, unsigned int wrap)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, kFontConfig20, kiln::TextHAlignment::LEFT, wrap) : nullptr;
    if (!label)
        label = kiln::Label::create();
    label->setColor(kPuzzleInfoInk);
    label->setAnchorPoint(kiln::Vec2(0, 0));
    return label;
}

std::string puzzleInfoText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

// The content size leaves out the node's own scale: a sprite 100 wide at scale 0.3 counts as 30
// here.
float puzzleInfoWidth(const kiln::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

} // namespace

std::string GetPuzzlePropertyTextKey(int propertyBit, const PuzzleDefinition* puzzle)
{
    switch (propertyBit) {
    case 1: return "pf_1";
    case 2: return "pf_2";
    case 4: return "pf_3";
    case 8: return "pf_4";
    case 16: return "pf_5";
    case 32: return "pf_57";
    // Without a puzzle this bit gives pf_67. A value with several bits set, such as 3, matches no
    // case and ends in the default.
    case 64: return puzzle && puzzle->resourceId == 4 ? "pf_86" : "pf_67";
    case 128: return "pf_65";
    case 256: return "pf_69";
    default: return {};
    }
}

kiln::Node* CreatePuzzleInfoLine(int kind, const std::string& text, bool known, float width)
{
    kiln::Sprite* bullet = kiln::Sprite::createWithSpriteFrameName("gui_text_dot.png");
    const float bulletWidth = bullet ? bullet->getContentSize().width : 0.0f;
    kiln::Label* measure = puzzleInfoLabel("W", 0);
    const float lineHeight = measure->getContentSize().height;
    // Kept at 1 or more, since a negative float must not be cast to unsigned. A width of 300 with
    // a bullet 10 wide wraps at 270.
    const auto wrap = static_cast<unsigned int>(std::max(1.0f, width - bulletWidth - 20));

    kiln::Node* body = kiln::Node::create();
    // What text holds depends on the kind: a text key here, a sprite frame name for kind 1, the
    // finished number for kind 2. An unknown puzzle lands here whatever its kind, and its text is
    // then ignored.
    if (!known || (kind != 1 && kind != 2)) {
        kiln::Label* label = puzzleInfoLabel(puzzleInfoText(known ? text : "puzzle_info_unknown"), wrap);
        body->addChild(label);
        body->setContentSize(label->getContentSize());
    } else if (kind == 1) {
        // "Unlocks" and the target's silhouette, then the second half below.
        kiln::Label* upper = puzzleInfoLabel(puzzleInfoText("puzzle_info_unlock"), wrap);
        kiln::Label* lower = puzzleInfoLabel(puzzleInfoText("puzzle_info_unlock2"), wrap);
        kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(text);
        if (picture) {
            DrawAsAlmanacSilhouette(picture, kiln::Color3B(196, 171, 140));
            picture->setScale(0.3f);
            picture->setAnchorPoint(kiln::Vec2(0, 0));
        }
        const float height = upper->getContentSize().height + lower->getContentSize().height;
        const float w = std::max(upper->getContentSize().width + puzzleInfoWidth(picture) + 1, lower->getContentSize().width);
        const float lift = height - upper->getContentSize().height;
        upper->setPosition(kiln::Vec2(0, lift));
        body->addChild(upper);
        body->addChild(lower);
        if (picture) {
            picture->setPosition(kiln::Vec2(upper->getContentSize().width + 1, lift));
            body->addChild(picture);
        }
        body->setContentSize(kiln::Size(w, height));
    } else {
        // The experience: the number, a star and "for collecting", which
        // wraps in the room the number and the star leave it; the number
        // and the star stand on its first line.
        kiln::Label* number = puzzleInfoLabel(text, 0);
        const Profile* profile = Profile::getInstance();
        kiln::Sprite* star = kiln::Sprite::createWithSpriteFrameName(
            profile && profile->IsXPBonusBoostActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png");
        body->addChild(number);
        float x = number->getContentSize().width + 1;
        if (star) {
            star->setScale(0.65f);
            star->setAnchorPoint(kiln::Vec2(0, 0));
            body->addChild(star);
            x += puzzleInfoWidth(star) + 1;
        }
        // With a wrap of 270, a number 30 wide and a star 26 wide after scaling, x is 58 and 212
        // is left for the text.
        const auto room = static_cast<unsigned int>(std::max(1.0f, static_cast<float>(wrap) - x));
        kiln::Label* collect = puzzleInfoLabel(puzzleInfoText("puzzle_info_collect"), room);
        const float height = std::max(number->getContentSize().height, collect->getContentSize().height);
        // Lines up the tops: a number 24 high beside a text wrapped to 48 is lifted by 24. A text
        // on one line of the same height gives 0.
        const float lift = height - number->getContentSize().height;
        number->setPosition(kiln::Vec2(0, lift));
        if (star)
            star->setPosition(kiln::Vec2(number->getContentSize().width + 1, lift));
        collect->setPosition(kiln::Vec2(x, 0));
        body->addChild(collect);
        body->setContentSize(kiln::Size(x + collect->getContentSize().width, height));
    }
    const kiln::Size bodySize = body->getContentSize();
    kiln::Node* line = kiln::Node::create();
    if (bullet) {
        bullet->setAnchorPoint(kiln::Vec2(0, 0.5f));
        // Half a line below the body's top, so level with its first line: a body 72 high with
        // lines of 24 puts the bullet at 60.
        bullet->setPosition(kiln::Vec2(0, bodySize.height - lineHeight * 0.5f));
        line->addChild(bullet);
    }
    body->setAnchorPoint(kiln::Vec2(0, 1));
    body->setPosition(kiln::Vec2(bulletWidth + 8, bodySize.height));
    line->addChild(body);
    line->setContentSize(kiln::Size(bodySize.width + bulletWidth + 2, bodySize.height));
    line->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return line;
}
