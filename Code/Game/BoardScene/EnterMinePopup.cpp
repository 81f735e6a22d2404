/*
 * Builds the popup that stands before a mine visit and gathers the moves for it, from village
 * food, from gold and, through a higher tier, from runes. Food taps, gold purchases and tier
 * purchases go through the moves bar, and nothing is charged or counted down unless the bar
 * accepts it. Until the player goes, gold and runes are only reserved in the profile's pending
 * changes, and food is counted down only in a local map. Going turns these into payments and
 * village quantities, then opens the board; closing, rebuilding or destroying the popup gives the
 * reserved currency back.
 */
#include "BoardScene/EnterMinePopup.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "BoardScene/MWCounter.h"
#include "BoardScene/MineMovesBar.h"
#include "BoardScene/PopupButtonMenu.h"
#include "BoardScene/SeaPopupSheet.h"
#include "Data/DefinitionsManager.h"
#include "Data/MineBoardSettings.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWLongPressMenuItemSprite.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

constexpr int kEnterMineFoodSound = 87;
constexpr int kEnterMineTileCounterTag = 1201;
constexpr int kEnterMineMovesEvent = 9;
constexpr int kEnterMineTierEvent = 10;
// Compared with the number of different foods used in this popup, so it has to match how many
// foods a player can possibly spend here.
constexpr int kEnterMineAllFoods = 8;
// The tile grid in buildContent has this size written out as 122 and its half, 61, so the two
// change together.
const kiln::Size kEnterMineTileSize(122, 122);
const kiln::Color3B kEnterMineInk(99, 63, 39);

// Null when the village, its rules or the mine settings are absent; callers test the result before
// writing to it.
MineBoardSettings* enterMineSettings(VillageDefinition* village)
{
    VillageRules* rules = village ? village->GetRules() : nullptr;
    return rules ? rules->Mine : nullptr;
}

// An unknown frame name gives an empty sprite instead of null, so layout code can read sizes and
// add children without checking.
kiln::Sprite* enterMineSprite(const char* name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : kiln::Sprite::create();
}

// True for village states 3 and 4, false for a null village; used only for the analytics data.
bool enterMineClosedVillage(const VillageDefinition* village)
{
    return village && (village->GetVillageState() == 3 || village->GetVillageState() == 4);
}

// The small parchment badge with a shovel and a number of moves.
kiln::Node* CreateMovesBadge(int value)
{
    MWScaleBar* bar = MWScaleBar::create("counter_bg_03.png", "counter_bg_04.png", 62);
    if (!bar)
        return kiln::Node::create();
    const kiln::Size size = bar->getContentSize();
    kiln::Sprite* shovel = enterMineSprite("shovel_icon.png");
    shovel->setColor(kEnterMineInk);
    const float shovelWidth = shovel->getContentSize().width;
    // The badge is laid out from its right edge: the shovel ends 6 units inside it, and the number
    // is anchored on its own right side 5 units before the shovel, so longer numbers grow to the
    // left.
    shovel->setPosition(size.width - 6 - shovelWidth / 2, size.height / 2);
    bar->addChild(shovel, 1);
    kiln::Label* label = CreateKitLabel(std::to_string(value), kFontConfig24Bold, 2, 0);
    label->setColor(kEnterMineInk);
    label->setAnchorPoint(kiln::Vec2(1, 0.5f));
    label->setPosition(shovel->getPositionX() - shovelWidth / 2 - 5, size.height / 2);
    bar->addChild(label, 1);
    return bar;
}

// Does nothing when the image is null or carries no counter under the tag, so it can be called for
// both images of a tile unconditionally.
void enterMineSetCounter(kiln::Node* image, int value)
{
    if (auto* counter = image ? dynamic_cast<MWCounter*>(image->getChildByTag(kEnterMineTileCounterTag)) : nullptr)
        counter->SetValue(value, 0);
}

} // namespace

EnterMinePopup::EnterMinePopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

// After entering or closing, the spent sums are already zero, so this release cannot refund a
// second time.
EnterMinePopup::~EnterMinePopup()
{
    // A popup dropped with its scene still gives back what it reserved.
    ReleaseReservedCurrency();
}

