/*
 * Builds the tiles of the in-app shop and answers touches on them. The static create functions all
 * go through createKind, which constructs a tile and runs init; init builds the shared parts
 * (frame, glow, title, description, price button), then lets the kind's own LayoutContent fill in
 * its icons and texts, and fits the description last, because that step measures what the layout
 * left behind. A tile made for display takes initDisplayOnly instead and has no price button, so
 * the later methods test for one. Afterwards SetStoreState swaps what the button shows, while the
 * touch methods report a purchase press or open a bubble about a reward.
 */
#include "InAppShop/InAppTableCell.h"

#include <algorithm>

#include "Animation/SamAnimNode.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "UI/GuiHelpers.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/base/Director.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/FileUtils.h"

namespace {

const kiln::Color3B kInAppCellWhite(255, 255, 255);
// The least room between a tile's text and its price button.
constexpr float kTextGap = 4.0f;

// Their price text is a text key.
bool inAppCellKeyPriced(int category)
{
    // For these categories param2 goes through Text before it is shown; for the others it is drawn
    // as it stands.
    return category >= 5 && category <= 9;
}

// Paid in runes: the price shows the rune behind it, whatever the state
// the button is rebuilt for.
bool inAppCellRunePriced(int category)
{
    // These two categories also start from button style 1 where the rest start from 2.
    return category == 2 || category == 11;
}

// No title: the description stands centred above the price button.
bool inAppCellCentredText(int category)
{
    // The hidden title matters beyond looks: FitDescription checks its visibility to choose
    // between the band under a title and the whole height above the button.
    return category == 3 || category == 4 || (category >= 7 && category <= 10);
}

// Gives null when there is no localisation manager, so callers test the label before using it.
kiln::Label* inAppCellLabel(const std::string& text, int font)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->CreateLabel(text, static_cast<FontConfigType>(font), kiln::TextHAlignment::CENTER, 0)
                 : nullptr;
}

// A node's content size leaves out its own scale, so it is multiplied in here; the absolute value
// keeps a mirrored node from giving a negative width. A node 200 wide at scale 0.5 counts as 100.
float scaledWidth(const kiln::Node* node)
{
    return node ? node->getContentSize().width * std::abs(node->getScaleX()) : 0.0f;
}

// The price, or the word in its place, centred on its button and drawn
// smaller when it is wider than the bar between its rounded ends (a longer
// word in another language: "Wiederherstellen").
void inAppCellPutOnPriceButton(MWScaleBar* button, kiln::Node* content)
{
    constexpr float kEndMargin = 14.0f;
    const kiln::Size bar = button->getContentSize();
    // The height limit passed is the content's own height, so the width is what decides: a bar 200
    // wide leaves 200 - 28 = 172 for the text.
    ScaleNodeToFit(content, kiln::Size(bar.width - 2 * kEndMargin, content->getContentSize().height));
    content->setPosition(kiln::Vec2(bar.width / 2, bar.height / 2));
    // The tag is how SetStoreState and GetPriceContent find this node again.
    button->addChild(content, 0, InAppTableCell::kTagPriceContent);
}

} // namespace

const kiln::Color3B InAppTableCell::kTextColour(97, 62, 34);

InAppTableCell::InAppTableCell(ITableCellDestructionListener* listener) : TableCell(listener) {}

InAppTableCell::~InAppTableCell()
{
    // The tile leaves the dispatcher first, so that no event reaches a destroyed object. The two
    // releases below pair with the retain in init and the one in OpenRewardBubble.
    removeEventListenerFromAllTypes(this);
    if (mpOldPrice)
        mpOldPrice->release();
    if (mpBubble)
        mpBubble->release();
}

void InAppTableCell::RegisterEventTypes()
{
    addEventListener(this, kORVEventHideInAppBubbles);
}

bool InAppTableCell::HandleEvent(const ORVEvent* event)
{
    // OpenRewardBubble sends this event before it shows a bubble, which makes a bubble on one tile
    // give way to a bubble on another.
    if (event && event->GetType() == kORVEventHideInAppBubbles)
        CloseBubble();
    return false;
}

void InAppTableCell::CloseBubble()
{
    // The delayed close from OpenRewardBubble can arrive after the event has already closed the
    // bubble; it then finds null here and does nothing.
    if (!mpBubble)
        return;
    EntityBubble* bubble = mpBubble;
    // The member is cleared before the fade starts, so a second call meanwhile finds no bubble.
    // Our reference is given up last, which keeps the pointer valid through the fade call.
    mpBubble = nullptr;
    bubble->fadeOutAndCleanup(true);
    bubble->release();
}

// Creation is in two steps because init calls LayoutContent: inside a base constructor that call
// could not reach the kind's version. A tile whose init fails is deleted at once and the caller
// gets null. A good one is autoreleased, so the caller has to add it to a parent or retain it to
// keep it.
template <class Kind>
Kind* InAppTableCell::createKind(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                 int descriptionFont, ITableCellDestructionListener* listener, float priceScale)
{
    auto* cell = new Kind(listener);
    if (!cell->init(definition, size, storeState, descriptionFont, priceScale)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

InAppTableCell* InAppTableCell::create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                       int descriptionFont, ITableCellDestructionListener* listener, float priceScale)
{
    return createKind<InAppTableCell>(definition, size, storeState, descriptionFont, listener, priceScale);
}

InAppTableBundleCell* InAppTableBundleCell::create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                                   int descriptionFont, ITableCellDestructionListener* listener,
                                                   float priceScale)
{
    return createKind<InAppTableBundleCell>(definition, size, storeState, descriptionFont, listener, priceScale);
}

