/*
 * Runs the kingdom map: it builds the land from its layout, shows each spot by its saved state,
 * and moves the caravan from stop to stop until a new site is reached and built on. The saved spot
 * states and CurrentObstacleIndex drive it all: a method changes them, saves, then calls
 * refreshSpots to bring the nodes into line. Events, popups and the caravan's arrival callback
 * carry control from one step to the next, so a journey can be picked up from the save by
 * initCaravans. The layout must be loaded before the states are worked out, as the barriers in it
 * decide how a spot opens. Leaving goes through changeScene, which gathers loose drops and saves
 * before the scene is replaced.
 */
#include "Kingdom/LandLayer.h"

#include <algorithm>
#include <cmath>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "BoardScene/BoardScene.h"
#include "Board/BonusDrop.h"
#include "Data/CastleEntityDefinition.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/JsonHelpers.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandNodeEntry.h"
#include "Kingdom/LandRoad.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Scenes/TransitionCloudsZoomIn.h"
#include "Time/TimeManager.h"
#include "Challenges/ChallengeManager.h"
#include "Tutorial/TutorialManager.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Data/ChallengeDefinition.h"
#include "Notifications/ChallengeNotification.h"
#include "UI/BottomMenuBar.h"
#include "Kingdom/EnterVillageNameData.h"
#include "Kingdom/KingdomLabel.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MessagePopup.h"
#include "UI/TopBar.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "Village/VillageScene.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/ParticleSystem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace {

// Entries into the caravan board since the last finished leg; kept for the
// run, never saved.
int sLandCaravanBoardEntries = 0;

DefinitionsManager* landStore()
{
    return DefinitionsManager::getInstance();
}

} // namespace

// Creates in two steps, so a failed init deletes the half-built layer and gives null. The result
// is autoreleased: the caller has to add it to a node or retain it.
LandLayer* LandLayer::create(MWScene* scene, LandDefinition* land)
{
    auto* layer = new LandLayer();
    if (!layer->init(scene, land)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LandLayer::~LandLayer()
{
    // A sheet path names no frame: the call makes the cache read both
    // sheets again the next time a map is built.
    if (auto* cache = kiln::SpriteFrameCache::getInstance()) {
        cache->removeSpriteFrameByName(msAtlasPath);
        cache->removeSpriteFrameByName(msCastleAtlasPath);
    }
    // The time manager and the event dispatcher know this layer by its address, so both must
    // forget it here, or a later timer or event would call into freed memory.
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
    removeEventListenerFromAllTypes(this);
    // The layer holds a reference of its own to the build graphic and to the three hints, apart
    // from the one of a parent node, and gives it back here.
    if (mpBuildGraphic)
        mpBuildGraphic->release();
    for (kiln::Node* hint : {mpBuildHint, mpUpgradeHint, mpConfirmHint})
        if (hint)
            hint->release();
}

// The order of the steps matters. The save is read before a state is looked at; the layout comes
// before initSpotStates, which needs the barriers; and initCaravans comes before refreshSpots,
// which reads the mbNoCaravanTask it sets. The callbacks for timers and events are added last,
// when the nodes they touch exist.
bool LandLayer::init(MWScene* scene, LandDefinition* land)
{
    if (!kiln::Layer::init())
        return false;
    mpScene = scene;
    mpLand = land;
    // Borrowed from the land's definition, which owns the save, and null without a land; the
    // methods below test it before use.
    mpLandSave = land ? land->Save.get() : nullptr;
    Load();
    Profile* profile = Profile::getInstance();
    // On land 1, spot 1 never has to be travelled to: while it is still a teaser it counts as
    // built at once. Its village gets the name from the table only if it has none yet, so a name
    // chosen by the player stays. A key of "-" means no name.
    if (mpLand && mpLand->Id == 1 && mpLandSave && mpLandSave->GetSpotState(1) == kSpotTeaser) {
        mpLandSave->SetSpotState(1, kSpotBuilt);
        LandSpotDefinition* first = spotRecord(1);
        if (profile && first && first->VillageId != -1 && profile->GetVillageName(first->VillageId).empty() &&
            !first->NameKey.empty() && first->NameKey != "-")
            profile->SetVillageName(first->VillageId, MWScene::GetText(first->NameKey));
    }
    if (profile && mpLandSave && profile->GetVillageStatus(2) != 0)
        mpLandSave->CastleAvailable = true;
    forgetSpotsWithoutRecord();
    auto* touches = kiln::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](kiln::Touch* t, kiln::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](kiln::Touch* t, kiln::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](kiln::Touch* t, kiln::Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](kiln::Touch* t, kiln::Event* e) { onTouchCancelled(t, e); };
    kiln::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    const std::string landName = mpLand ? mpLand->Name : std::string();
    auto* files = kiln::FileUtils::getInstance();
    // The land's name becomes part of a path, so it is used only when it is a plain file name;
    // otherwise the path stays empty and no sheet is loaded for it.
    msAtlasPath = LandLayout::IsPlainFileName(landName) ? files->fullPathForFilename("Atlases/" + landName + ".plist")
                                                         : std::string();
    msCastleAtlasPath = files->fullPathForFilename("Atlases/Animations_Castle.plist");
    auto* cache = kiln::SpriteFrameCache::getInstance();
    if (!msAtlasPath.empty())
        cache->addSpriteFramesWithFile(msAtlasPath);
    if (!msCastleAtlasPath.empty())
        cache->addSpriteFramesWithFile(msCastleAtlasPath);
    loadMapLayout(landName);
    initSpotStates();
    initDecors();
    initCaravans();
    initVillageTimers();
    refreshSpots(false);
    initNotifications();
    initKingdomLabel();
    // Timers that fell due while the map was closed are heard at once.
    if (TimeManager* time = TimeManager::getInstance())
        time->addCallback(this, [this](TimeManager::TimeEvent event, bool) { return onTimeEvent(event.tag); }, true);
    // From here on events can reach HandleEvent, so this follows the building of the labels, spots
    // and caravan it works on.
    RegisterEventTypes();
    // The steps above may have opened spots or finished villages, so the result is written at
    // once.
    Save();
    return true;
}

// ---------------------------------------------------------------------------
// The kingdom's name banner

void LandLayer::initKingdomLabel()
{
    mpKingdomLabel = KingdomLabel::create();
    if (!mpKingdomLabel)
        return;
    mpKingdomLabel->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpKingdomLabel->setVisible(false);
    addChild(mpKingdomLabel, 10);
    // Below the screen's bottom edge, centred; it rises into view and comes
    // to rest whole on the screen, standing on its bottom edge (our banner
    // fills its box: a third of it below the edge would cut the name).
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size visible = director->getVisibleSize();
    const kiln::Size size = mpKingdomLabel->getContentSize();
    mpKingdomLabel->setPosition(
        convertToNodeSpace(kiln::Vec2(origin.x + visible.width / 2 - size.width / 2, origin.y - kLabelRise)));
    showKingdomLabel();
}

void LandLayer::showKingdomLabel()
{
    // The moves are relative: run on a banner that is already up, they would lift it a second
    // time.
    if (!mpKingdomLabel || mpKingdomLabel->isVisible())
        return;
    mpKingdomLabel->setVisible(true);
    // The three moves add up to 205 - 7 + 2 = 200 points upwards in 0.9 seconds, with a slight
    // overshoot. The banner starts kLabelRise below the edge, so these numbers and that constant
    // have to be changed together.
    mpKingdomLabel->runAction(kiln::Sequence::create(
        kiln::EaseSineInOut::create(kiln::MoveBy::create(0.4f, kiln::Vec2(0, 205))),
        kiln::EaseSineInOut::create(kiln::MoveBy::create(0.2f, kiln::Vec2(0, -7))),
        kiln::EaseSineInOut::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, 2))), nullptr));
}

// ---------------------------------------------------------------------------
// Building the map

