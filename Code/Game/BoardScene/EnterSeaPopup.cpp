/*
 * Builds and runs the popup in which a village loads its ship and sails. Two rows of boxes, group
 * 1 for farm goods and group 2 for mine goods, are kept as slot records; tapping a box makes it
 * the current slot and asks the scene for popup 9, and SetSlotResource writes a choice into that
 * current slot. The load bar holds the running totals, and the sail button follows them: both must
 * reach 1. Sailing stores the totals as the journey's values, takes one unit for each loaded box,
 * dispatches the totals and then enters the board. Once mbSailed or mbClosing is set, taps on
 * boxes and buttons do nothing more. Guided steps add a finger and event listeners, which are torn
 * down through dropFinger and dropGuides.
 */
#include "BoardScene/EnterSeaPopup.h"

#include <algorithm>
#include <string>

#include "BoardScene/EnterSeaResourceLoadPopupData.h"
#include "BoardScene/SeaLoadBar.h"
#include "BoardScene/PopupButtonMenu.h"
#include "BoardScene/SeaPopupSheet.h"
#include "Data/ResourceDefinition.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

constexpr int kEnterSeaSlotSound = 87;
constexpr int kEnterSeaSailSound = 29;
// Wider ships would leave the screen: the panel stops here and the rows
// are shrunk into the hull.
constexpr float kEnterSeaMaxPanelWidth = 860;
const kiln::Color3B kEnterSeaFarmInk(4, 59, 80);
const kiln::Color3B kEnterSeaMineInk(103, 77, 40);

// Gives an empty sprite when the frame is missing, so callers can read sizes and add children
// without a null check.
kiln::Sprite* enterSeaSprite(const char* name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : kiln::Sprite::create();
}

float enterSeaWidthOf(const char* frame)
{
    // The sprite is made just to be measured and is not added to any parent.
    return enterSeaSprite(frame)->getContentSize().width;
}

// An empty cargo box: two crates side by side, the right one mirrored, and
// "t_load_ship" on them.
kiln::Node* enterSeaEmptyBox()
{
    kiln::Sprite* left = enterSeaSprite("wooden_box.png");
    kiln::Sprite* right = enterSeaSprite("wooden_box.png");
    right->setFlippedX(true);
    const kiln::Size box = left->getContentSize();
    // The node is exactly two crates wide, so the label placed at x = box.width sits on the seam
    // between them.
    kiln::Node* node = kiln::Node::create();
    node->setContentSize(kiln::Size(box.width * 2, box.height));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    left->setPosition(box.width / 2, box.height / 2);
    right->setPosition(1.5f * box.width, box.height / 2);
    node->addChild(left);
    node->addChild(right);
    kiln::Label* label = CreateKitLabel(KitText("t_load_ship"), kFontConfig20, 1, 80);
    label->setColor(kiln::Color3B(237, 210, 171));
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    label->setPosition(box.width, box.height / 2);
    node->addChild(label, 1, EnterSeaPopup::kEmptyLabelTag);
    return node;
}

// Hides the item's two state images, not the item. Goods are added as a child of the item, so
// hiding the item itself would hide them as well.
void enterSeaShowBox(kiln::MenuItemSprite* item, bool visible)
{
    for (kiln::Node* image : {item->getNormalImage(), item->getSelectedImage()})
        if (image)
            image->setVisible(visible);
}

} // namespace

EnterSeaPopup::EnterSeaPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

EnterSeaPopup::~EnterSeaPopup()
{
    // The guides are held as raw pointers and their lambdas capture this popup, so they must go
    // before it does.
    dropGuides();
}