InAppTableNonRewardCell* InAppTableNonRewardCell::create(InAppDefinition* definition, const kiln::Size& size,
                                                         int storeState, int descriptionFont,
                                                         ITableCellDestructionListener* listener, float priceScale)
{
    return createKind<InAppTableNonRewardCell>(definition, size, storeState, descriptionFont, listener, priceScale);
}

InAppTableXPCell* InAppTableXPCell::create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                           int descriptionFont, ITableCellDestructionListener* listener,
                                           float priceScale)
{
    return createKind<InAppTableXPCell>(definition, size, storeState, descriptionFont, listener, priceScale);
}

InAppTablePrivateOfferCell* InAppTablePrivateOfferCell::create(InAppDefinition* definition, int storeState,
                                                               int descriptionFont,
                                                               ITableCellDestructionListener* listener,
                                                               float priceScale)
{
    // SizeFor reads the definition before init can make its own null check, so null has to be
    // stopped here.
    if (!definition)
        return nullptr;
    return createKind<InAppTablePrivateOfferCell>(definition, SizeFor(definition), storeState, descriptionFont,
                                                  listener, priceScale);
}

kiln::Size InAppTablePrivateOfferCell::SizeFor(const InAppDefinition* definition)
{
    // One reward with up to two bonus pictures fits the narrow tile of 376; a second reward or a
    // third bonus picture makes it 475. The height is the same for both.
    const bool narrow = definition->png_filename.size() <= 1 && definition->bonus_png.size() <= 2;
    return kiln::Size(narrow ? 376.0f : 475.0f, 350.0f);
}

std::string InAppTableCell::Text(const std::string& key) const
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without a localisation manager the key itself is shown.
    return texts ? texts->GetText(key.c_str()) : key;
}