void LandLayer::loadMapLayout(const std::string& landName)
{
    // Loads the layout and makes a node for each thing in it. Spots, villages, barriers, roads and
    // labels start with opacity 0, because only their saved states tell which of them show;
    // refreshSpots does that later. The lookups hold plain pointers to children of the map node,
    // which keeps them alive.
    mLayout.Load(landName);
    const kiln::Vec2 origin = kiln::Director::getInstance()->getVisibleOrigin();
    const kiln::Size visibleSize = kiln::Director::getInstance()->getVisibleSize();
    mpMapNode = kiln::Node::create();
    mpMapNode->setContentSize(kiln::Size(mLayout.width, mLayout.height));
    // Anchored at the middle of its left edge and placed at the middle of the screen's left edge,
    // so a map taller than the screen reaches past it equally above and below.
    mpMapNode->setAnchorPoint(kiln::Vec2(0, 0.5f));
    mpMapNode->setPosition(origin + kiln::Vec2(0, visibleSize.height / 2));
    addChild(mpMapNode);
    // Each overlay has the map's size and its lower left corner in the same place, so a position
    // on the map can be used in an overlay unchanged. The z order fixes what covers what: labels
    // at 2, locks at 6, the menu on top at 11.
    auto layer = [&](int z) {
        kiln::Node* node = kiln::Node::create();
        node->setAnchorPoint(kiln::Vec2(0, 0));
        node->setContentSize(mpMapNode->getContentSize());
        mpMapNode->addChild(node, z);
        return node;
    };
    mpLabelLayer = layer(2);
    mpSpotMarkLayer = layer(4);
    mpSpotTargetLayer = layer(5);
    mpLockLayer = layer(6);
    mpVillageIconLayer = layer(7);
    mpBannerLayer = layer(8);
    mpBonusDropLayer = layer(9);
    mpDecorMarkerLayer = layer(10);
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mpMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMenu->setContentSize(mpMapNode->getContentSize());
    mpMapNode->addChild(mpMenu, 11);

    // Ids given twice keep their first node in the lookup; the later node
    // is still drawn.
    for (const LandLayout::Entry& entry : mLayout.spots)
        if (LandSpot* spot = LandSpot::create(entry)) {
            mpMapNode->addChild(spot, spot->getLocalZOrder());
            spot->setOpacity(0);
            mmSpots.emplace(spot->miId, spot);
        }
    // Places given by the layout for a standing caravan; they take precedence over the position of
    // the village or barrier itself.
    mmCaravanSpotPositions = mLayout.spotsCaravans;
    for (const LandLayout::Entry& entry : mLayout.villages)
        if (LandVillage* village = LandVillage::create(entry, mpVillageIconLayer)) {
            mpMapNode->addChild(village, village->getLocalZOrder());
            village->setOpacity(0);
            mmVillages.emplace(village->miId, village);
        }
    for (const LandLayout::Entry& entry : mLayout.barriers)
        if (LandBarrier* barrier = LandBarrier::create(entry)) {
            mpMapNode->addChild(barrier, barrier->getLocalZOrder());
            barrier->setOpacity(0);
            mmBarriers.emplace(barrier->miId, barrier);
        }
    // Plain scenery: it is shown from the start and kept in no lookup, since no state changes it.
    for (const LandLayout::Entry& entry : mLayout.items) {
        kiln::Node* item = nullptr;
        if (entry.imageName.rfind(".sam") != std::string::npos)
            item = createLandAnimation(entry.imageName);
        else
            item = kiln::Sprite::createWithSpriteFrameName(entry.imageName);
        if (!item)
            continue;
        if (entry.transformation)
            applyJsonToNode(item, *entry.transformation);
        mpMapNode->addChild(item, item->getLocalZOrder());
    }
    for (const LandLayout::Particle& entry : mLayout.particles) {
        const std::string file = "Particles/" + entry.imageName;
        ORVParticle* effect = ParticleCache::getInstance()->GetParticle(file.c_str());
        if (!effect)
            continue;
        if (entry.transformation)
            applyJsonToParticle(effect, *entry.transformation);
        mpMapNode->addChild(effect, effect->getLocalZOrder());
        // An effect can be listed under a decor spot, a path or both. Several effects may share an
        // id, hence the multimaps.
        if (entry.removedByDecorSpotId != -1)
            mmParticlesByDecorSpot.emplace(entry.removedByDecorSpotId, effect);
        if (entry.removedByPathId != -1)
            mmParticlesByPath.emplace(entry.removedByPathId, effect);
    }
    for (const LandLayout::Entry& entry : mLayout.roads)
        if (LandRoad* road = LandRoad::create(entry)) {
            road->setOpacity(0);
            mpMapNode->addChild(road, road->getLocalZOrder());
            mmRoads.emplace(road->miId, road);
        }
    for (const LandLayout::Path& path : mLayout.paths) {
        // A pointer into mLayout, which owns the path: loading the layout again would leave these
        // entries dangling.
        mmPaths.emplace(path.obstacleId, path.path.get());
        mmPathWagons.emplace(path.obstacleId, path.wagon);
    }
    for (const LandLayout::DecorSpot& decor : mLayout.decors) {
        // Tested before the spot is made: the list by type holds plain pointers, and one to a
        // second spot with the same id would dangle as soon as the map of owners refused it.
        if (mmDecorSpots.count(decor.id))
            continue;
        auto spot = std::make_unique<LandDecorSpot>(decor.id, decor.type, decor.depth, decor.position);
        mmDecorSpotsByType.emplace(decor.type, spot.get());
        mmDecorSpots.emplace(decor.id, std::move(spot));
    }
    const Profile* profile = Profile::getInstance();
    for (const auto& [spotId, village] : mmVillages) {
        LandSpotLabel* label = LandSpotLabel::create(spotId);
        if (!label)
            continue;
        label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        const kiln::Vec2 anchor = village->getAnchorPoint();
        const kiln::Size size = village->getContentSize();
        // Takes the label to the middle of the village's lower edge whatever its anchor. A village
        // of 200 by 100 at (300, 400) with anchor (0.5, 0.5) puts it at (300, 350); with anchor
        // (0, 0) it goes to (400, 400).
        label->setPosition(village->getPosition() -
                           kiln::Vec2((anchor.x - 0.5f) * size.width, anchor.y * size.height));
        const LandSpotDefinition* record = spotRecord(spotId);
        if (profile && record && record->VillageId != -1)
            label->setText(profile->GetVillageName(record->VillageId));
        label->setOpacity(0);
        mpLabelLayer->addChild(label);
        mmVillageLabels.emplace(spotId, label);
    }
    // Positions given by the layout come last, so they replace the computed ones.
    for (const auto& [spotId, at] : mLayout.villagesLabels)
        if (auto it = mmVillageLabels.find(spotId); it != mmVillageLabels.end())
            it->second->setPosition(at);
}

// ---------------------------------------------------------------------------
// Spot states

LandSpotDefinition* LandLayer::spotRecord(int spotId) const
{
    DefinitionsManager* store = landStore();
    return store ? store->GetLandSpotDefinition(spotId) : nullptr;
}

// The obstacles on the way to a spot, in the order the caravan meets them; CurrentObstacleIndex
// counts along this list. A spot without a record gives an empty route.
std::vector<int> LandLayer::routeOf(int spotId) const
{
    const LandSpotDefinition* record = spotRecord(spotId);
    return record ? record->CaravanIds : std::vector<int>();
}

std::vector<int> LandLayer::currentRoute() const
{
    // The route of the journey in progress. It is looked up afresh each time, so a change of
    // TravellingToSpot changes the route at once.
    return mpLandSave ? routeOf(mpLandSave->TravellingToSpot) : std::vector<int>();
}

int LandLayer::getSpotState(int spotId) const
{
    return mpLandSave ? mpLandSave->GetSpotState(spotId) : kSpotTeaser;
}

void LandLayer::setSpotState(int spotId, int state)
{
    if (mpLandSave)
        mpLandSave->SetSpotState(spotId, state);
}

int LandLayer::countSpotsInState(int state) const
{
    if (!mpLandSave)
        return 0;
    return static_cast<int>(std::count_if(mpLandSave->SpotsStates.begin(), mpLandSave->SpotsStates.end(),
                                          [state](const auto& entry) { return entry.second == state; }));
}

// A new journey may start only when no other is unfinished: no spot is being travelled to, none
// has been reached, and none is built but not yet finished.
bool LandLayer::canStartTravel() const
{
    return countSpotsInState(kSpotTravelledTo) == 0 && countSpotsInState(kSpotReached) == 0 &&
           countSpotsInState(kSpotBuilt) == 0;
}

// One locked puzzle is enough for a no. A spot that asks for no puzzles passes, while a spot
// without a record does not. Without a profile no required puzzle counts as unlocked.
bool LandLayer::areSpotPuzzlesUnlocked(int spotId) const
{
    const LandSpotDefinition* record = spotRecord(spotId);
    if (!record)
        return false;
    const Profile* profile = Profile::getInstance();
    for (int puzzle : record->RequiredPuzzleIds)
        if (!profile || !profile->IsPuzzleUnlocked(puzzle))
            return false;
    return true;
}

void LandLayer::forgetSpotsWithoutRecord()
{
    if (!mpLandSave)
        return;
    // A save may name a spot our tables no longer have (a site of an older
    // map): kept, a journey to it could never end and would hold every
    // other journey back for good.
    std::vector<int> gone;
    for (const auto& [spotId, state] : mpLandSave->SpotsStates)
        if (!spotRecord(spotId) && state != kSpotTeaser)
            gone.push_back(spotId);
    if (gone.empty())
        return;
    // The ids were gathered first, since erasing an entry inside a loop over the same map would
    // break that loop.
    for (int spotId : gone) {
        kiln::log("LandLayer: spot %d (state %d) is on no map any more; forgotten", spotId,
                  mpLandSave->GetSpotState(spotId));
        mpLandSave->SpotsStates.erase(spotId);
        // The journey ends with its target: without this reset the route and the active caravan
        // would still point at a spot that is gone.
        if (mpLandSave->TravellingToSpot == spotId) {
            mpLandSave->TravellingToSpot = -1;
            mpLandSave->CurrentObstacleIndex = 0;
            if (Profile* profile = Profile::getInstance())
                profile->ActiveCaravan = -1;
        }
    }
    // As when a village is finished: with no site open, the first waiting
    // barrier opens.
    if (countSpotsInState(kSpotOpen) == 0)
        for (const auto& [id, state] : mpLandSave->SpotsStates)
            if (state == kSpotWaitingBarrier) {
                // Exactly one barrier opens, the one with the lowest id, since the map is ordered
                // by id. The new state also ends the condition that led here.
                setSpotState(id, kSpotOpen);
                break;
            }
}

// Only the first obstacle is tested: without a path for it the caravan could not even set out.
bool LandLayer::hasRoute(int spotId) const
{
    const std::vector<int> route = routeOf(spotId);
    return !route.empty() && getPath(route.front()) != nullptr;
}

