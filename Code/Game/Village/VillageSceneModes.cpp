// The build and swap modes: markers over the slots that fit, a preview of
// the building as a ghost, and the tap that builds or swaps.
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Time/TimeManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageGuiSheet.h"
#include "Village/VillageSceneShared.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

// ---------------------------------------------------------------------------
// Build and swap modes

namespace {

// Rules without a case here, kFreeSlot among them, get the build marker. The hint rows in
// initNotifications use the same three frames, so the icon in the bar matches the marker on the
// map.
const char* villageMarkerImage(int rule)
{
    switch (rule) {
    case VillageScene::kUpgradeSlot:
        return "map_marker_upgrade.png";
    case VillageScene::kAnyUnlockedSlot:
        return "map_marker_swap.png";
    default:
        return "map_marker_build.png";
    }
}

} // namespace

// Opens build mode: the markers go up first, then the display around them, then the hint. Taps
// arrive through OnModeSlotTapped, and EndBuildMode is the way out. paidWithGold is kept until
// then because LogBuildingBuilt splits the price by it.
void VillageScene::StartBuildMode(EntityDefinition* entity, bool paidWithGold)
{
    if (!entity || !mpVillage)
        return;
    if (!mbNotificationsShowing)
        SetNotificationsShowing(true);
    if (miMode != kNormalMode)
        return;
    miMode = kBuildMode;
    mpBuildEntity = entity;
    mbPaidWithGold = paidWithGold;
    // An entity with slot variants counts as an upgrade and gets the upgrade markers and hint; one
    // without goes onto free slots.
    const bool upgrade = !entity->slotVariants.empty();
    if (!ShowSlotMarkers(entity, upgrade ? kUpgradeSlot : kFreeSlot, true)) {
        // Nothing was placed: the mode ends as cancelled.
        kiln::log("VillageScene: no slot takes %d, the build mode ends", entity->id);
        EndBuildMode(true);
        return;
    }
    // Comes after the markers because ScrollToNearestSlot, called inside, picks from mSlotMarkers
    // and does nothing while it is empty.
    EnterModeDisplay(entity);
    ShowModeHint(upgrade ? kUpgradeHint : kBuildHint);
    if (mpVillage->GetId() == 3) {
        TutorialManager* tutorial = TutorialManager::getInstance();
        if (tutorial && !tutorial->wasTutorialPlayed(41))
            tutorial->playOrQueueTutorial(this, 41);
    }
    dispatchEvent(new ORVEvent("BuildModeStarted", kORVEventBuildModeStarted));
}

// Closes build mode, built or cancelled. In another mode the call does nothing, so a repeat sends
// no second event. Entity and slot are copied first, since the members are cleared before the
// closing event goes out.
void VillageScene::EndBuildMode(bool cancelled)
{
    if (miMode != kBuildMode)
        return;
    EntityDefinition* entity = mpBuildEntity;
    MapSlotDefinition* selected = mpSelectedSlot;
    // The log wants proof of the build: the selected slot must now hold this entity. It also reads
    // mbPaidWithGold, so it has to run before that flag is reset below.
    if (!cancelled && selected && entity && entity->id == selected->GetCurrentEntityId())
        LogBuildingBuilt(entity);
    if (mpVillage)
        mpVillage->RefreshAvailableTools();
    LeaveModeDisplay();
    if (mpVillage && mpVillage->GetId() == 1) {
        TutorialManager* tutorial = TutorialManager::getInstance();
        if (!tutorial)
            ;
        else if (selected && !cancelled && selected->spotType == 501)
            tutorial->playOrQueueTutorial(this, 42);
        else if (tutorial->wasTutorialPlayed(42))
            tutorial->playOrQueueTutorial(this, 3);
        else if (tutorial->wasTutorialPlayed(3))
            tutorial->playOrQueueTutorial(this, 4);
    }
    if (!cancelled && entity && entity->id == kLighthouseEntity && IsLighthouseLessonDue(true))
        if (TutorialManager* tutorial = TutorialManager::getInstance(); tutorial && !tutorial->wasTutorialPlayed(57))
            tutorial->playOrQueueTutorial(this, 57);
    mpBuildEntity = nullptr;
    mpSelectedSlot = nullptr;
    mbPaidWithGold = false;
    releasePreviewGraphics();
    miMode = kNormalMode;
    const PNManager* notices = PNManager::getInstance();
    if (!notices || !notices->HasQueuedNotifications())
        SetNotificationsShowing(false);
    SetNotificationsEnabled(true);
    // Sent last, with the members cleared and the mode back to normal, so a listener finds the
    // scene ready for the next mode.
    if (cancelled)
        dispatchEvent(new ORVEvent("BuildModeCancelled", kORVEventBuildModeCancelled));
    else
        dispatchEvent(new ORVEvent("BuildModeEnded", kORVEventBuildModeEnded, new ORVEventData<EntityDefinition*>(entity)));
}

