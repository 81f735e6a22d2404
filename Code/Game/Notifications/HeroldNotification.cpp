#include "Notifications/HeroldNotification.h"

#include "Animation/SamAnimNode.h"
#include <algorithm>

#include "Audio/AudioManager.h"
#include "UI/MWScale9Node.h"
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/FileUtils.h"

namespace {
// The herald's trumpet.
constexpr int kHeroldFanfareSound = 44;
// Room around the message on its scroll.
constexpr float kScrollMargin = 10.f;
} // namespace

bool HeroldNotification::BuildHerold()
{
    if (!Notification::init())
        return false;
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(kAnimationFile);
    mpHerold = path.empty() ? nullptr : SamAnim::SamAnimNode::create(path);
    // Without him the notice would never open and the queue would wait on
    // it for good: it is not made, and the queue goes on.
    if (!mpHerold) {
        kiln::log("HeroldNotification: %s does not load; the notice is dropped", kAnimationFile);
        return false;
    }
    mpHerold->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    addChild(mpHerold, 0);
    setContentSize(mpHerold->getContentSize());
    mpHerold->setPosition(kiln::Vec2(getContentSize().width / 2, getContentSize().height / 2));
    mpContent = CreateContentNode();
    if (!mpContent)
        return false;
    mpContent->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    addChild(mpContent, 1);
    // The message is written on a scroll, which must not leave the screen at
    // the left edge where the herald stands.
    const kiln::Size text = mpContent->getContentSize();
    if (text.width > 0 && text.height > 0)
        if (MWScale9Node* scroll = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png",
                                                        kiln::Size(text.width + 2 * kScrollMargin,
                                                                   text.height + 2 * kScrollMargin))) {
            scroll->setPosition(kiln::Vec2(-kScrollMargin, -kScrollMargin));
            mpContent->addChild(scroll, -1);
        }
    mpContent->setPosition(kiln::Vec2(std::max(getContentSize().width / 2, text.width / 2 + kScrollMargin + 4), 60.f));
    mpContent->setOpacity(0);
    return true;
}

void HeroldNotification::Show(MWScene* scene)
{
    Notification::Show(scene);
    StartAnimation();
}

void HeroldNotification::StartAnimation()
{
    if (!mpHerold)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kHeroldFanfareSound);
    auto opened = [this] {
        mbOpen = true;
        SetTouchEnabled(true);
        if (mpContent)
            mpContent->runAction(kiln::FadeIn::create(0.1f));
        OnShowFinish();
    };
    // An animation without the section must not leave the notice half shown.
    if (!mpHerold->PlaySectionWithCallback("01", opened, false))
        opened();
}

void HeroldNotification::Hide()
{
    Notification::Hide();
    // A hide asked for while he walks in is dropped: he opens and waits.
    if (!mbOpen) {
        return;
    }
    SetTouchEnabled(false);
    if (mpContent) {
        mpContent->removeFromParent();
        mpContent = nullptr;
    }
    auto gone = [this] {
        // Leave the scene a frame after the animation's own callback.
        runAction(kiln::Sequence::create(kiln::DelayTime::create(0),
                                         kiln::CallFunc::create([this] { OnHideFinish(); }), nullptr));
    };
    if (!mpHerold->PlaySectionWithCallback("02", gone, false))
        gone();
}

bool HeroldNotification::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    return true;
}

void HeroldNotification::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    if (mbOpen)
        Hide();
}

bool HeroldNotification::IsTouchInside(kiln::Touch* touch) const
{
    const kiln::Vec2 at = convertToNodeSpace(touch->getLocation());
    const kiln::Size size = getContentSize();
    return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

kiln::Label* HeroldNotification::CreateScrollLabel(const std::string& text, kiln::TextHAlignment alignment,
                                                   unsigned maxWidth)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label =
        texts ? texts->CreateLabel(text, kFontConfig20, alignment, maxWidth) : nullptr;
    if (label) {
        label->setColor(kiln::Color3B(kTextColour[0], kTextColour[1], kTextColour[2]));
        label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    }
    return label;
}