EnterSeaPopup* EnterSeaPopup::create(MWScene* scene, VillageDefinition* village)
{
    if (!village) {
        kiln::log("EnterSeaPopup::create: no village; no popup");
        return nullptr;
    }
    // Until autorelease the popup belongs to this function alone, which is why a failed init is
    // followed by a plain delete. The caller gets an autoreleased popup and must add or retain it
    // to keep it.
    auto* popup = new EnterSeaPopup(scene);
    if (!popup->init(village)) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// What one loaded box adds to the load bar. Not to be mixed up with SlotLevelOf, which reads a
// different field; a null resource counts as 0.
int EnterSeaPopup::SeaLoadOf(const ResourceDefinition* resource)
{
    return resource ? resource->seaMovesPerUnit : 0;
}

int EnterSeaPopup::SlotLevelOf(const ResourceDefinition* resource)
{
    return resource ? resource->seaLoadValue : 0;
}

// Laid out from the right edge: the icon is inset by 6 and the number ends 5 before it. With a bar
// 62 wide and an icon 20 wide, the icon's centre is at 46 and the number's right edge at 31, so
// longer numbers grow to the left. If the bar can't be made, an empty node is returned instead of
// null.
kiln::Node* EnterSeaPopup::CreateLoadBadge(int value, bool farm)
{
    LoadSeaPopupSheet();
    MWScaleBar* bar = farm ? MWScaleBar::create("counter_bg_07.png", "counter_bg_08.png", 62)
                           : MWScaleBar::create("counter_bg_05.png", "counter_bg_06.png", 62);
    if (!bar)
        return kiln::Node::create();
    const kiln::Size size = bar->getContentSize();
    kiln::Sprite* icon = enterSeaSprite(farm ? "helm_icon.png" : "palm_icon.png");
    const float iconWidth = icon->getContentSize().width;
    icon->setPosition(size.width - 6 - iconWidth / 2, size.height / 2);
    bar->addChild(icon, 1);
    kiln::Label* label = CreateKitLabel(std::to_string(value), kFontConfig24Bold, 2, 0);
    label->setColor(farm ? kEnterSeaFarmInk : kEnterSeaMineInk);
    label->setAnchorPoint(kiln::Vec2(1, 0.5f));
    label->setPosition(icon->getPositionX() - iconWidth / 2 - 5, size.height / 2);
    bar->addChild(label, 1);
    return bar;
}

kiln::MenuItemSprite* EnterSeaPopup::createSlotItem()
{
    // A node can have just one parent, so the normal and the pressed state each need a box of
    // their own.
    kiln::Node* normal = enterSeaEmptyBox();
    kiln::Node* selected = enterSeaEmptyBox();
    selected->setScale(0.9f);
    kiln::MenuItemSprite* item =
        kiln::MenuItemSprite::create(normal, selected, [this](kiln::Ref* sender) { SlotCallback(sender); });
    // The size is taken from the unscaled normal box, since buildRow spaces the boxes by the
    // item's content size.
    if (item)
        item->setContentSize(normal->getContentSize());
    return item;
}

// Makes one row and appends a record to mSlots for each box. The menu comes back through the
// reference, and is set even when count is 0, so the popup can switch it on and off later.
kiln::Node* EnterSeaPopup::buildRow(int group, int count, kiln::Menu*& menu)
{
    kiln::Node* row = kiln::Node::create();
    menu = kiln::Menu::create();
    menu->setAnchorPoint(kiln::Vec2(0, 0));
    menu->setPosition(0, 0);
    row->addChild(menu, 2);
    float x = 0;
    float tallest = 0;
    for (int i = 0; i < count; ++i) {
        kiln::MenuItemSprite* item = createSlotItem();
        if (!item)
            continue;
        const kiln::Size size = item->getContentSize();
        // The gap is 6 between boxes. Three boxes 100 wide get their centres at 50, 156 and 262,
        // and the row is 300 + 2 * 6 = 312 wide.
        item->setPosition(x + 6 * i + size.width / 2, size.height / 2);
        menu->addChild(item, 0, kSlotTag);
        auto record = std::make_unique<SlotRecord>();
        // The limit rises along the row: the first box gets 2, the second 3, the third 4. It is
        // handed to the loading popup when the box is tapped.
        record->maxLevel = i + 2;
        record->group = group;
        record->item = item;
        // Records are held by unique_ptr, so pointers given out by GetRecord and GetSlots stay
        // valid when the vector grows.
        mSlots.push_back(std::move(record));
        x += size.width;
        tallest = std::max(tallest, size.height);
    }
    // The max keeps an empty row at width 0 instead of -6.
    row->setContentSize(kiln::Size(x + 6 * std::max(0, count - 1), tallest));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}

bool EnterSeaPopup::init(VillageDefinition* village)
{
    if (!MWPopup::init())
        return false;
    // Must come before the widths below are measured, because they are read from sprite frames.
    LoadSeaPopupSheet();
    mpVillage = village;
    // A village without rules or sea settings still gets a popup, with no boxes and a cargo value
    // of 0.
    VillageRules* rules = village->GetRules();
    const SeaBoardSettings* sea = rules ? rules->Sea : nullptr;
    // A table's -1 (no row) is no box.
    const int farmSlots = sea ? std::max(0, sea->CargoRowA) : 0;
    const int mineSlots = sea ? std::max(0, sea->CargoRowB) : 0;

    const int n = std::max(farmSlots, mineSlots);
    const float box = enterSeaWidthOf("wooden_box.png");
    const float hullEnds = enterSeaWidthOf("gui_ship_bg_01.png") + enterSeaWidthOf("gui_ship_bg_03.png");
    // The panel follows the longer row. With 3 boxes, crates 60 wide and hull ends of 100
    // together, the hull needs 3 * 120 + 100 - 40 = 420 and the panel is 484. The hull part is at
    // least 400, so the panel is at least 464, and it stops at 860.
    const float l = std::min(kEnterSeaMaxPanelWidth, std::max(400.0f, n * 2 * box + hullEnds - 40) + 64);
    const float f = l - 64;
    const kiln::Size size(l + 48, 542);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    setContentSize(size);

    const kiln::Size panelSize(l, 333);
    // The panel covers y 107 to 440. The load panel above it starts at 542 - 72 - 23 = 447, and
    // the strip below it is left for the sail button and its reason.
    const kiln::Vec2 panelAt((size.width - l) / 2, 107);
    if (MWScale9Node* panel = MWScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", panelSize)) {
        panel->setPosition(panelAt);
        addChild(panel, 1);
    }
    MWScale9Node* border = MWScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", panelSize);
    kiln::Node* holder = border ? static_cast<kiln::Node*>(border) : this;
    if (border) {
        border->setPosition(panelAt);
        addChild(border, 2);
    }
    mpShipBar = MWScaleBar::createWithParts("gui_ship_bg_01.png", "gui_ship_bg_02.png", "gui_ship_bg_03.png", f);
    if (!mpShipBar)
        return false;
    const kiln::Size hull = mpShipBar->getContentSize();
    mpShipBar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpShipBar->setPosition(panelSize.width / 2, panelSize.height / 2);
    holder->addChild(mpShipBar, 1);
    for (int group : {1, 2}) {
        // A reference to the member itself, so buildRow fills in mpFarmSlotMenu or mpMineSlotMenu
        // directly.
        kiln::Menu*& menu = group == 1 ? mpFarmSlotMenu : mpMineSlotMenu;
        kiln::Node* row = buildRow(group, group == 1 ? farmSlots : mineSlots, menu);
        // More boxes than the widest ship holds are shrunk into the hull.
        const float room = hull.width - 40;
        // With a hull 796 wide there is room for 756, so a row of 840 is scaled to 0.9. The check
        // on room prevents a zero or negative scale.
        if (row->getContentSize().width > room && room > 0)
            row->setScale(room / row->getContentSize().width);
        row->setPosition(hull.width / 2, group == 1 ? 77 : 206);
        mpShipBar->addChild(row, 3);
    }

    // Has to run before the sail button is made, since that button is added to this menu.
    mpButtonMenu = AddPopupButtonMenu(this, mpCloseButton, [this](kiln::Ref* sender) { CloseCallback(sender); });

    if (MWGUIBackground* loadPanel = MWGUIBackground::create(kiln::Size(l, 72), false)) {
        loadPanel->setPosition((size.width - l) / 2, size.height - 72 - 23);
        addChild(loadPanel, 2);
        mpLoadBar = SeaLoadBar::create(l - 44, rules ? rules->GetSeaCargoValue() : 0);
        if (mpLoadBar) {
            mpLoadBar->setPosition(30, (72 - mpLoadBar->getContentSize().height) / 2);
            loadPanel->addChild(mpLoadBar, 2);
        }
    }
    // The popup is refused without a load bar, because SetSlotResource uses it without a check.
    if (!mpLoadBar)
        return false;

    mpGoButton = MWButton::create(2, nullptr, KitText("SEA_OK").c_str(),
                                  std::bind(&EnterSeaPopup::GoToSeaCallback, this, std::placeholders::_1), 0);
    if (!mpGoButton)
        return false;
    mpGoButton->SetPadding(30);
    mpGoButton->setPosition(size.width / 2, 58);
    mpButtonMenu->addChild(mpGoButton);
    // Why the sail button is greyed: the ship sails once both rows carry
    // goods. It stands in the strip between the hull's panel and the button,
    // in one line: wrapped into two, the strip shrank it past reading.
    mpGoReason = CreateKitLabel(KitText("t_sea_needs_both_loads"), kFontConfig20, 1, 0);
    if (mpGoReason) {
        // Light, as the titles on the wooden strips: the panels' dark brown
        // was all but lost on the strip's wood.
        mpGoReason->setColor(kiln::Color3B(243, 231, 217));
        mpGoReason->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // The strip runs from the button's top edge to the panel's bottom at 107. A button 70 high
        // ends at 93, leaving 14: the text is fitted to a height of 12 and centred at 100.
        const float strip = 107 - (58 + mpGoButton->getContentSize().height / 2);
        ScaleNodeToFit(mpGoReason, kiln::Size(l, std::max(12.0f, strip - 2)));
        mpGoReason->setPosition(size.width / 2, 107 - strip / 2);
        addChild(mpGoReason, 3);
    }
    // Both loads start at 0, so the button opens greyed with the reason showing.
    RefreshGoButton();
    // Left until the boxes and the load bar exist, because HandleEvent may empty boxes through
    // SetSlotResource.
    StartListening();
    return true;
}

void EnterSeaPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
}

