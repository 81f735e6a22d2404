// The buildings of a village: which slots an entity may stand on, building
// it (paid, counted and saved together), the starting entities, the workers
// that arrive, and the bonus drops the buildings give.
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "Actions/ActionConductor.h"
#include "Animation/SamAnimNode.h"
#include "Board/BonusDrop.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Time/TimeManager.h"
#include "Trade/TradePort.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageProduction.h"
#include "Village/VillageSceneShared.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"

// ---------------------------------------------------------------------------
// Buildings

bool VillageScene::SlotMatchesRule(const MapSlotDefinition* slot, const EntityDefinition* entity, int rule) const
{
    // A missing or locked slot fails every rule, including kAnyUnlockedSlot, so callers need no
    // check of their own before asking.
    if (!slot || !slot->unlocked)
        return false;
    switch (rule) {
    case kFreeSlot:
        return entity && slot->IsFree() && slot->spotType == entity->slotType;
    case kUpgradeSlot:
        // An upgrade needs an occupied slot of the right type whose current building is listed in
        // the entity's slotVariants. With slotVariants {12, 13}, a slot now holding 13 matches and
        // one holding 20 does not. An empty slotVariants matches nothing under this rule.
        return entity && !slot->IsFree() && slot->spotType == entity->slotType &&
               std::find(entity->slotVariants.begin(), entity->slotVariants.end(), slot->GetCurrentEntityId()) !=
                   entity->slotVariants.end();
    case kAnyUnlockedSlot:
        return true;
    default:
        return false;
    }
}

// Collects the slots in the order the layout returns them, and FindSlotForEntity relies on that
// order when it takes the first. A null entity gives an empty list, the same answer as no fitting
// slot.
std::vector<MapSlotDefinition*> VillageScene::GetSlotsForEntity(const EntityDefinition* entity, int rule) const
{
    std::vector<MapSlotDefinition*> result;
    if (!entity)
        return result;
    for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(entity->slotType))
        if (SlotMatchesRule(slot, entity, rule))
            result.push_back(slot);
    return result;
}

// Answers true only for a building that has nowhere to stand at the moment. Before the layout is
// loaded the slots are unknown, so nothing counts as blocked. The rule follows slotVariants: an
// entity that replaces others looks for an upgrade slot, any other for a free one.
bool VillageScene::IsEntityBlockedBySlot(const EntityDefinition* entity) const
{
    if (!entity || entity->entityType != VillageDefinition::kBuilding || !mbLayoutLoaded)
        return false;
    return GetSlotsForEntity(entity, entity->slotVariants.empty() ? kFreeSlot : kUpgradeSlot).empty();
}

// Takes the first fitting slot in layout order, or null when none fits, so the choice is
// repeatable and not random.
MapSlotDefinition* VillageScene::FindSlotForEntity(const EntityDefinition* entity, int rule) const
{
    const std::vector<MapSlotDefinition*> slots = GetSlotsForEntity(entity, rule);
    return slots.empty() ? nullptr : slots.front();
}

bool VillageScene::CanBuildOnSlot(const MapSlotDefinition* slot, const EntityDefinition* entity) const
{
    if (!slot || !entity || !slot->unlocked || slot->spotType != entity->slotType)
        return false;
    // An entity with nothing to replace needs an empty slot; an upgrade
    // needs one of the buildings it replaces.
    if (entity->slotVariants.empty())
        return slot->IsFree();
    return SlotMatchesRule(slot, entity, kUpgradeSlot);
}

// Finds the building to put up first so that a slot for this entity opens. Null means either that
// no help is needed, because a free unlocked slot exists, or that no building in the village fits
// an opening slot.
EntityDefinition* VillageScene::FindUnlockingEntity(const EntityDefinition* entity) const
{
    if (!entity || !mpVillage)
        return nullptr;
    std::vector<MapSlotDefinition*> openers;
    for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(entity->slotType)) {
        // Occupied slots are passed over, locked or not: opening one would still leave no empty
        // place.
        if (!slot->IsFree())
            continue;
        // One free and unlocked slot settles the question, even if locked slots earlier in the
        // list have already added openers.
        if (slot->unlocked)
            return nullptr;
        if (MapSlotDefinition* opener = mLayout.GetSlotUnlockingGroup(slot->unlockGroupId))
            openers.push_back(opener);
    }
    // Openers are tried in the order found, and the first village building of a matching slot type
    // wins. If the opener has spot type 4, the first building with slotType 4 is returned, whether
    // or not it is already built.
    for (const MapSlotDefinition* opener : openers)
        for (EntityDefinition* candidate : mpVillage->GetBuildings())
            if (candidate->slotType == opener->spotType)
                return candidate;
    return nullptr;
}

