/*
 * Shows one village's map and takes the player from it to the boards, the popups and the kingdom.
 * LoadVillageLayout builds the nodes from the layout, Load reads the saved state, and
 * PlaceSavedBuildings and ApplyStoredActions bring the map in line with what has been built. A
 * touch passes the scroll layer and the open building menu before it reaches a slot, and the
 * current mode decides what a tap means. Posted events, found puzzles and waiting drops are held
 * until the entry transition has finished. Leaving locks the map, collects the drops on the ground
 * and then replaces the scene.
 */
#include "Village/VillageScene.h"
#include "Village/EntityMarkTouch.h"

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
#include "Challenges/RoyalQuestsManager.h"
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
#include "Village/VillageSceneShared.h"
#include "Almanac/PuzzleDiscoveryPopup.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "Shop/ShopPopup.h"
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

// The almanac, whose closing may change what the map offers.
constexpr int kAlmanacPopupType = 17;
// The scene kinds a village is entered from.
constexpr int kVillageSceneKind = 2;
// The board and village scenes' entry mode for a resume from the main menu,
// and for a board entered from its village.
constexpr int kVillageResumedFromMainMenu = 0;
// EnterBoardFromPopup passes this when the asking scene is a village and -1 when it is any other
// scene.
constexpr int kVillageBoardEntry = 2;
constexpr const char* kRoyalQuestsAtlas = "Atlases/royal_quests.plist";
// The least time in seconds that CollectAllBonusDrops waits before it calls back, however short
// the flights of the drops are.
constexpr float kVillageFirstDropDelay = 0.9f;
// How many village scenes use each village sheet (the leaving one and the
// one entering overlap).
std::map<std::string, int> sVillageSheetUsers;

} // namespace

// The id is copied beside the pointer because the destructor looks the village up by id: by then
// the definition behind mpVillage may be gone. A null village is allowed and gives the id -1.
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

// Returns an autoreleased scene, or null when init fails. The event types are registered after
// init has succeeded, so a scene deleted here has not been registered by this call.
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

// First marks the scene as gone, then cuts the ties through which others could still call it: the
// time manager's callback, the touch listener and the drops' callbacks. The retained nodes and the
// events that were not sent are let go here as well.
VillageScene::~VillageScene()
{
    *mpAlive = false;
    RemoveTutorialSuggestions();
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
    if (mpTouchListener) {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->getEventDispatcher()->removeEventListener(mpTouchListener);
        // The scene holds a reference of its own to the listener, so it must be released in
        // addition to being taken out of the dispatcher.
        mpTouchListener->release();
    }
    if (mpLaborOffice)
        mpLaborOffice->release();
    releasePreviewGraphics();
    for (kiln::Node* hint : mModeHints)
        if (hint)
            hint->release();
    // Events still waiting belong to the scene, since dispatching would have passed them on. They
    // are deleted without being sent.
    for (ORVEvent* event : mEventsAfterEnter)
        delete event;
    // The drops still on the ground go with the map (granting what they
    // carry); the village keeps no record that would outlive them. At the
    // game's end the store lets its villages go before the last scene, so
    // the village is the one the store still holds, if any.
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    VillageDefinition* village = store && miVillageId >= 0 ? store->GetVillageDefinition(miVillageId) : nullptr;
    for (BonusDrop* drop : mDrops) {
        // Cleared first, so that a drop removed from now on does not call back into a destroyed
        // scene.
        drop->SetRemovedCallback(nullptr);
        if (village)
            village->RemoveBonusDrop(drop->GetData());
    }
    // The next scene of the village may already ask its own map.
    if (village && village->entityBlockedBySlotOwner == this) {
        village->entityBlockedBySlot = nullptr;
        village->entityBlockedBySlotOwner = nullptr;
    }
    // The next village scene may already be showing the same sheet.
    if (!mAtlasName.empty() && --sVillageSheetUsers[mAtlasName] <= 0) {
        // The frames go when the last user goes. If the next scene already shows the same sheet,
        // the count falls from 2 to 1 and they stay loaded for it.
        sVillageSheetUsers.erase(mAtlasName);
        kiln::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Atlases/" + mAtlasName);
    }
}

// ---------------------------------------------------------------------------
// The main menu's road

kiln::Scene* VillageScene::createForMainMenu(int villageId, int boardType)
{
    // Tries the places to resume in a fixed order: the caravan's board, a royal quest's board, the
    // village's board, the village itself and last the kingdom. A boardType of -1 means that the
    // caller asks for no particular board, and just then does the profile decide. A board that
    // cannot be created falls through to the next choice.
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    // Ids below 1 are read as the first village.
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
    // A royal quest joined and not yet played out: its board, left in the
    // middle or never entered, comes before the village's own.
    if (boardType == -1 && profile && !profile->PlayerOnCaravan)
        if (BoardScene* quest = CreateActiveRoyalQuestBoard())
            return quest;
    // An explicit boardType is kept; the profile's board fills in for -1, and values outside 1 to
    // 3 lead to the village instead.
    if (boardType == -1 && profile && profile->CurrentBoard >= 1 && profile->CurrentBoard <= 3)
        boardType = profile->CurrentBoard;
    if (village && boardType >= 1 && boardType <= 3) {
        // A board resumed straight from the menu never passed through its
        // village, which is what puts the village's kinds in play (the
        // player's own choice of a group's kind over them).
        village->ActivateBoardPuzzles();
        village->ApplyActivePuzzles();
        if (BoardScene* board = BoardScene::createForVillage(boardType, kVillageResumedFromMainMenu, village, -1))
            return board;
    }
    if (VillageScene* scene = create(village, 0, 0, nullptr))
        return scene;
    // The player is never left on the menu: without the village, the kingdom.
    kiln::log("VillageScene: village %d cannot be shown; the kingdom opens instead", villageId);
    return KingdomScene::create();
}