// The records still belong to the popup; the pointers must not be deleted or kept after it is
// gone.
std::vector<EnterSeaPopup::SlotRecord*> EnterSeaPopup::GetSlots() const
{
    std::vector<SlotRecord*> slots;
    for (const auto& slot : mSlots)
        slots.push_back(slot.get());
    return slots;
}

// Items come in the order they were built, so the front one is the box with the lowest maxLevel.
// suggestSlot relies on this when it picks the box to point at.
std::vector<kiln::MenuItemSprite*> EnterSeaPopup::GetSlotItems(int group) const
{
    std::vector<kiln::MenuItemSprite*> items;
    for (const auto& slot : mSlots)
        if (slot->group == group)
            items.push_back(slot->item);
    return items;
}

// Gives null for an unknown or null item, which makes SetSlotResource do nothing before a box has
// been tapped.
EnterSeaPopup::SlotRecord* EnterSeaPopup::GetRecord(kiln::MenuItemSprite* item) const
{
    for (const auto& slot : mSlots)
        if (slot->item == item)
            return slot.get();
    return nullptr;
}

void EnterSeaPopup::SlotCallback(kiln::Ref* sender)
{
    auto* item = dynamic_cast<kiln::MenuItemSprite*>(sender);
    if (!item || mbSailed || mbClosing)
        return;
    mpCurrentSlot = item;
    // During a guided step a box answers only if the finger hangs on it under kFingerTag. While
    // the finger is on the sail button no box carries that tag, so all of them are refused.
    if (mbSuggestionActive && !item->getChildByTag(kFingerTag))
        return;
    SlotRecord* record = GetRecord(item);
    if (!record || !mpScene)
        return;
    MWScene::PlayGameSound(kEnterSeaSlotSound, false);
    // The box's current resource and its limit go along, so the loading popup knows what is
    // already chosen and how high a choice may go.
    mpScene->TryToAddPopup(9,
                           new EnterSeaResourceLoadPopupData(this, mpVillage, record->group, record->resource,
                                                             record->maxLevel, mbGuided),
                           false);
}

