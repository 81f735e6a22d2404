/*
 * Runs the shop window: a list of one category's items, a panel for the selected item, and the
 * trades started from that panel. SetCategory is the hub: it fills the data source, sets the mode,
 * lays out the window, selects an item and reloads the table. A touched cell goes through
 * SelectItem to the panel, and the panel's buttons lead to the buying and selling methods, which
 * post events carrying the item; balances and counts are not changed here. The data source and
 * miMode have to name the same category whenever an item is read.
 */
#include "Shop/ShopPopup.h"

#include <algorithm>

#include "Audio/AudioManager.h"
#include "BoardScene/BoardGuiSheet.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Kingdom/CastleInfoNode.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopTableRow.h"
#include "UI/EntityTableCell.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TopBar.h"
#include "Trade/ResourceInfoNode.h"
#include "Village/VillageEntityInfoNode.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {
const kiln::Size kShopPopupSize(873, 490);
// The popup's height of 490 less the margin of 13 above and below.
constexpr float kShopListHeight = 464;
constexpr float kShopMargin = 13;
constexpr int kShopSelectSound = 87;
constexpr int kShopToolBoughtSound = 101;
constexpr MWPopupType kShopCompanionType = 2;

// The list's and the panel's widths of a category.
float ShopListWidth(int mode)
{
    // The widths go in pairs with ShopInfoWidth. Margins, list and panel take 13 + 440 + 398 + 13
    // = 864 of the popup's 873, which leaves a gap of 9; the market's 553 and 263 leave 31.
    // Widening one without narrowing the other makes list and panel overlap.
    return mode == kShopModeResourceMarket ? 553 : mode == kShopModeCastle ? 421 : 440;
}

float ShopInfoWidth(int mode)
{
    return mode == kShopModeResourceMarket ? 263 : mode == kShopModeCastle ? 417 : 398;
}

// The market's resources: the village's, in the store's order, less the
// two the profile keeps, unlocked, known and with a gold price; sorted.
std::vector<ResourceDefinition*> ShopMarketResources(const VillageDefinition* village)
{
    std::vector<ResourceDefinition*> resources;
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!village || !profile || !definitions)
        return resources;
    for (const auto& [id, quantity] : village->resourceQuantities) {
        if (id == VillageDefinition::kFreeWorkersResource || id == VillageDefinition::kInfluenceResource ||
            !profile->IsResourceUnlocked(id))
            continue;
        // An id without a definition gives null and is passed over, as is a resource whose price
        // is 0.
        ResourceDefinition* resource = definitions->GetResourceDefinition(id);
        if (resource && resource->maxMarketPrice > 0)
            resources.push_back(resource);
    }
    // The order of the quantities' container does not matter to the player's view, since the list
    // is sorted last.
    std::sort(resources.begin(), resources.end(), ResourceDefinition::CompareResources);
    return resources;
}

} // namespace

ShopPopup::ShopPopup(MWScene* scene, int tutorialEntity)
    : MWPopup(scene, kType)
    , miTutorialEntity(tutorialEntity)
{
}