bool InAppTableCell::init(InAppDefinition* definition, const kiln::Size& size, int storeState, int descriptionFont,
                          float priceScale)
{
    if (!kiln::Node::init() || !definition)
        return false;
    RegisterEventTypes();
    mfPriceScale = priceScale;
    miDescriptionFont = descriptionFont;
    mpDefinition = definition;
    // Set before anything is laid out, because the kinds read it in LayoutContent to decide where
    // the text goes. The branch below leaves mpPriceButton unset.
    mbDisplayOnly = storeState == kDisplayOnlyState;
    if (mbDisplayOnly)
        return initDisplayOnly(size);

    setContentSize(size);
    const int category = definition->category;
    const char* corner = "tile_border_05.png";
    const char* edge = "tile_border_06.png";
    // This is the first choice of style. A sale, then the best mark, then the purchase state and
    // category may each replace it below.
    miButtonStyle = inAppCellRunePriced(category) ? 1 : 2;

    // The sale is tested before the popular mark, so a product with both shows the discount badge.
    if (definition->sale >= 1) {
        mpBadge = kiln::Node::create();
        // The discount's round badge lives in the board's interface sheet,
        // which the village has not loaded: without it the percentage
        // floated on the frame with nothing behind it.
        LoadBoardGuiSheet();
        kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("store_badge_ico_01.png");
        // With the picture missing, a size of 80 by 80 still gives the labels and the badge's
        // position something to work from.
        const kiln::Size badgeSize = badge ? badge->getContentSize() : kiln::Size(80, 80);
        mpBadge->setContentSize(badgeSize);
        if (badge) {
            badge->setPosition(kiln::Vec2(badgeSize.width / 2, badgeSize.height / 2));
            mpBadge->addChild(badge);
        }
        // One rotated parent tilts the percentage and its word together, so both can be placed as
        // if they were level.
        kiln::Node* turned = kiln::Node::create();
        turned->setRotation(-12.0f);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%i%%", definition->sale);
        kiln::Label* number = inAppCellLabel(percent, kFontConfig30Bold);
        kiln::Label* word = inAppCellLabel(Text("inapp_discount"), kFontConfig18Bold);
        if (number && word) {
            // The word under the percentage keeps to the badge: a longer one
            // ("de remise", "di sconto") ran past it and, on a row's first
            // product, past the list's side.
            ScaleNodeToFit(word, kiln::Size(badgeSize.width * 0.8f, word->getContentSize().height));
            number->setScale(1.12f);
            // The pair is centred on the badge as a block. With a badge 80 by 80 and a word 20
            // high, the number's centre is at (42, 50) and the word's centre 23 below it, at 27.
            number->setPosition(
                kiln::Vec2(badgeSize.width * 0.5f + 2, (badgeSize.height + word->getContentSize().height) * 0.5f));
            word->setPosition(number->getPosition() - kiln::Vec2(0, 13 + word->getContentSize().height * 0.5f));
            turned->addChild(number);
            turned->addChild(word);
        }
        mpBadge->addChild(turned);
        mpBadge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // The badge hangs over the tile's top left corner, 12 past the left side and 16 past the
        // top. A badge of 80 on a tile 200 high has its centre at (28, 176) and reaches from -12
        // to 68 across and up to 216.
        mpBadge->setPosition(kiln::Vec2(badgeSize.width * 0.5f - 12, size.height - badgeSize.height * 0.5f + 16));

        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // original_price is not an amount but the key of another definition, whose param2 holds
        // the old price text. If that definition is not found the label's text is empty.
        const InAppDefinition* old = definitions ? definitions->GetActiveInAppDefinition(definition->original_price) : nullptr;
        const std::string oldPrice = old ? old->param2 : std::string();
        // A downloadable product's old price is drawn without an icon, the others' with the rune
        // beside it.
        kiln::Node* label = CreatePriceLabel(oldPrice, kFontConfig30Bold, kTextColour,
                                             definition->downloadable ? "" : "gui_rune_02.png", mfPriceScale, 0.85f);
        mpOldPrice = kiln::Node::create();
        kiln::Sprite* drop = kiln::Sprite::createWithSpriteFrameName("store_price_drop_01.png");
        const kiln::Size dropSize = drop ? drop->getContentSize() : kiln::Size(120, 40);
        mpOldPrice->setContentSize(dropSize);
        const kiln::Vec2 centre(dropSize.width / 2, dropSize.height / 2);
        // The order is the drawing order: the first picture, the price on it, the second picture
        // over both. A picture that could not be loaded is skipped.
        for (kiln::Node* part : {static_cast<kiln::Node*>(drop), label,
                                 static_cast<kiln::Node*>(kiln::Sprite::createWithSpriteFrameName("store_price_drop_02.png"))})
            if (part) {
                part->setPosition(centre);
                mpOldPrice->addChild(part);
            }
        mpOldPrice->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpOldPrice->setRotation(-12.0f);
        // The x is an offset from the price button's left edge, which is added further down once
        // the button has its place. With a picture 120 wide it is 25 - 120 = -95, so a button
        // starting at 300 puts the centre at 205.
        mpOldPrice->setPosition(kiln::Vec2(25 - dropSize.width, dropSize.height * 0.15f));
        // The node may stay without a parent until SetStoreState adds it. Without this reference
        // it would be freed with the autorelease pool while mpOldPrice still pointed to it.
        mpOldPrice->retain();
        miButtonStyle = 3;
    } else if (definition->popular) {
        mpBadge = kiln::Node::create();
        kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("store_badge_ico_02.png");
        const kiln::Size badgeSize = badge ? badge->getContentSize() : kiln::Size(80, 80);
        mpBadge->setContentSize(badgeSize);
        if (badge) {
            badge->setPosition(kiln::Vec2(badgeSize.width / 2, badgeSize.height / 2));
            mpBadge->addChild(badge);
        }
        mpBadge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpBadge->setPosition(kiln::Vec2(badgeSize.width * 0.5f - 12, size.height - badgeSize.height * 0.5f + 16));
    }
    kiln::Node* ribbon = nullptr;
    // Independent of the sale and popular marks: a tile can carry the ribbon and a badge at once.
    // The badge is added after the ribbon and so lies over it.
    if (definition->best) {
        corner = "tile_border_16.png";
        edge = "tile_border_17.png";
        ribbon = kiln::Node::create();
        if (kiln::Sprite* band = kiln::Sprite::createWithSpriteFrameName("tile_border_18.png")) {
            band->setAnchorPoint(kiln::Vec2(0, 0));
            ribbon->setContentSize(band->getContentSize());
            ribbon->addChild(band);
        }
        ribbon->setAnchorPoint(kiln::Vec2(0, 0));
        miButtonStyle = 8;
    }
    Profile* profile = Profile::getInstance();
    mbBought = profile && profile->IsNonConsumablePurchased(definition->id);

    MWScale9Node* frame = MWScale9Node::create(corner, edge, "", size);
    mpGlow = kiln::Sprite::createWithSpriteFrameName("stor_glow_01.png");
    mpTitle = inAppCellLabel("T", kFontConfig40Bold);
    mpDescription = inAppCellLabel("T", miDescriptionFont);
    // The purchase state wins over the category, and the category over the marks. A best product
    // on sale in category 6 goes from 3 to 8 to 10, and once bought it gets 5.
    const int style = mbBought ? 5 : category == 5 ? 6 : category == 6 ? 10 : miButtonStyle;
    miButtonStyle = style;
    mpPriceButton = MWScaleBar::createForStyle(style, kPriceButtonWidth);
    mpContent = kiln::Node::create();
    // The glow is decoration and may be missing; without one of these four parts the tile is given
    // up and create returns null.
    if (!frame || !mpTitle || !mpDescription || !mpPriceButton)
        return false;
    mpTitle->setColor(kTextColour);
    mpDescription->setColor(kTextColour);
    if (mpGlow) {
        mpGlow->setScale(4.0f);
        mpGlow->setOpacity(178);
    }
    mpPriceButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // For a state CreatePriceContent does not know it returns null, and the button stays empty.
    if (kiln::Node* content = CreatePriceContent(storeState, inAppCellKeyPriced(category) || category == 12,
                                                 inAppCellRunePriced(category)))
        inAppCellPutOnPriceButton(mpPriceButton, content);
    const kiln::Size button = mpPriceButton->getContentSize();
    // The button keeps 8 from the frame's right side and 8 from the bottom. In a frame 480 wide, a
    // button of 180 by 62 has its centre at (382, 39).
    mpPriceButton->setPosition(kiln::Vec2(frame->getContentSize().width - 8 - button.width * 0.5f, button.height * 0.5f + 8));
    if (mpGlow)
        mpGlow->setPosition(kiln::Vec2(mpPriceButton->getPositionX(), size.height * 0.66f));
    if (inAppCellCentredText(category)) {
        mpTitle->setVisible(false);
        mpDescription->setMaxLineWidth(static_cast<unsigned int>(kPriceButtonWidth));
        mpDescription->setAlignment(kiln::TextHAlignment::CENTER);
        mpDescription->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpDescription->setPosition(kiln::Vec2(mpPriceButton->getPositionX(), size.height * 0.72f));
    } else {
        // The description's place between the title and the button is
        // settled once the kind has laid out its title and icon (below).
        mpDescription->setAlignment(kiln::TextHAlignment::CENTER);
        const float glowX = mpGlow ? mpGlow->getPositionX() : mpPriceButton->getPositionX();
        const float titleHeight = mpTitle->getContentSize().height;
        mpTitle->setPosition(kiln::Vec2(glowX, size.height - 8 - titleHeight * 0.5f));
        mpDescription->setPosition(kiln::Vec2(glowX, mpTitle->getPositionY() - titleHeight * 0.6f));
    }
    // Children are drawn in the order they are added, so the frame has to come first, with the
    // texts over the glow and the price button over the badge.
    addChild(frame);
    if (mpGlow)
        addChild(mpGlow);
    addChild(mpTitle);
    addChild(mpDescription);
    addChild(mpContent);
    if (ribbon)
        addChild(ribbon);
    if (mpBadge)
        addChild(mpBadge);
    addChild(mpPriceButton);
    // States 0 and 3 are those where the button shows a price, the one thing an old price can be
    // compared with. In the other states it waits for SetStoreState.
    if (mpOldPrice && (storeState == 0 || storeState == 3)) {
        mpOldPrice->setPosition(kiln::Vec2(
            mpPriceButton->getPositionX() - button.width * 0.5f + mpOldPrice->getPositionX(), mpPriceButton->getPositionY() - 34));
        addChild(mpOldPrice);
    }
    // The kinds move the title, the glow, the button and the old price from the places given
    // above, so their layout has to run after all of these are set.
    if (!LayoutContent())
        return false;
    FitDescription();
    return true;
}

