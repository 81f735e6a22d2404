/*
 * Builds one row of the trade offer list and fills it with whatever offer it is given. create()
 * makes the fixed parts once: timer, tile, two empty icons and the button, each placed from the
 * one to its left. Setup() can then run again and again on the same row: it stores the offer
 * first, because ShowPrice() and ShowReward() read it from the member, and it replaces the ship
 * and restarts the timer's colour change. The touch methods take world points and only test or
 * scale the button; the purchase itself is left to the caller.
 */
#include "Trade/TradeOfferCell.h"

#include <algorithm>
#include <cstdio>

#include "Animation/SamAnimNode.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Profile/Profile.h"
#include "Trade/TradePort.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TimerLabel.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

// Marks the pending colour change on the timer, so that Setup() can find and stop the one left by
// the offer before.
constexpr int kTradeOfferWarningTag = 7301;
// The tile's contents and the button are placed from this width: price icon at a quarter (52.5),
// arrow at half (105), reward icon at three quarters (157.5).
constexpr float kTradeOfferTileWidth = 210.0f;

} // namespace

const kiln::Color3B TradeOfferCell::kTimerNormal(150, 165, 21);
const kiln::Color3B TradeOfferCell::kTimerWarning(237, 61, 14);

// The row comes back autoreleased, so a caller that wants to keep it outside a parent must retain
// it. The resource map is borrowed, not copied: it has to outlive the row, and each Setup() reads
// its current amounts.
TradeOfferCell* TradeOfferCell::create(const kiln::Size& size, std::map<int, int>* villageResources)
{
    auto* cell = new TradeOfferCell();
    cell->mpVillageResources = villageResources;
    // init() writes the widened width back into its argument; the copy keeps the caller's size as
    // it was. The real width is read from the row's content size.
    kiln::Size copy = size;
    if (!cell->init(copy)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

TradeOfferCell::~TradeOfferCell() = default;

bool TradeOfferCell::init(kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    mShipAnimations = {"Animations/trade_port_ship_01.sam", "Animations/trade_port_ship_02.sam",
                       "Animations/trade_port_ship_03.sam"};
    const float h = size.height;
    mpTimer = TimerLabel::create(kFontConfig18, 0);
    if (!mpTimer)
        return false;
    mpTimer->setColor(kTimerNormal);
    mpTimer->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const float timerWidth = mpTimer->getContentSize().width;
    mpTimer->setPosition(timerWidth * 0.5f + 12, 18);
    addChild(mpTimer);

    // Without the frame an empty sprite stands in, because the tile and all that follows take
    // their position from the tail.
    kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail.png");
    if (!tail)
        tail = kiln::Sprite::create();
    tail->setAnchorPoint(kiln::Vec2(1, 0.5f));
    tail->setPosition(mpTimer->getPositionX() + timerWidth * 0.5f + 24, h * 0.5f);
    addChild(tail);
    const float tileX = tail->getPositionX() - 2;
    if (MWScale9Node* tile = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png",
                                                  kiln::Size(kTradeOfferTileWidth, 86))) {
        tile->setAnchorPoint(kiln::Vec2(0, 0.5f));
        tile->setPosition(tileX, tail->getPositionY());
        addChild(tile);
    }
    // Both icons start without a picture; ShowPrice() and ShowReward() set the frame and scale for
    // each offer.
    mpPriceIcon = kiln::Sprite::create();
    mpPriceIcon->setScale(0.8f);
    mpPriceIcon->setPosition(tileX + kTradeOfferTileWidth / 4, h * 0.5f);
    addChild(mpPriceIcon);
    if (kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("resource_tooltip_05.png")) {
        arrow->setPosition(tileX + kTradeOfferTileWidth / 2, h * 0.5f - 20);
        addChild(arrow);
    }
    mpRewardIcon = kiln::Sprite::create();
    mpRewardIcon->setScale(0.8f);
    mpRewardIcon->setPosition(tileX + kTradeOfferTileWidth * 3 / 4, h * 0.5f);
    addChild(mpRewardIcon);

    const std::string text = KitText("trade_offer_b");
    // This label is never added to the row. It only measures the text, so that a long translation
    // widens the button beyond its minimum of 118.
    kiln::Label* measure = CreateKitLabel(text, kFontConfig30Bold, 0, 0);
    const float buttonWidth = std::max(118.0f, 24.0f + (measure ? measure->getContentSize().width : 0.0f));
    mpBuyButton = MWButton::create(kUnaffordableStyle, "", text.c_str(), nullptr, buttonWidth);
    if (!mpBuyButton)
        return false;
    mpBuyButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpBuyButton->setPosition(tileX + kTradeOfferTileWidth + 24 + mpBuyButton->getContentSize().width * 0.5f, h * 0.5f);
    addChild(mpBuyButton);

    // The row grows when its parts need more than the width asked for. The 84 covers the gaps: the
    // button ends at timer + 268 + button width, which leaves 26 on the right. With a timer of 80
    // and a button of 118 the sum is 492, so a requested 464 becomes 492.
    const float width = std::max(size.width, timerWidth + 84 + kTradeOfferTileWidth +
                                                 mpBuyButton->getContentSize().width);
    size.width = width;
    setContentSize(kiln::Size(width, h));
    if (MWScale9Node* border = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", nullptr,
                                                    getContentSize()))
        addChild(border, -1);
    // Set last, since Setup() uses the timer, icons and button without checking them again.
    mbInitialised = true;
    return true;
}

