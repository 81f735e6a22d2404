/*
 * Keeps the state of one village: its resources, buildings, unlocks, visits, story state and
 * boards, and writes it to and reads it from its own JSON document. Actions are a main way to
 * change it: performActions sends them to the ActionConductor, and HandleAction offers a code to
 * the rules, then to the trade port, then to its own switch. The rules hold borrowed pointers to
 * the boards of the village or of the endless preset. Load depends on its order: challenges, start
 * actions, saved values, then building effects. Definitions and the profile are shared with the
 * rest of the game.
 */
#include "kiln/base/JsonText.h"
#include "Data/VillageDefinition.h"

#include <algorithm>
#include <cstdint>

#include <rapidjson/document.h>

#include "Actions/ActionConductor.h"
#include "Board/BonusDrop.h"
#include "Challenges/AchievementManager.h"
#include "Data/BoosterDefinition.h"
#include "Data/DialogDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/TableReader.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/VillageChallengeManager.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Helpers/GameRandom.h"
#include "Server/ServerJson.h"
#include "Trade/TradePort.h"

namespace {

constexpr int kPortalWorker = 2012;
// The rules' board mode of a finished village played endlessly.
constexpr int kEndlessBoardMode = 2;
constexpr int kVillageBoardMode = 1;
// The achievement kinds that follow a village's state.
constexpr int kAchievementGenericChallengesCompleted = 1003;
constexpr int kAchievementStoryChallengesCompleted = 1004;
constexpr int kAchievementResourceHeld = 1017;
constexpr int kAchievementFarmYearLength = 1033;

DefinitionsManager* store()
{
    return DefinitionsManager::getInstance();
}

// The village's list of buildings (1), workers (2) or tools (3); null for
// any other kind.
const std::vector<EntityDefinition*>* entityListOfKind(const VillageDefinition& village, int kind)
{
    switch (kind) {
    case VillageDefinition::kTool:
        return &village.GetBuildableEntities();
    case VillageDefinition::kWorker:
        return &village.GetWorkers();
    case VillageDefinition::kBuilding:
        return &village.GetBuildings();
    default:
        return nullptr;
    }
}

// Sums are formed in 64 bits and pinned to the int range here, since signed overflow in int is
// undefined.
int clampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void postCountChanged(int resource, int now, int before)
{
    dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                               new ResourceCountChangedData(resource, now, before)));
}

// Takes the change, not the new amount, so callers must pass what was really added after clamping.
// Without a profile the change is dropped.
void countInProfile(int64_t delta)
{
    if (Profile* profile = Profile::getInstance())
        profile->ResourcesCountInCurrentVillage = clampToInt(profile->ResourcesCountInCurrentVillage + delta);
}

using serverjson::member;

} // namespace

// Village rules start with experience, discoveries and time warnings switched on, where a royal
// quest switches them off. The boards are not set here; SetBoardSettings hands them over later.
VillageDefinition::VillageDefinition(int id, int landId_, std::string spriteSheet_, std::string layoutFile_,
                                     int rewardCurrency_, int rewardAmount_, int rewardInterval_, int value22_,
                                     std::vector<int> newEntityIds_, std::vector<int> prebuiltEntityIds_,
                                     int levelIncrease_, std::vector<ActionData> startActions_,
                                     std::vector<ActionData> secondActions_, std::vector<int> sceneMusic_,
                                     int startLevel_)
    : landId(landId_), spriteSheet(std::move(spriteSheet_)), layoutFile(std::move(layoutFile_)),
      rewardCurrency(rewardCurrency_), rewardAmount(rewardAmount_), rewardInterval(rewardInterval_),
      value22(value22_), newEntityIds(std::move(newEntityIds_)), prebuiltEntityIds(std::move(prebuiltEntityIds_)),
      levelIncrease(levelIncrease_), startActions(std::move(startActions_)),
      secondActions(std::move(secondActions_)), sceneMusic(std::move(sceneMusic_)), startLevel(startLevel_),
      mId(id), mIdText(IdText(id)), mRules(std::make_unique<VillageRules>(this, 1)),
      mTradePort(std::make_unique<TradePort>(id))
{
    mRules->GrantsExperience = true;
    mRules->TracksDiscoveries = true;
    mRules->TimeFlowWarnings = true;
}

VillageDefinition::~VillageDefinition() = default;

// Takes ownership of the boards, any of which may be null, and gives the rules plain pointers to
// them. A missing board passes -1 as its puzzle list.
void VillageDefinition::SetBoardSettings(std::unique_ptr<FarmBoardSettings> farm,
                                         std::unique_ptr<MineBoardSettings> mine,
                                         std::unique_ptr<SeaBoardSettings> sea)
{
    mFarm = std::move(farm);
    mMine = std::move(mine);
    mSea = std::move(sea);
    mRules->Farm = mFarm.get();
    mRules->Mine = mMine.get();
    mRules->Sea = mSea.get();
    mRules->SetBoardPuzzleSets(mFarm ? mFarm->PuzzleListId : -1, mMine ? mMine->PuzzleListId : -1,
                               mSea ? mSea->PuzzleListId : -1);
    // Reads the rules' puzzle sets, so it comes after SetBoardPuzzleSets.
    EnsureBoardResourceEntries();
    mRules->ResetTreasures();
}

// Adds the ids straight to the list: unlike UnlockEntity it asks for no entity limit and hands out
// no free tool. Unknown ids and ids already there are passed over, so a second call adds nothing.
void VillageDefinition::UnlockInitialEntities()
{
    const DefinitionsManager* definitions = store();
    if (!definitions)
        return;
    for (int id : newEntityIds)
        if (definitions->GetEntityDefinition(id) && !IsEntityUnlocked(id))
            unlockedEntities.push_back(id);
}

void VillageDefinition::SetEntityLimit(int entityId, int limit)
{
    mRules->SetEntityLimit(entityId, limit);
}

int VillageDefinition::GetEntityLimit(int entityId) const
{
    return mRules->GetEntityLimitById(entityId);
}

void VillageDefinition::ActivateBoardPuzzles()
{
    mRules->ActivateBoardPuzzles();
}

// Starts the village from nothing: the resources and collectibles of its boards' puzzles are set
// to 0. SetResourceQuantity passes over resources without a definition, so those get no entry.
void VillageDefinition::InitResources()
{
    resourceQuantities.clear();
    if (const DefinitionsManager* definitions = store())
        for (VillageRules::PuzzleSet* set : {&mRules->FarmPuzzles, &mRules->MinePuzzles, &mRules->SeaPuzzles})
            for (const auto& record : *set)
                if (const PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(record->id)) {
                    SetResourceQuantity(puzzle->resourceId, 0, false, true);
                    collectibleQuantities[puzzle->id] = 0;
                }
    // The real amounts of these two live in the profile. Their entries here make
    // GetOwnedResourceDefinition accept the ids, without which CanAffordEntity would refuse any
    // entity that costs them.
    resourceQuantities.emplace(kFreeWorkersResource, 0);
    resourceQuantities.emplace(kInfluenceResource, 0);
    shownResourceIds = {kFreeWorkersResource, kInfluenceResource};
}

// Adds the same kinds of entries as InitResources, but through emplace, which leaves an amount
// already held as it is. That makes it fit to run on a village in play, after its boards or its
// saved state have changed the puzzle sets.
void VillageDefinition::EnsureBoardResourceEntries()
{
    if (const DefinitionsManager* definitions = store())
        for (VillageRules::PuzzleSet* set : {&mRules->FarmPuzzles, &mRules->MinePuzzles, &mRules->SeaPuzzles})
            for (const auto& record : *set)
                if (const PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(record->id)) {
                    if (puzzle->resourceId >= 0)
                        resourceQuantities.emplace(puzzle->resourceId, 0);
                    collectibleQuantities.emplace(puzzle->id, 0);
                }
    shownResourceIds.insert(kFreeWorkersResource);
    shownResourceIds.insert(kInfluenceResource);
}

// ---- resources -------------------------------------------------------------

