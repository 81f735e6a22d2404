/*
 * Builds a scene's row of bottom buttons, opens the popups behind them and adapts the row as
 * popups come and go. The almanac and store buttons sit in menus of their own, siblings of the
 * bar, so they can be raised over a popup while the rest stays below; position, visibility and
 * removal are passed on to them. What can be tapped comes from a permission mask combined with the
 * game's state. An opening popup records the mask and z orders it found before changing them, and
 * its hiding or destruction gives them back. Taps and popup events share the selected marks, so
 * some handlers depend on a mark being set before the popup opens.
 */
#include "UI/BottomMenuBar.h"

#include <algorithm>

#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "Social/SharePopupData.h"
#include "Almanac/AlmanacPopupData.h"
#include "Scenes/InAppPopupData.h"
#include "Shop/VillageShopPopupData.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

namespace {

// The last bar whose init succeeded. A new bar may take this over while the old one still lives,
// so the destructor clears it just when it still points to the dying bar.
BottomMenuBar* gCurrent = nullptr;
// Separate tags let a new slide or fade stop its own predecessor without touching other actions on
// the same node.
constexpr int kSlideTag = 0xB077;
constexpr int kFadeTag = 0xB078;

} // namespace

// Returns null when the item can't be initialised. Otherwise the button is autoreleased, so it
// lives on only if a menu or another owner takes it soon. The callback is wrapped here, which
// gives the bar's buttons their click sound.
BottomBarButtonSprite* BottomBarButtonSprite::create(kiln::Node* normal, kiln::Node* selected, kiln::Node* disabled,
                                                     const kiln::klMenuCallback& callback)
{
    auto* button = new BottomBarButtonSprite();
    if (!button->initWithNormalSprite(normal, selected, disabled, MWButton::CreateMenuCallbackWithSound(callback))) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

// The bar comes back autoreleased: the caller must add it to a parent or retain it. By then it is
// already what GetCurrent returns, even before it has a parent.
BottomMenuBar* BottomMenuBar::create(MWScene* scene, VillageDefinition* village, LandDefinition* land, int mode)
{
    auto* bar = new BottomMenuBar();
    if (!bar->init(scene, village, land, mode)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

BottomMenuBar* BottomMenuBar::GetCurrent()
{
    return gCurrent;
}

// Balances the retains on the side menus, which init takes, and drops the bar's hold on the
// forcing listener and the finger. The listener leaves the dispatcher before its release, so no
// touch reaches a callback of a bar that is going.
BottomMenuBar::~BottomMenuBar()
{
    if (mpAlmanacMenu)
        mpAlmanacMenu->release();
    if (mpStoreMenu)
        mpStoreMenu->release();
    if (mpForcingListener) {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->getEventDispatcher()->removeEventListener(mpForcingListener);
        mpForcingListener->release();
    }
    if (mpFinger)
        mpFinger->release();
    // A later reader must not find a dead bar.
    if (gCurrent == this)
        gCurrent = nullptr;
}

// The order of calls matters: mButtons keeps it, and Layout derives the places of the middle
// buttons from it. The button starts unselected.
BottomBarButtonSprite* BottomMenuBar::AddButton(const char* normal, const char* selected, kiln::Menu* menu,
                                                const kiln::klMenuCallback& callback)
{
    BottomBarButtonSprite* button = BottomBarButtonSprite::create(kiln::Sprite::createWithSpriteFrameName(normal),
                                                                  kiln::Sprite::createWithSpriteFrameName(selected),
                                                                  nullptr, callback);
    menu->addChild(button);
    mButtons.push_back({button, false});
    return button;
}

// Mode 0 gets the castle button, mode 1 the four shop buttons, and both get the store; any other
// mode has the almanac alone. The almanac must be added first, because Layout counts the middle
// buttons from the second entry.
bool BottomMenuBar::init(MWScene* scene, VillageDefinition* village, LandDefinition* land, int mode)
{
    if (!kiln::Menu::init())
        return false;
    mpScene = scene;
    mpVillage = village;
    mpLand = land;
    miMode = mode;
    const Settings* settings = Settings::getInstance();
    // Sharing needs both a mode with a shop and meCoppaMode equal to 1; without a Settings
    // instance there is no share button.
    const bool share = (mode == 0 || mode == 1) && settings && settings->meCoppaMode == 1;
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    setContentSize(kiln::Size(window.width, 90));

    // The menu has no parent until setParent runs, so the retain keeps it alive past the
    // autorelease pool. It also lets the menu survive being removed from its parent.
    mpAlmanacMenu = kiln::Menu::create();
    mpAlmanacMenu->retain();
    mpAlmanacMenu->setPosition(0, 0);
    mpAlmanac = AddButton("almanac_ico_01.png", "almanac_ico_02.png", mpAlmanacMenu,
                          [this](kiln::Ref* sender) { OnAlmanacClicked(sender); });
    RefreshAlmanacMarker(true);
    if (mode == 0) {
        mpCastle = AddButton("menu_ico_castle_01.png", "menu_ico_castle_02.png", this,
                             [this](kiln::Ref* sender) { OnShopButtonClicked(sender, 5); });
    } else if (mode == 1) {
        mpBuildings = AddButton("menu_ico_buildings_01.png", "menu_ico_buildings_02.png", this,
                                [this](kiln::Ref* sender) { OnShopButtonClicked(sender, 1); });
        mpWorkers = AddButton("menu_ico_workers_01.png", "menu_ico_workers_02.png", this,
                              [this](kiln::Ref* sender) { OnShopButtonClicked(sender, 2); });
        mpTools = AddButton("menu_ico_tools_01.png", "menu_ico_tools_02.png", this,
                            [this](kiln::Ref* sender) { OnShopButtonClicked(sender, 3); });
        mpMarket = AddButton("menu_ico_market_01.png", "menu_ico_market_02.png", this,
                             [this](kiln::Ref* sender) { OnShopButtonClicked(sender, 4); });
    }
    if (share)
        mpShare = AddButton("menu_ico_share_01.png", "menu_ico_share_02.png", this,
                            [this](kiln::Ref* sender) { OnShareClicked(sender); });
    if (mode == 0 || mode == 1) {
        mpStoreMenu = kiln::Menu::create();
        mpStoreMenu->retain();
        mpStoreMenu->setPosition(0, 0);
        mpStore = AddButton("menu_ico_store_01.png", "menu_ico_store_02.png", mpStoreMenu,
                            [this](kiln::Ref* sender) { OnStoreClicked(sender); });
        RefreshStoreOfferMarker();
    }
    // Runs once, after the last AddButton: it places what is in mButtons and gives each button a
    // marker, so a second call would add second markers.
    Layout();
    RefreshButtons();
    ApplyZOrders();
    TryToPulsateButtons();
    StartListening();
    // Set last, so a bar whose base init failed is never published.
    gCurrent = this;
    return true;
}

void BottomMenuBar::Layout()
{
    const float width = getContentSize().width;
    // Centres four buttons 120 apart, which span 360. In a window 960 wide they stand at 300, 420,
    // 540 and 660, around the middle at 480.
    float start = kiln::Director::getInstance()->getWinSize().width * 0.5f - 180;
    float step = 120;
    // Here the castle is the one button placed by start, so it stands 100 past the almanac
    // whatever the step.
    if (miMode == 0) {
        start = mpAlmanac->getContentSize().width + 100; // the almanac's right edge, then 100
        step = 100;
    }
    int n = 0;
    for (Entry& entry : mButtons) {
        // n counts from 1 and the almanac takes 1, so the first middle button has n = 2 and lands
        // exactly on start.
        ++n;
        kiln::MenuItemSprite* button = entry.button;
        const kiln::Size size = button->getContentSize();
        if (button == mpAlmanac)
            button->setPosition(size.width * 0.5f, 48);
        else if (button == mpStore)
            button->setPosition(width - size.width * 0.5f, 48);
        else if (button == mpShare)
            button->setPosition(width - size.width * 0.5f - 100, 48);
        else
            button->setPosition(start + step * static_cast<float>(n - 2), 45);
    }
    // Every button carries a hidden new-entity marker; the shop buttons show
    // theirs while something new waits in their list.
    for (Entry& entry : mButtons) {
        kiln::Sprite* marker = CreateNewMarker();
        const kiln::Size size = entry.button->getContentSize();
        // In the button's own coordinates: a button 100 by 80 has its marker at (20, 56), near the
        // upper left corner.
        marker->setPosition(size.width * 0.2f, size.height * 0.7f);
        marker->setVisible(false);
        entry.button->addChild(marker, 5);
    }
}

// Accepts null, so callers need not know which buttons the mode has. Taps are allowed or refused
// at once, while the look follows over 0.2 seconds.
void BottomMenuBar::SetButtonOn(kiln::MenuItem* button, bool on)
{
    if (!button)
        return;
    button->setEnabled(on);
    // Two fades at once would fight over the opacity; with the old one stopped, the last call
    // decides where it ends.
    button->stopActionByTag(kFadeTag);
    kiln::Action* fade = kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, on ? 255 : 100));
    fade->setTag(kFadeTag);
    button->runAction(fade);
}

// Works everything out afresh from miAllowed and the game's state, so it must run after either
// changes and may be repeated freely. A set bit permits a button but doesn't force it on.
void BottomMenuBar::RefreshButtons()
{
    const Profile* profile = Profile::getInstance();
    auto allowed = [this](int bit) { return (miAllowed & bit) != 0; };
    if (mpCastle) {
        bool on = false;
        if (mpLand && mpLand->Save) {
            // Must come before the test below, which reads the list of spots this call brings up
            // to date.
            mpLand->Save->UpdateAvailableDecorSpots();
            on = !mpLand->Save->AvailableDecors.empty() && mpLand->Save->CastleAvailable && allowed(kBuildings);
        }
        SetButtonOn(mpCastle, on);
    }
    // The workers' button is on only while the village's worker list has
    // someone to hire: until the first worker is unlocked it stays dimmed
    // and opens no empty shop. The buildings and tools follow the mask.
    struct Shop {
        BottomBarButtonSprite* button;
        int bit;
        int type;
    };
    for (const Shop& shop : {Shop{mpBuildings, kBuildings, 1}, Shop{mpWorkers, kWorkers, 2}, Shop{mpTools, kTools, 3}}) {
        // With workers allowed but nobody in the list, that button stays off while buildings and
        // tools go on. Without a village all three are off.
        const bool on = mpVillage && allowed(shop.bit) && (shop.type != 2 || !mpVillage->GetWorkers().empty());
        SetButtonOn(shop.button, on);
        // A button that is off keeps its marker as it was; it is refreshed the next time the
        // button is on.
        if (on)
            RefreshNewEntityMarker(shop.button, shop.type);
    }
    SetButtonOn(mpMarket, allowed(kMarket));
    SetButtonOn(mpShare, allowed(kShare) && profile && profile->SharingUnlocked);
    SetButtonOn(mpStore, allowed(kStore) && profile && profile->InAppsUnlocked);
    if (mpAlmanacMenu)
        SetButtonOn(mpAlmanac, allowed(kAlmanac));
}

BottomMenuBar::Entry* BottomMenuBar::EntryOf(kiln::Node* button)
{
    for (Entry& entry : mButtons)
        if (entry.button == button)
            return &entry;
    return nullptr;
}

// A null button or one that isn't in the bar counts as not selected.
bool BottomMenuBar::IsButtonSelected(kiln::Node* button) const
{
    for (const Entry& entry : mButtons)
        if (entry.button == button)
            return entry.selected;
    return false;
}

// Shows the selected state by exchanging the two pictures and shrinking the button. The exchange
// is a toggle, so the early return for an unchanged state is essential: a second exchange would
// bring the normal picture back.
void BottomMenuBar::SetButtonSelected(kiln::Node* button, bool selected)
{
    Entry* entry = EntryOf(button);
    if (!entry || entry->selected == selected)
        return;
    auto* normal = dynamic_cast<kiln::Sprite*>(entry->button->getNormalImage());
    auto* pressed = dynamic_cast<kiln::Sprite*>(entry->button->getSelectedImage());
    if (normal && pressed) {
        // Both sprites are made before either setter runs, so no frame is read from an image that
        // has already been replaced.
        kiln::Sprite* newNormal = kiln::Sprite::createWithSpriteFrame(pressed->getSpriteFrame());
        kiln::Sprite* newSelected = kiln::Sprite::createWithSpriteFrame(normal->getSpriteFrame());
        entry->button->setNormalImage(newNormal);
        entry->button->setSelectedImage(newSelected);
    }
    entry->selected = selected;
    entry->button->setScale(selected ? 0.8f : 1.0f);
}

// Pushes the present orders even when nothing changes, so that every call can be matched by one
// pop. A value of -1 keeps that entry: {30, 30, 30} with (-1, 41, 41) becomes {30, 41, 41}.
void BottomMenuBar::SetZOrders(int bar, int side, int almanac)
{
    mZOrderStack.push_back(mZOrders);
    const ZOrders wanted{bar, side, almanac};
    for (size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] != -1)
            mZOrders[i] = wanted[i];
    ApplyZOrders();
}

