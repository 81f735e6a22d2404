// The village scene's side of a shared picture: the interface that must not
// show is listed, a banner with the kingdom's name is laid over the map, and
// the shared frame draws the map around them into "villageSceneScreenshot.jpg".
#include "Village/VillageScene.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Animation/SamAnimNode.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Social/ScreenshotFrame.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugPanel.h"
#include "UI/RibbonLabel.h"
#include "UI/ScrollLayer.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Renderer.h"

namespace {

constexpr const char* kVillageScreenshotFile = "villageSceneScreenshot.jpg";
constexpr const char* kVillageScreenshotBannerFrame = "kingdom_name_309x103.png";
constexpr int kVillageScreenshotTutorialHandTag = 310;
constexpr int kVillageScreenshotBottomBarTag = 1280;
constexpr float kVillageScreenshotBannerLead = 0.5f;

// While clear the banner leaves the label alone: the label is drawn once on
// its own before the banner moves it.
bool gVillageScreenshotBannerMovesLabel = false;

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
    const kiln::Size win = director->getWinSize();
    std::vector<kiln::Node*> following;
    SamAnim::SamAnimNode* banner = SamAnim::SamAnimNode::create("Animations/kingdom_name.sam");
    RibbonLabel* label = RibbonLabel::create(619, 103);
    if (banner && label) {
        banner->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        banner->setPosition(kiln::Vec2(win.width * 0.5f, win.height * 0.5f + GetSceneScreenshotFrameSize().height * 0.5f - 85));
        banner->PlaySectionOnceAndRemove("01");
        label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        label->setTextColor(kiln::Color3B(255, 255, 255));
        label->enableShadow(kiln::Color4B(218, 103, 16, 255));
        const Profile* profile = Profile::getInstance();
        label->setText(profile ? profile->GetKingdomName() : std::string(), kFontConfig65Bold);
        gVillageScreenshotBannerMovesLabel = false;
        banner->SetSpriteTransformCallback(
            kVillageScreenshotBannerFrame,
            [label](std::string, const std::vector<SamAnim::SamAnimTransformation>* halves) {
                if (gVillageScreenshotBannerMovesLabel)
                    label->FollowBannerHalves(halves);
            });
        // Advanced before it joins the scene: a banner that finishes
        // unrolling here stays on its last frame for the picture instead of
        // leaving at once.
        banner->update(kVillageScreenshotBannerLead);
        addChild(banner, INT_MAX - 1);
        banner->visit();
        // The text lies on the banner's halves: the label shares the
        // banner's space.
        const kiln::Size bannerSize = banner->getContentSize();
        const kiln::Size labelSize = label->getContentSize();
        label->setPosition(banner->getPosition() - kiln::Vec2(bannerSize.width * 0.5f, bannerSize.height * 0.5f) +
                           kiln::Vec2(labelSize.width * 0.5f, labelSize.height * 0.5f));
        addChild(label, INT_MAX);
        if (kiln::RenderTexture* texture = kiln::RenderTexture::create(static_cast<int>(labelSize.width),
                                                                       static_cast<int>(labelSize.height))) {
            const kiln::Vec2 position = label->getPosition();
            texture->beginWithClear(0, 0, 0, 0);
            label->setPosition(kiln::Vec2(labelSize.width * 0.5f, labelSize.height * 0.5f));
            static_cast<kiln::Node*>(label)->visit();
            texture->end();
            director->getRenderer()->render();
            label->setPosition(position);
        }
        gVillageScreenshotBannerMovesLabel = true;
        following = {label, banner};
    }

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
    if (banner && label) {
        if (banner->GetPlayState() == 1 && banner->getParent() == this) {
            // Held by the callback: a scene that goes first takes both.
            label->retain();
            std::shared_ptr<RibbonLabel> held(label, [](RibbonLabel* node) { node->release(); });
            banner->SetFinishCallback([held] { held->removeFromParent(); });
        } else {
            banner->removeFromParent();
            label->removeFromParent();
        }
    }
    // No picture, nothing to share: the share answers at once.
    return written ? kVillageScreenshotFile : std::string();
}