// Applies no test for locked or occupied slots, so the result is the layout's total for the type,
// not the number of places left.
int VillageScene::CountSlotsOfType(int spotType) const
{
    return static_cast<int>(mLayout.GetSlotsOfSpotType(spotType).size());
}

// Looks at what stands on each slot now, so an entity that has since been replaced is not found.
// With several slots holding the same entity, the first in the container's order is returned.
MapSlotDefinition* VillageScene::slotOfEntity(int entityId) const
{
    for (const auto& [id, slot] : mLayout.slots)
        if (slot->GetCurrentEntityId() == entityId)
            return slot.get();
    return nullptr;
}

// Can be called on each visit: entities already in a slot's history are skipped, so a second run
// builds and saves nothing more. The builds are automatic, which means they are neither charged
// nor counted as the player's.
void VillageScene::BuildStartingEntities()
{
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    if (!mpVillage || !definitions || !mbLayoutLoaded)
        return;
    bool built = false;
    for (int entityId : mpVillage->prebuiltEntityIds) {
        EntityDefinition* entity = definitions->GetEntityDefinition(entityId);
        if (!entity)
            continue;
        // The whole history is searched, not just the building standing now. If entity 5 was built
        // and later upgraded to 6, the history still holds 5, and building 5 again would undo the
        // player's progress.
        bool present = false;
        for (const MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(entity->slotType))
            present = present || std::find(slot->entityHistory.begin(), slot->entityHistory.end(), entityId) !=
                                     slot->entityHistory.end();
        if (present)
            continue;
        // A starting entity that replaces another goes on top of it if that one is present. If no
        // such building stands, it falls back to an empty slot, which CanBuildOnSlot would refuse
        // for a build with slotVariants.
        MapSlotDefinition* slot = entity->slotVariants.empty() ? nullptr : FindSlotForEntity(entity, kUpgradeSlot);
        if (!slot)
            slot = FindSlotForEntity(entity, kFreeSlot);
        if (slot) {
            BuildEntity(slot, entity, true, false);
            built = true;
        }
    }
    // CommitBuild returns before its own save for automatic builds, so the whole batch is written
    // here once, after the loop, and not at all if nothing was built.
    if (built)
        villagescene::saveInOneTransaction([this] {
            Save();
            if (TimeManager* time = TimeManager::getInstance())
                time->Save(false);
        });
}

// Tells whether the slot still wears the colour of the building on it. It compares against the
// definition behind slot->graphics, so the answer is meaningful only while the old building's
// graphics are in place. A slot without building graphics counts as default, which lets a new
// colour in.
bool VillageScene::HasDefaultPrimaryColor(const MapSlotDefinition* slot) const
{
    auto* graphics = slot ? dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics) : nullptr;
    const BaseEntity* current = graphics ? graphics->getDefinition() : nullptr;
    return !current || slot->primaryColor == current->GetPrimaryColor();
}

bool VillageScene::HasDefaultSecondaryColor(const MapSlotDefinition* slot) const
{
    auto* graphics = slot ? dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics) : nullptr;
    const BaseEntity* current = graphics ? graphics->getDefinition() : nullptr;
    return !current || slot->secondaryColor == current->GetSecondaryColor();
}

// Keeps the player's own builds in both the profile's count and the village's history. Automatic
// builds leave both untouched.
void VillageScene::HistoryStep(EntityDefinition* entity, bool automatic)
{
    if (automatic || !mpVillage)
        return;
    if (Profile* profile = Profile::getInstance())
        profile->CountBuildingBuilt(mpVillage->GetId(), entity->id);
    mpVillage->AddToBuildingsHistory(entity->id);
}