// On success the popup is autoreleased and the caller must retain or attach it. On failure it is
// deleted directly, because it has not yet been given to the autorelease pool.
EnterMinePopup* EnterMinePopup::create(MWScene* scene, VillageDefinition* village)
{
    if (!village) {
        kiln::log("EnterMinePopup::create: no village; no popup");
        return nullptr;
    }
    auto* popup = new EnterMinePopup(scene);
    popup->StartListening();
    if (!popup->init(village)) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// The village is stored before the content is built, since the layout, the prices and the food
// amounts are all read from it.
bool EnterMinePopup::init(VillageDefinition* village)
{
    if (!MWPopup::init())
        return false;
    mpVillage = village;
    return buildContent();
}

void EnterMinePopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupWillHide);
}

// Chooses between the two forms of the popup: with food tiles, or with an explanatory text only.
// It also decides whether entering writes food quantities back to the village.
bool EnterMinePopup::ConsumesVillageResources() const
{
    const VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
    return rules && rules->ConsumesVillageResources;
}

// Zero without mine rules, and a negative price is raised to zero, so a purchase can never add
// gold.
int EnterMinePopup::GetMovesPrice() const
{
    const VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
    return rules && rules->Mine ? std::max(0, rules->GetMineMoreMovesPrice()) : 0;
}

// Walks from each puzzle group to its active puzzle and on to that puzzle's resource, keeping
// resources worth at least one move per unit. As a side effect it fills mRemaining, which
// GetFoodAmount reads, so it has to run before any tile is made. Existing entries in the map are
// not overwritten; Rebuild clears it first to pick up current village quantities.
std::vector<ResourceDefinition*> EnterMinePopup::collectFoods()
{
    std::vector<ResourceDefinition*> foods;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return foods;
    for (const auto& [groupId, group] : store->GetPuzzleGroups()) {
        const PuzzleDefinition* puzzle = group ? store->GetPuzzleDefinition(group->GetActivePuzzle()) : nullptr;
        ResourceDefinition* resource = puzzle ? store->GetResourceDefinition(puzzle->resourceId) : nullptr;
        if (!resource || resource->mineMovesPerUnit < 1)
            continue;
        // Two groups of one food share its count.
        mRemaining.emplace(resource->GetId(), mpVillage->GetResourceQuantity(resource->GetId()));
        foods.push_back(resource);
    }
    // A stable sort keeps foods that compare equal in the order of their groups.
    std::stable_sort(foods.begin(), foods.end(), ResourceDefinition::CompareResources);
    return foods;
}

// The same callback is passed for both press handlers, so a tap and a hold spend food in the same
// way. The tag holds the resource id, by which the callbacks, GetTile and the refresh find the
// food again.
MWLongPressMenuItemSprite* EnterMinePopup::createFoodTile(ResourceDefinition* food, int amount)
{
    auto callback = [this](kiln::Ref* sender) { FoodTileCallback(sender); };
    MWLongPressMenuItemSprite* tile = CreateResourceTileLongPressButton(food, amount, callback, callback, nullptr,
                                                                       kEnterMineTileSize, false, amount < 1, false);
    if (tile)
        tile->setTag(food->GetId());
    return tile;
}

// The badge hangs on the panel, not on the tile, under the food's id plus an offset, so it
// outlives a replaced tile and can be found by tag. The tile must already be positioned. With a
// tile 122 high the badge's top edge lies 58 below the tile's centre, overlapping it by 3.
void EnterMinePopup::addMovesBadge(MWLongPressMenuItemSprite* tile, ResourceDefinition* food)
{
    const Profile* profile = Profile::getInstance();
    const int amount = GetFoodAmount(food->GetId());
    if (!mpFoodPanel || amount <= 0 || !profile || !profile->IsResourceUnlocked(food->GetId()))
        return;
    kiln::Node* badge = CreateMovesBadge(food->mineMovesPerUnit);
    badge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const float tileHeight = tile->getContentSize().height;
    badge->setPosition(tile->getPositionX(),
                       tile->getPositionY() - tileHeight / 2 - badge->getContentSize().height / 2 + 3);
    mpFoodPanel->addChild(badge, mpTileMenu->getLocalZOrder() + 1, food->GetId() + kMovesBadgeTagOffset);
}

