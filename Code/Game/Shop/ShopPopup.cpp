#include "Shop/ShopPopup.h"

#include <algorithm>

#include "Audio/AudioManager.h"
#include "BoardScene/BoardGuiSheet.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopTableRow.h"
#include "UI/EntityTableCell.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TopBar.h"
#include "Village/VillageEntityInfoNode.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
const kiln::Size kShopPopupSize(873, 490);
constexpr float kShopListHeight = 464;
constexpr float kShopListWidth = 440;
constexpr float kShopInfoWidth = 398;
constexpr float kShopMargin = 13;
constexpr int kShopSelectSound = 87;
constexpr int kShopToolBoughtSound = 101;
constexpr MWPopupType kShopCompanionType = 2;
} // namespace

ShopPopup::ShopPopup(MWScene* scene, int tutorialEntity)
    : MWPopup(scene, kType)
    , miTutorialEntity(tutorialEntity)
{
}

ShopPopup* ShopPopup::create(MWScene* scene, int mode, int tutorialEntity)
{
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
    if (mpTable)
        mpTable->setDataSource(nullptr);
}

bool ShopPopup::IsSoldCategory(int mode)
{
    return mode >= kShopModeBuildings && mode <= kShopModeTools;
}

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
    if (!mpVillage) {
        kiln::log("ShopPopup: no current village");
        return false;
    }
    mpDataSource = std::make_unique<ShopDataSource>(mpVillage);
    if (!SetCategory(mode))
        return false;
    StartListening();
    return true;
}

void ShopPopup::LayOut()
{
    setContentSize(kShopPopupSize);
    if (!mpFrame) {
        mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kShopPopupSize);
        if (mpFrame)
            addChild(mpFrame, -1);
    }
    const kiln::Size listSize(kShopListWidth, kShopListHeight);
    if (!mpListBackground) {
        // The list's background and watermark are the inventory's.
        LoadBoardGuiSheet();
        mpListBackground = MWScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", listSize);
        if (!mpListBackground)
            return;
        mpListBackground->setPosition(kShopMargin, kShopMargin);
        addChild(mpListBackground, 0);
        if (kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("watermark.png")) {
            mark->setScale(271.0f / mark->getContentSize().height);
            mark->setPosition(listSize.width / 2, listSize.height / 2);
            mpListBackground->addChild(mark, 0);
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
    if (mpInfoPanel) {
        mpInfoPanel->removeFromParent();
        mpInfoPanel = nullptr;
    }
    mpInfoPanel = VillageEntityInfoNode::create(
        mpVillage, nullptr, [this] { BuyWithResources(); }, [this] { BuyWithCurrency(); },
        kiln::Size(kShopInfoWidth, kShopListHeight));
    if (mpInfoPanel) {
        mpInfoPanel->setPosition(kShopPopupSize.width - kShopMargin - kShopInfoWidth, kShopMargin);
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

void ShopPopup::FillDataSource()
{
    mpDataSource->SetMode(miMode);
    mpDataSource->SetSelectedIndex(0);
    mpDataSource->SetSelectedCell(nullptr);
    switch (miMode) {
    case kShopModeBuildings:
        mpDataSource->SetEntities(mpVillage->GetBuildings());
        break;
    case kShopModeWorkers:
        mpDataSource->SetEntities(mpVillage->GetWorkers());
        break;
    case kShopModeTools:
        mpVillage->RefreshAvailableTools();
        mpDataSource->SetEntities(mpVillage->GetBuildableEntities());
        break;
    default:
        mpDataSource->SetEntities({});
        break;
    }
}

bool ShopPopup::SetCategory(int mode)
{
    if (mode == miMode)
        return false;
    if (!IsSoldCategory(mode)) {
        kiln::log("ShopPopup: category %d is not sold in this shop", mode);
        return false;
    }
    if (getParent())
        ClearNewMarkers();
    miMode = mode;
    FillDataSource();
    LayOut();
    if (mpInfoPanel) {
        miSelectedIndex = kNoSelection;
        SelectItem(0);
    }
    if (mpTable)
        mpTable->reloadData();
    dispatchEvent(new ORVEvent("ChangedShopMode", kORVEventChangedShopMode, new ORVEventData<int>(mode)));
    return true;
}

EntityDefinition* ShopPopup::GetSelectedEntity() const
{
    const auto& items = mpDataSource->GetEntities();
    if (miSelectedIndex < 0 || miSelectedIndex >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<size_t>(miSelectedIndex)];
}

bool ShopPopup::SelectItem(int index)
{
    const auto& items = mpDataSource->GetEntities();
    if (index == miSelectedIndex || index < 0 || index >= static_cast<int>(items.size()) ||
        !items[static_cast<size_t>(index)])
        return false;
    miSelectedIndex = index;
    EntityDefinition* entity = items[static_cast<size_t>(index)];
    if (mpInfoPanel) {
        mpInfoPanel->SetDefinition(entity);
        if (miTutorialEntity != -1 && entity->id == miTutorialEntity) {
            mpInfoPanel->SetTouchEnabled(true);
            mpInfoPanel->PointAtButton();
        }
    }
    return true;
}

void ShopPopup::RefreshTable()
{
    if (!mpTable)
        return;
    const kiln::Vec2 offset = mpTable->getContentOffset();
    mpTable->reloadData();
    mpTable->setContentOffset(offset);
}

void ShopPopup::ClearNewMarkers()
{
    if (!IsSoldCategory(miMode))
        return;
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
    return entity && mpVillage->GetEntityCount(entity->id) < mpVillage->GetEntityLimit(entity->id);
}

void ShopPopup::CloseAndRefreshWorkers()
{
    Close();
    if (mpScene)
        if (TopBar* bar = mpScene->GetTopBar())
            bar->Refresh(TopBar::kWorkersElement, true);
}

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

void ShopPopup::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                 kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<ShopTableRow*>(cell);
    if (!row || touchInCell.x < 0)
        return;
    const int n = mpDataSource->CellsPerRow();
    const int columnWidth = static_cast<int>(row->getContentSize().width) / n;
    if (columnWidth <= 0)
        return;
    const int column = static_cast<int>(touchInCell.x) / columnWidth;
    if (column >= static_cast<int>(row->GetCells().size()))
        return;
    EntityTableCell* touched = row->GetCells()[static_cast<size_t>(column)];
    if (!touched->isVisible())
        return;
    if (miTutorialEntity != -1 && touched->HasFinger())
        touched->RemoveFinger(true);
    const int index = static_cast<int>(row->getIdx()) * n + column;
    if (SelectItem(index)) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(kShopSelectSound);
        mpDataSource->SelectCell(index, touched);
    }
}

void ShopPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (mpTable)
        mpTable->setTouchEnabled(enabled);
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
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("Shop Popup closed", kORVEventShopPopupClosed, nullptr));
    MWPopup::Close();
}

void ShopPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
    addEventListener(this, kORVEventInAppBought);
}

bool ShopPopup::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    if (event->GetType() == kORVEventInAppBought && miMode == kShopModeTools) {
        // A bought product may have made room for more tools.
        FillDataSource();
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