// Runs a build in two halves. CommitBuild changes and saves the game state at once; the graphics
// follow, immediately or after the dust animation. A refused build returns before any state has
// changed, so callers can simply ask again.
void VillageScene::BuildEntity(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic, bool animated)
{
    if (!slot || !entity || !mpVillage || !mpMap)
        return;
    // One build at a time: a second request while one runs is ignored, so
    // nothing is charged twice.
    if (mbBuildInProgress)
        return;
    // Nothing is built that is not paid for.
    if (!automatic && !CanPayForBuild(entity))
        return;
    EntityGraphicalRepresentation* graphics = EntityGraphicalRepresentation::create(entity);
    if (!graphics)
        return;
    graphics->startAnimation();
    graphics->setPosition(slot->position + graphics->getGroundOffset());
    graphics->setRotation(slot->rotation);
    // This reference keeps the new graphics alive until they are on the map. PlaceBuiltGraphics
    // gives it back after adding them as a child.
    graphics->retain();
    // The depth the dust takes is read while the old building still stands.
    const int depth = std::max(-static_cast<int>(slot->position.y + graphics->getGroundOffset().y),
                               graphics->getDepthBase() - static_cast<int>(slot->position.y));
    // Everything that pays, counts or saves happens now, before any
    // animation that could be cut short.
    CommitBuild(slot, entity, automatic, animated);
    // Without animation the build finishes inside this call, so the in-progress flag is never
    // raised and several builds can follow one another, as BuildStartingEntities does in its loop.
    if (!animated) {
        PlaceBuiltGraphics(slot, graphics, false);
        FinishBuild(slot, entity, automatic);
        return;
    }
    // Raised after the commit and cleared in the last callback. Until then further calls to
    // BuildEntity return early.
    mbBuildInProgress = true;
    SetInteractive(false);
    SetNotificationsEnabled(false);
    RemoveSlotMarkers(true);
    HideModeBar();
    PlayBuildDust(slot, graphics, depth);
    // The callbacks keep the slot's id and look the slot up again when they run, instead of
    // holding a pointer for nearly three seconds.
    const int slotId = slot->id;
    // Until it stands on the map the new building is held by its build: a
    // build cut short (the game's end) lets it go with its animation, which
    // would otherwise hold it, and it the action manager, for good.
    std::shared_ptr<EntityGraphicalRepresentation> held(graphics, [](EntityGraphicalRepresentation* built) {
        if (!built->getParent())
            built->cleanup();
        built->release();
    });
    // The dust covers the slot for 2.0 seconds before the graphics are exchanged beneath it. The
    // drops and the return of control come 0.8 seconds later, 2.8 seconds after the start.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(2.0f), kiln::CallFunc::create([this, slotId, held] {
                                         if (MapSlotDefinition* at = mLayout.GetSlot(slotId)) {
                                             // PlaceBuiltGraphics releases one reference, and the
                                             // deleter of the shared pointer releases another.
                                             // This extra retain pays for the first; without it
                                             // the count would fall one too low while the map
                                             // still shows the building.
                                             held->retain();
                                             PlaceBuiltGraphics(at, held.get(), true);
                                         }
                                     }),
                                     kiln::DelayTime::create(0.8f), kiln::CallFunc::create([this, slotId, entity] {
                                         // The drops queued by StartBuiltEntityTimers are spawned
                                         // before build mode ends, and the flag is cleared before
                                         // FinishBuild so that a new build can be accepted from
                                         // there on.
                                         SpawnQueuedBuildingDrops();
                                         mbBuildInProgress = false;
                                         SetInteractive(true);
                                         FinishBuild(mLayout.GetSlot(slotId), entity, false);
                                     }),
                                     nullptr));
}

void VillageScene::PlayBuildDust(const MapSlotDefinition* slot, EntityGraphicalRepresentation* graphics, int depth)
{
    if (SamAnim::SamAnimNode* dust = SamAnim::SamAnimNode::create("Animations/build_animation.sam")) {
        const kiln::Size size = graphics ? graphics->getContentSize() : kiln::Size::ZERO;
        dust->setPosition(slot->position + (graphics ? graphics->getGroundOffset() : kiln::Vec2::ZERO));
        // The dust grows with the building but never shrinks below its own size. A 500 by 300
        // building gives 2.5 and 2.0, so the scale is 2.5; a 100 by 100 one stays at 1.
        dust->setScale(std::max({1.0f, size.width / 200.0f, size.height / 150.0f}));
        // The depth passed in is at least the order PlaceBuiltGraphics will use, so one more keeps
        // the dust in front of the new building. With slot y 400, ground offset -30 and depth base
        // 10, the two candidates are -370 and -390, and the dust gets -369.
        mpMap->addChild(dust, depth + 1);
        dust->PlaySectionOnceAndRemove("build");
    }
    PlayGameSound(38, false);
}

