/*
 * Builds small interface pieces: repeating scale and rotation actions, labels fitted to a width,
 * amounts with an icon, sprites drawn from nodes, and resource tiles with their buttons. The
 * layout functions measure the parts first, place them in the coordinates of a new parent and then
 * set its content size, so callers can place the result as one block. Both tile buttons build
 * their two faces through CreateResourceTile, which returns null without a resource, and they pass
 * that null on. Nothing is kept here between calls; the profile, the particle cache and the
 * director are asked each time.
 */
#include "UI/GuiHelpers.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Data/ResourceDefinition.h"
#include "Profile/Profile.h"
#include "BoardScene/MWCounter.h"
#include "Helpers/GameRandom.h"
#include "UI/CustomActions.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/MWLongPressMenuItemSprite.h"
#include "UI/KitText.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/math/Mat4.h"

// ScaleTo takes absolute values, so this suits a node that rests at scale 1. One round of growing
// and shrinking takes 1.6 seconds.
kiln::ActionInterval* CreateBreathingAction()
{
    return kiln::RepeatForever::create(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.8f, 1.2f)),
                                                              kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.8f, 1.0f)),
                                                              nullptr));
}

kiln::FiniteTimeAction* CreateBoingAction(float delay, float scale, float duration)
{
    kiln::Vector<kiln::FiniteTimeAction*> steps;
    steps.pushBack(kiln::DelayTime::create(delay));
    steps.pushBack(kiln::ScaleTo::create(0.06f * duration, 1.3f * scale));
    for (float factor : {0.86f, 1.14f, 0.92f, 1.06f, 0.96f, 1.02f, 1.0f})
        steps.pushBack(kiln::ScaleTo::create(0.1f * duration, factor * scale));
    return kiln::Sequence::create(steps);
}

PulsateScale* CreatePulsateScaleAround(float baseScale, float amplitude, float period)
{
    // A base scale of 2 with amplitude 0.1 pulses between 1.8 and 2.2.
    return PulsateScale::create((1 - amplitude) * baseScale, (1 + amplitude) * baseScale, period);
}

kiln::ActionInterval* CreateWobbleAction()
{
    // The turns are relative and add up to zero in each round of 0.32 seconds, so the node does
    // not drift away from its angle. The turns by 0 degrees are pauses. Stopping the action
    // halfway can leave the node tilted.
    return kiln::RepeatForever::create(kiln::Sequence::create(kiln::RotateBy::create(0.08f, -3.0f), kiln::RotateBy::create(0.08f, 0.0f),
                                                              kiln::RotateBy::create(0.08f, 3.0f), kiln::RotateBy::create(0.08f, 0.0f),
                                                              nullptr));
}

// The scale argument is the node's resting scale; ScaleTo is absolute, so a wrong value would make
// the node jump to another size.
kiln::ActionInterval* CreateThrobAction(float scale)
{
    return kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::ScaleTo::create(0.08f, 1.08f * scale), kiln::ScaleTo::create(0.08f, scale),
        kiln::ScaleTo::create(0.08f, 1.08f * scale), kiln::ScaleTo::create(0.08f, scale), nullptr));
}

// Fills the width with as many dots as fit, with dots as the upper limit. At a pitch of 8 a width
// of 100 takes 12 dots. At least one dot is drawn once the pitch is known; if it could not be
// measured, dots is used as it stands.
kiln::Label* CreateDottedRule(float width, int dots, FontConfigType font)
{
    // Blanks stand only between dots, so a count of 3 gives ". . ." and 0 gives an empty text.
    auto rule = [](int count) {
        std::string text = count > 0 ? "." : "";
        for (int i = 1; i < count; ++i)
            text += " .";
        return text;
    };
    // One dot and its blank, measured over ten of them.
    kiln::Label* probe = CreateKitLabel(rule(10) + " ", font, 0, 0);
    const float pitch = probe && probe->getContentSize().width > 0 ? probe->getContentSize().width / 10 : 0;
    int count = dots;
    if (pitch > 0)
        count = std::clamp(static_cast<int>(width / pitch), 1, std::max(dots, 1));
    kiln::Label* label = CreateKitLabel(rule(count), font, 0, 0);
    // The last dot has no blank after it: what is left over is the rounding.
    ScaleNodeToFit(label, kiln::Size(width, label ? label->getContentSize().height : 0));
    return label;
}