// Entry 0 is the bar, 1 the store menu and share, 2 the almanac menu. Share is a child of the bar,
// so its order ranks it among the bar's buttons, while the two menus are ranked beside the bar
// itself.
void BottomMenuBar::ApplyZOrders()
{
    setLocalZOrder(mZOrders[0]);
    if (mpStoreMenu)
        mpStoreMenu->setLocalZOrder(mZOrders[1]);
    if (mpShare)
        mpShare->setLocalZOrder(mZOrders[1]);
    if (mpAlmanacMenu)
        mpAlmanacMenu->setLocalZOrder(mZOrders[2]);
}

// Returns to the mask pushed last and redraws the buttons to match; with nothing pushed it leaves
// the mask alone.
void BottomMenuBar::PopAllowedButtons()
{
    if (mAllowedStack.empty())
        return;
    miAllowed = mAllowedStack.back();
    mAllowedStack.pop_back();
    RefreshButtons();
}

void BottomMenuBar::PopZOrders()
{
    if (mZOrderStack.empty())
        return;
    mZOrders = mZOrderStack.back();
    mZOrderStack.pop_back();
    ApplyZOrders();
}

namespace {
// The button's position is in its parent's space, so the parent does the conversion. A button the
// mode lacks, or one without a parent, gives the zero point, which callers can't tell from a real
// corner position.
kiln::Vec2 ButtonPointInWorld(const kiln::Node* button, const kiln::Vec2& anchor)
{
    if (!button || !button->getParent())
        return kiln::Vec2::ZERO;
    return button->getParent()->convertToWorldSpace(button->getPositionAtAnchor(anchor));
}
} // namespace