// The resource must not be null. The badge stands at the bottom and the image overlaps it by 20: a
// badge 30 high and an image 80 high give a height of 90, with the image starting at y 10.
kiln::Node* EnterSeaPopup::CreateSlotContent(ResourceDefinition* resource)
{
    kiln::Node* badge = CreateLoadBadge(SeaLoadOf(resource), resource->boardType == 1);
    kiln::Sprite* image = enterSeaSprite(resource->IconFrameName().c_str());
    const kiln::Size badgeSize = badge->getContentSize();
    const kiln::Size imageSize = image->getContentSize();
    kiln::Node* content = kiln::Node::create();
    content->setContentSize(kiln::Size(imageSize.width, badgeSize.height + imageSize.height - 20));
    badge->setAnchorPoint(kiln::Vec2(0.5f, 0));
    badge->setPosition(imageSize.width / 2, 0);
    image->setAnchorPoint(kiln::Vec2(0.5f, 0));
    image->setPosition(imageSize.width / 2, badgeSize.height - 20);
    content->addChild(image);
    content->addChild(badge, 1);
    return content;
}

// Puts a resource in the current slot, or empties it when given null. The bar is changed by
// differences, so the record must always match what was added: swapping a farm resource worth 3
// for one worth 5 adds -3 and then 5.
void EnterSeaPopup::SetSlotResource(ResourceDefinition* resource)
{
    SlotRecord* record = GetRecord(mpCurrentSlot);
    if (!record)
        return;
    ResourceDefinition* previous = record->resource;
    record->resource = resource;
    // The old load goes before the new one comes.
    if (previous) {
        // The board type picks the total, here and when adding, so a load is taken from the same
        // total it was put in.
        if (previous->boardType == 1)
            mpLoadBar->AddFarmLoad(-SeaLoadOf(previous), true);
        else
            mpLoadBar->AddMineLoad(-SeaLoadOf(previous), true);
    }
    if (resource) {
        if (resource->boardType == 1)
            mpLoadBar->AddFarmLoad(SeaLoadOf(resource), true);
        else
            mpLoadBar->AddMineLoad(SeaLoadOf(resource), true);
    }
    kiln::MenuItemSprite* item = record->item;
    // The old goods go first, as the new ones use the same tag. The crates are shown again here,
    // so a slot that is being emptied ends up as a plain box.
    if (kiln::Node* content = item->getChildByTag(kSlotContentTag)) {
        enterSeaShowBox(item, true);
        content->removeFromParent();
    }
    if (resource) {
        kiln::Node* content = CreateSlotContent(resource);
        content->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        content->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(content, 2, kSlotContentTag);
        enterSeaShowBox(item, false);
    }
    RefreshGoButton();
}