void VillageScene::LogBuildingBuilt(const EntityDefinition* entity)
{
    const DefinitionsManager* definitions = villagescene::villageDefinitions();
    if (!Fuseboxx::IsEnabled() || !mpVillage || !definitions ||
        std::find(definitions->special_building_ids.begin(), definitions->special_building_ids.end(), entity->id) !=
            definitions->special_building_ids.end())
        return;
    // A price counts as coins or as runes, never both. A building priced 50 in CurrencyGold gives
    // coins 50 and runes 0; the same price in another currency gives 0 and 50. When mbPaidWithGold
    // is false both are 0 and the first flag of the log data is true.
    const int coins = mbPaidWithGold && entity->priceCurrency == CurrencyGold ? entity->GetPrice() : 0;
    const int runes = mbPaidWithGold && entity->priceCurrency != CurrencyGold ? entity->GetPrice() : 0;
    const bool closed = mpVillage->GetVillageState() == 4;
    auto* named = new FuseboxxFieldData{!mbPaidWithGold, coins > 0, runes > 0, closed};
    named->text = entity->nameKey;
    FuseboxxHelper::Log("Building built", "Building name", entity->nameKey, 30, named);
    FuseboxxHelper::Log("Building built", "Village ID", 4,
                        new FuseboxxBuildingBuiltVillageData{mpVillage->GetId(), coins, runes, !mbPaidWithGold,
                                                             coins > 0, runes > 0, closed},
                        static_cast<float>(mpVillage->GetId()));
}

void VillageScene::EnterModeDisplay(const EntityDefinition* entity)
{
    HideMapIcons();
    HideInterfaceForSwapAndBuildMode();
    HideEntityIcons();
    ScrollToNearestSlot();
    releasePreviewGraphics();
    mpPreviewGraphics = EntityGraphicalRepresentation::create(entity);
    if (!mpPreviewGraphics)
        return;
    // The preview is not added to the map, so this reference keeps it alive between taps;
    // releasePreviewGraphics gives it back.
    mpPreviewGraphics->retain();
    mpPreviewGraphics->startAnimation();
    // Read once here because the ghost is a plain sprite without these values; PreviewSlot uses
    // them to stand it where placeOnSlot would put a real building.
    mPreviewAnchorOffset = mpPreviewGraphics->getGroundOffset();
    miPreviewDepthBase = mpPreviewGraphics->getDepthBase();
}

// Undoes EnterModeDisplay for both modes and saves. The callers reset miMode and mpSwapSource
// after it returns, not before, because EndSlotPreview reads them to put the previewed building
// back.
void VillageScene::LeaveModeDisplay()
{
    HideModeBar();
    RefreshMapIcons();
    ShowInterfaceForSwapAndBuildMode();
    ShowEntityIcons();
    // A build may have finished the village: its caravan comes.
    CreateCaravan();
    EndSlotPreview();
    removeGhost();
    RemoveSlotMarkers(true);
    SaveModeChange();
}