// Brings the saved states into line with the tables and the profile each time a map is built.
// First the neighbours of finished spots open, then the villages' start and completion actions are
// applied. They run again on every later entry, so they have to bear repetition.
void LandLayer::initSpotStates()
{
    if (!mpLandSave)
        return;
    DefinitionsManager* store = landStore();
    Profile* profile = Profile::getInstance();
    std::vector<int> neighbours;
    for (const auto& [spotId, state] : mpLandSave->SpotsStates) {
        if (state != kSpotFinished && state != kSpotLeft)
            continue;
        const LandSpotDefinition* record = spotRecord(spotId);
        if (!record)
            continue;
        // A finished village holds its neighbours back while it is the one named by
        // DelayedInfluence and DefeatedPirateBoss is set.
        if (profile && record->VillageId != -1 && static_cast<int>(profile->DelayedInfluence) == record->VillageId &&
            profile->DefeatedPirateBoss)
            continue;
        neighbours.insert(neighbours.end(), record->OpensRowIds.begin(), record->OpensRowIds.end());
    }
    // OpensRowIds holds table row ids, not spot ids, so each goes through the record to find its
    // spot. Only a teaser is raised; a spot that is further on keeps its state.
    for (int rowId : neighbours) {
        const LandSpotDefinition* neighbour = store ? store->GetLandSpotDefinitionById(rowId) : nullptr;
        if (neighbour && getSpotState(neighbour->SpotId) == kSpotTeaser)
            setSpotState(neighbour->SpotId, mmBarriers.count(neighbour->SpotId) ? kSpotWaitingBarrier : kSpotOpen);
    }
    // A copy: finishing a village changes the states.
    const std::map<int, int> states = mpLandSave->SpotsStates;
    for (const auto& [spotId, state] : states) {
        const LandSpotDefinition* record = spotRecord(spotId);
        if (!record || record->VillageId == -1 || !profile || !store)
            continue;
        VillageDefinition* village = store->GetVillageDefinition(record->VillageId);
        const int status = profile->GetVillageStatus(record->VillageId);
        if (status != 0 && village)
            mpLandSave->ApplyVillageStartActions(village);
        // The profile counts the village as done. If its spot is still built, the full completion
        // runs and opens the neighbours; otherwise the spot was dealt with before and only the
        // completion actions are applied.
        if (status == 3 || status == 4) {
            if (state == kSpotBuilt)
                completeVillageOnSpot(spotId);
            else if (village)
                mpLandSave->ApplyVillageCompletionActions(village);
        }
    }
}

// Finishes the spot and opens what lies behind it, for villages and for paid barriers alike. Say
// it opens a plain spot 5 and a barrier 6: 5 becomes open and 6 waits. If 6 were the only
// neighbour and no other spot were open, it would open at once. Nodes are not redrawn and nothing
// is saved here; that is left to the caller.
void LandLayer::completeVillageOnSpot(int spotId)
{
    if (!mpLandSave)
        return;
    setSpotState(spotId, kSpotFinished);
    restartVillageTimers(spotId);
    const LandSpotDefinition* record = spotRecord(spotId);
    DefinitionsManager* store = landStore();
    if (record && store)
        for (int rowId : record->OpensRowIds) {
            const LandSpotDefinition* neighbour = store->GetLandSpotDefinitionById(rowId);
            if (!neighbour)
                continue;
            const int state = getSpotState(neighbour->SpotId);
            if (state == kSpotTeaser || state == 1)
                setSpotState(neighbour->SpotId,
                             mmBarriers.count(neighbour->SpotId) ? kSpotWaitingBarrier : kSpotOpen);
        }
    // Counted after the neighbours have been raised, so a barrier opens only when there is truly
    // no open site left.
    if (countSpotsInState(kSpotOpen) == 0)
        for (const auto& [id, state] : mpLandSave->SpotsStates)
            if (state == kSpotWaitingBarrier) {
                setSpotState(id, kSpotOpen);
                break;
            }
    if (record && record->VillageId != -1 && store)
        if (VillageDefinition* village = store->GetVillageDefinition(record->VillageId))
            mpLandSave->ApplyVillageCompletionActions(village);
}

// Sets or fades a node to fully shown or hidden. The fade carries a tag of its own so that a new
// call can stop the one still running: a node fading in that has to hide turns back from the
// opacity it has reached, instead of having two fades pull at it.
void LandLayer::fade(kiln::Node* node, bool show, bool animated)
{
    if (!node)
        return;
    const GLubyte target = show ? 255 : 0;
    node->stopActionByTag(0x1A4D);
    // A node that is already where it should be gets no action, so repeated refreshes do not pile
    // up fades.
    if (!animated || node->getOpacity() == target) {
        node->setOpacity(target);
        return;
    }
    kiln::Action* action = kiln::EaseSineInOut::create(kiln::FadeTo::create(kFadeTime, target));
    action->setTag(0x1A4D);
    node->runAction(action);
}

void LandLayer::fadeOutChildren(kiln::Node* layer, bool animated)
{
    if (!layer)
        return;
    if (!animated) {
        layer->removeAllChildren();
        return;
    }
    for (kiln::Node* child : layer->getChildren()) {
        // The child gives up its spot's tag while it fades, so a lookup by that tag no longer
        // finds it and a fresh mark for the same spot can be added right away.
        child->setTag(-1);
        child->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(kFadeTime, 0)),
                                                kiln::RemoveSelf::create(true), nullptr));
    }
}

void LandLayer::clearSpotMarks(bool animated)
{
    fadeOutChildren(mpSpotMarkLayer, animated);
}

void LandLayer::clearSpotTargetMarks(bool animated)
{
    fadeOutChildren(mpSpotTargetLayer, animated);
}

void LandLayer::clearLockIcons(bool animated)
{
    fadeOutChildren(mpLockLayer, animated);
}

// Puts a looked-up animation on a spot and tags it with the spot's id. The position is copied as
// it stands, which works because the overlays share the map's coordinates. An id without a spot,
// or an animation that cannot be made, gives null.
kiln::Node* LandLayer::addMarkAnimation(kiln::Node* layer, const char* sam, int spotId, bool animated)
{
    auto it = mmSpots.find(spotId);
    if (it == mmSpots.end() || !layer)
        return nullptr;
    kiln::Node* mark = createLandAnimation(sam);
    if (!mark)
        return nullptr;
    mark->setAnchorPoint(kiln::Vec2(0.5f, 0.16f));
    mark->setPosition(it->second->getPosition());
    layer->addChild(mark, 0, spotId);
    if (animated) {
        mark->setOpacity(0);
        mark->runAction(kiln::FadeTo::create(kFadeTime, 255));
    }
    return mark;
}

void LandLayer::addSpotMark(int spotId, bool animated)
{
    addMarkAnimation(mpSpotMarkLayer, "map_spot.sam", spotId, animated);
}

void LandLayer::addSpotTargetMark(int spotId, bool animated)
{
    addMarkAnimation(mpSpotTargetLayer, "map_spot_02.sam", spotId, animated);
}

// Works like the marks, but with a still picture from the sheet; the anchor a quarter of the way
// up sets it slightly above the spot's own point.
void LandLayer::addLockIcon(int spotId, bool animated)
{
    auto it = mmSpots.find(spotId);
    if (it == mmSpots.end())
        return;
    kiln::Sprite* lock = kiln::Sprite::createWithSpriteFrameName("gui_lock.png");
    if (!lock)
        return;
    lock->setAnchorPoint(kiln::Vec2(0.5f, 0.25f));
    lock->setScale(0.7f);
    lock->setPosition(it->second->getPosition());
    mpLockLayer->addChild(lock, 0, spotId);
    if (animated) {
        lock->setOpacity(0);
        lock->runAction(kiln::FadeTo::create(kFadeTime, 255));
    }
}

void LandLayer::showBanner(int spotId, bool animated)
{
    auto it = mmSpots.find(spotId);
    // refreshSpots calls this at each pass, so a banner that already stands is left alone and does
    // not drop in again.
    if (it == mmSpots.end() || mpBannerLayer->getChildByTag(spotId))
        return;
    kiln::Sprite* banner = kiln::Sprite::createWithSpriteFrameName("gui_banner.png");
    if (!banner)
        return;
    banner->setAnchorPoint(kiln::Vec2(0.5f, 0));
    const kiln::Vec2 place = it->second->getPosition() - kiln::Vec2(0, 0.05f * banner->getContentSize().height);
    mpBannerLayer->addChild(banner, 0, spotId);
    if (!animated) {
        banner->setPosition(place);
        return;
    }
    // Starts a full screen height above its place, stretched tall for the fall. It lands after
    // 0.15 seconds, is squashed at once to 1.35 by 0.8, and swings through five steps of 0.1
    // seconds that settle at its true size.
    banner->setPosition(place + kiln::Vec2(0, kiln::Director::getInstance()->getVisibleSize().height));
    banner->setScale(0.8f, 1.35f);
    kiln::Vector<kiln::FiniteTimeAction*> steps;
    steps.pushBack(kiln::EaseOut::create(kiln::MoveTo::create(0.15f, place), 4));
    steps.pushBack(kiln::ScaleTo::create(0, 1.35f, 0.8f));
    const float bounce[][2] = {{0.9f, 1.2f}, {1.1f, 0.9f}, {0.95f, 1.05f}, {1.02f, 0.98f}, {1.0f, 1.0f}};
    for (const auto& step : bounce)
        steps.pushBack(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, step[0], step[1])));
    banner->runAction(kiln::Sequence::create(steps));
}

void LandLayer::removeBanner(int spotId, bool animated)
{
    kiln::Node* banner = mpBannerLayer ? mpBannerLayer->getChildByTag(spotId) : nullptr;
    if (!banner)
        return;
    if (!animated) {
        banner->removeFromParent();
        return;
    }
    // Without its tag the fading banner is no longer found, so showBanner can put up a new one
    // meanwhile.
    banner->setTag(-1);
    banner->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(kFadeTime, 0)),
                                             kiln::RemoveSelf::create(true), nullptr));
}

void LandLayer::setParticlesOpacity(std::multimap<int, kiln::ParticleSystem*>& map, int id, bool show,
                                    bool animated)
{
    // All effects stored under the id, or an empty range when there are none, in which case
    // nothing happens.
    auto [from, to] = map.equal_range(id);
    for (auto it = from; it != to; ++it) {
        kiln::ParticleSystem* effect = it->second;
        const GLubyte target = show ? 255 : 0;
        if (animated && effect->getOpacity() != target)
            effect->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(kFadeTime, target)));
        else
            effect->setOpacity(target);
    }
}

void LandLayer::hideParticlesOfPath(int obstacleId, bool animated)
{
    setParticlesOpacity(mmParticlesByPath, obstacleId, false, animated);
}

void LandLayer::showParticlesOfPath(int obstacleId, bool animated)
{
    setParticlesOpacity(mmParticlesByPath, obstacleId, true, animated);
}

void LandLayer::hideParticlesOfDecorSpot(int decorSpotId, bool animated)
{
    setParticlesOpacity(mmParticlesByDecorSpot, decorSpotId, false, animated);
}

