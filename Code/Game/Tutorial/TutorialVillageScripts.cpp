// The tutorial's scripts of village buildings, board entries, the portal and leaderboards' ways in.
#include <algorithm>
#include <memory>

#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "Data/BoosterDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "Kingdom/PortalPopup.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Social/LeaderboardPopup.h"
#include "Social/SocialManager.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScriptSteps.h"
#include "UI/MWPopup.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageLayout.h"
#include "Village/VillageScene.h"
#include "kiln/math/Vec2.h"

namespace {

using namespace TutorialScripts;

// The game's ids these scripts lead the player to.
constexpr int kVillageScriptsShip = 120;
constexpr int kVillageScriptsCamp = 96;
constexpr int kVillageScriptsSignpost = 169;
constexpr int kVillageScriptsSeaHall = 130;
constexpr int kVillageScriptsMineHall = 134;
constexpr int kVillageScriptsTownHall = 118;
constexpr int kVillageScriptsFirstStoryTier = 1001;
constexpr int kVillageScriptsTutorialBooster = 75;
// The mine's staple food the food lesson makes sure of: our barley (our 2,
// the wool, feeds nobody in the mine).
constexpr int kVillageScriptsFoodResource = 1;
constexpr int kVillageScriptsFoodNeeded = 10;
constexpr int kVillageScriptsPortalIconTag = 151;
// The first village's spot of the fields, and the lesson a building put up
// there brings (the book's story challenges).
constexpr int kVillageScriptsFieldsSpot = 501;
constexpr int kVillageScriptsBookLesson = 42;

VillageScene* villageScriptsScene(MWScene* scene)
{
    auto* village = dynamic_cast<VillageScene*>(scene);
    return village && village->GetVillageDefinition() ? village : nullptr;
}

VillageScene* villageScriptsRunningVillage()
{
    return villageScriptsScene(StepsRunningScene());
}

MWPopup* villageScriptsPopupOf(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<ORVEventData<MWPopup*>>() : nullptr;
    return data ? data->GetValue() : nullptr;
}

// Shows the dialog's lines, then `then`. A forced dialog that queues
// nothing (or does not exist) declines the script; one that is not forced
// and has nothing left to say completes it at once.
Result villageScriptsDialog(TutorialManager& manager, int dialogId, bool forced, std::function<void()> then)
{
    DialogDefinition* dialog = StepsDialog(dialogId);
    if (!dialog)
        return Result::Declined;
    if (forced)
        return manager.displayDialog(dialog, -1, true, std::move(then), {}) ? Result::Started : Result::Declined;
    bool nothingShown = false;
    manager.displayDialog(dialog, -1, false, std::move(then), [&nothingShown] { nothingShown = true; });
    return nothingShown ? Result::Completed : Result::Started;
}

// The scene, the profile with its achievements (and the village's scene
// when asked first), written to the container in one go.
void villageScriptsSave(VillageScene* village, bool sceneFirst, std::function<void()> between = {})
{
    CloudSaveManager* store = CloudSaveManager::getInstance();
    if (store)
        store->startSaveTransaction();
    Profile* profile = Profile::getInstance();
    if (sceneFirst && village)
        village->Save();
    if (profile)
        profile->SaveWithAchievements();
    if (!sceneFirst && village)
        village->Save();
    if (between)
        between();
    if (store)
        store->finishSaveTransaction();
}

// Village ship bonus drop.
Result playShipBonusDrop(TutorialManager&, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    // Without the ship there is nothing to tap: the request waits.
    if (!village || village->GetVillageDefinition()->GetEntityCount(kVillageScriptsShip) < 1)
        return Result::Declined;
    village->TutorialSuggestClickingOnEntity(kVillageScriptsShip, [](bool clicked) {
        VillageScene* running = villageScriptsRunningVillage();
        if (!clicked || !running)
            return;
        running->CollectAllBonusDrops([] {
            dispatchEvent(new ORVEvent("ORVEventType::kORVEventChangeChallangeTier", kORVEventChangeChallangeTier,
                                       new ORVEventData<kiln::Vec2>(kiln::Vec2(kVillageScriptsFirstStoryTier, 1))));
            villageScriptsSave(villageScriptsRunningVillage(), false, StepsFinish(1));
        });
    });
    return Result::Started;
}

// Whether a building stands on the village's fields' spot (the camp's).
bool villageScriptsFieldsSpotBuilt(VillageScene* village)
{
    for (const MapSlotDefinition* slot : village->GetLayout().GetSlotsOfSpotType(kVillageScriptsFieldsSpot))
        if (slot && !slot->IsFree())
            return true;
    return false;
}

// Village build camp.
Result playBuildCamp(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!village || !definitions || !definitions->GetEntityDefinition(kVillageScriptsCamp))
        return Result::Declined;
    // The camp stands already (the game ended after its build was saved,
    // before its build mode was over): nothing is left to buy, and a second
    // camp would be asked for in vain for ever. The lesson is over.
    if (village->GetVillageDefinition()->GetEntityCount(kVillageScriptsCamp) > 0) {
        // What the end of its build mode would have asked for, asked for
        // now: the fields' spot built on brings the book's lesson.
        if (villageScriptsFieldsSpotBuilt(village) && !manager.wasTutorialPlayed(kVillageScriptsBookLesson))
            manager.addToQueue(kVillageScriptsBookLesson);
        return Result::Completed;
    }
    village->TutorialSuggestBuyingEntity(kVillageScriptsCamp, StepsFinish(2));
    villageScriptsSave(village, true);
    return Result::Started;
}