ShopPopup* ShopPopup::create(MWScene* scene, int mode, int tutorialEntity)
{
    // The popup is deleted directly when initShop fails, because it joins the autorelease pool
    // only after success; the caller then gets null and has nothing to free.
    auto* popup = new ShopPopup(scene, tutorialEntity);
    if (!popup->initShop(mode)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ShopPopup::~ShopPopup()
{
    // The data source is a member and dies before the base class lets go of its children, so a
    // table that is still a child must not keep a pointer to it.
    if (mpTable)
        mpTable->setDataSource(nullptr);
}

bool ShopPopup::IsSoldCategory(int mode)
{
    return mode >= kShopModeBuildings && mode <= kShopModeCastle;
}

// The data source has to exist before SetCategory, which fills it and passes it to the new table.
// The popup has no parent yet at this point, so this first category clears no markers and leaves
// touches off.
bool ShopPopup::initShop(int mode)
{
    if (!MWPopup::init())
        return false;
    if (!IsSoldCategory(mode)) {
        kiln::log("ShopPopup: category %d is not sold in this shop", mode);
        return false;
    }
    const Profile* profile = Profile::getInstance();
    mpVillage = profile ? profile->CurrentVillageDefinition : nullptr;
    mpLand = profile ? profile->CurrentLandDefinition : nullptr;
    // The castle sells from the land, so it alone may open without a current village;
    // FillDataSource checks the land for it.
    if (!mpVillage && mode != kShopModeCastle) {
        kiln::log("ShopPopup: no current village");
        return false;
    }
    mpDataSource = std::make_unique<ShopDataSource>(mpVillage, mpLand);
    if (!SetCategory(mode))
        return false;
    StartListening();
    return true;
}

// Called for each change of category. Frame, list, table and menu are built on the first call and
// kept; later calls only fit the list to the new width. miMode must already be the new category,
// since the widths and the panel's class are chosen by it.
void ShopPopup::LayOut()
{
    setContentSize(kShopPopupSize);
    if (!mpFrame) {
        mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kShopPopupSize);
        if (mpFrame)
            addChild(mpFrame, -1);
    }
    const kiln::Size listSize(ShopListWidth(miMode), kShopListHeight);
    if (!mpListBackground) {
        // The list's background and watermark are the inventory's.
        LoadBoardGuiSheet();
        mpListBackground = MWScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", listSize);
        if (!mpListBackground)
            return;
        mpListBackground->setPosition(kShopMargin, kShopMargin);
        addChild(mpListBackground, 0);
        mpWatermark = kiln::Sprite::createWithSpriteFrameName("watermark.png");
        if (mpWatermark) {
            // Scales the image to a height of 271 whatever its own size: one 542 high gets a scale
            // of 0.5.
            mpWatermark->setScale(271.0f / mpWatermark->getContentSize().height);
            mpListBackground->addChild(mpWatermark, 0);
        }
        mpTable = kiln::extension::TableView::create(mpDataSource.get(),
                                                     kiln::Size(listSize.width - 24, listSize.height));
        mpTable->setDelegate(this);
        mpTable->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
        mpTable->setPosition(12, 0);
        mpListBackground->addChild(mpTable, 1);
        mpShade = MWScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", listSize);
        if (mpShade)
            mpListBackground->addChild(mpShade, 2);
    }
    // The background, its watermark, the table and the shade follow the
    // category's width.
    kiln::Size frameSize = listSize;
    mpListBackground->SetFrameSize(frameSize);
    if (mpWatermark)
        mpWatermark->setPosition(listSize.width / 2, listSize.height / 2);
    if (mpShade) {
        kiln::Size shadeSize = listSize;
        mpShade->SetFrameSize(shadeSize);
    }
    if (mpTable)
        mpTable->setViewSize(kiln::Size(listSize.width - 24, listSize.height));
    // The panel is replaced rather than resized, because its class and its button callbacks depend
    // on the category.
    if (mpInfoPanel) {
        mpInfoPanel->removeFromParent();
        mpInfoPanel = nullptr;
    }
    const float infoWidth = ShopInfoWidth(miMode);
    mpInfoPanel = CreateInfoPanel(kiln::Size(infoWidth, kShopListHeight));
    if (mpInfoPanel) {
        // Placed from the right edge, so the panel's right margin stays the same for all widths:
        // 873 - 13 - 398 puts the usual panel at x 462.
        mpInfoPanel->setPosition(kShopPopupSize.width - kShopMargin - infoWidth, kShopMargin);
        addChild(mpInfoPanel, 0);
    }
    if (!mpMenu) {
        mpMenu = kiln::Menu::create();
        mpMenu->setPosition(kiln::Vec2::ZERO);
        addChild(mpMenu, 1, kMenuTag);
        mpCloseButton = CreateCloseButton();
        if (mpCloseButton) {
            MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Close(); });
            mpMenu->addChild(mpCloseButton);
        }
    }
    // Touches wait for the entrance.
    SetTouchEnabled(mbTouchEnabled && getParent() != nullptr);
}