// Checks without spending; CommitBuild takes the payment later in the same call of BuildEntity. A
// refusal in the currency branch also opens the popup for more currency, so this is not a silent
// query.
bool VillageScene::CanPayForBuild(const EntityDefinition* entity)
{
    if (!entity || !mpVillage)
        return false;
    if (mbPaidWithGold) {
        const Profile* profile = Profile::getInstance();
        // A price equal to the amount held is covered. Without a profile the test fails and the
        // build is refused like an unaffordable one.
        if (profile && profile->GetCurrencyAmountForEntity(entity) >= entity->GetPrice())
            return true;
        kiln::log("VillageScene: the build of %d waits, its price is not covered", entity->id);
        ShowPopupForMoreCurrency(entity->priceCurrency, "buildings store");
        return false;
    }
    // An entity with no resource costs passes without asking the village.
    if (entity->resourceCosts.empty() || mpVillage->CanAffordEntity(entity))
        return true;
    kiln::log("VillageScene: the build of %d waits, the village's resources do not cover it", entity->id);
    return false;
}

// Makes the build real in the game's state: history, colours, unlocked slots, effects, payment,
// timers and the save. It must run before PlaceBuiltGraphics, because the colour tests below read
// the old building from slot->graphics.
void VillageScene::CommitBuild(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic, bool animated)
{
    HistoryStep(entity, automatic);
    if (Profile* builder = Profile::getInstance()) {
        if (entity->id == kSettlementEntity)
            builder->IsSettlementBuiltInSecondVillage = 1;
        if (entity->id == kPortalEntity)
            builder->IsPortalBuiltInAnyVillage = 1;
    }
    // Colours: a new building takes its own; an upgrade keeps what the
    // player painted and replaces what was the old building's own colour.
    if (slot->IsFree() || !slot->graphics) {
        slot->primaryColor = entity->GetPrimaryColor();
        slot->secondaryColor = entity->GetSecondaryColor();
    } else {
        // Each colour is judged alone. If the old building's own primary is red and the slot is
        // still red, the new building's primary replaces it; if the player painted the secondary
        // blue, blue stays.
        if (HasDefaultPrimaryColor(slot))
            slot->primaryColor = entity->GetPrimaryColor();
        if (HasDefaultSecondaryColor(slot))
            slot->secondaryColor = entity->GetSecondaryColor();
    }
    // BuildStartingEntities searches this list, so the entry is what keeps a starting entity from
    // being built a second time.
    slot->entityHistory.push_back(entity->id);
    // The value -1 marks a slot that opens no group. Otherwise all slots of the group become
    // unlocked at once, for automatic builds too, before the save.
    if (slot->unlocksGroupId != -1)
        for (MapSlotDefinition* opened : mLayout.GetSlotsOfUnlockGroup(slot->unlocksGroupId))
            opened->unlocked = true;
    if (ActionConductor* actions = ActionConductor::getInstance())
        for (const ActionData& action : entity->effectActions)
            actions->PerformAction(action.mAction, mpVillage, action.mParam1, action.mParam2);
    if (slot->spotType == TradePort::kSpotType)
        OpenTradePort();
    Profile* profile = Profile::getInstance();
    if (!automatic) {
        // The village's free buildings are no constructions of the player's;
        // one that grants influence still tells its listeners.
        const DefinitionsManager* definitions = villagescene::villageDefinitions();
        // Free here means listed in special_building_ids. Without definitions no building counts
        // as free.
        const bool free = definitions && std::find(definitions->special_building_ids.begin(),
                                                   definitions->special_building_ids.end(),
                                                   entity->id) != definitions->special_building_ids.end();
        // A reward is id, amount and kind, in that order. {3, 50, 1} is influence, while {3, 50,
        // 2} is not: under kind 2 the 3 names a resource.
        const bool influence = std::any_of(entity->triples.begin(), entity->triples.end(),
                                           [](const std::array<int, 3>& reward) { return reward[2] == 1 && reward[0] == 3; });
        if (!free && profile)
            ++profile->ConstructionsInAllVillagesCount;
        // A free building with an influence reward sends the event but does not raise the
        // construction count above. A free one without influence does neither.
        if (!free || influence)
            dispatchEvent(new ORVEvent("Building built", kORVEventBuildingBuilt,
                                       new ORVEventData<EntityDefinition*>(entity)));
    }
    mpVillage->AddEntity(entity->id, 1);
    mpVillage->UnlockFollowingEntities(entity, true);
    if (!automatic) {
        // Uses the same flag as CanPayForBuild, so the purse that was checked is the one charged.
        // The flag must not change between the two.
        if (mbPaidWithGold) {
            if (profile)
                profile->SpendCurrencyForEntity(entity, entity->GetPrice(), "buildings store");
            if (TopBar* bar = GetTopBar())
                bar->Refresh(entity->priceCurrency == CurrencyRunes ? TopBar::kRunesElement : TopBar::kCoinsElement,
                             true);
        } else {
            mpVillage->PayEntityPrice(entity);
        }
        kiln::log("VillageScene: built %d on slot %d, paid %s", entity->id, slot->id,
                  mbPaidWithGold ? "in gold" : "from the village's stores");
    }
    // Only an animated build opens the tab, and the flag test keeps it from being announced again
    // once it is unlocked.
    if (entity->id == villagescene::kMuseumEntity && animated && profile &&
        !profile->GetAlmanacTabFlag(villagescene::kMuseumAlmanacTab, 0))
        profile->SetAlmanacTabUnlocked(villagescene::kMuseumAlmanacTab, true, true);
    // The entity has this effect in the village with id 1 alone. The flags are set before the
    // events go out, so listeners that read the profile see the new state.
    if (entity->id == villagescene::kInAppUnlockEntity && mpVillage->GetId() == 1 && profile) {
        profile->InAppsUnlocked = true;
        profile->SharingUnlocked = true;
        dispatchEvent(new ORVEvent("Refresh bottom bar", kORVEventRefreshBottomMenuBar));
        dispatchEvent(new ORVEvent("Refresh in-app button", kORVEventRefreshInAppButton));
    }
    // Comes before the save on purpose: the drops it queues and the timers it starts are then
    // written together with the payment.
    StartBuiltEntityTimers(slot, entity, automatic, animated);
    // Automatic builds leave saving to the caller; BuildStartingEntities does it once for its
    // whole batch.
    if (automatic)
        return;
    // Scene, village, profile and timers go into one transaction, so the price paid and the
    // building received are stored together.
    villagescene::saveInOneTransaction([this, profile] {
        Save();
        mpVillage->Save();
        if (profile)
            profile->SaveWithAchievements();
        if (TimeManager* time = TimeManager::getInstance())
            time->Save(false);
    });
}

