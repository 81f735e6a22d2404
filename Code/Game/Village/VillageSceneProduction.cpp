// What a tap on a building does: collecting its production, its menu,
// painting, the ready marks, the notice board and the surf shack.
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Kingdom/EnterVillageNameData.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Profile/Profile.h"
#include "Time/TimeManager.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/PaintPopupData.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageProduction.h"
#include "Village/VillageSceneDocument.h"
#include "Village/VillageSceneShared.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Sprite.h"

namespace {

// Over the map and the bars, under the popups.
constexpr int kVillageBuildingMenuZ = 35;
// The paint animation plays this long before the colours show.
constexpr float kVillagePaintTime = 1.5f;

} // namespace

// ---------------------------------------------------------------------------
// Building taps and production

void VillageScene::onBuildingClicked(MapSlotDefinition* slot)
{
    // Sorts a tap by what stands on the slot: the signpost, the notice board, a former portal and
    // the surf shack have answers of their own, and everything else goes to HandleSlotTap.
    if (!slot || slot->IsFree())
        return;
    // The signpost is recognised by its node, not by an entity id. The null test comes first
    // because a slot without graphics would otherwise equal an unset mpSignpost.
    if (slot->graphics && slot->graphics == mpSignpost) {
        PlayGameSound(1, false);
        if (mpVillage)
            TryToAddPopup(EnterVillageNamePopup::kPopupType, new EnterVillageNameData(mpVillage->GetId(), {}), false);
        return;
    }
    const int entity = slot->GetCurrentEntityId();
    if (entity == kNoticeBoardEntity) {
        OnNoticeBoardClicked(slot);
        return;
    }
    if (entity == VillageSceneDocument::kFormerPortalEntity) {
        ShowBuildingDialog(kFormerPortalDialog);
        return;
    }
    // While a wipeout runs this test fails, and a tap on the shack is handled like one on an
    // ordinary building instead of starting a second show.
    if (entity == kSurfShackEntity && !mbWipeoutRunning) {
        const Profile* profile = Profile::getInstance();
        // The interface is hidden when the play count is a multiple of kWipeoutShowEvery. If that
        // were 3, plays begun at counts 0, 3 and 6 would hide it. Without a profile it is hidden
        // as well.
        StartWipeout(!profile || profile->WipeoutPlayCount % kWipeoutShowEvery == 0);
        return;
    }
    HandleSlotTap(slot);
}

// Returns true once the dialog event has been dispatched, and false with a log line when the store
// or the dialog is missing.
bool VillageScene::ShowBuildingDialog(int dialogId)
{
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    DialogDefinition* dialog = definitions ? definitions->GetDialogDefinition(dialogId) : nullptr;
    if (!dialog) {
        kiln::log("VillageScene: no dialog %d to show", dialogId);
        return false;
    }
    dispatchEvent(new ORVEvent("Displaying dialog notification", kORVEventDisplayDialog,
                               new DisplayDialogData(dialog, -1, nullptr, nullptr)));
    return true;
}

// Starts the surfer's show through the labor office and leaves the tidying up to the callback.
// hideInterface is captured there, so a show that hid the bars is also the one that brings them
// back.
void VillageScene::StartWipeout(bool hideInterface)
{
    dispatchEvent(new ORVEvent("Surfer activated", kORVAchievementSurferActivated));
    // The callback has to come after wipeout() has returned: the lines below set the running flag
    // and hide the interface, and would undo its work if it ran inside the call.
    const bool started = mpLaborOffice && mpLaborOffice->wipeout([this, hideInterface] {
        PlaySceneMusic();
        mbWipeoutRunning = false;
        if (hideInterface)
            SetInterfaceVisible(true);
        if (Profile* profile = Profile::getInstance()) {
            // A play is counted when the callback runs, not at the start, so a show that was
            // refused doesn't move the count towards the next hidden interface. The count stops at
            // INT_MAX.
            if (profile->WipeoutPlayCount < INT_MAX)
                ++profile->WipeoutPlayCount;
            villagescene::saveInOneTransaction([profile] { profile->SaveWithAchievements(); });
        }
    });
    mbWipeoutRunning = started;
    if (started) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlayMusic(kWipeoutMusic, true, true);
    } else {
        PlaySceneMusic();
    }
    // A refused start passes true here, so the interface doesn't stay hidden with no callback
    // coming to restore it.
    if (hideInterface)
        SetInterfaceVisible(!started);
}