// The panels start without an item; SelectItem gives them one through SetDefinition. The callbacks
// capture this popup, which owns the panel as a child.
InfoNode* ShopPopup::CreateInfoPanel(const kiln::Size& size)
{
    switch (miMode) {
    case kShopModeResourceMarket: {
        ResourceInfoNode* panel = ResourceInfoNode::create(
            mpVillage, nullptr, [this](kiln::Ref*) { SellResource(); }, [this](kiln::Ref*) { BuyResource(); },
            [this](kiln::Ref*) { SendResourceToCastle(); }, size);
        if (panel)
            panel->SetTouchEnabled(true);
        return panel;
    }
    case kShopModeCastle:
        return CastleInfoNode::create(mpLand, size, [this] { BuyCastleEntity(); });
    default:
        return VillageEntityInfoNode::create(
            mpVillage, nullptr, [this] { BuyWithResources(); }, [this] { BuyWithCurrency(); }, size);
    }
}

// Both checks come before the first change, so a refusal leaves the data source on the category it
// had. The mode is a parameter because SetCategory calls this while miMode still names the old
// category.
bool ShopPopup::FillDataSource(int mode)
{
    LandSave* land = mpLand ? mpLand->Save.get() : nullptr;
    if (mode == kShopModeCastle && !land) {
        kiln::log("ShopPopup: no current land for the castle");
        return false;
    }
    if (mode != kShopModeCastle && !mpVillage) {
        kiln::log("ShopPopup: no current village for category %d", mode);
        return false;
    }
    mpDataSource->SetMode(mode);
    mpDataSource->SetSelectedIndex(0);
    // The old frame's cell belongs to the previous list; tableCellAtIndex sets the pointer again
    // when the table reloads.
    mpDataSource->SetSelectedCell(nullptr);
    switch (mode) {
    case kShopModeBuildings:
        mpDataSource->SetEntities(mpVillage->GetBuildings());
        break;
    case kShopModeWorkers:
        mpDataSource->SetEntities(mpVillage->GetWorkers());
        break;
    case kShopModeTools:
        // The available tools are brought up to date before they are read. The data source holds
        // its own copy of the list, so later changes in the village show only after another fill,
        // as HandleEvent does for the tools.
        mpVillage->RefreshAvailableTools();
        mpDataSource->SetEntities(mpVillage->GetBuildableEntities());
        break;
    case kShopModeResourceMarket:
        mpDataSource->SetResources(ShopMarketResources(mpVillage));
        break;
    case kShopModeCastle:
        land->UpdateAvailableDecorSpots();
        mpDataSource->SetCastleEntities(land->AvailableDecors);
        break;
    default:
        break;
    }
    return true;
}

// True only when the category really changed; asking for the current one gives false, just like a
// refusal. A refusal comes before miMode changes, so the shop stays as it was.
bool ShopPopup::SetCategory(int mode)
{
    if (mode == miMode)
        return false;
    if (!IsSoldCategory(mode)) {
        kiln::log("ShopPopup: category %d is not sold in this shop", mode);
        return false;
    }
    if (!FillDataSource(mode))
        return false;
    if (getParent())
        ClearNewMarkers();
    miMode = mode;
    LayOut();
    // The lesson's entity, when the list has it, is what the shop opens on:
    // its panel shows it with the finger on its purchase, its row in view.
    const int tutorialIndex = TutorialItemIndex();
    if (mpInfoPanel) {
        // SelectItem ignores an index that is already selected. Without this reset, going from
        // item 0 of one category to item 0 of the next would leave the new panel without an item.
        miSelectedIndex = kNoSelection;
        mpDataSource->SetSelectedIndex(tutorialIndex >= 0 ? tutorialIndex : 0);
        SelectItem(tutorialIndex >= 0 ? tutorialIndex : 0);
    }
    if (mpTable) {
        // The reload comes after the selection, because the rows it builds frame the cell of the
        // data source's selected index. Scrolling comes last, as it needs the content height of
        // the new list.
        mpTable->reloadData();
        if (tutorialIndex >= 0)
            ScrollToItem(tutorialIndex);
    }
    dispatchEvent(new ORVEvent("ChangedShopMode", kORVEventChangedShopMode, new ORVEventData<int>(mode)));
    return true;
}

