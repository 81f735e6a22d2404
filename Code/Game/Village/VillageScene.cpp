#include "Village/VillageScene.h"

#include <memory>

#include <algorithm>
#include <climits>

#include "Actions/ActionConductor.h"
#include "Animation/SamAnimNode.h"
#include "App/Loading.h"
#include "Board/BonusDrop.h"
#include "Audio/AudioManager.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/CurrentRoyalQuestInfo.h"
#include "Data/RoyalQuestDefinition.h"
#include "Social/SocialManager.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Helpers/JsonHelpers.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "Settings/Settings.h"
#include "Social/StringIntData.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "Helpers/GameRandom.h"
#include "Data/PuzzleDefinition.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "Notifications/PNManager.h"
#include "UI/GuiHelpers.h"
#include "UI/MWScaleBar.h"
#include "Time/TimeManager.h"
#include "UI/ConfirmationPopup.h"
#include "kiln/platform/Application.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionCloudsZoomOut.h"
#include "Scenes/TransitionDefferedFade.h"
#include "Kingdom/EnterVillageNameData.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Village/VillagePopupData.h"
#include "Time/TimeManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/CustomActions.h"
#include "UI/DebugPanel.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/ScrollLayer.h"
#include "UI/TopBar.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/PaintPopupData.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageCaravan.h"
#include "UI/MessagePopup.h"
#include "Village/VillageGuiSheet.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Events/ORVEvents.h"
#include "Profile/LandSave.h"
#include "Kingdom/CastleTradeSheet.h"
#include "Trade/TradeOffersPopup.h"
#include "Trade/TradeOffersPopupData.h"
#include "Trade/TradePort.h"
#include "Data/TradeOfferDefinition.h"
#include "Village/VillageProduction.h"
#include "Village/VillageSceneDocument.h"
#include "Village/VillageTimerTag.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/Touch.h"
#include "kiln/math/AffineTransform.h"

namespace {

// The scene kinds a village is entered from.
constexpr int kVillageSceneKind = 2;
// The board and village scenes' entry mode for a resume from the main menu,
// and for a board entered from its village.
constexpr int kVillageResumedFromMainMenu = 0;
constexpr int kVillageBoardEntry = 2;
// The social book, with the royal quests.
constexpr int kSocialBookPopupType = 31;
constexpr const char* kRoyalQuestsAtlas = "Atlases/royal_quests.plist";
constexpr float kVillageGroupFadeTime = 0.2f;
constexpr float kVillageFirstDropDelay = 0.9f;
constexpr int kSignpostEntity = 121;
constexpr int kOldSignpostEntity = 169;
constexpr int kInAppUnlockEntity = 131;
const char* const kVillageDropSource = "bonus drop - village";
// Over the map and the bars, under the popups.
constexpr int kVillageBuildingMenuZ = 35;
// The paint animation plays this long before the colours show.
constexpr float kVillagePaintTime = 1.5f;
// How many village scenes use each village sheet (the leaving one and the
// one entering overlap).
std::map<std::string, int> sVillageSheetUsers;

DefinitionsManager* villageDefinitions()
{
    return DefinitionsManager::getInstance();
}

void saveInOneTransaction(const std::function<void()>& saves)
{
    CloudSaveManager* manager = CloudSaveManager::getInstance();
    if (manager)
        manager->startSaveTransaction();
    saves();
    if (manager)
        manager->finishSaveTransaction();
}

} // namespace

VillageScene::VillageScene(VillageDefinition* village, int enteredFromKingdom, int previousSceneKind,
                           VillageRules* rules)
    : MWScene(kVillageSceneKind)
    , mpVillage(village)
    , miVillageId(village ? village->GetId() : -1)
    , mbEnteredFromKingdom(enteredFromKingdom != 0)
    , miPreviousSceneKind(previousSceneKind)
    , mpBoardRules(rules)
{
}

VillageScene* VillageScene::create(VillageDefinition* village, int enteredFromKingdom, int previousSceneKind,
                                   VillageRules* boardRules)
{
    auto* scene = new VillageScene(village, enteredFromKingdom, previousSceneKind, boardRules);
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    scene->RegisterEventTypes();
    return scene;
}

VillageScene::~VillageScene()
{
    *mpAlive = false;
    RemoveTutorialSuggestions();
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
    if (mpTouchListener) {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->getEventDispatcher()->removeEventListener(mpTouchListener);
        mpTouchListener->release();
    }
    if (mpLaborOffice)
        mpLaborOffice->release();
    releasePreviewGraphics();
    for (kiln::Node* hint : mModeHints)
        if (hint)
            hint->release();
    for (ORVEvent* event : mEventsAfterEnter)
        delete event;
    // The drops still on the ground go with the map (granting what they
    // carry); the village keeps no record that would outlive them. At the
    // game's end the store lets its villages go before the last scene, so
    // the village is the one the store still holds, if any.
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    VillageDefinition* village = store && miVillageId >= 0 ? store->GetVillageDefinition(miVillageId) : nullptr;
    for (BonusDrop* drop : mDrops) {
        drop->SetRemovedCallback(nullptr);
        if (village)
            village->RemoveBonusDrop(drop->GetData());
    }
    // The next village scene may already be showing the same sheet.
    if (!mAtlasName.empty() && --sVillageSheetUsers[mAtlasName] <= 0) {
        sVillageSheetUsers.erase(mAtlasName);
        kiln::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Atlases/" + mAtlasName);
    }
}

// ---------------------------------------------------------------------------
// The main menu's road

kiln::Scene* VillageScene::createForMainMenu(int villageId, int boardType)
{
    DefinitionsManager* definitions = villageDefinitions();
    if (villageId < 1)
        villageId = 1;
    VillageDefinition* village = definitions ? definitions->GetVillageDefinition(villageId) : nullptr;
    Profile* profile = Profile::getInstance();
    if (boardType == -1 && profile && profile->PlayerOnCaravan) {
        const CaravanDefinition* caravan = definitions ? definitions->GetCaravanDefinition(profile->ActiveCaravan)
                                                       : nullptr;
        if (caravan && caravan->Rules && profile->CurrentBoard >= 1 && profile->CurrentBoard <= 3)
            if (BoardScene* board = BoardScene::createWithRules(profile->CurrentBoard, kVillageResumedFromMainMenu,
                                                                caravan->Rules.get(), -1))
                return board;
    }
    if (boardType == -1 && profile && profile->CurrentBoard >= 1 && profile->CurrentBoard <= 3)
        boardType = profile->CurrentBoard;
    if (village && boardType >= 1 && boardType <= 3) {
        // A board resumed straight from the menu never passed through its
        // village, which is what puts the village's kinds in play.
        village->ActivateBoardPuzzles();
        if (BoardScene* board = BoardScene::createForVillage(boardType, kVillageResumedFromMainMenu, village, -1))
            return board;
    }
    if (VillageScene* scene = create(village, 0, 0, nullptr))
        return scene;
    // The player is never left on the menu: without the village, the kingdom.
    kiln::log("VillageScene: village %d cannot be shown; the kingdom opens instead", villageId);
    return KingdomScene::create();
}

void VillageScene::EnterBoardWhenMenuShows(int boardType)
{
    static int sVillageBoardRunKey = 0;
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [boardType, scheduler](float) {
            auto* menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
            if (!menu || !menu->IsMenuShown())
                return;
            scheduler->unschedule("board run option", &sVillageBoardRunKey);
            menu->goToBoard(boardType);
        },
        &sVillageBoardRunKey, 0.0f, false, "board run option");
}

void VillageScene::EnterBoardFromPopup(MWScene* from, VillageDefinition* village, int boardType, MWPopupType popupType)
{
    auto* villageScene = dynamic_cast<VillageScene*>(from);
    const int entryMode = villageScene ? kVillageBoardEntry : -1;
    auto next = [village, boardType, entryMode]() -> kiln::Scene* {
        return TransitionDefferedFade::create(
            kiln::Color3B(0, 0, 0),
            [village, boardType, entryMode] {
                return static_cast<kiln::Scene*>(BoardScene::createForVillage(boardType, entryMode, village, -1));
            },
            0.6f);
    };
    if (from)
        from->ClosePopup(popupType);
    if (villageScene) {
        // Left on the next frame: the popup that asks finishes its own work
        // first. The callback holds the scene until it is dropped, whether it
        // ran or was unscheduled first (a scene cleaned up in between, or the
        // game's end): a hold released only by the run would keep the whole
        // village alive when the run never comes.
        villageScene->retain();
        std::shared_ptr<VillageScene> held(villageScene, [](VillageScene* scene) { scene->release(); });
        kiln::Director::getInstance()->getScheduler()->schedule(
            [held, next](float) { held->LeaveVillageAndGoToAnotherScene(next); }, villageScene, 0.0f, 0, 0.0f, false,
            "enter board from popup");
        return;
    }
    if (kiln::Scene* transition = next())
        kiln::Director::getInstance()->replaceScene(transition);
}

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
        const bool unlocked = id >= 2 || (id == 1 && mpVillage->GetEntityCount(kInAppUnlockEntity) >= 1);
        profile->InAppsUnlocked = unlocked;
        profile->SharingUnlocked = unlocked;
    }
    // The products tied to this village are offered from its first entry,
    // not only from the next launch's rebuild.
    if (DefinitionsManager* definitions = villageDefinitions())
        definitions->AddActiveInAppsForVillage(id);
    if (!mbDocumentFound)
        mpVillage->ApplyUnlockedPuzzleActions();
    mpVillage->UnlockEntitiesByInfluence(true);
    switch (mpVillage->GetVillageState()) {
    case 3:
        mpVillage->SetVillageState(4);
        Save();
        mbClosedVillageEntry = true;
        break;
    case 0:
        if (profile) {
            auto& history = profile->VillagesHistory;
            history.erase(std::remove(history.begin(), history.end(), id), history.end());
            history.push_back(id);
        }
        mpVillage->ActivateBoardPuzzles();
        mpVillage->RefreshActivePuzzles();
        if (profile && Fuseboxx::IsEnabled() && villageDefinitions() &&
            villageDefinitions()->GetVillageLandSpotDefinition(id))
            FuseboxxHelper::Log("Bonus village started", "Village ID", 22,
                                new FuseboxxBonusVillageData{profile->Level,
                                                             static_cast<int64_t>(profile->UnlockedPuzzles.size())},
                                static_cast<float>(id));
        break;
    default:
        break;
    }
    mpVillage->ApplyActivePuzzles();
    // Opening the village puts its board kinds in play.
    mpVillage->ActivateBoardPuzzles();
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

void VillageScene::LoadVillageLayout(const std::string& layoutName, const std::string& atlasName)
{
    if (!atlasName.empty() && atlasName != "-") {
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/" + atlasName);
        mAtlasName = atlasName;
        ++sVillageSheetUsers[atlasName];
    }
    // A layout that cannot be read leaves an empty map that still works.
    if (!mLayout.Load(layoutName)) {
        kiln::log("VillageScene: the layout %s of village %d cannot be read; the map stays empty", layoutName.c_str(),
                  mpVillage ? mpVillage->GetId() : -1);
        return;
    }
    mbLayoutLoaded = true;
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size visible = director->getVisibleSize();
    mpMap = kiln::Sprite::create();
    mpMap->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMap->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    mpMarkerLayer = kiln::Node::create();
    mpMarkerLayer->setAnchorPoint(kiln::Vec2::ZERO);
    mpMarkerLayer->setPosition(kiln::Vec2::ZERO);
    mpMap->addChild(mpMarkerLayer, INT_MAX);

    kiln::Node* ground = nullptr;
    for (const VillageLayoutItem& item : mLayout.items) {
        kiln::Node* node = nullptr;
        if (item.isAnimation) {
            SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::create("Animations/" + item.name);
            if (animation)
                animation->PlaySection("01", true);
            node = animation;
        } else {
            node = kiln::Sprite::createWithSpriteFrameName(item.name);
        }
        if (!node)
            continue;
        if (item.transformation)
            applyJsonToAnimNode(node, *item.transformation);
        mpMap->addChild(node, -static_cast<int>(node->getPositionY()));
        if (item.removeGroupId != -1)
            mItemsByRemoveGroup.emplace(item.removeGroupId, node);
        if (item.unlockGroupId != -1) {
            mItemsByUnlockGroup.emplace(item.unlockGroupId, node);
            node->setOpacity(0);
            node->setVisible(false);
        }
        ground = node;
    }
    if (ground) {
        ground->setLocalZOrder(INT_MIN);
        ground->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        const kiln::Size size = ground->getContentSize();
        mpMap->setContentSize(kiln::Size(size.width * std::abs(ground->getScaleX()),
                                         size.height * std::abs(ground->getScaleY())));
    }
    if (ParticleCache* particles = ParticleCache::getInstance())
        for (const VillageLayoutItem& item : mLayout.particles) {
            const std::string file = "Particles/" + item.name;
            ORVParticle* particle = particles->GetParticle(file.c_str());
            if (!particle)
                continue;
            if (item.transformation)
                applyJsonToParticle(particle, *item.transformation);
            mpMap->addChild(particle, -static_cast<int>(particle->getPositionY()));
            mParticles.push_back(particle);
            if (item.removeGroupId != -1)
                mItemsByRemoveGroup.emplace(item.removeGroupId, particle);
            if (item.unlockGroupId != -1)
                mItemsByUnlockGroup.emplace(item.unlockGroupId, particle);
        }

    mpScrollLayer = ScrollLayer::create(mpMap);
    addChild(mpScrollLayer, 0);
    if (mLayout.hasBounds)
        mpScrollLayer->SetScrollBounds(mLayout.bounds.origin, mLayout.bounds.size);
    if (mpVillage)
        mpVillage->caravanPresent = mLayout.caravanStart.exists;
}

