/*
 * Builds modal questions with a confirm button and, where a cancel action is given, a way to
 * refuse. The static create functions all go through build, which constructs the popup, runs one
 * init variant and returns null if that variant fails. Most variants prepare a content node and
 * pass it to init for the shared layout; the price question and the cloud warning lay themselves
 * out, because their buttons differ. Callbacks pass through Wrap before they reach a button, so
 * the first answer switches the menu off. The popup type has to be set by the variant, since Wrap
 * and RunConfirmAction behave differently for type 21.
 */
#include "UI/ConfirmationPopup.h"

#include "Data/InAppDefinition.h"
#include "InAppShop/InAppTableCell.h"

#include <algorithm>
#include <functional>

#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/ORVToggle.h"
#include "Settings/Settings.h"
#include "TermsGlue/TermsManager.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Application.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {

// Adds no state or behaviour; it gives build a concrete type to construct. The object is handed on
// and deleted as a ConfirmationPopup pointer, so the base destructor has to stay virtual.
struct BuildableConfirmation : ConfirmationPopup {
    explicit BuildableConfirmation(MWScene* scene) : ConfirmationPopup(scene) {}
};

// One builder for every question: init lays it out, and a question it
// refuses is dropped before anyone sees it.
ConfirmationPopup* build(MWScene* scene, const std::function<bool(ConfirmationPopup*)>& init)
{
    // The popup starts outside the autorelease pool, so until autorelease is called below, this
    // function alone decides when it dies.
    ConfirmationPopup* popup = new BuildableConfirmation(scene);
    if (!init(popup)) {
        // Not shown, not on a stack: it reports nothing to the scene.
        popup->mbNotifyOnDestroy = false;
        // A direct delete is correct only because autorelease has not been called yet. With both,
        // the pool would release an object that is already gone.
        delete popup;
        return nullptr;
    }
    // From here the pool holds the creation reference. A caller that wants to keep the popup must
    // add it to a parent or retain it before the pool drains.
    popup->autorelease();
    return popup;
}

// Makes the plain text content of a question. The anchor at the bottom centre is part of the
// contract with the layouts, which place content by the middle of its lower edge. Returns null if
// the label can't be made, and callers turn that into a failed init.
kiln::Label* messageLabel(const std::string& message)
{
    kiln::Label* label = CreateKitLabel(message, kFontConfig24, 0, 0);
    if (!label)
        return nullptr;
    label->setColor(kiln::Color3B(98, 63, 41));
    label->setMaxLineWidth(420);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0));
    return label;
}

} // namespace

// The optional arguments decide the buttons. Without onCancel there is no way to refuse; with
// onCancel but an empty cancelText the refusal is a close button in the corner; with both it is a
// second button in the row. An empty confirmText falls back to the text of "t_yes".
ConfirmationPopup* ConfirmationPopup::create(MWScene* scene, const std::string& title, const std::string& message,
                                             std::function<void()> onConfirm, std::function<void()> onCancel,
                                             const std::string& confirmText, const std::string& cancelText)
{
    // Capturing by reference is fine here because build runs the lambda before create returns. If
    // build ever stored it for later, the parameters would be dangling.
    return build(scene, [&](ConfirmationPopup* popup) {
        return popup->initWithText(title, message, onConfirm, onCancel, confirmText, cancelText);
    });
}

// Reports how a purchase ended. There is no cancel action to pass, so the popup has just the
// confirm button. The result is also null when a successful purchase has a category that no tile
// is known for.
ConfirmationPopup* ConfirmationPopup::createInAppConfirmation(MWScene* scene, const std::string& title,
                                                              const std::string& message, bool success,
                                                              InAppDefinition* definition,
                                                              std::function<void()> onConfirm,
                                                              const std::string& confirmText)
{
    return build(scene, [&](ConfirmationPopup* popup) {
        return popup->initInAppConfirmation(title, message, success, definition, onConfirm, confirmText);
    });
}

// Asks whether to pay the given cost, which is drawn on the confirm button in place of words.
ConfirmationPopup* ConfirmationPopup::createPassBarrierConfirmation(MWScene* scene, const std::string& title,
                                                                    const std::string& message, int cost,
                                                                    std::function<void()> onConfirm,
                                                                    std::function<void()> onCancel)
{
    return build(scene, [&](ConfirmationPopup* popup) {
        return popup->initPassBarrierConfirmation(title, message, cost, onConfirm, onCancel);
    });
}