int VillageDefinition::GetResourceQuantity(int resourceId) const
{
    const Profile* profile = Profile::getInstance();
    if (resourceId == kFreeWorkersResource)
        return profile ? profile->FreeWorkers : 0;
    // Influence is unsigned, so values above INT32_MAX are capped before the cast could turn them
    // negative.
    if (resourceId == kInfluenceResource)
        return profile ? static_cast<int>(std::min<uint32_t>(profile->Influence, INT32_MAX)) : 0;
    const auto it = resourceQuantities.find(resourceId);
    return it == resourceQuantities.end() ? 0 : it->second;
}

// Adds a delta, which may be negative, and does not stop at 0, so a caller that spends must check
// the amount first. Free workers and influence change in the profile and return early; they stay
// out of the profile's count of village resources.
void VillageDefinition::AddResource(int resourceId, int delta, bool notify)
{
    Profile* profile = Profile::getInstance();
    if (resourceId == kInfluenceResource) {
        const int before = GetResourceQuantity(resourceId);
        if (profile)
            profile->AddInfluence(delta, false, "");
        // The new amount is read back, because the profile decides what was really added.
        if (notify)
            postCountChanged(resourceId, GetResourceQuantity(resourceId), before);
        return;
    }
    if (resourceId == kFreeWorkersResource) {
        const int before = GetResourceQuantity(resourceId);
        if (profile)
            profile->FreeWorkers = clampToInt(int64_t{profile->FreeWorkers} + delta);
        if (notify)
            postCountChanged(resourceId, GetResourceQuantity(resourceId), before);
        return;
    }
    int& quantity = resourceQuantities[resourceId];
    const int before = quantity;
    quantity = clampToInt(int64_t{quantity} + delta);
    if (notify)
        postCountChanged(resourceId, quantity, before);
    // Counts what the clamp let through: 100 added to 2147483640 gives 2147483647, and the profile
    // gets 7.
    countInProfile(int64_t{quantity} - before);
}

// Overwrites an amount and drops ids without a resource definition. Notice and profile count are
// separate choices; Load turns both off, so restoring saved amounts raises no event and does not
// move the profile's count.
void VillageDefinition::SetResourceQuantity(int resourceId, int quantity, bool notify, bool countInProfileToo)
{
    const DefinitionsManager* definitions = store();
    if (!definitions || !definitions->GetResourceDefinition(resourceId))
        return;
    const auto found = resourceQuantities.find(resourceId);
    const int before = found == resourceQuantities.end() ? 0 : found->second;
    resourceQuantities[resourceId] = quantity;
    if (notify)
        postCountChanged(resourceId, quantity, before);
    if (countInProfileToo)
        countInProfile(int64_t{quantity} - before);
}

// Returns the definition only when the village has an entry for the resource, even one of 0;
// kEveryVillageResource skips that test. The market price actions use it to leave resources the
// village does not have alone.
ResourceDefinition* VillageDefinition::GetOwnedResourceDefinition(int resourceId) const
{
    const DefinitionsManager* definitions = store();
    if (!definitions)
        return nullptr;
    if (resourceId != kEveryVillageResource && !resourceQuantities.count(resourceId))
        return nullptr;
    return definitions->GetResourceDefinition(resourceId);
}

// An empty map counts as affordable, as all_of is true on no entries.
bool VillageDefinition::HasResources(const std::map<int, int>& amounts) const
{
    return std::all_of(amounts.begin(), amounts.end(),
                       [this](const auto& entry) { return GetResourceQuantity(entry.first) >= entry.second; });
}

int VillageDefinition::GetCollectibleQuantity(int collectibleId) const
{
    const auto it = collectibleQuantities.find(collectibleId);
    return it == collectibleQuantities.end() ? 0 : it->second;
}

// Goes through the unlocked puzzles and counts those that can be researched, have research state 0
// and whose costs are covered. Each is judged against the full stock, so two that share a resource
// may both count though there is enough for one. The set in out is emptied first, also when the
// result is 0.
int VillageDefinition::CountAffordableResearches(std::set<int>* out) const
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = store();
    if (out)
        out->clear();
    if (!profile || !definitions)
        return 0;
    int count = 0;
    for (int id : profile->UnlockedPuzzles) {
        const PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(id);
        if (!puzzle || !puzzle->IsResearchable() || profile->GetResearchStateOfPuzzle(puzzle) != 0 ||
            !HasResources(puzzle->researchCosts))
            continue;
        ++count;
        if (out)
            out->insert(id);
    }
    return count;
}

// ---- entities --------------------------------------------------------------

int VillageDefinition::GetEntityCount(int entityId) const
{
    const DefinitionsManager* definitions = store();
    const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(entityId) : nullptr;
    if (!entity)
        return 0;
    const Profile* profile = Profile::getInstance();
    // Tools and workers are counted by the profile; the map below holds buildings, which is why
    // AddEntity accepts no other type.
    if (entity->entityType == kTool)
        return profile ? profile->GetToolCount(entityId) : 0;
    if (entity->entityType == kWorker)
        return profile ? profile->GetWorkerCount(entityId) : 0;
    const auto it = entities.find(entityId);
    return it == entities.end() ? 0 : it->second;
}

void VillageDefinition::AddEntity(int entityId, int count)
{
    const DefinitionsManager* definitions = store();
    const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(entityId) : nullptr;
    if (!entity || entity->entityType != kBuilding)
        return;
    // The sum is held between 0 and the entity limit. With a limit of 3, adding 2 to a count of 2
    // gives 3, and a limit of 0 keeps the count at 0. The count passed may be negative to remove
    // buildings.
    const int64_t wanted = int64_t{GetEntityCount(entityId)} + count;
    entities[entityId] = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(GetEntityLimit(entityId), wanted)));
}

bool VillageDefinition::IsEntityUnlocked(int entityId) const
{
    return std::find(unlockedEntities.begin(), unlockedEntities.end(), entityId) != unlockedEntities.end();
}

int VillageDefinition::effectivePriority(const EntityDefinition* entity) const
{
    const auto it = priorityOverrides.find(entity->id);
    return it == priorityOverrides.end() ? entity->value16 : it->second.priority;
}

// Gives the entity's override record and creates it on first use from the definition's own
// priority, price and required level. Because of that copy, an action that changes one field
// leaves the others at their normal values. From then on effectivePriority and
// GetEntityUnlockLevel read the record instead of the definition.
EntityPriorityOverride& VillageDefinition::overrideFor(const EntityDefinition* entity)
{
    auto [it, inserted] = priorityOverrides.try_emplace(entity->id);
    if (inserted)
        it->second = EntityPriorityOverride{entity->value16, entity->GetPrice(), entity->requiredLevel};
    return it->second;
}

// Decides whether the village may offer the entity at all, with one rule per type: a tool needs a
// limit above 0 and an unlock in the profile, a worker must be known to the profile and not be the
// portal worker, and a building must be unlocked here with room under its limit. Level, price and
// requirements are not looked at; IsEntityOpenToPlayer and CanPayForEntity cover them.
bool VillageDefinition::IsEntityAvailable(const EntityDefinition* entity) const
{
    if (!entity)
        return false;
    const Profile* profile = Profile::getInstance();
    switch (entity->entityType) {
    case kTool:
        return GetEntityLimit(entity->id) > 0 && profile && profile->IsToolUnlocked(entity->id);
    case kWorker:
        return entity->id != kPortalWorker && profile && profile->HasWorker(entity->id);
    case kBuilding:
        return GetEntityCount(entity->id) < GetEntityLimit(entity->id) && IsEntityUnlocked(entity->id);
    default:
        return false;
    }
}