// Turns each saved state into flags and then applies them to the nodes. Marks, locks and targets
// are thrown away and made again at every pass, while spots, villages, barriers, roads and banners
// stay and are only faded or left as they are. Call it after a state or the obstacle index has
// changed; it changes neither.
void LandLayer::refreshSpots(bool animated)
{
    if (!mpLandSave)
        return;
    struct Flags {
        int spot;
        int state;
        bool showSpot, showVillage, showRoads, spotMark, targetMark, lock, questionMark, banner, active, normal;
    };
    // Worked out once, since it depends on the states of all spots together and not on the one in
    // hand.
    const bool canTravel = canStartTravel();
    std::vector<Flags> all;
    for (const auto& [spotId, state] : mpLandSave->SpotsStates) {
        const bool barrier = mmBarriers.count(spotId) != 0;
        Flags f{spotId, state, false, false, false, false, false, false, false, false, false, false};
        switch (state) {
        case kSpotTeaser:
            // A barrier shows nothing before its turn; other teasers get the mark, with a lock
            // while their puzzles are missing.
            f.spotMark = !barrier;
            f.lock = !barrier && !areSpotPuzzlesUnlocked(spotId);
            break;
        case kSpotOpen:
            f.showSpot = f.spotMark = true;
            // While a journey or a site is unfinished, each open spot shows a lock, whatever its
            // puzzles say. Once travel is possible the target mark appears, and a lock remains
            // only if the puzzles are missing and the spot was not unlocked with runes.
            if (canTravel) {
                f.targetMark = true;
                f.lock = !areSpotPuzzlesUnlocked(spotId) && !mpLandSave->IsSpotUnlockedByRunes(spotId);
            } else {
                f.lock = true;
            }
            break;
        case kSpotTravelledTo:
            f.showSpot = f.showRoads = f.banner = true;
            break;
        case kSpotReached:
            f.showSpot = f.showRoads = true;
            // The barrier node follows showVillage below, so this is what makes a reached barrier
            // visible.
            f.showVillage = barrier;
            break;
        case kSpotBuilt:
            f.showSpot = f.showVillage = f.showRoads = f.active = true;
            break;
        case kSpotFinished:
        case kSpotLeft: {
            // Barriers and villages end in opposite ways: a passed barrier disappears and its spot
            // shows, while a finished village stays and its bare spot is hidden.
            f.showSpot = barrier;
            f.showVillage = !barrier;
            f.showRoads = f.normal = true;
            const LandSpotDefinition* record = spotRecord(spotId);
            const ChallengeManager* challenges = ChallengeManager::getInstance();
            // The question mark marks a village with nothing to do: the caravan has no task, and
            // the challenge count for the village is zero or there is no challenge manager.
            f.questionMark = mbNoCaravanTask && record && record->VillageId != -1 &&
                             (!challenges || challenges->GetChallengesCount(2, record->VillageId) == 0);
            break;
        }
        default:
            break;
        }
        all.push_back(f);
    }
    // The old marks go before the loop adds new ones; the other way round the fresh ones would be
    // removed too.
    clearSpotMarks(animated);
    clearLockIcons(animated);
    clearSpotTargetMarks(animated);
    for (const Flags& f : all) {
        auto village = mmVillages.find(f.spot);
        LandVillage* villageNode = village == mmVillages.end() ? nullptr : village->second;
        if (villageNode && f.active)
            villageNode->setActiveImage();
        if (villageNode && f.normal)
            villageNode->setNormalImage();
        if (f.banner)
            showBanner(f.spot, animated);
        else
            removeBanner(f.spot, animated);
        if (auto spot = mmSpots.find(f.spot); spot != mmSpots.end())
            fade(spot->second, f.showSpot, animated);
        fade(villageNode, f.showVillage, animated);
        if (auto label = mmVillageLabels.find(f.spot); label != mmVillageLabels.end())
            fade(label->second, f.showVillage, animated);
        if (auto barrier = mmBarriers.find(f.spot); barrier != mmBarriers.end())
            fade(barrier->second, f.showVillage, animated);
        const std::vector<int> route = routeOf(f.spot);
        const int passed = mpLandSave->CurrentObstacleIndex;
        for (size_t i = 0; i < route.size(); ++i) {
            const int obstacle = route[i];
            // On a journey only the roads already travelled show. With a route of 4, 7, 9 and an
            // index of 1, road 4 is drawn and its effects are hidden, while 7 and 9 stay undrawn
            // and keep theirs. In other states the whole route shows or hides together.
            const bool shown = f.state == kSpotTravelledTo ? static_cast<int>(i) < passed : f.showRoads;
            if (auto road = mmRoads.find(obstacle); road != mmRoads.end())
                fade(road->second, shown, animated);
            if (shown)
                hideParticlesOfPath(obstacle, animated);
            else
                showParticlesOfPath(obstacle, animated);
        }
        if (villageNode && f.questionMark)
            villageNode->showQuestionMark();
        if (f.spotMark)
            addSpotMark(f.spot, animated);
        if (f.targetMark)
            addSpotTargetMark(f.spot, animated);
        if (f.lock)
            addLockIcon(f.spot, animated);
    }
}

// ---------------------------------------------------------------------------
// Saving

SaveLoadOperationStatus LandLayer::Save()
{
    return mpLandSave ? mpLandSave->Save() : SaveLoadOperationStatus::Failure;
}

SaveLoadOperationStatus LandLayer::Load()
{
    if (!mpLandSave)
        return SaveLoadOperationStatus::Failure;
    // A save that is already in memory is not read again, so changes made since it was loaded
    // stay.
    if (mpLandSave->IsLoaded())
        return SaveLoadOperationStatus::Success;
    return mpLandSave->Load();
}

// Writes the land and the profile inside one save transaction, because a journey's progress lies
// in both: the obstacle index and target in the land, the active caravan in the profile. The flag
// only swaps the order of the two writes.
void LandLayer::saveLandAndProfile(bool profileFirst)
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    Profile* profile = Profile::getInstance();
    if (profileFirst && profile)
        profile->SaveWithAchievements();
    Save();
    if (!profileFirst && profile)
        profile->SaveWithAchievements();
    saves->finishSaveTransaction();
}

void LandLayer::saveLandAlone()
{
    Save();
}

// ---------------------------------------------------------------------------
// Events

void LandLayer::RegisterEventTypes()
{
    for (int type : {kORVEventVillageNameChanged, kORVEventEnterCaravanBoardRequest,
                     kORVEventSkipCaravanObstacleRequest, kORVEventNotificationHidden, kORVEventPopupDestroyed,
                     kORVEventCastleBoughtInstant, kORVEventBuildingPainted,
                     kORVEventEnterLastActiveVillageOnRoyalQuests, kORVEventPopupOpened})
        addEventListener(this, type);
}

// Passes each event on to the method that deals with it. A type listed in RegisterEventTypes needs
// a case here, and a case here is reached only if its type is listed there.
bool LandLayer::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventVillageNameChanged: {
        const Profile* profile = Profile::getInstance();
        for (auto& [spotId, label] : mmVillageLabels)
            if (const LandSpotDefinition* record = spotRecord(spotId); record && profile)
                label->setText(profile->GetVillageName(record->VillageId));
        break;
    }
    case kORVEventEnterCaravanBoardRequest:
        enterCaravanBoardCallback();
        break;
    case kORVEventSkipCaravanObstacleRequest:
        // The runes just paid for the skip are kept with the map at once.
        if (auto* data = event->GetDataAs<ORVEventData<int>>()) {
            // Only kept for now: the value is used when the notice of the finished challenge is
            // hidden, and is set back to 0 then.
            miSkipObstacleValue = data->GetValue();
            saveLandAndProfile(true);
        }
        break;
    case kORVEventNotificationHidden:
        if (const auto* data = event->GetDataAs<ORVEventData<Notification*>>())
            onChallengeNoticeHidden(data->GetValue());
        break;
    case kORVEventCastleBoughtInstant:
        if (auto* data = event->GetDataAs<ORVEventData<CastleEntityDefinition*>>())
            onCastleBoughtInstant(data->GetValue());
        break;
    case kORVEventBuildingPainted:
        if (const auto* painted = dynamic_cast<const ORVEventBuildingPainted*>(event))
            paintCastle(painted->mPrimary, painted->mSecondary);
        break;
    case kORVEventEnterLastActiveVillageOnRoyalQuests:
        if (const auto* quest = event->GetDataAs<ORVEventData<std::string>>())
            enterLastActiveVillage(quest->GetValue());
        break;
    case kORVEventPopupOpened:
        // A popup over the map takes the place of a site's bubble: its
        // button must not be left live under the popup.
        hideSpoilerBubble();
        break;
    case kORVEventPopupDestroyed:
        // A site that could not open its naming popup waits in miPendingSpotId, and each popup
        // that goes is a new chance to try. The id is copied because the try writes that member:
        // it clears it on success and sets it again when refused.
        if (miPendingSpotId >= 0 && mmSpots.count(miPendingSpotId)) {
            const int spot = miPendingSpotId;
            if (mmBarriers.count(spot))
                tryToSetupAtBarrier(spot);
            else
                tryToBuildVillageOnSpot(spot);
        }
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Caravan travel

const MapPath* LandLayer::getPath(int obstacleId) const
{
    // Gives null for an unknown obstacle and for a path without segments alike, so a caller with a
    // result may use its first and last segment without asking again.
    auto it = mmPaths.find(obstacleId);
    return it == mmPaths.end() || !it->second || it->second->segments.empty() ? nullptr : it->second;
}

bool LandLayer::wagonFor(int obstacleId) const
{
    // An obstacle without an entry is taken as one without a wagon.
    auto it = mmPathWagons.find(obstacleId);
    return it != mmPathWagons.end() && it->second;
}

bool LandLayer::isCastleBuilt() const
{
    return mpLandSave && mpLandSave->HasDecor(1);
}