// Takes no texts: title, message and picture are picked inside the init variant, and success
// selects between two messages and two pictures.
ConfirmationPopup* ConfirmationPopup::createInviteConfirmation(MWScene* scene, bool success,
                                                               std::function<void()> onConfirm,
                                                               std::function<void()> onCancel)
{
    return build(scene, [&](ConfirmationPopup* popup) {
        return popup->initInviteConfirmation(success, onConfirm, onCancel);
    });
}

ConfirmationPopup* ConfirmationPopup::createSharingConsent(MWScene* scene, std::function<void()> onConfirm,
                                                           std::function<void()> onCancel)
{
    return build(scene, [&](ConfirmationPopup* popup) { return popup->initSharingConsent(onConfirm, onCancel); });
}

ConfirmationPopup* ConfirmationPopup::createGPGCloudWarning(MWScene* scene, std::function<void()> onConfirm,
                                                            std::function<void()> onCancel)
{
    return build(scene, [&](ConfirmationPopup* popup) { return popup->initGPGCloudWarning(onConfirm, onCancel); });
}

ConfirmationPopup::~ConfirmationPopup() = default;

// Pads the text by 20 and keeps the label at least 150 wide, so short words still get a broad
// button. A text 200 wide gives a label of 220, one 60 wide gives 150. Callers add another margin
// before they size the button.
kiln::Label* ConfirmationPopup::CreateButtonLabel(const std::string& text)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig30Bold, 1, 0);
    if (!label)
        return nullptr;
    const float width = std::max(label->getContentSize().width + 20, 150.0f);
    label->setDimensions(width, 0);
    label->enableShadow(kiln::Color4B(0, 0, 0, 50), kiln::Size(2, -2), 0);
    return label;
}

// Puts the number on the left and the currency icon on the right with a gap of 5, both centred on
// the taller of the two. A number 40 wide and an icon 30 wide make a node 75 wide, with the icon
// starting at 45.
kiln::Node* ConfirmationPopup::CreatePriceNode(int amount)
{
    kiln::Node* node = kiln::Node::create();
    kiln::Label* label = CreateKitLabel(std::to_string(amount), kFontConfig30Bold, 0, 0);
    label->setColor(kiln::Color3B(255, 255, 255));
    label->enableShadow(GetCurrencyShadowColor(2), kiln::Size(2, -2), 0);
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(GetCurrencyPriceIconName(2));
    icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
    const kiln::Size size(label->getContentSize().width + 5 + icon->getContentSize().width,
                          std::max(icon->getContentSize().height, label->getContentSize().height));
    // The node needs an explicit size, because a plain node doesn't grow with its children and a
    // button measuring it would otherwise find nothing.
    node->setContentSize(size);
    label->setPosition(kiln::Vec2(0, size.height / 2));
    icon->setPosition(kiln::Vec2(label->getContentSize().width + 5, size.height / 2));
    node->addChild(label);
    node->addChild(icon);
    return node;
}

// Turns a caller's action into what a button runs. An empty action stays empty, so callers can
// still test the result to learn whether there is anything to do. The returned function captures
// this and must not be called after the popup is destroyed.
std::function<void()> ConfirmationPopup::Wrap(std::function<void()> action, bool postHideBubbles)
{
    if (!action)
        return {};
    return [this, action, postHideBubbles] {
        // The type is read when the button is pressed, not when the callback is wrapped. With the
        // flag set, only type 21 sends the event; for other types the flag has no effect.
        if (postHideBubbles && mePopupType == 21)
            dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles));
        // A second press is ignored.
        if (mpMenu)
            mpMenu->setEnabled(false);
        // The action runs last, after the menu is off, so a press that arrives while it is running
        // finds no active button.
        action();
    };
}