bool TradeOfferCell::Setup(TradeOfferDefinition* offer, bool affordable, float remainingSeconds)
{
    if (!offer || !mbInitialised)
        return false;
    mpOffer = offer;

    mpTimer->SetTime(remainingSeconds);
    mpTimer->setColor(kTimerNormal);
    // The timer node is reused, so a colour change still waiting for the previous offer would
    // otherwise turn this offer's countdown red at the wrong moment.
    mpTimer->stopActionByTag(kTradeOfferWarningTag);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const float warning = definitions ? static_cast<float>(definitions->trade_offer_warning_time) : 0.0f;
    TimerLabel* timer = mpTimer;
    // With 100 seconds left and a warning time of 30 the colour changes after 70. With 20 left the
    // difference is negative, and the clamp to 0 makes it change at once.
    kiln::Action* turn = kiln::Sequence::create(kiln::DelayTime::create(std::max(remainingSeconds - warning, 0.0f)),
                                                kiln::CallFunc::create([timer] { timer->setColor(kTimerWarning); }));
    turn->setTag(kTradeOfferWarningTag);
    mpTimer->runAction(turn);

    if (mpShip)
        mpShip->removeFromParentAndCleanup(true);
    mpShip = nullptr;
    // Ids can be negative in a table; the three ships take turns.
    const size_t ship = static_cast<size_t>(((offer->Id % 3) + 3) % 3);
    msShipFile = mShipAnimations[ship];
    mpShip = SamAnim::SamAnimNode::create(msShipFile);
    if (mpShip) {
        mpShip->setAnchorPoint(kiln::Vec2(0.5f, 0));
        // A negative x scale mirrors the ship left to right.
        mpShip->setScaleX(-1);
        mpShip->setScaleY(1);
        mpShip->setPosition(mpTimer->getPosition() - kiln::Vec2(0, 10));
        mpShip->PlaySection("02", true);
        addChild(mpShip);
    }

    ShowPrice();
    ShowReward();
    // The style is only touched when it is the opposite of what is needed, so setting up a row
    // whose state has not changed leaves the button alone.
    if (affordable && mpBuyButton->GetStyle() == kUnaffordableStyle)
        mpBuyButton->SetStyle(kAffordableStyle);
    else if (!affordable && mpBuyButton->GetStyle() == kAffordableStyle)
        mpBuyButton->SetStyle(kUnaffordableStyle);
    return true;
}

// The currencies' pictures, for what an offer asks and what it gives.
std::string TradeOfferCell::CurrencyImage(int currency, float& scale)
{
    // The scale goes out with the name because the influence picture is shown at full size and the
    // others at 0.7. An id other than 2 or 3 gets the coin.
    scale = 0.7f;
    if (currency == 2)
        return "puzzle_rune.png";
    if (currency == 3) {
        scale = 1.0f;
        return "gui_influence.png";
    }
    return "puzzle_coin.png";
}

// A counter at the bottom right corner of its icon, in place of the last.
void TradeOfferCell::PlaceCounter(MWCounter*& counter, kiln::Sprite* icon, const char* text, int style)
{
    // The counter is passed as a reference to the member pointer, so the member follows the
    // replacement, or becomes null if none could be made.
    if (counter)
        counter->removeFromParentAndCleanup(true);
    counter = MWCounter::createWithText(text, style, MWCounter::DefaultFontConfig());
    if (!counter)
        return;
    // Measured with the scale applied, so the icon's frame and scale must be set before this call.
    // An icon at x 100 that is 60 wide on screen puts the counter's right edge at 130.
    const kiln::Size size = icon->getScaledContentSize();
    counter->setAnchorPoint(kiln::Vec2(1, 0));
    counter->setPosition(icon->getPositionX() + size.width * 0.5f, icon->getPositionY() - size.height * 0.5f);
    addChild(counter);
}

