/*
 * Turns a problem reported by the save store into one notice for the player. Install hooks Show in
 * as the store's handler; Show picks the text by the kind of problem and the scene through
 * SceneToShowOn, and uses a message box when there is no scene. Only the damaged-save popup offers
 * a choice, and its yes leads to StartOver.
 */
#include "App/SaveProblemNotice.h"

#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Scenes/TransitionDeferredLoad.h"
#include "UI/ConfirmationPopup.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/MessageBox.h"

namespace {

using SaveProblem = CloudSaveManager::SaveProblem;

constexpr MWPopupType kConfirmation = 20;
constexpr MWPopupType kUpdateRequired = 43;

// The scene is looked up again at the press, since it may no longer be the one the popup was
// opened on; without a scene there is nothing to close.
void closeNotice()
{
    if (MWScene* scene = SaveProblemNotice::SceneToShowOn())
        scene->ClosePopup(kConfirmation);
}

} // namespace

void SaveProblemNotice::Install()
{
    CloudSaveManager::getInstance()->setProblemHandler([](SaveProblem problem) { Show(problem); });
}

MWScene* SaveProblemNotice::SceneToShowOn()
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* running = director ? director->getRunningScene() : nullptr;
    if (auto* scene = dynamic_cast<MWScene*>(running))
        return scene;
    // While a transition runs, the director's running scene is the transition itself, so the cast
    // above fails and the incoming scene is taken from it.
    auto* transition = dynamic_cast<TransitionDeferredLoad*>(running);
    return transition ? dynamic_cast<MWScene*>(transition->GetNewScene()) : nullptr;
}

void SaveProblemNotice::StartOver()
{
    // This has to come before the profile is saved: until the player's yes is confirmed, the store
    // does not write over a damaged save.
    CloudSaveManager::getInstance()->confirmStartOver();
    // What the game holds now (a new player's start, or the progress made
    // since the save was last read) becomes the save.
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
}

void SaveProblemNotice::Show(SaveProblem problem)
{
    const char* key = nullptr;
    switch (problem) {
    case SaveProblem::Damaged: key = "save_damaged_t"; break;
    case SaveProblem::NewerVersion: key = "save_newer_t"; break;
    case SaveProblem::Unreadable: key = "save_unreadable_t"; break;
    case SaveProblem::InstallDamaged: key = "save_reinstall_t"; break;
    case SaveProblem::UsingBackup: key = "save_backup_used_t"; break;
    case SaveProblem::WriteFailed: key = "save_write_failed_t"; break;
    case SaveProblem::WriteRecovered: key = "save_write_recovered_t"; break;
    case SaveProblem::NewerKept: key = "save_newer_kept_t"; break;
    // The store's passphrase check tells the player itself, before any
    // scene exists.
    case SaveProblem::PassphraseMissing:
    // Returning here keeps the null key from reaching GetText below.
    case SaveProblem::None: return;
    }
    const std::string title = MWScene::GetText("save_problem_h");
    const std::string message = MWScene::GetText(key);
    MWScene* scene = SceneToShowOn();
    if (!scene) {
        kiln::log("SaveProblemNotice: no scene to ask on, problem %d told in a message box", static_cast<int>(problem));
        kiln::MessageBox(message.c_str(), title.c_str());
        return;
    }
    if (problem == SaveProblem::NewerVersion &&
        (scene->FindPopup(kUpdateRequired) || scene->IsPopupTypeQueued(kUpdateRequired)))
        return; // the update notice says it already
    ConfirmationPopupData* record = nullptr;
    if (problem == SaveProblem::Damaged)
        record = new ConfirmationPopupData(
            title, message,
            [] {
                // Closing goes by popup type, so it comes before StartOver: a notice raised by the
                // saving itself would have the same type and could be closed in its place.
                closeNotice();
                StartOver();
            },
            [] { closeNotice(); }, MWScene::GetText("save_start_over"), true, MWScene::GetText("save_not_now"));
    else
        record = new ConfirmationPopupData(title, message, [] { closeNotice(); }, {}, MWScene::GetText("ok_button"),
                                           true, "");
    scene->TryToAddPopup(kConfirmation, record, true);
}