// A tap either collects finished production or opens the building's menu, never both: the
// collecting branch returns before the menu code.
void VillageScene::HandleSlotTap(MapSlotDefinition* slot)
{
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(slot->GetCurrentEntityId()) : nullptr;
    TimeManager* time = TimeManager::getInstance();
    // Tag 0 stands for no production to look up, which covers an unknown entity and a scene
    // without mpProduction. Such a building goes straight to its menu.
    const uint64_t tag = entity && mpProduction ? mpProduction->GetProductionTag(entity) : 0;
    if (entity && time && tag != 0 && time->IsEventFinished(tag)) {
        kiln::log("VillageScene: collected the production of %d on slot %d", entity->id, slot->id);
        // The drops appear at the tapped building, even if the mark stood on another of its kind.
        SpawnBuildingBonusDrops(entity, slot->position, true);
        // One timer for every building of the kind: its mark goes from the
        // one that carries it, whichever of them was tapped.
        for (auto& [id, other] : mLayout.slots)
            if (other->GetCurrentEntityId() == entity->id)
                RemoveReadyMark(other.get());
        if (Fuseboxx::IsEnabled())
            LogBuildingCurrencyGained(entity);
        // Has to come before the save, so that the timers are written with the new run in them. If
        // the finished event stayed in place, the next tap would collect again.
        RestartProduction(entity);
        // The timers, the scene and the village change together here, so they are written in a
        // single transaction.
        villagescene::saveInOneTransaction([this, time] {
            time->Save(false);
            Save();
            if (mpVillage)
                mpVillage->Save();
        });
        return;
    }
    // A tap on the slot whose menu was opened last does not open it a second time.
    if (mpContextMenuSlot == slot)
        return;
    SpawnBuildingContextMenu(slot, &mTouchBegan);
    mpContextMenuSlot = slot;
}

// Opens the menu for a slot at a point given in the map's coordinates, or at the slot's own
// position when point is null. Any earlier menu is closed first, so mpBuildingMenu refers to one
// menu at a time.
void VillageScene::SpawnBuildingContextMenu(MapSlotDefinition* slot, const kiln::Vec2* point)
{
    PlayGameSound(87, false);
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    EntityDefinition* entity = definitions && slot ? definitions->GetEntityDefinition(slot->GetCurrentEntityId()) : nullptr;
    if (!entity || !mpVillage)
        return;
    if (mpBuildingMenu) {
        mpBuildingMenu->close();
        mpBuildingMenu = nullptr;
    }
    const kiln::Vec2 local = point ? *point : slot->position;
    // The menu becomes a child of the scene, not of the map, so the point is converted to world
    // space before it is used as the menu's position.
    const kiln::Vec2 world = mpMap ? mpMap->convertToWorldSpace(local) : local;
    VillageBuildingMenu* menu = VillageBuildingMenu::create(world, entity, mpVillage);
    if (!menu)
        return;
    menu->setPosition(world);
    addChild(menu, kVillageBuildingMenuZ);
    mpBuildingMenu = menu;
    // The map icons under the menu wait until it closes.
    DisableCoveredMenuItems(menu->getTooltip());
    DisableCoveredMenuItems(menu->getButtonRow());
    menu->fadeIn();
    // The cast gives null for a slot without graphics or with graphics of another class, and the
    // paint button then stays hidden.
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics);
    const bool paintable = graphics && (graphics->hasPrimaryColorParts() || graphics->hasSecondaryColorParts());
    menu->setPaintButtonVisible(mpVillage->paintingAllowed && paintable);
    // The count includes this slot itself: 1 means there is nowhere to swap to, 2 is the first
    // count that shows the button.
    menu->setSwapButtonVisible(mpVillage->swappingAllowed && CountSlotsOfType(slot->spotType) > 1);
    // The callbacks keep the id, not the pointer, and look the slot up again when a button is
    // pressed, because the layout may have changed while the menu was open.
    const int slotId = slot->id;
    menu->setSwapCallback([this, slotId] {
        kiln::log("swap");
        StartSwapMode(mLayout.GetSlot(slotId));
    });
    menu->setPaintCallback([this, slotId] {
        kiln::log("paint");
        MapSlotDefinition* painted = mLayout.GetSlot(slotId);
        DefinitionsManager* store = villagescene::villageDefinitions();
        EntityDefinition* building = painted && store ? store->GetBuildingDefinition(painted->GetCurrentEntityId()) : nullptr;
        if (!building)
            return;
        miPaintSlotId = slotId;
        TryToAddPopup(12, new PaintPopupData(building, painted->primaryColor, painted->secondaryColor, slotId), false);
    });
}