// Shared layout: buttons first, then the frame sized around them and the content, then the
// positions, and the parts are attached at the end. Content must already have its final size and a
// bottom centre anchor. Null content is refused, which is how a failed message label reaches build
// as a failure.
bool ConfirmationPopup::init(const std::string& title, kiln::Node* content, std::function<void()> onConfirm,
                             std::function<void()> onCancel, const std::string& confirmText,
                             const std::string& cancelText)
{
    if (!MWPopup::init() || !content)
        return false;
    mpContent = content;
    mpMenu = kiln::Menu::create();
    // Anchor and position at zero make the menu's coordinates equal to the popup's, so buttons can
    // be placed with W and H directly.
    mpMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mConfirmCallback = Wrap(onConfirm, true);
    mCancelCallback = Wrap(onCancel, true);

    const bool hasTitle = !title.empty();
    float buttonsWidth = 0;
    bool hasCancelText = false;
    // onCancel decides whether a cancel button exists, and cancelText only its form. A cancelText
    // without onCancel is ignored. The lambdas below call cancel without a check because Wrap
    // returns a non-empty function for a non-empty action.
    if (onCancel) {
        if (!cancelText.empty()) {
            // Two labels with the same words, one node for each state of the button.
            kiln::Label* normal = CreateButtonLabel(cancelText);
            kiln::Label* selected = CreateButtonLabel(cancelText);
            const float width = std::max(normal->getContentSize().width + 15, 162.0f);
            std::function<void()> cancel = mCancelCallback;
            mpCancelButton = MWButton::createWithNodes(11, normal, selected, [cancel](kiln::Ref*) { cancel(); }, width);
            mpCancelButton->setAnchorPoint(kiln::Vec2(0.5f, 0));
            buttonsWidth = mpCancelButton->getContentSize().width;
            hasCancelText = true;
        } else {
            // The corner button isn't part of the row: buttonsWidth stays 0, so the confirm button
            // is centred alone. It runs the same wrapped callback as a worded cancel button would.
            mpCancelButton = MWButton::CreateCloseButton(this);
            std::function<void()> cancel = mCancelCallback;
            MWButton::SetCallbackWithSound(mpCancelButton, [cancel](kiln::Ref*) { cancel(); });
        }
    }

    const std::string confirmWords = confirmText.empty() ? KitText("t_yes") : confirmText;
    kiln::Label* normal = CreateButtonLabel(confirmWords);
    kiln::Label* selected = CreateButtonLabel(confirmWords);
    const float confirmWidth = std::max(normal->getContentSize().width + 15, 162.0f);
    std::function<void()> confirm = mConfirmCallback;
    mpConfirmButton = MWButton::createWithNodes(
        2, normal, selected,
        [confirm](kiln::Ref*) {
            // onConfirm may be empty. The button is still shown then, but a press does nothing and
            // leaves the menu on.
            if (confirm)
                confirm();
        },
        confirmWidth);
    if (!mpConfirmButton)
        return false;
    mpConfirmButton->setAnchorPoint(kiln::Vec2(0.5f, 0));

    // Widths are taken from the finished buttons rather than from the requested widths, and the
    // gap of 20 counts only when two buttons share the row.
    float rowWidth = buttonsWidth + mpConfirmButton->getContentSize().width;
    if (mpCancelButton) {
        mpMenu->addChild(mpCancelButton);
        if (hasCancelText)
            rowWidth += 20;
    }
    mpMenu->addChild(mpConfirmButton);

    // The wider of button row and content sets the width, and 60 adds a margin of 30 on both
    // sides.
    const kiln::Size contentSize = content->getContentSize();
    const float innerWidth = std::max(rowWidth, contentSize.width);
    const float confirmHeight = mpConfirmButton->getContentSize().height;
    const float W = innerWidth + 60;
    // The close button in the corner reaches into the frame: a text as wide
    // as the popup keeps below it.
    const bool cornerClose = mpCancelButton && !hasCancelText && !hasTitle;
    const float closeRoom =
        cornerClose ? std::max(0.0f, mpCancelButton->getContentSize().height * 0.5f - 13 + 4) : 0.0f;
    // The 60 is 30 below the button and 30 above the content; a title adds 55. With a button 60
    // high, a text 80 high and a title, H is 60 + 10 + 80 + 60 + 55 = 265: the button spans 30 to
    // 90, the text 100 to 180, and 85 remain for margin and title. A corner button 60 high without
    // a title adds 30 - 13 + 4 = 21 instead.
    const float H = confirmHeight + 10 + contentSize.height + 60 + (hasTitle ? 55.0f : 0.0f) + closeRoom;

    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(W, H));
    // The background is 28 smaller than the frame in both directions and centred, which leaves a
    // border of 14 on every side.
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(W - 28, H - 28), hasTitle);
    if (!mpFrame || !background)
        return false;
    mpFrame->setAnchorPoint(kiln::Vec2(0, 0));
    mpFrame->setPosition(kiln::Vec2(0, 0));
    background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    background->setPosition(kiln::Vec2(W / 2, H / 2));
    mpFrame->addChild(background);
    setContentSize(kiln::Size(W, H));

    // The confirm button ends at the right edge of the row and a worded cancel button starts at
    // its left edge. With cancel 162 and confirm 200 wide, the row is 382: cancel is centred at
    // W/2 - 110, confirm at W/2 + 91, and 20 stay free between them. Without a second button the
    // formula reduces to W/2.
    mpConfirmButton->setPosition(kiln::Vec2(W / 2 + rowWidth / 2 - mpConfirmButton->getContentSize().width / 2, 30));
    if (mpCancelButton) {
        if (hasCancelText)
            mpCancelButton->setPosition(kiln::Vec2(W / 2 - rowWidth / 2 + mpCancelButton->getContentSize().width / 2, 30));
        else
            mpCancelButton->setPosition(GetCloseButtonPosition());
    }
    content->setPosition(kiln::Vec2(W / 2, mpConfirmButton->getPositionY() + confirmHeight + 10));

    if (hasTitle) {
        mpTitleLabel = CreateKitLabel(title, kFontConfig30Bold, 0, 0);
        if (mpTitleLabel) {
            mpTitleLabel->setColor(kiln::Color3B(243, 231, 217));
            mpTitleLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // The title is a child of the strip, so it is centred in the strip's own coordinates
            // and not in the popup's. The strip is used only when the background was created with
            // hasTitle set.
            MWScaleBar* strip = background->GetTopStrip();
            mpTitleLabel->setPosition(
                kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
            strip->addChild(mpTitleLabel);
        }
    }
    // The frame goes at the lowest order; menu and content share the order above it, or the
    // background would cover them.
    addChild(mpFrame, 0);
    addChild(mpMenu, 1);
    addChild(content, 1);
    return true;
}