// Makes sure there is a caravan of the right kind. The keep function is asked only when one exists
// and decides whether it can stay; otherwise it is replaced. A new caravan has no position yet, so
// the caller has to place it or send it on its way.
void LandLayer::ensureCaravan(bool wagon, const std::function<bool(PathCaravan*)>& keep, bool removeAnimated)
{
    if (!mpCaravan || !keep(mpCaravan)) {
        removeCaravan(removeAnimated);
        mpCaravan = wagon ? PathCaravan::createWagon() : PathCaravan::createWithoutWagon();
        mpMapNode->addChild(mpCaravan, 2);
    }
    // Set on each call, also for a caravan that stays, so an arrival always leads back to
    // onCaravanTravelFinished.
    mpCaravan->mfnOnArrived = [this] { onCaravanTravelFinished(); };
}

void LandLayer::removeCaravan(bool animated)
{
    if (!mpCaravan)
        return;
    // Done while mpCaravan is still set, because the pulse is stopped through that member.
    removeCaravanArrow();
    PathCaravan* caravan = mpCaravan;
    // Cleared before the shrinking starts: from here on the layer counts the caravan as gone and
    // may make another. The callback is cut as well, so the old one cannot report an arrival
    // during its last 0.15 seconds.
    mpCaravan = nullptr;
    caravan->mfnOnArrived = nullptr;
    if (!animated) {
        caravan->removeFromParent();
        return;
    }
    caravan->runAction(kiln::Sequence::create(kiln::EaseSineIn::create(kiln::ScaleTo::create(0.15f, 0.2f)),
                                              kiln::CallFunc::create([caravan] { caravan->setVisible(false); }), kiln::RemoveSelf::create(true), nullptr));
}

// Begins a journey. The index and the target must be set before continueCaravanTravel, which reads
// the route from them, and the new state before the save and the refresh. A spot that cannot be
// reached by road changes nothing.
void LandLayer::startTravelToSpot(int spotId)
{
    if (!mpLandSave)
        return;
    if (!hasRoute(spotId)) {
        kiln::log("LandLayer: spot %d has no road for the caravan; no journey starts", spotId);
        return;
    }
    if (Profile* profile = Profile::getInstance())
        profile->ObstacleIndex = 0;
    mpLandSave->CurrentObstacleIndex = 0;
    mpLandSave->TravellingToSpot = spotId;
    continueCaravanTravel();
    setSpotState(spotId, kSpotTravelledTo);
    saveLandAndProfile();
    refreshSpots(true);
}

// Sends the caravan on one leg; the index names the stop it is heading for. With a route of 4, 7,
// 9, index 0 goes from the departure to the start of path 4, index 1 walks path 4 and ends at stop
// 7, and index 3 walks path 9 to the site. An index past that, or a missing path, starts no leg.
void LandLayer::continueCaravanTravel()
{
    if (!mpLandSave)
        return;
    const std::vector<int> route = currentRoute();
    const int n = mpLandSave->CurrentObstacleIndex;
    if (n > 0) {
        if (n - 1 >= static_cast<int>(route.size()))
            return;
        const int obstacle = route[static_cast<size_t>(n - 1)];
        const MapPath* path = getPath(obstacle);
        if (!path)
            return;
        const kiln::Vec2 start = path->segments.front().start;
        // The caravan on the map goes on if it is of the right kind and near the start of the
        // path; otherwise a new one takes its place.
        ensureCaravan(wagonFor(obstacle),
                      [&](PathCaravan* c) {
                          return c->mbWagon == wagonFor(obstacle) &&
                                 c->getPosition().distance(start) <= kCaravanKeepDistance;
                      },
                      false);
        mpCaravan->walkPath(path, false, kLegTime, 0);
    } else {
        if (route.empty())
            return;
        const MapPath* path = getPath(route.front());
        if (!path)
            return;
        // The departure: the last record (by slot id) that neighbours the
        // target spot.
        const LandSpotDefinition* target = spotRecord(mpLandSave->TravellingToSpot);
        const LandSpotDefinition* departure = nullptr;
        if (DefinitionsManager* store = landStore(); store && target)
            for (const auto& [rowId, record] : store->GetLandSpotDefinitions())
                if (record->OpensRowIds.count(target->RowId))
                    departure = record.get();
        if (!departure)
            return;
        // Where the caravan sets out from: the place the layout gives for it, else the village,
        // else the barrier of the departure spot. Without any of these the journey has no starting
        // point and no leg begins.
        kiln::Vec2 standing;
        if (auto at = mmCaravanSpotPositions.find(departure->SpotId); at != mmCaravanSpotPositions.end())
            standing = at->second;
        else if (auto village = mmVillages.find(departure->SpotId); village != mmVillages.end())
            standing = village->second->getPosition();
        else if (auto barrier = mmBarriers.find(departure->SpotId); barrier != mmBarriers.end())
            standing = barrier->second->getPosition();
        else
            return;
        const int obstacle = route.front();
        // Decided before ensureCaravan, as only a newly made caravan has to be put at the starting
        // point; one that stands close enough moves off from where it is.
        const bool created = !mpCaravan || mpCaravan->mbWagon != wagonFor(obstacle) ||
                             mpCaravan->getPosition().distance(standing) > kCaravanKeepDistance;
        ensureCaravan(wagonFor(obstacle), [&](PathCaravan*) { return !created; }, false);
        if (created)
            mpCaravan->placeAt(standing);
        mpCaravan->moveTo(path->segments.front().start, false, kLegTime, 0);
    }
    MWScene::PlayGameSound(kCaravanSound, false);
    // A moving caravan asks for no tap, so the arrow and the pulse go.
    removeCaravanArrow();
}

void LandLayer::onCaravanTravelFinished()
{
    // A leg is done, so the count of board entries starts again from zero for the next stop.
    sLandCaravanBoardEntries = 0;
    kiln::log("LandLayer::onCaravanTravelFinished");
    if (!mpLandSave)
        return;
    const std::vector<int> route = currentRoute();
    const int n = mpLandSave->CurrentObstacleIndex;
    // Past the last obstacle the leg has ended at the site itself. With a route of three stops
    // this is index 3.
    if (n >= static_cast<int>(route.size())) {
        onCaravanArrivedToSpot(mpLandSave->TravellingToSpot);
        return;
    }
    const int obstacle = route[static_cast<size_t>(n)];
    // At obstacle 2 without a castle the arrival stops here and the tutorial takes over; it
    // continues through KingdomScene::ContinueCaravanAtObstacle, which calls
    // onCaravanArrivedToObstacle directly.
    if ((obstacle == 2 && !isCastleBuilt()) || !mpLand) {
        if (TutorialManager* tutorials = TutorialManager::getInstance())
            tutorials->playOrQueueTutorial(mpScene, kCaravanTutorial);
        return;
    }
    if (isCastleBuilt()) {
        mpLandSave->CastleAvailable = true;
        if (mpScene && mpScene->GetBottomMenuBar())
            mpScene->GetBottomMenuBar()->RefreshButtons();
    }
    onCaravanArrivedToObstacle(obstacle);
}

// Opens a stop: the caravan gets the kind its next path needs, its dialog is queued, and its
// challenges start. It is reached after a leg, when the map is rebuilt at a stop not yet opened,
// and from the tutorial.
void LandLayer::onCaravanArrivedToObstacle(int caravanId)
{
    DefinitionsManager* store = landStore();
    CaravanDefinition* caravan = store ? store->GetCaravanDefinition(caravanId) : nullptr;
    // changeScene sets this flag, so an arrival during the last moments of the map starts nothing.
    if (mbIgnoreCaravanArrival || !caravan)
        return;
    kiln::log("LandLayer::onCaravanArrivedToObstacle %d", caravanId);
    if (mpCaravan) {
        const std::vector<int> route = currentRoute();
        const int n = mpLandSave ? mpLandSave->CurrentObstacleIndex : 0;
        if (spotRecord(mpLandSave->TravellingToSpot) && n < static_cast<int>(route.size())) {
            const int obstacle = route[static_cast<size_t>(n)];
            if (const MapPath* path = getPath(obstacle); path && mpCaravan->mbWagon != wagonFor(obstacle)) {
                // The keep function always says no here, since the kind is already known to be
                // wrong, so a new caravan is made and put at the start of the path.
                ensureCaravan(wagonFor(obstacle), [](PathCaravan*) { return false; }, false);
                mpCaravan->placeAt(path->segments.front().start);
            }
        }
        refreshHintArrows();
    }
    if (DialogDefinition* dialog = store->GetDialogDefinition(caravan->DialogId)) {
        // The caravan's words end in its popup. The dialog may end after
        // this map has gone: the map is looked up when it ends.
        auto openCaravan = [] {
            if (LandLayer* land = LandLayer::GetRunning())
                land->onCaravanClicked(land->getCaravan());
        };
        dispatchEvent(new ORVEventDisplayDialog(new DisplayDialogData(dialog, -1, openCaravan, nullptr)));
    }
    // Marks the stop as opened. initCaravans compares it with the route: a difference there makes
    // it run the arrival again, so this must be saved with the map.
    if (Profile* profile = Profile::getInstance())
        profile->ActiveCaravan = caravan->Id;
    ChallengeManager::StartCaravanStage(caravan);
    saveLandAndProfile(true);
}

// Moves on from a finished stop. The skip value goes only into the log entry. The step itself
// changes the index in the land and in the profile, saves both, redraws the roads and starts the
// next leg, after a one-second pause if animated.
void LandLayer::startTravellingToNextObstacle(int skipValue, bool animated)
{
    // Set during the pause, so a second call in that time cannot count the same stop twice.
    if (mbObstacleAdvancePending)
        return;
    const std::vector<int> route = currentRoute();
    const int index = mpLandSave ? mpLandSave->CurrentObstacleIndex : -1;
    const int stop = index >= 0 && index < static_cast<int>(route.size()) ? route[static_cast<size_t>(index)] : -1;
    if (Fuseboxx::IsEnabled()) {
        const Profile* player = Profile::getInstance();
        FuseboxxHelper::Log("Caravan challenge done", "Stop ID", 32,
                            new FuseboxxCaravanChallengeDoneData{player ? player->Level : 0, skipValue,
                                                                 skipValue > 0 ? 1 : 0},
                            static_cast<float>(stop));
    }
    mbObstacleAdvancePending = true;
    auto advance = [this] {
        mbObstacleAdvancePending = false;
        if (!mpLandSave)
            return;
        // Raised before refreshSpots and continueCaravanTravel, which both read it: the first
        // draws the road just cleared, the second walks it.
        mpLandSave->CurrentObstacleIndex += 1;
        if (Profile* profile = Profile::getInstance())
            profile->ObstacleIndex = mpLandSave->CurrentObstacleIndex;
        saveLandAndProfile();
        refreshSpots(true);
        continueCaravanTravel();
    };
    if (animated)
        runAction(kiln::Sequence::create(kiln::DelayTime::create(1.0f), kiln::CallFunc::create(advance), nullptr));
    else
        advance();
}

