/*
 * Wraps one content node in a frame and a background, all centred on each other. The text variant
 * first lays out a label and perhaps an hourglass in a container and then goes the same way as
 * ready-made content, through create and init. createFromData picks between the two and adds what
 * the data asks for, a shadow or a close button. A second, separate class is a sprite that turns
 * for as long as it exists.
 */
#include "UI/LoadingPopup.h"

#include <algorithm>

#include "Animation/SamAnimNode.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/platform/FileUtils.h"

namespace {

// Adds nothing but a public constructor over the protected one, for use by create.
struct BuildableLoadingPopup : LoadingPopup {
    explicit BuildableLoadingPopup(MWScene* scene) : LoadingPopup(scene) {}
};

struct BuildableRay : RotatingRay {
};

} // namespace

LoadingPopup* LoadingPopup::create(MWScene* scene, kiln::Node* content)
{
    LoadingPopup* popup = new BuildableLoadingPopup(scene);
    if (!popup->init(content)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

LoadingPopup* LoadingPopup::create(MWScene* scene, const std::string& text, bool withHourglass)
{
    kiln::Node* container = kiln::Node::create();
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 0, 0);
    if (!label)
        return nullptr;
    label->setColor(kiln::Color3B(110, 77, 56));
    // The wrapping width must be set before the size is read below, or a long text would be
    // measured as a single line.
    label->setMaxLineWidth(600);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    container->addChild(label);
    const kiln::Size labelSize = label->getContentSize();
    // c and d are the width and height of the content without margins. A label of 200 by 24 with
    // an hourglass of 40 by 50 gives c = 200 + 40 + 10 = 250, d = 50 and a container of 370 by
    // 110.
    float c = labelSize.width;
    float d = labelSize.height;
    SamAnim::SamAnimNode* hourglass = nullptr;
    if (withHourglass) {
        // A missing hourglass leaves the text alone.
        hourglass = SamAnim::SamAnimNode::create(
            kiln::FileUtils::getInstance()->fullPathForFilename("Animations/clepsidra.sam"));
        if (hourglass) {
            container->addChild(hourglass);
            hourglass->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            hourglass->PlaySectionWithCallback("01", {}, true);
            const kiln::Size size = hourglass->getContentSize();
            c = labelSize.width + size.width + 10;
            d = std::max(labelSize.height, size.height);
        }
    }
    const kiln::Size size(c + 120, d + 60);
    container->setContentSize(size);
    // Starts the label at the left end of the content: in the example 185 - 125 + 100 = 160. The
    // hourglass ends at the right end, with its middle at 185 + 125 - 20 = 290, which leaves the
    // gap of 10.
    label->setPosition(kiln::Vec2(size.width / 2 - c / 2 + labelSize.width / 2, size.height / 2));
    if (hourglass)
        hourglass->setPosition(
            kiln::Vec2(size.width / 2 + c / 2 - hourglass->getContentSize().width / 2, size.height / 2));
    return create(scene, container);
}

LoadingPopup* LoadingPopup::createFromData(MWScene* scene, const LoadingPopupData* data)
{
    if (!data)
        return nullptr;
    // Ready-made content wins: when it is set, text and hourglass are ignored.
    LoadingPopup* popup =
        data->mpContent ? create(scene, data->mpContent) : create(scene, data->msText, data->mbWithHourglass);
    if (popup) {
        popup->mbBackgroundShadow = data->mbShadow;
        if (data->mOnClose)
            popup->AddCloseButton(data->mOnClose);
    }
    return popup;
}

void LoadingPopup::AddCloseButton(std::function<void()> onClose)
{
    // A popup keeps its first close button; a second call changes neither the button nor its
    // function.
    if (mpCloseButton || !onClose)
        return;
    mpCloseButton = CreateCloseButton();
    if (!mpCloseButton)
        return;
    MWButton::SetCallbackWithSound(mpCloseButton, [onClose](kiln::Ref*) { onClose(); });
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2::ZERO);
    mpMenu->addChild(mpCloseButton);
    // SetTouchEnabled may have run before there was a menu, so the new one takes over the
    // remembered state.
    mpMenu->setEnabled(mbTouchEnabled);
    addChild(mpMenu, 10);
}

void LoadingPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

bool LoadingPopup::init(kiln::Node* content)
{
    if (!content || !MWPopup::init())
        return false;
    mpContent = content;
    addChild(content, 4);
    // The popup is 60 wider and 40 higher than its content, and the background is 40 smaller than
    // the popup each way: content of 370 by 110 gives 430 by 150 and a background of 390 by 110.
    const kiln::Size size(content->getContentSize().width + 60, content->getContentSize().height + 40);
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    mpBackground = MWGUIBackground::create(kiln::Size(size.width - 40, size.height - 40), false);
    // On false, create deletes the popup, so a half-built one never reaches the caller.
    if (!mpFrame || !mpBackground)
        return false;
    addChild(mpFrame, 0);
    addChild(mpBackground, 1);
    for (kiln::Node* node : {static_cast<kiln::Node*>(mpFrame), static_cast<kiln::Node*>(mpBackground), content}) {
        node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        node->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
    }
    setContentSize(size);
    return true;
}

RotatingRay* RotatingRay::create()
{
    RotatingRay* ray = new BuildableRay();
    if (!ray->init()) {
        delete ray;
        return nullptr;
    }
    ray->autorelease();
    return ray;
}

bool RotatingRay::init()
{
    // The frame has to be loaded before the endless turn starts, one round in 16 seconds.
    if (!initWithSpriteFrameName("yellow_ray.png"))
        return false;
    runAction(kiln::RepeatForever::create(kiln::RotateBy::create(16.0f, 360.0f)));
    return true;
}
