/*
 * Turns a share request into a picture of the running scene, hands that file to the chosen service
 * and passes the service's answer on. Share drives Run on the single command; Run keeps the
 * request in the members, because the answer reaches ShareCallback later as a bare success flag.
 * ShareCallback then looks the scene up again, tells the caller or shows a message, and logs a
 * successful share. A new request replaces the stored one.
 */
#include "Social/ShareCommand.h"

#include <memory>

#include "Data/VillageDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Data/LandDefinition.h"
#include "Scenes/MWScene.h"
#include "Social/FacebookManager.h"
#include "Social/ShareServices.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "UI/ConfirmationPopup.h"
#include "kiln/base/Director.h"

namespace {

// Destroy only empties this pointer, so the next getInstance() builds a new command with no
// request in it.
std::unique_ptr<ShareCommand>& shareCommandInstance()
{
    static std::unique_ptr<ShareCommand> instance;
    return instance;
}

// Null without a director, without a running scene or when that scene is no MWScene, so callers
// need a single test.
MWScene* runningShareScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

} // namespace

ShareCommand* ShareCommand::getInstance()
{
    if (!shareCommandInstance())
        shareCommandInstance() = std::make_unique<ShareCommand>();
    return shareCommandInstance().get();
}

void ShareCommand::destroy()
{
    shareCommandInstance().reset();
}

// These names are logged as the "Target" value in ShareCallback, so rewording one changes the
// analytics.
const char* ShareCommand::TargetName(int target)
{
    switch (target) {
    case kFacebook: return "Facebook";
    case kTwitter: return "Twitter";
    case kInstagram: return "Instagram";
    case kAndroid: return "Android";
    default: return "Unknown target";
    }
}

// onResult goes to Run as a copy and stays callable here. Run returns false only when no service
// was given the picture, so this is then the sole answer: target 4 falls to the default case and
// the caller hears false, with no popup even if showResultPopup is set.
void ShareCommand::Share(int shareType, int target, std::function<void(bool)> onResult, bool showResultPopup)
{
    if (!getInstance()->Run(shareType, target, onResult, showResultPopup) && onResult)
        onResult(false);
}

bool ShareCommand::Run(int shareType, int target, std::function<void(bool)> onResult, bool showResultPopup)
{
    MWScene* scene = runningShareScene();
    if (!scene)
        return false;
    // Stored before a service is called, since a service can refuse inside shareImage and
    // ShareCallback then reads these members at once.
    miShareType = shareType;
    miTarget = target;
    mOnResult = std::move(onResult);
    mbShowResultPopup = showResultPopup;
    const std::string file = scene->PrepareSceneScreenshot();
    if (file.empty())
        return false;
    auto answer = [this](bool ok) { ShareCallback(ok); };
    switch (target) {
    case kInstagram: InstagramManager::getInstance()->shareImage(file, answer); return true;
    case kTwitter: TwitterManager::getInstance()->shareImage(file, answer); return true;
    case kFacebook: FacebookManager::getInstance()->shareImage(file, answer); return true;
    default:
        // No service here (Android's share among them): nothing started.
        return false;
    }
}

// A stored callback takes precedence; mbShowResultPopup counts only when the caller gave none.
void ShareCommand::ShareCallback(bool ok)
{
    MWScene* scene = runningShareScene();
    if (!scene)
        return;
    if (mOnResult) {
        // A copy: the caller may start the next share from its answer.
        const std::function<void(bool)> onResult = mOnResult;
        onResult(ok);
    } else if (mbShowResultPopup) {
        auto close = [scene] { scene->ClosePopup(20); };
        scene->TryToAddPopup(20,
                             new ConfirmationPopupData(MWScene::GetText(ok ? "share_success_h" : "share_failed_h"),
                                                       MWScene::GetText(ok ? "share_success_t" : "share_failed_t"),
                                                       close, close, MWScene::GetText("ok_button"), true, ""),
                             true);
    }
    if (!ok || !Fuseboxx::IsEnabled())
        return;
    // Kinds 1 and 2 log what was shared, with -1 for a missing land or village; the target is
    // logged as a second entry. Land 5 shared to target 2 with share type 1 gives "Kingdom ID" 5
    // and then "Target" Twitter.
    if (scene->GetSceneKind() == 1) {
        auto* kingdom = dynamic_cast<KingdomScene*>(scene);
        const LandDefinition* land = kingdom && kingdom->GetLandLayer() ? kingdom->GetLandLayer()->getLand() : nullptr;
        FuseboxxHelper::Log("Kingdom shared", "Kingdom ID", std::to_string(land ? land->Id : -1), 57);
    } else if (scene->GetSceneKind() == 2) {
        const VillageDefinition* village = scene->GetVillageDefinition();
        FuseboxxHelper::Log("Village shared", "Village ID", std::to_string(village ? village->GetId() : -1), 56);
    }
    // Chosen by the stored share type, not by the scene's kind: every value except 1 is logged as
    // a village.
    if (miShareType == 1)
        FuseboxxHelper::Log("Kingdom shared", "Target", TargetName(miTarget), 57);
    else
        FuseboxxHelper::Log("Village shared", "Target", TargetName(miTarget), 56);
}
