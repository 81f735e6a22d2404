// The portal's shop: a worker tile, a tools booster tile, close.
#include "Kingdom/PortalPopup.h"

#include <climits>
#include <string>

#include "Data/BoosterDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "BoardScene/BoosterBoughtPopup.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/PopupCloseMenu.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

constexpr float kPortalPopupTileGap = 8;
const kiln::Color3B kPortalPopupInk(87, 56, 33);

// Looks the worker up afresh on each call. The result is null without definitions or without the
// record, so callers check it.
EntityDefinition* PortalPopupWorker()
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions ? definitions->GetEntityDefinition(PortalPopup::kPortalWorkerEntity) : nullptr;
}

} // namespace

PortalPopup::PortalPopup(MWScene* scene, VillageDefinition* village)
    : MWPopup(scene, kPopupType), mpVillage(village)
{
}

// Gives null when init refuses, for instance without a village; otherwise the popup is
// autoreleased.
PortalPopup* PortalPopup::create(MWScene* scene, VillageDefinition* village)
{
    auto* popup = new PortalPopup(scene, village);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Without a profile the balance is 0 as well, so any price above 0 then counts as too high.
int PortalPopup::BalanceFor(int currency)
{
    const Profile* profile = Profile::getInstance();
    if (!profile || (currency != CurrencyGold && currency != CurrencyRunes))
        return 0;
    return profile->GetCurrencyAmount(currency);
}

bool PortalPopup::init()
{
    if (!MWPopup::init())
        return false;
    if (!mpVillage) {
        kiln::log("PortalPopup: no village to open the portal of");
        return false;
    }
    const Profile* profile = Profile::getInstance();
    const EntityDefinition* worker = PortalPopupWorker();
    std::vector<kiln::Node*> tiles;
    // The worker tile stands without a worker record too: its button then
    // does nothing.
    tiles.push_back(createTile("portal_gui.png", "b_portal_on_popup_h", "b_portal_on_popup",
                               worker ? worker->priceCurrency : 0, profile ? profile->GetPortalWorkerPrice() : 0,
                               &PortalPopup::onBuyWorker));
    // createTile leaves its button in mpPriceButton and the next call overwrites it, so it is
    // copied before another tile is made.
    mpWorkerButton = mpPriceButton;
    // Without a rolled booster there is one tile, mpBoosterButton stays null and mpPriceButton
    // remains the worker's, which is then where the tutorial finger points.
    if (const BoosterDefinition* booster = mpVillage->GetRolledToolsBooster()) {
        tiles.push_back(createTile("booster_gui.png", "b_portal_on_tools_h", "b_portal_on_tools",
                                   booster->priceCurrency, booster->price, &PortalPopup::onBuyBooster));
        mpBoosterButton = mpPriceButton;
    }

    const float count = static_cast<float>(tiles.size());
    // The gap lies only between tiles, so one is taken off again: one tile gives 248, two give 256
    // * 2 - 8 = 504.
    const float tilesWidth = (kTileWidth + kPortalPopupTileGap) * count - kPortalPopupTileGap;
    // For two tiles the panel is 524 by 401 and the popup around it 550 by 427; for one tile the
    // widths are 268 and 294.
    const kiln::Size panelSize(tilesWidth + 20, kTileHeight + 16 + 61);
    const kiln::Size size(panelSize.width + 26, panelSize.height + 26);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (!frame)
        return false;
    frame->setAnchorPoint(kiln::Vec2::ZERO);
    setContentSize(size);
    MWGUIBackground* panel = MWGUIBackground::create(panelSize, true);
    if (!panel)
        return false;
    panel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    panel->setPosition(kiln::Vec2(size.width / 2, size.height / 2));

    // A title that can't be made is left out and the popup still opens, while a missing frame or
    // panel makes init fail.
    if (kiln::Label* title = CreateKitLabel(KitText("b_portal_on"), kFontConfig30Bold, 1, 0)) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setColor(kiln::Color3B(243, 231, 217));
        if (MWScaleBar* strip = panel->GetTopStrip()) {
            const kiln::Size stripSize = strip->getContentSize();
            title->setPosition(kiln::Vec2(stripSize.width / 2, stripSize.height / 2 + 4));
            strip->addChild(title, 1);
        } else {
            title->setPosition(kiln::Vec2(panelSize.width / 2, panelSize.height - 20));
            panel->addChild(title, 1);
        }
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        // The 256 is the tile width plus the gap, 248 + 8, so the second tile starts at 264. It
        // has to change along with kTileWidth or kPortalPopupTileGap, or the tiles no longer fit
        // the panel computed above.
        tiles[i]->setPosition(kiln::Vec2(8 + 256 * static_cast<float>(i), 12));
        panel->addChild(tiles[i], 1);
        // Collects each tile's menu by its tag, so that SetTouchEnabled can switch the price
        // buttons on and off with the close button.
        if (auto* menu = dynamic_cast<kiln::Menu*>(tiles[i]->getChildByTag(kTileMenuTag)))
            mvTileMenus.push_back(menu);
    }

    mpCloseMenu = AddPopupCloseMenu(this, [this] { onClose(); }, mpCloseButton);
    addChild(frame, 0);
    addChild(panel, 1);
    return true;
}