// Village enter fields (and its second chance once nothing is left to buy).
Result playEnterFields(MWScene* scene, int type)
{
    VillageScene* village = villageScriptsScene(scene);
    if (!village || !village->GetMapIcon(VillageScene::kFieldsIconTag))
        return Result::Declined;
    if (type == 4) {
        TutorialManager* manager = TutorialManager::getInstance();
        VillageDefinition* definition = village->GetVillageDefinition();
        if (!manager || !manager->wasTutorialPlayed(3))
            return Result::Declined;
        for (int kind = VillageDefinition::kBuilding; kind <= VillageDefinition::kTool; ++kind)
            if (definition->CountAvailableEntities(kind, nullptr, true) > 0)
                return Result::Declined;
    }
    village->TutorialSuggestEnteringFields(StepsFinish(type));
    return Result::Started;
}

// The name the player gives the village ends the signpost's lesson, in this
// scene or a later one (the naming popup the signpost opens may come before
// the lesson's finger does): the wait outlives the scene and is one.
void villageScriptsWaitForTheName(TutorialManager& manager)
{
    if (manager.HasLastingListener(9))
        return;
    auto* listener = new ORVEventListenerFunctional([](ORVEventListenerFunctional*, const ORVEvent*) {
        VillageScene* named = villageScriptsRunningVillage();
        TutorialManager* owner = TutorialManager::getInstance();
        if (!named || !owner)
            return false;
        named->SetCaravanAllowed(true);
        owner->finishWaitingTutorial(9);
        owner->DropLastingListener(9);
        return false;
    });
    addEventListener(listener, kORVEventVillageNameChanged);
    manager.AddLastingListener(9, listener);
}

// The signpost's lesson once the carved signpost stands: the finger on it,
// whose tap opens the naming popup.
void villageScriptsTapTheSignpost(TutorialManager& manager, VillageScene* village)
{
    villageScriptsWaitForTheName(manager);
    village->TutorialSuggestClickingOnEntity(kVillageScriptsSignpost, [](bool) {});
}

// Village signpost tutorial: buy the signpost, tap it, name the village.
Result playSignpost(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    if (!village || StepsVillageId(scene) != 1)
        return Result::Declined;
    if (village->GetVillageDefinition()->GetEntityCount(kVillageScriptsSignpost) != 0) {
        // The carved signpost stands already: put up before the lesson's turn
        // came (bought while another lesson held the player), or before the
        // game ended mid-lesson. With the village named the lesson is over;
        // otherwise it goes on at the tap that names the village.
        if (village->GetVillageDefinition()->villageRenamed) {
            village->SetCaravanAllowed(true);
            return Result::Completed;
        }
        village->SetCaravanAllowed(false);
        villageScriptsTapTheSignpost(manager, village);
        return Result::Started;
    }
    village->SetCaravanAllowed(false);
    village->TutorialSuggestBuyingEntity(kVillageScriptsSignpost, [] {
        VillageScene* running = villageScriptsRunningVillage();
        TutorialManager* owner = TutorialManager::getInstance();
        if (running && owner)
            villageScriptsTapTheSignpost(*owner, running);
    });
    return Result::Started;
}

