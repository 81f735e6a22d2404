#pragma once
// What the tutorial's scripts share: their steps (a dialog, the finish, a
// wait on a game event) and the table each group of scripts adds to. Each
// group lives in its own file (village, features, kingdom, boards) and
// lists its scripts; TutorialScripts::Play looks a type up in every group
// before the single-dialog table.
#include <functional>
#include <vector>

#include "Tutorial/TutorialScripts.h"

class BoardScene;
class DialogDefinition;
class MWScene;
class ORVEvent;
class ORVEventListenerFunctional;
class TutorialManager;

namespace TutorialScripts {

// One scripted tutorial: its type, its body and the dialogs it shows.
struct Script {
    int type;
    std::function<Result(TutorialManager&, MWScene*)> play;
    std::vector<int> dialogs;
};

// The groups of scripts (each file fills its own).
const std::vector<Script>& VillageScripts();
const std::vector<Script>& FeatureScripts();
const std::vector<Script>& KingdomScripts();
const std::vector<Script>& BoardScripts();

// The shared steps.
BoardScene* StepsBoard(MWScene* scene);
int StepsVillageId(MWScene* scene);
// The dialog with this id, or null (with a log line).
DialogDefinition* StepsDialog(int id);
// Finishes the tutorial of this type, when it is still current.
std::function<void()> StepsFinish(int type);
// Cancels the tutorial of this type, when it is still current.
std::function<void()> StepsCancel(int type);
// A wait of the current script on a game event: the step reports true when
// it is done, which drops the listener; the scene's change drops it too.
ORVEventListenerFunctional* StepsWait(TutorialManager& manager, int eventType,
                                      std::function<bool(const ORVEvent*)> step);
bool StepsPopupsClear(MWScene* scene);
// The running scene, when it is one of the game's scenes.
MWScene* StepsRunningScene();

} // namespace TutorialScripts