void InAppTableCell::FitDescription()
{
    // The description gets smaller fonts until it fits above the button.
    // Under a title its room is the band between the two, as wide as the
    // tile is right of the icon: hung from the title at the button's
    // width, a two-line text ran behind the button ("An hour of double").
    // A tile shown in a purchase's answer has no button: its text may reach
    // down to the frame's margin.
    const kiln::Size size = getContentSize();
    // A text that ran down to the button's edge read as part of it
    // (a two-line German description): it keeps a gap above the button.
    const float buttonTop =
        mpPriceButton ? mpPriceButton->getPositionY() + mpPriceButton->getContentSize().height * 0.5f + kTextGap : 8.0f;
    // This is the room for a text without a title: the tile's height less the button's.
    float room = size.height - (mpPriceButton ? mpPriceButton->getContentSize().height : 0.0f);
    // In a tile 200 high, a title 40 high centred at 172 ends at 152. A button 62 high centred at
    // 39 ends at 70, or 74 with the gap. The text then has 78 of height and is centred at 113.
    if (mpTitle->isVisible()) {
        const float titleBottom =
            mpTitle->getPositionY() - mpTitle->getContentSize().height * std::abs(mpTitle->getScaleY()) * 0.5f;
        const float left = mpContent->getPositionX() + mpContent->getContentSize().width + 6;
        const float right = size.width - 8;
        room = titleBottom - buttonTop;
        // A wide row of icons could make this difference negative, and converting a negative float
        // to unsigned is undefined, hence the limit at zero.
        mpDescription->setMaxLineWidth(static_cast<unsigned int>(std::max(right - left, 0.0f)));
        mpDescription->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpDescription->setPosition(kiln::Vec2((left + right) * 0.5f, (titleBottom + buttonTop) * 0.5f));
        // The new line width changes how the text wraps, so the label is rebuilt before the loop
        // measures its height.
        mpDescription->updateContent();
    }
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Each pass first measures the font now in use, so a text that already fits is left alone. The
    // size reached with the last entry is not measured in the loop but by the scaling after it.
    for (int font : {6, 4, 2, 0}) {
        if (mpDescription->getContentSize().height * mpDescription->getScaleY() <= room)
            return;
        // Entries that are not below the current font are passed over, or the text could grow
        // again. Starting from 4, the passes for 6 and 4 change nothing, then 2 is tried, then 0.
        if (font >= miDescriptionFont)
            continue;
        if (texts)
            texts->ApplyFontConfig(mpDescription, static_cast<FontConfigType>(font));
        mpDescription->updateContent();
        miDescriptionFont = font;
    }
    // Still too tall in the smallest font: smaller still, but whole.
    const float height = mpDescription->getContentSize().height;
    // A text 100 high with 78 of room is drawn at 0.78. The test for positive room keeps the scale
    // from becoming zero, which would hide the text, or negative, which would flip it.
    if (mpTitle->isVisible() && height > room && room > 0)
        mpDescription->setScale(room / height);
}

// The version without a price: no button, badge, ribbon or old price is made, and the description
// starts in a fixed font instead of the one passed to create.
bool InAppTableCell::initDisplayOnly(const kiln::Size& size)
{
    setContentSize(size);
    MWScale9Node* frame = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", "", size);
    mpGlow = kiln::Sprite::createWithSpriteFrameName("stor_glow_01.png");
    mpTitle = inAppCellLabel("T", kFontConfig40Bold);
    mpDescription = inAppCellLabel("T", kFontConfig30);
    mpContent = kiln::Node::create();
    if (!frame || !mpTitle || !mpDescription)
        return false;
    mpTitle->setColor(kTextColour);
    mpDescription->setColor(kTextColour);
    float glowX = size.width - 8 - 60;
    if (mpGlow) {
        mpGlow->setScale(4.0f);
        mpGlow->setOpacity(178);
        // The glow is placed by its enlarged width: a picture 40 wide covers 160 at scale 4, so in
        // a frame 480 wide its centre is at 480 - 8 - 80 = 392. The value set above serves when
        // there is no picture.
        glowX = frame->getContentSize().width - 8 - scaledWidth(mpGlow) * 0.5f;
        mpGlow->setPosition(kiln::Vec2(glowX, size.height * 0.5f));
    }
    if (inAppCellCentredText(mpDefinition->category)) {
        mpTitle->setVisible(false);
        mpDescription->setMaxLineWidth(static_cast<unsigned int>(kPriceButtonWidth));
        mpDescription->setAlignment(kiln::TextHAlignment::CENTER);
        // Anchored at its lower edge, the text grows upwards from the middle of the tile however
        // many lines it has.
        mpDescription->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        mpDescription->setPosition(kiln::Vec2(frame->getContentSize().width - 8 - kPriceButtonWidth * 0.5f, size.height * 0.5f));
    } else {
        mpTitle->setPosition(kiln::Vec2(glowX, size.height * 0.5f + mpTitle->getContentSize().height * 0.5f));
        mpDescription->setPosition(kiln::Vec2(glowX, size.height * 0.5f - mpDescription->getContentSize().height * 0.5f));
    }
    addChild(frame);
    if (mpGlow)
        addChild(mpGlow);
    addChild(mpTitle);
    addChild(mpDescription);
    addChild(mpContent);
    if (!LayoutContent())
        return false;
    // Under a title the text gets the same band as in the shop, or it runs
    // on one line out of the tile and the popup ("An hour of double
    // experience").
    if (mpTitle->isVisible())
        FitDescription();
    return true;
}

