// The kingdom scene's side of a shared picture: the interface that must not
// show is listed, the map's marks and the caravan's pulse are stilled, a
// banner with the kingdom's name is laid over the map, and the shared frame
// draws the map around them into "kingdomSceneScreenshot.jpg".
#include "Kingdom/KingdomScene.h"

#include <string>
#include <vector>

#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Notifications/PNManager.h"
#include "Social/PrepareSceneScreenshotFrame.h"
#include "Social/ScreenshotNameBanner.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugPanel.h"
#include "UI/TopBar.h"
#include "kiln/base/Director.h"

namespace {

constexpr const char* kKingdomScreenshotFile = "kingdomSceneScreenshot.jpg";
constexpr int kKingdomScreenshotBottomBarTag = 1280;

} // namespace

std::string KingdomScene::PrepareSceneScreenshot()
{
    kiln::Director* director = kiln::Director::getInstance();
    if (!director || !mpLandLayer)
        return std::string();
    BottomMenuBar* bottomBar = BottomMenuBar::GetCurrent();
    kiln::Scene* running = director->getRunningScene();
    std::vector<kiln::Node*> hidden = {
        bottomBar,
        TopBar::GetCurrent(),
        getChildByTag(PNManager::GetNotificationTag()),
        DebugPanel::getInstance()->GetNode(),
        GetTopPopup(),
        mpLandLayer->getKingdomLabel(),
        bottomBar && running ? running->getChildByTag(kKingdomScreenshotBottomBarTag) : nullptr,
    };

    // What the map shows now comes back after the picture, and only that.
    LandLayer* map = mpLandLayer;
    const bool shadowShown = IsShadowOverlayVisible();
    const std::vector<LandVillage*> marked = map->getVillagesWithMarks();
    const bool castleMarkShown = map->isCastleTaxMarkVisible();
    const bool caravanPulsing = map->isCaravanPulsating();
    const bool caravanArrowShown = map->isCaravanArrowVisible();
    auto onPhase = [this, map, shadowShown, marked, castleMarkShown, caravanPulsing, caravanArrowShown](bool visible) {
        if (shadowShown)
            SetShadowOverlayVisible(visible);
        for (LandVillage* village : marked) {
            if (visible)
                village->showStatusIcon();
            else
                village->hideStatusIcon();
        }
        if (castleMarkShown) {
            if (visible)
                map->showCastleTaxMark();
            else
                map->hideCastleTaxMark();
        }
        if (caravanPulsing)
            map->setCaravanPulsating(visible);
        if (caravanArrowShown)
            map->setCaravanArrowVisible(visible);
    };

    const ScreenshotNameBanner banner = AddScreenshotNameBanner(this);
    std::vector<kiln::Node*> following;
    if (banner)
        following = {banner.label, banner.banner};

    // The frame is filled with the land as far as it reaches: the land's own
    // extent and corner on screen, not the frame's (a land narrower than the
    // frame left a black band at its edge).
    kiln::Size frameSize = GetSceneScreenshotFrameSize();
    kiln::Node* land = mpLandLayer->getMapNode();
    const kiln::Vec2 origin = land ? land->convertToWorldSpace(kiln::Vec2::ZERO)
                                   : mpLandLayer->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Size landSize = land ? kiln::Size(land->getContentSize().width * land->getScaleX(),
                                                  land->getContentSize().height * land->getScaleY())
                                     : frameSize;
    std::vector<kiln::Node*> overlays;
    const bool written = PrepareSceneScreenshotFrame(kKingdomScreenshotFile, frameSize, this, hidden, overlays,
                                                     following, onPhase, landSize, origin);
    RemoveScreenshotNameBanner(banner, this);
    // No picture, nothing to share: the share answers at once.
    return written ? kKingdomScreenshotFile : std::string();
}