kiln::Vec2 BottomMenuBar::GetAlmanacButtonWorldPosition() const
{
    return ButtonPointInWorld(mpAlmanac, kiln::Vec2(0.5f, 0.0f));
}

kiln::Vec2 BottomMenuBar::GetMarketButtonWorldPosition() const
{
    return ButtonPointInWorld(mpMarket, kiln::Vec2(0.5f, 0.0f));
}

kiln::Vec2 BottomMenuBar::GetToolsButtonWorldPosition(const kiln::Vec2& anchor) const
{
    return ButtonPointInWorld(mpTools, anchor);
}

// Taps.

void BottomMenuBar::OnAlmanacClicked(kiln::Ref*)
{
    if (!mpScene || !mpAlmanac)
        return;
    // A tap with the almanac open closes it. OnPopupWillHide also clears the mark, and clearing it
    // twice is harmless because SetButtonSelected ignores an unchanged state.
    if (mpScene->FindPopup(17)) {
        mpScene->ClosePopup(17);
        SetButtonSelected(mpAlmanac, false);
        return;
    }
    // Marked before the popup is asked for, and unmarked again if the scene refuses it.
    SetButtonSelected(mpAlmanac, true);
    if (!mpScene->TryToAddPopup(17, new AlmanacPopupData(mpVillage), false))
        SetButtonSelected(mpAlmanac, false);
}