bool ConfirmationPopup::initWithText(const std::string& title, const std::string& message,
                                     std::function<void()> onConfirm, std::function<void()> onCancel,
                                     const std::string& confirmText, const std::string& cancelText)
{
    return init(title, messageLabel(message), onConfirm, onCancel, confirmText, cancelText);
}

// Draws a worker on a round of background at the left and the message in a speech bubble at the
// right. The node is always 170 high whatever the text needs: a label up to 140 high, plus 20 of
// padding, keeps the bubble inside. Callers pass a textLimit 20 below bubbleWidth, which leaves 10
// at each side of the text.
kiln::Node* ConfirmationPopup::CreateStoreBubble(const std::string& message, bool success, float width,
                                                 float bubbleWidth, float spriteInset, const char* worker,
                                                 int textLimit)
{
    const float height = 170;
    kiln::Node* node = kiln::Node::create();
    node->setContentSize(kiln::Size(width, height));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0));
    kiln::Sprite* background = kiln::Sprite::createWithSpriteFrameName("store_ico_bg.png");
    const kiln::Size bgSize = background->getContentSize();
    // Background and worker share this centre. The background's left edge lands at spriteInset and
    // its top 25 below the top of the node.
    const kiln::Vec2 centre(bgSize.width / 2 + spriteInset, height - 25 - bgSize.height / 2);
    background->setPosition(centre);
    node->addChild(background);
    kiln::Sprite* person = kiln::Sprite::createWithSpriteFrameName(worker);
    person->setPosition(centre);
    node->addChild(person);
    (void)success;

    kiln::Label* label = CreateKitLabel(message, kFontConfig24, 1, static_cast<unsigned>(textLimit));
    label->setColor(kiln::Color3B(98, 63, 41));
    const float bubbleHeight = label->getContentSize().height + 20;
    MWScale9Node* bubble =
        MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", kiln::Size(bubbleWidth, bubbleHeight));
    // Without a bubble the picture alone is returned; the node is still valid content.
    if (!bubble)
        return node;
    const kiln::Size bubbleSize = bubble->getContentSize();
    // The position is used as the bubble's lower left corner. It keeps 18 free at the right and 10
    // at the top: for width 387 and bubbleWidth 195 the bubble runs from 174 to 369.
    bubble->setPosition(kiln::Vec2(width - 18 - bubbleWidth, height - 10 - bubbleSize.height));
    node->addChild(bubble);
    kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail.png");
    tail->setAnchorPoint(kiln::Vec2(1, 0));
    // Anchored at its right edge and moved 2 into the bubble, so no seam shows between the two.
    tail->setPosition(kiln::Vec2(bubble->getPositionX() + 2, bubble->getPositionY() + bubbleSize.height / 2));
    node->addChild(tail);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    label->setPosition(bubble->getPosition() + kiln::Vec2(bubbleSize.width / 2, bubbleSize.height / 2));
    node->addChild(label);
    return node;
}

