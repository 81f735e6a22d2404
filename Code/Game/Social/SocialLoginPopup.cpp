/*
 * Lays out a log-in popup around one button and runs a single log-in attempt per tap. A tap locks
 * the menus, asks for the loading popup and waits for its opened event before starting the
 * subclass's flow. The manager's report, a missing manager and the watchdog all end in finish(),
 * where mbWaiting lets only the first one through. finish() closes both popups and then gives the
 * opener the result of isLoggedIn(), not the reported status.
 */
#include "Social/SocialLoginPopup.h"

#include <algorithm>

#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Scenes/MWScene.h"
#include "Social/SocialManager.h"
#include "UI/KitText.h"
#include "UI/LoadingPopup.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/kiln.h"

namespace {
// Lets finish() stop the watchdog without keeping a pointer to it.
constexpr int kSocialLoginWatchdogTag = 0x50c1a1;
}

SocialLoginPopup::SocialLoginPopup(MWScene* scene, MWPopupType type, std::function<void(bool)> onResult,
                                   std::function<void()> onClosed)
    : MWPopup(scene, type)
    , mOnResult(std::move(onResult))
    , mOnClosed(std::move(onClosed))
{
}

// The status listener calls back through a bare this, so it has to be removed before the popup is
// gone. mpOpenedListener is still set only if the opened event never reached this popup.
SocialLoginPopup::~SocialLoginPopup()
{
    if (SocialManager* social = SocialManager::getInstance())
        social->removeSocialStatusListener(this);
    if (mpOpenedListener && ORVEventDispatcher::getInstance())
        delete mpOpenedListener;
}

bool SocialLoginPopup::initWithLook(const Look& look)
{
    if (!MWPopup::init())
        return false;
    // Only the pointer is kept and it is read at the tap, so waitKey must outlive the popup, as a
    // string literal does.
    mpWaitKey = look.waitKey;
    mpLoginButton = MWButton::create(look.buttonStyle, nullptr, MWScene::GetText(look.buttonKey).c_str(),
                                     [this](kiln::Ref*) { onLoginClicked(); }, 348);
    kiln::Label* title = CreateKitLabel(MWScene::GetText(look.titleKey), kFontConfig30Bold, 0, 0);
    if (!mpLoginButton || !title)
        return false;
    title->setColor(kiln::Color3B(243, 231, 217));
    const float titleWidth = title->getContentSize().width;
    // With followsTitle a 400 point title gives 400 point lines; a title of 348 or less, or a look
    // without the flag, keeps the button's 348.
    const unsigned lineWidth =
        look.followsTitle && titleWidth > 348 ? static_cast<unsigned>(titleWidth) : 348u;
    kiln::Label* text = CreateKitLabel(MWScene::GetText(look.textKey), kFontConfig20, 0, lineWidth);
    if (!text)
        return false;
    text->setColor(kiln::Color3B(110, 77, 56));
    text->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpLoginButton->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpLoginMenu = kiln::Menu::create();
    mpLoginMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpLoginMenu->setPosition(kiln::Vec2::ZERO);
    mpLoginMenu->addChild(mpLoginButton);

    const kiln::Size buttonSize = mpLoginButton->getContentSize();
    const kiln::Size textSize = text->getContentSize();
    const float w = std::max(buttonSize.width, textSize.width);
    // The button stands at the bottom of the group with the text 10 points above it. A button 70
    // high and a text 60 high make h 140.
    const float h = buttonSize.height + 10 + textSize.height;
    kiln::Node* group = kiln::Node::create();
    group->setContentSize(kiln::Size(w, h));
    group->addChild(mpLoginMenu);
    group->addChild(text);
    mpLoginButton->setPosition(kiln::Vec2(w / 2, 0));
    text->setPosition(kiln::Vec2(w / 2, buttonSize.height + 10));
    // Added before the frame and background but at a higher order (3 against 0 and 1), so it is
    // drawn over them.
    addChild(group, 3);

    const float popupWidth = (look.followsTitle ? std::max(w, titleWidth) : w) + 60;
    // The 115 extra points are split by the group's position at the end: 30 below it and 85 above,
    // where the title strip lies. With h 140 the popup is 255 high and the group, centred at 100,
    // spans 30 to 170.
    const kiln::Size size(popupWidth, h + 105 + 10);
    setContentSize(size);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(size.width - 40, size.height - 40), true);
    if (!frame || !background)
        return false;
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    frame->setPosition(centre);
    background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    background->setPosition(centre);
    addChild(frame, 0);
    addChild(background, 1);
    if (MWScaleBar* strip = background->GetTopStrip()) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setPosition(kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
        strip->addChild(title);
    }
    mpCloseMenu = kiln::Menu::create();
    mpCloseMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpCloseMenu->setPosition(kiln::Vec2::ZERO);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref*) { onCloseClicked(); });
        mpCloseMenu->addChild(close);
    }
    addChild(mpCloseMenu, 4);
    group->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    group->setPosition(kiln::Vec2(size.width / 2, (size.height - 55) / 2));
    return true;
}