// Makes what stands on the button for one store state: the price for 0 and 3, a waiting animation
// for 1, the word for buying for 2, and null for anything else. The caller scales, places and tags
// the result.
kiln::Node* InAppTableCell::CreatePriceContent(int storeState, bool keyPriced, bool runeIcon)
{
    const std::string icon = runeIcon ? "gui_rune_02.png" : "";
    switch (storeState) {
    case 0:
    case 3: {
        std::string text = mpDefinition->param2;
        // The word for a bought product takes the place of any price, whether that price is plain
        // text or a key.
        if (mbBought)
            text = Text("bought_button");
        else if (keyPriced)
            text = Text(mpDefinition->param2);
        return CreatePriceLabel(text, kFontConfig40Bold, kInAppCellWhite, icon, mfPriceScale, 1.0f);
    }
    case 1: {
        kiln::FileUtils* files = kiln::FileUtils::getInstance();
        const std::string path = files ? files->fullPathForFilename("Animations/loading_01.sam") : std::string();
        SamAnim::SamAnimNode* animation = path.empty() ? nullptr : SamAnim::SamAnimNode::create(path);
        kiln::Node* holder = kiln::Node::create();
        // The holder takes its child's size, because the caller centres and scales it by its
        // content size.
        holder->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        if (animation) {
            animation->PlaySection("01", true);
            holder->setContentSize(animation->getContentSize());
            holder->addChild(animation);
        } else {
            // Until the loading animation is drawn: the waiting dots.
            if (kiln::Label* dots = inAppCellLabel("...", kFontConfig40Bold)) {
                holder->setContentSize(dots->getContentSize());
                dots->setAnchorPoint(kiln::Vec2(0, 0));
                holder->addChild(dots);
            }
        }
        return holder;
    }
    case 2:
        return CreatePriceLabel(Text("sh_buy"), kFontConfig40Bold, kInAppCellWhite, icon, mfPriceScale, 1.0f);
    default:
        return nullptr;
    }
}

// Changes what the button shows without rebuilding the tile; the frame, icons and button style
// stay as init made them. A tile made for display has no button and ignores the call.
void InAppTableCell::SetStoreState(int storeState)
{
    if (!mpPriceButton)
        return;
    // The old content goes first. Left in place it would be drawn under the new one, and a lookup
    // by tag could return it instead.
    if (kiln::Node* old = mpPriceButton->getChildByTag(kTagPriceContent))
        mpPriceButton->removeChild(old, true);
    const int category = mpDefinition->category;
    if (kiln::Node* content = CreatePriceContent(storeState, inAppCellKeyPriced(category), inAppCellRunePriced(category)))
        inAppCellPutOnPriceButton(mpPriceButton, content);
    // Adds an old price that init held back, the first time a price is shown. The parent check
    // stops a second state change from adding the same node twice.
    if (mpOldPrice && !mpOldPrice->getParent() && (storeState == 0 || storeState == 3))
        addChild(mpOldPrice);
}

// Null for a tile without a button and for a button left empty by an unknown state.
kiln::Node* InAppTableCell::GetPriceContent() const
{
    return mpPriceButton ? mpPriceButton->getChildByTag(kTagPriceContent) : nullptr;
}