// Village enter fields for rune: double the year with runes, then enter.
Result playEnterFieldsForRunes(TutorialManager& manager, MWScene* scene)
{
    if (!scene || !dynamic_cast<EnterFieldPopup*>(scene->GetTopPopup()))
        return Result::Declined;
    return villageScriptsDialog(manager, 8, true, [] {
        MWScene* running = StepsRunningScene();
        auto* popup = running ? dynamic_cast<EnterFieldPopup*>(running->GetTopPopup()) : nullptr;
        if (!popup) {
            // The popup went while the lines were said: the lesson comes again.
            StepsCancel(10)();
            return;
        }
        popup->SuggestDoubleMoves([popup](bool entered) {
            // Not entered: the popup is going, and its finger with it.
            if (!entered) {
                StepsCancel(10)();
                return;
            }
            popup->RemoveFinger();
            StepsFinish(10)();
        });
    });
}

// Not enough cash to enter puzzles: close the popup, then the market.
Result playNotEnoughCash(TutorialManager& manager, MWScene* scene)
{
    MWPopup* top = villageScriptsScene(scene) ? scene->GetTopPopup() : nullptr;
    if (!top || (top->GetPopupType() != 3 && top->GetPopupType() != 4))
        return Result::Declined;
    // Whether the lesson still waits for the popup to go: left before that,
    // the lesson comes again; once it has gone (the market pointed at), the
    // lesson stays current for the next scene's resume.
    auto waitingForThePopup = std::make_shared<bool>(true);
    const Result result = villageScriptsDialog(manager, 124, true, [waitingForThePopup] {
        MWScene* running = StepsRunningScene();
        MWPopup* popup = running ? running->GetTopPopup() : nullptr;
        if (auto* field = dynamic_cast<EnterFieldPopup*>(popup))
            field->SuggestClosing();
        else if (auto* cave = dynamic_cast<EnterCavePopup*>(popup))
            cave->SuggestClosing();
        TutorialManager* owner = TutorialManager::getInstance();
        if (!owner)
            return;
        StepsWait(*owner, kORVEventPopupDestroyed, [waitingForThePopup](const ORVEvent*) {
            *waitingForThePopup = false;
            if (VillageScene* village = villageScriptsRunningVillage())
                village->TutorialSuggestOpeningMarket(StepsFinish(29));
            return true;
        });
    });
    if (result == Result::Started)
        manager.SetSceneChangeCleanup([waitingForThePopup] {
            if (*waitingForThePopup)
                StepsCancel(29)();
        });
    return result;
}