void VillageScene::fadeNode(kiln::Node* node, bool in, bool fade)
{
    node->stopAllActions();
    if (in) {
        node->setVisible(true);
        if (fade)
            node->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(kVillageGroupFadeTime, 255)));
        else
            node->setOpacity(255);
        return;
    }
    if (fade)
        node->runAction(kiln::Sequence::create(
            kiln::EaseSineInOut::create(kiln::FadeTo::create(kVillageGroupFadeTime, 0)), kiln::CallFunc::create([node] { node->setVisible(false); }), nullptr));
    else {
        node->setOpacity(0);
        node->setVisible(false);
    }
}

void VillageScene::ShowUnlockGroupItems(MapSlotDefinition* slot, bool fade)
{
    if (!slot || slot->unlocksGroupId == -1)
        return;
    const auto [first, last] = mItemsByUnlockGroup.equal_range(slot->unlocksGroupId);
    for (auto it = first; it != last; ++it)
        fadeNode(it->second, true, fade);
}

void VillageScene::HideRemoveGroupItems(MapSlotDefinition* slot, bool fade)
{
    if (!slot || slot->removeGroupId == -1)
        return;
    const auto [first, last] = mItemsByRemoveGroup.equal_range(slot->removeGroupId);
    for (auto it = first; it != last; ++it)
        fadeNode(it->second, false, fade);
}

void VillageScene::RestoreRemoveGroupItems(MapSlotDefinition* slot, bool fade)
{
    if (!slot || (slot->removeGroupId == -1 && slot->unlocksGroupId == -1))
        return;
    for (const MapSlotDefinition* other : mLayout.GetSlotsOfRemoveGroup(slot->removeGroupId))
        if (other != slot && other->graphics && other->graphics->isVisible())
            return;
    const auto [first, last] = mItemsByRemoveGroup.equal_range(slot->removeGroupId);
    for (auto it = first; it != last; ++it)
        fadeNode(it->second, true, fade);
}

void VillageScene::HideUnlockGroupItems(MapSlotDefinition* slot, bool fade)
{
    if (!slot || slot->unlocksGroupId == -1)
        return;
    const auto [first, last] = mItemsByUnlockGroup.equal_range(slot->unlocksGroupId);
    for (auto it = first; it != last; ++it)
        fadeNode(it->second, false, fade);
}

void VillageScene::MarkUnlockedSlots()
{
    mLayout.MarkUnlockedSlots();
}

// ---------------------------------------------------------------------------
// The saved document

SaveLoadOperationStatus VillageScene::Save()
{
    if (!mpVillage || !mbLayoutLoaded)
        return SaveLoadOperationStatus::Failure;
    VillageSceneDocument::Save(mpVillage->GetId(), mLayout);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus VillageScene::Load()
{
    if (!mpVillage || !mbLayoutLoaded)
        return SaveLoadOperationStatus::FileNotFound;
    const Profile* profile = Profile::getInstance();
    const bool lastActive = profile && profile->LastActiveVillageID == mpVillage->GetId();
    return VillageSceneDocument::Load(mpVillage->GetId(), mLayout, lastActive);
}

void VillageScene::ApplyStoredActions()
{
    // The paths the built buildings switched, as the village read them. The
    // scene is not listening yet while it loads, so they are applied here;
    // switching is idempotent, so a second run changes nothing.
    if (!mpVillage)
        return;
    std::vector<ActionData> actions = mpVillage->switchActions;
    // Then those of what stands on the map (the village's own starting
    // buildings are in no history the village keeps).
    if (const DefinitionsManager* definitions = villageDefinitions())
        for (const auto& [id, slot] : mLayout.slots)
            for (int built : slot->entityHistory)
                if (const EntityDefinition* entity = definitions->GetEntityDefinition(built))
                    actions.insert(actions.end(), entity->effectActions.begin(), entity->effectActions.end());
    for (const ActionData& action : actions) {
        const int id = static_cast<int>(action.mParam1);
        const bool enable = action.mParam2 != 0.0f;
        if (action.mAction == 76)
            SwitchPath(id, enable);
        else if (action.mAction == 77)
            SwitchStream(id, enable);
        else if (action.mAction == 78)
            SwitchTrail(id, enable);
    }
}

void VillageScene::PlaceSavedBuildings()
{
    DefinitionsManager* definitions = villageDefinitions();
    if (!definitions || !mpMap)
        return;
    for (auto& [id, owned] : mLayout.slots) {
        MapSlotDefinition* slot = owned.get();
        const int entityId = slot->GetCurrentEntityId();
        if (slot->spotType == TradePort::kSpotType && entityId != -1)
            OpenTradePort();
        if (entityId == -1 || slot->graphics)
            continue;
        // An entity our tables no longer hold keeps its history and draws nothing.
        EntityDefinition* entity = definitions->GetEntityDefinition(entityId);
        EntityGraphicalRepresentation* graphics = entity ? EntityGraphicalRepresentation::create(entity) : nullptr;
        if (!graphics)
            continue;
        graphics->startAnimation();
        graphics->setPosition(slot->position + graphics->getGroundOffset());
        graphics->setRotation(slot->rotation);
        mpMap->addChild(graphics, graphics->getDepthBase() - static_cast<int>(slot->position.y));
        slot->graphics = graphics;
        graphics->setPrimaryColor(slot->primaryColor);
        graphics->setSecondaryColor(slot->secondaryColor);
        HideRemoveGroupItems(slot, false);
        ShowUnlockGroupItems(slot, false);
    }
}

// ---------------------------------------------------------------------------
// Interface

void VillageScene::SetInteractive(bool interactive)
{
    if (interactive == mbInteractive)
        return;
    // Once the village is being left it stays locked.
    if (interactive && mNextScene)
        return;
    if (!interactive)
        CancelTouch();
    mbInteractive = interactive;
    if (mpMapIcons)
        mpMapIcons->setEnabled(interactive);
}

void VillageScene::SetNotificationsShowing(bool showing)
{
    if (showing == mbNotificationsShowing)
        return;
    mbNotificationsShowing = showing;
    if (showing) {
        HideEntityIcons();
        return;
    }
    // A build under way gives its drops when its building stands.
    if (!mbBuildInProgress)
        SpawnQueuedBuildingDrops();
    SpawnPendingBonusDrops();
    if (miMode == kNormalMode)
        ShowEntityIcons();
}

void VillageScene::SpawnQueuedBuildingDrops()
{
    if (!mpVillage || mbNotificationsShowing || mpVillage->queuedBonusDrops.empty())
        return;
    const std::vector<QueuedBonusDrop> queued = std::move(mpVillage->queuedBonusDrops);
    mpVillage->queuedBonusDrops.clear();
    for (const QueuedBonusDrop& drop : queued)
        SpawnBuildingBonusDrops(drop.entity, drop.position, drop.fromTimeManager);
    mpVillage->Save();
}

void VillageScene::SetInterfaceVisible(bool visible)
{
    if (visible == mbInterfaceShown)
        return;
    mbInterfaceShown = visible;
    TopBar* top = GetTopBar();
    BottomMenuBar* bottom = GetBottomMenuBar();
    if (visible) {
        if (bottom)
            bottom->Show();
        if (top) {
            top->setVisible(true);
            top->runAction(kiln::EaseIn::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, -150)), 0.3f));
        }
        RefreshMapIcons();
        ShowEntityIcons();
        return;
    }
    if (bottom)
        bottom->Hide();
    if (top)
        top->runAction(kiln::Sequence::create(kiln::EaseOut::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, 150)), 0.3f),
                                              kiln::CallFunc::create([top] { top->setVisible(false); }), nullptr));
    HideMapIcons();
    HideEntityIcons();
}

void VillageScene::ShowEntityIcons()
{
    mbEntityIconsHidden = false;
    for (auto& [id, slot] : mLayout.slots)
        if (slot->graphics)
            for (kiln::Node* child : slot->graphics->getChildren())
                if (child->getTag() == kEntityIconTag)
                    child->setVisible(true);
    // The notice board's offer comes back with the icons: a ready ad whose
    // mark went while they were away (a German player's question declined)
    // is marked again and makes the empty board worth a word again; with
    // none ready the zone is asked once more.
    if (mbAdRewardAvailable) {
        ShowAdMark(slotOfEntity(kNoticeBoardEntity));
        if (Profile* profile = Profile::getInstance())
            profile->BuildingDialogShown = false;
    } else {
        QueryAdZone();
    }
}

void VillageScene::HideEntityIcons()
{
    mbEntityIconsHidden = true;
    for (auto& [id, slot] : mLayout.slots)
        if (slot->graphics)
            for (kiln::Node* child : slot->graphics->getChildren())
                if (child->getTag() == kEntityIconTag)
                    child->setVisible(false);
}

void VillageScene::HideMapIcons()
{
    for (kiln::MenuItemSprite* icon : GetMapIconItems())
        icon->setVisible(false);
}

std::string VillageScene::GetActiveVillageDesc()
{
    if (!mpVillage) {
        kiln::log("VillageScene::GetActiveVillageDesc - mpVillageDefinition is null???");
        return std::string();
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %i", mpVillage->GetVillageState() >= 3 ? "Closed village" : "Village",
                  mpVillage->GetId());
    return text;
}

void VillageScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    SpawnPendingBonusDrops();
    mbEntered = true;
    std::vector<ORVEvent*> queued;
    queued.swap(mEventsAfterEnter);
    for (ORVEvent* event : queued)
        dispatchEvent(event);
    if (Profile* profile = Profile::getInstance(); profile && profile->FlushDelayedInfluence())
        if (TopBar* bar = GetTopBar())
            bar->Refresh(TopBar::kInfluenceElement, true);
    if (AreNotificationsEnabled())
        SetNotificationsShowing(false);
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->BoingAllButtons(true, true, true, true, true, true);
    OnEnteredForOffers();
    QueryAdZone();
}

void VillageScene::OnEnteredForOffers()
{
    Profile* profile = Profile::getInstance();
    if (!profile || !mpVillage)
        return;
    const int today = static_cast<int>(TimeManager::GetCurrentTime() / 86400);
    if (profile->DayOfTheYear != today)
        profile->WatchedRewardAdsToday = 0;
    const int state = mpVillage->GetVillageState();
    if (mpVillage->GetId() > 1 || state == 3 || state == 4)
        for (InAppDefinition* offer : profile->GetUnseenSpecialOffers())
            TryToAddPopup(38, new SpecialOfferPopupData(offer, false), true);
}

void VillageScene::QueryAdZone()
{
    if (!Fuseboxx::IsEnabled())
        return;
    mbAdRewardAvailable = FuseboxxHelper::IsAdZoneAvailable(FuseboxxHelper::kVillageRewardedAdZone);
    if (Fuseboxx* ads = Fuseboxx::getInstance())
        ads->QueueAdQuery(FuseboxxHelper::kVillageRewardedAdZone, true);
    OnAdAvailability(mbAdRewardAvailable, FuseboxxHelper::kVillageRewardedAdZone);
}

void VillageScene::OnAdAvailability(bool available, const std::string& zone)
{
    if (zone != FuseboxxHelper::kVillageRewardedAdZone)
        return;
    mbAdRewardAvailable = available;
    // A ready ad makes the next empty board worth a word again.
    if (available)
        if (Profile* profile = Profile::getInstance())
            profile->BuildingDialogShown = false;
    MapSlotDefinition* board = slotOfEntity(kNoticeBoardEntity);
    if (!board)
        return;
    if (available)
        ShowAdMark(board);
    else
        RemoveReadyMark(board);
}