// The store and almanac popups block the shops. A tap on the selected button closes the shop, and
// a tap on another one switches category.
void BottomMenuBar::OnShopButtonClicked(kiln::Ref* sender, int category)
{
    if (!mpScene || mpScene->FindPopup(10) || mpScene->FindPopup(17))
        return;
    auto* button = dynamic_cast<BottomBarButtonSprite*>(sender);
    if (!button || IsButtonSelected(button)) {
        mpScene->ClosePopup(1);
        if (button)
            SetButtonSelected(button, false);
        mpCurrentShop = nullptr;
        return;
    }
    // A refused popup leaves the marks and mpCurrentShop as they were.
    if (!mpScene->TryToAddPopup(1, new VillageShopPopupData(category, miHighlightedEntity), false))
        return;
    // Marked only after the request: a shop popup hiding during it would clear the marks through
    // OnPopupWillHide, and the new button's mark with them.
    SetButtonSelected(button, true);
    if (mpCurrentShop && mpCurrentShop != button)
        SetButtonSelected(mpCurrentShop, false);
    mpCurrentShop = button;
}

void BottomMenuBar::OnShareClicked(kiln::Ref*)
{
    if (mpScene)
        mpScene->TryToAddPopup(42, new SharePopupData(miMode == 0 ? 1 : 2), false);
}