// Creates the whole content, both for a new popup and for Rebuild, which clears the old nodes
// first. The order matters: the button menu has to exist before buttons are added, and the moves
// bar before the Go and tier buttons, which read their state from it. A missing panel or button
// makes it fail, while the frame, border and text are optional.
bool EnterMinePopup::buildContent()
{
    LoadSeaPopupSheet();
    const bool foods = ConsumesVillageResources();
    const kiln::Size size = foods ? kiln::Size(678, 521) : kiln::Size(593, 303);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (frame)
        addChild(frame);
    setContentSize(size);

    mpButtonMenu = AddPopupButtonMenu(this, mpCloseButton, [this](kiln::Ref* sender) { CloseCallback(sender); });

    // Without a frame the popup itself carries the panels, at the same coordinates.
    kiln::Node* holder = frame ? static_cast<kiln::Node*>(frame) : this;
    if (foods) {
        const kiln::Size panelSize(654, 330);
        const kiln::Vec2 panelAt((size.width - panelSize.width) / 2, 106);
        mpFoodPanel = MWScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", panelSize);
        if (!mpFoodPanel)
            return false;
        mpFoodPanel->setPosition(panelAt);
        holder->addChild(mpFoodPanel);
        if (MWScale9Node* border = MWScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", panelSize)) {
            border->setPosition(panelAt);
            holder->addChild(border, mpFoodPanel->getLocalZOrder() + 1);
        }
        mpTileMenu = kiln::Menu::create();
        mpTileMenu->setAnchorPoint(kiln::Vec2(0, 0));
        mpTileMenu->setPosition(0, 0);
        mpFoodPanel->addChild(mpTileMenu);
        int index = 0;
        // The list is complete before the first pass of the loop, so GetFoodAmount already knows
        // each food here.
        for (ResourceDefinition* food : collectFoods()) {
            MWLongPressMenuItemSprite* tile = createFoodTile(food, GetFoodAmount(food->GetId()));
            if (!tile)
                continue;
            // The index grows only for tiles that were made, so a skipped one leaves no hole. Four
            // tiles fit a row with 159 between centres: index 5 is column 1, row 1, which puts it
            // at x 238 and y 92.
            const int column = index % 4;
            const int row = index / 4;
            tile->setPosition(18 + 61 + column * 159.0f, panelSize.height - 18 - 122 + 61 - row * 159.0f);
            mpTileMenu->addChild(tile);
            mTiles.push_back(tile);
            addMovesBadge(tile, food);
            ++index;
        }
    } else if (MWGUIBackground* text = MWGUIBackground::create(kiln::Size(570, 122), false)) {
        text->setPosition((size.width - 570) / 2 + 3, 94);
        holder->addChild(text);
        kiln::Label* label = CreateKitLabel(KitText("mine_entry2_t"), kFontConfig20, 0, 530);
        label->setColor(kiln::Color3B(97, 62, 34));
        label->setAnchorPoint(kiln::Vec2(0, 0));
        label->setPosition(21, text->getContentSize().height - label->getContentSize().height - 17);
        text->addChild(label);
    }

    const kiln::Size movesSize(foods ? 654 : 570, 70);
    if (MWGUIBackground* moves = MWGUIBackground::create(movesSize, false)) {
        moves->setPosition(14, size.height - 11 - movesSize.height);
        addChild(moves);
        // Both widths leave 41 units of their panel free: 654 less 613, and 570 less 529.
        mpMovesBar = MineMovesBar::create(mpVillage->GetRules(), foods ? 613 : 529);
        if (mpMovesBar) {
            mpMovesBar->setPosition(16, 23);
            moves->addChild(mpMovesBar);
        }
    }

    mpCoinButton = MWButton::create(3, "gui_coins_02.png", std::to_string(GetMovesPrice()).c_str(),
                                    std::bind(&EnterMinePopup::BuyMovesCallback, this, std::placeholders::_1), 145);
    if (!mpCoinButton)
        return false;
    // The coin button is centred and the other two stand 18 units to either side of it. With
    // button widths of 145 and 197, their centres are 72.5 + 18 + 98.5 = 189 away from the middle.
    const kiln::Vec2 coinAt(size.width / 2, 62);
    mpCoinButton->setPosition(coinAt);
    mpButtonMenu->addChild(mpCoinButton);
    const kiln::Size coin = mpCoinButton->getContentSize();
    kiln::Node* coinBadge = CreateMovesBadge(kBoughtMoves);
    coinBadge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    coinBadge->setPosition(coinAt - kiln::Vec2(0, coin.height / 2));
    addChild(coinBadge, mpButtonMenu->getLocalZOrder() + 1);

    mpGoButton = MWButton::create(2, nullptr, KitText("GO_TO_MINE").c_str(),
                                  std::bind(&EnterMinePopup::GoToMineCallback, this, std::placeholders::_1), 197);
    if (!mpGoButton)
        return false;
    mpGoButton->setPosition(coinAt + kiln::Vec2(coin.width / 2 + 18 + mpGoButton->getContentSize().width / 2, 0));
    mpButtonMenu->addChild(mpGoButton);
    RefreshGoButton();

    mpTierButton = MWButton::createWithNodes(1, CreateTierButtonContent(), CreateTierButtonContent(),
                                             std::bind(&EnterMinePopup::RaiseTierCallback, this, std::placeholders::_1),
                                             197);
    if (!mpTierButton)
        return false;
    mpTierButton->setPosition(coinAt - kiln::Vec2(18 + coin.width / 2 + mpTierButton->getContentSize().width / 2, 0));
    // The button is created even when no tier can be unlocked, and merely hidden.
    mpTierButton->setVisible(mpMovesBar && mpMovesBar->CanUnlockNextTier());
    mpButtonMenu->addChild(mpTierButton);
    // Applies the remembered touch state to the menus just created; after a rebuild they would
    // otherwise ignore an earlier request to disable touch.
    SetTouchEnabled(mbTouchEnabled);
    return true;
}

