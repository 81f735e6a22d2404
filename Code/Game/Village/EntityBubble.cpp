/*
 * Builds the bubbles that pop up over things on the village map: a frame with an arrow around a
 * text, a bonus countdown, a castle picture or a preview of another village. Static builders make
 * the content, WrapInFrame puts box and arrow around it, and PlaceArrow turns the arrow and the
 * frame's anchor to a side. Plain bubbles go through initWithContent, keep a zero size and hang
 * the frame off their origin; the village preview goes through initVillageSpoiler and takes the
 * frame's size, a difference SetArrowSide relies on. Bubbles start hidden, show() pops them in and
 * fadeOutAndCleanup() pops them out.
 */
#include "Village/EntityBubble.h"
#include "Data/CastleEntityDefinition.h"
#include "Village/EntityGraphicalRepresentation.h"

#include <algorithm>

#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Shop/VillageShopPopupData.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TimerLabel.h"
#include "Village/PaintPopupData.h"
#include "Village/PopActions.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

const kiln::Color3B kEntityBubbleInk(97, 62, 34);
constexpr float kEntityBubbleTextWidth = 300;
constexpr float kEntityBubbleButtonSpacing = 150;
const kiln::Color3B kEntityBubbleSpoilerInk(112, 91, 38);
constexpr float kEntityBubbleSpoilerLineWidth = 334;
constexpr float kEntityBubbleCardWidth = 348;
constexpr float kEntityBubbleButtonWidth = 200;
constexpr float kEntityBubblePuzzleScale = 0.65f;
constexpr float kEntityBubbleCheckScale = 0.6f;
constexpr float kEntityBubblePuzzleGap = 10;

// A text or image name of a table cell; "-" marks an empty cell.
bool entityBubbleCellSet(const std::string& value)
{
    return !value.empty() && value != "-";
}

kiln::Label* entityBubbleSpoilerLine(const char* key)
{
    kiln::Label* label =
        CreateKitLabel(KitText(key), kFontConfig20Bold, 1, static_cast<unsigned int>(kEntityBubbleSpoilerLineWidth));
    label->setColor(kEntityBubbleSpoilerInk);
    return label;
}

// Null when no scene runs or the running one is no MWScene, so callers have to check before they
// open a popup.
MWScene* runningGameScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

} // namespace

// Stacks the heading on top of the node, both centred on the wider of the two. A heading of 120 x
// 30 over a body of 300 x 80 gives 300 x 110, with both at x 150 and the heading from y 80 up. A
// null node counts as size zero and leaves the heading alone. The node's own anchor and position
// are overwritten.
kiln::Node* EntityBubble::CreateTitledContent(const std::string& title, kiln::Node* node)
{
    auto* content = kiln::Node::create();
    kiln::Label* heading = CreateKitLabel(title, kFontConfig24Bold, 1, static_cast<unsigned int>(kEntityBubbleTextWidth));
    heading->setColor(kEntityBubbleInk);
    heading->setAnchorPoint(kiln::Vec2(0.5f, 0));
    const kiln::Size nodeSize = node ? node->getContentSize() : kiln::Size::ZERO;
    const float width = std::max(heading->getContentSize().width, nodeSize.width);
    content->setContentSize(kiln::Size(width, heading->getContentSize().height + nodeSize.height));
    if (node) {
        node->setAnchorPoint(kiln::Vec2(0.5f, 0));
        node->setPosition(width / 2, 0);
        content->addChild(node, 0);
    }
    heading->setPosition(width / 2, nodeSize.height);
    content->addChild(heading, 1);
    return content;
}

kiln::Node* EntityBubble::CreateTextContent(const std::string& title, const std::string& text)
{
    kiln::Label* body = CreateKitLabel(text, kFontConfig20, 1, static_cast<unsigned int>(kEntityBubbleTextWidth));
    body->setColor(kEntityBubbleInk);
    return CreateTitledContent(title, body);
}

