// Entering a village: the scene built from its layout and saved state, the
// village set up for its state (first visit, finished, closed and played
// endlessly) and the challenge manager that counts while it shows.
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Challenges/AchievementManager.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Time/TimeManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugPanel.h"
#include "UI/TopBar.h"
#include "Village/VillageProduction.h"
#include "Village/VillageSceneShared.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {

// The challenge managers a village names to the hub.
constexpr int kVillageChallengeManager = 0;
constexpr int kEndlessChallengeManager = 2;
// The rules' board modes of a village in play and of a closed one.
constexpr int kVillageEntryBoardMode = 1;
constexpr int kVillageEntryEndlessBoardMode = 2;
// The achievements that count from a village's first entry.
constexpr int kVillageBuildingsAchievement = 1025;
constexpr int kVillageBoardsAchievement = 1046;
constexpr int kAnyAchievementParameter = INT32_MIN;
// The ad wrapper's currency slot of the village played.
constexpr int kVillageAdCurrencySlot = 2;

void postChallengeManager(int manager)
{
    dispatchEvent(new ORVEvent("ActivateGivenChallengeManager", kORVEventActivateGivenChallengeManager,
                               new ORVEventData<int>(manager)));
}

} // namespace

// ---------------------------------------------------------------------------
// Start