void VillageScene::OnNoticeBoardClicked(MapSlotDefinition* slot)
{
    if (!mbAdRewardAvailable) {
        Profile* profile = Profile::getInstance();
        if (profile && !profile->BuildingDialogShown && ShowBuildingDialog(kNoAdDialog)) {
            profile->BuildingDialogShown = true;
            return;
        }
        HandleSlotTap(slot);
        return;
    }
    RemoveReadyMark(slot);
    const Settings* settings = Settings::getInstance();
    kiln::Application* application = kiln::Application::getInstance();
    const bool german = (settings && settings->mbIsGermanUser) ||
                        (application && application->getCurrentLanguage() == kiln::LanguageType::GERMAN);
    auto show = [] {
        if (Fuseboxx* ads = Fuseboxx::getInstance())
            ads->ShowAdForZone(FuseboxxHelper::kVillageRewardedAdZone);
    };
    if (!german) {
        show();
        return;
    }
    TryToAddPopup(20,
                  new ConfirmationPopupData(
                      "", GetText("german_ad_content"),
                      [this, show] {
                          ClosePopup(20);
                          show();
                      },
                      [this] { ClosePopup(20); }, GetText("underage_iap_yes_button"), false,
                      GetText("underage_iap_no_button")),
                  true);
}

void VillageScene::SpawnAdReward(int currency, int amount)
{
    const int kind = currency == 2 ? kBonusDropRunes : currency == 3 ? kBonusDropInfluence : kBonusDropGold;
    MapSlotDefinition* board = slotOfEntity(kNoticeBoardEntity);
    const kiln::Vec2 at = board ? board->position : kiln::Vec2::ZERO;
    SpawnBonusDrop(new BonusDropData(kind, amount, at, "bonus drop - village - ads", -1, 0));
    FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(currency), 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kAdReward, amount));
    saveInOneTransaction([this] {
        Save();
        if (mpVillage)
            mpVillage->Save();
    });
}

void VillageScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    if (Profile* profile = Profile::getInstance())
        profile->CheckDailyReward();
    // The challenges completed while the player was away are collected on
    // arrival, one notice after the other.
    if (PNManager* notices = PNManager::getInstance())
        notices->StartChallengeAutocollect([] {
            if (PNManager* queue = PNManager::getInstance())
                queue->EndChallengeAutocollect();
        });
    // Kept at once: a game closed right after would otherwise enter the
    // village as new again (its start reported and its puzzles reset twice).
    const bool firstEntry = mpVillage && mpVillage->GetVillageState() == 0;
    if (firstEntry) {
        mpVillage->SetVillageState(1);
        mpVillage->Save();
    }
    // The quest bubble; in the first village, until it is completed or
    // closed, the tutorial turns it on.
    const Profile* profile = Profile::getInstance();
    const int status = profile && mpVillage ? profile->GetVillageStatus(mpVillage->GetId()) : 0;
    const bool tutorialTurnsItOn = mpVillage && mpVillage->GetId() == 1 && status != 3 && status != 4;
    if (mpLaborOffice && !tutorialTurnsItOn)
        mpLaborOffice->setChallengeDisplayEnabled(true);
    if (TutorialManager* tutorials = TutorialManager::getInstance()) {
        tutorials->resumeTutorials(this);
        RequestEntryTutorials(firstEntry, status);
    }
    NotifyFriendsNeedRoyalQuestHelp();
    if (!mpTradeOfferBubble)
        ShowNewTradeOffer();
}

void VillageScene::RequestEntryTutorials(bool firstEntry, int villageStatus)
{
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (!tutorials || !mpVillage)
        return;
    const auto request = [this, tutorials](int type) {
        if (!tutorials->wasTutorialPlayed(type))
            tutorials->playOrQueueTutorial(this, type);
    };
    const int id = mpVillage->GetId();
    const bool finished = villageStatus == 3 || villageStatus == 4;
    // The first village's lessons: its ship's drop on the first visit, then
    // the first building, or the fields once nothing is left to buy.
    if (id == 1 && firstEntry)
        request(1);
    if (id == 1)
        request(mpVillage->CountAvailableEntities(VillageDefinition::kBuilding, nullptr, true) <= 0 ? 4 : 2);
    // The village's features, each once (its own script decides whether it
    // can run here and now).
    for (int type : {22, 33, 46})
        request(type);
    // A closed village: what its market is still good for.
    if (villageStatus == 4)
        request(51);
    // The fifth village's harbour once its lighthouse (95) stands.
    if (IsLighthouseLessonDue(false))
        request(57);
    // Endless levelling in the later villages and the finished ones, then
    // inviting friends.
    if (id > 1 || finished)
        request(tutorials->wasTutorialPlayed(55) ? 56 : 55);
    if (id > 1 && mpVillage->HasLevelLockedBuilding())
        request(59);
}

bool VillageScene::IsLighthouseLessonDue(bool builtNow) const
{
    const Profile* profile = Profile::getInstance();
    if (!mpVillage || !profile || mpVillage->GetId() != kLighthouseVillage)
        return false;
    const int status = profile->GetVillageStatus(kLighthouseVillage);
    if (status == 3 || status == 4)
        return false;
    const std::vector<int>& built = mpVillage->GetBuildingsHistory();
    return builtNow || std::find(built.begin(), built.end(), kLighthouseEntity) != built.end();
}

void VillageScene::RequestMarketTutorial()
{
    if (TutorialManager* tutorials = TutorialManager::getInstance(); tutorials && !tutorials->wasTutorialPlayed(63))
        tutorials->playOrQueueTutorial(this, 63);
}

int VillageScene::GetSceneMusic()
{
    if (!mpVillage)
        return 0;
    const int index = mpVillage->musicTrackIndex;
    if (index < 0 || index >= static_cast<int>(mpVillage->sceneMusic.size()))
        return 0;
    return mpVillage->sceneMusic[static_cast<size_t>(index)];
}

void VillageScene::OnSceneMusicStarted()
{
    if (!mpVillage)
        return;
    const int count = static_cast<int>(mpVillage->sceneMusic.size());
    mpVillage->musicTrackIndex = count == 0 ? 0 : (mpVillage->musicTrackIndex + 1) % count;
}

int VillageScene::GetSceneLoopSound()
{
    const int id = mpVillage ? mpVillage->GetId() : 0;
    return id == 1 || id == 3 ? 146 : 0;
}

void VillageScene::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    if (key != kiln::EventKeyboard::KeyCode::KEY_BACK && key != kiln::EventKeyboard::KeyCode::KEY_ESCAPE)
        return;
    // The build sequence runs to its end: one build, one charge.
    if (mbBuildInProgress || miMode == kSwapMode)
        return;
    if (miMode == kBuildMode) {
        EndBuildMode(true);
        return;
    }
    if (OnBackButton(event))
        return;
    LeaveVillageAndGoToAnotherScene([] { return CreateKingdomTransition(); });
}

void VillageScene::OnPopupOpened(MWPopup* popup)
{
    // The shop opened on its market: what to send the castle.
    if (auto* shop = dynamic_cast<ShopPopup*>(popup); shop && shop->GetMode() == kShopModeResourceMarket)
        RequestMarketTutorial();
    // The window lists every offer: none waits for its bubble any more.
    if (dynamic_cast<TradeOffersPopup*>(popup))
        mTradeOffersWaiting.clear();
    MWScene::OnPopupOpened(popup);
}

void VillageScene::OnPopupClosed(MWPopup* popup)
{
    if (auto* end = dynamic_cast<EndOfVillagePopup*>(popup))
        OnEndOfVillageClosed(end->IsAccepted());
    MWScene::OnPopupClosed(popup);
}

void VillageScene::OnEndOfVillageClosed(bool accepted)
{
    Profile* profile = Profile::getInstance();
    auto barsBack = [this] {
        if (BottomMenuBar* bottom = GetBottomMenuBar())
            bottom->SetMenuEnabled(true);
        if (TopBar* top = GetTopBar())
            top->ResumeExperienceCollection();
        SetInteractive(true);
    };
    if (!accepted || !mpVillage || !profile) {
        barsBack();
        return;
    }
    if (CanTravelToAnotherVillage()) {
        mpVillage->SetVillageState(3);
        profile->ActiveVillageLevelIncrease += mpVillage->levelIncrease;
        if (mpCaravan) {
            SendCaravanToAnotherVillage();
            return;
        }
        // No caravan stands in this village (its layout has none): the way
        // leads to the kingdom at once, saved as the caravan's would be.
        profile->SetCurrentVillage(-1);
        profile->PlayerOnKingdom = true;
        saveInOneTransaction([this, profile] {
            Save();
            mpVillage->Save();
            profile->SaveWithAchievements();
        });
        PlayGameSound(73, false);
        LeaveVillageAndGoToAnotherScene(&VillageScene::CreateKingdomTransition);
        return;
    }
    // Nowhere to go yet: the village stays, closed, until the kingdom opens a way.
    profile->IsLastActiveVillageLocked = true;
    mpVillage->SetVillageState(3);
    mpVillage->SetVillageState(4);
    barsBack();
    saveInOneTransaction([this, profile] {
        profile->SaveWithAchievements();
        Save();
        mpVillage->Save();
    });
}

void VillageScene::CreateCaravan()
{
    Profile* profile = Profile::getInstance();
    if (!mpVillage || !mpMap || !profile)
        return;
    const bool lockedHere = profile->LastActiveVillageID == mpVillage->GetId() && profile->IsLastActiveVillageLocked;
    const bool due = !mpCaravan && mbCaravanAllowed && mpVillage->GetVillageState() == 2;
    // A caravan already waiting in a closed village stays where it is.
    if (!due && !(lockedHere && !mpCaravan))
        return;
    const CaravanStart& start = mLayout.caravanStart;
    const std::vector<MapPath>& list = start.onPath ? mLayout.paths : mLayout.trails;
    if (!start.exists || start.pathIndex < 0 || static_cast<size_t>(start.pathIndex) >= list.size()) {
        kiln::log("VillageScene: village %d has no path for its caravan", mpVillage->GetId());
        return;
    }
    VillageCaravan* caravan = start.onPath ? VillageCaravan::createPrimary() : VillageCaravan::createSecondary();
    if (!caravan)
        return;
    mpCaravan = caravan;
    mpMap->addChild(caravan);
    caravan->placeOnPath(&list[static_cast<size_t>(start.pathIndex)], start.segmentIndex, start.parameter);
    // The caravan of a village closed with no way onward sets off at once.
    if (lockedHere && !CanTravelToAnotherVillage())
        caravan->walkPath(nullptr);
}

void VillageScene::SetCaravanAllowed(bool allowed)
{
    mbCaravanAllowed = allowed;
    if (allowed)
        CreateCaravan();
}

void VillageScene::OnCaravanTapped()
{
    Profile* profile = Profile::getInstance();
    if (!mpVillage || !profile || mbCaravanSent)
        return;
    BottomMenuBar* bottom = GetBottomMenuBar();
    TopBar* top = GetTopBar();
    if (mpVillage->GetVillageState() == 2) {
        PlayGameSound(1, false);
        PlayGameSound(73, false);
        SetInteractive(false);
        if (top)
            top->setEnabled(false);
        if (bottom)
            bottom->SetMenuEnabled(false);
        CollectAllReadyBuildings();
        ShowCompletedChallenges();
        CollectAllBonusDrops(nullptr);
        return;
    }
    if (CanTravelToAnotherVillage()) {
        if (mpVillage->GetId() == 4 && mpVillage->GetVillageState() == 4) {
            mpVillage->SetVillageState(3);
            mpVillage->SetVillageState(4);
        }
        if (bottom)
            bottom->SetMenuEnabled(false);
        SetInteractive(false);
        if (top)
            top->setEnabled(false);
        profile->IsLastActiveVillageLocked = false;
        profile->ActiveVillageLevelIncrease += mpVillage->levelIncrease;
        saveInOneTransaction([this, profile] {
            Save();
            profile->SaveWithAchievements();
        });
        SendCaravanToAnotherVillage();
        return;
    }
    TryToAddPopup(27, new MessagePopupData(), true);
}

void VillageScene::ShowCompletedChallenges()
{
    auto done = [this] {
        // The top bar takes over: its buttons rest and, once the experience
        // has flown in, it asks whether to end the village.
        if (TopBar* top = GetTopBar())
            top->StartInstantExperienceCollection();
        if (PNManager* notices = PNManager::getInstance())
            notices->EndChallengeAutocollect();
    };
    PNManager* notices = PNManager::getInstance();
    MWScene* shown = notices ? notices->GetCurrentScene() : nullptr;
    // Without a notice queue running here nothing would call back: the end
    // of the village goes on without the notices.
    if (!notices || !shown || !shown->AreNotificationsEnabled()) {
        done();
        return;
    }
    notices->StartChallengeAutocollect(done);
}

void VillageScene::SendCaravanToAnotherVillage()
{
    Profile* profile = Profile::getInstance();
    if (!mpCaravan || mbCaravanSent || !profile)
        return;
    mbCaravanSent = true;
    PlayGameSound(73, false);
    // Saved before the caravan leaves: a game closed on the way opens in the kingdom.
    profile->SetCurrentVillage(-1);
    profile->PlayerOnKingdom = true;
    saveInOneTransaction([this, profile] {
        Save();
        if (mpVillage)
            mpVillage->Save();
        profile->SaveWithAchievements();
    });
    auto leave = [this] { LeaveVillageAndGoToAnotherScene(&VillageScene::CreateKingdomTransition); };
    // A caravan already on its way (a closed village's) cannot be sent again.
    if (mpCaravan->IsWalking()) {
        leave();
        return;
    }
    mpCaravan->walkPath(leave);
}