// Village, profile and time are written in one transaction, so that a spent price and the change
// it paid for are not stored apart. A manager that does not exist is left out.
void VillageScene::SaveModeChange()
{
    villagescene::saveInOneTransaction([this] {
        Save();
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
        if (TimeManager* time = TimeManager::getInstance())
            time->Save(false);
    });
}

// Opens swap mode for the building on a taken slot. The slot's data stays as it is until SwapSlot;
// on the map the building is just hidden, with a ghost in its place.
void VillageScene::StartSwapMode(MapSlotDefinition* slot)
{
    if (!slot || slot->IsFree() || miMode != kNormalMode || mbBuildInProgress)
        return;
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(slot->GetCurrentEntityId()) : nullptr;
    if (!entity)
        return;
    miMode = kSwapMode;
    mpSwapSource = slot;
    if (!ShowSlotMarkers(entity, kAnyUnlockedSlot, true)) {
        EndSwapMode();
        return;
    }
    EnterModeDisplay(entity);
    ShowModeHint(kSwapHint);
    // The ghost wears the building's own colours. They are set once here, as PreviewSlot changes
    // colours in build mode only.
    if (mpPreviewGraphics) {
        mpPreviewGraphics->setPrimaryColor(slot->primaryColor);
        mpPreviewGraphics->setSecondaryColor(slot->secondaryColor);
    }
    if (slot->graphics)
        slot->graphics->setVisible(false);
    // The first preview shows the building on its own slot, without a price bar since staying is
    // free. It also makes the source mpPreviewSlot, so tapping the source right away counts as the
    // confirming tap.
    mpSelectedSlot = slot;
    PreviewSlot(true);
    dispatchEvent(new ORVEvent("SwapModeStarted", kORVEventSwapModeStarted));
}

// Closes swap mode after a swap or when the player backs out. source->graphics is what stands on
// the source slot by now: its own building after a cancel, the target's former one after a swap,
// null if the target was free.
void VillageScene::EndSwapMode()
{
    if (miMode != kSwapMode)
        return;
    MapSlotDefinition* source = mpSwapSource;
    if (source && source->graphics) {
        source->graphics->setVisible(true);
        ShowUnlockGroupItems(source, true);
        HideRemoveGroupItems(source, true);
    }
    LeaveModeDisplay();
    mpSwapSource = nullptr;
    mpSelectedSlot = nullptr;
    releasePreviewGraphics();
    miMode = kNormalMode;
    dispatchEvent(new ORVEvent("SwapModeEnded", kORVEventSwapModeEnded));
}

// The source itself is free, and a negative price counts as zero, so the payment in
// OnModeSlotTapped cannot add gold. A defined price of 100 gives 100 for another slot; -5 gives 0.
int VillageScene::GetSwapPrice(const MapSlotDefinition* target) const
{
    if (!target || target == mpSwapSource)
        return 0;
    const DefinitionsManager* definitions = villagescene::villageDefinitions();
    return definitions ? std::max(0, definitions->swap_buildings_price) : 0;
}