// Builds the icon, price and rune row, and also stores the price in miTierPrice, which
// RaiseTierCallback charges. Callers build it twice because a node can have only one parent and
// each button state needs its own. The price grows with the start tier: at a base price of 5, tier
// 0 costs 5 and tier 2 costs 15.
kiln::Node* EnterMinePopup::CreateTierButtonContent()
{
    const VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
    const int level = mpMovesBar ? mpMovesBar->GetStartTier() : 0;
    miTierPrice = (rules ? rules->GetChangeTierPrice() : 0) * (level + 1);
    char icon[48];
    std::snprintf(icon, sizeof icon, "progress_bar_resource_0%i.png", level + 2);
    kiln::Node* pieces[3] = {enterMineSprite(icon), CreateKitLabel(std::to_string(miTierPrice), kFontConfig30Bold, 0, 0),
                             enterMineSprite("gui_rune_02.png")};
    if (auto* price = dynamic_cast<kiln::Label*>(pieces[1]))
        price->enableShadow(kiln::Color4B(53, 148, 157, 255), kiln::Size(2, -2));
    // The initial 10 covers the two gaps of 5 between the three pieces.
    float width = 10;
    float height = 0;
    for (kiln::Node* piece : pieces) {
        width += piece->getContentSize().width;
        height = std::max(height, piece->getContentSize().height);
    }
    kiln::Node* content = kiln::Node::create();
    content->setContentSize(kiln::Size(width, height));
    float x = 0;
    for (kiln::Node* piece : pieces) {
        piece->setAnchorPoint(kiln::Vec2(0, 0.5f));
        piece->setPosition(x, height / 2);
        content->addChild(piece);
        x += piece->getContentSize().width + 5;
    }
    return content;
}

// The tutorial is requested only if it has not been played yet, and after the base class has
// started showing the popup.
void EnterMinePopup::ShowPopup(float duration)
{
    MWPopup::ShowPopup(duration);
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (tutorials && !tutorials->wasTutorialPlayed(kTutorialType))
        tutorials->playOrQueueTutorial(mpScene, kTutorialType);
}