bool VillageScene::CanTravelToAnotherVillage()
{
    if (!mpVillage)
        return false;
    if (mpVillage->GetId() == 1)
        return true;
    DefinitionsManager* definitions = villageDefinitions();
    LandDefinition* land = definitions ? definitions->GetLandDefinition(mpVillage->landId) : nullptr;
    if (!land || !land->Save)
        return false;
    if (!land->Save->IsLoaded() && land->Save->Load() != SaveLoadOperationStatus::Success)
        return false;
    for (const auto& [spot, state] : land->Save->SpotsStates)
        if (state == 2 || state == 3)
            return true;
    const LandSpotDefinition* spot = definitions->GetVillageLandSpotDefinition(mpVillage->GetId());
    return spot && !spot->OpensRowIds.empty();
}

bool VillageScene::CanCreatePopupType(MWPopupType type) const
{
    return type == 3 || type == 4 || type == TradeOffersPopup::kType || MWScene::CanCreatePopupType(type);
}

MWPopup* VillageScene::CreatePopup(MWPopupType type, PopupData* data)
{
    if (type == 3)
        return EnterFieldPopup::createFromData(this, data);
    if (type == 4)
        return EnterCavePopup::createFromData(this, data);
    if (type == TradeOffersPopup::kType) {
        auto* record = dynamic_cast<TradeOffersPopupData*>(data);
        if (!record || !record->mpPort)
            return nullptr;
        return TradeOffersPopup::create(this, record->mpPort, record->mpVillageResources);
    }
    return MWScene::CreatePopup(type, data);
}

// ---------------------------------------------------------------------------
// Touches

kiln::Vec2 VillageScene::toMap(kiln::Touch* touch) const
{
    return mpMap ? mpMap->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

kiln::Rect VillageScene::slotBox(const MapSlotDefinition* slot)
{
    return kiln::Rect(slot->position.x - kSlotBoxWidth / 2, slot->position.y, kSlotBoxWidth, kSlotBoxHeight);
}

kiln::Rect VillageScene::boxInParent(kiln::Node* node)
{
    return node ? node->getBoundingBox() : kiln::Rect();
}

bool VillageScene::onTouchBegan(kiln::Touch* touch, kiln::Event* event)
{
    if (!mbInteractive || !touch)
        return false;
    if (mpScrollLayer)
        mpScrollLayer->onTouchBegan(touch, event);
    // The open building menu takes a touch on its buttons.
    if (mpBuildingMenu && mpBuildingMenu->onTouchBegan(touch))
        return true;
    mTouchBegan = toMap(touch);
    mpTouchedSlot = nullptr;
    mbGhostTouched = false;
    mbCaravanTouched = false;
    if (!mbInterfaceShown)
        return true;
    if (miMode == kSwapMode || miMode == kBuildMode) {
        if (miMode == kBuildMode && mpPreviewGhost && mpPreviewGhost->isVisible() &&
            mpPreviewGhost->getBoundingBox().containsPoint(mTouchBegan))
            mbGhostTouched = true;
        const int spotType = miMode == kSwapMode ? (mpSwapSource ? mpSwapSource->spotType : -1)
                                                 : (mpBuildEntity ? mpBuildEntity->slotType : -1);
        for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(spotType))
            if (slot->unlocked && slotBox(slot).containsPoint(mTouchBegan)) {
                mpTouchedSlot = slot;
                mbGhostTouched = false;
                break;
            }
        return true;
    }
    if (mpCaravan && mpCaravan->getBoundingBox().containsPoint(mTouchBegan)) {
        mbCaravanTouched = true;
        return true;
    }
    std::vector<MapSlotDefinition*> candidates;
    for (auto& [id, slot] : mLayout.slots)
        if (slot->graphics && !slot->IsFree() && slot->unlocksGroupId == -1 &&
            boxInParent(slot->graphics).containsPoint(mTouchBegan))
            candidates.push_back(slot.get());
    mpTouchedSlot = PickTappedEntity(candidates, touch);
    return true;
}

void VillageScene::onTouchMoved(kiln::Touch* touch, kiln::Event* event)
{
    if (mbInteractive && mpScrollLayer)
        mpScrollLayer->onTouchMoved(touch, event);
}

void VillageScene::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    if (!mbInteractive)
        return;
    MapSlotDefinition* const menuSlot = mpContextMenuSlot;
    // Any touch closes the building menu; one on its buttons goes no further.
    if (mpBuildingMenu) {
        VillageBuildingMenu* menu = mpBuildingMenu;
        mpBuildingMenu = nullptr;
        const bool claimed = menu->onTouchEnded(touch);
        ReenableMenuItems();
        if (claimed || !mbInteractive) {
            mpTouchedSlot = nullptr;
            mpContextMenuSlot = nullptr;
            return;
        }
    }
    const bool idle = !mpScrollLayer || mpScrollLayer->GetState() == ScrollLayer::kIdle;
    MapSlotDefinition* slot = mpTouchedSlot;
    const bool ghost = mbGhostTouched;
    const bool caravan = mbCaravanTouched;
    mpTouchedSlot = nullptr;
    mbGhostTouched = false;
    mbCaravanTouched = false;
    if (idle && caravan && miMode == kNormalMode) {
        if (!menuSlot && mpCaravan && mpCaravan->getBoundingBox().containsPoint(toMap(touch)))
            OnCaravanTapped();
    } else if (idle && miMode != kNormalMode) {
        const kiln::Vec2 end = toMap(touch);
        if (slot && slotBox(slot).containsPoint(end))
            OnSlotTapped(slot);
        else if (ghost && mpPreviewSlot)
            OnSlotTapped(mpPreviewSlot);
    } else if (idle && slot && slot->graphics && boxInParent(slot->graphics).containsPoint(toMap(touch))) {
        OnSlotTapped(slot);
    }
    // A second tap on the building whose menu was open only closed it.
    if (mpContextMenuSlot == menuSlot)
        mpContextMenuSlot = nullptr;
    if (mpScrollLayer && mbInteractive)
        mpScrollLayer->onTouchEnded(touch, event);
}

void VillageScene::onTouchCancelled(kiln::Touch* touch, kiln::Event* event)
{
    mpTouchedSlot = nullptr;
    if (mpScrollLayer)
        mpScrollLayer->onTouchCancelled(touch, event);
}

void VillageScene::CancelTouch()
{
    if (!mbInteractive)
        return;
    mpTouchedSlot = nullptr;
    if (mpBuildingMenu) {
        mpBuildingMenu->close();
        mpBuildingMenu = nullptr;
        ReenableMenuItems();
    }
    mpContextMenuSlot = nullptr;
    if (mpScrollLayer)
        mpScrollLayer->onTouchCancelled(nullptr, nullptr);
}

MapSlotDefinition* VillageScene::PickTappedEntity(std::vector<MapSlotDefinition*> candidates, kiln::Touch* touch)
{
    if (candidates.empty() || !touch)
        return nullptr;
    // The building lower on the map stands in front.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MapSlotDefinition* a, const MapSlotDefinition* b) { return a->position.y < b->position.y; });
    for (MapSlotDefinition* slot : candidates)
        if (isNodePixelDrawnAt(slot->graphics, slot->graphics->convertToNodeSpace(touch->getLocation())))
            return slot;
    return nullptr;
}

void VillageScene::OnSlotTapped(MapSlotDefinition* slot)
{
    if (!slot || mbBuildInProgress)
        return;
    if (miMode != kNormalMode) {
        OnModeSlotTapped(slot);
        return;
    }
    if (!slot->IsFree())
        onBuildingClicked(slot);
}

std::vector<kiln::MenuItemSprite*> VillageScene::GetMapIconItems() const
{
    std::vector<kiln::MenuItemSprite*> items;
    if (mpMapIcons)
        for (kiln::Node* child : mpMapIcons->getChildren())
            if (auto* item = dynamic_cast<kiln::MenuItemSprite*>(child))
                items.push_back(item);
    return items;
}

void VillageScene::ReenableMenuItems()
{
    for (kiln::MenuItemSprite* item : GetMapIconItems())
        item->setEnabled(true);
}

void VillageScene::DisableCoveredMenuItems(kiln::Node* node)
{
    if (!node)
        return;
    const kiln::Rect box = kiln::RectApplyTransform(kiln::Rect(0, 0, node->getContentSize().width, node->getContentSize().height),
                                                    node->getNodeToWorldTransform());
    for (kiln::MenuItemSprite* item : GetMapIconItems()) {
        const kiln::Rect icon = kiln::RectApplyTransform(kiln::Rect(0, 0, item->getContentSize().width, item->getContentSize().height),
                                                         item->getNodeToWorldTransform());
        if (icon.intersectsRect(box))
            item->setEnabled(false);
    }
}

void VillageScene::ScrollToNode(kiln::Node* node, float)
{
    if (!node || !mpScrollLayer)
        return;
    const kiln::Size size = node->getContentSize();
    const kiln::Vec2 anchor = node->getAnchorPoint();
    const kiln::Vec2 centre = node->getPosition() + kiln::Vec2((0.5f - anchor.x) * size.width * node->getScaleX(),
                                                               (0.5f - anchor.y) * size.height * node->getScaleY());
    mpScrollLayer->scrollToCenterOnPoint(centre, 0.6f);
}

// ---------------------------------------------------------------------------
// Buildings

bool VillageScene::SlotMatchesRule(const MapSlotDefinition* slot, const EntityDefinition* entity, int rule) const
{
    if (!slot || !slot->unlocked)
        return false;
    switch (rule) {
    case kFreeSlot:
        return entity && slot->IsFree() && slot->spotType == entity->slotType;
    case kUpgradeSlot:
        return entity && !slot->IsFree() && slot->spotType == entity->slotType &&
               std::find(entity->slotVariants.begin(), entity->slotVariants.end(), slot->GetCurrentEntityId()) !=
                   entity->slotVariants.end();
    case kAnyUnlockedSlot:
        return true;
    default:
        return false;
    }
}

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

EntityDefinition* VillageScene::FindUnlockingEntity(const EntityDefinition* entity) const
{
    if (!entity || !mpVillage)
        return nullptr;
    std::vector<MapSlotDefinition*> openers;
    for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(entity->slotType)) {
        if (!slot->IsFree())
            continue;
        if (slot->unlocked)
            return nullptr;
        if (MapSlotDefinition* opener = mLayout.GetSlotUnlockingGroup(slot->unlockGroupId))
            openers.push_back(opener);
    }
    for (const MapSlotDefinition* opener : openers)
        for (EntityDefinition* candidate : mpVillage->GetBuildings())
            if (candidate->slotType == opener->spotType)
                return candidate;
    return nullptr;
}

int VillageScene::CountSlotsOfType(int spotType) const
{
    return static_cast<int>(mLayout.GetSlotsOfSpotType(spotType).size());
}

MapSlotDefinition* VillageScene::slotOfEntity(int entityId) const
{
    for (const auto& [id, slot] : mLayout.slots)
        if (slot->GetCurrentEntityId() == entityId)
            return slot.get();
    return nullptr;
}

void VillageScene::BuildStartingEntities()
{
    DefinitionsManager* definitions = villageDefinitions();
    if (!mpVillage || !definitions || !mbLayoutLoaded)
        return;
    bool built = false;
    for (int entityId : mpVillage->prebuiltEntityIds) {
        EntityDefinition* entity = definitions->GetEntityDefinition(entityId);
        if (!entity)
            continue;
        bool present = false;
        for (const MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(entity->slotType))
            present = present || std::find(slot->entityHistory.begin(), slot->entityHistory.end(), entityId) !=
                                     slot->entityHistory.end();
        if (present)
            continue;
        MapSlotDefinition* slot = entity->slotVariants.empty() ? nullptr : FindSlotForEntity(entity, kUpgradeSlot);
        if (!slot)
            slot = FindSlotForEntity(entity, kFreeSlot);
        if (slot) {
            BuildEntity(slot, entity, true, false);
            built = true;
        }
    }
    if (built)
        saveInOneTransaction([this] {
            Save();
            if (TimeManager* time = TimeManager::getInstance())
                time->Save(false);
        });
}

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