// Both modes work in two steps: the first tap on a slot previews it, and a tap on the slot already
// previewed carries the action out. Tapping a different slot moves the preview and starts over.
void VillageScene::OnModeSlotTapped(MapSlotDefinition* slot)
{
    if (miMode == kSwapMode) {
        if (!mpSwapSource || slot->spotType != mpSwapSource->spotType || !slot->unlocked)
            return;
        mpSelectedSlot = slot;
        if (slot != mpPreviewSlot) {
            PlayGameSound(88, false);
            PreviewSlot(false);
            ShowModeHint(kSwapConfirmHint);
            return;
        }
        const int price = GetSwapPrice(slot);
        Profile* profile = Profile::getInstance();
        // Past this check a price above zero also means that profile is not null, which the
        // payment below relies on.
        if (price > 0 && (!profile || profile->GetCurrencyAmount(CurrencyGold) < price)) {
            // The swap waits for the gold; the mode stays.
            ShowPopupForMoreCurrency(CurrencyGold, "swap buildings");
            return;
        }
        if (price > 0) {
            if (Fuseboxx::IsEnabled())
                FuseboxxHelper::Log("Building moved", "Village ID", 3,
                                    new FuseboxxBuildingMovedData{profile->Level, price,
                                                                  profile->GetCurrencyAmount(CurrencyGold),
                                                                  profile->GetCurrencyAmount(CurrencyRunes),
                                                                  !slot->IsFree()},
                                    static_cast<float>(mpVillage ? mpVillage->GetId() : -1));
            profile->AddGold(-price, "swap building");
            if (TopBar* bar = GetTopBar())
                bar->Refresh(TopBar::kCoinsElement, true);
        }
        SwapSlot();
        return;
    }
    if (miMode != kBuildMode || !CanBuildOnSlot(slot, mpBuildEntity))
        return;
    mpSelectedSlot = slot;
    if (slot == mpPreviewSlot) {
        BuildEntity(slot, mpBuildEntity, false, true);
    } else {
        PlayGameSound(88, false);
        PreviewSlot(false);
        ShowModeHint(kConfirmHint);
    }
    dispatchEvent(new ORVEvent("SelectedBuildingSlot", kORVEventSelectedBuildingSlot));
}

// Stands a building on a slot. Its depth is the building's base minus the slot's y, so what stands
// lower on the map is drawn in front: with a base of 1000, y 300 gives 700 and y 200 gives 800.
// Null, or a node of another type, is passed over.
void VillageScene::placeOnSlot(kiln::Node* graphics, const MapSlotDefinition* at)
{
    auto* building = dynamic_cast<EntityGraphicalRepresentation*>(graphics);
    if (!building || !at)
        return;
    building->setPosition(at->position + building->getGroundOffset());
    building->setLocalZOrder(building->getDepthBase() - static_cast<int>(at->position.y));
}

// Carries out the swap in two halves: the data at once, the pictures in a timed sequence. They
// change places after 2.0 seconds and the mode closes 0.8 later, 2.8 in all.
void VillageScene::SwapSlot()
{
    MapSlotDefinition* source = mpSwapSource;
    MapSlotDefinition* target = mpSelectedSlot;
    if (!source || !target || mbBuildInProgress || !mpMap)
        return;
    // Held until the sequence ends. It turns away a second swap, and OnModeBarClosed ignores the
    // close button while it is set.
    mbBuildInProgress = true;
    SetInteractive(false);
    // The exchange is kept and saved with its payment now; the animation
    // only moves the pictures.
    if (target != source) {
        std::swap(source->entityHistory, target->entityHistory);
        std::swap(source->primaryColor, target->primaryColor);
        std::swap(source->secondaryColor, target->secondaryColor);
    }
    SaveModeChange();
    auto* moved = dynamic_cast<EntityGraphicalRepresentation*>(source->graphics);
    const int depth = moved ? moved->getDepthBase() - static_cast<int>(source->position.y) : 0;
    PlayBuildDust(target, moved, depth);
    RemoveSlotMarkers(true);
    HideModeBar();
    const int sourceId = source->id;
    const int targetId = target->id;
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(2.0f), kiln::CallFunc::create([this, sourceId, targetId] {
            MapSlotDefinition* from = mLayout.GetSlot(sourceId);
            MapSlotDefinition* to = mLayout.GetSlot(targetId);
            // The target's building may be standing at the source for the preview. It goes back to
            // its own slot before the graphics pointers change hands, while EndSlotPreview still
            // finds the right one.
            EndSlotPreview();
            removeGhost();
            // This leaves just the one callback; the next still runs and ends the mode, also when
            // the source was chosen again.
            if (!from || !to || from == to)
                return;
            std::swap(from->graphics, to->graphics);
            for (MapSlotDefinition* slot : {from, to})
                if (slot->graphics) {
                    placeOnSlot(slot->graphics, slot);
                    slot->graphics->setVisible(true);
                }
            // If the target was free, the source is empty now and gets its bare-slot items back;
            // otherwise it holds the target's former building and those items stay hidden.
            if (from->graphics) {
                HideRemoveGroupItems(from, true);
                ShowUnlockGroupItems(from, true);
            } else {
                RestoreRemoveGroupItems(from, true);
                HideUnlockGroupItems(from, true);
            }
            HideRemoveGroupItems(to, true);
            ShowUnlockGroupItems(to, true);
        }),
        kiln::DelayTime::create(0.8f), kiln::CallFunc::create([this] {
            mbBuildInProgress = false;
            SetInteractive(true);
            EndSwapMode();
        }),
        nullptr));
}