// Only shrinks: the scale starts at 1 and takes the smaller ratio, so a 200 by 50 node in a 100 by
// 100 box gets 0.5. Any scale the node had before is overwritten. A side of length zero is left
// out to avoid a division by zero. The node is returned to allow chaining.
kiln::Node* ScaleNodeToFit(kiln::Node* node, const kiln::Size& box)
{
    if (!node)
        return nullptr;
    const kiln::Size& size = node->getContentSize();
    float scale = 1.0f;
    if (size.width > 0)
        scale = std::min(scale, box.width / size.width);
    if (size.height > 0)
        scale = std::min(scale, box.height / size.height);
    node->setScale(scale);
    return node;
}

// Unlike ScaleNodeToFit this may also enlarge: a ribbon 200 wide in a frame of 300 gets 1.5. A
// missing ribbon or a width of zero gives 1.
float RibbonScaleForWidth(const kiln::Node* ribbon, float frameWidth)
{
    const float width = ribbon ? ribbon->getContentSize().width : 0.0f;
    return width > 0 && frameWidth > 0 ? frameWidth / width : 1.0f;
}

namespace {

kiln::Node* amountWithIcon(int amount, FontConfigType font, float gap, const std::string& iconName, float iconScale)
{
    kiln::Node* node = kiln::Node::create();
    kiln::Label* label = CreateKitLabel(std::to_string(amount), font, 0, 0);
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(iconName);
    icon->setScale(iconScale);
    icon->setAnchorPoint(kiln::Vec2(0, 0));
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    // Read after setScale, because the layout needs the size as drawn.
    const kiln::Size iconSize = icon->getScaledContentSize();
    const float labelWidth = label->getContentSize().width;
    label->setPosition(kiln::Vec2(0, iconSize.height / 2));
    icon->setPosition(kiln::Vec2(labelWidth + gap, 0));
    node->addChild(label);
    node->addChild(icon);
    // A label 40 wide, a gap of 7 and an icon 30 wide make a node of 77. The height is the icon's
    // alone; the label is centred on it and may stand out above and below.
    node->setContentSize(kiln::Size(labelWidth + gap + iconSize.width, iconSize.height));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

} // namespace

kiln::Node* CreateAmountWithCurrencyIcon(int amount, int currency)
{
    // Currency 1 shows coins; any other value shows the rune.
    return amountWithIcon(amount, kFontConfig30Bold, 7, currency == 1 ? "gui_coins.png" : "gui_rune.png", 1.0f);
}

kiln::Node* CreatePriceWithCurrencyIcon(int amount, int currency)
{
    return currency == 1 ? amountWithIcon(amount, kFontConfig20, 5, "gui_coins_02.png", 0.7f)
                         : amountWithIcon(amount, kFontConfig20, 5, "gui_rune.png", 0.5f);
}

// Lays text out on one or two lines and puts the trailing node behind the last word, or on a row
// of its own when it does not fit. Words that do not fit the first line all go to the second,
// which is not wrapped again. Alignment 0 is left, 1 centred and 2 right; other values skip the
// final pass that moves and colours the block.
kiln::Node* CreateTextWithTrailingNode(const std::string& text, FontConfigType font, int alignment,
                                       kiln::Color3B colour, kiln::Node* trailing, int maxWidth)
{
    std::vector<std::string> words;
    size_t start = 0;
    // The bound includes text.size(), so an empty text still gives one empty word and a closing
    // blank gives a last empty one. Double blanks also become empty words, which keeps them when
    // the words are joined again.
    while (start <= text.size()) {
        const size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    // The first line takes words while they fit.
    kiln::Label* probe = CreateKitLabel("", font, 0, 0);
    std::string probeText;
    size_t firstLineWords = words.size();
    for (size_t i = 0; i < words.size(); ++i) {
        probeText += words[i] + (i + 1 < words.size() ? " " : "");
        probe->setString(probeText);
        if (probe->getContentSize().width > static_cast<float>(maxWidth)) {
            // The word that overflowed starts the second line. If that is the very first word, the
            // first line stays empty.
            firstLineWords = i;
            break;
        }
    }
    std::string first;
    for (size_t i = 0; i < firstLineWords; ++i)
        first += (i ? " " : "") + words[i];
    std::string second;
    for (size_t i = firstLineWords; i < words.size(); ++i)
        second += words[i] + " ";

    kiln::Node* node = kiln::Node::create();
    std::vector<kiln::Label*> lines;
    kiln::Label* line1 = CreateKitLabel(first, font, 0, 0);
    line1->setAnchorPoint(kiln::Vec2(0, 0));
    // Rows are stacked downward from y = 0, so they lie at negative heights until the alignment
    // pass lifts them by the total height.
    line1->setPosition(kiln::Vec2(0, -line1->getContentSize().height));
    node->addChild(line1);
    lines.push_back(line1);
    float height = line1->getContentSize().height;
    float width = line1->getContentSize().width;
    if (!second.empty()) {
        kiln::Label* line2 = CreateKitLabel(second, font, 0, 0);
        line2->setAnchorPoint(kiln::Vec2(0, 0));
        line2->setPosition(kiln::Vec2(0, line1->getPositionY() - line2->getContentSize().height));
        node->addChild(line2);
        lines.push_back(line2);
        height += line2->getContentSize().height;
        width = std::max(width, line2->getContentSize().width);
    }
    kiln::Label* last = lines.back();
    bool ownRow = false;
    if (trailing) {
        trailing->setAnchorPoint(kiln::Vec2(0, 0));
        const kiln::Size t = trailing->getScaledContentSize();
        const float lastWidth = last->getContentSize().width;
        // The scaled size is used because the trailing node may come scaled. With maxWidth 200 and
        // a last line of 180, a node 20 wide needs 203 and moves to its own row.
        if (last->getPositionX() + lastWidth + 3 + t.width > static_cast<float>(maxWidth)) {
            ownRow = true;
            trailing->setPosition(kiln::Vec2(0, -height - t.height));
            height += t.height;
        } else {
            trailing->setPosition(kiln::Vec2(lastWidth + 3, last->getPositionY() + (last->getContentSize().height - t.height) / 2));
            if (lines.size() > 1) {
                // Behind a second line the node sits 3 lower, and the block grows by the same
                // amount to make room for it.
                trailing->setPositionY(trailing->getPositionY() - 3);
                height += 3;
            }
        }
        node->addChild(trailing);
    }
    if (alignment >= 0 && alignment <= 2) {
        // The width counts text lines only. A single line of 100 with a node of 20 behind it forms
        // a block of 123, so centring shifts it by -11.5 and it stands out equally on both sides.
        auto shift = [&](float blockWidth) {
            return alignment == 0 ? 0.0f : alignment == 1 ? (width - blockWidth) / 2 : width - blockWidth;
        };
        for (kiln::Label* line : lines) {
            float block = line->getContentSize().width;
            if (line == last && trailing && !ownRow)
                block += 3 + trailing->getScaledContentSize().width;
            const float dx = shift(block);
            line->setPosition(line->getPosition() + kiln::Vec2(dx, height));
            // The sideways shift goes to the trailing node together with its line; the lift by
            // height follows once after the loop, in either layout.
            if (line == last && trailing && !ownRow)
                trailing->setPosition(trailing->getPosition() + kiln::Vec2(dx, 0));
            line->setColor(colour);
        }
        if (trailing) {
            if (ownRow)
                trailing->setPosition(trailing->getPosition() + kiln::Vec2(shift(trailing->getScaledContentSize().width), 0));
            trailing->setPosition(trailing->getPosition() + kiln::Vec2(0, height));
        }
    }
    node->setContentSize(kiln::Size(width, height));
    return node;
}

namespace {

// Draws the node into a texture of the given size, cut to whole pixels, and returns the texture's
// sprite on its own. Null comes back without a node or when the texture cannot be created.
kiln::Sprite* renderToSprite(kiln::Node* node, const kiln::Size& size)
{
    if (!node)
        return nullptr;
    kiln::RenderTexture* target =
        kiln::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target)
        return nullptr;
    const kiln::Vec2& anchor = node->getAnchorPoint();
    kiln::Mat4 shift;
    // Moves the anchor point to its place inside the texture, so that a node at position zero
    // fills it from the corner instead of being cut off at the left and bottom.
    kiln::Mat4::createTranslation(anchor.x * size.width, anchor.y * size.height, 0, &shift);
    target->beginWithClear(0, 0, 0, 0);
    node->visit(kiln::Director::getInstance()->getRenderer(), shift, true);
    target->end();
    kiln::Sprite* sprite = target->getSprite();
    sprite->setOpacityModifyRGB(true);
    // The render texture is the sprite's parent and may hold the last reference. Retaining before
    // the removal keeps the sprite alive, and autorelease then balances that retain.
    sprite->retain();
    sprite->removeFromParentAndCleanup(false);
    sprite->autorelease();
    return sprite;
}

} // namespace

// Uses the unscaled size, so it fits nodes at scale 1; a scaled node needs
// RenderScaledNodeToSprite.
kiln::Sprite* RenderNodeToSprite(kiln::Node* node)
{
    return node ? renderToSprite(node, node->getContentSize()) : nullptr;
}

kiln::Sprite* RenderScaledNodeToSprite(kiln::Node* node)
{
    return node ? renderToSprite(node, node->getScaledContentSize()) : nullptr;
}

// Copies a tree as plain sprites. A child that is a sprite gives its current picture, but its own
// children are not followed; any other child becomes an empty sprite holding copies of its
// children. The root is always an empty container with rotation, anchor and size, without its
// position. Scale, colour and opacity are not carried over.
kiln::Sprite* CloneNodeAsSprites(kiln::Node* node)
{
    if (!node)
        return nullptr;
    kiln::Sprite* copy = kiln::Sprite::create();
    copy->setRotation(node->getRotation());
    copy->setAnchorPoint(node->getAnchorPoint());
    copy->setContentSize(node->getContentSize());
    for (kiln::Node* child : node->getChildren()) {
        kiln::Sprite* clone = nullptr;
        if (auto* sprite = dynamic_cast<kiln::Sprite*>(child)) {
            kiln::SpriteFrame* frame = sprite->getSpriteFrame();
            clone = frame ? kiln::Sprite::createWithTexture(frame->getTexture(), frame->getRect(), false)
                          : kiln::Sprite::create();
        } else {
            clone = CloneNodeAsSprites(child);
        }
        clone->setRotation(child->getRotation());
        clone->setPosition(child->getPosition());
        clone->setAnchorPoint(child->getAnchorPoint());
        copy->addChild(clone, child->getLocalZOrder());
    }
    return copy;
}

MWScale9Node* CreateTextBubble(bool withTail, float width, float height)
{
    MWScale9Node* bubble = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", kiln::Size(width, height));
    if (bubble && withTail)
        AddTextBubbleTail(bubble);
    return bubble;
}

void AddTextBubbleTail(kiln::Node* bubble)
{
    if (!bubble)
        return;
    kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail.png");
    tail->setAnchorPoint(kiln::Vec2(1, 1));
    const kiln::Vec2 a = bubble->getAnchorPointInPoints();
    // The tail's upper right corner goes 4 points inside the left edge and 35 below the top. The
    // bubble's anchor offset is subtracted, so the result depends on the anchor it has at this
    // moment.
    tail->setPosition(kiln::Vec2(4 - a.x, bubble->getContentSize().height - 35 - a.y));
    bubble->addChild(tail);
}

// Joins the parts that are wanted and not zero. With all three flags, 90061 seconds give 1 day, 1
// hour and 1 minute; without showDays the day is folded into the hours and 25 are shown. The day
// and hour parts end in a blank, which stays when nothing follows.
std::string FormatRemainingTime(int seconds, bool showDays, bool showHours, bool showMinutes)
{
    const std::string days = KitText("xp_timer_days");
    const std::string hoursText = KitText("xp_timer_hours");
    const std::string minutesText = KitText("xp_timer_minutes");
    // Each part in a buffer of its own, cut as the game always cut them.
    char dayPart[20] = "";
    char hourPart[25] = "";
    char minutePart[30] = "";
    char underPart[20] = "";
    if (seconds > 86399 && showDays)
        std::snprintf(dayPart, sizeof dayPart, "%i%s ", seconds / 86400, days.c_str());
    int hours = seconds / 3600;
    if (showDays)
        hours -= 24 * (seconds / 86400);
    if (showHours && hours > 0)
        std::snprintf(hourPart, sizeof hourPart, "%i%s ", hours, hoursText.c_str());
    int minutes = seconds / 60;
    // Hours are taken out only when they are shown; otherwise 3660 seconds read as 61 minutes.
    if (showHours)
        minutes -= 60 * (seconds / 3600);
    if (minutes > 0 && showMinutes)
        std::snprintf(minutePart, sizeof minutePart, "%i%s", minutes, minutesText.c_str());
    // Less than a minute left: 59 seconds read as "<1" with the minutes text, even when
    // showMinutes is off.
    if (seconds / 86400 == 0 && hours == 0 && minutes == 0)
        std::snprintf(underPart, sizeof underPart, "<1%s", minutesText.c_str());
    return std::string(dayPart) + hourPart + minutePart + underPart;
}

// Exchange picture and resource tiles.

namespace {

// Tags given to the counters when they are added, so that they can be found again among the
// children.
constexpr int kLeftCounterTag = 4455;
constexpr int kRightCounterTag = 4456;
constexpr int kTileCounterTag = 1201;

// One side of the exchange: the item 75 points high, its top edge 10 below
// the node's top and its outer edge 12 from the node's side; its count in
// its lower right corner.
void PlaceExchangeItem(kiln::Node* node, kiln::Node* item, int count, bool left, int counterTag)
{
    if (!item)
        return;
    const kiln::Size size = node->getContentSize();
    const kiln::Size own = item->getContentSize();
    // An item of 150 by 150 gets scale 0.5; on the left its centre lies at 37.5 + 12 = 49.5. An
    // item without height keeps scale 1.
    const float s = own.height > 0 ? 75.0f / own.height : 1.0f;
    item->setScale(s);
    const float w = own.width * s;
    const float h = own.height * s;
    // Half the width is counted from the side, which puts the outer edge 12 in for an item
    // anchored at its centre.
    const float x = left ? w / 2 + 12 : size.width - w / 2 - 12;
    item->setPosition(x, size.height - 10 - h / 2);
    node->addChild(item, 2);
    // Without a counter the item still stays in the node.
    MWCounter* counter = MWCounter::create(count, 0, MWCounter::DefaultFontConfig());
    if (!counter)
        return;
    counter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size c = counter->getContentSize();
    // Found from the anchor and the scaled size, since the item's position is that of its anchor.
    const kiln::Vec2 bottomRight(item->getPositionX() + w * (1 - item->getAnchorPoint().x),
                                 item->getPositionY() - h * item->getAnchorPoint().y);
    counter->setPosition(bottomRight.x - c.width / 2, bottomRight.y + c.height / 2);
    node->addChild(counter, 2, counterTag);
}

} // namespace

// Separator kind 1 draws an equals sign and 0 a picture; other values leave the middle empty. A
// missing item leaves its side empty, and the node is still returned.
kiln::Node* CreateExchangeNode(kiln::Node* left, int leftCount, kiln::Node* right, int rightCount,
                               const kiln::Size& size, int separatorKind)
{
    kiln::Node* node = kiln::Node::create();
    node->setContentSize(size);
    PlaceExchangeItem(node, left, leftCount, true, kLeftCounterTag);
    kiln::Node* separator = nullptr;
    kiln::Vec2 at(size.width / 2, size.height / 2);
    if (separatorKind == 1) {
        kiln::Label* equals = CreateKitLabel("=", kFontConfig65Bold, 0, 0);
        if (equals) {
            equals->setColor(kiln::Color3B(99, 63, 39));
            const float h = equals->getContentSize().height;
            // Scaled to 32 points high whatever the font delivers, and raised by 8 from the
            // middle.
            equals->setScale(h > 0 ? 32.0f / h : 1.0f);
            at.y += 8;
            separator = equals;
        }
    } else if (separatorKind == 0) {
        separator = kiln::Sprite::createWithSpriteFrameName("resource_tooltip_05.png");
    }
    if (separator) {
        separator->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        separator->setPosition(at);
        node->addChild(separator, 2);
    }
    PlaceExchangeItem(node, right, rightCount, false, kRightCounterTag);
    return node;
}

// One tile with icon, count and optional frame, stacked by z-order: icon 2, counter 3, frame 5.
// The plain face needs a count of at least 1 and no lock. Besides the locked flag, the profile
// decides whether the icon is shaded, so a tile can have the plain face and still a shaded icon.
MWScale9Node* CreateResourceTile(const ResourceDefinition* resource, int count, const kiln::Size& size, bool border,
                                 bool dimmed, bool locked)
{
    if (!resource) {
        kiln::log("CreateResourceTile: no resource; no tile");
        return nullptr;
    }
    const bool plain = count >= 1 && !locked;
    MWScale9Node* tile = plain ? MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", size)
                               : MWScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", size);
    if (!tile)
        return nullptr;
    const kiln::Size made = tile->getContentSize();
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(resource->IconFrameName());
    icon->setPosition(made.width / 2, made.height / 2);
    if (dimmed)
        icon->setOpacity(100);
    tile->addChild(icon, 2);
    if (border) {
        if (MWScale9Node* frame = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "",
                                                       kiln::Size(size.width + 3, size.height + 3))) {
            const kiln::Size own = frame->getContentSize();
            // Half the difference of both sizes centres the frame, placed by its lower left
            // corner, so that it stands out evenly around the tile.
            frame->setPosition(made.width / 2 - own.width / 2, made.height / 2 - own.height / 2);
            tile->addChild(frame, 5);
        }
    }
    MWCounter* counter = MWCounter::create(count, 0, MWCounter::DefaultFontConfig());
    if (counter) {
        counter->setAnchorPoint(kiln::Vec2(1, 0));
        counter->setPosition(made.width - 5, 5);
        tile->addChild(counter, 3, kTileCounterTag);
    }
    const Profile* profile = Profile::getInstance();
    // A missing profile counts as not unlocked. The counter is hidden rather than removed, so its
    // tag still finds it.
    if (locked || !profile || !profile->IsResourceUnlocked(resource->GetId())) {
        icon->setShaded(true);
        if (counter)
            counter->setVisible(false);
    }
    return tile;
}

