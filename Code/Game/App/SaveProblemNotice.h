#pragma once
// Tells the player, in a popup of the running scene, about a saved game the
// save store cannot use. A damaged save (files exist but none validates)
// asks whether to start over: only a yes lets the store write again; the
// damaged files and their kept-aside copies stay where they are either way.
#include "Save/CloudSaveManager.h"

class MWScene;

class SaveProblemNotice {
public:
    // Makes the notice the save store's problem handler.
    static void Install();
    static void Show(CloudSaveManager::SaveProblem problem);

    // The scene a notice of the loading goes on: the running game scene, or
    // the scene a transition is bringing in; null when there is none.
    static MWScene* SceneToShowOn();

    // The yes of the damaged-save question: the store starts from an empty
    // save and the player's current state is written into it.
    static void StartOver();
};