void EnterSeaPopup::RefreshGoButton()
{
    if (!mpGoButton || !mpLoadBar)
        return;
    // The farm load is cut to a whole number, so 0.9 still counts as 0. GoToSeaCallback cuts it
    // the same way, which keeps the button's state and the sailing check in step.
    const bool ready = static_cast<int>(mpLoadBar->GetFarmLoad()) >= 1 && mpLoadBar->GetMineLoad() >= 1;
    mpGoButton->setEnabled(ready);
    mpGoButton->SetStyle(ready ? 2 : 5);
    if (mpGoReason)
        mpGoReason->setVisible(!ready);
}

void EnterSeaPopup::GoToSeaCallback(kiln::Ref*)
{
    // Once: the first tap sails, later ones find the ship gone.
    if (mbSailed || mbClosing || !mpLoadBar)
        return;
    // The totals are checked again here, so sailing doesn't depend on the button's state being up
    // to date.
    const int farm = static_cast<int>(mpLoadBar->GetFarmLoad());
    const int mine = mpLoadBar->GetMineLoad();
    if (farm < 1 || mine < 1)
        return;
    // Set before anything else happens: from here on SetTouchEnabled(true) can't switch the menus
    // back on, and HandleEvent no longer empties boxes.
    mbSailed = true;
    SetTouchEnabled(false);
    MWScene::PlayGameSound(kEnterSeaSailSound, false);
    // Scene and village are copied to locals, so the last call doesn't read members after the
    // event's listeners have run.
    MWScene* scene = mpScene;
    if (scene) {
        scene->SetNotificationsEnabled(false);
        scene->SetInteractive(false);
    }
    VillageDefinition* village = mpVillage;
    if (SeaBoardSettings* sea = village->GetRules() ? village->GetRules()->Sea : nullptr)
        sea->JourneyValues = {farm, mine};
    // Each loaded box costs one unit, whatever its load value. The stock is read again for each
    // box: if two boxes hold the same resource and one unit is left, the first takes it and the
    // second is skipped, so the count doesn't drop below zero.
    for (const auto& slot : mSlots)
        if (slot->resource && village->GetResourceQuantity(slot->resource->GetId()) > 0)
            village->AddResource(slot->resource->GetId(), -1, true);
    // Told while the popup is still whole (the tutorial's guide hears it);
    // the board itself comes on a later frame.
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventSeaMovesSet", kORVEventSeaMovesSet,
                               new ActionIntIntData(farm, mine)));
    VillageScene::EnterBoardFromPopup(scene, village, 3, kType);
}