// The place of the lesson's entity in the current list, or -1 when there is no lesson, the list
// lacks it or the market is open. Null entries are skipped but still counted, so the result fits
// SelectItem.
int ShopPopup::TutorialItemIndex() const
{
    if (miTutorialEntity == -1)
        return -1;
    if (miMode == kShopModeCastle) {
        const auto& items = mpDataSource->GetCastleEntities();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] && items[i]->id == miTutorialEntity)
                return static_cast<int>(i);
        return -1;
    }
    if (miMode == kShopModeResourceMarket)
        return -1;
    const auto& items = mpDataSource->GetEntities();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->id == miTutorialEntity)
            return static_cast<int>(i);
    return -1;
}

void ShopPopup::ScrollToItem(int index)
{
    if (!mpTable || !mpTable->getContainer() || index < 0)
        return;
    // The list fills from the top: the item's row is brought to the top of
    // the view, or as near as the list's end allows.
    const int row = index / mpDataSource->CellsPerRow();
    // The heights are summed row by row because the first row is taller: the top of row 2 lies at
    // 137 + 133 = 270.
    float top = 0;
    for (int r = 0; r < row; ++r)
        top += mpDataSource->tableCellSizeForIndex(mpTable, r).height;
    const float view = mpTable->getViewSize().height;
    const float content = mpTable->getContainer()->getContentSize().height;
    // A list shorter than the view shows whole from its top already.
    if (content <= view)
        return;
    // The offset that shows the list's top, below zero for a list longer than the view. With a
    // view of 464 and five rows of 669 in all it is -205; row 1 then gives -205 + 137 = -68, while
    // row 2 gives 65 and is cut to 0, the list's end.
    const float lowest = view - content;
    mpTable->setContentOffset(kiln::Vec2(0, std::min(0.0f, lowest + top)));
}

// Null for no selection and for an index beyond the list, so an empty category yields no item. The
// bound comes from the data source's mode and the list from miMode, which is why the two must
// agree.
BaseEntity* ShopPopup::GetSelectedItem() const
{
    if (miSelectedIndex < 0 || static_cast<size_t>(miSelectedIndex) >= mpDataSource->ItemCount())
        return nullptr;
    const auto index = static_cast<size_t>(miSelectedIndex);
    switch (miMode) {
    case kShopModeResourceMarket:
        return mpDataSource->GetResources()[index];
    case kShopModeCastle:
        return mpDataSource->GetCastleEntities()[index];
    default:
        return mpDataSource->GetEntities()[index];
    }
}

EntityDefinition* ShopPopup::GetSelectedEntity() const
{
    // The cast is valid only for buildings, workers and tools, whose list holds entity
    // definitions. The null given for the market and the castle stops the village purchase methods
    // there.
    return IsSoldCategory(miMode) && miMode <= kShopModeTools ? static_cast<EntityDefinition*>(GetSelectedItem())
                                                               : nullptr;
}

ResourceDefinition* ShopPopup::GetSelectedResource() const
{
    return miMode == kShopModeResourceMarket ? static_cast<ResourceDefinition*>(GetSelectedItem()) : nullptr;
}

CastleEntityDefinition* ShopPopup::GetSelectedCastleEntity() const
{
    return miMode == kShopModeCastle ? static_cast<CastleEntityDefinition*>(GetSelectedItem()) : nullptr;
}

ResourceInfoNode* ShopPopup::GetResourcePanel() const
{
    return dynamic_cast<ResourceInfoNode*>(mpInfoPanel);
}

CastleInfoNode* ShopPopup::GetCastlePanel() const
{
    return dynamic_cast<CastleInfoNode*>(mpInfoPanel);
}

// True only when the selection changed, which tableCellTouched uses to decide on the sound and the
// frame. This method updates the panel alone; framing the cell is left to the data source.
bool ShopPopup::SelectItem(int index)
{
    if (index == miSelectedIndex || index < 0 || static_cast<size_t>(index) >= mpDataSource->ItemCount())
        return false;
    const int previous = miSelectedIndex;
    miSelectedIndex = index;
    BaseEntity* item = GetSelectedItem();
    // The index had to be set first, because GetSelectedItem reads it; a null entry in the list
    // puts the old selection back.
    if (!item) {
        miSelectedIndex = previous;
        return false;
    }
    if (mpInfoPanel) {
        mpInfoPanel->SetDefinition(item);
        // The id is read through the category's own class. Market items get -1, which never
        // matches a lesson.
        const int id = miMode == kShopModeCastle ? static_cast<CastleEntityDefinition*>(item)->id
                       : miMode == kShopModeResourceMarket ? -1
                                                           : static_cast<EntityDefinition*>(item)->id;
        if (miTutorialEntity != -1 && id == miTutorialEntity) {
            // The lesson's purchase button has to react even if LayOut has just switched the
            // panel's touches off.
            mpInfoPanel->SetTouchEnabled(true);
            if (auto* panel = dynamic_cast<VillageEntityInfoNode*>(mpInfoPanel))
                panel->PointAtButton();
        }
    }
    return true;
}