// Shows how the building would look on mpSelectedSlot. The earlier preview is undone first, so
// EndSlotPreview has just one altered slot to remember.
void VillageScene::PreviewSlot(bool withoutPriceBar)
{
    EndSlotPreview();
    MapSlotDefinition* slot = mpSelectedSlot;
    if (!slot || !mpMap)
        return;
    mpPreviewSlot = slot;
    if (miMode == kBuildMode && mpPreviewGraphics && mpBuildEntity) {
        // An upgrade keeps custom colours: a built slot whose colour is not the default passes it
        // to the preview. A free slot, or a default colour, takes the new entity's own.
        const bool built = !slot->IsFree();
        mpPreviewGraphics->setPrimaryColor(built && !HasDefaultPrimaryColor(slot) ? slot->primaryColor
                                                                                  : mpBuildEntity->GetPrimaryColor());
        mpPreviewGraphics->setSecondaryColor(built && !HasDefaultSecondaryColor(slot)
                                                 ? slot->secondaryColor
                                                 : mpBuildEntity->GetSecondaryColor());
    }
    removeGhost();
    if (mpPreviewGraphics) {
        // The preview is drawn once into a picture that pulses over the slot.
        const kiln::Vec2 position = mpPreviewGraphics->getPosition();
        // Moved to the origin while it is drawn, so that its own position does not shift the
        // picture, then put back.
        mpPreviewGraphics->setPosition(kiln::Vec2::ZERO);
        mpPreviewGhost = RenderNodeToSprite(mpPreviewGraphics);
        mpPreviewGraphics->setPosition(position);
    }
    if (mpPreviewGhost) {
        mpPreviewGhost->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        mpPreviewGhost->setOpacity(96);
        mpPreviewGhost->runAction(PulsateOpacity::create(96, 144));
        mpPreviewGhost->setPosition(slot->position + mPreviewAnchorOffset);
        mpPreviewGhost->setRotation(slot->rotation);
        // The same sum as in placeOnSlot, from the depth kept by EnterModeDisplay, so the ghost
        // sorts among the buildings like a real one.
        mpMap->addChild(mpPreviewGhost, miPreviewDepthBase - static_cast<int>(slot->position.y));
    }
    // Faded but not removed: the price bar takes its position from the marker, and EndSlotPreview
    // fades it in again.
    fadeMarker(slot, false);
    HideRemoveGroupItems(slot, true);
    if (slot->graphics) {
        // In build mode the old building makes way for the ghost. In a swap the target's building
        // is shown at the source, where it would end up.
        if (miMode == kBuildMode) {
            slot->graphics->setVisible(false);
        } else if (mpSwapSource) {
            placeOnSlot(slot->graphics, mpSwapSource);
            HideRemoveGroupItems(mpSwapSource, true);
        }
    }
    if (mpPriceBar) {
        mpPriceBar->removeFromParent();
        mpPriceBar = nullptr;
    }
    kiln::Sprite* marker = GetSlotMarker(slot);
    if (miMode != kSwapMode || withoutPriceBar || !marker || !mpMarkerLayer)
        return;
    MWScaleBar* bar = MWScaleBar::create("gui_tool_btn_01.png", "gui_tool_btn_02.png", 110.0f);
    if (!bar)
        return;
    // Sixteen characters hold the longest int: eleven with the sign, plus the closing zero.
    char price[16];
    std::snprintf(price, sizeof price, "%d", GetSwapPrice(slot));
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(price, kFontConfig20Bold, kiln::TextHAlignment::CENTER, 0)
                               : kiln::Label::createWithSystemFont(price, "sans-serif", 20);
    kiln::Sprite* coin = kiln::Sprite::createWithSpriteFrameName("gui_coins.png");
    const kiln::Size size = bar->getContentSize();
    float width = label ? label->getContentSize().width : 0.0f;
    if (coin)
        width += coin->getContentSize().width + 4.0f;
    // Label, gap of 4 and coin are centred as one row. In a bar 110 wide, a label of 30 and a coin
    // of 24 make a width of 58: the label starts at 26, the coin at 60, and 26 stay free on the
    // right.
    float x = (size.width - width) / 2;
    if (label) {
        label->setAnchorPoint(kiln::Vec2(0.0f, 0.5f));
        label->setPosition(x, size.height / 2);
        bar->addChild(label, 1);
        x += label->getContentSize().width + 4.0f;
    }
    if (coin) {
        coin->setAnchorPoint(kiln::Vec2(0.0f, 0.5f));
        coin->setPosition(x, size.height / 2);
        bar->addChild(coin, 1);
    }
    bar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    bar->setPosition(marker->getPosition() + kiln::Vec2(0, marker->getContentSize().height / 2));
    mpMarkerLayer->addChild(bar, marker->getLocalZOrder());
    mpPriceBar = bar;
}