void EnterSeaPopup::CloseCallback(kiln::Ref*)
{
    if (mbSailed || mbClosing)
        return;
    // Set before Close, so a second tap on close, or a tap on the sail button while the popup
    // leaves, is ignored.
    mbClosing = true;
    Close();
}

bool EnterSeaPopup::HandleEvent(const ORVEvent* event)
{
    if (!event || event->GetType() != kORVEventPopupDestroyed || !mpScene || mbSailed)
        return false;
    auto* data = event->GetDataAs<ORVEventData<MWPopup*>>();
    MWPopup* destroyed = data ? data->GetValue() : nullptr;
    // Acts only when this popup is on top again. The end of a loading popup (type 9) is skipped,
    // so the check is for popups of other kinds.
    if (!destroyed || destroyed == this || destroyed->GetPopupType() == 9 || mpScene->GetTopPopup() != this)
        return false;
    // Another popup may have spent what a box holds: no box stays loaded
    // with a resource the village no longer has.
    for (const auto& slot : mSlots)
        if (slot->resource && mpVillage->GetResourceQuantity(slot->resource->GetId()) <= 0) {
            // SetSlotResource works on the current slot, so each box to be emptied is made current
            // first. Doing it this way also corrects the bar and the sail button.
            mpCurrentSlot = slot->item;
            SetSlotResource(nullptr);
        }
    return false;
}

void EnterSeaPopup::SetMenuEnabled(bool enabled)
{
    // Covers the close and sail buttons; the boxes have their own menus, which SetTouchEnabled
    // handles.
    if (mpButtonMenu)
        mpButtonMenu->setEnabled(enabled && !mbSailed);
}

bool EnterSeaPopup::IsMenuEnabled() const
{
    return mpButtonMenu && mpButtonMenu->isEnabled();
}

void EnterSeaPopup::SetTouchEnabled(bool enable)
{
    // Keeps what the caller asked for, even after sailing, when the menus themselves stay off.
    mbTouchEnabled = enable;
    const bool on = enable && !mbSailed;
    SetMenuEnabled(on);
    for (kiln::Menu* menu : {mpFarmSlotMenu, mpMineSlotMenu})
        if (menu)
            menu->setEnabled(on);
}

// Takes a loading popup lying on top along with this one. The duration passed in is not used: both
// leave in 0.1.
void EnterSeaPopup::Hide(bool removeAfterHide, float)
{
    // Not twice: a loading popup already leaving (all popups hidden at once)
    // has told the scene so.
    if (mpScene)
        if (MWPopup* top = mpScene->GetTopPopup();
            top && top != this && top->GetPopupType() == 9 && !top->mbRemoveAfterHide)
            top->Hide(removeAfterHide, 0.1f);
    MWPopup::Hide(removeAfterHide, 0.1f);
}

// Clears the pointer together with the removal, so a second call does nothing and no code reaches
// a finger that has left the popup.
void EnterSeaPopup::dropFinger()
{
    if (mpFinger)
        mpFinger->removeFromParent();
    mpFinger = nullptr;
}