bool VillageScene::init()
{
    if (!MWScene::init() || !mpVillage)
        return false;
    Profile* profile = Profile::getInstance();
    const int id = mpVillage->GetId();
    if (!mbNotificationsShowing)
        SetNotificationsShowing(true);

    mpTouchListener = kiln::EventListenerTouchOneByOne::create();
    mpTouchListener->retain();
    mpTouchListener->onTouchBegan = [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); };
    mpTouchListener->onTouchMoved = [this](kiln::Touch* touch, kiln::Event* event) { onTouchMoved(touch, event); };
    mpTouchListener->onTouchEnded = [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); };
    mpTouchListener->onTouchCancelled = [this](kiln::Touch* touch, kiln::Event* event) {
        onTouchCancelled(touch, event);
    };
    kiln::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mpTouchListener, this);

    LoadVillageLayout(mpVillage->layoutFile, mpVillage->spriteSheet);
    // What the village offers follows what its map can still take.
    mpVillage->entityBlockedBySlot = [this](const EntityDefinition* entity) { return IsEntityBlockedBySlot(entity); };
    mpVillage->entityBlockedBySlotOwner = this;
    // The profile reads only the village the player was in at launch; any
    // other is read before it is shown, or its first save would write over
    // what it had.
    if (!mpVillage->IsStateLoaded())
        mpVillage->Load();

    if (profile) {
        profile->SetCurrentVillage(id);
        profile->CurrentBoard = -1;
        profile->PlayerOnCaravan = false;
        profile->PlayerOnKingdom = false;
    }
    mbDocumentFound = Load() == SaveLoadOperationStatus::Success;
    MarkUnlockedSlots();
    if (profile) {
        const bool unlocked = id >= 2 || (id == 1 && mpVillage->GetEntityCount(villagescene::kInAppUnlockEntity) >= 1);
        profile->InAppsUnlocked = unlocked;
        profile->SharingUnlocked = unlocked;
    }
    // The products tied to this village are offered from its first entry,
    // not only from the next launch's rebuild.
    if (DefinitionsManager* definitions = villagescene::villageDefinitions())
        definitions->AddActiveInAppsForVillage(id);
    PostVillageChallengeManager();
    if (!mbDocumentFound)
        mpVillage->ApplyUnlockedPuzzleActions();
    mpVillage->UnlockEntitiesByInfluence(true);
    switch (mpVillage->GetVillageState()) {
    case 3:
        // A finished village entered again is closed: it plays on endlessly.
        postChallengeManager(kEndlessChallengeManager);
        mpVillage->SetVillageState(4);
        Save();
        mbClosedVillageEntry = true;
        break;
    case 0:
        SetUpFirstEntry();
        break;
    default:
        break;
    }
    if (mpVillage->GetVillageState() == 4) {
        // A tier played to its end while the village was away (its last
        // claim on a board) makes way for the next preset.
        if (!mbClosedVillageEntry && IsEndlessTierFinished())
            mpVillage->ChooseEndlessPreset(-1);
        ChooseEndlessChallengeOfClosedVillage();
        PrepareClosedVillage();
    } else {
        // The village's board kinds in play, then the player's own choice of
        // each group's kind over them.
        mpVillage->ActivateBoardPuzzles();
        mpVillage->ApplyActivePuzzles();
    }
    if (profile)
        for (const auto& [resource, quantity] : mpVillage->resourceQuantities)
            profile->AddVisibleResource(resource);

    if (mpMap) {
        mpDropLayer = kiln::Node::create();
        mpDropLayer->setAnchorPoint(kiln::Vec2::ZERO);
        mpDropLayer->setPosition(kiln::Vec2::ZERO);
        mpMap->addChild(mpDropLayer, 5);
    }

    PlaceSavedBuildings();
    BuildStartingEntities();
    ApplyStoredActions();
    if (mpVillage->IsStateLoaded())
        TakePendingBonusDrops();
    CreateSignpost();
    mpVillage->RefreshEntityLists();
    mpVillage->RefreshAvailableTools();

    // Without a map (a layout that cannot be read) there is nothing to hold them.
    if (mpMap) {
        mpMapIcons = kiln::Menu::create();
        mpMapIcons->setAnchorPoint(kiln::Vec2::ZERO);
        mpMapIcons->setPosition(kiln::Vec2::ZERO);
        mpFigureLayer = kiln::Node::create();
        mpEffectLayer = kiln::Node::create();
        mpMap->addChild(mpMapIcons, 4);
        mpMap->addChild(mpFigureLayer, 5);
        mpMap->addChild(mpEffectLayer, 6);
    }

    CreateBottomMenuBar(1, mpVillage, nullptr);
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->RefreshButtons();
    CreateCaravan();
    CreateTopBar(1, mpVillage);
    if (TopBar* bar = GetTopBar())
        bar->RefreshAll(false);
    initNotifications();
    RefreshMapIcons();

    if (mpMap && mbLayoutLoaded) {
        mpLaborOffice = WalkerLaborOffice::create(mpMap, &mLayout, mpVillage, this);
        if (mpLaborOffice)
            mpLaborOffice->retain();
    }

    mpProduction = std::make_unique<VillageProduction>(mpVillage, &mLayout);
    mpProduction->showReadyMark = [this](MapSlotDefinition* slot) { ShowReadyMark(slot); };
    mpProduction->removeExclamation = [this](const EntityDefinition* entity) {
        if (MapSlotDefinition* slot = entity ? slotOfEntity(entity->id) : nullptr)
            RemoveReadyMark(slot);
    };
    mpProduction->post = [this](ORVEvent* event) { PostEventAfterEnter(event); };
    mpProduction->experienceBonusEnded = [this] { OnXPBonusFinished(); };
    if (TimeManager* time = TimeManager::getInstance())
        time->addCallback(
            this, [this](TimeManager::TimeEvent event, bool) { return mpProduction && mpProduction->OnTimeEvent(event); },
            true);
    mpProduction->RestartProductionTimers();

    if (TopBar* bar = GetTopBar())
        bar->RefreshAll(false);
    if (profile)
        profile->SaveWithAchievements();
    if (DebugPanel* panel = DebugPanel::getInstance())
        panel->AttachToScene(this);
    return true;
}

// ---------------------------------------------------------------------------
// The village's state on entry

void VillageScene::PostVillageChallengeManager()
{
    // The village's own challenges count while it shows (and not only from
    // its first board on): its story and generic ones, or a closed village's
    // endless ones.
    const VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
    if (!rules)
        return;
    if (rules->BoardMode == kVillageEntryBoardMode)
        postChallengeManager(kVillageChallengeManager);
    else if (rules->BoardMode == kVillageEntryEndlessBoardMode)
        postChallengeManager(kEndlessChallengeManager);
}

