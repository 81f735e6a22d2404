/*
 * Builds and lays out a pane that shows a resource with its stock, its prices and the buttons that
 * act on it. create runs init, which makes the lasting nodes once and ends in SetDefinition; that
 * leads to Refresh, which reads profile, village and resource, and then to LayOut, which places
 * the nodes. Refresh records in mbCastleNeedsIt and miSendable what the castle lacks and what the
 * village can give, and LayOut picks one of two arrangements from the former. Apart from this, a
 * touch on the picture puts a bubble into the running scene until the touch ends or the pane is
 * destroyed.
 */
#include "Trade/ResourceInfoNode.h"

#include <algorithm>
#include <cstdio>

#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWPopup.h"
#include "UI/MWScaleBar.h"
#include "UI/PuzzleToResourceBubble.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"

namespace {

const kiln::Color3B kResourceInfoInk(110, 71, 42);
const kiln::Color3B kResourceInfoMissing(255, 42, 0);
// Z order of the bubble among the running scene's children, not among the pane's own.
constexpr int kResourceInfoBubbleZ = 42;

kiln::Label* resourceInfoLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour)
{
    kiln::Label* label = CreateKitLabel(text, font, 1, 0);
    label->setColor(colour);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return label;
}

// Accepts null, so Refresh can pass members whose node was not built last time. The caller must
// clear its pointer afterwards, as removal may destroy the node.
void resourceInfoRemove(kiln::Node* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}

} // namespace

// Returns an autoreleased pane, so the caller has to add it to a parent or retain it. When init
// fails the half-built pane is deleted and null comes back.
ResourceInfoNode* ResourceInfoNode::create(VillageDefinition* village, ResourceDefinition* resource,
                                           const Action& sell, const Action& buy, const Action& send,
                                           const kiln::Size& size)
{
    auto* pane = new ResourceInfoNode();
    if (!pane->init(village, resource, sell, buy, send, size)) {
        delete pane;
        return nullptr;
    }
    pane->autorelease();
    return pane;
}

ResourceInfoNode::~ResourceInfoNode()
{
    RemoveBubble();
    // The touch callbacks capture this as a raw pointer, so the listener is switched off before
    // the pane's memory goes.
    MWPopup::SwitchTouchListener(this, mpTouchListener, false, 0, {}, {});
}

bool ResourceInfoNode::init(VillageDefinition* village, ResourceDefinition* resource, const Action& sell,
                            const Action& buy, const Action& send, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpVillage = village;
    mSend = send;
    mpBackground = MWGUIBackground::create(size, true);
    if (!mpBackground)
        return false;
    addChild(mpBackground, 0);
    mpTitle = CreateKitLabel("EMPTY", kFontConfig30Bold, 0, 0);
    mpTitle->setColor(kiln::Color3B::WHITE);
    mpTitle->setAnchorPoint(kiln::Vec2(0, 0.5f));
    addChild(mpTitle, 1);
    mpResourceSprite = kiln::Sprite::create();
    mpResourceSprite->setAnchorPoint(kiln::Vec2(0.5f, 1));
    addChild(mpResourceSprite, 2);
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    // With the menu at the origin, button positions set in LayOut count from the pane's own
    // corner, like those of the labels.
    addChild(mpMenu, 3);
    // The price nodes read the resource: it is known before the buttons.
    mpResource = resource;
    // Whether the sell and buy buttons exist is settled here once; Refresh only updates them.
    // Without a village neither is made.
    if (village && village->resourceSellingAllowed) {
        // CreateSellPriceNode is called twice because the button takes two content nodes, and a
        // node can hang under one parent only.
        mpSellButton = MWButton::createWithNodes(2, CreateSellPriceNode(), CreateSellPriceNode(), sell, 157);
        if (mpSellButton) {
            mpSellButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mpMenu->addChild(mpSellButton);
        }
    }
    if (village && village->resourceBuyingAllowed) {
        mpBuyButton = MWButton::createWithNodes(3, CreatePriceNode(), CreatePriceNode(), buy, 157);
        if (mpBuyButton) {
            mpBuyButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mpMenu->addChild(mpBuyButton);
        }
    }
    // Comes last because Refresh and LayOut, which it triggers, use the background, title, picture
    // and menu without testing them.
    SetDefinition(resource);
    return true;
}