void EnterSeaPopup::dropGuides()
{
    // Taken out first: deleting one may run while another's call is on.
    std::vector<ORVEventListenerFunctional*> guides;
    // After the swap mGuides is empty, so a nested call finds nothing and no guide is deleted
    // twice.
    guides.swap(mGuides);
    for (ORVEventListenerFunctional* guide : guides)
        delete guide;
}

// Points at the first box of a group and waits until a resource of that group is picked, then runs
// onDone. Guides and finger of an earlier step are removed first, so one step is active at a time.
void EnterSeaPopup::suggestSlot(int group, std::function<void()> onDone)
{
    const std::vector<kiln::MenuItemSprite*> items = GetSlotItems(group);
    dropGuides();
    dropFinger();
    if (items.empty()) {
        // No such box: nothing to point at, the step is done.
        if (onDone)
            onDone();
        return;
    }
    mbSuggestionActive = true;
    kiln::MenuItemSprite* item = items.front();
    mpFinger = FingerPointer::create(0, -40);
    if (mpFinger) {
        mpFinger->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        // The highest z order keeps the finger above the goods in the box. The tag is what
        // SlotCallback looks for, so without it the suggested box would refuse the tap.
        item->addChild(mpFinger, 2147483647, kFingerTag);
        mpFinger->fadeIn();
    }
    // Registers one guide for one event type and keeps it in mGuides for dropGuides. The guide
    // itself returns false whatever fn returns.
    auto add = [this](int type, std::function<bool(const ORVEvent*)> fn) {
        auto* guide = new ORVEventListenerFunctional(
            [fn](ORVEventListenerFunctional*, const ORVEvent* event) {
                fn(event);
                return false;
            });
        addEventListener(guide, type);
        mGuides.push_back(guide);
    };
    add(kORVEventSeaResourcePicked, [this, group, onDone](const ORVEvent* event) {
        auto* data = event->GetDataAs<ORVEventData<ResourceDefinition*>>();
        ResourceDefinition* picked = data ? data->GetValue() : nullptr;
        // A pick for the other row leaves the step waiting: for group 2, a resource with board
        // type 1 gives false != true and is passed over.
        if (!picked || (group == 1) != (picked->boardType == 1))
            return false;
        dropFinger();
        mbSuggestionActive = false;
        // The callback is copied to the stack because dropGuides deletes the guide that owns this
        // lambda and its captures. After that call nothing captured may be used, not even this.
        const std::function<void()> done = onDone;
        dropGuides();
        // Runs last, since onDone may start the next step: dropping the guides after it would
        // delete the ones that step had just added.
        if (done)
            done();
        return true;
    });
    // A scene change ends the waiting without calling onDone, because the step was not completed.
    add(kORVEventSceneChanging, [this](const ORVEvent*) {
        dropGuides();
        return true;
    });
}

void EnterSeaPopup::SuggestSelectingMineResourcesSlot(std::function<void()> onDone)
{
    suggestSlot(2, std::move(onDone));
}

void EnterSeaPopup::SuggestSelectingFarmResourcesSlot(std::function<void()> onDone)
{
    suggestSlot(1, std::move(onDone));
}

// Waits for kORVEventSeaMovesSet, which GoToSeaCallback dispatches when the ship sails, and then
// runs onDone.
void EnterSeaPopup::SuggestEnteringSea(std::function<void()> onDone)
{
    mbSuggestionActive = true;
    dropGuides();
    dropFinger();
    if (mpGoButton) {
        mpFinger = FingerPointer::create(0, -40);
        if (mpFinger) {
            mpFinger->setPosition(mpGoButton->getContentSize().width / 2, mpGoButton->getContentSize().height / 2);
            // Added without kFingerTag, so while this step is active SlotCallback turns down taps
            // on the boxes and the load can't be changed.
            mpGoButton->addChild(mpFinger, 2147483647);
        }
    }
    auto* guide = new ORVEventListenerFunctional([this, onDone](ORVEventListenerFunctional*, const ORVEvent*) {
        mbSuggestionActive = false;
        // Same order as in suggestSlot: copy the callback, drop the guides, then call the copy.
        const std::function<void()> done = onDone;
        dropGuides();
        if (done)
            done();
        return false;
    });
    addEventListener(guide, kORVEventSeaMovesSet);
    mGuides.push_back(guide);
}