// Gives null when no quest is active or its rules are missing, which lets createForMainMenu go on
// to the village's board. The shared quest record is filled before the board is created, so it
// names this quest from the board's first moment.
BoardScene* VillageScene::CreateActiveRoyalQuestBoard()
{
    ChallengeManager* challenges = ChallengeManager::getInstance();
    const RoyalQuestProgress* played = challenges ? challenges->GetActiveRoyalQuest() : nullptr;
    RoyalQuestDefinition* quest = challenges ? challenges->GetActiveRoyalQuestDefinition() : nullptr;
    if (!played || !quest || !quest->rules)
        return nullptr;
    CurrentRoyalQuestInfo* current = CurrentRoyalQuestInfo::Get();
    current->definitionId = quest->id;
    current->questId = played->quest.QuestID;
    return BoardScene::createWithRules(quest->boardKind, kVillageResumedFromMainMenu, quest->rules.get(), -1);
}

// Looks at the running scene on each frame (interval 0) until the main menu is shown, because the
// menu may not exist yet when this is called.
void VillageScene::EnterBoardWhenMenuShows(int boardType)
{
    // Just the address is used, as the scheduler's target: a static function has no object to
    // offer, and the same address is needed to unschedule.
    static int sVillageBoardRunKey = 0;
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [boardType, scheduler](float) {
            auto* menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
            if (!menu || !menu->IsMenuShown())
                return;
            // Unscheduled before the board is opened, so the next frame does not ask for it a
            // second time.
            scheduler->unschedule("board run option", &sVillageBoardRunKey);
            menu->goToBoard(boardType);
        },
        &sVillageBoardRunKey, 0.0f, false, "board run option");
}

// Serves popups of any scene. A village is left through its own leaving steps, so that its drops
// are collected and its state is saved; other scenes are replaced at once.
void VillageScene::EnterBoardFromPopup(MWScene* from, VillageDefinition* village, int boardType, MWPopupType popupType)
{
    auto* villageScene = dynamic_cast<VillageScene*>(from);
    const int entryMode = villageScene ? kVillageBoardEntry : -1;
    // Builds the transition only when called, since a village may still wait for its drops. The
    // values are captured by copy because this function has returned by then.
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

void VillageScene::LoadVillageLayout(const std::string& layoutName, const std::string& atlasName)
{
    // A dash stands for no sheet, just like an empty name. In that case mAtlasName stays empty and
    // the destructor leaves the counts alone.
    if (!atlasName.empty() && atlasName != "-") {
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/" + atlasName);
        mAtlasName = atlasName;
        // Each increment is matched by the decrement in the destructor, which finds the sheet
        // again through mAtlasName.
        ++sVillageSheetUsers[atlasName];
    }
    // A layout that cannot be read leaves an empty map that still works.
    if (!mLayout.Load(layoutName)) {
        kiln::log("VillageScene: the layout %s of village %d cannot be read; the map stays empty", layoutName.c_str(),
                  mpVillage ? mpVillage->GetId() : -1);
        return;
    }
    // Save and Load both stop early while this is false, so a village whose layout could not be
    // read does not overwrite its saved map with an empty one.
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
    // The highest order keeps the markers above the map's items and buildings, whose orders come
    // from their positions.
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
        // Things lower on the map are drawn in front: an item at y 120 gets -120 and covers one at
        // y 300, which gets -300.
        mpMap->addChild(node, -static_cast<int>(node->getPositionY()));
        if (item.removeGroupId != -1)
            mItemsByRemoveGroup.emplace(item.removeGroupId, node);
        if (item.unlockGroupId != -1) {
            mItemsByUnlockGroup.emplace(item.unlockGroupId, node);
            // Items of an unlock group start hidden and appear through ShowUnlockGroupItems once
            // the building that opens the group stands. Opacity goes to 0 as well, so that a later
            // fade-in begins from nothing.
            node->setOpacity(0);
            node->setVisible(false);
        }
        // Overwritten in each round, so the last item that got a node is treated as the ground.
        // The order of the items in the layout therefore matters.
        ground = node;
    }
    if (ground) {
        // The ground goes behind everything else and gives the map its size. A picture 1000 wide
        // at scale 2 makes the map 2000 wide; abs keeps the size positive when the picture is
        // mirrored with a negative scale.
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
    // Without bounds in the layout the scroll layer keeps its own limits.
    if (mLayout.hasBounds)
        mpScrollLayer->SetScrollBounds(mLayout.bounds.origin, mLayout.bounds.size);
    if (mpVillage) {
        mpVillage->caravanPresent = mLayout.caravanStart.exists;
        mpVillage->caravanOnPath = mLayout.caravanStart.onPath;
    }
}

void VillageScene::fadeNode(kiln::Node* node, bool in, bool fade)
{
    // An earlier fade must stop first: a fade-out still running would end by hiding a node that
    // has just been shown again.
    node->stopAllActions();
    if (in) {
        node->setVisible(true);
        if (fade)
            node->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(villagescene::kVillageGroupFadeTime, 255)));
        else
            node->setOpacity(255);
        return;
    }
    // The node is made invisible after the fade, not before it, or there would be nothing to see
    // fading.
    if (fade)
        node->runAction(kiln::Sequence::create(
            kiln::EaseSineInOut::create(kiln::FadeTo::create(villagescene::kVillageGroupFadeTime, 0)), kiln::CallFunc::create([node] { node->setVisible(false); }), nullptr));
    else {
        node->setOpacity(0);
        node->setVisible(false);
    }
}

// Takes the group that the slot opens (unlocksGroupId), not the one it belongs to (unlockGroupId).
// A group without items gives an empty range and nothing happens.
void VillageScene::ShowUnlockGroupItems(MapSlotDefinition* slot, bool fade)
{
    if (!slot || slot->unlocksGroupId == -1)
        return;
    const auto [first, last] = mItemsByUnlockGroup.equal_range(slot->unlocksGroupId);
    for (auto it = first; it != last; ++it)
        fadeNode(it->second, true, fade);
}

