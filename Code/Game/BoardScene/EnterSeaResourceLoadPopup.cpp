/*
 * Builds a popup of resource tiles for one cargo box and hands the player's choice back to the
 * popup that opened it. CollectCandidates finds and sorts the resources of the box's group, and
 * init turns them into tiles, working out for each how many units are left and whether the box may
 * take it. A tile tap goes through ResourceTileCallback, which fills or empties the opener's box
 * and then takes the same way out as the close button. CloseCallback runs its body once: mbDone
 * blocks second answers and keeps the menus off while the popup goes away.
 */
#include "BoardScene/EnterSeaResourceLoadPopup.h"

#include <algorithm>

#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/PopupButtonMenu.h"
#include "BoardScene/SeaPopupSheet.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Scenes/MWScene.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Log.h"

namespace {
const kiln::Size kShipLoadTileSize(122, 122);
constexpr int kShipLoadColumns = 4;
constexpr float kShipLoadRowStep = 138;
constexpr float kShipLoadColumnStep = 127;
} // namespace

EnterSeaResourceLoadPopup::EnterSeaResourceLoadPopup(MWScene* scene, EnterSeaPopup* opener,
                                                     VillageDefinition* village, int group,
                                                     ResourceDefinition* current, bool guided)
    : MWPopup(scene, kType)
    , mbGuided(guided)
    , mpCurrent(current)
    , mpOpener(opener)
    , mpVillage(village)
    , miGroup(group)
{
    // Paired with the release in the destructor, which also runs when create deletes a popup whose
    // init failed.
    mpOpener->retain();
}

EnterSeaResourceLoadPopup::~EnterSeaResourceLoadPopup()
{
    kiln::safeRelease(mpOpener);
}

EnterSeaResourceLoadPopup* EnterSeaResourceLoadPopup::create(MWScene* scene, EnterSeaPopup* opener,
                                                             VillageDefinition* village, int group,
                                                             ResourceDefinition* current, int slotMaxLevel,
                                                             bool guided)
{
    // This has to come before the constructor, which calls retain on the opener without a check.
    // When both are null the log names the enter-sea popup.
    if (!opener || !village) {
        kiln::log("EnterSeaResourceLoadPopup::create: no %s; no popup", opener ? "village" : "enter-sea popup");
        return nullptr;
    }
    auto* popup = new EnterSeaResourceLoadPopup(scene, opener, village, group, current, guided);
    if (!popup->init(slotMaxLevel)) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Goes from each puzzle group to its active puzzle and on to that puzzle's resource; a gap at any
// step drops the group. Resources of the other board type, or with a sea load below 1, are left
// out, so the list can be empty.
std::vector<ResourceDefinition*> EnterSeaResourceLoadPopup::CollectCandidates(int group)
{
    std::vector<ResourceDefinition*> candidates;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return candidates;
    for (const auto& [groupId, puzzleGroup] : store->GetPuzzleGroups()) {
        const PuzzleDefinition* puzzle =
            puzzleGroup ? store->GetPuzzleDefinition(puzzleGroup->GetActivePuzzle()) : nullptr;
        ResourceDefinition* resource = puzzle ? store->GetResourceDefinition(puzzle->resourceId) : nullptr;
        // Two groups of one resource give it one tile.
        if (resource && resource->boardType == group && EnterSeaPopup::SeaLoadOf(resource) >= 1 &&
            std::find(candidates.begin(), candidates.end(), resource) == candidates.end())
            candidates.push_back(resource);
    }
    // The order matters beyond looks: in a forced guided loading, init gives the free unit to the
    // first tile of this list.
    std::stable_sort(candidates.begin(), candidates.end(), ResourceDefinition::CompareResources);
    return candidates;
}

bool EnterSeaResourceLoadPopup::init(int slotMaxLevel)
{
    if (!MWPopup::init())
        return false;
    LoadSeaPopupSheet();
    const std::vector<ResourceDefinition*> candidates = CollectCandidates(miGroup);
    // More than two rows of resources: the panel (and the frame) grow a row
    // at a time instead of letting tiles hang below the frame.
    const int rows = std::max(2, static_cast<int>((candidates.size() + kShipLoadColumns - 1) / kShipLoadColumns));
    // Nine candidates need (9 + 3) / 4 = 3 rows, so extra is 138 and the popup grows from 413 to
    // 551 high. Eight or fewer keep the two-row size, even an empty list.
    const float extra = (rows - 2) * kShipLoadRowStep;
    const kiln::Size size(585, 413 + extra);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame, -10);
    setContentSize(size);

    const kiln::Size panelSize(540, 300 + extra);
    const kiln::Vec2 panelAt((size.width - panelSize.width) / 2, 22);
    MWScale9Node* panel = MWScale9Node::create("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", panelSize);
    if (!panel)
        return false;
    panel->setPosition(panelAt);
    addChild(panel);
    // A sibling one step above the panel rather than its child, so the border is drawn over the
    // tiles and badges inside the panel. A missing border or frame is tolerated, while a missing
    // panel makes init fail.
    if (MWScale9Node* border = MWScale9Node::create("popup_bg_04.png", "popup_bg_05.png", "", panelSize)) {
        border->setPosition(panelAt);
        addChild(border, panel->getLocalZOrder() + 1);
    }
    mpTileMenu = kiln::Menu::create();
    mpTileMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpTileMenu->setPosition(0, 0);
    panel->addChild(mpTileMenu);

    // A guided first loading in a village that has none of them yet may load
    // the first one all the same.
    const bool forced = mbGuided && std::none_of(candidates.begin(), candidates.end(), [this](ResourceDefinition* r) {
                            return mpVillage->GetResourceQuantity(r->GetId()) > 0;
                        });
    const std::vector<EnterSeaPopup::SlotRecord*> slots = mpOpener->GetSlots();
    int index = 0;
    for (ResourceDefinition* resource : candidates) {
        const bool forcedTile = forced && index == 0;
        // Counts every box that holds the resource, this popup's own box included. With 3 units in
        // the village and 2 boxes loaded, 1 is left to offer.
        const long long onBoard = std::count_if(slots.begin(), slots.end(), [resource](const EnterSeaPopup::SlotRecord* s) {
            return s->resource == resource;
        });
        const long long available = mpVillage->GetResourceQuantity(resource->GetId()) - onBoard;
        // The count can drop below zero, for instance when a forced loading put a resource on
        // board that the village doesn't own: 0 - 1 = -1 is shown as 0.
        const int shown = forcedTile ? 1 : static_cast<int>(std::max(0LL, available));
        const bool locked = EnterSeaPopup::SlotLevelOf(resource) > slotMaxLevel;
        const bool current = resource == mpCurrent;
        kiln::MenuItemSprite* tile = CreateResourceTileButton(
            resource, shown, [this](kiln::Ref* sender) { ResourceTileCallback(sender); }, kShipLoadTileSize, current,
            available < 1 && !forcedTile, locked, current);
        if (!tile)
            continue;
        // The box's own resource stays tappable even with no unit left, because tapping it is how
        // the box is emptied. A forced tile gets no such exception from the level limit.
        if (!current && (shown <= 0 || locked))
            tile->setEnabled(false);
        const int column = index % kShipLoadColumns;
        const int row = index / kShipLoadColumns;
        // Positions are tile centres, 61 being half of 122. Columns fall at x = 76, 203, 330 and
        // 457; in a panel 300 high the rows fall at y = 226 and 88.
        tile->setPosition(15 + 61 + column * kShipLoadColumnStep, panelSize.height - 13 - 122 + 61 - row * kShipLoadRowStep);
        // GetTile searches by this tag, whereas ResourceTileCallback reads the resource from the
        // tile's user data.
        tile->setTag(resource->GetId());
        mpTileMenu->addChild(tile);
        mTiles.push_back(tile);
        if ((available >= 1 || forcedTile) && !locked) {
            kiln::Node* badge = EnterSeaPopup::CreateLoadBadge(EnterSeaPopup::SeaLoadOf(resource), miGroup == 1);
            badge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // Hangs the badge under the tile, overlapping its lower edge by 7.
            badge->setPosition(tile->getPositionX(), tile->getPositionY() - tile->getContentSize().height / 2 -
                                                         badge->getContentSize().height / 2 + 7);
            panel->addChild(badge, mpTileMenu->getLocalZOrder() + 1);
        }
        // Reached only when a tile was made, so a failed one leaves no hole in the grid and passes
        // the forced unit on to the next resource.
        ++index;
    }

    // Popup and panel grow by the same extra, so the text strip keeps its height: 413 - 300 - 44 -
    // 5 = 64.
    const kiln::Size textSize(panelSize.width, size.height - panelSize.height - 2 * panelAt.y - 5);
    if (MWGUIBackground* text = MWGUIBackground::create(textSize, false)) {
        text->setPosition((size.width - textSize.width) / 2, size.height - textSize.height - panelAt.y);
        addChild(text, 2);
        kiln::Label* label = CreateKitLabel(KitText(miGroup == 1 ? "go_to_sea_ship" : "go_to_sea_island"),
                                            kFontConfig20, 1, static_cast<unsigned>(size.width - 40));
        label->setColor(kiln::Color3B(99, 63, 39));
        label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        label->setPosition(textSize.width / 2, textSize.height / 2);
        text->addChild(label, 1);
    }

    mpButtonMenu = AddPopupButtonMenu(this, mpCloseButton, [this](kiln::Ref* sender) { CloseCallback(sender); });
    return true;
}