// Lays the text and an optional icon in one row and returns them as a single node, so the pair can
// be centred or scaled together. The row is 62 high and both parts sit on its middle line at 31.
// An empty iconFrame leaves the icon out.
kiln::Node* InAppTableCell::CreatePriceLabel(const std::string& text, int font, kiln::Color3B colour,
                                             const std::string& iconFrame, float scale, float iconScale)
{
    kiln::Node* node = kiln::Node::create();
    kiln::Label* label = inAppCellLabel(text, font);
    float width = 0.0f;
    if (label) {
        label->setScale(scale);
        label->setColor(colour);
        label->setAnchorPoint(kiln::Vec2(0, 0.5f));
        label->setPosition(kiln::Vec2(0, 31));
        node->addChild(label);
        width = scaledWidth(label);
    }
    if (!iconFrame.empty())
        if (kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(iconFrame)) {
            icon->setScale(iconScale);
            icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
            // A label 100 wide at scale 0.8 takes 80, so the icon starts at 86. If it is 40 wide
            // at scale 0.85 it adds 34, and the row ends at 120.
            icon->setPosition(kiln::Vec2(width + 6, 31));
            node->addChild(icon);
            width += 6 + scaledWidth(icon);
        }
    node->setContentSize(kiln::Size(width, 62));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

// Gives a node even when a picture is missing; without the background it measures 100 by 100, so
// rows and counters can still be laid out.
kiln::Node* InAppTableCell::CreateRewardIcon(const std::string& frameName)
{
    kiln::Node* node = kiln::Node::create();
    kiln::Sprite* background = kiln::Sprite::createWithSpriteFrameName("store_ico_bg.png");
    const kiln::Size size = background ? background->getContentSize() : kiln::Size(100, 100);
    node->setContentSize(size);
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    if (background) {
        background->setPosition(centre);
        // Tagged so that the counter and the rows can use the background's width.
        node->addChild(background, 0, kTagIconBackground);
    }
    if (kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(frameName)) {
        icon->setPosition(centre);
        node->addChild(icon);
    }
    return node;
}

bool InAppTableCell::LayoutSingleIcon()
{
    // front() needs at least one picture; the kinds that use this layout check for that first.
    kiln::Node* icon = CreateRewardIcon(mpDefinition->png_filename.front());
    // With the first reward tag, a touch on this icon is read by OpenRewardBubble as reward 0.
    mpContent->addChild(icon, 0, kTagFirstRewardIcon);
    icon->setAnchorPoint(kiln::Vec2(0, 0));
    mpContent->setContentSize(icon->getContentSize());
    mpContent->setAnchorPoint(kiln::Vec2(0, 0));
    // The icon keeps 17 from the left side and is centred in height: 100 high in a tile of 200
    // puts it at y 50.
    mpContent->setPosition(kiln::Vec2(17, (getContentSize().height - mpContent->getContentSize().height) * 0.5f));
    return true;
}

void InAppTableCell::AddAmountCounter(kiln::Node* icon, int amount)
{
    if (MWCounter* counter = MWCounter::create(amount, 0, MWCounter::DefaultFontConfig())) {
        // Anchored at its lower right corner, the counter grows to the left as the number gets
        // longer and stays on the icon's background.
        counter->setAnchorPoint(kiln::Vec2(1, 0));
        const kiln::Node* background = icon->getChildByTag(kTagIconBackground);
        counter->setPosition(kiln::Vec2(background ? background->getContentSize().width : icon->getContentSize().width, 8));
        icon->addChild(counter, 1);
    }
}

bool InAppTableCell::LayoutContent()
{
    // A tile with nothing to show is refused: false here makes init fail, and create returns null.
    if (mpDefinition->param1.empty() || mpDefinition->png_filename.empty())
        return false;
    mpTitle->setString(std::to_string(mpDefinition->param1.front().value));
    if (mpDefinition->category == 3)
        mpTitle->setVisible(false);
    mpDescription->setString(Text(mpDefinition->desc));
    return LayoutSingleIcon();
}

bool InAppTableBundleCell::LayoutContent()
{
    if (mpDefinition->png_filename.empty())
        return false;
    float x = 0.0f, height = 0.0f;
    for (size_t i = 0; i < mpDefinition->png_filename.size(); ++i) {
        kiln::Node* icon = CreateRewardIcon(mpDefinition->png_filename[i]);
        // Pictures and rewards are matched by index; a picture beyond the last reward gets no
        // counter.
        if (i < mpDefinition->param1.size())
            AddAmountCounter(icon, mpDefinition->param1[i].value);
        icon->setAnchorPoint(kiln::Vec2(0, 0));
        icon->setPosition(kiln::Vec2(x, 0));
        // The tags have to follow each other without a gap, because OpenRewardBubble stops at the
        // first one it cannot find and takes the reward's index from the tag.
        mpContent->addChild(icon, 0, kTagFirstRewardIcon + static_cast<int>(i));
        const kiln::Node* background = icon->getChildByTag(kTagIconBackground);
        const float width = background ? background->getContentSize().width : icon->getContentSize().width;
        // Three icons 100 wide stand at 0, 106 and 212 and leave x at 318. The gap after the last
        // one is taken off again below, so the content is 312 wide.
        x += width + 6;
        height = std::max(height, icon->getContentSize().height);
    }
    mpContent->setContentSize(kiln::Size(x - 6, height));
    mpContent->setAnchorPoint(kiln::Vec2(0, 0));
    mpContent->setPosition(kiln::Vec2(17, (getContentSize().height - height) * 0.5f));
    mpTitle->setVisible(false);
    mpDescription->setMaxLineWidth(305);
    mpDescription->setString(Text(mpDefinition->desc));
    mpDescription->setAlignment(kiln::TextHAlignment::CENTER);
    // Stretches the glow to the text's line width; the test above keeps an empty picture from
    // causing a division by zero.
    if (mpGlow && mpGlow->getContentSize().width > 0)
        mpGlow->setScaleX(305.0f / mpGlow->getContentSize().width);
    const kiln::Size size = getContentSize();
    const kiln::Size text = mpDescription->getContentSize();
    if (mbDisplayOnly) {
        mpDescription->setAnchorPoint(kiln::Vec2(1, 0));
        mpDescription->setPosition(kiln::Vec2(size.width - 8, (size.height - text.height) * 0.5f));
        if (mpGlow)
            mpGlow->setPosition(kiln::Vec2(size.width - 8 - text.width * 0.5f, size.height * 0.5f));
    } else {
        mpDescription->setAnchorPoint(kiln::Vec2(1, 0.5f));
        // Centres the text in the part of the tile above 70, which is kept for the button: at a
        // height of 200 that is 70 + 65 = 135.
        mpDescription->setPosition(kiln::Vec2(size.width - 8, 70 + (size.height - 70) * 0.5f));
        if (mpGlow)
            mpGlow->setPosition(kiln::Vec2(size.width - 8 - text.width * 0.5f, mpDescription->getPositionY()));
    }
    return true;
}

bool InAppTableNonRewardCell::LayoutContent()
{
    // A reward is not required here, unlike in the base layout, since nothing shows an amount.
    if (mpDefinition->png_filename.empty())
        return false;
    mpTitle->setVisible(false);
    mpDescription->setString(Text(mpDefinition->desc));
    const kiln::Size size = getContentSize();
    if (mbDisplayOnly) {
        mpDescription->setAnchorPoint(kiln::Vec2(1, 0));
        mpDescription->setPosition(kiln::Vec2(size.width - 8, (size.height - mpDescription->getContentSize().height) * 0.5f));
    } else if (mpPriceButton) {
        mpDescription->setPosition(kiln::Vec2(mpPriceButton->getPositionX(), size.height * 0.72f));
    }
    return LayoutSingleIcon();
}

// Centres a row of reward icons in the width u at height y and returns the icons' width without
// the gaps. firstReward is the index in param1 that belongs to the first picture, and it sets both
// the counters and the tags. tallest is raised, not reset, so the caller starts it at zero.
float InAppTablePrivateOfferCell::PlaceIconRow(const std::vector<std::string>& frames, size_t firstReward, float u,
                                               float y, float& tallest)
{
    std::vector<kiln::Node*> icons;
    float width = 0.0f;
    for (size_t i = 0; i < frames.size(); ++i) {
        kiln::Node* icon = CreateRewardIcon(frames[i]);
        const size_t reward = firstReward + i;
        if (reward < mpDefinition->param1.size())
            AddAmountCounter(icon, mpDefinition->param1[reward].value);
        icon->setAnchorPoint(kiln::Vec2(0, 0));
        const kiln::Node* background = icon->getChildByTag(kTagIconBackground);
        // The width of the last icon is used for the whole row, which relies on the icons sharing
        // one background.
        width = background ? background->getContentSize().width : icon->getContentSize().width;
        tallest = std::max(tallest, icon->getContentSize().height);
        mpContent->addChild(icon, 0, kTagFirstRewardIcon + static_cast<int>(reward));
        icons.push_back(icon);
    }
    const float count = static_cast<float>(icons.size());
    // Two icons 100 wide in 475 take 212, so they start at 131.5 and 237.5. With no pictures the
    // loops below do not run, so there is no division by a count of zero.
    const float total = count * (width + 6);
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i]->setPosition(kiln::Vec2((u - total) * 0.5f + static_cast<float>(i) * (total / count), y));
    return count * width;
}