void BottomMenuBar::OnStoreClicked(kiln::Ref*)
{
    if (!mpScene || !mpStore)
        return;
    if (IsButtonSelected(mpStore)) {
        mpScene->ClosePopup(10);
        SetButtonSelected(mpStore, false);
        return;
    }
    // The mark must be set before the popup opens, because OnPopupWillOpen reads it to decide
    // whether the store button stays usable.
    SetButtonSelected(mpStore, true);
    mpScene->ShowConfirmationPopupForShop(10, new InAppPopupData(3, "iap store"));
    // The popup's presence is the test of success here; if it did not appear, the mark is taken
    // back.
    if (!mpScene->FindPopup(10))
        SetButtonSelected(mpStore, false);
}

// Popups.

void BottomMenuBar::OnPopupWillOpen(MWPopup* popup)
{
    const int type = popup->GetPopupType();
    // One above the popup: for a popup at 40, the menus given p go to 41 and stay visible and
    // tappable over it.
    const int p = popup->getLocalZOrder() + 1;
    // Types that set no mask of their own leave the permissions as they are, and -1 in z leaves
    // the orders.
    int mask = miAllowed;
    ZOrders z{-1, -1, -1};
    switch (type) {
    case 1:
        // All bits set, so that the player can go from one shop category to another with the shop
        // open.
        mask = -1;
        break;
    case 2:
        break;
    case 3: case 4: case 5: case 8:
        mask = kStore | kAlmanac;
        z = {-1, p, p};
        break;
    case 10:
        // Opened from the bar, the store button rises over the popup so a second tap can close it.
        // Opened from elsewhere, the whole bar goes dead.
        if (mpStoreMenu && IsButtonSelected(mpStore)) {
            mask = kStore;
            z = {-1, p, -1};
        } else {
            mask = 0;
        }
        break;
    case 17:
        mask = kAlmanac;
        z = {-1, -1, p};
        break;
    default:
        if (popup->mbDisableTouchBelow)
            mask = 0;
        break;
    }
    // Must be taken before miAllowed and mZOrders change, since it holds what the popup found. One
    // entry goes on the records and on each of the two stacks, and RestoreRecordOf takes one off
    // each.
    mPopupRecords.push_back({popup, miAllowed, mZOrders});
    mAllowedStack.push_back(miAllowed);
    miAllowed = mask;
    RefreshButtons();
    SetZOrders(z[0], z[1], z[2]);
    FollowPopupsWithFinger(true);
}

void BottomMenuBar::OnPopupWillHide(MWPopup* popup)
{
    RestoreRecordOf(popup);
    switch (popup->GetPopupType()) {
    case 1:
        // However the shop was closed, its button must not stay marked, or the next tap on it
        // would close instead of open. The store's mark belongs to popup 10 and is left alone.
        for (Entry& entry : mButtons)
            if (entry.button != mpStore)
                SetButtonSelected(entry.button, false);
        mpCurrentShop = nullptr;
        break;
    case 10:
        SetButtonSelected(mpStore, false);
        break;
    case 17:
        SetButtonSelected(mpAlmanac, false);
        break;
    case 38:
        RefreshStoreOfferMarker();
        break;
    default:
        break;
    }
}

void BottomMenuBar::RestoreRecordOf(MWPopup* popup)
{
    // Only a popup that pushed restores, and it restores what it found, so
    // popups hiding in any order leave the mask and z orders right.
    auto record = std::find_if(mPopupRecords.begin(), mPopupRecords.end(),
                               [popup](const PopupRecord& r) { return r.popup == popup; });
    // Reached with no record when the popup's hiding has already restored it, so the later
    // destruction changes nothing twice.
    if (record == mPopupRecords.end())
        return;
    // Say A found mask -1 and set store and almanac, then B found that and set almanac alone. If A
    // hides first, B's record takes over -1 and the mask stays B's; when B hides, the mask is -1
    // again.
    const bool last = record + 1 == mPopupRecords.end();
    if (last) {
        miAllowed = record->allowed;
        mZOrders = record->zOrders;
    } else {
        // The next popup restores to what this one found.
        (record + 1)->allowed = record->allowed;
        (record + 1)->zOrders = record->zOrders;
    }
    mPopupRecords.erase(record);
    if (!mAllowedStack.empty())
        mAllowedStack.pop_back();
    if (!mZOrderStack.empty())
        mZOrderStack.pop_back();
    RefreshButtons();
    ApplyZOrders();
}