// A successful purchase with a definition shows its shop tile, and the message is then not
// displayed. A failed purchase, a missing definition or category 9 shows the message in a bubble.
bool ConfirmationPopup::initInAppConfirmation(const std::string& title, const std::string& message, bool success,
                                              InAppDefinition* definition, std::function<void()> onConfirm,
                                              const std::string& confirmText)
{
    // Set before any callback can run: type 21 makes a press hide the in-app bubbles and lets
    // RunConfirmAction work.
    mePopupType = 21;
    kiln::Node* content = nullptr;
    if (definition && success && definition->category != 9) {
        // What was bought, as its shop tile without price button.
        const kiln::Size tile(366, 144);
        const int shown = InAppTableCell::kDisplayOnlyState;
        switch (definition->category) {
        case 1: case 2: case 5: case 6: case 13:
            content = InAppTableCell::create(definition, tile, shown, 6, nullptr, 1.0f);
            break;
        case 3: case 7: case 8:
            content = InAppTableNonRewardCell::create(definition, tile, shown, 6, nullptr, 1.0f);
            break;
        case 4:
            // Bundles use a tile of 739 instead of 366; init widens the frame to match, since it
            // measures the content.
            content = InAppTableBundleCell::create(definition, kiln::Size(739, 144), shown, 6, nullptr, 1.0f);
            break;
        case 10:
            content = InAppTablePrivateOfferCell::create(definition, shown, 6, nullptr, 1.0f);
            break;
        case 11: case 12:
            content = InAppTableXPCell::create(definition, tile, shown, 6, nullptr, 1.0f);
            break;
        // A category without a case fails the whole popup, and the caller gets null. A new
        // category therefore needs a case here, or its successful purchase shows no confirmation.
        default:
            return false;
        }
        if (!content)
            return false;
        // Cells need the bottom centre anchor that init expects; the bubble node sets its own.
        content->setAnchorPoint(kiln::Vec2(0.5f, 0));
    } else {
        content = CreateStoreBubble(message, success, 387, 195, 28,
                                    success ? "worker_picker_27_ink.png" : "worker_trader_24_jade.png", 175);
    }
    return init(title, content, onConfirm, {}, confirmText, "");
}

bool ConfirmationPopup::initInviteConfirmation(bool success, std::function<void()> onConfirm,
                                               std::function<void()> onCancel)
{
    mePopupType = 49;
    kiln::Node* content =
        CreateStoreBubble(KitText(success ? "invite_confirmation" : "invite_confirmation_fail"), success, 557, 395, 25,
                          success ? "worker_herold.png" : "worker_trader_24_jade.png", 375);
    return init(KitText("invite_confirmation_h"), content, onConfirm, onCancel, KitText("ok_button"), "");
}

