/*
 * Builds a popup with one button per usable service and sends each tap through ShareCommand. The
 * row is fixed when the popup is built, and each button remembers its own target. The answer can
 * arrive long after the tap, so it passes two checks, that the popup still exists and that it is
 * still open, before a message is shown. Closing that message after a success closes this popup as
 * well.
 */
#include "Social/SharePopup.h"

#include <algorithm>

#include "Scenes/MWScene.h"
#include "Social/FacebookManager.h"
#include "Social/ShareCommand.h"
#include "Social/ShareServices.h"
#include "UI/ConfirmationPopup.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/kiln.h"

// A failed init is deleted directly, since autorelease() has not run yet. On success the popup is
// returned autoreleased, so the caller has to attach or retain it to keep it.
SharePopup* SharePopup::create(MWScene* scene, int shareType)
{
    auto* popup = new SharePopup(scene, kType);
    if (!popup->initWithShareType(shareType)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// False leaves a partly built popup behind, which create() deletes; nothing here undoes earlier
// steps.
bool SharePopup::initWithShareType(int shareType)
{
    if (!MWPopup::init())
        return false;
    miShareType = shareType;
    kiln::Label* title =
        CreateKitLabel(MWScene::GetText(shareType == 1 ? "share_kingdom" : "share_village"), kFontConfig30Bold, 0, 0);
    if (!title)
        return false;
    title->setColor(kiln::Color3B(243, 231, 217));
    // The title gets 64 points of room, but the popup is never narrower than 440: a 300 point
    // title gives 440, a 420 point title 484. The background is 32 smaller each way, which leaves
    // a 16 point border when centred.
    const kiln::Size size(std::max(title->getContentSize().width + 64, 440.0f), 214);
    setContentSize(size);
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(size.width - 32, size.height - 32), true);
    if (!frame || !background)
        return false;
    frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    frame->setPosition(centre);
    background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    background->setPosition(centre);
    frame->addChild(background);
    addChild(frame, 0);
    // Without a top strip the popup still opens, but the title is attached to nothing and does not
    // show.
    if (MWScaleBar* strip = background->GetTopStrip()) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setPosition(kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
        strip->addChild(title);
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpMenu->setPosition(kiln::Vec2::ZERO);
    addChild(mpMenu, 1);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref*) { Close(); });
        mpMenu->addChild(close);
    }

    // The button pictures are looked up by frame name below, so their atlas has to be loaded
    // first.
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    if (!frames->isFileLoaded(kButtonsAtlas))
        frames->addSpriteFramesWithFile(kButtonsAtlas);
    // The order of this list is the order of the buttons from left to right.
    std::vector<std::pair<const char*, int>> services;
    if (FacebookManager::IsEnabled())
        services.emplace_back("facebook_btn.png", ShareCommand::kFacebook);
    if (TwitterManager::IsEnabled())
        services.emplace_back("twitter_btn.png", ShareCommand::kTwitter);
    // The installed check runs only when the popup is built: an app installed while it is open
    // gets its button the next time.
    if (InstagramManager::IsEnabled() && InstagramManager::getInstance()->isInstagramInstalled())
        services.emplace_back("instagram_btn.png", ShareCommand::kInstagram);
    for (const auto& [frameName, target] : services) {
        kiln::Sprite* normal = kiln::Sprite::createWithSpriteFrameName(frameName);
        kiln::Sprite* selected = kiln::Sprite::createWithSpriteFrameName(frameName);
        // One missing picture fails the whole popup, not just its button.
        if (!normal || !selected)
            return false;
        // The pressed state is the same picture at 80 percent size.
        selected->setScale(0.8f);
        // A plain copy, because a structured binding cannot be captured by a lambda in C++17.
        const int shareTarget = target;
        // The answer may come after the popup has gone.
        std::weak_ptr<bool> alive = mpAlive;
        // The weak pointer expires with mpAlive when the popup is destroyed, so the answer tests
        // it before touching this. The command is told not to show a result popup, as
        // ShareCallback below shows the message itself.
        auto* button = kiln::MenuItemSprite::create(normal, selected, [this, shareTarget, alive](kiln::Ref*) {
            ShareCommand::Share(
                miShareType, shareTarget,
                [this, alive](bool ok) {
                    if (!alive.expired())
                        ShareCallback(ok);
                },
                false);
        });
        mpMenu->addChild(button);
        mServiceButtons.emplace_back(button, target);
    }
    // One row, centred, 32 points apart, a third of the way up.
    if (!mServiceButtons.empty()) {
        // The row's width is worked out from the first button, so centring relies on equal widths.
        // Three 100 point buttons in 440 points take 364 and start at x 38, 170 and 302, leaving
        // 38 on the right.
        const float first = mServiceButtons.front().first->getContentSize().width;
        const float n = static_cast<float>(mServiceButtons.size());
        float x = (size.width - (n * first + (n - 1) * 32)) * 0.5f;
        for (const auto& [button, target] : mServiceButtons) {
            const kiln::Size b = button->getContentSize();
            button->setAnchorPoint(kiln::Vec2::ZERO);
            button->setPosition(kiln::Vec2(x, (size.height - b.height) * 0.33f));
            x += b.width + 32;
        }
    }
    return true;
}

// The menu is null until init has built it, hence the test. Popup listener and menu are switched
// together.
void SharePopup::SetTouchEnabled(bool enable)
{
    EnableTouchListener(enable, 0);
    if (mpMenu)
        mpMenu->setEnabled(enable);
}

// Being alive is not enough: a popup already closed but still referenced must not put a message
// over the scene.
void SharePopup::ShareCallback(bool ok)
{
    MWScene* scene = GetScene();
    if (!scene || !MWScene::IsPopupOpen(this))
        return;
    // After a failure the share popup stays for another try.
    auto close = [scene, ok] {
        // Captures the scene and the result but not this, because closing the share popup can
        // destroy it. The message on top goes first.
        scene->ClosePopup(20);
        if (ok)
            scene->ClosePopup(kType);
    };
    scene->TryToAddPopup(20,
                         new ConfirmationPopupData(MWScene::GetText(ok ? "share_success_h" : "share_failed_h"),
                                                   MWScene::GetText(ok ? "share_success_t" : "share_failed_t"), close,
                                                   close, MWScene::GetText("ok_button"), true, ""),
                         true);
}