// Village enter sea: the harbour's icon, then the ship's loads one by one.
Result playEnterSea(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    if (!village || StepsVillageId(scene) != 3 ||
        village->GetVillageDefinition()->GetEntityCount(kVillageScriptsSeaHall) < 1)
        return Result::Declined;
    village->TutorialSuggestOpeningEnterSeaPopup();
    StepsWait(manager, kORVEventPopupWillOpen, [](const ORVEvent* event) {
        auto* popup = dynamic_cast<EnterSeaPopup*>(villageScriptsPopupOf(event));
        TutorialManager* owner = TutorialManager::getInstance();
        if (!popup || !owner)
            return false;
        // Guided, the first loading of a village with nothing of a kind in
        // stock may load one all the same: the lesson can always go on.
        popup->SetGuidedMode(true);
        DialogDefinition* first = StepsDialog(137);
        if (!first)
            return false;
        owner->displayDialog(first, -1, true, [] {
            MWScene* running = StepsRunningScene();
            auto* sea = running ? dynamic_cast<EnterSeaPopup*>(running->FindPopup(EnterSeaPopup::kType)) : nullptr;
            if (!sea)
                return;
            sea->SuggestSelectingMineResourcesSlot([] {
                TutorialManager* tutorials = TutorialManager::getInstance();
                DialogDefinition* second = StepsDialog(138);
                if (!tutorials || !second)
                    return;
                tutorials->displayDialog(second, -1, true, [] {
                    MWScene* current = StepsRunningScene();
                    auto* loading = current ? dynamic_cast<EnterSeaPopup*>(current->FindPopup(EnterSeaPopup::kType))
                                            : nullptr;
                    if (!loading)
                        return;
                    loading->SuggestSelectingFarmResourcesSlot([] {
                        MWScene* last = StepsRunningScene();
                        auto* ship = last ? dynamic_cast<EnterSeaPopup*>(last->FindPopup(EnterSeaPopup::kType))
                                          : nullptr;
                        if (ship)
                            ship->SuggestEnteringSea(StepsFinish(31));
                    });
                }, {});
            });
        }, {});
        return false;
    });
    return Result::Started;
}

// Village enter mine: played once the player leaves the village.
Result playEnterMine(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    if (!village || StepsVillageId(scene) != 2 ||
        village->GetVillageDefinition()->GetEntityCount(kVillageScriptsMineHall) < 1)
        return Result::Declined;
    village->TutorialSuggestOpeningEnterMinePopup(false);
    manager.SetSceneChangeCleanup(StepsFinish(32));
    return Result::Started;
}

// What the village's stock is worth as food, and whether resource 2 is
// among it (the walk stops once it is worth more than 9).
std::pair<int, bool> villageScriptsFoodInStock(const VillageDefinition* village)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    int sum = 0;
    bool hasFood = false;
    for (const auto& [id, count] : village->resourceQuantities) {
        const ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(id) : nullptr;
        if (count <= 0 || !resource || resource->mineMovesPerUnit <= 0)
            continue;
        sum += count * resource->mineMovesPerUnit;
        hasFood = hasFood || id == kVillageScriptsFoodResource;
        if (sum > kVillageScriptsFoodNeeded - 1)
            break;
    }
    return {sum, hasFood};
}

// Whether the player's mine tier was reached (finish) or the popup closed
// first (cancel, or finish when asked): one of the two ends the wait of the
// other.
void villageScriptsWaitForMineTier(TutorialManager& manager, int type, bool finishOnClose)
{
    auto tierWait = std::make_shared<ORVEventListenerFunctional*>(nullptr);
    *tierWait = StepsWait(manager, kORVEventReachedMineTier, [type, tierWait](const ORVEvent*) {
        *tierWait = nullptr;
        StepsFinish(type)();
        return true;
    });
    StepsWait(manager, kORVEventPopupClosed, [type, tierWait, finishOnClose](const ORVEvent* event) {
        MWPopup* popup = villageScriptsPopupOf(event);
        if (!popup || popup->GetPopupType() != EnterMinePopup::kType)
            return false;
        if (*tierWait) {
            if (TutorialManager* owner = TutorialManager::getInstance())
                owner->DropScriptListener(*tierWait);
            *tierWait = nullptr;
            (finishOnClose ? StepsFinish(type) : StepsCancel(type))();
        }
        return true;
    });
    if (finishOnClose)
        manager.SetSceneChangeCleanup([type, tierWait] {
            if (*tierWait)
                StepsFinish(type)();
        });
}