void VillageScene::SetUpFirstEntry()
{
    Profile* profile = Profile::getInstance();
    const int id = mpVillage->GetId();
    if (profile) {
        auto& history = profile->VillagesHistory;
        history.erase(std::remove(history.begin(), history.end(), id), history.end());
        history.push_back(id);
        // The village's levels start from the floor of the player's level.
        profile->UpdateLevelThresholds();
        profile->ExpCurrent = static_cast<uint32_t>(std::max(0, profile->ExpLevelStart));
    }
    mpVillage->ActivateBoardPuzzles();
    mpVillage->RefreshActivePuzzles();
    // Buildings put up and boards entered count again for each village.
    if (AchievementManager* achievements = AchievementManager::getInstance()) {
        achievements->ResetAchievementsProgress(kVillageBuildingsAchievement, kAnyAchievementParameter, false);
        achievements->ResetAchievementsProgress(kVillageBoardsAchievement, kAnyAchievementParameter, false);
    }
    const DefinitionsManager* definitions = villagescene::villageDefinitions();
    const LandSpotDefinition* spot = definitions ? definitions->GetVillageLandSpotDefinition(id) : nullptr;
    if (!profile || !Fuseboxx::IsEnabled() || !spot)
        return;
    FuseboxxHelper::Log("Bonus village started", "Village ID", 22,
                        new FuseboxxBonusVillageData{profile->Level,
                                                     static_cast<int64_t>(profile->UnlockedPuzzles.size())},
                        static_cast<float>(id));
    // The ad wrapper knows the village by its land and its spot there.
    char balance[32];
    std::snprintf(balance, sizeof balance, spot->RowId >= 10 ? "%i%i" : "%i0%i", mpVillage->landId, spot->RowId);
    if (Fuseboxx* ads = Fuseboxx::getInstance())
        ads->RegisterCurrency(kVillageAdCurrencySlot, std::atoi(balance));
}

void VillageScene::ChooseEndlessChallengeOfClosedVillage()
{
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    const int id = mpVillage->GetId();
    const int count = challenges ? challenges->GetChallengesCount(2, id) : 0;
    if (count == 0) {
        if (mbEnteredFromKingdom)
            mpVillage->SetEndlessChallenge(-1);
        return;
    }
    if (const ChallengeDefinition* current = challenges->GetChallengeAt(0, 2, id);
        current && mpVillage->GetEndlessChallenge() != current->id)
        mpVillage->SetEndlessChallenge(current->id);
}

void VillageScene::PrepareClosedVillage()
{
    VillageRules* rules = mpVillage->GetRules();
    // Once per preset: its boards' kinds, the treasures and what the
    // buildings give set up again over it.
    if (!mpVillage->endlessSetupApplied && rules) {
        mpVillage->RefreshActivePuzzles();
        rules->SetBoardPuzzleSets(rules->Farm ? rules->Farm->PuzzleListId : -1,
                                  rules->Mine ? rules->Mine->PuzzleListId : -1,
                                  rules->Sea ? rules->Sea->PuzzleListId : -1);
        mpVillage->EnsureBoardResourceEntries();
        rules->ResetTreasures();
        mpVillage->ReapplyBuildingActions();
        mpVillage->ActivateBoardPuzzles();
    }
    mpVillage->ApplyActivePuzzles();
    // The first village's market sells as well as buys once it is closed.
    if (mpVillage->GetId() == 1)
        mpVillage->resourceBuyingAllowed = true;
    Save();
}

bool VillageScene::IsEndlessTierFinished() const
{
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    return mpVillage && mpVillage->GetVillageState() == 4 && mpVillage->GetCurrentEndlessPreset() && challenges &&
           challenges->AreAllEndlessChallengesClaimed(2, mpVillage->GetId());
}

void VillageScene::OnEndlessTierFinished()
{
    // The village hands out its next tier: another preset, set up at once.
    if (!IsEndlessTierFinished())
        return;
    mpVillage->ChooseEndlessPreset(-1);
    ChooseEndlessChallengeOfClosedVillage();
    PrepareClosedVillage();
    RefreshMapIcons();
}