void LandLayer::onChallengeNoticeHidden(const Notification* hidden)
{
    const auto* notice = dynamic_cast<const ChallengeNotification*>(hidden);
    ChallengeManager* challenges = ChallengeManager::getInstance();
    // Only the notice of a completed challenge counts, and only for a caravan challenge while a
    // game scene is running; other notices end here or at the next test.
    if (!notice || notice->GetKind() != ChallengeNotification::kCompletedKind || !challenges || !mpLandSave)
        return;
    const ChallengeDefinition* challenge = challenges->GetChallengeDefinition(notice->GetChallengeId());
    if (!challenge || challenge->category != ChallengeCategoryCaravan ||
        !dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene()))
        return;
    // Every challenge of the stop has a notice: the stop is left once, when
    // the caravan standing there is the one whose challenges are all done.
    const std::vector<int> route = currentRoute();
    const int stop = mpLandSave->CurrentObstacleIndex;
    const Profile* profile = Profile::getInstance();
    // With three challenges done at once, three notices hide. The first starts the move and the
    // pending flag turns the second away. One that comes after the index has moved on finds an
    // active caravan that no longer matches the route, and is turned away as well.
    if (mbObstacleAdvancePending || !challenges->AreAllCaravanChallengesCompleted() || stop < 0 ||
        stop >= static_cast<int>(route.size()) || !profile || profile->ActiveCaravan != route[static_cast<size_t>(stop)] ||
        countSpotsInState(kSpotTravelledTo) == 0)
        return;
    startTravellingToNextObstacle(miSkipObstacleValue, true);
    miSkipObstacleValue = 0;
}

// The journey is over: the site becomes reached, villages that were finished are now left behind,
// and after a second the site is set up. The state is saved before that pause, so if the game ends
// during it, initCaravans finds the reached spot and calls this again.
void LandLayer::onCaravanArrivedToSpot(int spotId)
{
    if (Profile* profile = Profile::getInstance())
        profile->ActiveCaravan = -1;
    kiln::log("LandLayer::onCaravanArrivedToSpot %d", spotId);
    if (!mpLandSave)
        return;
    setSpotState(spotId, kSpotReached);
    bool left = false;
    // Changed in place through the reference; only values change, so the loop goes on undisturbed.
    for (auto& [id, state] : mpLandSave->SpotsStates)
        if (state == kSpotFinished) {
            state = kSpotLeft;
            left = true;
        }
    if (left)
        mpLandSave->TravellingToSpot = -1;
    // The hint bar of a placing in progress goes; the map's buttons come back.
    hideNotificationBar();
    showInterface();
    refreshSpots(true);
    dispatchEvent(new ORVEvent("caravan arrived spot", kORVEventCaravanArrivedSpot));
    saveLandAlone();
    mbCaravanJustArrived = true;
    runAction(kiln::Sequence::create(kiln::DelayTime::create(1.0f), kiln::CallFunc::create([this, spotId] {
                                         // A barrier is set up with a dialog, while any other site
                                         // asks for the village's name.
                                         if (mmBarriers.count(spotId))
                                             tryToSetupAtBarrier(spotId);
                                         else
                                             tryToBuildVillageOnSpot(spotId);
                                     }),
                                     nullptr));
}

// For callbacks that may come after their map has gone: they ask for the map on screen instead of
// keeping a pointer. During a transition or in another scene the answer is null, and the callers
// then do nothing.
LandLayer* LandLayer::GetRunning()
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* kingdom = director ? dynamic_cast<KingdomScene*>(director->getRunningScene()) : nullptr;
    return kingdom ? kingdom->GetLandLayer() : nullptr;
}

int LandLayer::GetCaravanBoardEntries()
{
    return sLandCaravanBoardEntries;
}

void LandLayer::enterCaravanBoardCallback()
{
    ++sLandCaravanBoardEntries;
    if (countSpotsInState(kSpotTravelledTo) == 0 || !mpLandSave)
        return;
    hideNotificationBar();
    showInterface();
    const std::vector<int> route = currentRoute();
    const int n = mpLandSave->CurrentObstacleIndex;
    DefinitionsManager* store = landStore();
    CaravanDefinition* caravan = n < static_cast<int>(route.size()) && store
                                     ? store->GetCaravanDefinition(route[static_cast<size_t>(n)])
                                     : nullptr;
    if (!caravan || !caravan->Rules)
        return;
    // The caravan's puzzles are made active before the board is built from the same rules.
    caravan->Rules->ActivateBoardPuzzles();
    // The clouds close in on the caravan, or on the middle of the screen when there is none.
    const kiln::Vec2 at = mpCaravan ? mpCaravan->getParent()->convertToWorldSpace(mpCaravan->getPosition())
                                    : kiln::Vec2(kiln::Director::getInstance()->getWinSize().width / 2,
                                                 kiln::Director::getInstance()->getWinSize().height / 2);
    saveLandAlone();
    // The factory may run after this map has gone, so it takes only the board's kind and this
    // pointer, which belongs to the caravan's definition and not to the layer.
    VillageRules* rules = caravan->Rules.get();
    const int board = caravan->BoardKind;
    if (auto* transition =
            TransitionCloudsZoomIn::create([board, rules] { return BoardScene::createWithRules(board, 1, rules, -1); },
                                           at, 5.0f))
        kiln::Director::getInstance()->replaceScene(transition);
}

// Puts the caravan back where the save left it and takes up what was unfinished there. An
// unfinished journey, a reached site, a barrier being passed and an idle finished village each
// have their own place. Must run after initSpotStates, which can still change the states read
// here.
void LandLayer::initCaravans()
{
    if (!mpLandSave)
        return;
    TutorialManager* tutorials = TutorialManager::getInstance();
    // The tutorial still has to be played: it was not shown before, and the castle is not built or
    // there is no land. It matters only at obstacle 2.
    const bool tutorialPending =
        (!tutorials || !tutorials->wasTutorialPlayed(kCaravanTutorial)) && (!isCastleBuilt() || !mpLand);
    Profile* profile = Profile::getInstance();
    int currentObstacle = -1;
    bool foundObstacle = false;
    int departure = -1;
    // A copy, since arriving at a spot changes states while the loop runs.
    const std::map<int, int> states = mpLandSave->SpotsStates;
    for (const auto& [spotId, state] : states) {
        switch (state) {
        case kSpotTravelledTo: {
            const std::vector<int> route = currentRoute();
            const int n = mpLandSave->CurrentObstacleIndex;
            if (n >= 0 && n < static_cast<int>(route.size())) {
                currentObstacle = route[static_cast<size_t>(n)];
                foundObstacle = true;
                const ChallengeManager* challenges = ChallengeManager::getInstance();
                // Three cases at a stop. If the profile names another caravan, the arrival was
                // never dealt with and runs now. If the challenges are all done, the caravan
                // leaves again after its pause. Otherwise it just stands and waits, without hints
                // while the tutorial is due.
                if (profile && profile->ActiveCaravan != currentObstacle) {
                    placeCaravanAtCurrentObstacle(false);
                    onCaravanTravelFinished();
                } else if (challenges && challenges->AreAllCaravanChallengesCompleted()) {
                    placeCaravanAtCurrentObstacle(false);
                    startTravellingToNextObstacle(0, true);
                } else {
                    placeCaravanAtCurrentObstacle(!(currentObstacle == 2 && tutorialPending));
                }
            } else {
                // The index is past the last stop, so the caravan stands at the end of the road
                // and arrives at the site.
                placeCaravanAtRouteEnd();
                onCaravanTravelFinished();
            }
            break;
        }
        case kSpotReached:
            placeCaravanAtSpot(spotId);
            onCaravanArrivedToSpot(spotId);
            break;
        case kSpotBuilt:
            if (mmBarriers.count(spotId)) {
                placeCaravanAtBarrier(spotId);
                if (const LandSpotDefinition* record = spotRecord(spotId); record && record->CanPayToPass)
                    refreshHintArrows();
            }
            break;
        case kSpotFinished:
            departure = spotId;
            break;
        default:
            break;
        }
    }
    // Nothing else has placed a caravan, but there is somewhere to go: it waits at the finished
    // village. Of several finished villages the one with the highest spot id is taken, since the
    // loop keeps the last.
    if (departure != -1 && !mpCaravan && (countSpotsInState(kSpotOpen) > 0 || countSpotsInState(kSpotWaitingBarrier) > 0))
        placeCaravanAtVillage(departure);
    // True when no caravan is parked at a village and none stands at a stop; refreshSpots then may
    // show question marks.
    mbNoCaravanTask = !(mpCaravan && mpCaravan->mbParkedAtVillage) && !foundObstacle;
    if (currentObstacle == 2 && tutorialPending) {
        MWScene* scene = mpScene;
        // The scene may be gone before the event comes: only the running
        // kingdom is asked.
        runOnEvent(kORVEventSceneChangedAfterAchievementCheck, [scene](const ORVEvent*) {
            kiln::Director* director = kiln::Director::getInstance();
            TutorialManager* manager = TutorialManager::getInstance();
            if (manager && director && director->getRunningScene() == scene)
                manager->playOrQueueTutorial(scene, kCaravanTutorial);
            return true;
        });
        return;
    }
    // Brings the profile's active caravan into line with the route; at the end of the route it
    // becomes -1, meaning none.
    if (profile && spotRecord(mpLandSave->TravellingToSpot)) {
        const std::vector<int> route = currentRoute();
        const int n = mpLandSave->CurrentObstacleIndex;
        const int active = n >= 0 && n < static_cast<int>(route.size()) ? route[static_cast<size_t>(n)] : -1;
        if (profile->ActiveCaravan != active)
            profile->ActiveCaravan = active;
    }
}