// Enter mine using food: the popup offers enough food, the finger shows
// what to load.
Result playEnterMineWithFood(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    auto* popup = village ? dynamic_cast<EnterMinePopup*>(village->FindPopup(EnterMinePopup::kType)) : nullptr;
    // A popup already taken down the mine has nothing left to load: the
    // lesson waits for its next opening instead of being told over the mine.
    if (!popup || popup->HasEntered())
        return Result::Declined;
    const auto [sum, hasFood] = villageScriptsFoodInStock(village->GetVillageDefinition());
    const int current = popup->GetFoodAmount(kVillageScriptsFoodResource);
    int amount = current;
    if (sum == 0)
        amount = current + kVillageScriptsFoodNeeded;
    else if (sum < kVillageScriptsFoodNeeded)
        amount = current - sum + kVillageScriptsFoodNeeded;
    else if (!hasFood)
        amount = 1;
    if (amount != current) {
        popup->SetFoodAmount(kVillageScriptsFoodResource, std::max(0, amount));
        popup->RefreshFoodTileById(kVillageScriptsFoodResource);
    }
    const auto pointAtFood = [] {
        MWScene* running = StepsRunningScene();
        if (auto* mine = running ? dynamic_cast<EnterMinePopup*>(running->FindPopup(EnterMinePopup::kType)) : nullptr)
            mine->SuggestSelectingFood();
    };
    if (DialogDefinition* dialog = StepsDialog(133))
        manager.displayDialog(dialog, -1, true, pointAtFood, {});
    villageScriptsWaitForMineTier(manager, 34, false);
    return Result::Started;
}

// Enter mine and change tier.
Result playMineTier(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    const VillageRules* rules = village ? village->GetVillageDefinition()->GetRules() : nullptr;
    const Profile* profile = Profile::getInstance();
    if (!rules || !village->GetMapIcon(VillageScene::kMineIconTag) || !profile ||
        profile->GetCurrencyAmount(2) < rules->GetChangeTierPrice())
        return Result::Declined;
    village->TutorialSuggestOpeningEnterMinePopup(true);
    StepsWait(manager, kORVEventPopupWillOpen, [](const ORVEvent* event) {
        auto* popup = dynamic_cast<EnterMinePopup*>(villageScriptsPopupOf(event));
        TutorialManager* owner = TutorialManager::getInstance();
        if (!popup || !owner)
            return false;
        popup->PointAtGoButton();
        villageScriptsWaitForMineTier(*owner, 36, true);
        return false;
    });
    return Result::Started;
}

// Village painter: the town hall's menu, then its paint button.
Result playPainter(TutorialManager&, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    if (!village)
        return Result::Declined;
    village->TutorialSuggestClickingOnEntity(kVillageScriptsTownHall, [](bool) {
        TutorialManager* owner = TutorialManager::getInstance();
        if (!owner)
            return;
        StepsWait(*owner, kORVEventVillageBuildingMenuFadedIn, [](const ORVEvent* event) {
            const auto* data = event->GetDataAs<ORVEventData<VillageBuildingMenu*>>();
            if (!data || !data->GetValue())
                return false;
            data->GetValue()->showPaintButtonPointer();
            StepsFinish(40)();
            return true;
        });
    });
    return Result::Started;
}

// Village swipe.
Result playSwipe(TutorialManager& manager, MWScene* scene)
{
    if (!villageScriptsScene(scene) || StepsVillageId(scene) != 3)
        return Result::Declined;
    return villageScriptsDialog(manager, 127, true, [scene] {
        // Said over the scene of the request, when it still shows.
        if (VillageScene* village = villageScriptsRunningVillage(); village && village == scene)
            village->TutorialSuggestSwipe(StepsFinish(41));
    });
}