// Swaps the graphics on a slot and takes over one reference from the caller. CommitBuild must have
// run first, since the colours applied here are read from the slot.
void VillageScene::PlaceBuiltGraphics(MapSlotDefinition* slot, EntityGraphicalRepresentation* graphics, bool animated)
{
    if (!slot || !graphics)
        return;
    const auto* entity = static_cast<const EntityDefinition*>(graphics->getDefinition());
    if (slot->graphics) {
        // The signpost has its own pointers besides slot->graphics. They are cleared before the
        // node is removed, or they would point at a node that may be gone.
        if (slot->graphics == mpSignpost) {
            mpSignpost = nullptr;
            mpSignpostLabel = nullptr;
        }
        slot->graphics->removeFromParent();
    }
    slot->graphics = graphics;
    // Slots lower on the screen are drawn in front. With depth base 0, a slot at y 300 gets -300
    // and covers one at y 500, which gets -500.
    mpMap->addChild(graphics, graphics->getDepthBase() - static_cast<int>(slot->position.y));
    graphics->setPrimaryColor(slot->primaryColor);
    graphics->setSecondaryColor(slot->secondaryColor);
    // By now the map holds its own reference as parent. Releasing before addChild could destroy
    // the graphics.
    graphics->release();
    HideRemoveGroupItems(slot, animated);
    ShowUnlockGroupItems(slot, animated);
    if (mpPreviewSlot == slot)
        EndSlotPreview();
    // Sets up the signpost again for the new graphics, after the old pointers were cleared above.
    if (entity->id == villagescene::kSignpostEntity || entity->id == villagescene::kOldSignpostEntity)
        CreateSignpost();
}

