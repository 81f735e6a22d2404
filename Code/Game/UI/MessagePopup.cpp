/*
 * Assembles one-button popups from text keys and a fixed type number. Each creator passes build a
 * lambda that runs either initText or initWithAnimation; both prepare a content node and hand it
 * to init, which measures it and sizes the frame, background, title and button around it. A tap on
 * the button reaches OnButtonClicked, which runs the caller's function and then may hide the
 * popup.
 */
#include "UI/MessagePopup.h"

#include <algorithm>
#include <functional>

#include "Animation/SamAnimNode.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/platform/FileUtils.h"

namespace {

// Opens the protected constructor to build.
struct BuildableMessage : MessagePopup {
    BuildableMessage(MWScene* scene, MWPopupType type) : MessagePopup(scene, type) {}
};

// One builder for every kind: init lays the popup out, and a popup it
// refuses is dropped before anyone sees it.
MessagePopup* build(MWScene* scene, MWPopupType type, const std::function<bool(MessagePopup*)>& init)
{
    MessagePopup* popup = new BuildableMessage(scene, type);
    if (!init(popup)) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Null when the label cannot be made, which both callers treat as a failed init.
kiln::Label* bodyLabel(const std::string& text, unsigned int createWidth)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 0, createWidth);
    if (label)
        label->setColor(kiln::Color3B(110, 77, 56));
    return label;
}

} // namespace

MessagePopup* MessagePopup::createTutorialPopup1(MWScene* scene, std::function<void()> onButton)
{
    // The lambda can capture onButton by reference because build calls it before returning. Being
    // written inside a member, such a lambda may also use private members like initText, which
    // build itself cannot.
    return build(scene, 26, [&](MessagePopup* p) {
        return p->initWithAnimation("Animations/tutorial_01.sam", "tut_popup_1_t", "tut_popup_1_h", "ok_button", onButton);
    });
}

MessagePopup* MessagePopup::createTutorialPopup2(MWScene* scene, std::function<void()> onButton)
{
    return build(scene, 28, [&](MessagePopup* p) {
        return p->initWithAnimation("Animations/tutorial_02.sam", "tut_popup_2_t", "tut_popup_2_h", "ok_button", onButton);
    });
}

MessagePopup* MessagePopup::createTutorialPopup3(MWScene* scene, std::function<void()> onButton)
{
    return build(scene, 41, [&](MessagePopup* p) {
        return p->initWithAnimation("Animations/tutorial_03.sam", "tut_popup_3_t", "tut_popup_3_h", "ok_button", onButton);
    });
}

// The type numbers do not follow the tutorial order: popups 1 to 4 have types 26, 28, 41 and 40.
MessagePopup* MessagePopup::createTutorialPopup4(MWScene* scene, std::function<void()> onButton)
{
    return build(scene, 40, [&](MessagePopup* p) {
        return p->initWithAnimation("Animations/tutorial_04.sam", "tut_popup_4_t", "tut_popup_4_h", "ok_button", onButton);
    });
}

MessagePopup* MessagePopup::createBarrierPopup(MWScene* scene, std::function<void()> onButton)
{
    return build(scene, 27, [&](MessagePopup* p) {
        // This preset gives the label a width at creation; the other text presets pass 0 there and
        // limit only the line width, to 350.
        return p->initText("popup_barrier1_t", "popup_barrier1_h", "ok_button", 450, 450, onButton);
    });
}

MessagePopup* MessagePopup::createUpdatePopup(MWScene* scene, std::function<void()> onButton)
{
    return build(scene, 43, [&](MessagePopup* p) {
        // The update notice stays open: its button only runs the function.
        p->mbCloseOnButton = false;
        return p->initText("popup_update_t", "popup_update_h", "popup_update_b", 0, 350, onButton);
    });
}

MessagePopup* MessagePopup::createCloudOffPopup(MWScene* scene, std::function<void()> onButton)
{
    // Play Games is switched off in this game, so the cloud texts are shown.
    return build(scene, 45, [&](MessagePopup* p) {
        return p->initText("cloud_off_t2", "cloud_off_h", "ok_button", 0, 350, onButton);
    });
}

MessagePopup* MessagePopup::createSaveLoginPopup(MWScene* scene, std::function<void()> onButton)
{
    return build(scene, 52, [&](MessagePopup* p) {
        return p->initText("gpg_save_login_t", "gpg_save_login_h", "ok_button", 0, 350, onButton);
    });
}

// The case numbers repeat the types the creators pass to build, so both places must change
// together. Null can also mean that a known popup failed to lay out.
MessagePopup* MessagePopup::createForType(MWScene* scene, MWPopupType type, const MessagePopupData* data)
{
    // Without data the function is empty: the button then merely closes the popup, and on the
    // update notice, which stays open, it does nothing.
    std::function<void()> onButton = data ? data->mOnButton : std::function<void()>();
    switch (type) {
    case 26:
        return createTutorialPopup1(scene, onButton);
    case 28:
        return createTutorialPopup2(scene, onButton);
    case 41:
        return createTutorialPopup3(scene, onButton);
    case 40:
        return createTutorialPopup4(scene, onButton);
    case 27:
        return createBarrierPopup(scene, onButton);
    case 43:
        return createUpdatePopup(scene, onButton);
    case 45:
        return createCloudOffPopup(scene, onButton);
    case 52:
        return createSaveLoginPopup(scene, onButton);
    default:
        return nullptr;
    }
}

bool MessagePopup::initText(const std::string& textKey, const std::string& titleKey, const std::string& buttonKey,
                            unsigned int createWidth, unsigned int maxLineWidth, std::function<void()> onButton)
{
    kiln::Label* label = bodyLabel(KitText(textKey.c_str()), createWidth);
    if (!label)
        return false;
    // The wrapping must be set before init, which measures the label to size the frame.
    label->setMaxLineWidth(maxLineWidth);
    return init(titleKey, buttonKey, label, onButton);
}