bool InAppTablePrivateOfferCell::LayoutContent()
{
    const std::vector<std::string>& main = mpDefinition->png_filename;
    const std::vector<std::string>& bonus = mpDefinition->bonus_png;
    if (main.empty())
        return false;
    const kiln::Size size = getContentSize();
    mpContent->setAnchorPoint(kiln::Vec2(0, 0));
    // With the content at the tile's origin, icon positions can be given in the tile's own
    // coordinates.
    mpContent->setPosition(kiln::Vec2(0, 0));
    mpTitle->setVisible(false);

    // The bonus row along the bottom, with its caption above it.
    float bottom = 17.0f, bonusWidth = 0.0f, bonusTallest = 0.0f, captionHeight = 0.0f;
    if (!bonus.empty()) {
        // This row comes first because its height decides how high the button and the main row
        // sit. Its rewards are counted on from the main ones: after two main pictures the first
        // bonus is reward 2.
        bonusWidth = PlaceIconRow(bonus, main.size(), size.width, 17.0f, bonusTallest);
        if (kiln::Label* caption = inAppCellLabel(Text("inapp_free_tools"), kFontConfig24)) {
            caption->setColor(kTextColour);
            caption->setAnchorPoint(kiln::Vec2(0.5f, 0));
            caption->setPosition(kiln::Vec2(size.width * 0.5f, bonusTallest + 17 + 12));
            captionHeight = caption->getContentSize().height;
            addChild(caption);
        }
        // Icons 100 high and a caption 24 high give 100 + 17 + 12 + 24 + 12 = 165. Without a bonus
        // the value stays at 17.
        bottom = bonusTallest + 17 + 12 + captionHeight + 12;
    }
    // Moves the button up from where init placed it, clear of the bonus row: with bottom at 165
    // and a height of 62 its centre is at 196.
    if (mpPriceButton)
        mpPriceButton->setPositionY(bottom + mpPriceButton->getContentSize().height * 0.5f);

    mpDescription->setMaxLineWidth(182);
    mpDescription->setString(Text(mpDefinition->desc));
    mpDescription->setAlignment(kiln::TextHAlignment::CENTER);
    mpDescription->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // 91 is half of the line width of 182, so a full line ends 8 from the tile's right side.
    mpDescription->setPosition(kiln::Vec2(size.width - 8 - 91, size.height * (mbDisplayOnly ? 0.75f : 0.86f)));
    if (mpGlow) {
        mpGlow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpGlow->setPosition(mpDescription->getPosition());
    }

    // The product's own rewards left of the price button.
    const float room = mpPriceButton ? mpPriceButton->getPositionX() - mpPriceButton->getContentSize().width * 0.5f
                                     : size.width - 8 - 182;
    float mainTallest = 0.0f;
    // The main row is centred between the tile's left side and the button, on the same lower edge
    // as the button.
    const float mainWidth = PlaceIconRow(main, 0, room, bottom, mainTallest);
    const float below = bonus.empty() ? 17.0f : bonusTallest + 17 + 6 + captionHeight + 6;
    mpContent->setContentSize(kiln::Size(std::max(mainWidth, bonusWidth), mainTallest + below));

    // The button has moved since init placed the old price, so its height is worked out again. For
    // a button at 196 and a picture 40 high it is 196 - 34 + 20 = 182.
    if (mpOldPrice && mpPriceButton)
        mpOldPrice->setPositionY(mpPriceButton->getPositionY() - 34 + mpOldPrice->getContentSize().height * 0.5f);
    return true;
}