void ShopPopup::RefreshTable()
{
    if (!mpTable)
        return;
    // The offset is taken before the reload and put back after it, so the list stays where the
    // player had scrolled it.
    const kiln::Vec2 offset = mpTable->getContentOffset();
    mpTable->reloadData();
    mpTable->setContentOffset(offset);
}

void ShopPopup::ClearNewMarkers()
{
    if (miMode < kShopModeBuildings || miMode > kShopModeTools)
        return;
    // One event is sent however many markers were cleared, and none when there was nothing to
    // clear.
    bool cleared = false;
    for (EntityDefinition* entity : mpDataSource->GetEntities())
        if (entity && entity->isNew) {
            entity->isNew = false;
            cleared = true;
        }
    if (cleared)
        dispatchEvent(new ORVEvent("NewMarkerRemoved", kORVEventNewMarkerRemoved, nullptr));
}

bool ShopPopup::IsBelowLimit(const EntityDefinition* entity) const
{
    // A count equal to the limit refuses: 2 of 3 may buy, 3 of 3 may not. mpVillage is not
    // checked, so call this only for an entity from GetSelectedEntity, whose categories need a
    // village.
    return entity && mpVillage->GetEntityCount(entity->id) < mpVillage->GetEntityLimit(entity->id);
}

// mpScene is still read after Close, so the caller must hold a reference to the popup, as
// PostPurchase does.
void ShopPopup::CloseAndRefreshWorkers()
{
    Close();
    if (mpScene)
        if (TopBar* bar = mpScene->GetTopBar())
            bar->Refresh(TopBar::kWorkersElement, true);
}

// Posts the event that fits the category and the way of paying. Tools leave the shop open so that
// more can be bought; a worker or a building closes it. The caller must have checked the limit
// and, for currency, the balance.
void ShopPopup::PostPurchase(EntityDefinition* entity, bool withCurrency)
{
    // The shop may be gone when the village has carried the purchase out.
    retain();
    switch (miMode) {
    case kShopModeTools:
        if (!withCurrency)
            if (AudioManager* audio = AudioManager::getInstance())
                audio->PlaySound(kShopToolBoughtSound);
        dispatchEvent(new ORVEvent(withCurrency ? "ToolBoughtGold" : "ToolBought",
                                   withCurrency ? kORVEventToolBoughtGold : kORVEventToolBought,
                                   new ORVEventData<EntityDefinition*>(entity)));
        // The refresh follows the event so that the cells and the panel show what the purchase
        // changed.
        RefreshTable();
        if (mpInfoPanel)
            mpInfoPanel->Refresh();
        break;
    case kShopModeWorkers:
        dispatchEvent(new ORVEvent(withCurrency ? "WorkerBoughtGold" : "WorkerBoughtResources",
                                   withCurrency ? kORVEventWorkerBoughtGold : kORVEventWorkerBoughtResources,
                                   new ORVEventData<EntityDefinition*>(entity)));
        CloseAndRefreshWorkers();
        break;
    case kShopModeBuildings:
        dispatchEvent(new ORVEvent(withCurrency ? "BuildingBoughtGold" : "BuildingBoughtResources",
                                   withCurrency ? kORVEventBuildingBoughtGold : kORVEventBuildingBoughtResources,
                                   new ORVEventData<EntityDefinition*>(entity)));
        Close();
        break;
    default:
        break;
    }
    release();
}