// Keeps the requested state separately from the effective one. Once the popup is leaving, the
// effective state stays off whatever is requested, so nothing can switch the buttons back on
// during the way out.
void EnterMinePopup::SetTouchEnabled(bool enable)
{
    mbTouchEnabled = enable;
    const bool on = enable && !mbLeaving;
    if (mpButtonMenu)
        mpButtonMenu->setEnabled(on);
    if (mpTileMenu)
        mpTileMenu->setEnabled(on);
    EnableTouchListener(on, 0);
}

// A resource that collectFoods did not register counts as zero.
int EnterMinePopup::GetFoodAmount(int resourceId) const
{
    const auto it = mRemaining.find(resourceId);
    return it == mRemaining.end() ? 0 : it->second;
}

// Changes only the popup's own count; the village's quantity is written when the player goes to
// the mine.
void EnterMinePopup::SetFoodAmount(int resourceId, int amount)
{
    mRemaining[resourceId] = amount;
}

// Searches mTiles and not the menu's children, because a replaced tile stays in the menu until the
// next frame with the same tag as its successor.
MWLongPressMenuItemSprite* EnterMinePopup::GetTile(int resourceId) const
{
    for (MWLongPressMenuItemSprite* tile : mTiles)
        if (tile->getTag() == resourceId)
            return tile;
    return nullptr;
}

void EnterMinePopup::RefreshFoodTileById(int resourceId)
{
    if (MWLongPressMenuItemSprite* tile = GetTile(resourceId))
        RefreshFoodTile(tile);
}

// Called after each change of the moves, since the button does not follow the bar by itself.
void EnterMinePopup::RefreshGoButton()
{
    if (!mpGoButton)
        return;
    const bool ready = mpMovesBar && mpMovesBar->GetMoves() >= kMovesToEnter;
    mpGoButton->setEnabled(ready);
    mpGoButton->SetStyle(ready ? 2 : 5);
}

// Once the bar is at its maximum, food and gold could add nothing more, so their controls are
// switched off. Below the maximum it leaves everything as it is.
void EnterMinePopup::disableWhenFull()
{
    if (!mpMovesBar || mpMovesBar->GetMoves() < mpMovesBar->GetMaximum())
        return;
    for (MWLongPressMenuItemSprite* tile : mTiles)
        tile->setEnabled(false);
    if (mpCoinButton) {
        mpCoinButton->setEnabled(false);
        mpCoinButton->SetStyle(5);
    }
}

// Updates the counters on both tile images. When the food has run out, or there is food on a
// disabled tile, the tile is replaced by a new one, since its look is fixed on creation. This
// relies on the tile's user data being its resource definition.
void EnterMinePopup::RefreshFoodTile(MWLongPressMenuItemSprite* tile)
{
    if (!tile || !mpTileMenu)
        return;
    const int id = tile->getTag();
    const int left = GetFoodAmount(id);
    enterMineSetCounter(tile->getNormalImage(), left);
    enterMineSetCounter(tile->getSelectedImage(), left);
    auto* food = static_cast<ResourceDefinition*>(tile->getUserData());
    if (food && (left == 0 || (left > 0 && !tile->isEnabled()))) {
        if (MWLongPressMenuItemSprite* fresh = createFoodTile(food, left)) {
            fresh->setPosition(tile->getPosition());
            mpTileMenu->addChild(fresh, tile->getLocalZOrder(), id);
            if (left == 0) {
                fresh->setEnabled(false);
                if (kiln::Node* badge = mpFoodPanel ? mpFoodPanel->getChildByTag(id + kMovesBadgeTagOffset) : nullptr)
                    badge->setVisible(false);
            } else {
                addMovesBadge(fresh, food);
            }
            // The successor takes the same place in the list, so the order of the finger's
            // suggestions is kept.
            std::replace(mTiles.begin(), mTiles.end(), tile, static_cast<MWLongPressMenuItemSprite*>(fresh));
            // The old tile may be the one calling us: it goes on the next frame.
            tile->setVisible(false);
            tile->setEnabled(false);
            tile->runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::RemoveSelf::create(true), nullptr));
        }
    }
    // Comes last so that a tile just created is disabled too when the bar is full.
    disableWhenFull();
}