// Puts the text on the left and a coin on the right, 5 units apart and both centred vertically.
// With a label 40 wide and a coin 30 wide, the node is 75 wide and the coin starts at 45.
kiln::Node* ResourceInfoNode::CreatePriceNodeWithText(const std::string& text) const
{
    kiln::Node* node = kiln::Node::create();
    kiln::Label* label = CreateKitLabel(text, kFontConfig30Bold, 0, 0);
    label->setColor(kiln::Color3B::WHITE);
    label->enableShadow(kiln::Color4B(0, 0, 0, 50), kiln::Size(2, -2), 0);
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    kiln::Sprite* coin = kiln::Sprite::createWithSpriteFrameName("gui_coins_02.png");
    // An empty sprite stands in for a missing frame, so the measuring below needs no null test.
    if (!coin)
        coin = kiln::Sprite::create();
    coin->setAnchorPoint(kiln::Vec2(0, 0.5f));
    const kiln::Size l = label->getContentSize();
    const kiln::Size c = coin->getContentSize();
    const float height = std::max(l.height, c.height);
    node->setContentSize(kiln::Size(l.width + 5 + c.width, height));
    label->setPosition(0, height / 2);
    coin->setPosition(l.width + 5, height / 2);
    node->addChild(label);
    node->addChild(coin);
    return node;
}

// Buying shows maxMarketPrice, whereas selling shows shownMarketPrice with a plus sign. Without a
// resource both give an empty node rather than null.
kiln::Node* ResourceInfoNode::CreatePriceNode()
{
    if (!mpResource)
        return kiln::Node::create();
    return CreatePriceNodeWithText(std::to_string(mpResource->maxMarketPrice));
}

kiln::Node* ResourceInfoNode::CreateSellPriceNode() const
{
    if (!mpResource)
        return kiln::Node::create();
    return CreatePriceNodeWithText("+" + std::to_string(mpResource->shownMarketPrice));
}

void ResourceInfoNode::SetDefinition(BaseEntity* definition)
{
    // The cast gives null for null and for an entity of another type; the code after it has to
    // cope with a null mpResource.
    mpResource = dynamic_cast<ResourceDefinition*>(definition);
    mpDefinition = mpResource;
    if (mpResource) {
        mpTitle->setString(KitText(mpResource->name.c_str()));
        // The frame is set before Refresh, which places the stock counter by the picture's width.
        mpResourceSprite->setSpriteFrame(mpResource->IconFrameName());
    }
    Refresh();
}

void ResourceInfoNode::SetTouchEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    MWPopup::SwitchTouchListener(
        this, mpTouchListener, enabled, 0, [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); },
        [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); });
}

