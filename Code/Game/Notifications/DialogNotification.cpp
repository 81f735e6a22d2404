#include "Notifications/DialogNotification.h"

#include <algorithm>
#include <cstdio>

#include "Audio/AudioManager.h"
#include "Data/BaseEntity.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWButton.h"
#include "UI/SpeechBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

constexpr int kDialogNoticeSound = 104;
// The herald speaks with a voice of its own.
constexpr int kDialogHeraldSpeaker = 2116;
// The ad reward is told by this worker.
constexpr int kDialogAdRewardSpeaker = 2261;
constexpr unsigned kDialogLineWidth = 270;
const kiln::Color3B kDialogLightText(113, 92, 38);
const kiln::Color3B kDialogDarkText(222, 213, 207);

size_t gDialogHeraldSoundIndex = 0;

std::string dialogSpeakerPicture(int workerId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    BaseEntity* worker = store ? store->GetWorkerDefinition(workerId) : nullptr;
    return worker ? worker->graphicsName + ".png" : std::string();
}

kiln::Label* dialogLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::CENTER, kDialogLineWidth)
                               : nullptr;
    if (label)
        label->setColor(colour);
    return label;
}

std::string dialogText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

void dialogPlayHeraldSound()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    AudioManager* audio = AudioManager::getInstance();
    if (!store || store->dialog_sound_ids.empty())
        return;
    const std::vector<int>& sounds = store->dialog_sound_ids;
    if (gDialogHeraldSoundIndex < sounds.size()) {
        if (audio)
            audio->PlaySound(sounds[gDialogHeraldSoundIndex]);
        gDialogHeraldSoundIndex = static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(sounds.size())));
    }
}

} // namespace

void DialogNotification::ResetSpeakerSounds()
{
    gDialogHeraldSoundIndex = 0;
}

kiln::Vec2 DialogNotification::GetLayoutAnchor(int code)
{
    switch (code) {
    case 1:
        return {0.f, 0.3f};
    case 2:
        return {0.2f, 0.f};
    case 3:
        return {0.8f, 0.f};
    case 4:
        return {1.f, 0.3f};
    default:
        return {0.f, 0.f};
    }
}

DialogNotification::~DialogNotification() = default;