// Rebuilds the building and worker lists from all definitions. The lists hold plain pointers into
// the definitions and go stale when counts, limits, unlocks or priorities change, so such a change
// needs a new call; a building that reaches its limit drops out here.
void VillageDefinition::RefreshEntityLists()
{
    buildings.clear();
    workers.clear();
    if (const DefinitionsManager* definitions = store())
        for (const auto& [id, entity] : definitions->GetEntities()) {
            if (GetEntityLimit(id) == 0 || !IsEntityAvailable(entity.get()))
                continue;
            if (entity->entityType == kWorker)
                workers.push_back(entity.get());
            else if (entity->entityType == kBuilding)
                buildings.push_back(entity.get());
        }
    // Lower priority values come first, with overrides applied. The stable sort keeps entities of
    // equal priority in the order GetEntities gave them, so ties do not shuffle between refreshes.
    std::stable_sort(buildings.begin(), buildings.end(), [this](const EntityDefinition* a, const EntityDefinition* b) {
        return effectivePriority(a) < effectivePriority(b);
    });
    std::stable_sort(workers.begin(), workers.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->value16 < b->value16; });
}

bool VillageDefinition::IsEntityOpenToPlayer(const EntityDefinition* entity) const
{
    const Profile* profile = Profile::getInstance();
    if (!entity)
        return false;
    // Without a profile the player counts as level 1 with no influence.
    const int level = profile ? profile->Level : 1;
    const double maxInfluence = profile ? profile->MaxInfluence : 0;
    return GetEntityRequiredLevel(entity) <= level && AreEntityRequirementsMet(entity) &&
           entity->influence <= maxInfluence;
}

bool VillageDefinition::CanPayForEntity(const EntityDefinition* entity) const
{
    const Profile* profile = Profile::getInstance();
    if (!entity)
        return false;
    const int price = entity->GetPrice();
    // Two ways to pay: enough of the entity's currency when it has a price above 0, or all its
    // resource costs. A price of 0 does not make an entity free; it merely closes the first way.
    // IsBuildingAllowedInCurrentVillage limits the currency way alone.
    return (price > 0 && profile && profile->GetCurrencyAmountForEntity(entity) >= price &&
            profile->IsBuildingAllowedInCurrentVillage()) ||
           CanAffordEntity(entity);
}

// Counts the entities of one type that are open to the player and payable now, and lists their ids
// when ids is given. The ids are cleared first, also when the type is unknown and 0 comes back.
// Unlike CountAvailableEntities it keeps buildings gated by influence, as long as the player's
// highest influence covers them.
int VillageDefinition::CountBuyableEntities(int entityType, std::set<int>* ids, bool checkGold) const
{
    if (ids)
        ids->clear();
    const std::vector<EntityDefinition*>* list = entityListOfKind(*this, entityType);
    if (!list)
        return 0;
    const Profile* profile = Profile::getInstance();
    int count = 0;
    for (const EntityDefinition* entity : *list) {
        if (!entity || entity->entityType != entityType)
            continue;
        // With no limits set at all the test is skipped, so an empty limit table blocks nothing
        // here.
        const bool limitReached =
            !mRules->EntityLimits.empty() && mRules->GetEntityLimitById(entity->id) <= GetEntityCount(entity->id);
        if (limitReached || !IsEntityOpenToPlayer(entity) || !CanPayForEntity(entity))
            continue;
        // CanPayForEntity may have passed on resources alone; with checkGold an entity priced in
        // gold also needs the gold itself.
        if (checkGold && entity->priceCurrency == CurrencyGold && entity->GetPrice() > 0 &&
            (!profile || profile->Gold < entity->GetPrice()))
            continue;
        ++count;
        if (ids)
            ids->insert(entity->id);
    }
    return count;
}

bool VillageDefinition::HasNewEntityOfType(int entityType) const
{
    const std::vector<EntityDefinition*>* list = entityListOfKind(*this, entityType);
    return list && std::any_of(list->begin(), list->end(), [](const EntityDefinition* e) { return e->isNew; });
}

// Returns false for a limit of 0, which means the village does not offer the entity. It does not
// look for an earlier entry, so the callers here test first whether the entity is already
// unlocked. A tool also comes with one piece when UnlockTool reports success.
bool VillageDefinition::UnlockEntity(EntityDefinition* entity)
{
    if (!entity || GetEntityLimit(entity->id) == 0)
        return false;
    unlockedEntities.push_back(entity->id);
    if (entity->entityType == kTool)
        if (Profile* profile = Profile::getInstance(); profile && profile->UnlockTool(entity->id))
            profile->AddTools(entity->id, 1);
    return true;
}

// Unlocks the direct follow-ups of an entity, one step deep, and refreshes the lists on both ways
// out, so callers may rely on fresh lists afterwards. markNew sets isNew and posts a single event
// for the whole batch.
void VillageDefinition::UnlockFollowingEntities(const EntityDefinition* entity, bool markNew)
{
    DefinitionsManager* definitions = store();
    Profile* profile = Profile::getInstance();
    if (!entity || !definitions || entity->followUpIds.empty()) {
        RefreshEntityLists();
        return;
    }
    bool marked = false;
    for (int id : entity->followUpIds) {
        EntityDefinition* next = definitions->GetEntityDefinition(id);
        if (!next)
            continue;
        // Each type is asked where its unlock is kept: tools and workers in the profile, buildings
        // in this village's list.
        if (next->entityType == kTool ? profile && profile->IsToolUnlocked(id)
            : next->entityType == kWorker ? profile && profile->HasWorker(id)
                                          : IsEntityUnlocked(id))
            continue;
        // Follow-ups gated by influence are left to UnlockEntitiesByInfluence.
        if (next->influence > 0.0f || !UnlockEntity(next))
            continue;
        if (markNew) {
            next->isNew = true;
            marked = true;
        }
        if (next->entityType == kWorker && GetEntityLimit(id) != 0 && profile)
            profile->AddWorkers(id, 0);
    }
    RefreshEntityLists();
    if (marked)
        dispatchEvent(new ORVEvent("NewEntityUnlocked", kORVEventNewEntityUnlocked));
}

void VillageDefinition::UnlockEntitiesByInfluence(bool markNew)
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = store();
    if (!profile || !definitions || !profile->InfluenceUnlocked)
        return;
    std::vector<EntityDefinition*> gated;
    for (const auto& [id, entity] : definitions->GetEntities())
        if (entity->entityType == kBuilding && entity->influence > 0.0f)
            gated.push_back(entity.get());
    std::stable_sort(gated.begin(), gated.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->influence < b->influence; });
    // Everything up to the highest influence unlocks, and the whole next tier
    // with it so the player sees what comes next.
    const float highest = static_cast<float>(profile->MaxInfluence);
    bool reachable = true;
    float tier = 0.0f;
    bool marked = false;
    // With a highest influence of 10 and buildings at 10, 20, 20 and 30, the first is reachable;
    // the first 20 is taken as the next tier and clears reachable, the second 20 matches that
    // tier, and 30 is skipped. The list must be sorted for this to work.
    for (EntityDefinition* entity : gated) {
        if (reachable)
            tier = entity->influence;
        else if (entity->influence > highest && entity->influence != tier)
            continue;
        // Updated before the skip below, so a building already unlocked still marks where the next
        // tier begins.
        reachable = entity->influence <= highest;
        if (IsEntityUnlocked(entity->id) || !UnlockEntity(entity))
            continue;
        if (markNew) {
            entity->isNew = true;
            marked = true;
        }
        UnlockFollowingEntities(entity, true);
    }
    if (marked)
        dispatchEvent(new ORVEvent("NewEntityUnlocked", kORVEventNewEntityUnlocked));
}

int VillageDefinition::GetEntityUnlockLevel(const EntityDefinition* entity) const
{
    if (!entity)
        return -1;
    const auto it = priorityOverrides.find(entity->id);
    return it == priorityOverrides.end() ? entity->requiredLevel : it->second.unlockLevel;
}

// The unlock level, overridden or not, plus the profile's increase for the active village, kept at
// 0 or above: 5 with an increase of 3 gives 8, 2 with -4 gives 0. A null entity gives -1, which
// callers must tell apart from a level.
int VillageDefinition::GetEntityRequiredLevel(const EntityDefinition* entity) const
{
    if (!entity)
        return -1;
    const Profile* profile = Profile::getInstance();
    const int64_t increase = profile ? profile->ActiveVillageLevelIncrease : 0;
    return clampToInt(std::max<int64_t>(0, int64_t{GetEntityUnlockLevel(entity)} + increase));
}

