#include "Tutorial/TutorialScripts.h"

#include <algorithm>
#include <functional>

#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScriptSteps.h"
#include "UI/LevelUpPopup.h"
#include "UI/MessagePopup.h"
#include "UI/MWPopup.h"
#include "Village/VillageScene.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace TutorialScripts {

BoardScene* StepsBoard(MWScene* scene)
{
    return dynamic_cast<BoardScene*>(scene);
}

int StepsVillageId(MWScene* scene)
{
    VillageDefinition* village = scene ? scene->GetVillageDefinition() : nullptr;
    return village ? village->GetId() : -1;
}

DialogDefinition* StepsDialog(int id)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    DialogDefinition* dialog = store ? store->GetDialogDefinition(id) : nullptr;
    if (!dialog)
        kiln::log("TutorialManager. Dialog %d does not exist", id);
    return dialog;
}

std::function<void()> StepsFinish(int type)
{
    return [type] {
        if (TutorialManager* manager = TutorialManager::getInstance())
            manager->finishTutorial(type);
    };
}

std::function<void()> StepsCancel(int type)
{
    return [type] {
        if (TutorialManager* manager = TutorialManager::getInstance())
            manager->cancelTutorial(type);
    };
}

ORVEventListenerFunctional* StepsWait(TutorialManager& manager, int eventType,
                                      std::function<bool(const ORVEvent*)> step)
{
    auto* listener = new ORVEventListenerFunctional([step](ORVEventListenerFunctional* self, const ORVEvent* event) {
        if (step(event))
            if (TutorialManager* owner = TutorialManager::getInstance())
                owner->DropScriptListener(self);
        return false;
    });
    addEventListener(listener, eventType);
    manager.AddScriptListener(listener);
    return listener;
}

bool StepsPopupsClear(MWScene* scene)
{
    return scene && !scene->HasOpenPopups() && !scene->HasQueuedPopups();
}

MWScene* StepsRunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

} // namespace TutorialScripts