// Spends one unit of food. The bar is asked first and may refuse, in which case neither the count
// nor the set of used foods changes. The definition is looked up by the tile's tag, and other
// senders are ignored.
void EnterMinePopup::FoodTileCallback(kiln::Ref* sender)
{
    auto* tile = dynamic_cast<MWLongPressMenuItemSprite*>(sender);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    ResourceDefinition* food = tile && store ? store->GetResourceDefinition(tile->getTag()) : nullptr;
    if (!food || mbLeaving || !mpMovesBar)
        return;
    const int id = food->GetId();
    // Never more than the village holds (a held tile keeps asking).
    const int before = GetFoodAmount(id);
    if (before <= 0 || !mpMovesBar->AddMoves(food->mineMovesPerUnit))
        return;
    MWScene::PlayGameSound(kEnterMineFoodSound, false);
    mUsedFoods.insert(id);
    RefreshGoButton();
    SetFoodAmount(id, before - 1);
    RefreshFoodTile(tile);
    // While units remain, the finger stays on this food until there are enough moves to enter.
    // When the last unit goes, it moves to another food or disappears; the refresh above has
    // already put the empty tile in the list, so it is passed over.
    if (mbSuggestionActive) {
        if (before > 1 && mpMovesBar->GetMoves() >= kMovesToEnter)
            removeFinger();
        else if (before <= 1)
            MoveFoodSuggestion();
    }
}

// Reserves gold for a fixed number of moves without touching the balance itself.
void EnterMinePopup::BuyMovesCallback(kiln::Ref*)
{
    Profile* profile = Profile::getInstance();
    if (mbLeaving || !profile || !mpMovesBar)
        return;
    const int price = GetMovesPrice();
    // Earlier reservations count as spent: with 100 gold, 40 of it pending and a price of 70, only
    // 60 is available and the offer for more gold opens instead.
    if (static_cast<long long>(profile->Gold) + profile->PendingGoldChange < price) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(1, "mine enter moves");
        return;
    }
    if (!mpMovesBar->AddMoves(kBoughtMoves))
        return;
    miGoldSpent += price;
    profile->PendingGoldChange -= price;
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kCoinsElement, true);
    RefreshGoButton();
    disableWhenFull();
    if (mbSuggestionActive && mpMovesBar->GetMoves() > 9)
        removeFinger();
    // The pending change already includes this purchase, so the price is added back to log the
    // gold held before it: 100 gold at a price of 30 gives 70 + 30.
    if (Fuseboxx::IsEnabled())
        FuseboxxHelper::Log("Mine entry moves", "Village ID", kEnterMineMovesEvent,
                            new FuseboxxMineEntryMovesData{profile->Level, std::max(0, profile->GetLocalLevel()), price,
                                                           static_cast<long long>(profile->Gold) +
                                                               profile->PendingGoldChange + price,
                                                           enterMineClosedVillage(mpVillage)},
                            static_cast<float>(mpVillage->GetId()));
}

// Reserves runes for the next tier, at the price last stored by CreateTierButtonContent.
void EnterMinePopup::RaiseTierCallback(kiln::Ref*)
{
    Profile* profile = Profile::getInstance();
    if (mbLeaving || !profile || !mpMovesBar)
        return;
    if (static_cast<long long>(profile->Runes) + profile->PendingRunesChange < miTierPrice) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(2, "mine enter tier");
        return;
    }
    if (!mpMovesBar->UnlockNextTier())
        return;
    // All uses of the old price come before the button content is rebuilt, because rebuilding
    // overwrites miTierPrice with the price of the following tier.
    miRunesSpent += miTierPrice;
    // Holds the tier reached by this purchase and its cost; on entry the tier of the last pair
    // goes into the analytics.
    mTierPurchases.emplace_back(mpMovesBar->GetReachedBoundaries() + 1, miTierPrice);
    profile->PendingRunesChange -= miTierPrice;
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kRunesElement, true);
    if (mpTierButton) {
        if (mpMovesBar->CanUnlockNextTier())
            mpTierButton->SetContentNodes(CreateTierButtonContent(), CreateTierButtonContent());
        else
            mpTierButton->setVisible(false);
    }
    removeFinger();
}