void VillageScene::HistoryStep(EntityDefinition* entity, bool automatic)
{
    if (automatic || !mpVillage)
        return;
    if (Profile* profile = Profile::getInstance())
        profile->CountBuildingBuilt(mpVillage->GetId(), entity->id);
    mpVillage->AddToBuildingsHistory(entity->id);
}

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
    graphics->retain();
    // The depth the dust takes is read while the old building still stands.
    const int depth = std::max(-static_cast<int>(slot->position.y + graphics->getGroundOffset().y),
                               graphics->getDepthBase() - static_cast<int>(slot->position.y));
    // Everything that pays, counts or saves happens now, before any
    // animation that could be cut short.
    CommitBuild(slot, entity, automatic, animated);
    if (!animated) {
        PlaceBuiltGraphics(slot, graphics, false);
        FinishBuild(slot, entity, automatic);
        return;
    }
    mbBuildInProgress = true;
    SetInteractive(false);
    SetNotificationsEnabled(false);
    RemoveSlotMarkers(true);
    HideModeBar();
    PlayBuildDust(slot, graphics, depth);
    const int slotId = slot->id;
    // Until it stands on the map the new building is held by its build: a
    // build cut short (the game's end) lets it go with its animation, which
    // would otherwise hold it, and it the action manager, for good.
    std::shared_ptr<EntityGraphicalRepresentation> held(graphics, [](EntityGraphicalRepresentation* built) {
        if (!built->getParent())
            built->cleanup();
        built->release();
    });
    runAction(kiln::Sequence::create(kiln::DelayTime::create(2.0f), kiln::CallFunc::create([this, slotId, held] {
                                         if (MapSlotDefinition* at = mLayout.GetSlot(slotId)) {
                                             held->retain();
                                             PlaceBuiltGraphics(at, held.get(), true);
                                         }
                                     }),
                                     kiln::DelayTime::create(0.8f), kiln::CallFunc::create([this, slotId, entity] {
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
        dust->setScale(std::max({1.0f, size.width / 200.0f, size.height / 150.0f}));
        mpMap->addChild(dust, depth + 1);
        dust->PlaySectionOnceAndRemove("build");
    }
    PlayGameSound(38, false);
}

bool VillageScene::CanPayForBuild(const EntityDefinition* entity)
{
    if (!entity || !mpVillage)
        return false;
    if (mbPaidWithGold) {
        const Profile* profile = Profile::getInstance();
        if (profile && profile->GetCurrencyAmountForEntity(entity) >= entity->GetPrice())
            return true;
        kiln::log("VillageScene: the build of %d waits, its price is not covered", entity->id);
        ShowPopupForMoreCurrency(entity->priceCurrency, "buildings store");
        return false;
    }
    if (entity->resourceCosts.empty() || mpVillage->CanAffordEntity(entity))
        return true;
    kiln::log("VillageScene: the build of %d waits, the village's resources do not cover it", entity->id);
    return false;
}

void VillageScene::CommitBuild(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic, bool animated)
{
    HistoryStep(entity, automatic);
    // Colours: a new building takes its own; an upgrade keeps what the
    // player painted and replaces what was the old building's own colour.
    if (slot->IsFree() || !slot->graphics) {
        slot->primaryColor = entity->GetPrimaryColor();
        slot->secondaryColor = entity->GetSecondaryColor();
    } else {
        if (HasDefaultPrimaryColor(slot))
            slot->primaryColor = entity->GetPrimaryColor();
        if (HasDefaultSecondaryColor(slot))
            slot->secondaryColor = entity->GetSecondaryColor();
    }
    slot->entityHistory.push_back(entity->id);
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
        const DefinitionsManager* definitions = villageDefinitions();
        const bool free = definitions && std::find(definitions->special_building_ids.begin(),
                                                   definitions->special_building_ids.end(),
                                                   entity->id) != definitions->special_building_ids.end();
        const bool influence = std::any_of(entity->triples.begin(), entity->triples.end(),
                                           [](const std::array<int, 3>& reward) { return reward[2] == 1 && reward[0] == 3; });
        if (!free && profile)
            ++profile->ConstructionsInAllVillagesCount;
        if (!free || influence)
            dispatchEvent(new ORVEvent("Building built", kORVEventBuildingBuilt,
                                       new ORVEventData<EntityDefinition*>(entity)));
    }
    mpVillage->AddEntity(entity->id, 1);
    mpVillage->UnlockFollowingEntities(entity, true);
    if (!automatic) {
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
    if (entity->id == kInAppUnlockEntity && mpVillage->GetId() == 1 && profile) {
        profile->InAppsUnlocked = true;
        profile->SharingUnlocked = true;
        dispatchEvent(new ORVEvent("Refresh bottom bar", kORVEventRefreshBottomMenuBar));
        dispatchEvent(new ORVEvent("Refresh in-app button", kORVEventRefreshInAppButton));
    }
    StartBuiltEntityTimers(slot, entity, automatic, animated);
    if (automatic)
        return;
    saveInOneTransaction([this, profile] {
        Save();
        mpVillage->Save();
        if (profile)
            profile->SaveWithAchievements();
        if (TimeManager* time = TimeManager::getInstance())
            time->Save(false);
    });
}

void VillageScene::PlaceBuiltGraphics(MapSlotDefinition* slot, EntityGraphicalRepresentation* graphics, bool animated)
{
    if (!slot || !graphics)
        return;
    const auto* entity = static_cast<const EntityDefinition*>(graphics->getDefinition());
    if (slot->graphics) {
        if (slot->graphics == mpSignpost) {
            mpSignpost = nullptr;
            mpSignpostLabel = nullptr;
        }
        slot->graphics->removeFromParent();
    }
    slot->graphics = graphics;
    mpMap->addChild(graphics, graphics->getDepthBase() - static_cast<int>(slot->position.y));
    graphics->setPrimaryColor(slot->primaryColor);
    graphics->setSecondaryColor(slot->secondaryColor);
    graphics->release();
    HideRemoveGroupItems(slot, animated);
    ShowUnlockGroupItems(slot, animated);
    if (mpPreviewSlot == slot)
        EndSlotPreview();
    if (entity->id == kSignpostEntity || entity->id == kOldSignpostEntity)
        CreateSignpost();
}

void VillageScene::StartBuiltEntityTimers(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic,
                                          bool animated)
{
    TimeManager* time = TimeManager::getInstance();
    if (!mpProduction && mpVillage)
        mpProduction = std::make_unique<VillageProduction>(mpVillage, &mLayout);
    const uint64_t tag = mpProduction ? mpProduction->GetProductionTag(entity) : 0;
    const int64_t interval = VillageProduction::GetProductionInterval(entity);
    if (automatic) {
        if (time && tag != 0 && interval >= 0 && VillageProduction::CanEntityProduce(mpVillage, entity) &&
            !time->HasEvent(tag))
            time->StartEvent(0, tag, false);
        const int experience = entity->GetExperienceWithBonus();
        if (experience > 0 && mpVillage) {
            // Kept for the player's arrival, not spawned now.
            auto* drop = new BonusDropData(kBonusDropExperience, experience, slot->position + kiln::Vec2(0, -14),
                                           kVillageDropSource, -1, 0);
            mPendingDrops.emplace_back(drop);
        }
        return;
    }
    if (animated && mpVillage) {
        // The drops wait in the village's saved list until the building
        // stands: a build cut short still gives them on the next visit.
        mpVillage->queuedBonusDrops.push_back({entity, slot->position, false});
    } else {
        SpawnBuildingBonusDrops(entity, slot->position, false);
    }
    if (time && tag != 0) {
        time->RemoveEvent(tag);
        if (interval > 0 && VillageProduction::CanEntityProduce(mpVillage, entity))
            time->StartEvent(interval, tag, false);
    }
}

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
    DefinitionsManager* definitions = villageDefinitions();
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
        mpVillage->AddResource(31, 1, true);
    }
    const std::weak_ptr<bool> alive = mpAlive;
    dispatchEvent(new ORVEvent("Creating worker bought notification", kORVEventCreateWorkerBoughtNotification,
                               new WorkerBoughtData(kind, worker->id, values[0], values[1], values[2],
                                                    [this, alive, worker](kiln::Sprite* notice) {
                                                        const std::shared_ptr<bool> scene = alive.lock();
                                                        if (scene && *scene)
                                                            OnWorkerArrived(worker, notice);
                                                    })));
}

void VillageScene::OnWorkerArrived(const EntityDefinition* worker, kiln::Sprite* notice)
{
    if (!notice || !mpMap)
        return;
    PlayGameSound(94, false);
    kiln::SpriteFrame* frame = notice->getSpriteFrame();
    kiln::Sprite* flyer = frame ? kiln::Sprite::createWithSpriteFrame(frame) : nullptr;
    const std::vector<MapPath>& paths = mLayout.enabledPaths;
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
    const kiln::Vec2 at = mpMap->convertToNodeSpace(notice->getParent() ? notice->getParent()->convertToWorldSpace(
                                                                               notice->getPosition())
                                                                         : notice->getPosition());
    flyer->setScale(notice->getScaleX(), notice->getScaleY());
    flyer->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    flyer->setPosition(at + kiln::Vec2((0.5f - anchor.x) * size.width, -anchor.y * size.height));
    mpMap->addChild(flyer, INT_MAX - 1);
    const size_t index = walkable[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(walkable.size())))];
    const int segment = static_cast<int>(paths[index].segments.size() / 2);
    const kiln::Vec2 target = paths[index].segments[static_cast<size_t>(segment)].start;
    // The jump rises with the height it lands at (the logarithm kept at or above 0).
    const float height = 45.0f * std::log(std::max(1.0f, target.y));
    const int pathIndex = static_cast<int>(index);
    flyer->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::JumpTo::create(0.4f, target, height, 1),
                            kiln::EaseSineIn::create(kiln::ScaleTo::create(0.4f, 0.26666668f)), nullptr),
        kiln::CallFunc::create([this, worker, pathIndex, segment] {
            if (mpLaborOffice) {
                mpLaborOffice->spawnWorker(worker, pathIndex, segment);
                mpLaborOffice->UpdateWalkerCount();
            }
        }),
        kiln::RemoveSelf::create(true), nullptr));
}

// ---------------------------------------------------------------------------
// Build and swap modes

namespace {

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
    const bool upgrade = !entity->slotVariants.empty();
    if (!ShowSlotMarkers(entity, upgrade ? kUpgradeSlot : kFreeSlot, true)) {
        kiln::log("VillageScene: no slot takes %d, the build mode ends", entity->id);
        EndBuildMode(false);
        return;
    }
    EnterModeDisplay(entity);
    ShowModeHint(upgrade ? kUpgradeHint : kBuildHint);
    if (mpVillage->GetId() == 3) {
        TutorialManager* tutorial = TutorialManager::getInstance();
        if (tutorial && !tutorial->wasTutorialPlayed(41))
            tutorial->playOrQueueTutorial(this, 41);
    }
    dispatchEvent(new ORVEvent("BuildModeStarted", kORVEventBuildModeStarted));
}

void VillageScene::EndBuildMode(bool cancelled)
{
    if (miMode != kBuildMode)
        return;
    EntityDefinition* entity = mpBuildEntity;
    MapSlotDefinition* selected = mpSelectedSlot;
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
    if (cancelled)
        dispatchEvent(new ORVEvent("BuildModeCancelled", kORVEventBuildModeCancelled));
    else
        dispatchEvent(new ORVEvent("BuildModeEnded", kORVEventBuildModeEnded, new ORVEventData<EntityDefinition*>(entity)));
}

void VillageScene::LogBuildingBuilt(const EntityDefinition* entity)
{
    const DefinitionsManager* definitions = villageDefinitions();
    if (!Fuseboxx::IsEnabled() || !mpVillage || !definitions ||
        std::find(definitions->special_building_ids.begin(), definitions->special_building_ids.end(), entity->id) !=
            definitions->special_building_ids.end())
        return;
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
    mpPreviewGraphics->retain();
    mpPreviewGraphics->startAnimation();
    mPreviewAnchorOffset = mpPreviewGraphics->getGroundOffset();
    miPreviewDepthBase = mpPreviewGraphics->getDepthBase();
}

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

void VillageScene::SaveModeChange()
{
    saveInOneTransaction([this] {
        Save();
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
        if (TimeManager* time = TimeManager::getInstance())
            time->Save(false);
    });
}

void VillageScene::StartSwapMode(MapSlotDefinition* slot)
{
    if (!slot || slot->IsFree() || miMode != kNormalMode || mbBuildInProgress)
        return;
    DefinitionsManager* definitions = villageDefinitions();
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
    if (mpPreviewGraphics) {
        mpPreviewGraphics->setPrimaryColor(slot->primaryColor);
        mpPreviewGraphics->setSecondaryColor(slot->secondaryColor);
    }
    if (slot->graphics)
        slot->graphics->setVisible(false);
    mpSelectedSlot = slot;
    PreviewSlot(true);
    dispatchEvent(new ORVEvent("SwapModeStarted", kORVEventSwapModeStarted));
}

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

int VillageScene::GetSwapPrice(const MapSlotDefinition* target) const
{
    if (!target || target == mpSwapSource)
        return 0;
    const DefinitionsManager* definitions = villageDefinitions();
    return definitions ? std::max(0, definitions->swap_buildings_price) : 0;
}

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