// Undoes what PreviewSlot did to mpPreviewSlot and forgets the slot, so a second call changes no
// slot. The ghost is just hidden here; removeGhost takes it off the map.
void VillageScene::EndSlotPreview()
{
    if (MapSlotDefinition* slot = mpPreviewSlot) {
        if (slot->graphics) {
            if (miMode == kSwapMode) {
                placeOnSlot(slot->graphics, slot);
                RestoreRemoveGroupItems(mpSwapSource, true);
            } else {
                slot->graphics->setVisible(true);
            }
        }
        // True for a free slot and for a building that is still hidden, such as the swap source
        // while the mode runs: nothing is seen there, so the items come back.
        if (!slot->graphics || !slot->graphics->isVisible())
            RestoreRemoveGroupItems(slot, true);
        fadeMarker(slot, true);
        mpPreviewSlot = nullptr;
    }
    if (mpPreviewGhost)
        mpPreviewGhost->setVisible(false);
}

void VillageScene::removeGhost()
{
    if (!mpPreviewGhost)
        return;
    mpPreviewGhost->removeFromParent();
    mpPreviewGhost = nullptr;
}

void VillageScene::releasePreviewGraphics()
{
    if (!mpPreviewGraphics)
        return;
    // The preview animates outside the map (it is drawn into the ghost):
    // its actions would hold it, and it the action manager, for good.
    mpPreviewGraphics->cleanup();
    mpPreviewGraphics->release();
    mpPreviewGraphics = nullptr;
}

kiln::Sprite* VillageScene::GetSlotMarker(MapSlotDefinition* slot) const
{
    const auto it = mSlotMarkers.find(slot);
    return it == mSlotMarkers.end() ? nullptr : it->second;
}

// A fade still running is stopped first, or two fades would pull at the same opacity when taps
// follow quickly.
void VillageScene::fadeMarker(MapSlotDefinition* slot, bool in)
{
    kiln::Sprite* marker = GetSlotMarker(slot);
    if (!marker)
        return;
    marker->stopAllActions();
    marker->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(villagescene::kVillageGroupFadeTime, in ? 255 : 0)));
}