// Checks required entities, finished collections, the limiting entity and last the free slot on
// the map. Ids without a definition are passed over, as are required entities whose limit here is
// 0, since the village cannot supply them.
bool VillageDefinition::AreEntityRequirementsMet(const EntityDefinition* entity) const
{
    const DefinitionsManager* definitions = store();
    const Profile* profile = Profile::getInstance();
    if (!entity || !definitions)
        return false;
    for (int id : entity->requiredEntityIds)
        if (definitions->GetEntityDefinition(id) && GetEntityLimit(id) != 0 && GetEntityCount(id) <= 0)
            return false;
    for (int id : entity->requiredCollectionIds)
        if (definitions->GetCollectionDefinition(id) && (!profile || !profile->IsCollectionComplete(id)))
            return false;
    for (int id : entity->limitedByIds)
        if (definitions->GetEntityDefinition(id) && GetEntityLimit(id) > 0) {
            // The first limiting entity offered here decides and the rest are not read. The
            // entity's count must stay below that of the limiter: with 2 limiters a second one may
            // be built, a third may not.
            if (GetEntityCount(entity->id) >= GetEntityCount(id))
                return false;
            break;
        }
    // The map shown has no slot where it could stand now.
    if (entityBlockedBySlot && entityBlockedBySlot(entity))
        return false;
    return true;
}

// Counts entities that could be built or hired now and are payable. It differs from
// CountBuyableEntities in leaving out buildings gated by influence, in testing the limit even when
// no limits are set and in making the level optional through checkLevel; with that flag and no
// profile nothing counts.
int VillageDefinition::CountAvailableEntities(int listKind, std::set<int>* out, bool checkLevel) const
{
    if (out)
        out->clear();
    const std::vector<EntityDefinition*>* list = entityListOfKind(*this, listKind);
    if (!list)
        return 0;
    const Profile* profile = Profile::getInstance();
    int count = 0;
    for (const EntityDefinition* entity : *list) {
        if (!entity || (listKind == kBuilding && entity->influence > 0.0f) ||
            GetEntityCount(entity->id) >= GetEntityLimit(entity->id) ||
            (checkLevel && (!profile || profile->Level < GetEntityRequiredLevel(entity))) ||
            !AreEntityRequirementsMet(entity))
            continue;
        if (!CanPayForEntity(entity))
            continue;
        ++count;
        if (out)
            out->insert(entity->id);
    }
    return count;
}

int VillageDefinition::CountAllAvailableEntities() const
{
    int total = 0;
    // Relies on the three kinds having consecutive values from kBuilding to kTool.
    for (int kind = kBuilding; kind <= kTool; ++kind)
        total += CountAvailableEntities(kind, nullptr, true);
    return total;
}

bool VillageDefinition::HasLevelLockedBuilding() const
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return false;
    // A building the village offers that only the level holds back, whether
    // or not the player could pay for it now: the portal (17) and its kin
    // (170) do not count.
    for (const EntityDefinition* entity : GetBuildings()) {
        if (!entity || entity->id == 17 || entity->id == 170 || entity->influence > 0.0f ||
            GetEntityCount(entity->id) >= GetEntityLimit(entity->id) || !AreEntityRequirementsMet(entity))
            continue;
        if (GetEntityRequiredLevel(entity) > profile->Level)
            return true;
    }
    return false;
}

namespace {

// Workers cost more with every one already hired; the free workers they take
// are never multiplied.
int64_t priceMultiplier(const VillageDefinition& village, const EntityDefinition* entity)
{
    // The count is the number hired so far: with 2 hired the third costs three times the base, 5
    // becoming 15. Other types cost the base amount.
    return entity->entityType == VillageDefinition::kWorker ? int64_t{village.GetEntityCount(entity->id)} + 1 : 1;
}

int64_t priceOf(int resourceId, int amount, int64_t multiplier)
{
    return resourceId == VillageDefinition::kFreeWorkersResource ? amount : amount * multiplier;
}

} // namespace

// Gives -1 when the entity is null or does not cost this resource at all, so 0 remains a real
// price.
int VillageDefinition::GetEntityPrice(int resourceId, const EntityDefinition* entity) const
{
    if (!entity)
        return -1;
    const auto it = entity->resourceCosts.find(resourceId);
    if (it == entity->resourceCosts.end())
        return -1;
    return clampToInt(priceOf(resourceId, it->second, priceMultiplier(*this, entity)));
}

// An entity without resource costs gives false, so it can be paid for with currency alone. A
// resource the village has no entry for also fails, even at a price of 0.
bool VillageDefinition::CanAffordEntity(const EntityDefinition* entity) const
{
    if (!entity || entity->resourceCosts.empty())
        return false;
    const int64_t multiplier = priceMultiplier(*this, entity);
    for (const auto& [resource, amount] : entity->resourceCosts)
        if (!GetOwnedResourceDefinition(resource) || GetResourceQuantity(resource) < priceOf(resource, amount, multiplier))
            return false;
    return true;
}

// Takes the same amounts that CanAffordEntity tests and must run after it, since nothing here
// checks the stock and AddResource can go below 0. It must also run before the worker count rises,
// or the multiplier would already include the new one. Resources without an entry are passed over.
void VillageDefinition::PayEntityPrice(const EntityDefinition* entity)
{
    if (!entity)
        return;
    const int64_t multiplier = priceMultiplier(*this, entity);
    for (const auto& [resource, amount] : entity->resourceCosts)
        if (GetOwnedResourceDefinition(resource))
            AddResource(resource, clampToInt(-priceOf(resource, amount, multiplier)), true);
}

// ---- puzzles ---------------------------------------------------------------

void VillageDefinition::RefreshActivePuzzles()
{
    // Group value 0 stands for no active puzzle and is left out. ApplyActivePuzzles is the way
    // back: it finds the group by puzzle id and sets the choice again.
    activePuzzles.clear();
    if (const DefinitionsManager* definitions = store())
        for (const auto& [id, group] : definitions->GetPuzzleGroups())
            if (group->GetActivePuzzle() != 0)
                activePuzzles.push_back(group->GetActivePuzzle());
}

void VillageDefinition::ApplyActivePuzzles()
{
    if (const DefinitionsManager* definitions = store())
        for (int id : activePuzzles)
            if (PuzzleGroup* group = definitions->GetPuzzleGroupOfPuzzle(id))
                group->SetActivePuzzle(id);
}

void VillageDefinition::ApplyUnlockedPuzzleActions()
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = store();
    if (!profile || !definitions)
        return;
    const std::set<int> unlocked = profile->UnlockedPuzzles; // the actions may unlock more
    for (int id : unlocked) {
        if (const PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(id))
            performActions(puzzle->unlockActions);
        dispatchEvent(new ORVEvent("DisableUnlockPuzzleChallenge", kORVEventDisableUnlockPuzzleChallenge,
                                   new ORVEventData<int>(id)));
    }
}

// ---- bonus drops -----------------------------------------------------------

void VillageDefinition::AddBonusDrop(BonusDropData* drop)
{
    // The list holds plain pointers and owns nothing; a null or a drop already listed is ignored,
    // so one removal is enough to take it out.
    if (drop && std::find(bonusDrops.begin(), bonusDrops.end(), drop) == bonusDrops.end())
        bonusDrops.push_back(drop);
}

void VillageDefinition::RemoveBonusDrop(BonusDropData* drop)
{
    const auto it = std::find(bonusDrops.begin(), bonusDrops.end(), drop);
    if (it != bonusDrops.end())
        bonusDrops.erase(it);
}

// ---- boosters, visits, music -----------------------------------------------

BoosterDefinition* VillageDefinition::GetRolledToolsBooster() const
{
    const DefinitionsManager* definitions = store();
    return definitions && rolledToolsBoosterId != -1 ? definitions->GetBoosterDefinition(rolledToolsBoosterId)
                                                     : nullptr;
}