// Commits everything gathered here and leaves for the board. The leaving flag is set before touch
// is switched off and before any event goes out, so neither a second tap nor HandleEvent can act
// on the popup from then on.
void EnterMinePopup::GoToMineCallback(kiln::Ref*)
{
    Profile* profile = Profile::getInstance();
    // Once: the first tap pays and leaves, later ones find the popup leaving.
    if (mbLeaving || !mpMovesBar || mpMovesBar->GetMoves() < kMovesToEnter || !profile)
        return;
    mbLeaving = true;
    mbEntered = true;
    SetTouchEnabled(false);
    if (mpScene)
        mpScene->SetNotificationsEnabled(false);
    const int moves = mpMovesBar->GetMoves();
    const int reached = mpMovesBar->GetReachedBoundaries() + 1;
    // The visit's own values: the village's maximum stays as it is.
    if (MineBoardSettings* mine = enterMineSettings(mpVillage)) {
        mine->VisitMoves = moves;
        mine->VisitValue = mpMovesBar->GetStartTier();
    }
    const bool foods = ConsumesVillageResources();
    // The remaining counts are written as absolute quantities, including those of foods that were
    // not touched.
    if (foods)
        for (const auto& [id, amount] : mRemaining)
            mpVillage->SetResourceQuantity(id, amount, true, true);
    // The sums are copied because the members are zeroed before the payments; this keeps the
    // destructor from refunding what has been paid.
    const int gold = miGoldSpent;
    const int runes = miRunesSpent;
    const long long runesBefore = static_cast<long long>(profile->Runes);
    // The reservations become payments.
    profile->PendingGoldChange += gold;
    profile->PendingRunesChange += runes;
    miGoldSpent = 0;
    miRunesSpent = 0;
    if (gold != 0)
        profile->AddGold(-gold, "enter mine");
    if (runes != 0)
        profile->AddRunes(-runes, "mine tier");
    // The set holds each food once, so repeated taps on one food do not bring this event closer.
    if (foods && mUsedFoods.size() == kEnterMineAllFoods)
        dispatchEvent(new ORVEvent("ORVEventType::kORVEventUsedAllTypesOfFoodWhenEnteringMine",
                                   kORVEventUsedAllTypesOfFoodWhenEnteringMine, nullptr));
    dispatchEvent(
        new ORVEvent("ORVEventType::kORVEventMineMovesSet", kORVEventMineMovesSet, new ORVEventData<int>(moves)));
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventReachedMineTier", kORVEventReachedMineTier,
                               new ORVEventData<int>(reached)));
    if (Fuseboxx::IsEnabled() && !mTierPurchases.empty())
        FuseboxxHelper::Log("Mine entry tier", "Village ID", kEnterMineTierEvent,
                            new FuseboxxMineEntryTierData{profile->Level, profile->GetLocalLevel(), runes, runesBefore,
                                                          mTierPurchases.back().first,
                                                          enterMineClosedVillage(mpVillage)},
                            static_cast<float>(mpVillage->GetId()));
    VillageScene::EnterBoardFromPopup(mpScene, mpVillage, 2, kType);
}

// Undoes the pending changes made by this popup and refreshes the top bar only for the currencies
// concerned. Zeroing the sums at the end makes repeated calls harmless, which the close, rebuild
// and destructor paths rely on.
void EnterMinePopup::ReleaseReservedCurrency()
{
    Profile* profile = Profile::getInstance();
    if (!profile || (miGoldSpent == 0 && miRunesSpent == 0))
        return;
    profile->PendingGoldChange += miGoldSpent;
    profile->PendingRunesChange += miRunesSpent;
    if (TopBar* bar = TopBar::GetCurrent()) {
        if (miGoldSpent > 0)
            bar->Refresh(TopBar::kCoinsElement, true);
        if (miRunesSpent > 0)
            bar->Refresh(TopBar::kRunesElement, true);
    }
    miGoldSpent = 0;
    miRunesSpent = 0;
}