// Builds one tile and returns it, and hands its price button back through mpPriceButton. The
// action is a method of this popup that the button calls when tapped. The price here is only for
// display; the buy methods read it again.
kiln::Node* PortalPopup::createTile(const char* picture, const char* headingKey, const char* textKey, int currency,
                                    int price, void (PortalPopup::*action)())
{
    auto* tile = kiln::Node::create();
    tile->setContentSize(kiln::Size(kTileWidth, kTileHeight));
    if (MWScale9Node* frame = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", nullptr,
                                                   kiln::Size(kTileWidth, kTileHeight))) {
        frame->setAnchorPoint(kiln::Vec2::ZERO);
        tile->addChild(frame, 0);
    }
    if (kiln::Label* heading = CreateKitLabel(KitText(headingKey), kFontConfig24Bold, 1, 0)) {
        heading->setColor(kPortalPopupInk);
        heading->setAnchorPoint(kiln::Vec2(0.5f, 0));
        // Heights are counted down from the tile's top edge: the heading at 286, the middle of the
        // picture at 222 and the middle of the text at 121.
        heading->setPosition(kiln::Vec2(kTileWidth / 2, kTileHeight - 38));
        tile->addChild(heading, 1);
    }
    // The picture in a container of its own size, so a missing frame leaves
    // the tile's layout as it is.
    auto* holder = kiln::Node::create();
    holder->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    if (kiln::Sprite* image = kiln::Sprite::createWithSpriteFrameName(picture)) {
        holder->setContentSize(image->getContentSize());
        image->setAnchorPoint(kiln::Vec2::ZERO);
        holder->addChild(image);
    } else {
        kiln::log("PortalPopup: no frame %s", picture);
    }
    holder->setPosition(kiln::Vec2(kTileWidth / 2, kTileHeight - 102));
    tile->addChild(holder, 1);
    if (kiln::Label* text = CreateKitLabel(KitText(textKey), kFontConfig18Bold, 1, 195)) {
        text->setColor(kPortalPopupInk);
        text->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        text->setPosition(kiln::Vec2(kTileWidth / 2, kTileHeight - 203));
        tile->addChild(text, 1);
    }
    auto* menu = kiln::Menu::create();
    menu->setTag(kTileMenuTag);
    menu->setAnchorPoint(kiln::Vec2::ZERO);
    menu->setPosition(kiln::Vec2::ZERO);
    tile->addChild(menu, 0);
    // Kept in a local string because the button takes a plain pointer to its characters, which has
    // to stay valid during the call. An empty name is passed on as null, for a button without an
    // icon.
    const std::string icon = GetCurrencyPriceIconName(currency);
    MWButton* button = MWButton::create(GetButtonStyleForCurrency(currency), icon.empty() ? nullptr : icon.c_str(),
                                        std::to_string(price).c_str(), [this, action](kiln::Ref*) { (this->*action)(); },
                                        0);
    if (button) {
        // Half the button's height plus 9, so a button 60 high is placed at 39.
        button->setPosition(kiln::Vec2(kTileWidth / 2, button->getContentSize().height * 0.5f + 9));
        menu->addChild(button);
    }
    // Null when the button could not be made. After init this is the button of the last tile,
    // which ShowTutorialFinger uses.
    mpPriceButton = button;
    return tile;
}