void VillageDefinition::RollToolsBooster()
{
    const DefinitionsManager* definitions = store();
    const Profile* profile = Profile::getInstance();
    if (!definitions)
        return;
    // Boosters are gathered for all villages that have been started, not this one alone. The
    // profile's record of their state is preferred to the village object's own.
    std::vector<int> started;
    for (const auto& [id, village] : definitions->GetVillages())
        if (profile ? profile->GetVillageStatus(id) != 0 : village->GetVillageState() != 0)
            started.push_back(id);
    // One pass over the candidates, each kept with its weight's share of the
    // running sum; the booster on offer now never comes again at once.
    float sum = 0.0f;
    int chosen = -1;
    for (BoosterDefinition* booster : definitions->GetBoosterDefinitionsForAny(started)) {
        const float weight = booster->id == rolledToolsBoosterId ? 0.0f : booster->weight;
        sum += weight;
        // Each candidate replaces the choice with probability weight / sum. For weights 1 and 3
        // the first is taken at 1/1 and the second replaces it at 3/4, which leaves 1/4 and 3/4
        // given an even random value from 0 to 1. The offer becomes -1 when no weight is above 0,
        // as when the present booster is the sole candidate.
        if (weight > 0.0f && sum > 0.0f && static_cast<float>(GameRandom::NextUnit()) <= weight / sum)
            chosen = booster->id;
    }
    rolledToolsBoosterId = chosen;
}

void VillageDefinition::SetRolledToolsBooster(int boosterId)
{
    const DefinitionsManager* definitions = store();
    const BoosterDefinition* booster = definitions ? definitions->GetBoosterDefinition(boosterId) : nullptr;
    if (booster && booster->IsOfferedInVillage(mId))
        rolledToolsBoosterId = boosterId;
}

void VillageDefinition::AddBoardVisit(int boardType, int count)
{
    // Types 1, 2 and 3 are farm, mine and sea; other types are ignored.
    int* visits = boardType == 1 ? &farmVisits : boardType == 2 ? &mineVisits : boardType == 3 ? &seaVisits : nullptr;
    if (visits)
        *visits = clampToInt(int64_t{*visits} + count);
}

int VillageDefinition::GetBoardVisits(int boardType) const
{
    return boardType == 1 ? farmVisits : boardType == 2 ? mineVisits : boardType == 3 ? seaVisits : 0;
}

int VillageDefinition::GetMusicAt(int index) const
{
    return index < 0 || static_cast<size_t>(index) >= sceneMusic.size() ? 0 : sceneMusic[static_cast<size_t>(index)];
}

// ---- state and actions -----------------------------------------------------

void VillageDefinition::SetVillageState(int state)
{
    if (state == meVillageState)
        return;
    // States 0 to 2 may move either way. From 3 on the state may only rise, so 3 to 4 passes and 4
    // to 3 is refused, except that village 4 may go back and forth between those two.
    const bool allowed = state > meVillageState || meVillageState <= 2 ||
                         (mId == 4 && (state == 3 || state == 4));
    if (!allowed)
        return;
    meVillageState = state;
    Profile* profile = Profile::getInstance();
    if (profile)
        profile->SetVillageStatus(mId, state);
    switch (state) {
    case 1:
        mRules->GrantsExperience = true;
        break;
    case 2:
        dispatchEvent(new ORVEvent("DisableChallengesOnVillageDone", kORVEventDisableChallengesOnVillageDone));
        break;
    case 3:
        mRules->GrantsExperience = true;
        // Its challenges are over: the book no longer calls for them.
        if (profile)
            profile->SetAlmanacTabFlag(2, 2, false, true);
        logVillageFinished();
        break;
    case 4:
        mRules->BoardMode = kEndlessBoardMode;
        mRules->GrantsExperience = true;
        ChooseEndlessPreset(-1);
        break;
    default:
        break;
    }
}

// Picks the preset for endless play in one of three ways: the given tier, the preset marked for
// the first time, or a random one not used in this round. Without candidates, or when no preset
// matches, the present set-up stays.
void VillageDefinition::ChooseEndlessPreset(int tierId)
{
    const Profile* profile = Profile::getInstance();
    std::vector<EndlessPresetDefinition*> candidates =
        profile ? profile->GetEnabledFinishedVillages(mId) : std::vector<EndlessPresetDefinition*>();
    if (candidates.empty())
        return;
    auto first = [&](auto matches) -> EndlessPresetDefinition* {
        const auto it = std::find_if(candidates.begin(), candidates.end(), [&](const EndlessPresetDefinition* preset) {
            return preset->Info && matches(*preset->Info);
        });
        return it == candidates.end() ? nullptr : *it;
    };
    EndlessPresetDefinition* chosen = nullptr;
    if (tierId != -1) {
        chosen = first([tierId](const EndlessPresetInfo& info) { return info.Tier == tierId; });
    } else if (firstTimeEndless) {
        // Cleared even when no first-time preset is found, so the next call goes on to the random
        // round.
        firstTimeEndless = false;
        chosen = first([](const EndlessPresetInfo& info) { return info.FirstTime; });
    } else {
        std::vector<EndlessPresetDefinition*> fresh;
        for (EndlessPresetDefinition* preset : candidates)
            if (preset->Info && preset->Info->Tier > 0 &&
                std::find(usedEndlessPresetIds.begin(), usedEndlessPresetIds.end(), preset->Id) ==
                    usedEndlessPresetIds.end())
                fresh.push_back(preset);
        // Every one played: the round starts again with all of them.
        if (fresh.empty()) {
            usedEndlessPresetIds.clear();
            fresh = candidates;
        }
        chosen = fresh[static_cast<size_t>(GameRandom::Next()) % fresh.size()];
    }
    if (chosen)
        applyEndlessPreset(*chosen);
}

void VillageDefinition::applyEndlessPreset(const EndlessPresetDefinition& preset)
{
    // Stays false until the buildings' effects have run over the new boards, in
    // ReapplyBuildingActions or Load.
    endlessSetupApplied = false;
    // A clone, so that play can change the boards without touching the shared preset. The rules
    // keep plain pointers into it and must be pointed anew whenever mCurrentPreset is replaced, as
    // the lines below do.
    mCurrentPreset = preset.Clone();
    usedEndlessPresetIds.push_back(preset.Id);
    mRules->Farm = mCurrentPreset->Farm.get();
    mRules->Mine = mCurrentPreset->Mine.get();
    mRules->Sea = mCurrentPreset->Sea.get();
    mRules->ToolsIgnoreLimits = true;
    mRules->ConsumesVillageResources = false;
    const EndlessPresetInfo* header = mCurrentPreset->Info.get();
    const DefinitionsManager* definitions = store();
    if (DialogDefinition* dialog = header && definitions ? definitions->GetDialogDefinition(header->DialogId) : nullptr)
        dispatchEvent(new ORVEvent("Displaying dialog notification", kORVEventDisplayDialog,
                                   new DisplayDialogData(dialog, -1, nullptr, nullptr)));
    dispatchEvent(new ORVEvent("EnableEndlessChallengeTier", kORVEventEnableEndlessChallengeTier,
                               new ActionIntIntData(mId, header ? header->Tier : -1)));
    dispatchEvent(new ORVEvent("ORVeventRefreshStoryChallenges ", kORVEventRefreshStoryChallenges));
}

void VillageDefinition::ReapplyBuildingActions()
{
    const DefinitionsManager* definitions = store();
    // The loop runs over a copy, so an action that adds to buildingsHistory cannot invalidate it.
    if (definitions)
        for (int id : std::vector<int>(buildingsHistory))
            if (const EntityDefinition* entity = definitions->GetEntityDefinition(id))
                performActions(entity->effectActions);
    if (Profile* profile = Profile::getInstance())
        profile->ApplyKingdomBuildingActionsToVillage(mId);
    endlessSetupApplied = true;
}