DialogNotification* DialogNotification::create(DialogDefinition* dialog, int sectionIndex,
                                               std::function<void()> onDismissed)
{
    // The index comes from data: a line the dialog does not have is no notice.
    if (!dialog || sectionIndex < 0 || sectionIndex >= static_cast<int>(dialog->GetLines().size())) {
        kiln::log("DialogNotification: dialog %d has no line %d", dialog ? dialog->GetId() : -1, sectionIndex);
        return nullptr;
    }
    auto* notice = new DialogNotification(1007);
    notice->mpDialog = dialog;
    notice->miSectionIndex = sectionIndex;
    notice->mOnDismissed = std::move(onDismissed);
    const DialogLine& line = dialog->GetLines()[static_cast<size_t>(sectionIndex)];
    const int style = line.alternateStyle ? 2 : 1;
    notice->miStyle = style;
    if (!notice->kiln::Node::init() ||
        !notice->mLayout.Build(notice, GetLayoutAnchor(line.position), dialogSpeakerPicture(line.speaker),
                               notice->createDialogContent(style), style)) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

DialogNotification* DialogNotification::createForAdReward(int currencyType, int layoutCode, int amount,
                                                          std::function<void()> onDismissed)
{
    auto* notice = new DialogNotification(1011);
    notice->mOnDismissed = std::move(onDismissed);
    if (!notice->kiln::Node::init() ||
        !notice->mLayout.Build(notice, GetLayoutAnchor(layoutCode), dialogSpeakerPicture(kDialogAdRewardSpeaker),
                               createAdRewardContent(currencyType, amount), 1)) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

kiln::Node* DialogNotification::createDialogContent(int style)
{
    const DialogLine& line = mpDialog->GetLines()[static_cast<size_t>(miSectionIndex)];
    kiln::Node* container = kiln::Node::create();
    container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    container->setCascadeOpacityEnabled(true);
    container->setCascadeColorEnabled(true);
    kiln::Node* icon = nullptr;
    if (!line.pictureName.empty()) {
        icon = EntityGraphicalRepresentation::createWithName(line.pictureName);
        if (icon) {
            icon->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
            icon->setScale(line.pictureScale);
        } else {
            kiln::log("DialogNotification: dialog %d has no picture %s", mpDialog->GetId(), line.pictureName.c_str());
        }
    }
    kiln::Label* text = dialogLabel(dialogText(line.textKey), kFontConfig20, style == 2 ? kDialogDarkText
                                                                                         : kDialogLightText);
    const kiln::Size textSize = text ? text->getContentSize() : kiln::Size();
    const float iconWidth = icon ? icon->getContentSize().width * line.pictureScale : 0.f;
    const float iconHeight = icon ? icon->getContentSize().height * line.pictureScale : 0.f;
    const float width = std::max(textSize.width, iconWidth);
    float height = textSize.height;
    if (text) {
        text->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
        text->setPosition(kiln::Vec2(width / 2, icon ? 10 + iconHeight : 0));
        container->addChild(text);
    }
    if (icon) {
        icon->setPosition(kiln::Vec2(width / 2, 0));
        container->addChild(icon);
        height += 10 + iconHeight;
    }
    container->setContentSize(kiln::Size(width, height));
    return container;
}

kiln::Node* DialogNotification::createAdRewardContent(int currencyType, int amount)
{
    kiln::Node* container = kiln::Node::create();
    container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    container->setCascadeOpacityEnabled(true);
    container->setCascadeColorEnabled(true);
    kiln::Label* title = dialogLabel(dialogText("fuseboxx_reward"), kFontConfig20, kDialogLightText);
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%i", amount);
    kiln::Label* amountLabel = dialogLabel(digits, kFontConfig24Bold, kDialogLightText);
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(GetCurrencyIconName(currencyType));
    const kiln::Size titleSize = title ? title->getContentSize() : kiln::Size();
    const kiln::Size amountSize = amountLabel ? amountLabel->getContentSize() : kiln::Size();
    const kiln::Size iconSize = icon ? icon->getContentSize() : kiln::Size();
    kiln::Node* row = kiln::Node::create();
    row->setContentSize(kiln::Size(iconSize.width + amountSize.width + 5, std::max(iconSize.height, amountSize.height)));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    row->setCascadeOpacityEnabled(true);
    const float rowWidth = row->getContentSize().width;
    const float rowHeight = row->getContentSize().height;
    if (amountLabel) {
        amountLabel->setAnchorPoint(kiln::Vec2(1.f, 0.5f));
        amountLabel->setPosition(kiln::Vec2(rowWidth * 0.25f - 2.5f, 0));
        row->addChild(amountLabel);
    }
    if (icon) {
        icon->setAnchorPoint(kiln::Vec2(0.f, 0.5f));
        icon->setPosition(kiln::Vec2(rowWidth * 0.25f + 2.5f, 0));
        row->addChild(icon);
    }
    const float width = std::max(titleSize.width, iconSize.width + amountSize.width);
    row->setPosition(kiln::Vec2(width / 2, rowHeight / 2 + 15));
    container->addChild(row);
    if (title) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
        title->setPosition(kiln::Vec2(width / 2, row->getPositionY() + rowHeight / 2 - 15));
        container->addChild(title);
    }
    container->setContentSize(kiln::Size(width, titleSize.height + rowHeight - 15));
    return container;
}

kiln::Node* DialogNotification::GetBubble() const
{
    return mLayout.bubble;
}

void DialogNotification::Show(MWScene* scene)
{
    if (!mbHidden)
        return;
    Notification::Show(scene);
    SetTouchEnabled(true);
    const bool herald = mpDialog && mpDialog->GetLines()[static_cast<size_t>(miSectionIndex)].speaker == kDialogHeraldSpeaker;
    if (herald)
        dialogPlayHeraldSound();
    else if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kDialogNoticeSound);
    mLayout.RunShow(this);
}

void DialogNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    mbHidden = false;
}

void DialogNotification::Hide()
{
    if (mbHidden)
        return;
    Notification::Hide();
    mLayout.RunHide(this);
}

void DialogNotification::OnHideFinish()
{
    mbHidden = true;
    // The function may end this notice's tutorial: it runs before the queue
    // hears that the notice has gone.
    std::function<void()> onDismissed;
    onDismissed.swap(mOnDismissed);
    retain();
    if (onDismissed)
        onDismissed();
    Notification::OnHideFinish();
    release();
}

bool DialogNotification::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    if (!mbHidden && !IsBusy())
        Hide();
    return true;
}