kiln::MenuItemSprite* CreateResourceTileButton(const ResourceDefinition* resource, int count,
                                               const std::function<void(kiln::Ref*)>& callback,
                                               const kiln::Size& size, bool border, bool dimmed, bool locked,
                                               bool keepEnabled)
{
    // Two separate tiles are needed, because a node can have only one parent and both faces belong
    // to the item.
    MWScale9Node* normal = CreateResourceTile(resource, count, size, border, dimmed, locked);
    MWScale9Node* selected = CreateResourceTile(resource, count, size, border, dimmed, locked);
    if (!normal || !selected)
        return nullptr;
    normal->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // With the anchor in the middle, the pressed face shrinks towards its centre.
    selected->setScale(0.9f);
    kiln::MenuItemSprite* item = kiln::MenuItemSprite::create(normal, selected, callback);
    if (!item)
        return nullptr;
    // An empty or locked tile cannot be pressed unless keepEnabled asks for it, for instance to
    // let a callback respond to it.
    if ((count <= 0 || locked) && !keepEnabled)
        item->setEnabled(false);
    // The callback can read the resource from its sender. The item only stores the pointer, so the
    // definition must outlive it; the const_cast serves the untyped setter, and readers should
    // treat the data as const.
    item->setUserData(const_cast<ResourceDefinition*>(resource));
    return item;
}