// Brings the pane in line with the current stock, prices and castle needs. The sell and buy
// buttons and the counter are kept and updated, while the labels and castle nodes are thrown away
// and rebuilt. Call it again after a trade or a delivery, since nothing here watches for changes.
void ResourceInfoNode::Refresh()
{
    const Profile* profile = Profile::getInstance();
    int needed = 0;
    miSendable = 0;
    if (profile && profile->NextKingdomBuilding && mpResource) {
        needed = profile->GetCastleResourceStillNeeded(mpResource->GetId());
        const int stock = mpVillage ? mpVillage->GetResourceQuantity(mpResource->GetId()) : 0;
        // Sends no more than is needed or in stock, and never a negative amount: needed 12 with
        // stock 5 gives 5, needed 3 with stock 5 gives 3.
        miSendable = std::max(0, std::min(needed, stock));
        mbCastleNeedsIt = needed > 0;
    }
    if (mpBuyButton)
        mpBuyButton->SetContentNodes(CreatePriceNode(), CreatePriceNode());
    if (mpSellButton) {
        mpSellButton->SetContentNodes(CreateSellPriceNode(), CreateSellPriceNode());
        if (mpResource && mpVillage) {
            // Selling takes at least one unit in stock and a price of at least 1; otherwise the
            // button stays visible but disabled.
            const bool sellable =
                mpVillage->GetResourceQuantity(mpResource->GetId()) >= 1 && mpResource->shownMarketPrice >= 1;
            mpSellButton->SetStyle(sellable ? 2 : 5);
            mpSellButton->setEnabled(sellable);
        }
    }
    // Clearing the members matters as much as removing the nodes: LayOut tests these pointers to
    // learn what exists, and a node not rebuilt below must read as null.
    for (kiln::Node** node : {reinterpret_cast<kiln::Node**>(&mpSendButton), reinterpret_cast<kiln::Node**>(&mpCastleIcon),
                              reinterpret_cast<kiln::Node**>(&mpCastleLabel), reinterpret_cast<kiln::Node**>(&mpSellLabel),
                              reinterpret_cast<kiln::Node**>(&mpBuyLabel), &mpCastleRequired}) {
        resourceInfoRemove(*node);
        *node = nullptr;
    }
    // The castle arrangement stacks more rows in the same pane, so its sell and buy labels use the
    // smaller font.
    const FontConfigType labels = mbCastleNeedsIt ? kFontConfig24Bold : kFontConfig30Bold;
    if (mpVillage && mpVillage->resourceSellingAllowed) {
        mpSellLabel = resourceInfoLabel(KitText("t_sell_resource"), labels, kResourceInfoInk);
        addChild(mpSellLabel, 0);
    }
    if (mpVillage && mpVillage->resourceBuyingAllowed) {
        mpBuyLabel = resourceInfoLabel(KitText("t_buy_resource"), labels, kResourceInfoInk);
        addChild(mpBuyLabel, 0);
    }
    // Largest size for the two castle texts: the pane's width less 20, and 50 high.
    const kiln::Size box(mpBackground->getContentSize().width - 20, 50);
    if (mbCastleNeedsIt) {
        char text[128];
        // A translation too long for the buffer is cut off, not written past its end.
        std::snprintf(text, sizeof text, "%s %i", KitText("castle_send_b").c_str(), miSendable);
        mpSendButton = MWButton::create(2, "", text, mSend, 0);
        if (mpSendButton) {
            mpSendButton->SetPadding(27);
            mpSendButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mpMenu->addChild(mpSendButton);
            // The castle can need the resource while the village has none; the button then shows 0
            // and cannot be pressed.
            if (miSendable == 0) {
                mpSendButton->SetStyle(5);
                mpSendButton->setEnabled(false);
            }
        }
        mpCastleLabel = resourceInfoLabel(KitText("castle_send_h"), kFontConfig30Bold, kResourceInfoInk);
        ScaleNodeToFit(mpCastleLabel, box);
        mpBackground->addChild(mpCastleLabel);
        mpCastleIcon = kiln::Sprite::createWithSpriteFrameName("gui_castle_icon.png");
        if (mpCastleIcon)
            addChild(mpCastleIcon, 1);
        kiln::Label* required = CreateKitLabel(KitText("castle_required"), kFontConfig20, 0, 0);
        required->setColor(kResourceInfoInk);
        char count[32];
        std::snprintf(count, sizeof count, "%i", needed);
        kiln::Label* amount = CreateKitLabel(count, kFontConfig20, 0, 0);
        amount->setColor(kResourceInfoMissing);
        const kiln::Size r = required->getContentSize();
        const kiln::Size a = amount->getContentSize();
        const float height = std::max(r.height, a.height);
        mpCastleRequired = kiln::Node::create();
        // Caption and number sit side by side with a gap of 4, so a caption 100 wide and a number
        // 20 wide make a node of 124.
        mpCastleRequired->setContentSize(kiln::Size(r.width + 4 + a.width, height));
        required->setAnchorPoint(kiln::Vec2(0, 0.5f));
        required->setPosition(0, height / 2);
        amount->setAnchorPoint(kiln::Vec2(0, 0.5f));
        amount->setPosition(r.width + 4, height / 2);
        mpCastleRequired->addChild(required);
        mpCastleRequired->addChild(amount);
        mpCastleRequired->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        ScaleNodeToFit(mpCastleRequired, box);
        mpBackground->addChild(mpCastleRequired);
    }
    if (mpResource && mpVillage) {
        const int stock = mpVillage->GetResourceQuantity(mpResource->GetId());
        // The counter is a child of the picture and outlives refreshes, so it is created once and
        // later only given a new value.
        if (!mpStockCounter) {
            mpStockCounter = MWCounter::create(stock, 0, MWCounter::DefaultFontConfig());
            if (mpStockCounter)
                mpResourceSprite->addChild(mpStockCounter);
        } else {
            mpStockCounter->SetValue(stock, 0);
        }
        if (mpStockCounter) {
            mpStockCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // Set again each time because a new resource's picture may have another width.
            mpStockCounter->setPosition(mpResourceSprite->getContentSize().width - 10, 10);
        }
    }
    LayOut();
}