// Puts the new colours into the slot and saves them at once, while the building on screen changes
// only after the paint animation has had its time. If the scene goes away in between, only the
// visual change is lost.
void VillageScene::Paint(MapSlotDefinition* slot, const kiln::Color3B& primary, const kiln::Color3B& secondary)
{
    if (!slot)
        return;
    // Kept and saved before anything plays: the popup's debit and this
    // save share its save transaction.
    slot->primaryColor = primary;
    slot->secondaryColor = secondary;
    Save();
    PlayGameSound(74, false);
    if (const Profile* profile = Profile::getInstance(); profile && Fuseboxx::IsEnabled()) {
        const DefinitionsManager* definitions = villagescene::villageDefinitions();
        const int64_t price = definitions ? definitions->paint_price : 0;
        // The price is added back to the gold, so the event reports the balance before the
        // payment: with 70 left, nothing pending and a price of 30 it says 100.
        FuseboxxHelper::Log("Building painted", "Village ID", 2,
                            new FuseboxxBuildingData{profile->Level, price,
                                                     price + profile->Gold + profile->PendingGoldChange,
                                                     int64_t{profile->Runes} + profile->PendingRunesChange},
                            static_cast<float>(mpVillage ? mpVillage->GetId() : -1));
    }
    // Without graphics or a map there is nothing to animate. The colours are already stored by
    // then.
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics);
    if (!graphics || !mpMap)
        return;
    if (SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::create("Animations/paint_animation.sam")) {
        // For a building that has only secondary parts the two colours trade places, so the
        // animation's first colour is the one that will show on the building.
        const bool primaryParts = graphics->hasPrimaryColorParts();
        animation->SetSpriteColor(primaryParts ? primary : secondary);
        animation->SetSecondSpriteColor(primaryParts ? secondary : primary);
        animation->setPosition(slot->position + graphics->getGroundOffset());
        mpMap->addChild(animation, graphics->getLocalZOrder() + 1);
        animation->PlaySectionOnceAndRemove("01");
    }
    const int slotId = slot->id;
    // After the delay the slot and its graphics are looked up afresh, since either may have been
    // replaced. The colours are read from the slot, not captured, so of two paintings in quick
    // succession the later one shows.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kVillagePaintTime), kiln::CallFunc::create([this, slotId] {
                                         MapSlotDefinition* painted = mLayout.GetSlot(slotId);
                                         auto* shown = painted ? dynamic_cast<EntityGraphicalRepresentation*>(painted->graphics)
                                                               : nullptr;
                                         if (!shown)
                                             return;
                                         shown->setPrimaryColor(painted->primaryColor);
                                         shown->setSecondaryColor(painted->secondaryColor);
                                     }),
                                     nullptr));
}

// Adds up the entity's rewards by currency and logs one event for each sum that isn't zero.
// Rewards {1, 50, 1} and {1, 20, 1} give a single gold event of 70; {2, 5, 0} is passed over
// because its third number isn't 1.
void VillageScene::LogBuildingCurrencyGained(const EntityDefinition* entity)
{
    if (!entity)
        return;
    // Currencies 1 gold, 2 runes, 3 influence, summed over the entity's
    // rewards; 64 bits so that large amounts cannot wrap.
    std::array<int64_t, 3> sums{};
    // The range test on the first number also guards the index: currency 1 goes to sums[0] and 3
    // to sums[2], and anything else would fall outside the array.
    for (const std::array<int, 3>& reward : entity->triples)
        if (reward[2] == 1 && reward[0] >= 1 && reward[0] <= 3)
            sums[reward[0] - 1] += reward[1];
    for (int currency = 1; currency <= 3; ++currency)
        if (const int64_t sum = sums[currency - 1]; sum != 0)
            FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(currency), 41,
                                FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kBuildings, sum));
}