void BottomMenuBar::OnPopupDestroyed(MWPopup* popup)
{
    // A popup that went without announcing its hiding (one that plays its
    // own entrance) still gives back what it changed.
    RestoreRecordOf(popup);
    // With no popup left, the orders go back to the base of 30 whatever the records held.
    if (mpScene && !mpScene->GetTopPopup()) {
        mZOrders = {30, 30, 30};
        ApplyZOrders();
        FollowPopupsWithFinger(false);
    }
    TryToPulsateButtons();
}

bool BottomMenuBar::HandleEvent(const ORVEvent* event)
{
    // The payload is null for events that carry something else, so the popup cases test it before
    // use.
    const auto* data = event->GetDataAs<ORVEventData<MWPopup*>>();
    MWPopup* popup = data ? data->GetValue() : nullptr;
    switch (event->GetType()) {
    case kORVEventPopupWillOpen:
        if (popup)
            OnPopupWillOpen(popup);
        break;
    case kORVEventPopupWillHide:
        if (popup)
            OnPopupWillHide(popup);
        break;
    case kORVEventPopupDestroyed:
        if (popup)
            OnPopupDestroyed(popup);
        break;
    case kORVEventPopupClosed:
        if (popup && popup->GetPopupType() == 47)
            BoingAllButtons(false, true, true, true, true, false);
        break;
    case kORVEventLockInAppButton:
        if (event->GetData())
            RefreshButtons();
        break;
    case kORVEventResourceCollectedFromBonus:
    case kORVEventPlayerLeveledUp:
    case kORVEventNewEntityUnlocked: case kORVEventBuildingBoughtResources: case kORVEventWorkerBoughtResources:
    case kORVEventToolBought: case kORVEventBuildingBoughtGold: case kORVEventWorkerBoughtGold:
    case kORVEventToolBoughtGold: case kORVEventNewMarkerRemoved: case kORVEventBonusesSpawnedAfterBuilding:
    case kORVEventMoneyCollectedFromBonus: case kORVEventToolCollectedFromBonus: case kORVEventBuildModeEnded:
    case kORVEventNoMoreNotifications: case kORVEventRefreshBottomMenuBar:
        // These two need a step of their own before the refresh shared by the whole group.
        if (event->GetType() == kORVEventResourceCollectedFromBonus)
            BoingAllButtons(false, true, true, true, true, false);
        else if (event->GetType() == kORVEventPlayerLeveledUp)
            RememberBuyableEntities();
        RefreshButtons();
        TryToPulsateButtons();
        break;
    case kORVEventResourceCountChanged:
        if (const auto* change = event->GetDataAs<ResourceCountChangedData>(); change && change->mValue2 < change->mValue3)
            RememberBuyableEntities();
        break;
    case kORVEventAlmanacButtonStateChanged:
        if (const auto* on = event->GetDataAs<ORVEventData<bool>>())
            RefreshAlmanacMarker(on->GetValue());
        break;
    case kORVEventRefreshInAppButton:
        RefreshStoreOfferMarker();
        break;
    case kORVEventShopPopupClosed:
        BoingAllButtons(false, true, true, true, true, false);
        break;
    default:
        break;
    }
    return false;
}

// HandleEvent sees just the types registered here, so a new case there needs its number in this
// list. cleanup undoes the registration.
void BottomMenuBar::RegisterEventTypes()
{
    for (int type : {105, 107, 109, 106, 228, 110, 118, 111, 112, 113, 114, 115, 116, 119, 130, 134, 129, 135, 140,
                     170, 237, 266, 267, 292, 150})
        addEventListener(this, type);
}

// Sliding. Each slide goes to its own end point (shown or 150 points below)
// and replaces a slide still running, so quick hide-and-show ends where the
// last call asked instead of adding the two moves up.