// Sets up production and drops for a new building, with different rules for automatic and player
// builds. Tag 0 means that there is no production timer to manage.
void VillageScene::StartBuiltEntityTimers(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic,
                                          bool animated)
{
    TimeManager* time = TimeManager::getInstance();
    if (!mpProduction && mpVillage)
        mpProduction = std::make_unique<VillageProduction>(mpVillage, &mLayout);
    const uint64_t tag = mpProduction ? mpProduction->GetProductionTag(entity) : 0;
    const int64_t interval = VillageProduction::GetProductionInterval(entity);
    if (automatic) {
        // An automatic building starts with a length of 0 instead of its full interval. An event
        // already running under the tag is left alone, so its progress is not lost.
        if (time && tag != 0 && interval >= 0 && VillageProduction::CanEntityProduce(mpVillage, entity) &&
            !time->HasEvent(tag))
            time->StartEvent(0, tag, false);
        const int experience = entity->GetExperienceWithBonus();
        if (experience > 0 && mpVillage) {
            // Kept for the player's arrival, not spawned now.
            auto* drop = new BonusDropData(kBonusDropExperience, experience, slot->position + kiln::Vec2(0, -14),
                                           villagescene::kVillageDropSource, -1, 0);
            mPendingDrops.emplace_back(drop);
        }
        return;
    }
    if (animated && mpVillage) {
        // The drops wait in the village's saved list until the building
        // stands: a build cut short still gives them on the next visit.
        mpVillage->queuedBonusDrops.push_back({entity, slot->position, false});
    } else {
        // With no animation to wait for, the drops are handed out now, still before CommitBuild
        // saves.
        SpawnBuildingBonusDrops(entity, slot->position, false);
    }
    // Any older event under the tag is removed first, so an earlier timer cannot carry over. A new
    // one starts at full length only for a positive interval and an entity able to produce;
    // otherwise the tag is left without an event.
    if (time && tag != 0) {
        time->RemoveEvent(tag);
        if (interval > 0 && VillageProduction::CanEntityProduce(mpVillage, entity))
            time->StartEvent(interval, tag, false);
    }
}

// Closes a player's build, either straight from BuildEntity or from its last callback. The slot
// may be null there, as it comes from a fresh lookup. Automatic builds never entered build mode
// through this path and leave the icons alone.
void VillageScene::FinishBuild(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic)
{
    (void)slot;
    (void)entity;
    if (automatic)
        return;
    RefreshMapIcons();
    EndBuildMode(false);
}

// ---------------------------------------------------------------------------
// Workers

void VillageScene::SpawnWorker(EntityDefinition* worker)
{
    if (!worker || !mpVillage)
        return;
    PlayGameSound(worker->alternativeSpawnSound ? 48 : 47, false);
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    // What the notice shows: for a worker of action 18 the resource its
    // group yields with the pieces per resource now and the change; for one
    // of action 17 the group with the chain length per result now and the
    // change (the worker's effects are applied after the notice is asked
    // for). A worker without either brings one free worker to the village.
    const std::pair<int, int> resourceGroup = definitions ? definitions->GetWorkerResourceGroup(worker->id)
                                                          : std::pair<int, int>(-1, 0);
    const std::pair<int, int> puzzleGroup = definitions ? definitions->GetWorkerPuzzleGroup(worker->id)
                                                        : std::pair<int, int>(-1, 0);
    const bool hasResourceAction = std::any_of(worker->effectActions.begin(), worker->effectActions.end(),
                                               [](const ActionData& action) { return action.mAction == 18; });
    const bool hasPuzzleAction = std::any_of(worker->effectActions.begin(), worker->effectActions.end(),
                                             [](const ActionData& action) { return action.mAction == 17; });
    auto activePuzzle = [definitions](int group) {
        return definitions ? definitions->GetActivePuzzleOfGroup(group) : nullptr;
    };
    int kind = 2;
    int values[3] = {0, 0, 0};
    // The resource action is tested first, so a worker having both 18 and 17 is shown as a
    // resource worker. If its group is (5, -1) and the active puzzle has resource 12 at 3 pieces,
    // the values become 12, 3 and -1.
    if (hasResourceAction) {
        kind = 0;
        const PuzzleDefinition* puzzle = activePuzzle(resourceGroup.first);
        values[0] = puzzle ? puzzle->resourceId : -1;
        values[1] = puzzle ? puzzle->GetPiecesPerResource() : 0;
        values[2] = resourceGroup.second;
    } else if (hasPuzzleAction) {
        kind = 1;
        const PuzzleDefinition* puzzle = activePuzzle(puzzleGroup.first);
        values[0] = puzzleGroup.first;
        values[1] = puzzle ? puzzle->GetChainLengthPerResult() : 0;
        values[2] = puzzleGroup.second;
    } else {
        // This kind changes the village at once, without waiting for the notice; its three values
        // stay 0.
        mpVillage->AddResource(31, 1, true);
    }
    // The notice may call back after the scene is gone. The callback therefore tests this token
    // before it touches the scene; capturing the scene pointer alone could not show that.
    const std::weak_ptr<bool> alive = mpAlive;
    dispatchEvent(new ORVEvent("Creating worker bought notification", kORVEventCreateWorkerBoughtNotification,
                               new WorkerBoughtData(kind, worker->id, values[0], values[1], values[2],
                                                    [this, alive, worker](kiln::Sprite* notice) {
                                                        const std::shared_ptr<bool> scene = alive.lock();
                                                        if (scene && *scene)
                                                            OnWorkerArrived(worker, notice);
                                                    })));
}