// Lays out one row from the left: currency icon with the amount on it, bonus text, countdown.
// Currency 2 shows the rune, any other value the coin. The row is as high as the icon, and the
// texts are centred on that height.
kiln::Node* EntityBubble::CreateBonusContent(int currencyType, int amount, float seconds)
{
    auto* row = kiln::Node::create();
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(currencyType == 2 ? "gui_rune.png" : "gui_coins.png");
    // An empty sprite stands in for a missing image, so the layout below still has a size to work
    // with.
    if (!icon)
        icon = kiln::Sprite::create();
    const kiln::Size iconSize = icon->getContentSize();
    icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
    icon->setPosition(0, iconSize.height / 2);
    row->addChild(icon, 0);
    if (MWCounter* counter = MWCounter::create(amount, 3, MWCounter::DefaultFontConfig())) {
        // The counter's lower right corner meets the icon's, and z 2 keeps the number in front of
        // the picture.
        counter->setAnchorPoint(kiln::Vec2(1, 0));
        counter->setPosition(iconSize.width, 0);
        row->addChild(counter, 2);
    }
    kiln::Label* text = CreateKitLabel(KitText("t_bonus_village"), kFontConfig20Bold, 0, 0);
    text->setColor(kiln::Color3B(113, 92, 38));
    text->setAnchorPoint(kiln::Vec2(0, 0.5f));
    text->setPosition(iconSize.width + 10, iconSize.height / 2);
    row->addChild(text, 1);
    // The width grows with the parts really made: icon 40 and text 100 give 150 with the gap of
    // 10, and a countdown of 60 makes it 210. Without a countdown the row ends after the text.
    float width = iconSize.width + text->getContentSize().width + 10;
    if (TimerLabel* countdown = TimerLabel::createWithMode(kFontConfig20Bold, 0, 1, seconds)) {
        countdown->setColor(kiln::Color3B(229, 112, 15));
        countdown->setAnchorPoint(kiln::Vec2(0, 0.5f));
        // The text is anchored at its left edge, so its x plus its width is where the countdown
        // begins.
        countdown->setPosition(text->getPositionX() + text->getContentSize().width, iconSize.height / 2);
        row->addChild(countdown, 1);
        width += countdown->getContentSize().width;
    }
    row->setContentSize(kiln::Size(width, iconSize.height));
    return row;
}

// Puts the bonus row at the bottom and the castle's picture above it. Without a castle, or when
// its picture can't be made, the bare row comes back and holds no child tagged kPictureTag, so
// callers must expect that lookup to give null.
kiln::Node* EntityBubble::CreateCastleContent(const CastleEntityDefinition* castle, const kiln::Color3B& roof,
                                              const kiln::Color3B& walls, int currencyType, int amount, float seconds)
{
    kiln::Node* row = CreateBonusContent(currencyType, amount, seconds);
    EntityGraphicalRepresentation* picture = castle ? EntityGraphicalRepresentation::create(castle) : nullptr;
    if (!picture)
        return row;
    // The castle as it stands on the map, in its colours, shrunk to fit.
    if (castle->hasFixedPrice) {
        // A castle without hasFixedPrice keeps the colours its picture came with;
        // createCastleBubble uses the same flag to decide whether painting is offered.
        picture->setPrimaryColor(roof);
        picture->setSecondaryColor(walls);
    }
    const kiln::Size own = picture->getContentSize();
    const float largest = std::max(own.width, own.height);
    // The longer side decides, so the proportions stay, and a picture is never enlarged: twice the
    // limit gives a scale of 0.5, anything at or under the limit stays at 1.
    const float scale = largest > kCastlePictureSize ? kCastlePictureSize / largest : 1.0f;
    picture->setScale(scale);
    // The content size doesn't include the scale, so the size on screen is worked out here for the
    // layout that follows.
    const kiln::Size shown(own.width * scale, own.height * scale);
    const kiln::Size rowSize = row->getContentSize();
    auto* content = kiln::Node::create();
    const float width = std::max(shown.width, rowSize.width);
    content->setContentSize(kiln::Size(width, rowSize.height + kCastlePictureGap + shown.height));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0));
    row->setPosition(width / 2, 0);
    content->addChild(row, 1);
    picture->setAnchorPoint(kiln::Vec2(0.5f, 0));
    picture->setPosition(width / 2, rowSize.height + kCastlePictureGap);
    content->addChild(picture, 0, kPictureTag);
    return content;
}