void VillageScene::placeOnSlot(kiln::Node* graphics, const MapSlotDefinition* at)
{
    auto* building = dynamic_cast<EntityGraphicalRepresentation*>(graphics);
    if (!building || !at)
        return;
    building->setPosition(at->position + building->getGroundOffset());
    building->setLocalZOrder(building->getDepthBase() - static_cast<int>(at->position.y));
}

void VillageScene::SwapSlot()
{
    MapSlotDefinition* source = mpSwapSource;
    MapSlotDefinition* target = mpSelectedSlot;
    if (!source || !target || mbBuildInProgress || !mpMap)
        return;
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
            EndSlotPreview();
            removeGhost();
            if (!from || !to || from == to)
                return;
            std::swap(from->graphics, to->graphics);
            for (MapSlotDefinition* slot : {from, to})
                if (slot->graphics) {
                    placeOnSlot(slot->graphics, slot);
                    slot->graphics->setVisible(true);
                }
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

void VillageScene::PreviewSlot(bool withoutPriceBar)
{
    EndSlotPreview();
    MapSlotDefinition* slot = mpSelectedSlot;
    if (!slot || !mpMap)
        return;
    mpPreviewSlot = slot;
    if (miMode == kBuildMode && mpPreviewGraphics && mpBuildEntity) {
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
        mpMap->addChild(mpPreviewGhost, miPreviewDepthBase - static_cast<int>(slot->position.y));
    }
    fadeMarker(slot, false);
    HideRemoveGroupItems(slot, true);
    if (slot->graphics) {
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

void VillageScene::fadeMarker(MapSlotDefinition* slot, bool in)
{
    kiln::Sprite* marker = GetSlotMarker(slot);
    if (!marker)
        return;
    marker->stopAllActions();
    marker->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(kVillageGroupFadeTime, in ? 255 : 0)));
}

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
            marker->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(kVillageGroupFadeTime, 255)));
        }
        any = true;
    }
    return any;
}

void VillageScene::RemoveSlotMarkers(bool fade)
{
    mSlotMarkers.clear();
    mpPriceBar = nullptr;
    if (!mpMarkerLayer)
        return;
    if (!fade) {
        mpMarkerLayer->removeAllChildren();
        return;
    }
    for (kiln::Node* child : mpMarkerLayer->getChildren()) {
        child->stopAllActions();
        child->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(kVillageGroupFadeTime, 0)),
                                                kiln::RemoveSelf::create(true), nullptr));
    }
}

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
    if (!mbModeInterfaceHidden)
        return;
    mbModeInterfaceHidden = false;
    if (BottomMenuBar* bottom = GetBottomMenuBar())
        bottom->Show();
    if (TopBar* top = GetTopBar()) {
        top->setVisible(true);
        top->runAction(kiln::EaseIn::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, -150)), 0.3f));
    }
}

// ---------------------------------------------------------------------------
// Bonus drops

void VillageScene::SpawnBuildingBonusDrops(const EntityDefinition* entity, kiln::Vec2 position, bool noExperience)
{
    if (!entity || !mpVillage)
        return;
    if (mbNotificationsShowing) {
        mpVillage->queuedBonusDrops.push_back({const_cast<EntityDefinition*>(entity), position, noExperience});
        mpVillage->Save();
        return;
    }
    if (!noExperience) {
        const int experience = entity->GetExperienceWithBonus();
        if (experience > 0)
            SpawnBonusDrop(new BonusDropData(kBonusDropExperience, experience, position + kiln::Vec2(0, -14),
                                             kVillageDropSource, -1, 0));
    }
    const Profile* profile = Profile::getInstance();
    const int state = mpVillage->GetVillageState();
    const bool open = (profile && profile->LastActiveVillageID == mpVillage->GetId()) || state < 3;
    for (const std::array<int, 3>& reward : entity->triples) {
        const int id = reward[0];
        const int amount = reward[1];
        const int kind = reward[2];
        int type = -1;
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
        if (type != -1)
            SpawnBonusDrop(new BonusDropData(type, amount, position, kVillageDropSource, kind == 1 ? -1 : id, 0));
    }
    if (!entity->triples.empty())
        dispatchEvent(new ORVEvent("Bonuses spawned after building", kORVEventBonusesSpawnedAfterBuilding));
}

void VillageScene::SpawnBonusDrop(BonusDropData* data)
{
    if (!data)
        return;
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
    if (mbNotificationsShowing || mPendingDrops.empty())
        return;
    std::vector<std::unique_ptr<BonusDropData>> pending;
    pending.swap(mPendingDrops);
    for (auto& data : pending)
        SpawnBonusDrop(data.release());
    dispatchEvent(new ORVEvent("Bonuses spawned after building", kORVEventBonusesSpawnedAfterBuilding));
}

void VillageScene::TakePendingBonusDrops()
{
    if (!mpVillage)
        return;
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
    if (mDrops.erase(drop) == 0 || !mDrops.empty())
        return;
    saveInOneTransaction([this] {
        if (mpVillage)
            mpVillage->Save();
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
    });
}

// ---------------------------------------------------------------------------
// Building taps and production

void VillageScene::onBuildingClicked(MapSlotDefinition* slot)
{
    if (!slot || slot->IsFree())
        return;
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
    if (entity == kSurfShackEntity && !mbWipeoutRunning) {
        const Profile* profile = Profile::getInstance();
        StartWipeout(!profile || profile->WipeoutPlayCount % kWipeoutShowEvery == 0);
        return;
    }
    HandleSlotTap(slot);
}

bool VillageScene::ShowBuildingDialog(int dialogId)
{
    DefinitionsManager* definitions = villageDefinitions();
    DialogDefinition* dialog = definitions ? definitions->GetDialogDefinition(dialogId) : nullptr;
    if (!dialog) {
        kiln::log("VillageScene: no dialog %d to show", dialogId);
        return false;
    }
    dispatchEvent(new ORVEvent("Displaying dialog notification", kORVEventDisplayDialog,
                               new DisplayDialogData(dialog, -1, nullptr, nullptr)));
    return true;
}

void VillageScene::StartWipeout(bool hideInterface)
{
    dispatchEvent(new ORVEvent("Surfer activated", kORVAchievementSurferActivated));
    const bool started = mpLaborOffice && mpLaborOffice->wipeout([this, hideInterface] {
        PlaySceneMusic();
        mbWipeoutRunning = false;
        if (hideInterface)
            SetInterfaceVisible(true);
        if (Profile* profile = Profile::getInstance()) {
            if (profile->WipeoutPlayCount < INT_MAX)
                ++profile->WipeoutPlayCount;
            saveInOneTransaction([profile] { profile->SaveWithAchievements(); });
        }
    });
    mbWipeoutRunning = started;
    if (started) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlayMusic(kWipeoutMusic, true, true);
    } else {
        PlaySceneMusic();
    }
    if (hideInterface)
        SetInterfaceVisible(!started);
}

void VillageScene::HandleSlotTap(MapSlotDefinition* slot)
{
    DefinitionsManager* definitions = villageDefinitions();
    EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(slot->GetCurrentEntityId()) : nullptr;
    TimeManager* time = TimeManager::getInstance();
    const uint64_t tag = entity && mpProduction ? mpProduction->GetProductionTag(entity) : 0;
    if (entity && time && tag != 0 && time->IsEventFinished(tag)) {
        kiln::log("VillageScene: collected the production of %d on slot %d", entity->id, slot->id);
        SpawnBuildingBonusDrops(entity, slot->position, true);
        RemoveReadyMark(slot);
        if (Fuseboxx::IsEnabled())
            LogBuildingCurrencyGained(entity);
        RestartProduction(entity);
        saveInOneTransaction([this, time] {
            time->Save(false);
            Save();
            if (mpVillage)
                mpVillage->Save();
        });
        return;
    }
    if (mpContextMenuSlot == slot)
        return;
    SpawnBuildingContextMenu(slot, &mTouchBegan);
    mpContextMenuSlot = slot;
}

void VillageScene::SpawnBuildingContextMenu(MapSlotDefinition* slot, const kiln::Vec2* point)
{
    PlayGameSound(87, false);
    DefinitionsManager* definitions = villageDefinitions();
    EntityDefinition* entity = definitions && slot ? definitions->GetEntityDefinition(slot->GetCurrentEntityId()) : nullptr;
    if (!entity || !mpVillage)
        return;
    if (mpBuildingMenu) {
        mpBuildingMenu->close();
        mpBuildingMenu = nullptr;
    }
    const kiln::Vec2 local = point ? *point : slot->position;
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
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics);
    const bool paintable = graphics && (graphics->hasPrimaryColorParts() || graphics->hasSecondaryColorParts());
    menu->setPaintButtonVisible(mpVillage->paintingAllowed && paintable);
    menu->setSwapButtonVisible(mpVillage->swappingAllowed && CountSlotsOfType(slot->spotType) > 1);
    const int slotId = slot->id;
    menu->setSwapCallback([this, slotId] {
        kiln::log("swap");
        StartSwapMode(mLayout.GetSlot(slotId));
    });
    menu->setPaintCallback([this, slotId] {
        kiln::log("paint");
        MapSlotDefinition* painted = mLayout.GetSlot(slotId);
        DefinitionsManager* store = villageDefinitions();
        EntityDefinition* building = painted && store ? store->GetBuildingDefinition(painted->GetCurrentEntityId()) : nullptr;
        if (!building)
            return;
        miPaintSlotId = slotId;
        TryToAddPopup(12, new PaintPopupData(building, painted->primaryColor, painted->secondaryColor, slotId), false);
    });
}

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
        const DefinitionsManager* definitions = villageDefinitions();
        const int64_t price = definitions ? definitions->paint_price : 0;
        FuseboxxHelper::Log("Building painted", "Village ID", 2,
                            new FuseboxxBuildingData{profile->Level, price,
                                                     price + profile->Gold + profile->PendingGoldChange,
                                                     int64_t{profile->Runes} + profile->PendingRunesChange},
                            static_cast<float>(mpVillage ? mpVillage->GetId() : -1));
    }
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics);
    if (!graphics || !mpMap)
        return;
    if (SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::create("Animations/paint_animation.sam")) {
        const bool primaryParts = graphics->hasPrimaryColorParts();
        animation->SetSpriteColor(primaryParts ? primary : secondary);
        animation->SetSecondSpriteColor(primaryParts ? secondary : primary);
        animation->setPosition(slot->position + graphics->getGroundOffset());
        mpMap->addChild(animation, graphics->getLocalZOrder() + 1);
        animation->PlaySectionOnceAndRemove("01");
    }
    const int slotId = slot->id;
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

void VillageScene::LogBuildingCurrencyGained(const EntityDefinition* entity)
{
    if (!entity)
        return;
    // Currencies 1 gold, 2 runes, 3 influence, summed over the entity's
    // rewards; 64 bits so that large amounts cannot wrap.
    std::array<int64_t, 3> sums{};
    for (const std::array<int, 3>& reward : entity->triples)
        if (reward[2] == 1 && reward[0] >= 1 && reward[0] <= 3)
            sums[reward[0] - 1] += reward[1];
    for (int currency = 1; currency <= 3; ++currency)
        if (const int64_t sum = sums[currency - 1]; sum != 0)
            FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(currency), 41,
                                FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kBuildings, sum));
}

void VillageScene::RestartProduction(const EntityDefinition* entity)
{
    TimeManager* time = TimeManager::getInstance();
    const uint64_t tag = entity && mpProduction ? mpProduction->GetProductionTag(entity) : 0;
    if (!time || tag == 0)
        return;
    time->RemoveEvent(tag);
    const int64_t interval = VillageProduction::GetProductionInterval(entity);
    if (interval > 0)
        time->StartEvent(interval, tag, false);
}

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
    const kiln::Size size = slot->graphics->getContentSize();
    mark->setPosition(size.width / 2, size.height + 10);
    mark->setTag(kEntityIconTag);
    mark->PlaySection("01", true);
    mark->setVisible(!mbEntityIconsHidden);
    slot->graphics->addChild(mark, 100);
    mReadyMarks.push_back(mark);
}

bool VillageScene::HasReadyMark(const MapSlotDefinition* slot) const
{
    return slot && slot->graphics && slot->graphics->getChildByTag(kEntityIconTag) != nullptr;
}

void VillageScene::RemoveReadyMark(MapSlotDefinition* slot)
{
    if (!slot || !slot->graphics)
        return;
    while (kiln::Node* mark = slot->graphics->getChildByTag(kEntityIconTag)) {
        mReadyMarks.erase(std::remove(mReadyMarks.begin(), mReadyMarks.end(), mark), mReadyMarks.end());
        mark->removeFromParent();
    }
}

void VillageScene::CollectAllReadyBuildings()
{
    DefinitionsManager* definitions = villageDefinitions();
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
    if (TimeManager* time = TimeManager::getInstance())
        time->Save(false);
}

// ---------------------------------------------------------------------------
// Map icons and signpost

kiln::MenuItemSprite* VillageScene::GetMapIcon(int tag) const
{
    return mpMapIcons ? dynamic_cast<kiln::MenuItemSprite*>(mpMapIcons->getChildByTag(tag)) : nullptr;
}