void VillageDefinition::UpdateAchievements()
{
    AchievementManager* achievements = AchievementManager::getInstance();
    if (!achievements)
        return;
    // Passed for the achievement kinds that take no parameter here, while the resource kind passes
    // the resource id.
    constexpr int kAny = INT32_MIN;
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    achievements->SetAchievementsScore(kAchievementGenericChallengesCompleted,
                                       challenges ? challenges->GetCompletedChallengesCount(0, -1) : 0, kAny);
    achievements->SetAchievementsScore(kAchievementStoryChallengesCompleted,
                                       challenges ? challenges->GetCompletedChallengesCount(1, -1) : 0, kAny);
    for (const auto& [resource, quantity] : resourceQuantities) {
        achievements->ResetAchievementsProgress(kAchievementResourceHeld, resource, true);
        achievements->SetAchievementsScore(kAchievementResourceHeld, quantity, resource);
    }
    achievements->SetAchievementsScore(kAchievementFarmYearLength, mRules->Farm ? mRules->Farm->GetYearLength() : 0,
                                       kAny);
    achievements->RevalidateAchievements();
}

void VillageDefinition::logVillageFinished() const
{
    const Profile* profile = Profile::getInstance();
    if (!profile || !Fuseboxx::IsEnabled())
        return;
    // True for an empty list as well, so a village with no buildings left to offer counts as
    // having only influence buildings left.
    const bool allGated = std::all_of(buildings.begin(), buildings.end(),
                                      [](const EntityDefinition* e) { return e->influence > 0.0f; });
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    const bool noChallenges =
        !challenges || (challenges->GetChallengesCount(0, mId) == 0 && challenges->GetChallengesCount(1, mId) == 0);
    FuseboxxHelper::Log("Village finished", "Village ID", 21,
                        new FuseboxxVillageFinishedData{profile->Level, profile->GetLocalLevel(), profile->FreeWorkers,
                                                        profile->GetTotalWorkerCount(),
                                                        int64_t{profile->Runes} + profile->PendingRunesChange,
                                                        int64_t{profile->Gold} + profile->PendingGoldChange,
                                                        noChallenges, allGated, villageRenamed, iapBought, farmVisits,
                                                        mineVisits, seaVisits, profile->GetTotalToolCount()},
                        static_cast<float>(mId));
}

void VillageDefinition::performActions(const std::vector<ActionData>& actions)
{
    ActionConductor* conductor = ActionConductor::getInstance();
    for (const ActionData& action : actions)
        conductor->PerformAction(action.mAction, this, action.mParam1, action.mParam2);
}

void VillageDefinition::RunStartActions()
{
    performActions(startActions);
}

// Returns whether the code was understood, not whether anything changed: an unknown entity or
// resource id still gives true. The rules come first and the trade port second, so a code that
// either one takes does not reach the switch. The first parameter serves as an id or as an on/off
// flag, depending on the code.
bool VillageDefinition::HandleAction(int code, float a, float b)
{
    if (mRules->ApplyAction(code, a, b))
        return true;
    if (mTradePort && mTradePort->HandleAction(code, a, b))
        return true;
    DefinitionsManager* definitions = store();
    const int id = static_cast<int>(a);
    const bool on = a != 0.0f;
    switch (code) {
    case 13:
        if (EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(id) : nullptr) {
            // The shift adds to the level in force: a required level of 10 with a shift of -3
            // becomes 7, and a further -2 gives 5.
            int& level = overrideFor(entity).unlockLevel;
            level = clampToInt(int64_t{level} + static_cast<int>(b));
        }
        return true;
    case 19:
        SetVillageState(2);
        return true;
    case 29:
        resourceBuyingAllowed = true;
        return true;
    case 30:
        // GetOwnedResourceDefinition gives null for a resource without an entry here, and the
        // price stays as it is. The price sits on the shared definition, not in the village.
        if (ResourceDefinition* resource = GetOwnedResourceDefinition(id))
            resource->shownMarketPrice = static_cast<int>(b);
        return true;
    case 31:
        if (ResourceDefinition* resource = GetOwnedResourceDefinition(id))
            resource->maxMarketPrice = static_cast<int>(b);
        return true;
    case 32:
        paintingAllowed = on;
        return true;
    case 33:
        swappingAllowed = on;
        return true;
    case 35:
        if (meVillageState != 3 && meVillageState != 4)
            dispatchEvent(new ORVEvent("ChangeChallengeTier", kORVEventChangeChallangeTier,
                                       new ORVEventData<kiln::Vec2>(kiln::Vec2(a, b))));
        return true;
    case 36:
        if (id != -1)
            if (Profile* profile = Profile::getInstance(); profile && profile->UnlockPuzzle(id, true))
                pendingPuzzles.insert(id);
        return true;
    case 51:
        AddResource(id, b != 0.0f ? 1 : 0, true);
        return true;
    case 52:
        if (EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(id) : nullptr) {
            int& priority = overrideFor(entity).priority;
            priority = clampToInt(int64_t{priority} + static_cast<int>(b));
            dispatchEvent(new ORVEvent("EntityPriorityChanged", kORVEventEntityPriorityChanged,
                                       new ORVEventData<int>(id)));
        }
        return true;
    case 66:
        portalHidden = on;
        return true;
    case 76:
    case 77:
    case 78: {
        // Kept for the village scene, which runs them again when it loads
        // (it may not be listening when they are first run).
        switchActions.emplace_back(code, a, b);
        // The order matches the codes: 76 path, 77 stream, 78 trail.
        static const ORVEventType kinds[] = {kORVEventSwitchVillagePath, kORVEventSwitchVillageStream,
                                             kORVEventSwitchVillageTrail};
        dispatchEvent(new ORVEvent("SwitchVillageMapPath", kinds[code - 76], new ActionIntBoolData(id, b != 0.0f)));
        return true;
    }
    case 81:
        // Changes the shared definition, so Load resets the booster weights before it runs the
        // start actions again.
        if (BoosterDefinition* booster = definitions ? definitions->GetBoosterDefinition(id) : nullptr)
            booster->weight = b;
        return true;
    default:
        return false;
    }
}

// ---- the village's document ------------------------------------------------

std::string VillageDefinition::DocumentName(int villageId)
{
    return "VillageDefs/villageDefSave" + std::to_string(villageId) + ".orv";
}