// Follows the arrangement of init but with a price on the confirm button, which init can't build
// as it makes its buttons from words. It calls MWPopup::init itself and so must not also go
// through init. Refusing is possible only by the corner button, and only when onCancel is given.
bool ConfirmationPopup::initPassBarrierConfirmation(const std::string& title, const std::string& message, int cost,
                                                    std::function<void()> onConfirm, std::function<void()> onCancel)
{
    mePopupType = 22;
    if (!MWPopup::init())
        return false;
    kiln::Node* content = messageLabel(message);
    if (!content)
        return false;
    mpContent = content;
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mConfirmCallback = Wrap(onConfirm, true);
    mCancelCallback = Wrap(onCancel, true);
    const bool hasTitle = !title.empty();
    if (onCancel) {
        mpCancelButton = MWButton::CreateCloseButton(this);
        std::function<void()> cancel = mCancelCallback;
        MWButton::SetCallbackWithSound(mpCancelButton, [cancel](kiln::Ref*) { cancel(); });
        mpMenu->addChild(mpCancelButton);
    }
    std::function<void()> confirm = mConfirmCallback;
    mpConfirmButton = MWButton::createWithNodes(
        GetButtonStyleForCurrency(2), CreatePriceNode(cost), CreatePriceNode(cost),
        [confirm](kiln::Ref*) {
            if (confirm)
                confirm();
        },
        147);
    if (!mpConfirmButton)
        return false;
    mpConfirmButton->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpMenu->addChild(mpConfirmButton);
    const float rowWidth = mpConfirmButton->getContentSize().width;
    const float W = std::max(rowWidth, content->getContentSize().width) + 60;
    // Same sum as in init: 30 below the button, 10 between button and text, 30 above the text, and
    // 55 more for a title.
    const float H = mpConfirmButton->getContentSize().height + 10 + content->getContentSize().height + 60 +
                    (hasTitle ? 55.0f : 0.0f);
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(W, H));
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(W - 28, H - 28), hasTitle);
    if (!mpFrame || !background)
        return false;
    background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    background->setPosition(kiln::Vec2(W / 2, H / 2));
    mpFrame->addChild(background);
    setContentSize(kiln::Size(W, H));
    mpConfirmButton->setPosition(kiln::Vec2(W / 2, 30));
    if (mpCancelButton)
        mpCancelButton->setPosition(GetCloseButtonPosition());
    content->setPosition(kiln::Vec2(W / 2, 30 + mpConfirmButton->getContentSize().height + 10));
    if (hasTitle) {
        mpTitleLabel = CreateKitLabel(title, kFontConfig30Bold, 0, 0);
        mpTitleLabel->setColor(kiln::Color3B(243, 231, 217));
        mpTitleLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        MWScaleBar* strip = background->GetTopStrip();
        mpTitleLabel->setPosition(kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
        strip->addChild(mpTitleLabel);
    }
    addChild(mpFrame, 0);
    addChild(mpMenu, 1);
    addChild(content, 1);
    return true;
}

// Switches the popup's own listener and the menu together, so the buttons don't stay active on a
// disabled popup. The menu is null until an init variant has made it. Enabling also turns on a
// menu that an answer had switched off.
void ConfirmationPopup::SetTouchEnabled(bool enable)
{
    EnableTouchListener(enable, 0);
    if (mpMenu)
        mpMenu->setEnabled(enable);
}

bool ConfirmationPopup::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    // Only a purchase result showing a shop cell takes touches; those cells
    // are not built yet.
    return false;
}

// Lets code outside confirm a purchase result without a press. It runs the wrapped callback, so
// the bubbles are hidden and the menu goes off just as with the button. Returns false, with
// nothing run, for other types or when no confirm action was given.
bool ConfirmationPopup::RunConfirmAction()
{
    if (mePopupType != 21 || !mConfirmCallback)
        return false;
    mConfirmCallback();
    return true;
}