bool VillageScene::HasMineIcon() const
{
    return GetMapIcon(kMineIconTag) != nullptr;
}

bool VillageScene::HasPortalIcon() const
{
    return GetMapIcon(kPortalIconTag) != nullptr;
}

bool VillageScene::HasSettlementIcon() const
{
    return GetMapIcon(kSettlementIconTag) != nullptr;
}

kiln::MenuItemSprite* VillageScene::makeMapIcon(int tag, const char* image, std::function<void()> click)
{
    if (kiln::MenuItemSprite* icon = GetMapIcon(tag))
        return icon;
    kiln::Sprite* normal = kiln::Sprite::createWithSpriteFrameName(image);
    kiln::Sprite* pressed = kiln::Sprite::createWithSpriteFrameName(image);
    if (!normal || !pressed || !mpMapIcons)
        return nullptr;
    pressed->setColor(kiln::Color3B(200, 200, 200));
    auto* icon = kiln::MenuItemSprite::create(normal, pressed, [click](kiln::Ref*) { click(); });
    icon->setTag(tag);
    mpMapIcons->addChild(icon);
    return icon;
}

void VillageScene::placeMapIcon(kiln::MenuItemSprite* icon, const MapSlotDefinition* slot, kiln::Vec2 offset,
                                bool pulse)
{
    if (!icon)
        return;
    const kiln::Size size = icon->getContentSize();
    icon->setPosition(slot->position + kiln::Vec2(offset.x * size.width, offset.y * size.height) +
                      kiln::Vec2(0, kSlotBoxHeight / 2));
    icon->stopAllActions();
    icon->setScale(1.0f);
    if (pulse)
        icon->runAction(PulsateScale::create(1.0f, 1.1f, 0.8f));
    icon->setVisible(true);
}

void VillageScene::RefreshMapIcons()
{
    if (!mpMapIcons || !mpVillage)
        return;
    const VillageRules* rules = mpVillage->GetRules();
    for (auto& [id, owned] : mLayout.slots) {
        const MapSlotDefinition* slot = owned.get();
        // No building of our villages stands on the settlement's spot: the
        // spot carries the way to the friends and royal quests by itself.
        if (slot->IsFree() && slot->spotType != 500)
            continue;
        switch (slot->spotType) {
        case 501:
            if (!rules || !rules->Farm || rules->Farm->PuzzleListId != -1)
                placeMapIcon(makeMapIcon(kFieldsIconTag, "icon_farm.png", [this] { GoToFields(); }), slot,
                             kiln::Vec2::ZERO);
            break;
        case 502: {
            if (rules && rules->Mine && rules->Mine->PuzzleListId == -1)
                break;
            kiln::MenuItemSprite* icon = GetMapIcon(kMineIconTag);
            if (!icon && !(rules && rules->Mine && rules->Mine->EntranceHidden))
                icon = makeMapIcon(kMineIconTag, "icon_mine.png", [this] { GoToMine(); });
            // The offsets put the icon beside its building, in icon sizes.
            if (icon)
                placeMapIcon(icon, slot, kiln::Vec2(0.7f - 80.0f / icon->getContentSize().width, 0.6f));
            break;
        }
        case 503: {
            if (rules && rules->Sea && rules->Sea->PuzzleListId == -1)
                break;
            kiln::MenuItemSprite* icon = GetMapIcon(kSeaIconTag);
            if (!icon && !(rules && rules->Sea && rules->Sea->EntranceHidden))
                icon = makeMapIcon(kSeaIconTag, "icon_sea.png", [this] { GoToSea(); });
            placeMapIcon(icon, slot, kiln::Vec2(-0.75f, -1.1f));
            break;
        }
        case TradePort::kSpotType:
            LoadCastleTradeSheet();
            if (mpVillage->GetTradePort())
                placeMapIcon(makeMapIcon(kPortIconTag, "icon_port.png", [this] { OpenTradeOffers(); }), slot,
                             kiln::Vec2::ZERO);
            break;
        case 500: {
            const Profile* profile = Profile::getInstance();
            if (!profile || !profile->CanShowLeaderboardsIcon() || !SocialManager::isAnySocialFrameworkAvailable())
                break;
            kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
            if (!frames->isFileLoaded(kRoyalQuestsAtlas))
                frames->addSpriteFramesWithFile(kRoyalQuestsAtlas);
            placeMapIcon(makeMapIcon(kSettlementIconTag, "icon_settlement.png",
                                     [this] {
                                         if (AudioManager* audio = AudioManager::getInstance())
                                             audio->PlaySound(1);
                                         TryToAddPopup(kSocialBookPopupType, nullptr, true);
                                     }),
                         slot, kiln::Vec2(0.7f, -0.7f));
            break;
        }
        case kPortalSpotType:
            RefreshPortalIcon(slot);
            break;
        default:
            break;
        }
    }
}

void VillageScene::CreateSignpost()
{
    const DefinitionsManager* definitions = villageDefinitions();
    if (!definitions)
        return;
    const EntityDefinition* signpost = definitions->GetEntityDefinition(kSignpostEntity);
    if (!signpost)
        signpost = definitions->GetEntityDefinition(kOldSignpostEntity);
    if (!signpost)
        return;
    for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(signpost->slotType)) {
        const int entity = slot->GetCurrentEntityId();
        if ((entity != kSignpostEntity && entity != kOldSignpostEntity) || !slot->graphics)
            continue;
        kiln::log("signpost found!");
        mpSignpost = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics);
        if (mpSignpostLabel)
            mpSignpostLabel->removeFromParent();
        mpSignpostLabel = nullptr;
        LocalisationManager* texts = LocalisationManager::getInstance();
        if (!mpSignpost)
            return;
        mpSignpostLabel = texts ? texts->CreateLabel("", kFontConfig20Bold, kiln::TextHAlignment::CENTER, 0)
                                : kiln::Label::createWithSystemFont("", "sans-serif", 20);
        if (!mpSignpostLabel)
            return;
        mpSignpostLabel->setTextColor(kiln::Color4B(92, 43, 0, 255));
        mpSignpostLabel->enableShadow(kiln::Color4B(233, 211, 177, 255), kiln::Size(0, -1), 2);
        const kiln::Size size = mpSignpost->getContentSize();
        mpSignpostLabel->setPosition(0.51f * size.width, 0.69f * size.height);
        mpSignpost->addChild(mpSignpostLabel, 50);
        std::string name;
        Profile* profile = Profile::getInstance();
        if (profile && mpVillage)
            name = profile->GetVillageName(mpVillage->GetId());
        if (name.empty() && mpVillage) {
            // The land's name for the place, kept as the village's name.
            if (const LandSpotDefinition* spot = definitions->GetVillageLandSpotDefinition(mpVillage->GetId()))
                name = texts ? texts->GetText(spot->NameKey.c_str()) : spot->NameKey;
            if (profile && !name.empty())
                profile->SetVillageName(mpVillage->GetId(), name);
        }
        SetSignpostText(name);
        return;
    }
}

void VillageScene::SetSignpostText(const std::string& text)
{
    if (!mpSignpostLabel)
        return;
    mpSignpostLabel->setString(text);
    mpSignpostLabel->setScale(1.0f);
    const kiln::Size size = mpSignpostLabel->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    mpSignpostLabel->setScale(std::min(20.0f / size.height, 125.0f / size.width));
}

// ---------------------------------------------------------------------------
// Leaving

void VillageScene::LeaveVillageAndGoToAnotherScene(std::function<kiln::Scene*()> next)
{
    if (mNextScene || !next)
        return;
    SetNotificationsEnabled(false);
    HideAllPopups();
    stopAllActions();
    SetInteractive(false);
    mNextScene = std::move(next);
    CollectAllBonusDrops([this] { finishLeaving(); });
}

void VillageScene::finishLeaving()
{
    if (!mNextScene)
        return;
    // The drops that were on the ground have been granted.
    if (mpVillage)
        mpVillage->ClearBonusDrops();
    if (kiln::Scene* next = mNextScene())
        kiln::Director::getInstance()->replaceScene(next);
    saveInOneTransaction([this] {
        if (mpVillage)
            mpVillage->Save();
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
    });
}

void VillageScene::CollectAllBonusDrops(std::function<void()> done)
{
    if (mDrops.empty()) {
        if (done)
            done();
        return;
    }
    float delay = kVillageFirstDropDelay;
    const std::set<BonusDrop*> drops = mDrops;
    for (BonusDrop* drop : drops) {
        drop->ChangeState(kBonusDropCollect);
        delay = std::max(delay, drop->GetRemainingFlightTime());
    }
    if (mpLaborOffice)
        mpLaborOffice->UpdateWalkerCount();
    if (!done)
        return;
    stopAllActions();
    SetInteractive(false);
    runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create([this, done] {
                                         SetInteractive(true);
                                         done();
                                     }),
                                     nullptr));
}

kiln::Scene* VillageScene::CreateKingdomTransition()
{
    const Profile* profile = Profile::getInstance();
    const kiln::Vec2 centre = profile ? profile->CurrentVillagePosition : kiln::Vec2::ZERO;
    return TransitionCloudsZoomOut::create([] { return static_cast<kiln::Scene*>(KingdomScene::create()); }, centre,
                                           5.0f);
}

void VillageScene::GoToFields()
{
    PlayGameSound(1, false);
    TryToAddPopup(3, new VillagePopupData(0, mpVillage, false), false);
}

void VillageScene::GoToMine()
{
    PlayGameSound(1, false);
    if (!mpVillage)
        return;
    // Without its lift the village has only the cave.
    const bool lift = mpVillage->GetEntityCount(EnterMinePopup::kMineLiftEntity) > 0;
    TryToAddPopup(lift ? EnterMinePopup::kType : 4, new VillagePopupData(0, mpVillage, false), false);
}

void VillageScene::GoToSea()
{
    VillageDefinition* village = mpVillage;
    if (!village)
        return;
    // A village's ship is loaded from its stock; boards that take nothing
    // from the village (royal quests) sail at once with their default loads.
    const VillageRules* rules = village->GetRules();
    if (!rules || rules->ConsumesVillageResources) {
        PlayGameSound(1, false);
        TryToAddPopup(EnterSeaPopup::kType, new VillagePopupData(0, village, false), false);
        return;
    }
    SetNotificationsEnabled(false);
    SetInteractive(false);
    int values[2] = {0, 0};
    if (SeaBoardSettings* sea = village->Sea()) {
        sea->JourneyValues = sea->PresetStart;
        values[0] = sea->JourneyValues[0];
        values[1] = sea->JourneyValues[1];
    }
    EnterBoardFromPopup(this, village, 3, 0);
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventSeaMovesSet", kORVEventSeaMovesSet,
                               new ActionIntIntData(values[0], values[1])));
}

void VillageScene::EnterRoyalQuestBoard(const std::string& questId, int royalQuestId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    RoyalQuestDefinition* definition = store ? store->GetRoyalQuestDefinition(royalQuestId) : nullptr;
    if (!definition || !definition->rules) {
        kiln::log("VillageScene: no royal quest %d to enter", royalQuestId);
        return;
    }
    if (mpVillage)
        mpVillage->RefreshActivePuzzles();
    if (MWPopup* top = GetTopPopup())
        ClosePopup(top->GetPopupType());
    CurrentRoyalQuestInfo* current = CurrentRoyalQuestInfo::Get();
    current->definitionId = royalQuestId;
    current->questId = questId;
    VillageRules* rules = definition->rules.get();
    const int board = definition->boardKind;
    LeaveVillageAndGoToAnotherScene([rules, board]() -> kiln::Scene* {
        return TransitionDefferedFade::create(
            kiln::Color3B(0, 0, 0),
            [rules, board] { return static_cast<kiln::Scene*>(BoardScene::createWithRules(board, kVillageBoardEntry, rules, -1)); },
            0.6f);
    });
}

void VillageScene::PostEventAfterEnter(ORVEvent* event)
{
    if (!event)
        return;
    if (mbEntered) {
        dispatchEvent(event);
        return;
    }
    mEventsAfterEnter.push_back(event);
}

// ---------------------------------------------------------------------------
// Paths

namespace {

void switchJoinedPath(std::vector<MapPath>& all, std::vector<MapPath>& enabled, int id, bool enable)
{
    const auto isId = [id](const MapPath& path) { return path.id == id; };
    if (!enable) {
        enabled.erase(std::remove_if(enabled.begin(), enabled.end(), isId), enabled.end());
        return;
    }
    for (const MapPath& path : all) {
        if (path.id != id)
            continue;
        const bool there = std::any_of(enabled.begin(), enabled.end(), [&path](const MapPath& other) {
            return other.id == path.id && other.direction == path.direction;
        });
        if (!there)
            enabled.push_back(path);
    }
}

} // namespace