void TradeOfferCell::ShowPrice()
{
    // Enough for the longest text below: two 32-bit numbers of up to 11 characters, a slash and
    // the terminator make 24.
    char text[32];
    // An offer paid in gold, runes or influence shows that currency and the
    // amount asked (the top bar shows the balance), red while it is short.
    if (mpOffer->CostKind == TradePort::kCurrencyPrice) {
        float scale = 0.7f;
        mpPriceIcon->setSpriteFrame(CurrencyImage(mpOffer->CostId, scale));
        mpPriceIcon->setScale(scale);
        const Profile* profile = Profile::getInstance();
        const int held = profile ? profile->GetCurrencyAmount(mpOffer->CostId) : 0;
        std::snprintf(text, sizeof text, "%i", mpOffer->CostAmount);
        // Style 2 marks a shortage. Holding exactly the price is enough: 50 held for a cost of 50
        // gives style 1, for 51 style 2.
        PlaceCounter(mpPriceCounter, mpPriceIcon, text, mpOffer->CostAmount > held ? 2 : 1);
        return;
    }
    if (mpOffer->CostKind != TradePort::kVillageResourcePrice)
        return;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (const ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(mpOffer->CostId) : nullptr) {
        mpPriceIcon->setSpriteFrame(resource->IconFrameName());
        mpPriceIcon->setScale(0.7f);
    }
    if (!mpVillageResources)
        return;
    // find() is used because operator[] would add an empty entry to the map shared with the
    // village.
    const auto held = mpVillageResources->find(mpOffer->CostId);
    if (held == mpVillageResources->end())
        return;
    // Holding 12 of the 30 asked shows "12/30" in style 2.
    std::snprintf(text, sizeof text, "%i/%i", held->second, mpOffer->CostAmount);
    PlaceCounter(mpPriceCounter, mpPriceIcon, text, mpOffer->CostAmount > held->second ? 2 : 1);
}

void TradeOfferCell::ShowReward()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    std::string image;
    float scale = 0.7f;
    // The kind decides where the picture comes from: 1 the currency pictures, 2 the resource's
    // icon, 3 the entity's graphics name with ".png" added. Only the currency case can change the
    // scale.
    switch (mpOffer->RewardKind) {
    case 1:
        image = CurrencyImage(mpOffer->RewardId, scale);
        break;
    case 2:
        if (const ResourceDefinition* resource =
                definitions ? definitions->GetResourceDefinition(mpOffer->RewardId) : nullptr)
            image = resource->IconFrameName();
        break;
    case 3:
        if (const EntityDefinition* tool = definitions ? definitions->GetEntityDefinition(mpOffer->RewardId) : nullptr)
            image = tool->graphicsName + ".png";
        break;
    default:
        break;
    }
    if (image.empty())
        return;
    mpRewardIcon->setSpriteFrame(image);
    mpRewardIcon->setScale(scale);
    char text[32];
    std::snprintf(text, sizeof text, "%i", mpOffer->RewardAmount);
    PlaceCounter(mpRewardCounter, mpRewardIcon, text, 0);
}

bool TradeOfferCell::IsTouchOnBuyButton(const kiln::Vec2& world) const
{
    // The button's bounding box is in the space of its parent, this row, so the world point is
    // converted to the row's space first.
    return mpBuyButton && mpBuyButton->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

bool TradeOfferCell::HighlightBuyButton(const kiln::Vec2& world)
{
    // An unaffordable button does not shrink and reports no hit. The hit test comes first and is
    // false without a button, which guards the style call after it.
    const bool touched = IsTouchOnBuyButton(world) && mpBuyButton->GetStyle() != kUnaffordableStyle;
    if (mpBuyButton)
        mpBuyButton->setScale(touched ? 0.9f : 1.0f);
    return touched;
}

bool TradeOfferCell::UnhighlightBuyButton(const kiln::Vec2& world)
{
    if (mpBuyButton)
        mpBuyButton->setScale(1.0f);
    // The answer depends on position alone, whatever the button's style, unlike
    // HighlightBuyButton().
    return IsTouchOnBuyButton(world);
}