// Gives each button a fixed slot; an empty callback leaves its button out but doesn't move the
// other. With an upgrade button 70 wide, the centres are at 35 and 185 in a menu 220 wide. Once
// addButtons has centred the menu they stand at -75 and 75.
kiln::Menu* EntityBubble::CreateButtons(const std::function<void()>& onUpgrade, const std::function<void()>& onPaint)
{
    auto* menu = kiln::Menu::create();
    menu->ignoreAnchorPointForPosition(false);
    menu->setAnchorPoint(kiln::Vec2::ZERO);
    kiln::Size upgradeSize = kiln::Size::ZERO;
    if (onUpgrade) {
        // The lambda holds its own copy of the callback, because the reference passed in may be
        // gone by the time the button is tapped.
        MWButton* upgrade = MWButton::create(2, "upgrade_icon.png", "", [onUpgrade](kiln::Ref*) { onUpgrade(); }, 68);
        if (upgrade) {
            upgradeSize = upgrade->getContentSize();
            upgrade->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            upgrade->setPosition(upgradeSize.width / 2, upgradeSize.height / 2);
            menu->addChild(upgrade);
        }
    }
    if (onPaint) {
        MWButton* paint = MWButton::create(2, "paint_icon.png", "", [onPaint](kiln::Ref*) { onPaint(); }, 68);
        if (paint) {
            paint->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // Alone, the paint button sits at 150 in a menu 150 wide and 0 high, which after
            // centring is again 75 right of the bubble's origin, the same place as beside an
            // upgrade button.
            paint->setPosition(upgradeSize.width > 0 ? kiln::Vec2(upgradeSize.width / 2 + kEntityBubbleButtonSpacing,
                                                                  upgradeSize.height / 2)
                                                     : kiln::Vec2(kEntityBubbleButtonSpacing, 0));
            menu->addChild(paint);
        }
    }
    // The second slot is counted even when there is no paint button, so a lone upgrade button
    // stays left of the middle.
    menu->setContentSize(upgradeSize.width > 0
                             ? kiln::Size(upgradeSize.width + kEntityBubbleButtonSpacing, upgradeSize.height)
                             : kiln::Size(kEntityBubbleButtonSpacing, 0));
    return menu;
}

// Makes a box 30 wider and 20 higher than the content, in a frame 20 higher still to leave a strip
// for the arrow. Content of 300 x 100 gives a box of 330 x 120 and a frame of 330 x 140. The strip
// lies above the box for kTop and below it for every other side. Null content gives an empty box.
kiln::Node* EntityBubble::WrapInFrame(kiln::Node* content, int side)
{
    auto* frame = kiln::Node::create();
    const kiln::Size inner = content ? content->getContentSize() : kiln::Size::ZERO;
    MWScale9Node* box = MWScale9Node::createFromSixImages(
        "bonustime_tooltip_01.png", "bonustime_tooltip_05.png", "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
        "bonustime_tooltip_06.png", "bonustime_tooltip_04.png", kiln::Size(inner.width + 30, inner.height + 20));
    // If the box can't be made, a bare node takes its place and its tag, so PlaceArrow still finds
    // something to measure.
    kiln::Node* boxNode = box ? static_cast<kiln::Node*>(box) : kiln::Node::create();
    boxNode->setAnchorPoint(kiln::Vec2::ZERO);
    boxNode->setPosition(0, side == kTop ? 0 : 20);
    frame->addChild(boxNode, 0, kBoxTag);
    const kiln::Size boxSize = boxNode->getContentSize();
    frame->setContentSize(kiln::Size(boxSize.width, boxSize.height + 20));
    kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    if (arrow)
        frame->addChild(arrow, 1, kArrowTag);
    // PlaceArrow also changes the frame's anchor. The old one is put back, so a caller that wants
    // the frame to hang from its arrow has to set the anchor or call PlaceArrow again.
    const kiln::Vec2 anchor = frame->getAnchorPoint();
    PlaceArrow(frame, side);
    frame->setAnchorPoint(anchor);
    if (content) {
        content->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // The box is anchored at its lower left corner, so its position plus half its size is its
        // middle.
        content->setPosition(boxNode->getPosition() + kiln::Vec2(boxSize.width / 2, boxSize.height / 2));
        frame->addChild(content, 2);
    }
    return frame;
}