void VillageScene::SwitchPath(int id, bool enable)
{
    switchJoinedPath(mLayout.paths, mLayout.enabledPaths, id, enable);
}

void VillageScene::SwitchStream(int id, bool enable)
{
    switchJoinedPath(mLayout.streams, mLayout.enabledStreams, id, enable);
}

void VillageScene::SwitchTrail(int id, bool enable)
{
    switchJoinedPath(mLayout.trails, mLayout.enabledTrails, id, enable);
}

// ---------------------------------------------------------------------------
// Events

bool VillageScene::PayForShopPurchase(const EntityDefinition* entity, bool withCurrency, const char* reason)
{
    // Nothing is granted that was not paid for: a purchase the balance or
    // the village's room no longer covers (a second tap on its way) is
    // dropped.
    if (!mpVillage || mpVillage->GetEntityCount(entity->id) >= mpVillage->GetEntityLimit(entity->id)) {
        kiln::log("VillageScene: %s purchase of %d refused, the village has no room for it", reason, entity->id);
        return false;
    }
    if (withCurrency) {
        Profile* profile = Profile::getInstance();
        if (!profile || !profile->SpendCurrencyForEntity(entity, entity->GetPrice(), reason)) {
            kiln::log("VillageScene: %s purchase of %d refused, the price is not covered", reason, entity->id);
            return false;
        }
        return true;
    }
    if (!mpVillage->CanAffordEntity(entity)) {
        kiln::log("VillageScene: %s purchase of %d refused, the resources are not there", reason, entity->id);
        return false;
    }
    mpVillage->PayEntityPrice(entity);
    return true;
}

void VillageScene::OpenTradePort()
{
    TradePort* port = mpVillage ? mpVillage->GetTradePort() : nullptr;
    if (port && !port->IsStarted())
        port->Start();
}

void VillageScene::OpenTradeOffers()
{
    TradePort* port = mpVillage ? mpVillage->GetTradePort() : nullptr;
    if (!port)
        return;
    PlayGameSound(1, false);
    TryToAddPopup(TradeOffersPopup::kType, new TradeOffersPopupData(port, &mpVillage->resourceQuantities), false);
}

void VillageScene::BuyTradeOffer(const TradeOfferDefinition* offer)
{
    Profile* profile = Profile::getInstance();
    TradePort* port = mpVillage ? mpVillage->GetTradePort() : nullptr;
    // The stock may have changed since the popup drew its rows: the price
    // is checked again before anything is paid.
    if (!offer || !profile || !port || !TradePort::CanPay(&mpVillage->resourceQuantities, offer)) {
        kiln::log("VillageScene: trade offer %d cannot be paid; nothing bought", offer ? offer->Id : -1);
        return;
    }
    if (offer->CostKind == TradePort::kVillageResourcePrice)
        mpVillage->AddResource(offer->CostId, -offer->CostAmount, true);
    else if (offer->CostKind == TradePort::kCurrencyPrice && !profile->SpendCurrency(offer->CostId, offer->CostAmount, "Trade port"))
        return;
    switch (offer->RewardKind) {
    case 1:
        profile->AddCurrency(offer->RewardId, offer->RewardAmount, "Trade port");
        if (TopBar* bar = GetTopBar())
            bar->Refresh(offer->RewardId == 2   ? TopBar::kRunesElement
                         : offer->RewardId == 3 ? TopBar::kInfluenceElement
                                                : TopBar::kCoinsElement,
                         true);
        break;
    case 2:
        profile->UnlockResource(offer->RewardId, false);
        mpVillage->AddResource(offer->RewardId, offer->RewardAmount, true);
        break;
    case 3:
        profile->UnlockTool(offer->RewardId);
        profile->AddTools(offer->RewardId, offer->RewardAmount);
        break;
    default:
        break;
    }
    dispatchEvent(new ORVEvent("Finish trade offer", kORVEventFinishTradeOffer,
                               new TradeOfferData(mpVillage->GetId(), const_cast<TradeOfferDefinition*>(offer))));
    SaveShopPurchase();
}

void VillageScene::SaveShopPurchase()
{
    // The debit and the grant reach the saves together or not at all.
    saveInOneTransaction([this] {
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
        if (mpVillage)
            mpVillage->Save();
    });
}

void VillageScene::RegisterEventTypes()
{
    MWScene::RegisterEventTypes();
    for (int type : {111, 112, 113, 114, 115, 116, 127, 128, 136, 144, 190, 195, 199, 228, 227, 229, 230, 231, 129, 240,
                     241, 252, 257, 269, 271, 274, 292, 293, 294, 302, 305, 306, 307, 308, 318, 286})
        addEventListener(this, type);
}

bool VillageScene::HandleEvent(const ORVEvent* event)
{
    if (MWScene::HandleEvent(event) || !event)
        return true;
    Profile* profile = Profile::getInstance();
    switch (event->GetType()) {
    case kORVEventChangedShopMode:
        if (const auto* mode = event->GetDataAs<ORVEventData<int>>(); mode && mode->GetValue() == kShopModeResourceMarket)
            RequestMarketTutorial();
        break;
    case kORVEventPopupDestroyed:
        // The last popup gone once the challenges' lesson is over (its
        // almanac closed): the fields' lesson comes next.
        if (event->GetData() && !HasOpenPopups())
            if (TutorialManager* tutorial = TutorialManager::getInstance(); tutorial && tutorial->wasTutorialPlayed(42))
                tutorial->playOrQueueTutorial(this, 3);
        break;
    case kORVEventBuildingBoughtResources:
    case kORVEventBuildingBoughtGold: {
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        if (EntityDefinition* building = data ? data->GetValue() : nullptr)
            StartBuildMode(building, event->GetType() == kORVEventBuildingBoughtGold);
        break;
    }
    case kORVEventBottomBarButtonStoppedPulsating:
        // The shops have stopped calling for the player: in the first
        // village the fields are what is left to do.
        if (mbEntered && mpVillage && mpVillage->GetId() == 1 && miMode == kNormalMode)
            if (BottomMenuBar* bar = GetBottomMenuBar(); bar && !bar->IsAnyShopButtonPulsating())
                if (TutorialManager* tutorial = TutorialManager::getInstance())
                    tutorial->playOrQueueTutorial(this, 4);
        break;
    case kORVEventWorkerBoughtResources:
    case kORVEventWorkerBoughtGold: {
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        EntityDefinition* worker = data ? data->GetValue() : nullptr;
        if (!worker || !mpVillage)
            break;
        // The portal's worker joins the kingdom, not the village's shop list.
        if (worker->id == kPortalWorkerEntity) {
            if (event->GetType() == kORVEventWorkerBoughtGold)
                BuyPortalWorker(worker);
            break;
        }
        if (!PayForShopPurchase(worker, event->GetType() == kORVEventWorkerBoughtGold, "worker store"))
            break;
        mpVillage->UnlockFollowingEntities(worker, true);
        SpawnWorker(worker);
        mpVillage->RefreshEntityLists();
        if (profile)
            profile->AddWorkers(worker->id, 1);
        if (TopBar* bar = GetTopBar())
            bar->Refresh(TopBar::kWorkersElement, true);
        SaveShopPurchase();
        break;
    }
    case kORVEventToolBought:
    case kORVEventToolBoughtGold: {
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        EntityDefinition* tool = data ? data->GetValue() : nullptr;
        if (!tool || !mpVillage || !profile)
            break;
        if (!PayForShopPurchase(tool, event->GetType() == kORVEventToolBoughtGold, "tool store"))
            break;
        profile->AddTools(tool->id, 1);
        SaveShopPurchase();
        break;
    }
    case kORVEventToolsBoosterBought:
        if (const auto* data = event->GetDataAs<ORVEventData<int>>())
            BuyToolsBooster(data->GetValue());
        break;
    case kORVEventResourceBought:
    case kORVEventResourceSold:
    case kORVEventSendResourceToCastle: {
        const auto* data = event->GetDataAs<ORVEventData<ResourceDefinition*>>();
        ResourceDefinition* resource = data ? data->GetValue() : nullptr;
        if (event->GetType() == kORVEventResourceBought)
            BuyMarketResource(resource);
        else if (event->GetType() == kORVEventResourceSold)
            SellMarketResource(resource);
        else
            SendResourceToCastle(resource);
        break;
    }
    case kORVEventNewTradeOffer:
        if (const auto* data = event->GetDataAs<TradeOfferData>())
            OnNewTradeOffer(TradePort::KnownOffer(data->mOffer), data->mValue);
        break;
    case kORVEventBuyTradeOffer: {
        const auto* data = event->GetDataAs<TradeOfferData>();
        if (data && mpVillage && data->mValue == mpVillage->GetId())
            BuyTradeOffer(TradePort::KnownOffer(data->mOffer));
        break;
    }
    case kORVEventAdsAvailable:
        if (const auto* data = event->GetDataAs<AdAvailabilityData>())
            OnAdAvailability(data->mAvailable, data->mZone);
        break;
    case kORVEventSpawnAdReward:
        if (const auto* data = event->GetDataAs<ActionIntIntData>())
            SpawnAdReward(data->mFirst, data->mSecond);
        break;
    case kORVEventResourceCollectedFromBonus:
        if (mpLaborOffice)
            mpLaborOffice->UpdateWalkerCount();
        break;
    case kORVEventBuildingPainted: {
        const auto* painted = dynamic_cast<const ORVEventBuildingPainted*>(event);
        const int slotId = painted && painted->miSlotId != -1 ? painted->miSlotId : miPaintSlotId;
        miPaintSlotId = -1;
        if (painted)
            Paint(mLayout.GetSlot(slotId), painted->mPrimary, painted->mSecondary);
        break;
    }
    case kORVEventEnterRoyalQuestBoard:
        if (const auto* quest = event->GetDataAs<ActionStringIntData>())
            EnterRoyalQuestBoard(quest->mFirst, quest->mSecond);
        break;
    case kORVEventOpenRoyalQuests:
        if (const auto* quest = event->GetDataAs<ActionStringIntData>())
            TryToAddPopup(kSocialBookPopupType, new StringIntData(quest->mFirst, quest->mSecond), false);
        break;
    case kORVEventVillageNameChanged:
        if (profile && mpVillage)
            SetSignpostText(profile->GetVillageName(mpVillage->GetId()));
        // A name the player chose is kept with the village at once: a game
        // ended now knows on its next launch that the village was named.
        if (const auto* named = event->GetDataAs<ActionIntBoolData>();
            named && named->mSecond && mpVillage && named->mFirst == mpVillage->GetId() && !mpVillage->villageRenamed) {
            mpVillage->villageRenamed = true;
            mpVillage->Save();
        }
        break;
    case kORVEventEntityPriorityChanged:
        if (mpVillage)
            mpVillage->RefreshEntityLists();
        break;
    case kORVEventEnableEndlessChallengeTier:
    case kORVEventRuneTotalChanged:
        RefreshMapIcons();
        break;
    case kORVEventNotificationsBeingShown:
        SetNotificationsShowing(true);
        break;
    case kORVEventNoMoreNotifications:
        SetNotificationsShowing(false);
        break;
    case kORVEventEndOfVillageCancelled:
        SetNotificationsEnabled(true);
        break;
    case kORVEventInAppBought:
        if (mpVillage)
            mpVillage->iapBought = true;
        break;
    case kORVEventShopPopupClosed:
        saveInOneTransaction([this, profile] {
            if (profile)
                profile->SaveWithAchievements();
            Save();
        });
        break;
    case kORVEventHaltAnimations:
        HaltAnimations();
        break;
    case kORVEventResumeAnimations:
        ResumeAnimations();
        break;
    case kORVEventSwitchVillagePath:
    case kORVEventSwitchVillageStream:
    case kORVEventSwitchVillageTrail: {
        const auto* data = event->GetDataAs<ActionIntBoolData>();
        if (!data)
            break;
        if (event->GetType() == kORVEventSwitchVillagePath)
            SwitchPath(data->mFirst, data->mSecond);
        else if (event->GetType() == kORVEventSwitchVillageStream)
            SwitchStream(data->mFirst, data->mSecond);
        else
            SwitchTrail(data->mFirst, data->mSecond);
        break;
    }
    default:
        break;
    }
    return false;
}

void VillageScene::HaltAnimations()
{
    if (mbAnimationsHalted || !mpMap)
        return;
    mbAnimationsHalted = true;
    // The map stops where it is while a full-screen picture covers it.
    mpMap->pause();
    for (kiln::Node* child : mpMap->getChildren())
        child->pause();
    for (auto& [id, slot] : mLayout.slots)
        if (auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics))
            graphics->stopAnimation();
}

void VillageScene::ResumeAnimations()
{
    if (!mbAnimationsHalted || !mpMap)
        return;
    mbAnimationsHalted = false;
    mpMap->resume();
    for (kiln::Node* child : mpMap->getChildren())
        child->resume();
    for (auto& [id, slot] : mLayout.slots)
        if (auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics))
            graphics->startAnimation();
}