// Lays itself out because a toggle with a caption sits between the button and the text. The title
// is fixed, so the background always has a strip and the height always includes its 55.
bool ConfirmationPopup::initGPGCloudWarning(std::function<void()> onConfirm, std::function<void()> onCancel)
{
    mePopupType = 51;
    if (!MWPopup::init())
        return false;
    kiln::Label* content = messageLabel(KitText("gpg_save_logout_t"));
    if (!content)
        return false;
    mpContent = content;
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMenu->setPosition(kiln::Vec2(0, 0));
    // False means that these answers never send the event that hides in-app bubbles.
    mConfirmCallback = Wrap(onConfirm, false);
    mCancelCallback = Wrap(onCancel, false);
    if (onCancel) {
        mpCancelButton = MWButton::CreateCloseButton(this);
        std::function<void()> cancel = mCancelCallback;
        MWButton::SetCallbackWithSound(mpCancelButton, [cancel](kiln::Ref*) { cancel(); });
        mpMenu->addChild(mpCancelButton);
    }
    const std::string ok = KitText("ok_button");
    kiln::Label* normal = CreateButtonLabel(ok);
    kiln::Label* selected = CreateButtonLabel(ok);
    std::function<void()> confirm = mConfirmCallback;
    mpConfirmButton = MWButton::createWithNodes(
        2, normal, selected,
        [confirm](kiln::Ref*) {
            if (confirm)
                confirm();
        },
        std::max(normal->getContentSize().width + 15, 162.0f));
    if (!mpConfirmButton)
        return false;
    mpConfirmButton->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpMenu->addChild(mpConfirmButton);

    mpToggle = ORVToggle::create(kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                 kiln::Sprite::createWithSpriteFrameName("options_check_icon.png"), [](kiln::Ref*) {
                                     // The setting flips at once on each press of the toggle and
                                     // doesn't wait for the confirm button, so closing the popup
                                     // doesn't undo it.
                                     if (Settings* settings = Settings::getInstance())
                                         settings->mbShowGPGCloudWarnings = !settings->mbShowGPGCloudWarnings;
                                 });
    if (!mpToggle)
        return false;
    Settings* settings = Settings::getInstance();
    // The tick means "don't show again", the reverse of the stored flag. The starting state must
    // be set from the flag, because the callback only flips it and tick and flag would otherwise
    // run opposite to each other. Without settings the box starts empty.
    mpToggle->SetChecked(settings && !settings->mbShowGPGCloudWarnings);
    mpMenu->addChild(mpToggle);
    kiln::Label* caption = CreateKitLabel(KitText("gpg_cloud_toggle"), kFontConfig20, 0, 0);
    caption->setAnchorPoint(kiln::Vec2(0, 0.5f));
    caption->setColor(kiln::Color3B(97, 62, 34));
    // The caption is a child of the popup, not of the toggle, and sits at order 2, above frame and
    // menu.
    addChild(caption, 2);

    const kiln::Size toggle = mpToggle->getContentSize();
    const kiln::Size confirmSize = mpConfirmButton->getContentSize();
    const float captionWidth = caption->getContentSize().width;
    const float innerWidth = std::max({toggle.width + captionWidth, confirmSize.width, content->getContentSize().width});
    const float W = innerWidth + 60;
    // With a button 60, a toggle 40 and a text 80 high, H is 60 + 10 + 80 + 60 + 30 + 40 + 55 =
    // 335.
    const float H = confirmSize.height + 10 + content->getContentSize().height + 60 + 30 + toggle.height + 55;
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(W, H));
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(W - 28, H - 28), true);
    if (!mpFrame || !background)
        return false;
    background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    background->setPosition(kiln::Vec2(W / 2, H / 2));
    mpFrame->addChild(background);
    setContentSize(kiln::Size(W, H));

    mpConfirmButton->setPosition(kiln::Vec2(W / 2, 30));
    if (mpCancelButton)
        mpCancelButton->setPosition(GetCloseButtonPosition());
    // Centres toggle and caption as one pair. With W 400, a toggle 40 and a caption 200 wide, the
    // toggle's centre is 200 - 120 + 20 = 100 and the caption starts at 120 and ends at 320, so
    // the pair spans 80 to 320.
    const float toggleX = W / 2 - (toggle.width + captionWidth) / 2 + toggle.width / 2;
    // Measured from the middle of the button. With a button 60 and a toggle 40 high this is 110,
    // so the toggle spans 90 to 130 and the text above starts at 150.
    const float toggleY = 30 + confirmSize.height / 2 + 30 + toggle.height / 2;
    mpToggle->setPosition(kiln::Vec2(toggleX, toggleY));
    caption->setPosition(kiln::Vec2(toggleX + toggle.width / 2, toggleY));
    content->setPosition(kiln::Vec2(W / 2, 30 + confirmSize.height + 10 + 30 + toggle.height / 2));

    mpTitleLabel = CreateKitLabel(KitText("gpg_save_logout_h"), kFontConfig30Bold, 0, 0);
    mpTitleLabel->setColor(kiln::Color3B(243, 231, 217));
    mpTitleLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    MWScaleBar* strip = background->GetTopStrip();
    mpTitleLabel->setPosition(kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
    strip->addChild(mpTitleLabel);
    addChild(mpFrame, 0);
    addChild(mpMenu, 1);
    addChild(content, 1);
    return true;
}