// Builds the whole document in memory and writes it once at the end. The keys must match those
// Load reads. The list of unlocked entities is not stored; BuildingsHistory is kept so that Load
// can replay the buildings and rebuild it.
SaveLoadOperationStatus VillageDefinition::Save()
{
    const DefinitionsManager* definitions = store();
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value root(rapidjson::kObjectType);
    // StringRef does not copy the key, so keys have to be literals or live as long as the
    // document.
    auto put = [&](const char* key, rapidjson::Value value) {
        root.AddMember(rapidjson::StringRef(key), value, allocator);
    };
    auto ints = [&](const auto& values) {
        rapidjson::Value list(rapidjson::kArrayType);
        for (int value : values)
            list.PushBack(value, allocator);
        return list;
    };
    // Writes a map as a list of id and Quantity objects; keep filters the ids and extra may add
    // fields to an entry before it is moved into the list.
    auto pairs = [&](const std::map<int, int>& entries, const char* idKey, auto keep, auto extra) {
        rapidjson::Value list(rapidjson::kArrayType);
        for (const auto& [id, quantity] : entries) {
            if (!keep(id))
                continue;
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember(rapidjson::StringRef(idKey), id, allocator);
            entry.AddMember("Quantity", quantity, allocator);
            extra(id, entry);
            list.PushBack(entry, allocator);
        }
        return list;
    };
    auto all = [](int) { return true; };
    auto nothing = [](int, rapidjson::Value&) {};

    put("ID", rapidjson::Value(mId));
    put("ActivePuzzles", ints(activePuzzles));
    put("Resources", pairs(resourceQuantities, "ResID", all, [&](int id, rapidjson::Value& entry) {
            if (const ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(id) : nullptr) {
                // Market prices belong to the shared definitions; each village stores the values
                // as they stand at its save and puts them back on load.
                entry.AddMember("miCurrentSellValue", resource->shownMarketPrice, allocator);
                entry.AddMember("mfRealCurrentSellValue", resource->marketPrice, allocator);
            }
        }));
    put("VillageRenamed", rapidjson::Value(villageRenamed));
    put("MineVisits", rapidjson::Value(mineVisits));
    put("FarmVisits", rapidjson::Value(farmVisits));
    put("SeaVisits", rapidjson::Value(seaVisits));
    put("IAPBought", rapidjson::Value(iapBought));
    put("ShipLevel", rapidjson::Value(mRules->Sea ? mRules->Sea->ShipLevel : 0));
    put("Collectibles", pairs(collectibleQuantities, "ColID", all, nothing));
    put("Entities", pairs(entities, "EntID", [&](int id) {
            // Tools and workers are counted in the profile, so buildings alone are stored here.
            const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(id) : nullptr;
            return entity && entity->entityType == kBuilding;
        }, nothing));
    // isNew sits on the shared definition, so the ids to store are picked from this village's
    // unlocked list.
    std::vector<int> marked;
    for (int id : unlockedEntities)
        if (const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(id) : nullptr)
            if (entity->isNew)
                marked.push_back(id);
    put("EntitiesMarkedAsNew", ints(marked));
    put("meVillageState", rapidjson::Value(meVillageState));
    rapidjson::Value drops(rapidjson::kArrayType);
    for (const BonusDropData* drop : bonusDrops) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("DropType", drop->type, allocator);
        entry.AddMember("Count", drop->count, allocator);
        entry.AddMember("PosX", drop->position.x, allocator);
        entry.AddMember("PosY", drop->position.y, allocator);
        entry.AddMember("AdditionalParameter", drop->additionalParameter, allocator);
        drops.PushBack(entry, allocator);
    }
    put("BonusDrops", std::move(drops));
    rapidjson::Value queued(rapidjson::kArrayType);
    for (const QueuedBonusDrop& drop : queuedBonusDrops) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("Entity", drop.entity ? drop.entity->id : -1, allocator);
        entry.AddMember("PositionX", drop.position.x, allocator);
        entry.AddMember("PositionY", drop.position.y, allocator);
        entry.AddMember("FromTimeManager", drop.fromTimeManager, allocator);
        queued.PushBack(entry, allocator);
    }
    put("QueuedBonusDrops", std::move(queued));
    put("BuildingsHistory", ints(buildingsHistory));
    put("CurrentEndlessPresetID", rapidjson::Value(mCurrentPreset ? mCurrentPreset->Id : -1));
    put("UsedEndlessPresetIDs", ints(usedEndlessPresetIds));
    put("FirstTimeEndless", rapidjson::Value(firstTimeEndless));
    put("RolledToolsBoosterID", rapidjson::Value(rolledToolsBoosterId));
    // The village's story and generic challenges. The challenge manager
    // follows one village at a time: another village keeps what its own
    // document held, so its challenges are never lost.
    ChallengeManager* challenges = ChallengeManager::getInstance();
    if (challenges && challenges->GetVillageManager() && challenges->GetVillageManager()->GetCurrentVillage() == this) {
        challenges->SaveVillageChallenges(root, allocator);
    } else {
        rapidjson::Document previous;
        const std::string old = CloudSaveManager::getInstance()->readSave(DocumentName(mId));
        // Four keys are copied from the old document. The copy through allocator is a deep one,
        // which is needed because previous is destroyed at the end of this block, before the text
        // is made. An old document that is missing or does not parse adds nothing.
        if (!old.empty() && kiln::parseJson(previous, old) && previous.IsObject())
            if (const rapidjson::Value* kept = member(previous, "VillageDefinition"); kept && kept->IsObject())
                for (const char* key : {"StoryChallenges", "GenericChallenges", "EnabledGenericChallenges",
                                        "CompletedChallenges"})
                    if (const rapidjson::Value* value = member(*kept, key))
                        root.AddMember(rapidjson::StringRef(key), rapidjson::Value(*value, allocator), allocator);
    }
    document.AddMember("VillageDefinition", root, allocator);

    mbStateLoaded = true;
    const std::string text = jsonToString(document, nullptr, true);
    CloudSaveManager::getInstance()->writeSave(DocumentName(mId), text.c_str(), -1);
    return SaveLoadOperationStatus::Success;
}

