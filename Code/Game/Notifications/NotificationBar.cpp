/*
 * Slides a strip in and out by relative moves and swaps the content it carries. The state field
 * lets a slide start only from rest, because overlapping moves would leave the strip displaced.
 * Both content setters first send the old content away through fadeOutContent and then render the
 * new node into a picture that fades in. Interactive content is also retained, and the live node
 * replaces its picture once the fade ends.
 */
#include "Notifications/NotificationBar.h"

#include <algorithm>
#include <cmath>

#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "UI/MWButton.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

// The snapshot's fade-in, which also tells the live content to take over.
constexpr int kNotificationBarFadeInTag = 0x4E42;

float notificationBarWidth()
{
    return kiln::Director::getInstance()->getVisibleSize().width;
}

// Kept free between a content and the close button.
constexpr float kNotificationBarContentMargin = 10;

} // namespace

NotificationBar* NotificationBar::create(int kind)
{
    auto* bar = new NotificationBar();
    if (!bar->initWithKind(kind)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

NotificationBar::~NotificationBar()
{
    // Balances the retain in setInteractiveContent when the bar goes while content is still handed
    // in.
    if (mpLiveContent)
        mpLiveContent->release();
}

bool NotificationBar::initWithKind(int kind)
{
    if (!kiln::Node::init())
        return false;
    mbFromBottom = kind != 0;
    const float w = notificationBarWidth();
    setContentSize(kiln::Size(w, mfHeight));
    setVisible(false);
    mpBackground = kiln::LayerColor::create(kiln::Color4B(0, 0, 0, 128), w, mfHeight);
    if (!mpBackground)
        return false;
    mpBackground->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    mpBackground->setPosition(kiln::Vec2(0.f, 0.f));
    addChild(mpBackground);
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    mpMenu->setPosition(kiln::Vec2(0.f, 0.f));
    addChild(mpMenu);
    mpCloseButton = MWButton::create(4, "x_icon.png", "", [this](kiln::Ref*) { onCloseClicked(); }, 0);
    if (mpCloseButton) {
        // The button's centre lies one button width from the right edge: with a bar of 1000 and a
        // button of 60 it is at 940.
        mpCloseButton->setPosition(kiln::Vec2(w - mpCloseButton->getContentSize().width, mfHeight / 2));
        mpMenu->addChild(mpCloseButton);
    }
    return true;
}

void NotificationBar::onCloseClicked()
{
    if (mCloseCallback)
        mCloseCallback();
}

void NotificationBar::show()
{
    // Works from the hidden state only; a call during either slide is ignored, not remembered. The
    // position the bar has now counts as its hidden one, since the move is relative and covers one
    // bar height.
    if (miState != kHidden)
        return;
    miState = kShowing;
    setVisible(true);
    runAction(kiln::Sequence::create(
        kiln::EaseInOut::create(kiln::MoveBy::create(0.4f, kiln::Vec2(0.f, mbFromBottom ? mfHeight : -mfHeight)), 4.f),
        kiln::CallFunc::create([this] { miState = kShown; }), nullptr));
    mpBackground->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.4f, 128)));
}

void NotificationBar::hide()
{
    // Acts only on a fully shown bar, so the slide out exactly undoes the slide in while the
    // height is unchanged.
    if (miState != kShown)
        return;
    miState = kHiding;
    fadeOutContent();
    runAction(kiln::Sequence::create(
        kiln::EaseInOut::create(kiln::MoveBy::create(0.4f, kiln::Vec2(0.f, mbFromBottom ? -mfHeight : mfHeight)), 4.f),
        kiln::CallFunc::create([this] {
            miState = kHidden;
            setVisible(false);
        }),
        nullptr));
    mpBackground->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.4f, 0)));
}

void NotificationBar::fadeOutContent()
{
    if (kiln::Sprite* snapshot = mpSnapshot) {
        // Cleared at once, so new content can take the field while the old picture is still
        // fading. That picture removes itself after 0.2 seconds.
        mpSnapshot = nullptr;
        // Its fade-in must not hand the live content over any more.
        snapshot->stopActionByTag(kNotificationBarFadeInTag);
        // Once the live node had taken over, the picture was hidden; it is shown again to stand in
        // for that node during the fade.
        snapshot->setVisible(true);
        snapshot->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.2f)),
                                                   kiln::RemoveSelf::create(true), nullptr));
    }
    if (kiln::Node* live = mpLiveContent) {
        mpLiveContent = nullptr;
        live->setPosition(kiln::Vec2(0.f, 0.f));
        // The node may have been given another parent meanwhile, and then it is left there.
        // Removal without cleanup keeps its running actions for the owner, who may show it again.
        if (live->getParent() == this)
            live->removeFromParentAndCleanup(false);
        live->release();
    }
}

void NotificationBar::showSnapshotOf(kiln::Node* node)
{
    const float w = notificationBarWidth();
    const kiln::Vec2 centre(w / 2, mfHeight / 2);
    kiln::RenderTexture* target = node ? kiln::RenderTexture::create(static_cast<int>(std::lround(w)),
                                                                     static_cast<int>(std::lround(mfHeight)))
                                       : nullptr;
    if (!target)
        return;
    // The texture's origin is its corner, so the shift brings the node's drawing to the middle of
    // the bar-sized picture.
    kiln::Mat4 shift;
    kiln::Mat4::createTranslation(centre.x, centre.y, 0, &shift);
    target->begin();
    node->visit(kiln::Director::getInstance()->getRenderer(), shift, true);
    target->end();
    kiln::Sprite* snapshot = target->getSprite();
    snapshot->setOpacityModifyRGB(true);
    // Held across the change of parent: leaving the render texture could otherwise free the sprite
    // before addChild takes its own reference.
    snapshot->retain();
    snapshot->removeFromParentAndCleanup(false);
    snapshot->setPosition(centre);
    addChild(snapshot);
    snapshot->release();
    // Starts transparent; the caller runs the fade-in, because only interactive content needs a
    // step after it.
    snapshot->setOpacity(0);
    mpSnapshot = snapshot;
}