// Moves the arrow to a side of the box and sets the frame's anchor to the middle of that side, so
// that the frame hangs from its arrow. Each case sets rotation, anchor and position outright,
// which makes repeated calls with different sides work. Without a frame, box or arrow nothing
// changes, the anchor included.
void EntityBubble::PlaceArrow(kiln::Node* frame, int side)
{
    kiln::Node* box = frame ? frame->getChildByTag(kBoxTag) : nullptr;
    auto* arrow = frame ? dynamic_cast<kiln::Sprite*>(frame->getChildByTag(kArrowTag)) : nullptr;
    if (!box || !arrow)
        return;
    const kiln::Rect b = box->getBoundingBox();
    const float arrowHeight = arrow->getContentSize().height;
    // Set on every call, so that an arrow flipped for kTop turns back when it moves to another
    // side.
    arrow->setFlippedY(side == kTop);
    switch (side) {
    case kLeft:
        arrow->setRotation(90);
        arrow->setAnchorPoint(kiln::Vec2(1, 0.5f));
        arrow->setPosition(b.getMinX() - 4, b.getMidY() - arrowHeight / 2);
        frame->setAnchorPoint(kiln::Vec2(0, 0.5f));
        break;
    case kRight:
        arrow->setRotation(-90);
        arrow->setAnchorPoint(kiln::Vec2(0, 0.5f));
        arrow->setPosition(b.getMaxX() + 4, b.getMidY() - arrowHeight / 2);
        frame->setAnchorPoint(kiln::Vec2(1, 0.5f));
        break;
    case kTop:
        arrow->setRotation(0);
        arrow->setAnchorPoint(kiln::Vec2(0.5f, 0));
        // Lets the arrow end 20 above the box, at the frame's upper edge: one 24 high begins 4
        // below the top of the box and overlaps it. This takes the box to stand at y 0, where
        // WrapInFrame puts it for kTop.
        arrow->setPosition(b.getMidX(), b.size.height - (arrowHeight - 20));
        frame->setAnchorPoint(kiln::Vec2(0.5f, 1));
        break;
    default:
        // Serves kBottom and any value that is none of the sides above; the arrow stands on the
        // frame's lower edge and fills the strip under the box.
        arrow->setRotation(0);
        arrow->setAnchorPoint(kiln::Vec2(0.5f, 0));
        arrow->setPosition(b.getMidX(), 0);
        frame->setAnchorPoint(kiln::Vec2(0.5f, 0));
        break;
    }
}

// Sets up the plain bubbles, whose origin is the spot they belong to. Pointing up, the frame hangs
// with its top centre 60 below that spot; otherwise its bottom centre stands 25 above it.
bool EntityBubble::initWithContent(kiln::Node* content, bool pointingUp)
{
    if (!kiln::Node::init())
        return false;
    LoadVillageGuiSheet();
    mbPointingUp = pointingUp;
    mpFrame = WrapInFrame(content, pointingUp ? kTop : kBottom);
    mpFrame->setAnchorPoint(pointingUp ? kiln::Vec2(0.5f, 1) : kiln::Vec2(0.5f, 0));
    mpFrame->setPosition(pointingUp ? kiln::Vec2(0, -60) : kiln::Vec2(0, 25));
    addChild(mpFrame, 0);
    // The zero size marks this layout: SetArrowSide reads the width and leaves the position of
    // such a bubble's frame alone.
    setContentSize(kiln::Size::ZERO);
    setVisible(false);
    return true;
}