namespace {

using namespace TutorialScripts;

// The shop popup's mode that sends resources to the castle.
constexpr int kScriptsCastleShopMode = 4;
constexpr int kScriptsSeaBoard = 3;
// The tutorial message popup of the fields.
constexpr int kScriptsFieldsPopup = 26;
constexpr int kScriptsFieldsTutorial = 5;

bool scriptsCurrentVillage(int id)
{
    const Profile* profile = Profile::getInstance();
    return profile && profile->CurrentVillage == id;
}

bool scriptsSeaBoard(MWScene* scene)
{
    BoardScene* board = StepsBoard(scene);
    return board && board->GetBoardType() == kScriptsSeaBoard;
}

// The castle the kingdom builds next needs resources.
bool scriptsCastleNeedsResources()
{
    const Profile* profile = Profile::getInstance();
    return profile && profile->NextKingdomBuilding && !profile->NextKingdomBuilding->requiredResources.empty();
}

bool scriptsVillageStateAtLeastBuilt(MWScene* scene)
{
    VillageDefinition* village = scene ? scene->GetVillageDefinition() : nullptr;
    return village && (village->GetVillageState() == 3 || village->GetVillageState() == 4);
}

bool scriptsGrassSpotStillClosed(MWScene* scene)
{
    VillageDefinition* village = scene ? scene->GetVillageDefinition() : nullptr;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    LandDefinition* land = village && store ? store->GetLandDefinition(village->landId) : nullptr;
    if (!land || !land->Save)
        return false;
    if (!land->Save->IsLoaded() && land->Save->Load() != Success)
        return false;
    return !land->Save->IsSpotUnlockedByRunes(2);
}

// One row per single-dialog tutorial: its conditions, its dialog, and
// whether its lines show again though the player has seen them.
struct DialogTutorial {
    int type;
    int dialog;
    bool forced;
    std::function<bool(MWScene*)> precondition;
};

const std::vector<DialogTutorial>& dialogTutorials()
{
    static const std::vector<DialogTutorial> rows = {
        {6, 5, true, nullptr},
        {7, 6, true,
         [](MWScene* scene) {
             BoardScene* board = StepsBoard(scene);
             return board && board->GetTimeFlowBar() && board->GetTimeFlowBar()->GetMovesLeft() > 1;
         }},
        {13, 10, true, [](MWScene* scene) { return StepsBoard(scene) != nullptr; }},
        {14, 11, true, [](MWScene* scene) { return StepsBoard(scene) != nullptr; }},
        {17, 123, true, nullptr},
        {18, 67, true, [](MWScene* scene) { return scene && scene->GetBottomMenuBar(); }},
        {25, 114, true, nullptr},
        {28, 115, true, [](MWScene* scene) { return StepsVillageId(scene) == 2; }},
        {47, 174, false,
         [](MWScene* scene) { return scriptsCurrentVillage(5) && scriptsSeaBoard(scene); }},
        {48, 191, false, [](MWScene* scene) { return StepsBoard(scene) && scriptsCurrentVillage(5); }},
        {49, 173, false, [](MWScene*) { return scriptsCurrentVillage(5); }},
        {50, 194, false, nullptr},
        {51, 195, false, nullptr},
        {52, 169, false, scriptsSeaBoard},
        {53, 180, false, scriptsSeaBoard},
        {54, 183, false, scriptsSeaBoard},
        {55, 217, false,
         [](MWScene* scene) {
             return dynamic_cast<VillageScene*>(scene) &&
                 (StepsVillageId(scene) > 1 || scriptsVillageStateAtLeastBuilt(scene));
         }},
        {57, 222, false, [](MWScene* scene) { return StepsVillageId(scene) == 5; }},
        {60, 242, false, nullptr},
        {61, 243, false,
         [](MWScene* scene) { return dynamic_cast<VillageScene*>(scene) && scene->FindPopup(LevelUpPopup::kType); }},
        {62, 246, false,
         [](MWScene* scene) {
             return dynamic_cast<KingdomScene*>(scene) && scene->FindPopup(ShopPopup::kType) &&
                 scriptsCastleNeedsResources();
         }},
        {63, 247, false,
         [](MWScene* scene) {
             auto* shop = scene && dynamic_cast<VillageScene*>(scene)
                 ? dynamic_cast<ShopPopup*>(scene->FindPopup(ShopPopup::kType))
                 : nullptr;
             const Profile* profile = Profile::getInstance();
             return shop && shop->GetMode() == kScriptsCastleShopMode && scriptsCastleNeedsResources() &&
                 !profile->AreCastleNeedsMet();
         }},
        {66, 249, false,
         [](MWScene* scene) {
             return StepsVillageId(scene) == 1 && scriptsVillageStateAtLeastBuilt(scene) &&
                 scriptsGrassSpotStillClosed(scene);
         }},
        // Shown once the level-up popup of the second level has closed.
        {44, 2, true, nullptr},
        // Shown once no popup is open or waiting.
        {43, 49, true, nullptr},
    };
    return rows;
}

const DialogTutorial* findDialogTutorial(int type)
{
    const auto& rows = dialogTutorials();
    const auto it = std::find_if(rows.begin(), rows.end(), [type](const DialogTutorial& row) { return row.type == type; });
    return it == rows.end() ? nullptr : &*it;
}

// The lines of the row's dialog go to the notice queue; the last one
// dismissed finishes the tutorial.
Result showDialogTutorial(TutorialManager& manager, const DialogTutorial& row)
{
    DialogDefinition* dialog = StepsDialog(row.dialog);
    if (!dialog)
        return Result::Declined;
    if (row.forced)
        return manager.displayDialog(dialog, -1, true, StepsFinish(row.type), {}) ? Result::Started
                                                                                   : Result::Declined;
    bool nothingShown = false;
    manager.displayDialog(dialog, -1, false, StepsFinish(row.type), [&nothingShown] { nothingShown = true; });
    return nothingShown ? Result::Completed : Result::Started;
}

// Board farm first coin: waits for the popups on screen to go.
Result playFirstCoin(TutorialManager& manager, MWScene* scene, const DialogTutorial& row)
{
    // Without its line the wait below would hold the lesson current until
    // the scene goes, every other lesson queued behind it.
    if (!StepsDialog(row.dialog))
        return Result::Declined;
    if (StepsPopupsClear(scene))
        return showDialogTutorial(manager, row);
    const int type = row.type;
    const int dialogId = row.dialog;
    StepsWait(manager, kORVEventPopupDestroyed, [type, dialogId](const ORVEvent*) {
        kiln::Director* director = kiln::Director::getInstance();
        auto* running = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
        TutorialManager* owner = TutorialManager::getInstance();
        DialogDefinition* dialog = StepsDialog(dialogId);
        if (!owner || !StepsPopupsClear(running) || !dialog)
            return false;
        owner->displayDialog(dialog, -1, true, StepsFinish(type), {});
        return true;
    });
    return Result::Started;
}

// Village second level gained: said when the level-up popup closes. Leaving
// the scene first hands the tutorial back to the queue, so that nothing
// waits behind a popup that may never close again.
Result playSecondLevel(TutorialManager& manager, MWScene* scene, const DialogTutorial& row)
{
    const Profile* profile = Profile::getInstance();
    if (!dynamic_cast<VillageScene*>(scene) || !profile || profile->Level < 2 || !StepsDialog(row.dialog))
        return Result::Declined;
    // Asked for while another lesson ran, it comes from the queue after its
    // popup has gone: the moment it waited for is past, so it speaks now
    // rather than stay current, every lesson behind it, until the next
    // level's popup closes.
    if (!scene->FindPopup(LevelUpPopup::kType) && !scene->IsPopupTypeQueued(LevelUpPopup::kType))
        return showDialogTutorial(manager, row);
    const int type = row.type;
    const int dialogId = row.dialog;
    StepsWait(manager, kORVEventPopupClosed, [type, dialogId](const ORVEvent* event) {
        const auto* data = event ? event->GetDataAs<ORVEventData<MWPopup*>>() : nullptr;
        TutorialManager* owner = TutorialManager::getInstance();
        if (!owner || !data || !data->GetValue() || data->GetValue()->GetPopupType() != LevelUpPopup::kType)
            return false;
        DialogDefinition* dialog = StepsDialog(dialogId);
        if (!dialog || !owner->displayDialog(dialog, -1, true, StepsFinish(type), {}))
            owner->cancelTutorial(type);
        return true;
    });
    manager.SetSceneChangeCleanup([type] {
        if (TutorialManager* owner = TutorialManager::getInstance()) {
            owner->cancelTutorial(type);
            owner->addToQueue(type);
        }
    });
    return Result::Started;
}

// Board fields tutorial: the fields' message popup; its button finishes the
// tutorial. A popup that cannot open now (the day's reward in front, say)
// waits in the scene's queue and shows once the way is clear; the tutorial
// is current meanwhile, so no second copy is ever asked for.
Result playFieldsPopup(MWScene* scene, int type)
{
    if (!StepsBoard(scene))
        return Result::Declined;
    const bool opened = scene->TryToAddPopup(kScriptsFieldsPopup, new MessagePopupData(StepsFinish(type)), true);
    if (!opened && !scene->IsPopupTypeQueued(kScriptsFieldsPopup))
        return Result::Declined;
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
    return Result::Started;
}

const Script* findGroupScript(int type)
{
    for (const std::vector<Script>* group : {&VillageScripts(), &FeatureScripts(), &KingdomScripts(), &BoardScripts()})
        for (const Script& script : *group)
            if (script.type == type)
                return &script;
    return nullptr;
}

} // namespace