// Shared final step of every popup. The content needs its final size by now, because it is
// measured once and not again.
bool MessagePopup::init(const std::string& titleKey, const std::string& buttonKey, kiln::Node* content,
                        std::function<void()> onButton)
{
    if (!MWPopup::init() || !content)
        return false;
    mpContent = content;
    mButtonCallback = std::move(onButton);
    // Stacking from back to front is frame 0, background 1, menu 3, content 4.
    addChild(content, 4);

    // The title is optional: without a label its width counts as 0 and the strip stays bare.
    mpTitleLabel = CreateKitLabel(KitText(titleKey.c_str()), kFontConfig30Bold, 0, 0);
    if (mpTitleLabel)
        mpTitleLabel->setColor(kiln::Color3B(243, 231, 217));
    mpMenu = kiln::Menu::create();
    addChild(mpMenu, 3);
    mpButton = MWButton::create(3, "", KitText(buttonKey.c_str()).c_str(), [this](kiln::Ref*) { OnButtonClicked(); }, 147);
    if (!mpButton)
        return false;
    mpMenu->addChild(mpButton);

    const kiln::Size contentSize = content->getContentSize();
    const kiln::Size buttonSize = mpButton->getContentSize();
    const float titleWidth = mpTitleLabel ? mpTitleLabel->getContentSize().width : 0.0f;
    // The widest part plus 30 on each side. With content of 300 by 120, a button 50 high and a
    // narrower title, W is 360 and H is 120 + 105 + 10 + 50 + 40 = 325.
    const float W = std::max({contentSize.width, buttonSize.width, titleWidth}) + 60;
    const float H = contentSize.height + 105 + 10 + buttonSize.height + 40;

    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(W, H));
    // Smaller by 40 both ways and centred like the frame, so 20 of the frame shows on every side.
    mpBackground = MWGUIBackground::create(kiln::Size(W - 40, H - 40), true);
    if (!mpFrame || !mpBackground)
        return false;
    addChild(mpFrame, 0);
    if (mpTitleLabel) {
        MWScaleBar* strip = mpBackground->GetTopStrip();
        mpTitleLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // The title becomes a child of the strip, so this position is in the strip's coordinates,
        // not the popup's.
        mpTitleLabel->setPosition(kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
        strip->addChild(mpTitleLabel);
    }
    addChild(mpBackground, 1);
    for (kiln::Node* node : {static_cast<kiln::Node*>(mpFrame), static_cast<kiln::Node*>(mpBackground)}) {
        node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        node->setPosition(kiln::Vec2(W / 2, H / 2));
    }
    // With the menu at the origin, the button's position can be given in the popup's coordinates.
    mpMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mpButton->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpButton->setPosition(kiln::Vec2(W / 2, 40));
    content->setAnchorPoint(kiln::Vec2(0.5f, 0));
    // The content stands 10 above the button. With a button 50 high it starts at 100, and 105
    // remains free above it for the title strip.
    content->setPosition(kiln::Vec2(W / 2, mpButton->getPositionY() + buttonSize.height + 10));
    setContentSize(kiln::Size(W, H));
    return true;
}

bool MessagePopup::initWithAnimation(const std::string& animFile, const std::string& textKey,
                                     const std::string& titleKey, const std::string& buttonKey,
                                     std::function<void()> onButton)
{
    // A missing animation leaves the text alone in the popup.
    SamAnim::SamAnimNode* animation =
        SamAnim::SamAnimNode::create(kiln::FileUtils::getInstance()->fullPathForFilename(animFile), 0, nullptr);
    kiln::Label* text = bodyLabel(KitText(textKey.c_str()), 0);
    if (!text)
        return false;
    // A size of zero lets the formulas below work unchanged when there is no animation.
    const kiln::Size animationSize = animation ? animation->getContentSize() : kiln::Size::ZERO;
    if (animation) {
        animation->setAnchorPoint(kiln::Vec2(0.5f, 0));
        animation->PlaySection("01", true);
        // The text wraps to the animation's width. This must come before textSize is read, or the
        // container would be sized for unwrapped text.
        text->setMaxLineWidth(static_cast<unsigned int>(animationSize.width));
    }
    text->setAnchorPoint(kiln::Vec2(0.5f, 0));
    const kiln::Size textSize = text->getContentSize();
    kiln::Node* container = kiln::Node::create();
    // Only nine tenths of the animation's height is counted, so its top reaches over the
    // container. An animation 200 high above text 60 high gives a container of 250, while the
    // animation spans 70 to 270; the extra 20 uses the room init leaves above the content.
    container->setContentSize(kiln::Size(std::max(animationSize.width, textSize.width),
                                         animationSize.height * 0.9f + textSize.height + 10));
    text->setPosition(kiln::Vec2(container->getContentSize().width / 2, 0));
    container->addChild(text);
    if (animation) {
        animation->setPosition(kiln::Vec2(container->getContentSize().width / 2, textSize.height + 10));
        container->addChild(animation);
    }
    return init(titleKey, buttonKey, container, onButton);
}

// The caller's function runs first, while the popup is still open. The popup must outlive that
// call, since mbCloseOnButton is read afterwards.
void MessagePopup::OnButtonClicked()
{
    if (mButtonCallback)
        mButtonCallback();
    if (mbCloseOnButton)
        Hide(true, 0.1f);
}

// Menu and button are switched together; either may be null if init has not built it.
void MessagePopup::SetTouchEnabled(bool enable)
{
    if (mpMenu)
        mpMenu->setEnabled(enable);
    if (mpButton)
        mpButton->setEnabled(enable);
}
