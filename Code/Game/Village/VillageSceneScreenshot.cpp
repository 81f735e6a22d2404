// The village scene's side of a shared picture: the interface that must not
// show is listed, a banner with the kingdom's name is laid over the map, and
// the shared frame draws the map around them into "villageSceneScreenshot.jpg".
#include "Village/VillageScene.h"

#include <memory>
#include <string>
#include <vector>

#include "Notifications/PNManager.h"
#include "Social/PrepareSceneScreenshotFrame.h"
#include "Social/ScreenshotNameBanner.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugPanel.h"
#include "UI/ScrollLayer.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

constexpr const char* kVillageScreenshotFile = "villageSceneScreenshot.jpg";
constexpr int kVillageScreenshotTutorialHandTag = 310;
constexpr int kVillageScreenshotBottomBarTag = 1280;

} // namespace

std::string VillageScene::PrepareSceneScreenshot()
{
    kiln::Director* director = kiln::Director::getInstance();
    if (!director || !mpScrollLayer || !mpScrollLayer->GetContent())
        return std::string();
    kiln::Node* runningBar = director->getRunningScene() ? director->getRunningScene()->getChildByTag(kVillageScreenshotBottomBarTag) : nullptr;
    std::vector<kiln::Node*> hidden = {
        GetBottomMenuBar(),
        mpMapIcons,
        getChildByTag(PNManager::GetNotificationTag()),
        DebugPanel::getInstance()->GetNode(),
        GetTopPopup(),
        mpMap ? mpMap->getChildByTag(kVillageScreenshotTutorialHandTag) : nullptr,
        runningBar,
    };

    // The banner with the kingdom's name, unrolled for the picture.
    const ScreenshotNameBanner banner = AddScreenshotNameBanner(this);
    std::vector<kiln::Node*> following;
    if (banner)
        following = {banner.label, banner.banner};

    // The map's lower-left corner in the world, and its extent.
    kiln::Node* content = mpScrollLayer->GetContent();
    const kiln::Vec2 origin = content->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Size mapSize(content->getContentSize().width * content->getScaleX(),
                             content->getContentSize().height * content->getScaleY());

    const bool shadowShown = IsShadowOverlayVisible();
    const bool iconsHidden = mbEntityIconsHidden;
    std::weak_ptr<bool> alive = mpAlive;
    auto onPhase = [this, alive, shadowShown, iconsHidden](bool visible) {
        if (alive.expired())
            return;
        if (visible && !iconsHidden)
            ShowEntityIcons();
        else if (!visible)
            HideEntityIcons();
        if (mpLaborOffice)
            mpLaborOffice->setQuestBubbleVisible(visible);
        if (shadowShown)
            SetShadowOverlayVisible(visible);
    };
    kiln::Size frameSize(1000, 1000);
    std::vector<kiln::Node*> overlays;
    const bool written =
        PrepareSceneScreenshotFrame(kVillageScreenshotFile, frameSize, this, hidden, overlays, following, onPhase, mapSize, origin);

    // The banner goes once it has unrolled, and the label with it.
    RemoveScreenshotNameBanner(banner, this);
    // No picture, nothing to share: the share answers at once.
    return written ? kVillageScreenshotFile : std::string();
}