kiln::MenuItemSprite* EnterSeaResourceLoadPopup::GetTile(int resourceId) const
{
    for (kiln::MenuItemSprite* tile : mTiles)
        if (tile->getTag() == resourceId)
            return tile;
    return nullptr;
}

void EnterSeaResourceLoadPopup::ResourceTileCallback(kiln::Ref* sender)
{
    auto* tile = dynamic_cast<kiln::MenuItemSprite*>(sender);
    auto* resource = tile ? static_cast<ResourceDefinition*>(tile->getUserData()) : nullptr;
    if (!resource || mbDone)
        return;
    // The box's own resource empties it.
    mpCurrent = resource == mpCurrent ? nullptr : resource;
    // mpCurrent must already hold the new choice here, since CloseCallback posts it in the event.
    // Null empties the box.
    mpOpener->SetSlotResource(mpCurrent);
    MWScene::PlayGameSound(kPickSound, false);
    CloseCallback(sender);
}

// Closing without a tap posts the resource the box already had, so a listener can't tell it from a
// fresh pick by the event alone.
void EnterSeaResourceLoadPopup::CloseCallback(kiln::Ref*)
{
    if (mbDone)
        return;
    // Set before SetTouchEnabled, which reads it; from then on even a later call with true leaves
    // both menus disabled.
    mbDone = true;
    SetTouchEnabled(false);
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventSeaResourcePicked", kORVEventSeaResourcePicked,
                               new ORVEventData<ResourceDefinition*>(mpCurrent)));
    Close();
}

void EnterSeaResourceLoadPopup::SetTouchEnabled(bool enable)
{
    mbTouchEnabled = enable;
    for (kiln::Menu* menu : {mpButtonMenu, mpTileMenu})
        if (menu)
            menu->setEnabled(enable && !mbDone);
}