// Village booster: the portal sells the lesson's booster.
Result playBooster(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = villageScriptsScene(scene);
    const BoosterDefinition* booster = village ? village->GetVillageDefinition()->GetRolledToolsBooster() : nullptr;
    const Profile* profile = Profile::getInstance();
    if (!booster || !village->GetMapIcon(kVillageScriptsPortalIconTag) || !StepsPopupsClear(scene) || !profile ||
        profile->GetCurrencyAmount(booster->priceCurrency) < booster->price)
        return Result::Declined;
    // The waits, and whether each still waits when the scene goes.
    auto opening = std::make_shared<ORVEventListenerFunctional*>(nullptr);
    auto bought = std::make_shared<ORVEventListenerFunctional*>(nullptr);
    const Result result = villageScriptsDialog(manager, 126, true, [opening, bought] {
        VillageScene* running = villageScriptsRunningVillage();
        TutorialManager* owner = TutorialManager::getInstance();
        if (!running || !owner)
            return;
        running->GetVillageDefinition()->SetRolledToolsBooster(kVillageScriptsTutorialBooster);
        running->TutorialSuggestOpeningPortalPopup();
        *opening = StepsWait(*owner, kORVEventPopupWillOpen, [](const ORVEvent* event) {
            if (auto* portal = dynamic_cast<PortalPopup*>(villageScriptsPopupOf(event)))
                portal->ShowTutorialFinger();
            return false;
        });
        *bought = StepsWait(*owner, kORVEventToolsBoosterBought, [opening, bought](const ORVEvent*) {
            if (TutorialManager* tutorials = TutorialManager::getInstance(); tutorials && *opening)
                tutorials->DropScriptListener(*opening);
            *opening = nullptr;
            *bought = nullptr;
            StepsFinish(33)();
            return true;
        });
    });
    if (result == Result::Started)
        manager.SetSceneChangeCleanup([opening, bought] {
            if (*opening || *bought)
                StepsCancel(33)();
        });
    return result;
}

// A wait that finishes the type once the leaderboards' book opens.
void villageScriptsFinishOnBook(TutorialManager& manager, int eventType, int type)
{
    StepsWait(manager, eventType, [type](const ORVEvent* event) {
        MWPopup* popup = villageScriptsPopupOf(event);
        if (!popup || popup->GetPopupType() != LeaderboardPopup::kType)
            return false;
        StepsFinish(type)();
        return true;
    });
}

// Village enter leaderboards.
Result playEnterLeaderboards(TutorialManager& manager, MWScene* scene)
{
    VillageScene* village = dynamic_cast<VillageScene*>(scene);
    if (!village || !SocialManager::isAnySocialFrameworkAvailable() ||
        !village->GetMapIcon(VillageScene::kSettlementIconTag))
        return Result::Declined;
    village->TutorialSuggestOpeningLeaderboardsPopup();
    villageScriptsFinishOnBook(manager, kORVEventPopupWillOpen, 37);
    return Result::Started;
}

// Inviting friends: the book opens on the friends' leaderboard.
Result playInvitingFriends(TutorialManager& manager, MWScene* scene)
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!profile || profile->NewPlayerSinceVersion1_4 || !SocialManager::isAnySocialFrameworkAvailable() ||
        !dynamic_cast<VillageScene*>(scene) || !manager.wasTutorialPlayed(55) || !manager.wasTutorialPlayed(37) ||
        !profile->ShowLeaderboardsIcon || !definitions || !definitions->serverFeaturesEnabled)
        return Result::Declined;
    return villageScriptsDialog(manager, 216, false, [scene] {
        LeaderboardPopup::SetLastTab(LeaderboardPopup::kTabLeaderboard);
        VillageScene* village = villageScriptsRunningVillage();
        TutorialManager* owner = TutorialManager::getInstance();
        if (!village || village != scene || !owner)
            return;
        village->TutorialSuggestOpeningLeaderboardsPopup();
        villageScriptsFinishOnBook(*owner, kORVEventPopupOpened, 56);
    });
}

} // namespace

namespace TutorialScripts {

const std::vector<Script>& VillageScripts()
{
    static const std::vector<Script> scripts = {
        {1, playShipBonusDrop, {}},
        {2, playBuildCamp, {}},
        {3, [](TutorialManager&, MWScene* scene) { return playEnterFields(scene, 3); }, {}},
        {4, [](TutorialManager&, MWScene* scene) { return playEnterFields(scene, 4); }, {}},
        {9, playSignpost, {}},
        {10, playEnterFieldsForRunes, {8}},
        {29, playNotEnoughCash, {124}},
        {31, playEnterSea, {137, 138}},
        {32, playEnterMine, {}},
        {33, playBooster, {126}},
        {34, playEnterMineWithFood, {133}},
        {36, playMineTier, {}},
        {37, playEnterLeaderboards, {}},
        {40, playPainter, {}},
        {41, playSwipe, {127}},
        {56, playInvitingFriends, {216}},
    };
    return scripts;
}

} // namespace TutorialScripts
