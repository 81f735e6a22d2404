// The tutorial's scripts of the kingdom map: the first village finished
// (on to the next site), the caravan held at its second obstacle until the
// castle stands, naming the kingdom, the end game, and the way back to the
// first village for the grass.
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/StartEndGamePopup.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScriptSteps.h"
#include "UI/MWPopup.h"

namespace {

using namespace TutorialScripts;

constexpr int kKingdomScriptsLand = 1;
// The grass of the next village: its puzzle is found in the first one.
constexpr int kKingdomScriptsGrassPuzzle = 159;
constexpr int kKingdomScriptsCastleButton = 1;
constexpr int kKingdomScriptsCastleObstacle = 2;

KingdomScene* kingdomScriptsScene(MWScene* scene)
{
    return dynamic_cast<KingdomScene*>(scene);
}

KingdomScene* kingdomScriptsRunningKingdom()
{
    return kingdomScriptsScene(StepsRunningScene());
}

bool kingdomScriptsGrassUnlocked()
{
    const Profile* profile = Profile::getInstance();
    return profile && profile->IsPuzzleUnlocked(kKingdomScriptsGrassPuzzle);
}

// The state of a spot of land 1, -2 when the land or its save is missing.
int kingdomScriptsSpotState(int spotId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    LandDefinition* land = store ? store->GetLandDefinition(kKingdomScriptsLand) : nullptr;
    if (!land || !land->Save)
        return -2;
    if (!land->Save->IsLoaded() && land->Save->Load() != Success)
        return -2;
    return land->Save->GetSpotState(spotId);
}

// The dialog's lines forced; then runs next. Declines when the dialog is
// missing or nothing could be queued.
Result kingdomScriptsForcedDialog(TutorialManager& manager, int dialogId, std::function<void()> next)
{
    DialogDefinition* dialog = StepsDialog(dialogId);
    if (!dialog || !manager.displayDialog(dialog, -1, true, std::move(next), {}))
        return Result::Declined;
    return Result::Started;
}

// Kingdom first village finished: on to the next site, once the grass
// that opens it has been found.
Result playFirstVillageFinished(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 15;
    if (!kingdomScriptsScene(scene) || kingdomScriptsSpotState(1) != 7)
        return Result::Declined;
    return kingdomScriptsForcedDialog(manager, 21, [] {
        if (!kingdomScriptsGrassUnlocked()) {
            StepsFinish(type)();
            return;
        }
        if (KingdomScene* kingdom = kingdomScriptsRunningKingdom())
            kingdom->TutorialSuggestClickingOnSpot(2, StepsFinish(type));
    });
}

// Kingdom arrived at second obstacle: the caravan waits there until the
// castle is built.
Result playSecondObstacle(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 16;
    KingdomScene* kingdom = kingdomScriptsScene(scene);
    if (!kingdom || kingdom->IsFirstDecorBuilt())
        return Result::Declined;
    return kingdomScriptsForcedDialog(manager, 122, [] {
        KingdomScene* running = kingdomScriptsRunningKingdom();
        if (!running)
            return;
        running->PrepareCastleSuggestion();
        running->TutorialSuggestBuyingCastle(kKingdomScriptsCastleButton, [] {
            if (KingdomScene* map = kingdomScriptsRunningKingdom())
                map->ContinueCaravanAtObstacle(kKingdomScriptsCastleObstacle, StepsFinish(type));
        });
    });
}

// Kingdom change name: once the second site is settled.
Result playChangeName(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 35;
    const int state = kingdomScriptsSpotState(2);
    if (!kingdomScriptsScene(scene) || state < 6 || state > 8)
        return Result::Declined;
    return kingdomScriptsForcedDialog(manager, 125, [] {
        if (KingdomScene* kingdom = kingdomScriptsRunningKingdom())
            kingdom->TutorialSuggestChangingKingdomName(StepsFinish(type));
    });
}

// Start end game: every village completed; the end game's popup, and a
// word after each time it closes while the player stays on the map.
Result playStartEndGame(TutorialManager& manager, MWScene* scene)
{
    constexpr int type = 58;
    const Profile* profile = Profile::getInstance();
    if (!kingdomScriptsScene(scene) || !profile || !profile->AreAllVillagesCompleted())
        return Result::Declined;
    return kingdomScriptsForcedDialog(manager, 223, [] {
        MWScene* running = StepsRunningScene();
        TutorialManager* owner = TutorialManager::getInstance();
        if (!running || !owner)
            return;
        running->TryToAddPopup(StartEndGamePopup::kPopupType, nullptr, true);
        StepsWait(*owner, kORVEventPopupClosed, [](const ORVEvent* event) {
            const auto* data = event ? event->GetDataAs<ORVEventData<MWPopup*>>() : nullptr;
            if (!data || !data->GetValue() || data->GetValue()->GetPopupType() != StartEndGamePopup::kPopupType)
                return false;
            DefinitionsManager* store = DefinitionsManager::getInstance();
            DialogDefinition* farewell = store ? store->GetDialogDefinition(224) : nullptr;
            if (TutorialManager* tutorials = TutorialManager::getInstance(); tutorials && farewell)
                tutorials->displayDialog(farewell, -1, true, StepsFinish(type), StepsFinish(type));
            return false;
        });
    });
}

// Go to first village to unlock grass: the spoiler bubble of the next
// village shows, the grass is not found yet; a finger on the first village.
Result playBackToFirstVillage(TutorialManager& manager, MWScene* scene)
{
    KingdomScene* kingdom = kingdomScriptsScene(scene);
    if (!kingdom || !kingdom->IsSpoilerBubbleVisible() || kingdomScriptsGrassUnlocked())
        return Result::Declined;
    DialogDefinition* dialog = StepsDialog(248);
    if (!dialog)
        return Result::Declined;
    manager.displayDialog(dialog, -1, false, {}, {});
    kingdom->TutorialSuggestClickingOnSpot(1, {});
    return Result::Completed;
}

} // namespace

namespace TutorialScripts {

const std::vector<Script>& KingdomScripts()
{
    static const std::vector<Script> scripts = {
        {15, playFirstVillageFinished, {21}},
        {16, playSecondObstacle, {122}},
        {35, playChangeName, {125}},
        {58, playStartEndGame, {223, 224}},
        {65, playBackToFirstVillage, {248}},
    };
    return scripts;
}

} // namespace TutorialScripts