// Puts markers on the slots that fit and tells whether at least one was made; both start methods
// end the mode on false. mSlotMarkers holds plain pointers to sprites that mpMarkerLayer owns, so
// the two must be emptied together, as RemoveSlotMarkers does.
bool VillageScene::ShowSlotMarkers(const EntityDefinition* entity, int rule, bool fade)
{
    if (!mpMarkerLayer)
        return false;
    LoadVillageGuiSheet();
    bool any = false;
    for (MapSlotDefinition* slot : GetSlotsForEntity(entity, rule)) {
        kiln::Sprite* marker = kiln::Sprite::createWithSpriteFrameName(villageMarkerImage(rule));
        if (!marker)
            continue;
        marker->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        marker->setPosition(slot->position + kiln::Vec2(0, -20));
        marker->setRotation(slot->rotation);
        mpMarkerLayer->addChild(marker, 0);
        mSlotMarkers[slot] = marker;
        if (fade) {
            marker->setOpacity(0);
            marker->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(villagescene::kVillageGroupFadeTime, 255)));
        }
        any = true;
    }
    return any;
}

void VillageScene::RemoveSlotMarkers(bool fade)
{
    // Cleared first, even for a fade: the nodes live on a little, but they remove themselves at
    // its end and no pointer to them may remain.
    mSlotMarkers.clear();
    mpPriceBar = nullptr;
    if (!mpMarkerLayer)
        return;
    if (!fade) {
        mpMarkerLayer->removeAllChildren();
        return;
    }
    // RemoveSelf runs when the fade is over, not inside this loop, so the list of children does
    // not change while it is walked. The price bar is a child too and goes the same way.
    for (kiln::Node* child : mpMarkerLayer->getChildren()) {
        child->stopAllActions();
        child->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(villagescene::kVillageGroupFadeTime, 0)),
                                                kiln::RemoveSelf::create(true), nullptr));
    }
}

// Compares sideways distance alone, from the middle of the view to the middle of a marker. With
// the view's centre at 500 and markers at 560 and 900, the nearest is 60 away and the map stays;
// with 900 alone, 400 is above 75 and it scrolls.
void VillageScene::ScrollToNearestSlot()
{
    if (!mpMap || mSlotMarkers.empty())
        return;
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 centre = mpMap->convertToNodeSpace(director->getVisibleOrigin() +
                                                        kiln::Vec2(director->getVisibleSize().width / 2,
                                                                   director->getVisibleSize().height / 2));
    kiln::Sprite* nearest = nullptr;
    float best = 0.0f;
    for (const auto& [slot, marker] : mSlotMarkers) {
        const float distance = std::abs(marker->getBoundingBox().getMidX() - centre.x);
        if (!nearest || distance < best) {
            nearest = marker;
            best = distance;
        }
    }
    if (nearest && best > 75.0f)
        ScrollToNode(nearest, best);
}

void VillageScene::HideInterfaceForSwapAndBuildMode()
{
    SetNotificationsEnabled(false);
    // MoveBy is relative, so hiding twice would lift the top bar by 300, and the single return of
    // 150 would leave it too high. The flag keeps the moves in pairs.
    if (mbModeInterfaceHidden)
        return;
    mbModeInterfaceHidden = true;
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->Hide();
    if (TopBar* top = GetTopBar())
        top->runAction(kiln::Sequence::create(kiln::EaseOut::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, 150)), 0.3f),
                                              kiln::CallFunc::create([top] { top->setVisible(false); }), nullptr));
}

void VillageScene::ShowInterfaceForSwapAndBuildMode()
{
    // The bars may not have been hidden at all, as when StartBuildMode finds no slot and ends
    // before EnterModeDisplay; moving the top bar down then would misplace it.
    if (!mbModeInterfaceHidden)
        return;
    mbModeInterfaceHidden = false;
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->Show();
    if (TopBar* top = GetTopBar()) {
        // The hiding sequence ends by making the bar invisible, so it has to be shown before it
        // slides back.
        top->setVisible(true);
        top->runAction(kiln::EaseIn::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, -150)), 0.3f));
    }
    // The notices the mode held back come once the bars are in: a swap
    // ends with nothing else to let them show again. A mode begun in the
    // meantime keeps them held.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.3f), kiln::CallFunc::create([this] {
                                         if (miMode == kNormalMode && !mbModeInterfaceHidden)
                                             SetNotificationsEnabled(true);
                                     }),
                                     nullptr));
}