// Either menu may still be null if this is called before initWithLook has built it.
void SocialLoginPopup::SetTouchEnabled(bool enable)
{
    if (mpCloseMenu)
        mpCloseMenu->setEnabled(enable);
    if (mpLoginMenu)
        mpLoginMenu->setEnabled(enable);
}

// mbWaiting swallows further taps until finish() clears it.
void SocialLoginPopup::onLoginClicked()
{
    if (mbWaiting)
        return;
    mbWaiting = true;
    SetTouchEnabled(false);
    if (MWScene* scene = GetScene())
        scene->TryToAddPopup(LoadingPopup::kType, new LoadingPopupData(MWScene::GetText(mpWaitKey), false, true), true);
    std::weak_ptr<bool> alive = mpAlive;
    // Once the loading popup is up, the flow starts; the watchdog runs from now.
    mpOpenedListener = runOnEvent(kORVEventPopupOpened, [this, alive](const ORVEvent*) {
        if (alive.expired())
            return true;
        // Cleared before the flow starts: the flow may end at once and destroy the popup, and the
        // destructor must not delete the listener that is running.
        mpOpenedListener = nullptr;
        if (SocialManager* social = SocialManager::getInstance()) {
            // Registered before startFlow() so that a report made during that call is not missed.
            social->addSocialStatusListener(this, [this](SocialStatus) { finish(); });
            startFlow();
        } else {
            finish();
        }
        return true;
    });
    // Counts from the tap, not from the start of the flow, so it also ends the wait when the
    // loading popup never opens.
    auto* watchdog = kiln::Sequence::create(kiln::DelayTime::create(kWaitLimitSeconds),
                                            kiln::CallFunc::create([this] {
                                                kiln::log("SocialLoginPopup: no answer from the login; given up");
                                                finish();
                                            }),
                                            nullptr);
    watchdog->setTag(kSocialLoginWatchdogTag);
    runAction(watchdog);
}

// Clearing mbWaiting first turns any later report, or one caused by the steps below, into a no-op.
void SocialLoginPopup::finish()
{
    if (!mbWaiting)
        return;
    mbWaiting = false;
    stopActionByTag(kSocialLoginWatchdogTag);
    if (SocialManager* social = SocialManager::getInstance())
        social->removeSocialStatusListener(this);
    logOutcome();
    // The opener may close the scene's popups itself: keep what is needed.
    retain();
    const std::function<void(bool)> onResult = mOnResult;
    if (MWScene* scene = GetScene())
        scene->ClosePopup(LoadingPopup::kType);
    // Close() may drop the scene's last hold on this popup; the retain() above keeps it alive for
    // the isLoggedIn() call that follows.
    Close();
    if (onResult)
        onResult(isLoggedIn());
    // Must stay last, since it may delete this popup.
    release();
}

void SocialLoginPopup::onCloseClicked()
{
    // Copied first because Close() can destroy the popup and mOnClosed with it; no member is
    // touched afterwards.
    const std::function<void()> onClosed = mOnClosed;
    Close();
    if (onClosed)
        onClosed();
}