// Stacks seven texts into one content node, lets init lay out the popup around it, and then
// exchanges the last text for a pressable link. The exchange has to follow init, which creates the
// menu the link goes into.
bool ConfirmationPopup::initSharingConsent(std::function<void()> onConfirm, std::function<void()> onCancel)
{
    mePopupType = 44;
    struct Line {
        int alignment;
        unsigned int maxWidth;
        kiln::Vec2 anchor;
    };
    const Line lines[7] = {{1, 400, {0.5f, 0}}, {1, 400, {0.5f, 0}}, {0, 400, {0, 0}}, {0, 400, {0, 0}},
                           {0, 400, {0, 0}},    {1, 550, {0.5f, 0}}, {1, 550, {0.5f, 0}}};
    kiln::Node* content = kiln::Node::create();
    kiln::Label* labels[7] = {};
    float widest = 0;
    float total = 0;
    for (int i = 0; i < 7; ++i) {
        const std::string key = "shared_content_" + std::to_string(i + 1);
        labels[i] = CreateKitLabel(KitText(key.c_str()), kFontConfig24, lines[i].alignment, 0);
        if (!labels[i])
            return false;
        // The last label is left out because it gets its link colour further down.
        if (i < 6)
            labels[i]->setColor(kiln::Color3B(98, 63, 41));
        labels[i]->setMaxLineWidth(lines[i].maxWidth);
        labels[i]->setAnchorPoint(lines[i].anchor);
        content->addChild(labels[i]);
        widest = std::max(widest, labels[i]->getContentSize().width);
        total += labels[i]->getContentSize().height;
    }
    // The 40 is the sum of the vertical gaps set below: 10 under the last text and 10 above each
    // of texts 6, 5 and 2, counted from 0. The first text therefore ends exactly at the top of the
    // node.
    content->setContentSize(kiln::Size(widest + 60, total + 40));
    content->setAnchorPoint(kiln::Vec2(0.5f, 0));
    const float c = content->getContentSize().width / 2;
    // The three left-aligned texts share this edge. It is derived from the first of them, which is
    // itself centred by it; the other two start at the same x whatever their widths.
    const float left = c - labels[2]->getContentSize().width / 2;
    // Gives the upper edge of a label that is already placed. It relies on anchors with y 0, and
    // it forces the order below: from the last text upwards, each label before the one that rests
    // on it.
    auto top = [&](int i) { return labels[i]->getPositionY() + labels[i]->getContentSize().height; };
    labels[6]->setPosition(kiln::Vec2(c, 10));
    labels[5]->setPosition(kiln::Vec2(c, top(6) + 10));
    labels[4]->setPosition(kiln::Vec2(left, top(5) + 10));
    labels[3]->setPosition(kiln::Vec2(left, top(4)));
    labels[2]->setPosition(kiln::Vec2(left, top(3)));
    labels[1]->setPosition(kiln::Vec2(c, top(2) + 10));
    labels[0]->setPosition(kiln::Vec2(c, top(1)));

    if (!init(KitText("shared_content_title"), content, onConfirm, onCancel, KitText("ok_button"),
              KitText("cancel_button")))
        return false;
    // The last text becomes the link to the user agreement.
    kiln::Label* link = labels[6];
    // Removal from the content drops the parent's reference, so the extra retain keeps the label
    // alive until the menu item has taken it. The release afterwards gives that extra reference
    // back.
    link->retain();
    link->removeFromParentAndCleanup(false);
    link->setPosition(kiln::Vec2(0, 0));
    mpAgreementLink = kiln::MenuItemLabel::create(link, [this](kiln::Ref*) { OpenUserAgreement(); });
    link->release();
    mpAgreementLink->setColor(kiln::Color3B(0, 0, 238));
    mpAgreementLink->setAnchorPoint(kiln::Vec2(0.5f, 0));
    // Now in popup coordinates, no longer in those of the content. With a confirm button 70 high,
    // 120 is where the text stood before: 30 + 70 + 10 for the content, plus 10 inside it.
    mpAgreementLink->setPosition(kiln::Vec2(getContentSize().width / 2, 120));
    // As part of the menu the link is switched off together with the buttons once the question is
    // answered.
    mpMenu->addChild(mpAgreementLink);
    return true;
}

// Not passed through Wrap: opening the agreement leaves the menu on, so the question can still be
// answered afterwards. A missing manager and an address that isn't known yet both end as an empty
// string, which is logged and opens nothing.
void ConfirmationPopup::OpenUserAgreement()
{
    TermsManager* terms = TermsManager::getInstance();
    const std::string url = terms ? terms->getURLForUserAgreement() : std::string();
    if (url.empty()) {
        kiln::log("ConfirmationPopup::OpenUserAgreement: no user agreement address yet");
        return;
    }
    if (kiln::Application* application = kiln::Application::getInstance())
        application->openURL(url);
}