// Lets a copy of the notice's picture jump onto a random path and turns it into a walker where it
// lands. The notice itself is only read.
void VillageScene::OnWorkerArrived(const EntityDefinition* worker, kiln::Sprite* notice)
{
    if (!notice || !mpMap)
        return;
    PlayGameSound(94, false);
    kiln::SpriteFrame* frame = notice->getSpriteFrame();
    kiln::Sprite* flyer = frame ? kiln::Sprite::createWithSpriteFrame(frame) : nullptr;
    const std::vector<MapPath>& paths = mLayout.enabledPaths;
    // Indices into enabledPaths are kept, not the paths, because spawnWorker is later given the
    // index. A position within the filtered list would name a different path once an empty one had
    // been skipped.
    std::vector<size_t> walkable;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!paths[i].segments.empty())
            walkable.push_back(i);
    // Without a path to land on the worker joins the walkers as they are.
    if (!flyer || walkable.empty()) {
        if (mpLaborOffice)
            mpLaborOffice->UpdateWalkerCount();
        return;
    }
    // The picture leaves the notice where it is drawn, standing on its feet.
    const kiln::Size size(notice->getContentSize().width * notice->getScaleX(),
                          notice->getContentSize().height * notice->getScaleY());
    const kiln::Vec2 anchor = notice->getAnchorPoint();
    // The notice and the map have different coordinate systems, so the position goes from the
    // notice's parent to the world and from there to the map. Without a parent the position is
    // taken as a world position.
    const kiln::Vec2 at = mpMap->convertToNodeSpace(notice->getParent() ? notice->getParent()->convertToWorldSpace(
                                                                               notice->getPosition())
                                                                         : notice->getPosition());
    flyer->setScale(notice->getScaleX(), notice->getScaleY());
    flyer->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    // Moves from the notice's anchor to the middle of its lower edge, matching the anchor set
    // above. For a centred 80 by 120 picture the shift is (0, -60).
    flyer->setPosition(at + kiln::Vec2((0.5f - anchor.x) * size.width, -anchor.y * size.height));
    mpMap->addChild(flyer, INT_MAX - 1);
    const size_t index = walkable[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(walkable.size())))];
    // Picks the middle segment: index 2 of 5, 2 of 4, 0 of 1. Empty paths were filtered out, so
    // the index is valid.
    const int segment = static_cast<int>(paths[index].segments.size() / 2);
    const kiln::Vec2 target = paths[index].segments[static_cast<size_t>(segment)].start;
    // The jump rises with the height it lands at (the logarithm kept at or above 0).
    const float height = 45.0f * std::log(std::max(1.0f, target.y));
    const int pathIndex = static_cast<int>(index);
    flyer->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::JumpTo::create(0.4f, target, height, 1),
                            kiln::EaseSineIn::create(kiln::ScaleTo::create(0.4f, 0.26666668f)), nullptr),
        kiln::CallFunc::create([this, worker, pathIndex, segment] {
            // Checked at landing and not at take-off, since the office may have changed during the
            // jump. The worker is added before the count is updated.
            if (mpLaborOffice) {
                mpLaborOffice->spawnWorker(worker, pathIndex, segment);
                mpLaborOffice->UpdateWalkerCount();
            }
        }),
        kiln::RemoveSelf::create(true), nullptr));
}

// ---------------------------------------------------------------------------
// Bonus drops