// The caravan stands where the obstacle's own path begins, that is, before the obstacle, because
// that path is walked only once the stop is done.
void LandLayer::placeCaravanAtCurrentObstacle(bool refreshHints)
{
    const std::vector<int> route = currentRoute();
    const int n = mpLandSave ? mpLandSave->CurrentObstacleIndex : -1;
    if (n < 0 || n >= static_cast<int>(route.size()))
        return;
    const int obstacle = route[static_cast<size_t>(n)];
    const MapPath* path = getPath(obstacle);
    if (!path)
        return;
    ensureCaravan(wagonFor(obstacle), [&](PathCaravan* c) { return c->mbWagon == wagonFor(obstacle); }, false);
    mpCaravan->placeAt(path->segments.front().start);
    if (refreshHints)
        refreshHintArrows();
}

void LandLayer::placeCaravanAtRouteEnd()
{
    const std::vector<int> route = currentRoute();
    if (route.empty())
        return;
    const MapPath* path = getPath(route.back());
    if (!path)
        return;
    ensureCaravan(wagonFor(route.back()), [&](PathCaravan* c) { return c->mbWagon == wagonFor(route.back()); },
                  false);
    // The far end of the last path is where the final leg would have ended.
    mpCaravan->placeAt(path->segments.back().end);
}

namespace {

// The kind wanted at a spot: that of the last obstacle of its own route
// (the wagon for an empty route).
bool landSpotWagon(const std::vector<int>& route, const std::map<int, bool>& wagons)
{
    if (route.empty())
        return true;
    auto it = wagons.find(route.back());
    return it != wagons.end() && it->second;
}

} // namespace

void LandLayer::placeCaravanAtSpot(int spotId)
{
    auto spot = mmSpots.find(spotId);
    if (spot == mmSpots.end())
        return;
    const kiln::Vec2 at = spot->second->getPosition();
    const bool wagon = landSpotWagon(routeOf(spotId), mmPathWagons);
    // The positions are compared exactly. That is enough here, as a caravan put at this spot
    // earlier got the very same coordinates; anything else is replaced.
    ensureCaravan(wagon, [&](PathCaravan* c) { return c->mbWagon == wagon && c->getPosition() == at; }, true);
    mpCaravan->placeArrived(at);
}

// The layout's own caravan place is preferred, so the caravan need not stand on top of the
// barrier; the barrier's position is used only when there is none.
void LandLayer::placeCaravanAtBarrier(int spotId)
{
    kiln::Vec2 at;
    if (auto it = mmCaravanSpotPositions.find(spotId); it != mmCaravanSpotPositions.end())
        at = it->second;
    else if (auto barrier = mmBarriers.find(spotId); barrier != mmBarriers.end())
        at = barrier->second->getPosition();
    else
        return;
    const bool wagon = landSpotWagon(routeOf(spotId), mmPathWagons);
    ensureCaravan(wagon, [&](PathCaravan* c) { return c->mbWagon == wagon && c->getPosition() == at; }, true);
    mpCaravan->placeAt(at);
}

void LandLayer::placeCaravanAtVillage(int spotId)
{
    kiln::Vec2 at;
    if (auto it = mmCaravanSpotPositions.find(spotId); it != mmCaravanSpotPositions.end())
        at = it->second;
    else if (auto village = mmVillages.find(spotId); village != mmVillages.end())
        at = village->second->getPosition();
    else
        return;
    const bool wagon = landSpotWagon(routeOf(spotId), mmPathWagons);
    ensureCaravan(wagon, [&](PathCaravan* c) { return c->mbWagon == wagon && c->getPosition() == at; }, true);
    mpCaravan->placeAt(at);
    // Tells a waiting caravan from one at a stop: refreshHintArrows gives it no arrow, and
    // initCaravans does not count it as having no task.
    mpCaravan->mbParkedAtVillage = true;
}

// Decides which single thing the map points at. A due tax hides the other hints; then comes the
// caravan, and the active village gets its arrow only if there is no caravan at all.
void LandLayer::refreshHintArrows()
{
    // A tax to collect comes first: the caravan and the village wait.
    bool taxDue = false;
    if (EntityGraphicalRepresentation* castle = getCastleEntity())
        taxDue = castle->getChildByTag(kCastleTaxMarkTag) != nullptr;
    for (const auto& [spotId, village] : mmVillages)
        taxDue = taxDue || village->hasExclamation();
    LandVillage* active = nullptr;
    for (const auto& [spotId, village] : mmVillages)
        if (village->mbActive) {
            active = village;
            break;
        }
    if (taxDue) {
        removeCaravanArrow();
        if (active)
            active->removeArrow();
        return;
    }
    if (mpCaravan) {
        // The built spot with the lowest id, or -1 if there is none.
        int lowestBuilt = -1;
        if (mpLandSave)
            for (const auto& [spotId, state] : mpLandSave->SpotsStates)
                if (state == kSpotBuilt) {
                    lowestBuilt = spotId;
                    break;
                }
        // With no built spot, or a built village, the caravan is pointed at unless it is parked.
        // At a built barrier the arrow shows only if the barrier can be passed by paying, since a
        // tap would otherwise lead to a mere message.
        if (lowestBuilt == -1 || !mmBarriers.count(lowestBuilt)) {
            if (!mpCaravan->mbParkedAtVillage)
                showCaravanArrow();
        } else if (const LandSpotDefinition* record = spotRecord(lowestBuilt); record && record->CanPayToPass) {
            showCaravanArrow();
        }
        return;
    }
    if (active)
        active->showArrow();
}

// The pulse is started even if the arrow is already there, while the arrow itself is made only
// once.
void LandLayer::showCaravanArrow()
{
    if (!mpCaravan)
        return;
    mpCaravan->startPulsating();
    if (mpCaravanArrow || !mpScene)
        return;
    mpCaravanArrow = TutorialArrow::create();
    if (!mpCaravanArrow)
        return;
    mpCaravanArrow->setAnchorPoint(kiln::Vec2(0.5f, 0));
    // The arrow is a child of the scene and not of the map, so the caravan's place goes through
    // world space. For a caravan 100 high at (400, 300) the arrow stands at (420, 360).
    const kiln::Vec2 at = mpScene->convertToNodeSpace(mpCaravan->getParent()->convertToWorldSpace(mpCaravan->getPosition()));
    mpCaravanArrow->setPosition(kiln::Vec2(at.x * 1.05f, at.y + 0.6f * mpCaravan->getContentSize().height));
    mpScene->addChild(mpCaravanArrow, kCaravanArrowZ, kCaravanArrowTag);
}

// Stops the pulse even when there is no arrow, because the two can be switched apart, as they are
// for a screenshot.
void LandLayer::removeCaravanArrow()
{
    if (mpCaravan)
        mpCaravan->stopPulsating();
    if (!mpCaravanArrow)
        return;
    mpCaravanArrow->removeFromParent();
    mpCaravanArrow = nullptr;
}

bool LandLayer::isCaravanArrowVisible() const
{
    return mpCaravanArrow && mpCaravanArrow->isVisible();
}

void LandLayer::setCaravanArrowVisible(bool visible)
{
    if (mpCaravanArrow)
        mpCaravanArrow->setVisible(visible);
}

// ---------------------------------------------------------------------------
// Reaching a spot

void LandLayer::tryToBuildVillageOnSpot(int spotId)
{
    // Asks for the village's name and, once that popup is accepted, marks the spot as built
    // straight away. Entering the village comes later, from the popup's callback.
    const LandSpotDefinition* record = spotRecord(spotId);
    if (!record || !mpScene || !mpLandSave || record->VillageId == -1)
        return;
    const int villageId = record->VillageId;
    auto onNamed = [this, spotId] {
        MWScene::PlayGameSound(kVillageNamedSound, false);
        if (auto village = mmVillages.find(spotId); village != mmVillages.end())
            enterVillage(village->second, {});
    };
    // The player names the village first; while another popup holds the
    // screen the build waits in miPendingSpotId.
    if (!mpScene->TryToAddPopup(kVillageNamePopup, new EnterVillageNameData(villageId, onNamed), false)) {
        // Nothing else has changed yet: the spot stays reached, and HandleEvent tries again when a
        // popup goes.
        miPendingSpotId = spotId;
        return;
    }
    miPendingSpotId = -1;
    setSpotState(spotId, kSpotBuilt);
    // The caravan's work is done with the village founded, so it goes without the shrinking
    // animation.
    if (mpCaravan) {
        mpCaravan->removeFromParentAndCleanup(true);
        mpCaravan = nullptr;
    }
    refreshSpots(true);
    if (Profile* profile = Profile::getInstance())
        profile->SetVillageStatus(villageId, 1);
    saveLandAndProfile();
}

// Plays the barrier's dialog and then sets the caravan up there. Both of the dialog's callbacks
// lead to the same step, and setUpAtBarrier itself sees to it that only the first has an effect.
void LandLayer::tryToSetupAtBarrier(int spotId)
{
    miPendingSpotId = -1;
    auto barrier = mmBarriers.find(spotId);
    if (barrier == mmBarriers.end())
        return;
    refreshSpots(true);
    // Without its dialog the caravan sets up at once rather than waiting
    // for a dialog that never ends. The dialog may end after this map has
    // gone (the notice queue outlives scenes): the map is looked up then.
    DefinitionsManager* store = landStore();
    // A story already told (a restart during it) sets up at once too.
    auto setUp = [spotId] {
        if (LandLayer* land = LandLayer::GetRunning())
            land->setUpAtBarrier(spotId);
    };
    if (DialogDefinition* dialog = store ? store->GetDialogDefinition(kBarrierDialog) : nullptr)
        dispatchEvent(new ORVEventDisplayDialog(new DisplayDialogData(dialog, -1, setUp, setUp)));
    else
        setUpAtBarrier(spotId);
}