MWLongPressMenuItemSprite* CreateResourceTileLongPressButton(const ResourceDefinition* resource, int count,
                                                             const std::function<void(kiln::Ref*)>& onActivate,
                                                             const std::function<void(kiln::Ref*)>& onLongPress,
                                                             const std::function<void(kiln::Ref*)>& onPress,
                                                             const kiln::Size& size, bool border, bool dimmed,
                                                             bool locked)
{
    MWScale9Node* normal = CreateResourceTile(resource, count, size, border, dimmed, locked);
    MWScale9Node* selected = CreateResourceTile(resource, count, size, border, dimmed, locked);
    if (!normal || !selected)
        return nullptr;
    normal->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setScale(0.9f);
    MWLongPressMenuItemSprite* item =
        MWLongPressMenuItemSprite::create(normal, selected, onPress, onLongPress, onActivate, 0.3f);
    if (!item)
        return nullptr;
    // There is no keepEnabled here: a tile that is empty or locked gets none of the three
    // callbacks from touches while disabled.
    if (count <= 0 || locked)
        item->setEnabled(false);
    item->setUserData(const_cast<ResourceDefinition*>(resource));
    return item;
}

// Puts one particle at a random place around the frame's centre. Returns false, with nothing added
// to the scene, when the frame, the scene or the particle is missing.
bool SpawnCelebrationParticleAround(kiln::Node* frame, kiln::Node* scene, int zOrder)
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* particle = cache ? cache->GetParticle("Particles/challenge_01_particle.plist") : nullptr;
    if (!particle || !scene || !frame)
        return false;
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    const kiln::Size f = frame->getContentSize();
    const kiln::Vec2 centre = frame->convertToWorldSpace(kiln::Vec2(f.width / 2, f.height / 2));
    // Maps a random value in 0..1 to -1..1, so in a window 1000 wide the particle lands up to 400
    // to either side.
    auto spread = [] { return static_cast<float>(2 * GameRandom::NextUnit() - 1); };
    const float dx = spread() * window.width * 0.4f;
    const float dy = spread() * window.height * 0.4f;
    // The particle removes itself from the scene when it has finished, so the caller need not keep
    // track of it.
    particle->setAutoRemoveOnFinish(true);
    // The centre is in world space, and the scene may be moved or scaled, so the point is
    // converted before it is used as a child position.
    particle->setPosition(scene->convertToNodeSpace(centre + kiln::Vec2(dx, dy)));
    scene->addChild(particle, zOrder);
    return true;
}