void VillageScene::SpawnBuildingBonusDrops(const EntityDefinition* entity, kiln::Vec2 position, bool noExperience)
{
    if (!entity || !mpVillage)
        return;
    // While notifications show, the whole request is put into the village's queue, with its
    // noExperience flag, and saved at once, so the reward is not lost if the game ends first.
    if (mbNotificationsShowing) {
        mpVillage->queuedBonusDrops.push_back({const_cast<EntityDefinition*>(entity), position, noExperience});
        mpVillage->Save();
        return;
    }
    if (!noExperience) {
        const int experience = entity->GetExperienceWithBonus();
        if (experience > 0)
            SpawnBonusDrop(new BonusDropData(kBonusDropExperience, experience, position + kiln::Vec2(0, -14),
                                             villagescene::kVillageDropSource, -1, 0));
    }
    const Profile* profile = Profile::getInstance();
    const int state = mpVillage->GetVillageState();
    // Rewards other than influence need the village to be the active one or its state to be below
    // 3.
    const bool open = (profile && profile->LastActiveVillageID == mpVillage->GetId()) || state < 3;
    for (const std::array<int, 3>& reward : entity->triples) {
        const int id = reward[0];
        const int amount = reward[1];
        const int kind = reward[2];
        int type = -1;
        // Under kind 1 the id selects the currency. At state 3 in the active village, {1, 100, 1}
        // yields nothing, {3, 5, 1} still gives influence, and {7, 2, 2} gives two of resource 7.
        if (kind == 1) {
            if (id == 3)
                type = kBonusDropInfluence;
            else if (open && state < 3 && id == 1)
                type = kBonusDropGold;
            else if (open && state < 3 && id == 2)
                type = kBonusDropRunes;
        } else if (open && kind == 2) {
            type = kBonusDropResource;
        } else if (open && kind == 3) {
            type = kBonusDropTool;
        }
        // Currencies pass -1 as the id because the drop type already tells which one it is;
        // resources and tools need theirs. Rewards that matched no type are skipped silently.
        if (type != -1)
            SpawnBonusDrop(new BonusDropData(type, amount, position, villagescene::kVillageDropSource, kind == 1 ? -1 : id, 0));
    }
    // Sent once per building with rewards, even when the conditions above let none of them become
    // a drop.
    if (!entity->triples.empty())
        dispatchEvent(new ORVEvent("Bonuses spawned after building", kORVEventBonusesSpawnedAfterBuilding));
}

// Takes over the data from the caller, who must not use or delete it afterwards. Each spawned drop
// is entered in the scene's set and in the village's records, and OnBonusDropCollected removes it
// from both.
void VillageScene::SpawnBonusDrop(BonusDropData* data)
{
    if (!data)
        return;
    // The position is needed after the data has been handed to BonusDrop::create, so it is read
    // from this copy.
    BonusDropData copy = *data;
    BonusDrop* drop = BonusDrop::create(mpVillage, data, 1);
    if (!drop || !mpDropLayer)
        return;
    drop->setPosition(copy.position);
    mpDropLayer->addChild(drop);
    mDrops.insert(drop);
    if (mpVillage)
        mpVillage->AddBonusDrop(drop->GetData());
    drop->SetRemovedCallback([this](BonusDrop* gone) { OnBonusDropCollected(gone); });
    drop->ChangeState(kBonusDropBounce);
}

void VillageScene::SpawnPendingBonusDrops()
{
    // While notifications show, the drops simply stay pending, and a later call can spawn them.
    if (mbNotificationsShowing || mPendingDrops.empty())
        return;
    std::vector<std::unique_ptr<BonusDropData>> pending;
    // The member list is emptied before spawning, so a drop added meanwhile lands in a fresh list
    // and does not disturb the loop.
    pending.swap(mPendingDrops);
    for (auto& data : pending)
        SpawnBonusDrop(data.release());
    dispatchEvent(new ORVEvent("Bonuses spawned after building", kORVEventBonusesSpawnedAfterBuilding));
}

void VillageScene::TakePendingBonusDrops()
{
    if (!mpVillage)
        return;
    // Copies the records of drops the player left behind, skipping null entries. The copying must
    // come before the clear, and without the clear each drop would be recorded twice after
    // spawning.
    for (const BonusDropData* drop : mpVillage->GetBonusDrops())
        if (drop)
            mPendingDrops.push_back(std::make_unique<BonusDropData>(*drop));
    // The spawned drops enter the list again with their own records.
    mpVillage->ClearBonusDrops();
}

void VillageScene::OnBonusDropCollected(BonusDrop* drop)
{
    if (mpVillage && drop)
        mpVillage->RemoveBonusDrop(drop->GetData());
    // Saves once, when the last drop on the map is gone: of three drops, the first two calls
    // return here and the third goes on. A drop that is not in the set causes no save.
    if (mDrops.erase(drop) == 0 || !mDrops.empty())
        return;
    // What the drops gave is stored with the village's shortened drop list in one transaction, so
    // a collected drop and its gain are written together.
    villagescene::saveInOneTransaction([this] {
        if (mpVillage)
            mpVillage->Save();
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
    });
}
