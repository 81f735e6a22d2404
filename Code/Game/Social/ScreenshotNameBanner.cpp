// The kingdom's name unrolled over a shared picture (see the header).
#include "Social/ScreenshotNameBanner.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Animation/SamAnimNode.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Social/PrepareSceneScreenshotFrame.h"
#include "UI/RibbonLabel.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Renderer.h"

namespace {

constexpr const char* kNameBannerAnimation = "Animations/kingdom_name.sam";
constexpr const char* kNameBannerFrame = "kingdom_name_309x103.png";
constexpr float kNameBannerLead = 0.5f;
constexpr float kNameBannerTopGap = 85.0f;

// While clear the banner leaves the label alone: the label is drawn once on
// its own before the banner moves it.
bool gNameBannerMovesLabel = false;

} // namespace

ScreenshotNameBanner AddScreenshotNameBanner(MWScene* scene)
{
    kiln::Director* director = kiln::Director::getInstance();
    if (!scene || !director)
        return {};
    SamAnim::SamAnimNode* banner = SamAnim::SamAnimNode::create(kNameBannerAnimation);
    RibbonLabel* label = RibbonLabel::create(619, 103);
    if (!banner || !label)
        return {};
    const kiln::Size win = director->getWinSize();
    banner->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    banner->setPosition(kiln::Vec2(win.width * 0.5f,
                                   win.height * 0.5f + GetSceneScreenshotFrameSize().height * 0.5f - kNameBannerTopGap));
    banner->PlaySectionOnceAndRemove("01");
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    label->setTextColor(kiln::Color3B(255, 255, 255));
    label->enableShadow(kiln::Color4B(218, 103, 16, 255));
    const Profile* profile = Profile::getInstance();
    label->setText(profile ? profile->GetKingdomName() : std::string(), kFontConfig65Bold);
    gNameBannerMovesLabel = false;
    banner->SetSpriteTransformCallback(
        kNameBannerFrame, [label](std::string, const std::vector<SamAnim::SamAnimTransformation>* halves) {
            if (gNameBannerMovesLabel)
                label->FollowBannerHalves(halves);
        });
    // Advanced before it joins the scene: a banner that finishes unrolling
    // here stays on its last frame for the picture instead of leaving at once.
    banner->update(kNameBannerLead);
    scene->addChild(banner, INT_MAX - 1);
    banner->visit();
    // The text lies on the banner's halves: the label shares the banner's
    // space.
    const kiln::Size bannerSize = banner->getContentSize();
    const kiln::Size labelSize = label->getContentSize();
    label->setPosition(banner->getPosition() - kiln::Vec2(bannerSize.width * 0.5f, bannerSize.height * 0.5f) +
                       kiln::Vec2(labelSize.width * 0.5f, labelSize.height * 0.5f));
    scene->addChild(label, INT_MAX);
    if (kiln::RenderTexture* texture =
            kiln::RenderTexture::create(static_cast<int>(labelSize.width), static_cast<int>(labelSize.height))) {
        const kiln::Vec2 position = label->getPosition();
        texture->beginWithClear(0, 0, 0, 0);
        label->setPosition(kiln::Vec2(labelSize.width * 0.5f, labelSize.height * 0.5f));
        static_cast<kiln::Node*>(label)->visit();
        texture->end();
        director->getRenderer()->render();
        label->setPosition(position);
    }
    gNameBannerMovesLabel = true;
    return {banner, label};
}

void RemoveScreenshotNameBanner(const ScreenshotNameBanner& added, MWScene* scene)
{
    if (!added)
        return;
    if (added.banner->GetPlayState() == 1 && added.banner->getParent() == scene) {
        // Held by the callback: a scene that goes first takes both.
        added.label->retain();
        std::shared_ptr<RibbonLabel> held(added.label, [](RibbonLabel* node) { node->release(); });
        added.banner->SetFinishCallback([held] { held->removeFromParent(); });
    } else {
        added.banner->removeFromParent();
        added.label->removeFromParent();
    }
}