void ShopPopup::BuyWithResources()
{
    EntityDefinition* entity = GetSelectedEntity();
    if (!entity)
        return;
    // No notice pops up in the middle of the purchase.
    MWScene* scene = mpScene;
    // The earlier setting is kept and put back, so notices that were off before the purchase stay
    // off. The scene is held in a local because the popup may no longer exist once PostPurchase
    // returns, and mpScene must not be read then.
    const bool notifications = scene && scene->AreNotificationsEnabled();
    if (scene)
        scene->SetNotificationsEnabled(false);
    if (IsBelowLimit(entity))
        PostPurchase(entity, false);
    if (scene)
        scene->SetNotificationsEnabled(notifications);
}

void ShopPopup::BuyWithCurrency()
{
    EntityDefinition* entity = GetSelectedEntity();
    const Profile* profile = Profile::getInstance();
    if (!entity || !profile)
        return;
    const int balance = profile->GetCurrencyAmount(entity->priceCurrency);
    // A balance equal to the price is enough. The balance is checked before the limit, so a player
    // who is short of currency gets the currency popup even when the limit is reached.
    if (balance < entity->GetPrice()) {
        const char* label = miMode == kShopModeBuildings ? "buildings store"
                            : miMode == kShopModeWorkers ? "workers store"
                            : miMode == kShopModeTools   ? "tools store"
                                                         : "unknown store type";
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(entity->priceCurrency, label);
        return;
    }
    if (IsBelowLimit(entity))
        PostPurchase(entity, true);
}

void ShopPopup::BuyCastleEntity()
{
    CastleEntityDefinition* entity = GetSelectedCastleEntity();
    const Profile* profile = Profile::getInstance();
    if (!entity || !profile)
        return;
    // The balance is looked up for the entity itself, not by currency alone as in BuyWithCurrency.
    // When it falls short, the shop stays open beneath the offer.
    if (profile->GetCurrencyAmountForEntity(entity) < entity->GetPrice()) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(entity->priceCurrency, "castle/decorations store");
        return;
    }
    // Keeps the popup alive through the event, whose handling may remove it, until Close has run.
    retain();
    dispatchEvent(new ORVEvent("CastleBoughtInstant", kORVEventCastleBoughtInstant,
                               new ORVEventData<CastleEntityDefinition*>(entity)));
    Close();
    release();
}

// The common path of selling, buying and sending to the castle. False means that nothing was
// posted, either for want of a selected resource or because a market action already ran in this
// frame.
bool ShopPopup::PostMarketEvent(const char* name, int type)
{
    ResourceDefinition* resource = GetSelectedResource();
    if (!resource)
        return false;
    // Two touches of one frame are one bounce of the finger.
    const unsigned int frame = kiln::Director::getInstance()->getTotalFrames();
    // The flag covers the first action, when muMarketFrame holds no real frame yet. All market
    // actions share the guard, so a sale and a purchase in one frame also count as one.
    if (mbMarketActed && frame == muMarketFrame)
        return false;
    mbMarketActed = true;
    muMarketFrame = frame;
    retain();
    dispatchEvent(new ORVEvent(name, type, new ORVEventData<ResourceDefinition*>(resource)));
    // The shop stays open after a market action, so the list and the panel are redrawn at once,
    // while the popup is still retained.
    RefreshAfterMarketAction();
    release();
    return true;
}

void ShopPopup::RefreshAfterMarketAction()
{
    RefreshTable();
    if (mpInfoPanel)
        mpInfoPanel->Refresh();
}

void ShopPopup::SellResource()
{
    PostMarketEvent("ResourceSold", kORVEventResourceSold);
}

void ShopPopup::BuyResource()
{
    ResourceDefinition* resource = GetSelectedResource();
    const Profile* profile = Profile::getInstance();
    if (!resource || !profile)
        return;
    // One purchase costs maxMarketPrice in gold, and having exactly that much is enough.
    if (profile->GetCurrencyAmount(CurrencyGold) < resource->maxMarketPrice) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(CurrencyGold, "resource market");
        return;
    }
    PostMarketEvent("ResourceBought", kORVEventResourceBought);
}