void NotificationBar::setContent(kiln::Node* node)
{
    // This also clears mpSnapshot, so a picture found below is the new one. The node itself is
    // neither kept nor added; a null node just empties the bar.
    fadeOutContent();
    showSnapshotOf(node);
    if (mpSnapshot)
        mpSnapshot->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.4f)));
}

float NotificationBar::getContentRoom() const
{
    const float w = notificationBarWidth();
    if (!mpCloseButton)
        return std::max(0.0f, w - 2 * kNotificationBarContentMargin);
    const float closeLeft = mpCloseButton->getPositionX() - mpCloseButton->getContentSize().width / 2;
    // Centred content grows to both sides, so the free half is doubled. With a width of 1000 and
    // the button's left edge at 910, the room is 2 * 410 - 20 = 800.
    return std::max(0.0f, 2 * (closeLeft - w / 2) - 2 * kNotificationBarContentMargin);
}

void NotificationBar::setInteractiveContent(kiln::Node* node)
{
    fadeOutContent();
    if (!node)
        return;
    // A hint longer than the bar's room ("Tippe auf eine Stelle, um das
    // Gebäude dorthin zu setzen") is drawn smaller rather than under the
    // close button and past the screen's edge.
    const float width = node->getContentSize().width;
    const float room = getContentRoom();
    // Content is only ever shrunk: 1000 wide in a room of 800 gives 0.8. Anything that fits is set
    // to 1, replacing a scale the node had before.
    node->setScale(width > room && width > 0 ? room / width : 1.0f);
    node->retain();
    mpLiveContent = node;
    showSnapshotOf(node);
    kiln::Sprite* snapshot = mpSnapshot;
    // The captured picture stays valid because fadeOutContent stops this tagged action before it
    // lets the picture go.
    auto takeOver = [this, snapshot] {
        // Only the content still handed in takes the picture's place.
        kiln::Node* live = mpLiveContent;
        if (!live)
            return;
        live->setPosition(kiln::Vec2(notificationBarWidth() / 2, mfHeight / 2));
        if (!live->getParent())
            addChild(live);
        if (snapshot)
            snapshot->setVisible(false);
    };
    // Without a picture there is no fade to wait for, so the live node goes in immediately.
    if (!snapshot) {
        takeOver();
        return;
    }
    kiln::Action* fadeIn = kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.4f)),
                                                  kiln::CallFunc::create(takeOver), nullptr);
    fadeIn->setTag(kNotificationBarFadeInTag);
    snapshot->runAction(fadeIn);
}

void NotificationBar::setHeight(float height)
{
    if (height == mfHeight)
        return;
    mfHeight = height;
    const float w = notificationBarWidth();
    setContentSize(kiln::Size(w, height));
    mpBackground->changeHeight(height);
    if (mpCloseButton)
        mpCloseButton->setPosition(kiln::Vec2(w - mpCloseButton->getContentSize().width, height / 2));
    // The picture is placed by hand because its position was computed from the old height.
    if (mpSnapshot)
        mpSnapshot->setPosition(kiln::Vec2(w / 2, height / 2));
}

void NotificationBar::setCloseButtonVisible(bool visible)
{
    if (mpCloseButton)
        mpCloseButton->setVisible(visible);
}

namespace {

const kiln::Color3B kNotificationBarHintColour(243, 231, 217);

kiln::Label* notificationBarHintLabel(const char* key)
{
    const std::string text = MWScene::GetText(key);
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Falls back to a system font, so a hint can still be drawn without the localisation manager.
    kiln::Label* label = texts ? texts->CreateLabel(text, kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::createWithSystemFont(text, "sans-serif", 30);
    if (!label)
        return nullptr;
    label->setColor(kNotificationBarHintColour);
    label->setAnchorPoint(kiln::Vec2(0.0f, 0.5f));
    return label;
}

} // namespace

kiln::Node* NotificationBar::CreateHintRow(const char* firstKey, const char* image, const char* secondKey)
{
    kiln::Node* row = kiln::Node::create();
    float x = 0.0f;
    // Lays parts from left to right. A missing part takes no width, and a scaled one advances by
    // its drawn width. Widths of 200, 40 and 150 put the marker at 210, the second text at 260 and
    // the row's end at 410.
    auto place = [row, &x](kiln::Node* part) {
        if (!part)
            return;
        part->setAnchorPoint(kiln::Vec2(0.0f, 0.5f));
        part->setPosition(kiln::Vec2(x, 0.0f));
        row->addChild(part);
        x += part->getContentSize().width * part->getScaleX();
    };
    place(notificationBarHintLabel(firstKey));
    if (image) {
        x += 10.0f;
        place(kiln::Sprite::createWithSpriteFrameName(image));
        x += 10.0f;
        place(notificationBarHintLabel(secondKey));
    }
    row->setContentSize(kiln::Size(x, 0.0f));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}