std::string InAppTableXPCell::FormatBoostTime(int seconds)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    auto text = [&](const char* key) { return texts ? texts->GetText(key) : std::string(key); };
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    // From one hour up the whole hours are shown: 7200 seconds give 2 followed by the text for
    // hours.
    if (hours > 0)
        return std::to_string(hours) + text("xp_timer_hours") + " ";
    // Less than a minute, such as 45 seconds, is shown as "<1" with the text for minutes.
    if (minutes == 0 && seconds < 86400)
        return "<1" + text("xp_timer_minutes");
    return {};
}

bool InAppTableXPCell::LayoutContent()
{
    if (mpDefinition->param1.empty() || mpDefinition->png_filename.empty())
        return false;
    // The first reward's value is a duration in seconds here, not an amount.
    mpTitle->setString(FormatBoostTime(mpDefinition->param1.front().value));
    mpTitle->setScale(0.9f);
    // Lifts the reduced title a little. FitDescription counts the title's scale when it works out
    // where the title ends, so the description follows.
    mpTitle->setPositionY(mpTitle->getPositionY() + 5);
    mpDescription->setString(Text(mpDefinition->desc));
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        texts->ApplyFontConfig(mpDescription, kFontConfig30);
    return LayoutSingleIcon();
}

// ---- touches

bool InAppTableCell::IsInsidePriceButton(const kiln::Vec2& touch) const
{
    if (!mpPriceButton)
        return false;
    // The touch comes in the coordinates of the tile's parent, while the button's box is in the
    // tile's own.
    const kiln::Vec2 local = touch - getPosition();
    return mpPriceButton->getBoundingBox().containsPoint(local);
}

bool InAppTableCell::PressPriceButton(const kiln::Vec2& touch)
{
    if (!mpPriceButton)
        return false;
    // A bought product's button does not react; the result tells the caller whether a press has
    // begun.
    const bool press = IsInsidePriceButton(touch) && !mbBought;
    mpPriceButton->setScale(press ? 0.9f : 1.0f);
    return press;
}

bool InAppTableCell::onTouchEnded(kiln::Vec2 touch)
{
    // The button returns to full size before the hit test below, because its bounding box shrinks
    // with its scale. At 0.9 a button 180 wide covers 162, and a release near its edge would miss.
    if (mpPriceButton)
        mpPriceButton->setScale(1.0f);
    // The bubble and the purchase are separate answers to one touch: the icons are tested in here,
    // and the returned value concerns the button alone.
    if (!mpDefinition->param1.empty())
        OpenRewardBubble(touch);
    return IsInsidePriceButton(touch) && !mbBought;
}

void InAppTableCell::OpenRewardBubble(const kiln::Vec2& touch)
{
    if (!mpContent)
        return;
    const kiln::Vec2 inCell = touch - getPosition();
    // The icons' boxes are in the content node's coordinates, so the point goes from the tile to
    // the world and from there into the content.
    const kiln::Vec2 inContent = mpContent->convertToNodeSpace(convertToWorldSpace(inCell));
    int reward = -1;
    // The loop has no upper bound; it ends at the touched icon or at the first tag without one.
    for (int tag = kTagFirstRewardIcon;; ++tag) {
        kiln::Node* icon = mpContent->getChildByTag(tag);
        if (!icon)
            break;
        if (icon->getBoundingBox().containsPoint(inContent)) {
            reward = tag - kTagFirstRewardIcon;
            break;
        }
    }
    // No icon was touched, or the picture has no reward behind it.
    if (reward < 0 || reward >= static_cast<int>(mpDefinition->param1.size()))
        return;
    const InAppReward& r = mpDefinition->param1[reward];
    std::string title, text;
    // Chooses the two text keys by the kind of reward. Kind 3 takes them from the entity's
    // definition, kind 4 from the product's own desc: "pack" would give "pack_name" and
    // "pack_desc". Other rewards open no bubble.
    if (r.kind == 1 && r.type == 2) {
        title = "p_rune";
        text = "p_rune_desc";
    } else if (r.kind == 2 && r.type == 31) {
        title = "inapp_workers_name";
        text = "inapp_workers_desc";
    } else if (r.kind == 3) {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(r.type) : nullptr;
        if (!entity)
            return;
        title = entity->nameKey;
        text = entity->nameKey + "_desc";
    } else if (r.kind == 4) {
        title = mpDefinition->desc + "_name";
        text = mpDefinition->desc + "_desc";
    } else {
        return;
    }
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    // Tested before the event goes out, so an open bubble is not closed when no new one can be
    // shown.
    if (!scene)
        return;
    // Tiles with an open bubble are asked to close it, this one included, before mpBubble takes
    // the new one.
    dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles));
    EntityBubble* bubble = EntityBubble::create(Text(title), Text(text), false);
    if (!bubble)
        return;
    bubble->show();
    bubble->setPosition(convertToWorldSpace(inCell));
    // The bubble belongs to the scene, not to the tile, hence the world position above. The
    // largest int as its order keeps it over the rest of the scene.
    scene->addChild(bubble, 2147483647);
    mpBubble = bubble;
    // The tile keeps its own reference, so that CloseBubble still has a valid pointer if the scene
    // drops the bubble first.
    mpBubble->retain();
    // Closes the bubble by itself after three seconds. The wait is an action on the tile, whose
    // pointer the callback uses.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(3.0f),
                                     kiln::CallFunc::create([this] { CloseBubble(); }), nullptr));
}