// Restores the village from its document. A missing document runs the first set-up and reports
// FileNotFound; one that does not parse reports Failure before anything has changed. Most single
// fields that are absent or of the wrong type keep their present value, so a partial document
// still loads.
SaveLoadOperationStatus VillageDefinition::Load()
{
    const std::string text = CloudSaveManager::getInstance()->readSave(DocumentName(mId));
    if (text.empty()) {
        // A village never played: its first set-up, again on every read until
        // a document is written.
        dispatchEvent(new ORVEvent("ActivateGivenChallengeManager", kORVEventActivateGivenChallengeManager,
                                   new ORVEventData<int>(0)));
        if (ChallengeManager* challenges = ChallengeManager::getInstance())
            challenges->SetCurrentVillage(this);
        if (DefinitionsManager* definitions = store())
            definitions->ResetBoosterWeights();
        RunStartActions();
        UnlockEntitiesByInfluence(true);
        RollToolsBooster();
        return SaveLoadOperationStatus::FileNotFound;
    }
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;
    DefinitionsManager* definitions = store();
    static const rapidjson::Value kEmpty(rapidjson::kObjectType);
    const rapidjson::Value* found = member(document, "VillageDefinition");
    // A document without the expected object is read as an empty one, so the steps below run with
    // nothing to restore. kEmpty is static because root refers to it.
    const rapidjson::Value& root = found && found->IsObject() ? *found : kEmpty;
    auto readInt = [&](const char* key, int& into) {
        if (const rapidjson::Value* value = member(root, key); value && value->IsInt())
            into = value->GetInt();
    };
    auto array = [&](const char* key) -> const rapidjson::Value* {
        const rapidjson::Value* value = member(root, key);
        return value && value->IsArray() ? value : nullptr;
    };
    auto intOf = [](const rapidjson::Value& object, const char* key) {
        const rapidjson::Value* value = member(object, key);
        return value && value->IsInt() ? value->GetInt() : 0;
    };

    if (const rapidjson::Value* state = member(root, "meVillageState"); state && state->IsInt()) {
        // Set directly and not through SetVillageState, whose rules would refuse some moves and
        // whose events, and new preset for state 4, belong to a real change and not to a load.
        meVillageState = std::clamp(state->GetInt(), 0, 4);
        if (Profile* profile = Profile::getInstance())
            profile->SetVillageStatus(mId, meVillageState);
        // A finished village plays on endlessly: its boards count for the
        // endless challenges.
        mRules->BoardMode = meVillageState >= 3 ? kEndlessBoardMode : kVillageBoardMode;
        mRules->GrantsExperience = true;
    }
    ChallengeManager* challenges = ChallengeManager::getInstance();
    if (challenges)
        challenges->SetCurrentVillage(this);
    // The preset the village plays, as it was applied (no dialog, no tier
    // handed out again: the endless challenges keep their own document).
    if (const rapidjson::Value* presetId = member(root, "CurrentEndlessPresetID"); presetId && presetId->IsInt())
        if (const EndlessPresetDefinition* preset =
                definitions && presetId->GetInt() > 0 ? definitions->GetFinishedVillageDefinition(presetId->GetInt())
                                                      : nullptr;
            preset && preset->Info && preset->Info->Tier > 0) {
            // The clone's boards take the place of the village's own in the rules, so the puzzle
            // sets are chosen anew and the treasures reset on top of them. Later steps that go
            // through the rules, such as the ship level, then reach the preset's boards.
            mCurrentPreset = preset->Clone();
            mRules->Farm = mCurrentPreset->Farm.get();
            mRules->Mine = mCurrentPreset->Mine.get();
            mRules->Sea = mCurrentPreset->Sea.get();
            mRules->ToolsIgnoreLimits = true;
            mRules->ConsumesVillageResources = false;
            mRules->SetBoardPuzzleSets(mRules->Farm ? mRules->Farm->PuzzleListId : 0,
                                       mRules->Mine ? mRules->Mine->PuzzleListId : 0,
                                       mRules->Sea ? mRules->Sea->PuzzleListId : 0);
            mRules->ResetTreasures();
        }
    if (const rapidjson::Value* used = array("UsedEndlessPresetIDs"))
        for (const auto& id : used->GetArray())
            if (id.IsInt())
                usedEndlessPresetIds.push_back(id.GetInt());
    if (const rapidjson::Value* first = member(root, "FirstTimeEndless"); first && first->IsBool())
        firstTimeEndless = first->GetBool();
    if (challenges)
        challenges->LoadVillageChallenges(root);
    // Order matters: the weights are reset, the start actions may change them, and the booster is
    // rolled after both if the saved one is no longer known.
    if (definitions)
        definitions->ResetBoosterWeights();
    RunStartActions();
    // AddEntity adds to the count already there, caps the sum at the limit in force at this point
    // and drops ids that are not buildings.
    if (const rapidjson::Value* list = array("Entities"))
        for (const auto& entry : list->GetArray())
            AddEntity(intOf(entry, "EntID"), intOf(entry, "Quantity"));
    if (const rapidjson::Value* list = array("EntitiesMarkedAsNew"))
        for (const auto& id : list->GetArray())
            if (EntityDefinition* entity = id.IsInt() && definitions ? definitions->GetEntityDefinition(id.GetInt())
                                                                     : nullptr)
                entity->isNew = true;
    // Put back after the start actions, so the saved level has the last word over one they may
    // have set.
    if (const rapidjson::Value* ship = member(root, "ShipLevel"); ship && ship->IsInt() && mRules->Sea)
        mRules->Sea->SetShipLevel(ship->GetInt());
    if (const rapidjson::Value* renamed = member(root, "VillageRenamed"); renamed && renamed->IsTrue())
        villageRenamed = true;
    readInt("MineVisits", mineVisits);
    readInt("FarmVisits", farmVisits);
    readInt("SeaVisits", seaVisits);
    if (const rapidjson::Value* bought = member(root, "IAPBought"); bought && bought->IsBool())
        iapBought = bought->GetBool();
    if (const rapidjson::Value* booster = member(root, "RolledToolsBoosterID"); booster && booster->IsInt())
        rolledToolsBoosterId = booster->GetInt();
    // The saved id is taken as it is; one that has no definition, or -1, leads to a new roll.
    if (!GetRolledToolsBooster())
        RollToolsBooster();
    if (const rapidjson::Value* list = array("Resources"))
        for (const auto& entry : list->GetArray()) {
            const int id = intOf(entry, "ResID");
            SetResourceQuantity(id, intOf(entry, "Quantity"), false, false);
            if (ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(id) : nullptr) {
                if (const rapidjson::Value* v = member(entry, "miCurrentSellValue"); v && v->IsNumber())
                    resource->shownMarketPrice = *kiln::jsonInteger<int>(*v);
                if (const rapidjson::Value* v = member(entry, "mfRealCurrentSellValue"); v && v->IsNumber())
                    resource->marketPrice = static_cast<float>(v->GetDouble());
            }
        }
    if (const rapidjson::Value* list = array("Collectibles"))
        for (const auto& entry : list->GetArray())
            SetCollectibleQuantity(intOf(entry, "ColID"), intOf(entry, "Quantity"));
    // The scene owns the drop records it builds from these; the village only lists them.
    if (const rapidjson::Value* list = array("BonusDrops"))
        for (const auto& entry : list->GetArray()) {
            const rapidjson::Value* fields[] = {member(entry, "DropType"), member(entry, "Count"),
                                                member(entry, "AdditionalParameter"), member(entry, "PosX"),
                                                member(entry, "PosY")};
            // An entry with a missing or non-numeric field is skipped as a whole, so no drop is
            // built from half its values.
            if (!std::all_of(std::begin(fields), std::end(fields), [](auto* v) { return v && v->IsNumber(); }))
                continue;
            // mLoadedDrops owns the records, while bonusDrops lists plain pointers to them, so
            // they must stay alive as long as they are listed.
            mLoadedDrops.push_back(std::make_unique<BonusDropData>(
                *kiln::jsonInteger<int>(*fields[0]), *kiln::jsonInteger<int>(*fields[1]),
                kiln::Vec2(static_cast<float>(fields[3]->GetDouble()), static_cast<float>(fields[4]->GetDouble())),
                std::string(), *kiln::jsonInteger<int>(*fields[2]), 0));
            AddBonusDrop(mLoadedDrops.back().get());
        }
    queuedBonusDrops.clear();
    if (const rapidjson::Value* list = array("QueuedBonusDrops"))
        for (const auto& entry : list->GetArray()) {
            const rapidjson::Value* id = member(entry, "Entity");
            const rapidjson::Value* x = member(entry, "PositionX");
            const rapidjson::Value* y = member(entry, "PositionY");
            const rapidjson::Value* timed = member(entry, "FromTimeManager");
            if (!id || !id->IsInt() || !x || !x->IsNumber() || !y || !y->IsNumber() || !timed || !timed->IsBool())
                continue;
            if (EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(id->GetInt()) : nullptr)
                queuedBonusDrops.push_back({entity,
                                            kiln::Vec2(static_cast<float>(x->GetDouble()),
                                                       static_cast<float>(y->GetDouble())),
                                            timed->GetBool()});
        }
    // The rules activate the boards' puzzles first and the saved choices are set on their groups
    // after that, so the saved ones win.
    mRules->ActivateBoardPuzzles();
    activePuzzles.clear();
    if (const rapidjson::Value* list = array("ActivePuzzles"))
        for (const auto& id : list->GetArray())
            if (id.IsInt()) {
                activePuzzles.push_back(id.GetInt());
                if (PuzzleGroup* group = definitions ? definitions->GetPuzzleGroupOfPuzzle(id.GetInt()) : nullptr)
                    group->SetActivePuzzle(id.GetInt());
            }
    if (const rapidjson::Value* list = array("BuildingsHistory")) {
        for (const auto& id : list->GetArray()) {
            if (!id.IsInt())
                continue;
            const int building = *kiln::jsonInteger<int>(id);
            buildingsHistory.push_back(building);
            const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(building) : nullptr;
            if (!entity)
                continue;
            // The effects of the buildings are replayed in the order of the saved history.
            // UnlockFollowingEntities rebuilds the unlocked list the same way, without marking
            // anything as new, since the marks were read above.
            performActions(entity->effectActions);
            UnlockFollowingEntities(entity, false);
        }
        // The buildings' actions have run over the preset read above: its
        // set-up is done.
        if (mCurrentPreset)
            endlessSetupApplied = true;
    }
    // The entities the village starts with are built without entering the
    // history; the trade port's slots and categories they give are not
    // saved, so they are given again here (nothing else of theirs is).
    if (mTradePort && definitions)
        for (int id : prebuiltEntityIds) {
            const EntityDefinition* entity = definitions->GetEntityDefinition(id);
            // An id also in the history has had its effects run above; giving them again would
            // apply them to the port twice.
            if (!entity || std::find(buildingsHistory.begin(), buildingsHistory.end(), id) != buildingsHistory.end())
                continue;
            for (const ActionData& action : entity->effectActions)
                mTradePort->HandleAction(action.mAction, action.mParam1, action.mParam2);
        }
    ApplyUnlockedPuzzleActions();
    mbStateLoaded = true;
    RefreshAfterLoad();
    return SaveLoadOperationStatus::Success;
}

// Last step of a load. The missing resource entries are added first because UpdateAchievements
// walks that map. The kingdom buildings' actions come at the end, on top of the restored state.
void VillageDefinition::RefreshAfterLoad()
{
    EnsureBoardResourceEntries();
    UpdateAchievements();
    UnlockEntitiesByInfluence(false);
    if (Profile* profile = Profile::getInstance())
        profile->ApplyKingdomBuildingActionsToVillage(mId);
}