void ShopPopup::SendResourceToCastle()
{
    const Profile* profile = Profile::getInstance();
    // Resources can be sent only while the profile has a next kingdom building to receive them.
    if (miMode != kShopModeResourceMarket || !profile || !profile->NextKingdomBuilding)
        return;
    PostMarketEvent("SendResourceToCastle", kORVEventSendResourceToCastle);
}

void ShopPopup::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                 kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<ShopTableRow*>(cell);
    if (!row || touchInCell.x < 0)
        return;
    const int n = mpDataSource->CellsPerRow();
    // Whole-number division: a row 398 wide with 3 cells has columns of 132, so a touch at x 270
    // falls in column 2. At x 397 the result is 3, past the last of three cells, and the check
    // below drops it.
    const int columnWidth = static_cast<int>(row->getContentSize().width) / n;
    if (columnWidth <= 0)
        return;
    const int column = static_cast<int>(touchInCell.x) / columnWidth;
    if (column >= static_cast<int>(row->GetCells().size()))
        return;
    TableCell* touched = row->GetCells()[static_cast<size_t>(column)];
    // Hidden cells take no touch, or a tap on an empty place in a part-filled row would count as a
    // choice.
    if (!touched->isVisible())
        return;
    // The finger goes before SelectItem is asked, so it disappears even when the touched item is
    // the selected one already.
    if (EntityTableCell* entityCell = row->GetEntityCell(static_cast<size_t>(column));
        entityCell && miTutorialEntity != -1 && entityCell->HasFinger())
        entityCell->RemoveFinger(true);
    // Back to the flat index that the data source uses: column 1 of row 2 with 3 cells to a row is
    // item 7.
    const int index = static_cast<int>(row->getIdx()) * n + column;
    if (SelectItem(index)) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(kShopSelectSound);
        mpDataSource->SelectCell(index, touched);
    }
}

// The value is remembered because LayOut applies it again to the new panel. When LayOut runs
// before the popup has a parent it stores false, so touches stay off until a later call with true.
// Only rows in use are reached here.
void ShopPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (mpTable) {
        mpTable->setTouchEnabled(enabled);
        for (kiln::extension::TableViewCell* used : mpTable->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                row->SetTouchEnabled(enabled);
    }
    if (mpInfoPanel)
        mpInfoPanel->SetTouchEnabled(enabled);
}

void ShopPopup::Hide(bool removeAfterHide, float)
{
    // The shop takes its companion down with it, always in 0.1 s; not twice
    // when the companion is leaving already (all popups hidden at once).
    if (mpScene)
        if (MWPopup* companion = mpScene->FindPopup(kShopCompanionType);
            companion && companion != this && !companion->mbRemoveAfterHide)
            companion->Hide(true, 0.1f);
    MWPopup::Hide(removeAfterHide, 0.1f);
}

void ShopPopup::OnHideFinished()
{
    // On a final hide the table is taken down while its data source still exists, and the null
    // pointer tells the destructor that nothing is left to detach. After a hide that keeps the
    // popup, the table stays for the next showing.
    if (mbRemoveAfterHide && mpTable) {
        mpTable->setDataSource(nullptr);
        mpTable->setDelegate(nullptr);
        mpTable->removeFromParent();
        mpTable = nullptr;
    }
    ClearNewMarkers();
    MWPopup::OnHideFinished();
}

void ShopPopup::Close()
{
    // The event is skipped when no dispatcher exists, and the popup still closes.
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("Shop Popup closed", kORVEventShopPopupClosed, nullptr));
    MWPopup::Close();
}

void ShopPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
    addEventListener(this, kORVEventInAppBought);
}

// After a product is bought, the tools are read anew and the first one is selected. The table and
// the panel are then refreshed in any category, and also when some popup was destroyed.
bool ShopPopup::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    if (event->GetType() == kORVEventInAppBought && miMode == kShopModeTools) {
        // A bought product may have made room for more tools.
        FillDataSource(miMode);
        // The selection may already be 0, which SelectItem would ignore, and the panel would go on
        // showing the item of the old list.
        miSelectedIndex = kNoSelection;
        SelectItem(0);
    }
    if (event->GetType() == kORVEventInAppBought || event->GetType() == kORVEventPopupDestroyed) {
        RefreshTable();
        if (mpInfoPanel)
            mpInfoPanel->Refresh();
    }
    return false;
}