// Replaces the entity's timer with a fresh one under the same tag. A null entity, or one without a
// tag, is left alone, so callers needn't check.
void VillageScene::RestartProduction(const EntityDefinition* entity)
{
    TimeManager* time = TimeManager::getInstance();
    const uint64_t tag = entity && mpProduction ? mpProduction->GetProductionTag(entity) : 0;
    if (!time || tag == 0)
        return;
    // The old event is removed whatever the interval turns out to be. With an interval of 0 or
    // less no timer is left for this tag.
    time->RemoveEvent(tag);
    const int64_t interval = VillageProduction::GetProductionInterval(entity);
    if (interval > 0)
        time->StartEvent(interval, tag, false);
}

// This mark and the ad mark differ only in their animation. They share one tag, so a building
// carries one of them at most and the first to be placed stays.
void VillageScene::ShowReadyMark(MapSlotDefinition* slot)
{
    addEntityMark(slot, "Animations/exclamation.sam");
}

void VillageScene::ShowAdMark(MapSlotDefinition* slot)
{
    addEntityMark(slot, "Animations/exclamation_02.sam");
}

void VillageScene::addEntityMark(MapSlotDefinition* slot, const char* animation)
{
    if (!slot || !slot->graphics || HasReadyMark(slot))
        return;
    SamAnim::SamAnimNode* mark = SamAnim::SamAnimNode::create(animation);
    if (!mark)
        return;
    // The mark is a child of the building's node, so its position is in that node's coordinates:
    // centred, and 10 above the top edge. On graphics of 120 by 80 it sits at (60, 90).
    const kiln::Size size = slot->graphics->getContentSize();
    mark->setPosition(size.width / 2, size.height + 10);
    mark->setTag(kEntityIconTag);
    mark->PlaySection("01", true);
    // A mark made while the icons are hidden starts out hidden too, or it would show up alone.
    mark->setVisible(!mbEntityIconsHidden);
    slot->graphics->addChild(mark, 100);
    // The list holds bare pointers for reaching the marks as a group, so a mark has to leave it
    // before its node is removed, as RemoveReadyMark does.
    mReadyMarks.push_back(mark);
}

// Looks for the shared tag, so an ad mark counts here as well. A null slot or one without graphics
// has no mark.
bool VillageScene::HasReadyMark(const MapSlotDefinition* slot) const
{
    return slot && slot->graphics && slot->graphics->getChildByTag(kEntityIconTag) != nullptr;
}

void VillageScene::RemoveReadyMark(MapSlotDefinition* slot)
{
    if (!slot || !slot->graphics)
        return;
    // Each pass takes one tagged child away, so the loop ends when none is left. The pointer
    // leaves mReadyMarks first, because the node may be destroyed once its parent lets go of it.
    while (kiln::Node* mark = slot->graphics->getChildByTag(kEntityIconTag)) {
        mReadyMarks.erase(std::remove(mReadyMarks.begin(), mReadyMarks.end(), mark), mReadyMarks.end());
        mark->removeFromParent();
    }
}

// Goes by the marks standing on the buildings and does not ask the timers, unlike a tap on a
// single building. Removing marks leaves mLayout.slots itself unchanged, so the loop over it stays
// valid.
void VillageScene::CollectAllReadyBuildings()
{
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    for (auto& [id, owned] : mLayout.slots) {
        MapSlotDefinition* slot = owned.get();
        if (!HasReadyMark(slot))
            continue;
        EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(slot->GetCurrentEntityId()) : nullptr;
        if (entity)
            kiln::log("VillageScene: collected the production of %d on slot %d", entity->id, slot->id);
        SpawnBuildingBonusDrops(entity, slot->position, true);
        RemoveReadyMark(slot);
        RestartProduction(entity);
    }
    // The timers are written once after the loop, not once for each building.
    if (TimeManager* time = TimeManager::getInstance())
        time->Save(false);
}