void LandLayer::setUpAtBarrier(int spotId)
{
    auto barrier = mmBarriers.find(spotId);
    // Only a reached barrier is set up. The first call makes it built, so a further one ends here
    // and does not open the popup twice.
    if (barrier == mmBarriers.end() || getSpotState(spotId) != kSpotReached)
        return;
    // Must come before the call to onBarrierClicked, which ignores a barrier that is not built.
    setSpotState(spotId, kSpotBuilt);
    if (const LandSpotDefinition* record = spotRecord(spotId); record && record->CanPayToPass)
        refreshHintArrows();
    refreshSpots(true);
    onBarrierClicked(barrier->second);
    Save();
    mbCaravanJustArrived = false;
}

// Offers to pass the barrier for runes, or shows a plain message if it cannot be paid for. Reached
// by a tap and also from setUpAtBarrier.
void LandLayer::onBarrierClicked(LandBarrier* barrier)
{
    if (!barrier || !mpScene || getSpotState(barrier->miId) != kSpotBuilt)
        return;
    const int spotId = barrier->miId;
    const LandSpotDefinition* record = spotRecord(spotId);
    if (!record || !record->CanPayToPass) {
        mpScene->TryToAddPopup(kBarrierMessagePopup, new MessagePopupData(), true);
        return;
    }
    auto* data = new PassBarrierConfirmationPopupData();
    data->msTitle = MWScene::GetText("pass_barrier_h");
    data->msMessage = MWScene::GetText("pass_barrier_t");
    data->miCost = record->PassPrice;
    const int price = record->PassPrice;
    MWScene* scene = mpScene;
    data->mOnConfirm = [this, scene, spotId, price] {
        static const std::string kReason = "pass barrier popup";
        Profile* profile = Profile::getInstance();
        // Asked at the moment of confirming, as the amount may have changed while the popup was
        // open. With a price of 5 and only 3 runes the popup for more currency is called up,
        // nothing is spent, and the barrier stays.
        if (!profile || profile->GetCurrencyAmount(2) < price) {
            scene->ShowPopupForMoreCurrency(2, kReason);
            return;
        }
        profile->AddRunes(-price, kReason);
        if (TopBar* bar = scene->GetTopBar())
            bar->Refresh(0x20, true);
        scene->ClosePopup(kPassBarrierPopup);
        // A paid barrier is finished like a village, which opens the spots behind it. The runes
        // spent and the new states are then saved together.
        completeVillageOnSpot(spotId);
        saveLandAndProfile();
        if (mpCaravan)
            removeCaravanArrow();
        refreshSpots(true);
    };
    data->mOnCancel = [scene] { scene->ClosePopup(kPassBarrierPopup); };
    mpScene->TryToAddPopup(kPassBarrierPopup, data, true);
}

// ---------------------------------------------------------------------------
// Leaving the map

void LandLayer::collectAllBonusDrops(std::function<void()> done)
{
    // A tax drop paid by a build still on show is put down first, so that
    // it is gathered with the rest.
    spawnPendingDecorDrop();
    // With nothing to gather, done runs at once, before this method returns; otherwise it runs 0.9
    // seconds later. Callers have to cope with both.
    if (!mpBonusDropLayer || mpBonusDropLayer->getChildren().empty()) {
        if (done)
            done();
        return;
    }
    // A copy of the list, so a drop that leaves the layer while being collected does not upset the
    // loop.
    const auto drops = mpBonusDropLayer->getChildren();
    for (kiln::Node* node : drops)
        if (auto* drop = dynamic_cast<BonusDrop*>(node); drop && drop->GetState() == kBonusDropBounce)
            drop->ChangeState(kBonusDropCollect);
    // Without this the drops just gathered would be put on the map again at the next entry, by
    // onEnterTransitionDidFinish.
    if (mpLandSave)
        mpLandSave->BonusDrops.clear();
    if (!done)
        return;
    // Touches rest while the drops fly, and the earlier setting comes back afterwards. With no
    // done to call, the touches are never turned off.
    const bool interactive = mbInteractive;
    mbInteractive = false;
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.9f), kiln::CallFunc::create([this, interactive, done] {
                                         // A map being left stays without touches.
                                         mbInteractive = interactive && !mbLeaving;
                                         done();
                                     }),
                                     nullptr));
}

// The one way out of the map. It silences notices, touches and caravan arrivals, gathers the
// drops, saves, and only then asks the factory for the next scene. The factory runs late, while
// this map is still alive, so it may use the map's nodes.
void LandLayer::changeScene(std::function<kiln::Scene*()> factory)
{
    // The map is left once: a second tap on a village, or the back key,
    // while the first change gathers the drops would replace the scene again.
    if (mbLeaving)
        return;
    mbLeaving = true;
    if (mpScene)
        mpScene->SetNotificationsEnabled(false);
    mbInteractive = false;
    mbIgnoreCaravanArrival = true;
    collectAllBonusDrops([this, factory] {
        // After the gathering, so that what the drops gave is part of the save.
        saveLandAndProfile(true);
        if (factory)
            if (kiln::Scene* next = factory())
                kiln::Director::getInstance()->replaceScene(next);
    });
}

void LandLayer::onVillageClicked(LandVillage* village)
{
    if (!village)
        return;
    const int state = getSpotState(village->miId);
    // A tap on a finished village with a tax due collects the tax first and does not enter. The
    // mark is found in the icon layer by the village's id plus a fixed offset, which keeps its tag
    // apart from others there.
    if ((state == kSpotFinished || state == kSpotLeft) &&
        mpVillageIconLayer->getChildByTag(village->miId + LandVillage::kExclamationTag)) {
        collectVillageTaxes(village);
        return;
    }
    if (state == kSpotBuilt || state == kSpotFinished || state == kSpotLeft)
        enterVillage(village, {});
}

// Leaves for a village and hands the events over to its scene, to be posted once it has been
// entered. If the village has no definition, the events are deleted here, as no scene will take
// them.
void LandLayer::enterVillage(LandVillage* village, std::vector<ORVEvent*> events)
{
    DefinitionsManager* store = landStore();
    const LandSpotDefinition* record = village ? spotRecord(village->miId) : nullptr;
    VillageDefinition* definition = record && store ? store->GetVillageDefinition(record->VillageId) : nullptr;
    if (!definition) {
        for (ORVEvent* event : events)
            delete event;
        return;
    }
    kiln::Node* map = mpMapNode;
    const kiln::Vec2 at = village->getPosition();
    changeScene([map, at, definition, events]() -> kiln::Scene* {
        // Worked out only when the change happens, since the map may have moved while the drops
        // were gathered. The inner factory gets just the result, because the map may be gone when
        // it runs.
        const kiln::Vec2 world = map->convertToWorldSpace(at);
        return TransitionCloudsZoomIn::create(
            [world, definition, events]() -> kiln::Scene* {
                kiln::log("%f %f", static_cast<double>(world.x), static_cast<double>(world.y));
                definition->RefreshEntityLists();
                VillageScene* scene = VillageScene::create(definition, 1, 1, nullptr);
                // The clouds are already closing, and the transition needs some scene: the kingdom
                // is built anew and the events are deleted, as they were meant for the village.
                if (!scene) {
                    for (ORVEvent* event : events)
                        delete event;
                    kiln::log("LandLayer: village %d cannot be shown; the kingdom stays", definition->GetId());
                    return KingdomScene::create();
                }
                // An entry that just closed the village shows its endless
                // challenges itself.
                if (!scene->IsClosedVillageEntry())
                    scene->PostEventAfterEnter(new ORVEvent("ShowEndlessChallenges", kORVEventShowEndlessChallenges,
                                                            new ORVEventData<int>(definition->GetId())));
                // Posted after the endless challenges, in the order they were given.
                for (ORVEvent* event : events)
                    scene->PostEventAfterEnter(event);
                return scene;
            },
            world, 5.0f);
    });
}

void LandLayer::enterLastActiveVillage(const std::string& questId)
{
    Profile* profile = Profile::getInstance();
    DefinitionsManager* store = landStore();
    if (!profile || !store || !mpLandSave)
        return;
    int villageId = -1;
    // Status 1 is asked for first, then 3, then 4: a village with status 1 is chosen even if
    // others have status 3 or 4.
    for (int status : {1, 3, 4})
        if (villageId == -1)
            villageId = profile->FindLastVillageWithStatus(status);
    // With no village found by status, the map's own spots decide. The loop does not stop at a
    // match, so the one with the highest spot id wins; village 1 is passed over.
    if (villageId == -1)
        for (const auto& [spotId, state] : mpLandSave->SpotsStates) {
            const LandSpotDefinition* record = spotRecord(spotId);
            if ((state == kSpotBuilt || state == kSpotFinished || state == kSpotLeft) && record &&
                record->VillageId != -1 && record->VillageId != 1)
                villageId = record->VillageId;
        }
    const LandSpotDefinition* spot = villageId == -1 ? nullptr : store->GetVillageLandSpotDefinition(villageId);
    auto village = spot ? mmVillages.find(spot->SpotId) : mmVillages.end();
    // The chosen village may not be on this map; then the kingdom stays as it is.
    if (village == mmVillages.end()) {
        kiln::log("LandLayer: no village of this map to open the royal quests in (village %d)", villageId);
        return;
    }
    enterVillage(village->second,
                 {new ORVEvent("open royal quests", kORVEventOpenRoyalQuests, new ActionStringIntData(questId, 0))});
}

// Saved drops appear only once the transition has ended, so the player sees them fall. Without
// any, neither the drops nor the event that announces them come.
void LandLayer::onEnterTransitionDidFinish()
{
    kiln::Layer::onEnterTransitionDidFinish();
    if (!mpLandSave || mpLandSave->BonusDrops.empty())
        return;
    spawnSavedBonusDrops();
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventBonusesSpawnedFromVillage", kORVEventBonusesSpawnedFromVillage));
}