namespace TutorialScripts {

bool HasScript(int type)
{
    // The village introduction's script is there and always declines.
    return findGroupScript(type) != nullptr || type == 0 || type == kScriptsFieldsTutorial || type == 12 ||
        type == 26 || findDialogTutorial(type) != nullptr;
}

std::vector<int> DialogIds()
{
    std::vector<int> ids;
    for (const DialogTutorial& row : dialogTutorials())
        ids.push_back(row.dialog);
    for (const std::vector<Script>* group : {&VillageScripts(), &FeatureScripts(), &KingdomScripts(), &BoardScripts()})
        for (const Script& script : *group)
            ids.insert(ids.end(), script.dialogs.begin(), script.dialogs.end());
    return ids;
}

Result Play(TutorialManager& manager, MWScene* scene, int type)
{
    if (const Script* script = findGroupScript(type))
        return script->play(manager, scene);
    const Profile* profile = Profile::getInstance();
    switch (type) {
    case 0:
        return Result::Declined;
    case 12:
        // Long chains: counted on the next frame, with nothing to show.
        if (!scene)
            return Result::Declined;
        scene->runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create(StepsFinish(12)),
                                                nullptr));
        return Result::Started;
    case 26:
        return Result::Completed;
    case kScriptsFieldsTutorial:
        return playFieldsPopup(scene, type);
    case 55:
        // A game begun on this version learns endless levelling elsewhere.
        if (profile && profile->NewPlayerSinceVersion1_4)
            return Result::Completed;
        break;
    default:
        break;
    }
    const DialogTutorial* row = findDialogTutorial(type);
    if (!row)
        return Result::Declined;
    if (type == 43)
        return playFirstCoin(manager, scene, *row);
    if (type == 44)
        return playSecondLevel(manager, scene, *row);
    if (row->precondition && !row->precondition(scene))
        return Result::Declined;
    return showDialogTutorial(manager, *row);
}

} // namespace TutorialScripts