// Places what Refresh built, so it must run after it. Without a castle need the rows have fixed
// heights; with one they are stacked upwards from the buy button by their real sizes.
void ResourceInfoNode::LayOut()
{
    MWScaleBar* strip = mpBackground->GetTopStrip();
    const float stripX = strip ? strip->getPositionX() : 0.0f;
    // Height of the title line: half the strip's height above its position, plus 3. A background
    // at 0 and a strip at 280 with height 40 give 303.
    const float y0 = mpBackground->getPositionY() + (strip ? strip->getPositionY() + strip->getContentSize().height / 2 : 0) + 3;
    const float middle = mpBackground->getContentSize().width / 2;
    if (!mbCastleNeedsIt) {
        mpTitle->setPosition(stripX + 13, y0);
        mpResourceSprite->setScale(1);
        if (mpStockCounter)
            mpStockCounter->setScale(1);
        mpResourceSprite->setPosition(middle, mpTitle->getPositionY() - 35);
        // Label and button are placed as a pair, and a village that forbids selling has neither.
        if (mpSellLabel && mpSellButton) {
            mpSellLabel->setPosition(middle, 240);
            mpSellButton->setPosition(middle, 180);
        }
        if (mpBuyLabel && mpBuyButton) {
            mpBuyLabel->setPosition(middle, 110);
            mpBuyButton->setPosition(middle, 50);
        }
        return;
    }
    // The castle's layout needs every element; a village that lacks the
    // sell or the buy button keeps the places an earlier layout gave.
    if (!mpCastleIcon || !mpSellButton || !mpBuyButton || !mpCastleLabel || !mpSendButton || !mpStockCounter ||
        !mpBuyLabel || !mpCastleRequired)
        return;
    // The icon's left edge lies 9 past the strip's x and the title starts 9 past the icon's right
    // edge. With the strip at 10 and an icon 40 wide, the icon's centre is at 39 and the title
    // starts at 68.
    mpCastleIcon->setPosition(stripX + 9 + mpCastleIcon->getScaledContentSize().width / 2, y0);
    mpTitle->setPosition(mpCastleIcon->getPositionX() + mpCastleIcon->getScaledContentSize().width / 2 + 9, y0);
    mpResourceSprite->setScale(0.7f);
    // The counter inherits the picture's scale of 0.7; the inverse cancels it, so the number keeps
    // its full size.
    mpStockCounter->setScale(1 / 0.7f);
    mpBuyButton->setPosition(middle, 45);
    kiln::Node* previous = mpBuyButton;
    // The order of this list is the order on screen, from bottom to top.
    for (kiln::Node* node : {static_cast<kiln::Node*>(mpBuyLabel), static_cast<kiln::Node*>(mpSellButton),
                             static_cast<kiln::Node*>(mpSellLabel), mpCastleRequired,
                             static_cast<kiln::Node*>(mpSendButton), static_cast<kiln::Node*>(mpCastleLabel)}) {
        if (!node)
            continue;
        // Half the height of the lower node, a gap of 1 and half the height of this one keep
        // neighbours apart. Above a buy button at 45 with height 60, a label 30 high lands at 45 +
        // 30 + 1 + 15 = 91. Scaled sizes are used because ScaleNodeToFit may have shrunk a text.
        node->setPosition(middle, previous->getPositionY() + previous->getScaledContentSize().height / 2 + 1 +
                                      node->getScaledContentSize().height / 2);
        previous = node;
    }
}

// Returning true claims the touch, which is what brings the matching onTouchEnded; each path that
// shows no bubble returns false.
bool ResourceInfoNode::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (!touch || !mpResource || !mpResourceSprite->getParent())
        return false;
    const kiln::Vec2 at = touch->getLocation();
    kiln::Rect box = mpResourceSprite->getBoundingBox();
    // The bounding box is in the parent's coordinates but the touch is in world ones, so the
    // origin is converted before the test.
    box.origin = mpResourceSprite->getParent()->convertToWorldSpace(box.origin);
    if (!box.containsPoint(at))
        return false;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(mpResource->GetSourcePuzzleId()) : nullptr;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!puzzle || !scene)
        return false;
    // Drops a bubble still held from an earlier touch; overwriting the pointer would lose the
    // reference taken below.
    RemoveBubble();
    mpPuzzleBubble =
        PuzzleToResourceBubble::createAtTouch(puzzle, mpVillage ? mpVillage->GetCollectibleQuantity(puzzle->id) : 0, at);
    if (!mpPuzzleBubble)
        return false;
    // Held while shown: the scene may go before this pane does.
    mpPuzzleBubble->retain();
    scene->addChild(mpPuzzleBubble, kResourceInfoBubbleZ);
    return true;
}

void ResourceInfoNode::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    RemoveBubble();
}

// Undoes the addChild and the retain of onTouchBegan. The pane's own reference keeps the bubble
// valid even if the scene has already let go of it, and clearing the pointer makes repeated calls
// harmless.
void ResourceInfoNode::RemoveBubble()
{
    if (mpPuzzleBubble) {
        mpPuzzleBubble->removeFromParent();
        mpPuzzleBubble->release();
    }
    mpPuzzleBubble = nullptr;
}