// Returns the reserved currency at once, without waiting for the destructor, so the top bar is
// right while the popup goes away. Food needs no return, as the village's quantities were not
// changed.
void EnterMinePopup::CloseCallback(kiln::Ref*)
{
    if (!mpScene || mbLeaving)
        return;
    mbLeaving = true;
    SetTouchEnabled(false);
    ReleaseReservedCurrency();
    Close();
}

// When another popup of type 10 or 17 is about to hide, the content is built anew from the current
// village and profile. The popup's own hiding and anything after leaving are ignored.
bool EnterMinePopup::HandleEvent(const ORVEvent* event)
{
    if (!event || event->GetType() != kORVEventPopupWillHide || mbLeaving)
        return false;
    auto* data = event->GetDataAs<ORVEventData<MWPopup*>>();
    MWPopup* popup = data ? data->GetValue() : nullptr;
    if (popup && popup != this && (popup->GetPopupType() == 10 || popup->GetPopupType() == 17))
        Rebuild();
    return false;
}

// Starts over: moves already gathered vanish with the old bar, so the currency reserved for them
// is given back and the food counts are read again from the village.
void EnterMinePopup::Rebuild()
{
    // The finger is a child of the popup, so it goes first; after removeAllChildren its pointer
    // could refer to a destroyed node.
    removeFinger();
    removeAllChildren();
    mRemaining.clear();
    mTiles.clear();
    mTierPurchases.clear();
    mUsedFoods.clear();
    ReleaseReservedCurrency();
    mpMovesBar = nullptr;
    mpTileMenu = nullptr;
    mpButtonMenu = nullptr;
    mpFoodPanel = nullptr;
    mpTierButton = mpCoinButton = mpGoButton = mpCloseButton = nullptr;
    buildContent();
}

kiln::Node* EnterMinePopup::GetFinger() const
{
    return mpFinger;
}

// Also ends the food suggestion, so later taps no longer try to move a finger.
void EnterMinePopup::removeFinger()
{
    if (mpFinger)
        mpFinger->removeFromParent();
    mpFinger = nullptr;
    mbSuggestionActive = false;
}

// Replaces any earlier finger and puts the new one above all other children. The target's position
// is in its parent's space and is converted through world space to the popup's. With a null target
// the caller has to position the finger itself.
void EnterMinePopup::placeFinger(int angle, kiln::Node* target)
{
    if (mpFinger)
        mpFinger->removeFromParent();
    mpFinger = FingerPointer::create(0, static_cast<float>(angle));
    if (!mpFinger)
        return;
    mpFinger->setOpacity(0);
    addChild(mpFinger, 2147483647);
    mpFinger->fadeIn();
    if (target && target->getParent())
        mpFinger->setPosition(convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition())));
}

// The finger is made without a target, and MoveFoodSuggestion then finds its place or removes it
// again if there is nothing to suggest.
void EnterMinePopup::SuggestSelectingFood()
{
    mbSuggestionActive = true;
    placeFinger(-100, nullptr);
    MoveFoodSuggestion();
}

// Points at the first tile, in display order, that still has food, as long as there are at most 9
// moves. With 10 moves or more, or with no food left, the suggestion ends.
void EnterMinePopup::MoveFoodSuggestion()
{
    if (!mpFinger || !mpMovesBar)
        return;
    if (mpMovesBar->GetMoves() <= 9)
        for (MWLongPressMenuItemSprite* tile : mTiles)
            if (GetFoodAmount(tile->getTag()) > 0 && tile->getParent()) {
                mpFinger->setPosition(convertToNodeSpace(tile->getParent()->convertToWorldSpace(tile->getPosition())));
                return;
            }
    removeFinger();
}

void EnterMinePopup::SuggestRaisingTier()
{
    placeFinger(-40, mpTierButton);
}

void EnterMinePopup::PointAtGoButton()
{
    placeFinger(-40, mpGoButton);
}