void BottomMenuBar::Slide(int target, float toY)
{
    stopActionByTag(kSlideTag);
    const kiln::Vec2 to(getPositionX(), toY);
    kiln::Action* move = nullptr;
    // The bar must be visible before it moves up, but may vanish only after it has moved down, so
    // the callbacks sit at opposite ends of the two sequences.
    if (target == kShown) {
        move = kiln::Sequence::create(kiln::CallFunc::create([this] { setVisible(true); }),
                                      kiln::EaseIn::create(kiln::MoveTo::create(kSlideTime, to), 0.3f),
                                      kiln::CallFunc::create([this] { miShowState = kShown; }), nullptr);
    } else {
        move = kiln::Sequence::create(kiln::EaseIn::create(kiln::MoveTo::create(kSlideTime, to), 0.3f),
                                      kiln::CallFunc::create([this] {
                                          // Stopping the slide also drops this callback, so a Show
                                          // during a hide isn't followed by a late
                                          // setVisible(false).
                                          setVisible(false);
                                          miShowState = kHidden;
                                      }),
                                      nullptr);
    }
    move->setTag(kSlideTag);
    runAction(move);
}

// A bar on its way down is turned round; one already up or coming up is left alone, so its slide
// doesn't restart.
void BottomMenuBar::Show()
{
    if (miShowState == kShown || miShowState == kShowing)
        return;
    miShowState = kShowing;
    if (mpFinger)
        mpFinger->setVisible(true);
    Slide(kShown, mfShownY);
    RefreshForcingListener();
}

void BottomMenuBar::Hide()
{
    if (miShowState == kHidden || miShowState == kHiding)
        return;
    miShowState = kHiding;
    if (mpFinger)
        mpFinger->setVisible(false);
    // The target is counted from the remembered resting height, not the present one, so hiding
    // halfway through a show still ends the full distance below.
    Slide(kHidden, mfShownY - kSlide);
    RefreshForcingListener();
}

void BottomMenuBar::setPosition(const kiln::Vec2& position)
{
    kiln::Menu::setPosition(position);
    // The resting height is learned only while the bar is shown and still. Otherwise a point
    // halfway through a slide, say 75 below, would be taken for it and later shows would stop
    // short.
    if (miShowState == kShown && !getActionByTag(kSlideTag))
        mfShownY = position.y;
    // The side menus share the bar's parent, so the same coordinates fit, and they follow the
    // slide step by step.
    if (mpStoreMenu)
        mpStoreMenu->setPosition(position);
    if (mpAlmanacMenu)
        mpAlmanacMenu->setPosition(position);
}

// Forwards to the other overload, so that moves given as two numbers also carry the side menus and
// the resting height.
void BottomMenuBar::setPosition(float x, float y)
{
    setPosition(kiln::Vec2(x, y));
}

// The side menus aren't children of the bar and would stay on screen if it alone were hidden.
void BottomMenuBar::setVisible(bool visible)
{
    kiln::Menu::setVisible(visible);
    if (mpStoreMenu)
        mpStoreMenu->setVisible(visible);
    if (mpAlmanacMenu)
        mpAlmanacMenu->setVisible(visible);
}

// Brings the side menus in beside the bar as soon as it gets a parent, with the z orders init has
// already applied. A null parent means the bar is leaving, and a menu that already has a parent is
// not added again.
void BottomMenuBar::setParent(kiln::Node* parent)
{
    kiln::Menu::setParent(parent);
    if (!parent)
        return;
    for (kiln::Menu* menu : {mpStoreMenu, mpAlmanacMenu})
        if (menu && !menu->getParent())
            parent->addChild(menu, menu->getLocalZOrder());
}

void BottomMenuBar::cleanup()
{
    // The event dispatcher was given this bar's pointer, so it must forget it before the bar goes.
    // After this the bar hears nothing until it registers again.
    removeEventListenerFromAllTypes(this);
    kiln::Menu::cleanup();
}

void BottomMenuBar::removeFromParentAndCleanup(bool cleanup)
{
    // The menus go first, because the base call may drop the last reference to the bar, after
    // which its members can't be read.
    for (kiln::Menu* menu : {mpStoreMenu, mpAlmanacMenu})
        if (menu)
            menu->removeFromParentAndCleanup(cleanup);
    kiln::Menu::removeFromParentAndCleanup(cleanup);
}