// A failed init deletes the bubble before it reaches the autorelease pool, so it is freed once.
// The bubble returned belongs to the pool, and the caller must add it to a parent or retain it to
// keep it. The other create methods work the same way.
EntityBubble* EntityBubble::create(const std::string& title, const std::string& text, bool pointingUp)
{
    auto* bubble = new EntityBubble();
    if (!bubble->initWithContent(CreateTextContent(title, text), pointingUp)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

EntityBubble* EntityBubble::createWithNode(const std::string& title, kiln::Node* node, bool pointingUp)
{
    auto* bubble = new EntityBubble();
    if (!bubble->initWithContent(CreateTitledContent(title, node), pointingUp)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

// Keeps currency, amount and seconds in the bubble besides drawing them in the row.
EntityBubble* EntityBubble::createBonus(int currencyType, int amount, bool pointingUp, float seconds)
{
    auto* bubble = new EntityBubble();
    bubble->miCurrencyType = currencyType;
    bubble->miAmount = amount;
    bubble->mfSeconds = seconds;
    if (!bubble->initWithContent(CreateBonusContent(currencyType, amount, seconds), pointingUp)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

EntityBubble* EntityBubble::createBonusWithButtons(BaseEntity* paintTarget, const kiln::Color3B& colourA,
                                                   const kiln::Color3B& colourB, int flags, int currencyType,
                                                   int amount, bool pointingUp, float seconds)
{
    EntityBubble* bubble = createBonus(currencyType, amount, pointingUp, seconds);
    if (bubble)
        bubble->addButtons(paintTarget, colourA, colourB, flags);
    return bubble;
}

// Like createBonusWithButtons, but with the castle's picture over the row. The two colours tint
// the picture and are also what the paint popup is given later.
EntityBubble* EntityBubble::createCastleBubble(const CastleEntityDefinition* castle, const kiln::Color3B& roof,
                                               const kiln::Color3B& walls, int flags, int currencyType, int amount,
                                               bool pointingUp, float seconds)
{
    auto* bubble = new EntityBubble();
    bubble->miCurrencyType = currencyType;
    bubble->miAmount = amount;
    bubble->mfSeconds = seconds;
    kiln::Node* content = CreateCastleContent(castle, roof, walls, currencyType, amount, seconds);
    if (!bubble->initWithContent(content, pointingUp)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    // The content is by now a child of the frame, so the pointer still holds. The result is null
    // when CreateCastleContent gave back just the row.
    bubble->mpPicture = content->getChildByTag(kPictureTag);
    // Only a piece that takes the castle's colours can be painted.
    BaseEntity* paintTarget = castle && castle->hasFixedPrice ? const_cast<CastleEntityDefinition*>(castle) : nullptr;
    bubble->addButtons(paintTarget, roof, walls, flags);
    return bubble;
}

// Bit 1 of flags offers the upgrade button, while the paint button depends on paintTarget alone:
// flags 1 with a null target gives the shop button only, flags 0 with a target only the paint
// button. With neither, mpButtons is left as it was.
void EntityBubble::addButtons(BaseEntity* paintTarget, const kiln::Color3B& colourA, const kiln::Color3B& colourB,
                              int flags)
{
    mpPaintTarget = paintTarget;
    mColourA = colourA;
    mColourB = colourB;
    std::function<void()> onUpgrade, onPaint;
    // The callbacks hold this without retaining it; the menu is a child of the bubble, so the
    // buttons belong to the bubble they call.
    if (flags & 1)
        onUpgrade = [this] { OpenShop(); };
    if (paintTarget)
        onPaint = [this] { OpenPaintPopup(); };
    if (!onUpgrade && !onPaint)
        return;
    mpButtons = CreateButtons(onUpgrade, onPaint);
    const kiln::Size size = mpButtons->getContentSize();
    // Centres the menu on the bubble's origin, which brings the two slots to equal distances left
    // and right of it.
    mpButtons->setPosition(-size.width / 2, -size.height / 2);
    addChild(mpButtons, 1);
}

// Puts the button under its caption and remembers button, caption and menu in the members.
// mbTravel must be set before the call: it chooses between a plain yes and the PassPrice in runes.
// If no button can be made the result is null and those members stay unset.
kiln::Node* EntityBubble::createSpoilerButtonGroup(const LandSpotDefinition* teaser,
                                                   std::function<void(kiln::Ref*)> onButton)
{
    MWButton* button = nullptr;
    if (mbTravel) {
        button = MWButton::create(2, "", KitText("t_yes").c_str(), onButton, kEntityBubbleButtonWidth);
    } else {
        const std::string price = std::to_string(teaser->PassPrice);
        button = MWButton::create(1, "gui_rune.png", price.c_str(), onButton, kEntityBubbleButtonWidth);
    }
    if (!button)
        return nullptr;
    kiln::Label* caption = entityBubbleSpoilerLine(mbTravel ? "t_travel_to_village" : "unlock_village_with_runes");
    const kiln::Size buttonSize = button->getContentSize();
    const kiln::Size captionSize = caption->getContentSize();
    auto* group = kiln::Node::create();
    const float width = std::max(buttonSize.width, captionSize.width);
    // The 10 extra are 5 under the caption and 5 over it: a button 60 high and a caption of 20
    // give a group of 90, with the caption from 65 to 85.
    group->setContentSize(kiln::Size(width, buttonSize.height + captionSize.height + 10));
    mpButtonMenu = kiln::Menu::create();
    mpButtonMenu->setPosition(kiln::Vec2::ZERO);
    button->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    button->setPosition(width / 2, buttonSize.height / 2);
    mpButtonMenu->addChild(button);
    group->addChild(mpButtonMenu, 0);
    caption->setAnchorPoint(kiln::Vec2(0.5f, 0));
    caption->setPosition(width / 2, buttonSize.height + 5);
    group->addChild(caption, 1);
    mpSpoilerButton = button;
    mpSpoilerCaption = caption;
    return group;
}

// Fills a card of the given height with the village's picture at the right, if there is one, and
// the text in the room left of it. A negative height, which the caller's sum can give, becomes 0.
kiln::Node* EntityBubble::createSpoilerCard(const LandSpotDefinition* teaser, float height)
{
    const kiln::Size size(kEntityBubbleCardWidth, std::max(height, 0.0f));
    MWScale9Node* box = MWScale9Node::create("tile_05_01.png", "tile_05_02.png", "tile_04_03.png", size);
    kiln::Node* card = box ? static_cast<kiln::Node*>(box) : kiln::Node::create();
    card->setContentSize(size);
    float imageWidth = 0;
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    // The frame cache is asked first, so a name without a loaded image ends in the log line below
    // and a card of text alone.
    if (entityBubbleCellSet(teaser->Text1) && frames && frames->getSpriteFrameByName(teaser->Text1)) {
        kiln::Sprite* image = kiln::Sprite::createWithSpriteFrameName(teaser->Text1);
        const float own = image->getContentSize().height;
        // Fits the picture to the card with 10 free above and below: a picture 200 high in a card
        // of 120 is scaled by 0.5. On a card of 20 or less it keeps its own size, since the factor
        // would be zero or negative.
        if (own > 0 && size.height > 20)
            image->setScale((size.height - 20) / own);
        image->setAnchorPoint(kiln::Vec2(1, 0.5f));
        image->setPosition(size.width - 10, size.height / 2);
        card->addChild(image, 1, kPictureTag);
        mpPicture = image;
        imageWidth = image->getContentSize().width * image->getScaleX();
    } else if (entityBubbleCellSet(teaser->Text1)) {
        kiln::log("EntityBubble: no picture %s for the teaser of spot %d", teaser->Text1.c_str(), teaser->SpotId);
    }
    const std::string& key = entityBubbleCellSet(teaser->Text2) ? teaser->Text2 : teaser->NameKey;
    // With a picture shown 100 wide, 348 - 100 - 20 leaves 228 for the text. The floor of 1 keeps
    // a very wide picture from making the value negative, which must not reach the cast to
    // unsigned.
    const float textWidth = std::max(size.width - imageWidth - 20, 1.0f);
    mpSpoilerText = CreateKitLabel(KitText(key.c_str()), kFontConfig20, 0, static_cast<unsigned int>(textWidth));
    mpSpoilerText->setColor(kEntityBubbleInk);
    mpSpoilerText->setAnchorPoint(kiln::Vec2(0, 0.5f));
    mpSpoilerText->setPosition(10, size.height / 2);
    card->addChild(mpSpoilerText, 2);
    return card;
}

// Shows the required puzzles in centred rows, with a check sign on the ones the profile has
// unlocked. Every cell is as large as the largest scaled picture. A puzzle without a definition or
// picture is logged and takes up no cell.
kiln::Node* EntityBubble::createPuzzleGrid(const std::vector<int>& puzzles)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    std::vector<kiln::Sprite*> sprites;
    std::vector<bool> found;
    float cellWidth = 0, cellHeight = 0;
    for (int id : puzzles) {
        const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
        kiln::Sprite* sprite = puzzle ? puzzle->CreateSprite(false, false, false, true) : nullptr;
        if (!sprite) {
            kiln::log("EntityBubble: the teaser names puzzle %d, which has no picture", id);
            continue;
        }
        sprite->setScale(kEntityBubblePuzzleScale);
        cellWidth = std::max(cellWidth, sprite->getContentSize().width * kEntityBubblePuzzleScale);
        cellHeight = std::max(cellHeight, sprite->getContentSize().height * kEntityBubblePuzzleScale);
        sprites.push_back(sprite);
        // Pushed together with the sprite, so that an index means the same puzzle in both lists
        // even after one was skipped. Without a profile nothing counts as found.
        found.push_back(profile && profile->IsPuzzleUnlocked(id));
    }
    auto* grid = kiln::Node::create();
    const int count = static_cast<int>(sprites.size());
    const int columns = std::min(count, kSpoilerColumns);
    // Rounds up: six pictures in four columns give (6 + 3) / 4 = 2 rows. The test on columns
    // avoids a division by zero when no picture could be made.
    const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
    grid->setContentSize(kiln::Size(columns * cellWidth + std::max(columns - 1, 0) * kEntityBubblePuzzleGap,
                                    rows * cellHeight + std::max(rows - 1, 0) * kEntityBubblePuzzleGap));
    const float gridHeight = grid->getContentSize().height;
    for (int i = 0; i < count; ++i) {
        // Rows from the top, each row centred (a last row of two stands in
        // the middle under four).
        const int row = i / kSpoilerColumns;
        const int inRow = std::min(count - row * kSpoilerColumns, kSpoilerColumns);
        const float rowWidth = inRow * cellWidth + (inRow - 1) * kEntityBubblePuzzleGap;
        // Six cells of 50 x 50 in four columns make a grid of 230 x 110. The second row is 110
        // wide, so its cells begin at x 60 and 120, with their bottom at 0.
        const float left = (grid->getContentSize().width - rowWidth) / 2 +
            (i % kSpoilerColumns) * (cellWidth + kEntityBubblePuzzleGap);
        const float bottom = gridHeight - (row + 1) * cellHeight - row * kEntityBubblePuzzleGap;
        kiln::Sprite* sprite = sprites[static_cast<size_t>(i)];
        sprite->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        sprite->setPosition(left + cellWidth / 2, bottom + cellHeight / 2);
        // The tag is the place in the grid, not the puzzle's id; the check sign's tag is
        // kSpoilerCheckTagBase plus the same number.
        grid->addChild(sprite, 0, i);
        if (!found[static_cast<size_t>(i)])
            continue;
        if (kiln::Sprite* check = kiln::Sprite::createWithSpriteFrameName("gui_almanac_check_sign.png")) {
            check->setScale(kEntityBubbleCheckScale);
            check->setAnchorPoint(kiln::Vec2(1, 0));
            check->setPosition(left + cellWidth, bottom);
            grid->addChild(check, 1, kSpoilerCheckTagBase + i);
        }
    }
    return grid;
}

// Stacks, from the top, card, title, puzzle grid and button group. Group and title are built first
// because the card's height is what they leave over. Fails on a null teaser.
bool EntityBubble::initVillageSpoiler(const LandSpotDefinition* teaser, int side,
                                      std::function<void(kiln::Ref*)> onButton, bool travel, bool hideTitle)
{
    if (!teaser || !kiln::Node::init())
        return false;
    LoadVillageGuiSheet();
    mbTravel = travel;
    const std::vector<int>& puzzles = teaser->RequiredPuzzleIds;
    const size_t count = puzzles.size();
    // No puzzles give 150, one to four 220, five or more 300. A button adds 100, so three puzzles
    // with a button make 320.
    float height = count == 0 ? 150.0f : count < 5 ? 220.0f : 300.0f;
    if (onButton)
        height += 100;
    auto* content = kiln::Node::create();
    content->setContentSize(kiln::Size(kSpoilerWidth, height));
    const float middle = kSpoilerWidth / 2;
    float groupHeight = 0;
    if (onButton) {
        // onButton is moved away here and must not be tested or called after this; the layout
        // below goes by groupHeight instead.
        if (kiln::Node* group = createSpoilerButtonGroup(teaser, std::move(onButton))) {
            groupHeight = group->getContentSize().height;
            group->setAnchorPoint(kiln::Vec2(0.5f, 0));
            group->setPosition(middle, 5);
            content->addChild(group, 2);
        }
    }
    float titleHeight = 0;
    if (count > 0) {
        mpSpoilerTitle = entityBubbleSpoilerLine(travel ? "content_gate_alt_t" : "content_gate_t");
        mpSpoilerTitle->setAnchorPoint(kiln::Vec2(0.5f, 0));
        // A hidden title still takes its height, so the other parts stand where they would with it
        // shown.
        mpSpoilerTitle->setVisible(!hideTitle);
        titleHeight = mpSpoilerTitle->getContentSize().height;
    }
    // With three puzzles, a button group of 90 and a title of 24, the height of 320 leaves 320 -
    // 10 - 24 - 67.5 - 105.6 = 112.9 for the card. The share of the full height taken off at the
    // end is room for the puzzles.
    const float cardHeight = height - 10 - titleHeight - (count >= 1 && count <= 4 ? 0.75f : 0.5f) * groupHeight -
        (count < 5 ? 0.33f : 0.5f) * height;
    kiln::Node* card = createSpoilerCard(teaser, cardHeight);
    card->setAnchorPoint(kiln::Vec2(0.5f, 1));
    card->setPosition(middle, height - 6);
    content->addChild(card, 0);
    if (mpSpoilerTitle) {
        mpSpoilerTitle->setPosition(middle, height - 6 - card->getContentSize().height - 4 - titleHeight);
        content->addChild(mpSpoilerTitle, 1);
    }
    if (count > 0) {
        mpPuzzleGrid = createPuzzleGrid(puzzles);
        mpPuzzleGrid->setAnchorPoint(kiln::Vec2(0.5f, 0));
        // Above a group of 90 the grid starts at 100; without a group it starts at 5.
        mpPuzzleGrid->setPosition(middle, groupHeight > 0 ? 5 + groupHeight + 5 : 5);
        content->addChild(mpPuzzleGrid, 1);
    }
    mpFrame = WrapInFrame(content, side);
    addChild(mpFrame, 0);
    setContentSize(mpFrame->getContentSize());
    // WrapInFrame gave the frame its old anchor back, so the arrow is placed once more to set the
    // anchor that anchorFrameAtArrow copies. Calling the two the other way round would anchor the
    // bubble at the wrong point.
    PlaceArrow(mpFrame, side);
    anchorFrameAtArrow();
    setVisible(false);
    return true;
}

// Gives the bubble the frame's anchor and moves the frame so that it covers the bubble's own area
// exactly. With the arrow at the bottom, a frame of 330 x 140 goes to (165, 0) and the bubble's
// position becomes the point under the arrow. This needs the bubble to have the frame's size.
void EntityBubble::anchorFrameAtArrow()
{
    if (!mpFrame)
        return;
    const kiln::Vec2 anchor = mpFrame->getAnchorPoint();
    const kiln::Size size = mpFrame->getContentSize();
    setAnchorPoint(anchor);
    mpFrame->setPosition(anchor.x * size.width, anchor.y * size.height);
}

EntityBubble* EntityBubble::createVillageSpoiler(const LandSpotDefinition* teaser, int side,
                                                 std::function<void(kiln::Ref*)> onButton, bool travel, bool hideTitle)
{
    auto* bubble = new EntityBubble();
    if (!bubble->initVillageSpoiler(teaser, side, std::move(onButton), travel, hideTitle)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

// The same preview under the map's terms: free gives the yes button without a price,
// unlockedByRunes hides the title over the puzzles.
EntityBubble* EntityBubble::createSpotBubble(const LandSpotDefinition* spot, int side,
                                             std::function<void(kiln::Ref*)> onButton, bool free,
                                             bool unlockedByRunes)
{
    return createVillageSpoiler(spot, side, std::move(onButton), free, unlockedByRunes);
}

void EntityBubble::show()
{
    RunPopIn(this);
}

void EntityBubble::fadeOutAndCleanup(bool removeFromParent)
{
    // A bubble on its way out takes no second tap (one journey, one charge).
    if (mpButtonMenu)
        mpButtonMenu->setEnabled(false);
    RunPopOut(this, removeFromParent);
}

// Moves the arrow to a side and then slides it along that edge by offset. PlaceArrow starts from
// the middle each time, so two calls with 10 leave it 10 off, not 20.
void EntityBubble::SetArrowSide(int side, float offset)
{
    PlaceArrow(mpFrame, side);
    // Only a bubble with a size follows its frame's new anchor. A plain one keeps the frame's
    // position, and the frame swings round that point through the anchor alone.
    if (getContentSize().width > 0)
        anchorFrameAtArrow();
    kiln::Node* arrow = mpFrame ? mpFrame->getChildByTag(kArrowTag) : nullptr;
    if (!arrow)
        return;
    if (side == kTop || side == kBottom)
        arrow->setPositionX(arrow->getPositionX() + offset);
    else
        arrow->setPositionY(arrow->getPositionY() + offset);
}

// Moves the frame sideways while the arrow goes back by the same amount and so keeps pointing at
// its spot, as far as the frame reaches. Shifts add up over several calls.
void EntityBubble::ShiftFrame(float dx)
{
    if (!mpFrame)
        return;
    mpFrame->setPositionX(mpFrame->getPositionX() + dx);
    kiln::Node* arrow = mpFrame->getChildByTag(kArrowTag);
    if (!arrow)
        return;
    const float half = arrow->getBoundingBox().size.width / 2;
    const float width = mpFrame->getContentSize().width;
    // In a frame 330 wide, an arrow 40 wide at 165 goes to 265 for a dx of -100, but stops at 310
    // for -200. The min and max with half the width keep the lower limit from passing the upper
    // one in a frame narrower than the arrow, which std::clamp doesn't allow.
    arrow->setPositionX(std::clamp(arrow->getPositionX() - dx, std::min(half, width / 2), std::max(width - half, width / 2)));
}

// Does nothing when the running scene is no game scene.
void EntityBubble::OpenShop()
{
    if (MWScene* scene = runningGameScene())
        scene->TryToAddPopup(1, new VillageShopPopupData(5, -1), false);
}

void EntityBubble::OpenPaintPopup()
{
    // Both checks come before the popup data is created, so none is allocated without a scene to
    // hand it to. Target and colours are those stored by addButtons.
    if (MWScene* scene = runningGameScene(); scene && mpPaintTarget)
        scene->TryToAddPopup(12, new PaintPopupData(mpPaintTarget, mColourA, mColourB), false);
}