// Works before init has built the menus too: the close menu is then null and the list empty, and
// only the flag and the touch listener change.
void PortalPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpCloseMenu)
        mpCloseMenu->setEnabled(enabled);
    for (kiln::Menu* menu : mvTileMenus)
        menu->setEnabled(enabled);
    EnableTouchListener(enabled, 0);
}

// Does nothing while a finger is already there, or when the last tile has no button to point at.
void PortalPopup::ShowTutorialFinger()
{
    if (mpFinger || !mpPriceButton || !mpPriceButton->getParent())
        return;
    mpFinger = FingerPointer::create(0, -40);
    if (!mpFinger)
        return;
    // The button's position counts within its own menu, several nodes down. It goes through world
    // coordinates to become a point in the popup, which is the finger's parent.
    mpFinger->setPosition(
        convertToNodeSpace(mpPriceButton->getParent()->convertToWorldSpace(mpPriceButton->getPosition())));
    // Made invisible before it is added, so the fade starts from nothing; INT_MAX puts it above
    // the popup's other children.
    mpFinger->setOpacity(0);
    addChild(mpFinger, INT_MAX);
    mpFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
}

// Checks everything before it takes the popup's one action, so a player who can't pay may still
// use the other buttons. Worker and price are read at the tap and not taken from the tile.
void PortalPopup::onBuyWorker()
{
    EntityDefinition* worker = PortalPopupWorker();
    const Profile* profile = Profile::getInstance();
    if (HasTakenAction() || !worker || !profile)
        return;
    // A balance equal to the price is enough. For a currency other than gold and runes the balance
    // is 0, so any price above 0 leads to the popup for more currency.
    if (BalanceFor(worker->priceCurrency) < profile->GetPortalWorkerPrice()) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(worker->priceCurrency, "Portal Popup worker");
        return;
    }
    // Taken before the event goes out, so a second tap stops at HasTakenAction and can't announce
    // the purchase twice.
    TakeOnlyAction();
    // The scene closes the popup after its purchase has been handled.
    retain();
    // Handling the event may close the popup, yet mpScene is read after it. The retain above keeps
    // the popup alive until then, which is why release has to stay the last statement.
    dispatchEvent(new ORVEventWorkerBoughtGold(new ORVEventData<EntityDefinition*>(worker)));
    if (mpScene)
        mpScene->ClosePopup(kPopupType);
    release();
}

// Follows the worker's purchase up to the payment check, but then closes first and sends the event
// last, with the bought popup asked for in between.
void PortalPopup::onBuyBooster()
{
    const BoosterDefinition* booster = mpVillage ? mpVillage->GetRolledToolsBooster() : nullptr;
    const Profile* profile = Profile::getInstance();
    if (HasTakenAction() || !booster || !profile)
        return;
    if (profile->GetCurrencyAmount(booster->priceCurrency) < booster->price) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(booster->priceCurrency, "Portal Popup booster");
        return;
    }
    TakeOnlyAction();
    // The id and the scene are copied while the popup is certain to exist; the calls after closing
    // use only these copies.
    const int id = booster->id;
    MWScene* scene = mpScene;
    // Closing may let the popup go: nothing of it is touched afterwards.
    if (!scene)
        return;
    scene->ClosePopup(kPopupType);
    scene->TryToAddPopup(37, new BoosterBoughtData(id), true);
    dispatchEvent(new ORVEventToolsBoosterBought(new ORVEventData<int>(id)));
}

// Shares the one action with the two purchases: closing after a purchase was taken does nothing,
// and neither does buying after a close.
void PortalPopup::onClose()
{
    if (TakeOnlyAction() && mpScene)
        mpScene->ClosePopup(kPopupType);
}