// Clears away the decorations that stand where the slot's building goes. They are hidden and not
// removed, so RestoreRemoveGroupItems can bring them back.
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
    // Several slots can share one group of decorations. As long as another of them shows a
    // building, the decorations would stand in its way, so they stay hidden. With a group of -1
    // both this list and the range below are empty.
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
    // Refuses to write without a loaded layout: its slots would be empty, and saving them would
    // wipe out the stored buildings.
    if (!mpVillage || !mbLayoutLoaded)
        return SaveLoadOperationStatus::Failure;
    // What stands on the map and the village's own record go together: a
    // map saved without its village would show buildings its village has
    // no count of.
    const bool written = VillageSceneDocument::Save(mpVillage->GetId(), mLayout);
    // Tried even when the map could not be written, so the log line can tell which of the two
    // failed. Success needs both.
    const bool villageWritten = mpVillage->Save() == SaveLoadOperationStatus::Success;
    if (!written || !villageWritten)
        kiln::log("VillageScene: village %d not saved (map %d, village %d)", mpVillage->GetId(), written,
                  villageWritten);
    return written && villageWritten ? SaveLoadOperationStatus::Success : SaveLoadOperationStatus::Failure;
}

SaveLoadOperationStatus VillageScene::Load()
{
    if (!mpVillage)
        return SaveLoadOperationStatus::FileNotFound;
    // A village already in memory is not read again, since that would undo changes not yet saved.
    if (!mpVillage->IsStateLoaded())
        mpVillage->Load();
    // Comes before the layout test, so it also happens when the map could not be read.
    PostVillageChallengeManager();
    if (!mbLayoutLoaded)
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
    // A copy, because the actions of the buildings on the map are appended below and must not pile
    // up in the village's own list.
    std::vector<ActionData> actions = mpVillage->switchActions;
    // Then those of what stands on the map (the village's own starting
    // buildings are in no history the village keeps).
    if (const DefinitionsManager* definitions = villagescene::villageDefinitions())
        for (const auto& [id, slot] : mLayout.slots)
            for (int built : slot->entityHistory)
                if (const EntityDefinition* entity = definitions->GetEntityDefinition(built))
                    actions.insert(actions.end(), entity->effectActions.begin(), entity->effectActions.end());
    // The first parameter is the id, and a second one other than 0 switches it on: action 76 with
    // 4 and 0 ends in SwitchPath(4, false). If several actions name the same path, the last one
    // decides, so the order of the list matters.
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

// Gives each occupied slot its building. Slots that already have graphics are skipped, so a second
// call does not put a building down twice.
void VillageScene::PlaceSavedBuildings()
{
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    if (!definitions || !mpMap)
        return;
    for (auto& [id, owned] : mLayout.slots) {
        MapSlotDefinition* slot = owned.get();
        const int entityId = slot->GetCurrentEntityId();
        // Stands before the graphics test so that the port opens even if its building is already
        // drawn or has no graphics.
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
        // The order follows the slot's y as for the layout's items, so buildings and decorations
        // cover each other correctly. The base shifts it for the building's kind of graphics.
        mpMap->addChild(graphics, graphics->getDepthBase() - static_cast<int>(slot->position.y));
        slot->graphics = graphics;
        graphics->setPrimaryColor(slot->primaryColor);
        graphics->setSecondaryColor(slot->secondaryColor);
        // No fades here: these buildings were put up earlier, so their surroundings are simply set
        // to the right state.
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
    // Once the village is being left it stays locked, the caravan's drive
    // off to the kingdom included: the last popup closing over it must not
    // open the map to a tap that leads elsewhere.
    if (interactive && (mNextScene || mbCaravanSent))
        return;
    // Must run while mbInteractive is still true, because CancelTouch does nothing on a locked
    // scene. Reversed, an open building menu and a half-done drag would be left behind.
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
    // Set before the drops are spawned, as SpawnQueuedBuildingDrops turns back while notices are
    // showing.
    mbNotificationsShowing = showing;
    if (showing) {
        HideEntityIcons();
        return;
    }
    // A build under way gives its drops when its building stands.
    if (!mbBuildInProgress)
        SpawnQueuedBuildingDrops();
    SpawnPendingBonusDrops();
    // In build and swap mode the icons stay away even after the last notice has closed.
    if (miMode == kNormalMode)
        ShowEntityIcons();
}

void VillageScene::SpawnQueuedBuildingDrops()
{
    if (!mpVillage || mbNotificationsShowing || mpVillage->queuedBonusDrops.empty())
        return;
    // The queue is taken out before the first drop spawns, so anything queued meanwhile lands in
    // the village's list and not in the one being walked. The clear is needed because a vector is
    // not guaranteed to be empty after a move.
    const std::vector<QueuedBonusDrop> queued = std::move(mpVillage->queuedBonusDrops);
    mpVillage->queuedBonusDrops.clear();
    for (const QueuedBonusDrop& drop : queued)
        SpawnBuildingBonusDrops(drop.entity, drop.position, drop.fromTimeManager);
    // Saved with the emptied queue, so that the same drops are not given again after a restart.
    mpVillage->Save();
}

void VillageScene::SetInterfaceVisible(bool visible)
{
    // The top bar is moved by a relative 150, so each hide needs exactly one show. Without this
    // test, two hides in a row would push it up by 300 and one show would not bring it back.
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
    // Icons are recognised by their tag among the children of each building's graphics, so
    // anything else attached to a building keeps its visibility.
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
    // A village with id 2 reads "Village 2" in state 1 and "Closed village 2" from state 3 on.
    // snprintf cuts the text to the buffer instead of running past it.
    std::snprintf(text, sizeof text, "%s %i", mpVillage->GetVillageState() >= 3 ? "Closed village" : "Village",
                  mpVillage->GetId());
    return text;
}

void VillageScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    // The puzzles the village found (a building's or its start's) show one
    // after the other; the drops wait until the last has closed.
    if (PresentPendingPuzzles())
        HideEntityIcons();
    else
        SpawnPendingBonusDrops();
    // Set before the queue is emptied, so an event posted by one of the handlers below is
    // dispatched directly and does not wait in a queue that is not emptied again.
    mbEntered = true;
    std::vector<ORVEvent*> queued;
    // The swap empties the member first, so handlers cannot change the list being walked and the
    // destructor does not delete events that have been dispatched.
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
    // A count of whole days: 172800 seconds give 2. A different day from the one in the profile
    // resets the number of ads watched; the stored day itself is not written here.
    const int today = static_cast<int>(TimeManager::GetCurrentTime() / 86400);
    if (profile->DayOfTheYear != today)
        profile->WatchedRewardAdsToday = 0;
    const int state = mpVillage->GetVillageState();
    // The first village shows no offers until it is in state 3 or 4; later villages show them from
    // the start.
    if (mpVillage->GetId() > 1 || state == 3 || state == 4)
        for (InAppDefinition* offer : profile->GetUnseenSpecialOffers())
            TryToAddPopup(38, new SpecialOfferPopupData(offer, false), true);
}

void VillageScene::QueryAdZone()
{
    if (!Fuseboxx::IsEnabled())
        return;
    // Works with the answer known now and queues a new query beside it. A later answer can come in
    // through OnAdAvailability, which is also called directly below so that the board's mark
    // matches at once.
    mbAdRewardAvailable = FuseboxxHelper::IsAdZoneAvailable(FuseboxxHelper::kVillageRewardedAdZone);
    if (Fuseboxx* ads = Fuseboxx::getInstance())
        ads->QueueAdQuery(FuseboxxHelper::kVillageRewardedAdZone, true);
    OnAdAvailability(mbAdRewardAvailable, FuseboxxHelper::kVillageRewardedAdZone);
}

void VillageScene::OnAdAvailability(bool available, const std::string& zone)
{
    // Answers for other ad zones must not touch the notice board.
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
    // Without an ad, the first tap explains the empty board in a dialog. Once BuildingDialogShown
    // is set, further taps are treated like those on any other building, until a ready ad clears
    // the flag.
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
    // Either sign is enough: the player's setting or the language of the device. Such players are
    // asked before the ad starts.
    const bool german = (settings && settings->mbIsGermanUser) ||
                        (application && application->getCurrentLanguage() == kiln::LanguageType::GERMAN);
    // Captures nothing, so it can be copied into the popup's callback and does not depend on this
    // scene.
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
    // Currency 2 gives runes and 3 gives influence; any other value is treated as gold.
    const int kind = currency == 2 ? kBonusDropRunes : currency == 3 ? kBonusDropInfluence : kBonusDropGold;
    MapSlotDefinition* board = slotOfEntity(kNoticeBoardEntity);
    // Without a notice board on the map the drop still appears, at the map's origin, so the reward
    // is not lost.
    const kiln::Vec2 at = board ? board->position : kiln::Vec2::ZERO;
    SpawnBonusDrop(new BonusDropData(kind, amount, at, "bonus drop - village - ads", -1, 0));
    FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(currency), 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kAdReward, amount));
    // Save stops early when the layout was not loaded, so the village is also saved by itself. The
    // transaction joins the writes.
    villagescene::saveInOneTransaction([this] {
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
    // firstEntry was taken before the state becomes 1, because the tutorials requested further
    // down still need to know about it.
    if (firstEntry) {
        mpVillage->SetVillageState(1);
        mpVillage->Save();
    }
    // The quest bubble; in the first village, until it is completed or
    // closed, the tutorial turns it on.
    const Profile* profile = Profile::getInstance();
    // The status comes from the profile. 3 and 4 are the two ended states, and without a profile
    // or a village it counts as 0.
    const int status = profile && mpVillage ? profile->GetVillageStatus(mpVillage->GetId()) : 0;
    const bool tutorialTurnsItOn = mpVillage && mpVillage->GetId() == 1 && status != 3 && status != 4;
    if (mpLaborOffice && !tutorialTurnsItOn)
        mpLaborOffice->setChallengeDisplayEnabled(true);
    if (TutorialManager* tutorials = TutorialManager::getInstance()) {
        // Tutorials that were interrupted resume before new ones are requested, so the new ones
        // queue behind them.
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
    // A lesson already played is skipped, so this can run on each entry and ask just for what is
    // still new.
    const auto request = [this, tutorials](int type) {
        if (!tutorials->wasTutorialPlayed(type))
            tutorials->playOrQueueTutorial(this, type);
    };
    const int id = mpVillage->GetId();
    // Judged by the status in the profile and not by the village's own state, which the caller may
    // have changed a moment ago.
    const bool finished = villageStatus == 3 || villageStatus == 4;
    // The first village's lessons: its ship's drop on the first visit, then
    // the first building, or the fields once nothing is left to buy.
    if (id == 1 && firstEntry)
        request(1);
    // Lesson 4 is chosen when no building is left to buy, lesson 2 otherwise. On a first visit it
    // is requested after lesson 1.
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

// builtNow spares the search of the history, for a caller that knows the building has just been
// put up. The other conditions hold in both cases: the right village, and not in status 3 or 4.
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
    // The index is kept by the village, so it is checked against the list before use; an index
    // outside it gives 0, as a missing village does.
    if (index < 0 || index >= static_cast<int>(mpVillage->sceneMusic.size()))
        return 0;
    return mpVillage->sceneMusic[static_cast<size_t>(index)];
}

void VillageScene::OnSceneMusicStarted()
{
    if (!mpVillage)
        return;
    const int count = static_cast<int>(mpVillage->sceneMusic.size());
    // Moves on when a track starts, so the next request gets the following one: with 3 tracks, 2
    // is followed by 0. The index lives in the village and so carries over to the next visit. The
    // count is tested because a remainder by 0 is undefined.
    mpVillage->musicTrackIndex = count == 0 ? 0 : (mpVillage->musicTrackIndex + 1) % count;
}

int VillageScene::GetSceneLoopSound()
{
    const int id = mpVillage ? mpVillage->GetId() : 0;
    return id == 1 || id == 3 ? 146 : 0;
}

// The back key undoes the innermost thing first: build mode, then the end-of-village popup, then
// whatever OnBackButton handles. When none of them takes the key, the scene is left for the
// kingdom. The order of the tests is what keeps one press from doing two things.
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
    // The end-of-village question closes as its close button closes it; once
    // the sequence runs nothing but its continue ends it.
    if (auto* end = dynamic_cast<EndOfVillagePopup*>(GetTopPopup())) {
        end->Cancel();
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
    // Both kinds of popup are handled before the base class is told, while the popup can still be
    // asked for its result.
    if (auto* end = dynamic_cast<EndOfVillagePopup*>(popup))
        OnEndOfVillageClosed(end->IsAccepted());
    // The book may have changed what the map offers (a royal quest, a kind).
    if (popup && popup->GetPopupType() == kAlmanacPopupType)
        RefreshMapIcons();
    if (auto* discovery = dynamic_cast<PuzzleDiscoveryPopup*>(popup); discovery && mpVillage) {
        // The puzzle is struck off when its popup closes and not when it opens, so one whose popup
        // was never closed is presented again on the next entry.
        if (const PuzzleDefinition* puzzle = discovery->GetPuzzle())
            mpVillage->RemovePendingPuzzle(puzzle->id);
        if (mpVillage->GetPendingPuzzles().empty())
            SpawnPendingBonusDrops();
    }
    MWScene::OnPopupClosed(popup);
}

// The puzzle of the popup being closed is still on the list at this point, since OnPopupClosed is
// what takes it off. A count of 1 therefore means that this is the last one, hence the test for
// fewer than 2.
bool VillageScene::ClosePopup(MWPopupType type)
{
    // The notices come back with the last of the village's found puzzles.
    if (type == PuzzleDiscoveryPopup::kType && mpVillage && mpVillage->GetPendingPuzzles().size() < 2)
        SetNotificationsEnabled(true);
    return MWScene::ClosePopup(type);
}

// True when at least one popup was accepted; the caller then holds the drops back until the
// puzzles are closed. The first village does not present any.
bool VillageScene::PresentPendingPuzzles()
{
    const DefinitionsManager* definitions = villagescene::villageDefinitions();
    if (!mpVillage || mpVillage->GetId() == 1 || !definitions)
        return false;
    bool presented = false;
    // Walks a copy, because RemovePendingPuzzle below changes the village's own set and would
    // break the loop over it.
    for (int id : std::set<int>(mpVillage->GetPendingPuzzles())) {
        PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(id);
        if (!puzzle) {
            mpVillage->RemovePendingPuzzle(id);
            continue;
        }
        // The call stands left of the || on purpose: the other way round, the first success would
        // keep the remaining puzzles from being added.
        presented = TryToAddPopup(PuzzleDiscoveryPopup::kType, new PuzzleDiscoveryPopupData(puzzle, 0, "Village bush"),
                                  true) ||
                    presented;
    }
    return presented;
}

// Has to agree with CreatePopup: a type handled there also needs to be allowed here, or the base
// class decides about it.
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
        // A record of another type gives null from the cast, and so does a missing port; no popup
        // is created then.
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
    // Slots and buildings are placed in the map's space, which moves as the player scrolls, so a
    // screen position cannot be compared with them directly.
    return mpMap ? mpMap->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

kiln::Rect VillageScene::slotBox(const MapSlotDefinition* slot)
{
    // The slot's position is the middle of the lower edge: the box reaches half its width to
    // either side and its full height upwards.
    return kiln::Rect(slot->position.x - kSlotBoxWidth / 2, slot->position.y, kSlotBoxWidth, kSlotBoxHeight);
}

kiln::Rect VillageScene::boxInParent(kiln::Node* node)
{
    // The box is in the space of the node's parent. Comparing it with toMap works because the
    // buildings are direct children of the map.
    return node ? node->getBoundingBox() : kiln::Rect();
}

// Notes what lies under the finger, and onTouchEnded acts on it if the finger is lifted there too.
// Returning true claims the touch, so the scene also receives its later moves and its end.
bool VillageScene::onTouchBegan(kiln::Touch* touch, kiln::Event* event)
{
    if (!mbInteractive || !touch)
        return false;
    // Told first, before anything else can claim the touch, so that a drag can also begin on a
    // building or on a menu button.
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
    // In these modes the slots themselves are the targets, free ones included, so the fixed slot
    // box is tested and not the graphics. Just unlocked slots of the fitting spot type count.
    if (miMode == kSwapMode || miMode == kBuildMode) {
        if (miMode == kBuildMode && mpPreviewGhost && mpPreviewGhost->isVisible() &&
            mpPreviewGhost->getBoundingBox().containsPoint(mTouchBegan))
            mbGhostTouched = true;
        const int spotType = miMode == kSwapMode ? (mpSwapSource ? mpSwapSource->spotType : -1)
                                                 : (mpBuildEntity ? mpBuildEntity->slotType : -1);
        for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(spotType))
            if (slot->unlocked && slotBox(slot).containsPoint(mTouchBegan)) {
                // A slot under the finger wins over the ghost, even if the ghost's picture also
                // covers the point; the ghost would lead to the slot it is previewed on.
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
    // A coarse choice by bounding boxes and marks; PickTappedEntity then looks at the pixels.
    // Buildings that open an unlock group are left out and cannot be tapped.
    std::vector<MapSlotDefinition*> candidates;
    for (auto& [id, slot] : mLayout.slots)
        if (slot->graphics && !slot->IsFree() && slot->unlocksGroupId == -1 &&
            (boxInParent(slot->graphics).containsPoint(mTouchBegan) ||
             IsOnEntityMark(slot->graphics, touch->getLocation(), kEntityIconTag)))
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
    // Kept so that the end of this method can tell whether the tap opened a menu on another slot
    // or came back to the same one.
    MapSlotDefinition* const menuSlot = mpContextMenuSlot;
    // Any touch closes the building menu; one on its buttons goes no further.
    if (mpBuildingMenu) {
        VillageBuildingMenu* menu = mpBuildingMenu;
        // Cleared before the menu handles the touch, because the chosen button may open another
        // menu or start leaving the village, and this pointer would then be out of date.
        mpBuildingMenu = nullptr;
        const bool claimed = menu->onTouchEnded(touch);
        ReenableMenuItems();
        // The button may have locked the scene; nothing below may run in that case.
        if (claimed || !mbInteractive) {
            mpTouchedSlot = nullptr;
            mpContextMenuSlot = nullptr;
            return;
        }
    }
    // Read before the scroll layer learns of the touch's end. If the map was being dragged, the
    // state is not idle and the touch does not count as a tap.
    const bool idle = !mpScrollLayer || mpScrollLayer->GetState() == ScrollLayer::kIdle;
    MapSlotDefinition* slot = mpTouchedSlot;
    const bool ghost = mbGhostTouched;
    const bool caravan = mbCaravanTouched;
    // The touch state is copied and cleared before anything acts on it, so a handler that locks
    // the scene or changes the mode leaves no stale target for the next touch.
    mpTouchedSlot = nullptr;
    mbGhostTouched = false;
    mbCaravanTouched = false;
    if (idle && caravan && miMode == kNormalMode) {
        // A touch that closed a building menu does nothing more, so it does not also set off the
        // caravan.
        if (!menuSlot && mpCaravan && mpCaravan->getBoundingBox().containsPoint(toMap(touch)))
            OnCaravanTapped();
    } else if (idle && miMode != kNormalMode) {
        const kiln::Vec2 end = toMap(touch);
        // The finger must be lifted in the box in which it was put down; a touch that slid off the
        // slot is ignored.
        if (slot && slotBox(slot).containsPoint(end))
            OnSlotTapped(slot);
        else if (ghost && mpPreviewSlot)
            OnSlotTapped(mpPreviewSlot);
    } else if (idle && slot && slot->graphics &&
               (boxInParent(slot->graphics).containsPoint(toMap(touch)) ||
                IsOnEntityMark(slot->graphics, touch->getLocation(), kEntityIconTag))) {
        OnSlotTapped(slot);
    }
    // A second tap on the building whose menu was open only closed it.
    if (mpContextMenuSlot == menuSlot)
        mpContextMenuSlot = nullptr;
    // Checked again because the tap may have locked the scene. SetInteractive has then already
    // cancelled the scroll layer's touch, and it must not receive an end for it.
    if (mpScrollLayer && mbInteractive)
        mpScrollLayer->onTouchEnded(touch, event);
}

void VillageScene::onTouchCancelled(kiln::Touch* touch, kiln::Event* event)
{
    mpTouchedSlot = nullptr;
    if (mpScrollLayer)
        mpScrollLayer->onTouchCancelled(touch, event);
}

// Drops a touch in progress and closes the building menu without choosing anything. It does
// nothing on a locked scene, so it has to be called before the lock.
void VillageScene::CancelTouch()
{
    if (!mbInteractive)
        return;
    mpTouchedSlot = nullptr;
    if (mpBuildingMenu) {
        mpBuildingMenu->close();
        mpBuildingMenu = nullptr;
        // The map icons that the menu covered were disabled while it was open and need to be
        // usable again.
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
    // The list runs from low y to high, so a building at y 80 is tested before one at y 200 behind
    // it. Testing drawn pixels lets a tap through the transparent corner of the front building
    // reach the one behind. The mark above a building counts as part of it.
    for (MapSlotDefinition* slot : candidates)
        if (IsOnEntityMark(slot->graphics, touch->getLocation(), kEntityIconTag) ||
            isNodePixelDrawnAt(slot->graphics, slot->graphics->convertToNodeSpace(touch->getLocation())))
            return slot;
    return nullptr;
}

void VillageScene::OnSlotTapped(MapSlotDefinition* slot)
{
    // During a build no tap does anything, whatever the mode.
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

// Keeps a tap on the building menu from also pressing an icon that lies beneath it.
// ReenableMenuItems undoes this when the menu closes.
void VillageScene::DisableCoveredMenuItems(kiln::Node* node)
{
    if (!node)
        return;
    // Both boxes are brought into world space, because the menu and the icons need not share a
    // parent and their own positions could not be compared.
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
    // Works out the middle of the node from its anchor: with the anchor at (0.5, 0), a height of
    // 100 and a scale of 1, the middle lies 50 above the position. The time passed by the caller
    // is not used.
    const kiln::Vec2 centre = node->getPosition() + kiln::Vec2((0.5f - anchor.x) * size.width * node->getScaleX(),
                                                               (0.5f - anchor.y) * size.height * node->getScaleY());
    mpScrollLayer->scrollToCenterOnPoint(centre, 0.6f);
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
    // An icon with this tag is reused, which lets RefreshMapIcons run as often as needed without
    // stacking copies. The click given first stays in force.
    if (kiln::MenuItemSprite* icon = GetMapIcon(tag))
        return icon;
    // Two sprites from one frame, since each state of a menu item needs its own node; the second
    // is darkened to show the press.
    kiln::Sprite* normal = kiln::Sprite::createWithSpriteFrameName(image);
    kiln::Sprite* pressed = kiln::Sprite::createWithSpriteFrameName(image);
    // A missing picture or icon layer gives null, which placeMapIcon ignores.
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
    // The offset counts in icon sizes: (-0.75, -1.1) moves an icon of 100 by 100 to the left by 75
    // and down by 110. Half the height of the slot box is added afterwards.
    const kiln::Size size = icon->getContentSize();
    icon->setPosition(slot->position + kiln::Vec2(offset.x * size.width, offset.y * size.height) +
                      kiln::Vec2(0, kSlotBoxHeight / 2));
    // Repeated refreshes would otherwise run several pulses on one icon, and stopping one halfway
    // would leave a scale such as 1.05 behind.
    icon->stopAllActions();
    icon->setScale(1.0f);
    if (pulse)
        icon->runAction(PulsateScale::create(1.0f, 1.1f, 0.8f));
    icon->setVisible(true);
}

// Goes through the slots and makes, places or skips the icon that belongs to each spot type.
// Existing icons are placed anew, so it can be called after any change of the map or of the
// interface. Icons whose condition no longer holds are not hidden here.
void VillageScene::RefreshMapIcons()
{
    if (!mpMapIcons || !mpVillage)
        return;
    // The rules and their boards may be null; an absent board record does not rule its icon out,
    // while a puzzle list of -1 does.
    const VillageRules* rules = mpVillage->GetRules();
    for (auto& [id, owned] : mLayout.slots) {
        const MapSlotDefinition* slot = owned.get();
        // The settlement the second village builds opens the way to the
        // friends and royal quests (action 70); from then on the settlement's
        // spot of every village carries it, built on or not.
        if (slot->IsFree() && slot->spotType != 500)
            continue;
        switch (slot->spotType) {
        case 501:
            if (!rules || !rules->Farm || rules->Farm->PuzzleListId != -1)
                placeMapIcon(makeMapIcon(kFieldsIconTag, "icon_farm.png", [this] { GoToFields(); }), slot,
                             kiln::Vec2::ZERO);
            break;
        // The horizontal offset comes to 0.7 widths less 80 units: an icon 100 wide is moved by
        // -10, one 200 wide by 60. The icon must exist before its width can be read, hence the
        // test before it is placed.
        case 502: {
            if (rules && rules->Mine && rules->Mine->PuzzleListId == -1)
                break;
            // EntranceHidden just keeps the icon from being made here. One that is already on the
            // layer is placed all the same.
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
            // Needs no null test of its own: the offset does not read the icon, and placeMapIcon
            // ignores a missing one.
            placeMapIcon(icon, slot, kiln::Vec2(-0.75f, -1.1f));
            break;
        }
        case TradePort::kSpotType:
            LoadCastleTradeSheet();
            // Without an opened trade port there is nothing to offer, so the port's spot stays
            // without an icon.
            if (mpVillage->GetTradePort())
                placeMapIcon(makeMapIcon(kPortIconTag, "icon_port.png", [this] { OpenTradeOffers(); }), slot,
                             kiln::Vec2::ZERO);
            break;
        case 500: {
            const Profile* profile = Profile::getInstance();
            if (!profile || !profile->CanShowLeaderboardsIcon() || !SocialManager::isAnySocialFrameworkAvailable())
                break;
            kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
            // This method runs often, so the sheet is added only if it is not loaded yet. It has
            // to be there before the icon is made.
            if (!frames->isFileLoaded(kRoyalQuestsAtlas))
                frames->addSpriteFramesWithFile(kRoyalQuestsAtlas);
            placeMapIcon(makeMapIcon(kSettlementIconTag, "icon_settlement.png",
                                     [this] {
                                         if (AudioManager* audio = AudioManager::getInstance())
                                             audio->PlaySound(1);
                                         TryToAddPopup(villagescene::kSocialBookPopupType, nullptr, true);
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

// Finds the signpost among the slots of its spot type and writes the village's name on it. Either
// the present or the old signpost entity will do, both as the source of the spot type and as the
// building standing there. The first match ends the search.
void VillageScene::CreateSignpost()
{
    const DefinitionsManager* definitions = villagescene::villageDefinitions();
    if (!definitions)
        return;
    const EntityDefinition* signpost = definitions->GetEntityDefinition(villagescene::kSignpostEntity);
    if (!signpost)
        signpost = definitions->GetEntityDefinition(villagescene::kOldSignpostEntity);
    if (!signpost)
        return;
    for (MapSlotDefinition* slot : mLayout.GetSlotsOfSpotType(signpost->slotType)) {
        const int entity = slot->GetCurrentEntityId();
        if ((entity != villagescene::kSignpostEntity && entity != villagescene::kOldSignpostEntity) || !slot->graphics)
            continue;
        kiln::log("signpost found!");
        mpSignpost = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics);
        if (mpSignpostLabel)
            mpSignpostLabel->removeFromParent();
        // The old label has been taken off above, so a second call does not put one name over
        // another. The pointer is cleared before the early return, or SetSignpostText would use a
        // label that is gone.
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
        // The name stored in the profile comes first. If it is empty, the name of the land spot is
        // used and stored, so the next visit finds it here.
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
    // An empty text has no size, and the scale below would divide by 0.
    if (size.width <= 0 || size.height <= 0)
        return;
    // Fits the text into 125 by 20 without distorting it. A text of 250 by 25 gives min(0.8, 0.5),
    // so 0.5; a small one of 50 by 10 is enlarged by 2.
    mpSignpostLabel->setScale(std::min(20.0f / size.height, 125.0f / size.width));
}

// ---------------------------------------------------------------------------
// Leaving

void VillageScene::LeaveVillageAndGoToAnotherScene(std::function<kiln::Scene*()> next)
{
    // The first call wins: a stored next scene marks the village as being left, and further
    // requests are ignored.
    if (mNextScene || !next)
        return;
    SetNotificationsEnabled(false);
    HideAllPopups();
    stopAllActions();
    SetInteractive(false);
    // The top bar asks nothing more of a village being left.
    if (TopBar* top = GetTopBar())
        top->SetCollecting(false);
    // Stored before the drops are collected. CollectAllBonusDrops unlocks the scene when it is
    // done, and SetInteractive refuses that as long as a next scene is set, so the map stays
    // locked.
    mNextScene = std::move(next);
    // With no drops on the ground, finishLeaving runs within this call; otherwise it runs when the
    // last of them has arrived.
    CollectAllBonusDrops([this] { finishLeaving(); });
}

// The second half of leaving: the drops are struck from the village's record before it is saved,
// as they have just been granted and would otherwise appear again on the next visit.
void VillageScene::finishLeaving()
{
    if (!mNextScene)
        return;
    // The drops that were on the ground have been granted.
    if (mpVillage)
        mpVillage->ClearBonusDrops();
    if (kiln::Scene* next = mNextScene())
        kiln::Director::getInstance()->replaceScene(next);
    // The village and the profile are written together, because the collected drops may have
    // changed both.
    villagescene::saveInOneTransaction([this] {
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
    // Walks a copy, since a drop may take itself out of mDrops while it is being collected.
    const std::set<BonusDrop*> drops = mDrops;
    for (BonusDrop* drop : drops) {
        drop->ChangeState(kBonusDropCollect);
        // The wait lasts as long as the longest flight, but at least the minimum: flights of 0.5
        // and 1.4 give 1.4, while 0.5 alone gives 0.9.
        delay = std::max(delay, drop->GetRemainingFlightTime());
    }
    if (mpLaborOffice)
        mpLaborOffice->UpdateWalkerCount();
    // Without a callback nobody waits for the result, so the map stays usable while the drops fly.
    if (!done)
        return;
    stopAllActions();
    SetInteractive(false);
    runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create([this, done] {
                                         // Unlocked before the callback, so that done finds the
                                         // scene in its usual state and may lock it again.
                                         SetInteractive(true);
                                         done();
                                     }),
                                     nullptr));
}

// The clouds open around the village's place in the kingdom; without a profile the map's origin
// serves. The kingdom itself is created inside the transition and not here.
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
    // Missing rules count as a village that pays with its own stock, so the popup asks for the
    // ship's load.
    if (!rules || rules->ConsumesVillageResources) {
        PlayGameSound(1, false);
        TryToAddPopup(EnterSeaPopup::kType, new VillagePopupData(0, village, false), false);
        return;
    }
    // Locks the map at once, as the board is entered on a later frame and a tap in between could
    // lead elsewhere.
    SetNotificationsEnabled(false);
    SetInteractive(false);
    int values[2] = {0, 0};
    if (SeaBoardSettings* sea = village->Sea()) {
        // The preset load is copied into the journey before the board starts. If the village has
        // no sea settings, the event below carries 0 and 0.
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
    // Tested before anything is changed, so an unknown quest leaves the popups, the puzzles and
    // the current quest record as they were.
    if (!definition || !definition->rules) {
        kiln::log("VillageScene: no royal quest %d to enter", royalQuestId);
        return;
    }
    if (mpVillage)
        mpVillage->RefreshActivePuzzles();
    if (MWPopup* top = GetTopPopup())
        ClosePopup(top->GetPopupType());
    // The shared record must name the new quest before the board is created, and createWithRules
    // itself receives just the rules.
    CurrentRoyalQuestInfo* current = CurrentRoyalQuestInfo::Get();
    current->definitionId = royalQuestId;
    current->questId = questId;
    // A borrowed pointer: the definition keeps the rules, so it has to outlive the transition that
    // creates the board.
    VillageRules* rules = definition->rules.get();
    const int board = definition->boardKind;
    LeaveVillageAndGoToAnotherScene([rules, board]() -> kiln::Scene* {
        return TransitionDefferedFade::create(
            kiln::Color3B(0, 0, 0),
            [rules, board] { return static_cast<kiln::Scene*>(BoardScene::createWithRules(board, kVillageBoardEntry, rules, -1)); },
            0.6f);
    });
}

// Takes over the event: it is either dispatched now or kept until the entry has finished. Events
// still waiting when the scene goes are deleted by the destructor, so a caller must not delete or
// reuse one it has passed in.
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

// Brings the enabled list in line for one id, on copies taken from the full list. Both directions
// of a walk path carry the same id, so they are switched together. An id that is not in the list
// changes nothing.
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
        // The direction must be compared too: with the id alone, the first direction added would
        // keep the opposite one from being added. The test also keeps a path that is already
        // enabled from being listed twice.
        const bool there = std::any_of(enabled.begin(), enabled.end(), [&path](const MapPath& other) {
            return other.id == path.id && other.direction == path.direction;
        });
        if (!there)
            enabled.push_back(path);
    }
}

} // namespace

// Walkers need both directions of a path, and both are switched by this one call.
void VillageScene::SwitchPath(int id, bool enable)
{
    switchJoinedPath(mLayout.paths, mLayout.enabledPaths, id, enable);
}

// Streams have a single direction, so at most one entry is added for each stream with this id.
void VillageScene::SwitchStream(int id, bool enable)
{
    switchJoinedPath(mLayout.streams, mLayout.enabledStreams, id, enable);
}

void VillageScene::SwitchTrail(int id, bool enable)
{
    switchJoinedPath(mLayout.trails, mLayout.enabledTrails, id, enable);
}

