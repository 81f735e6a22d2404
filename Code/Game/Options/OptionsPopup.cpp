#include "Options/OptionsPopup.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "App/AppVersion.h"
#include "Audio/AudioManager.h"
#include "Localisation/LocalisationManager.h"
#include "Save/CloudSaveManager.h"
#include "UI/ConfirmationPopup.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Application.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/ControlSlider.h"

namespace {

const kiln::Color3B kInk(97, 62, 34);
const kiln::Color3B kRuleColour(167, 138, 140);
constexpr float kCentreX = OptionsPopup::kWidth / 2;
constexpr int kMutedStyle = 5;
constexpr int kPlainStyle = 2;

kiln::Label* MakeLabel(const std::string& text, int font, kiln::TextHAlignment alignment, unsigned width)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, static_cast<FontConfigType>(font), alignment, width)
                               : kiln::Label::createWithSystemFont(text, "sans-serif", 24);
    return label;
}

kiln::extension::ControlSlider* MakeSlider()
{
    auto* slider = kiln::extension::ControlSlider::create(
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl.png"),
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl.png"),
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl_03.png"),
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl_03.png"));
    if (slider) {
        slider->setMaximumValue(100);
        slider->setAnchorPoint(kiln::Vec2(0, 0.5f));
    }
    return slider;
}

} // namespace

OptionsPopup::OptionsPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
    mbTouchEnabled = false;
}

OptionsPopup* OptionsPopup::create(MWScene* scene)
{
    auto* popup = new OptionsPopup(scene);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

OptionsPopup::~OptionsPopup()
{
    if (Settings* settings = Settings::getInstance())
        settings->Save();
}

const char* OptionsPopup::LanguageButtonKey(int language)
{
    static const char* const keys[] = {"mm_en", "mm_de", "mm_pl", "mm_ko", "mm_fr",
                                       "mm_zh_hans", "mm_zh_hant", "mm_ru", "mm_es", "mm_it"};
    return language >= 0 && language < 10 ? keys[language] : "";
}

bool OptionsPopup::init()
{
    if (!MWPopup::init())
        return false;
    setContentSize(kiln::Size(kWidth, kHeight));
    kiln::Node* frame = MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                          "gui_book_02.png", "gui_book_12.png", "gui_book_09.png",
                                                          getContentSize());
    if (!frame)
        frame = kiln::Node::create();
    addChild(frame);
    mpPopupMenu = kiln::Menu::create();
    mpPopupMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpPopupMenu->setPosition(kiln::Vec2(0, 0));
    frame->addChild(mpPopupMenu, 6);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref*) { OnCloseClicked(); });
        mpPopupMenu->addChild(close);
    }
    mpBackButton = kiln::MenuItemSprite::create(kiln::Sprite::createWithSpriteFrameName("topbar_back_btn.png"),
                                                kiln::Sprite::createWithSpriteFrameName("topbar_back_btn.png"),
                                                [this](kiln::Ref*) { OnBackClicked(); });
    mpBackButton->setPosition(kiln::Vec2(54, kHeight - 40.8f));
    mpPopupMenu->addChild(mpBackButton);
    ShowPage(CreateMainPage());
    SetTouchEnabled(true);
    return true;
}

void OptionsPopup::SetTouchEnabled(bool enabled)
{
    if (enabled == mbTouchEnabled)
        return;
    if (mpPopupMenu)
        mpPopupMenu->setEnabled(enabled);
    if (mpPageMenu)
        mpPageMenu->setEnabled(enabled);
    mbTouchEnabled = enabled;
}

// --- pages --------------------------------------------------------------------

kiln::Node* OptionsPopup::CreatePage()
{
    kiln::Node* page = kiln::Node::create();
    page->setContentSize(kiln::Size(kWidth, kHeight));
    page->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    page->setPosition(kiln::Vec2(kCentreX, kHeight / 2));
    mpPageMenu = kiln::Menu::create();
    mpPageMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpPageMenu->setPosition(kiln::Vec2(0, 0));
    mpPageMenu->setEnabled(mbTouchEnabled);
    page->addChild(mpPageMenu, 4);
    return page;
}

// The title with its dotted rule and decorations; the rule's y.
float OptionsPopup::AddTitle(kiln::Node* page, const std::string& text, float y)
{
    kiln::Label* title = MakeLabel(text, 7, kiln::TextHAlignment::LEFT, 0);
    if (!title)
        return y;
    title->setColor(kInk);
    title->setPosition(kiln::Vec2(kCentreX, y));
    page->addChild(title);
    const kiln::Size size = title->getContentSize();
    std::string dots = ".";
    for (int i = 1; i < 81; ++i)
        dots += " .";
    const float ruleY = y - size.height / 2;
    if (kiln::Label* rule = MakeLabel(dots, 1, kiln::TextHAlignment::LEFT, 0)) {
        rule->setColor(kRuleColour);
        rule->setPosition(kiln::Vec2(kCentreX, ruleY));
        page->addChild(rule);
    }
    kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    left->setAnchorPoint(kiln::Vec2(1, 0.5f));
    left->setPosition(kiln::Vec2(kCentreX - (size.width / 2 + 8), y));
    page->addChild(left);
    kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    right->setFlippedX(true);
    right->setAnchorPoint(kiln::Vec2(0, 0.5f));
    right->setPosition(kiln::Vec2(kCentreX + size.width / 2 + 8, y));
    page->addChild(right);
    return ruleY;
}

void OptionsPopup::AddLegalLine(kiln::Node* page, float ruleY)
{
    kiln::Label* legal = MakeLabel(MWScene::GetText("vanto_text"), 2, kiln::TextHAlignment::CENTER, 700);
    if (!legal)
        return;
    legal->setColor(kInk);
    legal->setAnchorPoint(kiln::Vec2(0.5f, 1));
    legal->setPosition(kiln::Vec2(kCentreX, ruleY - 20));
    page->addChild(legal);
}

kiln::Node* OptionsPopup::CreateMainPage()
{
    kiln::Node* page = CreatePage();
    char version[64];
    std::snprintf(version, sizeof version, "Marlwick 2 ver %s", AppVersion::GetShortVersion().c_str());
    AddLegalLine(page, AddTitle(page, version, 545));
    AddTitle(page, MWScene::GetText("mm_audio"), 182);

    auto addButton = [this](const char* key, float y, std::function<void()> action) {
        MWButton* button = MWButton::create(2, "", MWScene::GetText(key).c_str(),
                                            [action](kiln::Ref*) { action(); }, 365);
        if (button) {
            button->setPosition(kiln::Vec2(kCentreX, y));
            mpPageMenu->addChild(button);
        }
    };
    addButton("mm_options", 390, [this] { OnOptionsClicked(); });
    addButton("mm_privacy", 318, [this] { OnPrivacyClicked(); });
    // The Facebook button stands here only where Facebook can be reached.

    const AudioManager* audio = AudioManager::getInstance();
    const float sound = audio ? audio->GetSoundVolume() : 0.0f;
    const float music = audio ? audio->GetMusicVolume() : 0.0f;
    mpSoundSlider = MakeSlider();
    mpMusicSlider = MakeSlider();
    struct Level {
        kiln::extension::ControlSlider* slider;
        MWButton** icon;
        const char* frame;
        float value;
        float y;
        void (OptionsPopup::*clicked)();
    };
    const Level levels[] = {{mpSoundSlider, &mpSoundIcon, "options_sound_icon.png", sound, 118, &OptionsPopup::OnSoundIconClicked},
                            {mpMusicSlider, &mpMusicIcon, "options_music_icon.png", music, 48, &OptionsPopup::OnMusicIconClicked}};
    for (const Level& level : levels) {
        if (level.slider) {
            level.slider->setPosition(kiln::Vec2(325, level.y));
            level.slider->setValue(level.value * 100);
            page->addChild(level.slider);
        }
        const auto clicked = level.clicked;
        *level.icon = MWButton::create(level.value == 0 ? kMutedStyle : kPlainStyle, level.frame, "",
                                       MWButton::CreateMenuCallbackWithSound([this, clicked](kiln::Ref*) { (this->*clicked)(); }), 0);
        if (*level.icon) {
            (*level.icon)->setAnchorPoint(kiln::Vec2(1, 0.5f));
            (*level.icon)->setPosition(kiln::Vec2(325 - 25, level.y));
            mpPageMenu->addChild(*level.icon);
        }
    }
    // Handlers last, so that building the page changes nothing.
    using kiln::extension::ControlEventType;
    if (mpSoundSlider)
        mpSoundSlider->addTargetWithActionForControlEvents(
            this, kiln::extension::controlSelector(&OptionsPopup::OnSoundSliderChanged), ControlEventType::VALUE_CHANGED);
    if (mpMusicSlider)
        mpMusicSlider->addTargetWithActionForControlEvents(
            this, kiln::extension::controlSelector(&OptionsPopup::OnMusicSliderChanged), ControlEventType::VALUE_CHANGED);
    mpBackButton->setVisible(false);
    return page;
}

kiln::Node* OptionsPopup::CreateOptionsPage()
{
    kiln::Node* page = CreatePage();
    AddTitle(page, MWScene::GetText("mm_language"), 545);
    LocalisationManager* texts = LocalisationManager::getInstance();
    const int language = texts ? texts->GetCurrentLanguage() : -1;
    const std::string key = LanguageButtonKey(language);
    if (MWButton* button = MWButton::create(2, "", key.empty() ? "" : MWScene::GetText(key).c_str(),
                                            [this](kiln::Ref*) { OnLanguageClicked(); }, 365)) {
        button->setPosition(kiln::Vec2(kCentreX, 470));
        mpPageMenu->addChild(button);
    }
    AddTitle(page, MWScene::GetText("mm_notifications"), 406);
    Settings* settings = Settings::getInstance();
    if (settings) {
        // The gift row needs a social framework, which this build has not.
        struct Row {
            const char* key;
            int* setting;
        };
        const Row rows[] = {{"mm_notif1_2", &settings->meNotificationVillageBonusDrop},
                            {"mm_notif6_7", &settings->meNotificationXPBonus},
                            {"mm_notif4", &settings->meNotificationPlayReminder},
                            {"mm_notif5", &settings->meNotificationDailyReward}};
        float y = 355;
        for (const Row& row : rows) {
            int* setting = row.setting;
            ORVToggle* toggle = ORVToggle::create(kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                                  kiln::Sprite::createWithSpriteFrameName("options_check_icon.png"),
                                                  [this, setting](kiln::Ref*) { ToggleNotification(setting); });
            if (!toggle)
                continue;
            toggle->SetChecked(*setting == 1);
            toggle->setPosition(kiln::Vec2(118, y));
            mpPageMenu->addChild(toggle);
            if (kiln::Label* label = MakeLabel(MWScene::GetText(row.key), 2, kiln::TextHAlignment::LEFT, 0)) {
                label->setColor(kInk);
                label->setAnchorPoint(kiln::Vec2(0, 0.5f));
                label->setPosition(kiln::Vec2(118 + toggle->getContentSize().width, y));
                page->addChild(label);
            }
            y -= 45;
        }
    }
    // The iCloud storage is offered once the cloud has answered (Play Games,
    // the other storage, does not exist on this platform).
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (settings && CloudSaveManager::isCloudSaveSupported() && saves->isCloudEnabledForApp()) {
        AddTitle(page, MWScene::GetText("mm_icloud"), 140);
        mpCloudToggle = ORVToggle::create(kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                          kiln::Sprite::createWithSpriteFrameName("options_check_icon.png"),
                                          [this](kiln::Ref*) { CloudToggleCallback(); });
        if (mpCloudToggle) {
            mpCloudToggle->SetChecked(settings->meSelectedSaveStorage == 2);
            mpCloudToggle->setPosition(kiln::Vec2(118, 65));
            mpPageMenu->addChild(mpCloudToggle);
            if (kiln::Label* label = MakeLabel(MWScene::GetText("mm_icloud"), 2, kiln::TextHAlignment::LEFT, 0)) {
                label->setColor(kInk);
                label->setAnchorPoint(kiln::Vec2(0, 0.5f));
                label->setPosition(kiln::Vec2(118 + mpCloudToggle->getContentSize().width, 65));
                page->addChild(label);
            }
        }
    }
    mpBackButton->setVisible(true);
    return page;
}

kiln::Node* OptionsPopup::CreatePrivacyPage()
{
    kiln::Node* page = CreatePage();
    AddLegalLine(page, AddTitle(page, MWScene::GetText("mm_privacy"), 545));
    // The policy and agreement buttons take their texts and addresses from
    // the terms kit, which a later issue builds.
    const Settings* settings = Settings::getInstance();
    kiln::Application* application = kiln::Application::getInstance();
    const bool german = (settings && settings->mbIsGermanUser) ||
                        (application && application->getCurrentLanguage() == kiln::LanguageType::GERMAN);
    if (german) {
        float width = 365;
        if (kiln::Label* measure = MakeLabel("Impressum", 7, kiln::TextHAlignment::LEFT, 0))
            width = std::max(width, measure->getContentSize().width);
        if (width != 365)
            width += 20;
        if (MWButton* button = MWButton::create(2, "", "Impressum", [this](kiln::Ref*) { OnImpressumClicked(); }, width)) {
            button->setPosition(kiln::Vec2(kCentreX, 246));
            mpPageMenu->addChild(button);
        }
    }
    mpBackButton->setVisible(true);
    return page;
}

void OptionsPopup::RemoveCurrentPage()
{
    mpMusicIcon = nullptr;
    mpSoundIcon = nullptr;
    mpMusicSlider = nullptr;
    mpSoundSlider = nullptr;
    mpPageMenu = nullptr;
    if (mpCurrentPage) {
        mpCurrentPage->removeFromParentAndCleanup(true);
        mpCurrentPage = nullptr;
    }
}

void OptionsPopup::ShowPage(kiln::Node* page)
{
    mpCurrentPage = page;
    addChild(page);
}

// --- handlers -------------------------------------------------------------------

void OptionsPopup::OnCloseClicked()
{
    if (mpScene)
        mpScene->ClosePopup(kType);
}

void OptionsPopup::OnBackClicked()
{
    RemoveCurrentPage();
    ShowPage(CreateMainPage());
}

void OptionsPopup::OnOptionsClicked()
{
    RemoveCurrentPage();
    ShowPage(CreateOptionsPage());
}

void OptionsPopup::OnPrivacyClicked()
{
    RemoveCurrentPage();
    ShowPage(CreatePrivacyPage());
}

void OptionsPopup::OnMusicIconClicked()
{
    AudioManager* audio = AudioManager::getInstance();
    Settings* settings = Settings::getInstance();
    if (!audio || !settings)
        return;
    const bool on = audio->IsMusicEnabled();
    float level = settings->mfOldMusicLevel;
    if (on) {
        settings->mfOldMusicLevel = settings->mfMusicLevel;
        level = 0;
    }
    audio->SetMusicVolume(level);
    if (mpMusicSlider)
        mpMusicSlider->setValue(level * 100);
    if (mpMusicIcon)
        mpMusicIcon->SetStyle(on ? kMutedStyle : kPlainStyle);
    settings->mfMusicLevel = level;
    settings->Save();
}

void OptionsPopup::OnSoundIconClicked()
{
    AudioManager* audio = AudioManager::getInstance();
    Settings* settings = Settings::getInstance();
    if (!audio || !settings)
        return;
    const bool on = audio->IsSoundEnabled();
    float level = settings->mfOldSfxLevel;
    if (on) {
        settings->mfOldSfxLevel = settings->mfSfxLevel;
        level = 0;
    }
    audio->SetSoundVolume(level);
    if (mpSoundSlider)
        mpSoundSlider->setValue(level * 100);
    if (mpSoundIcon)
        mpSoundIcon->SetStyle(on ? kMutedStyle : kPlainStyle);
    settings->mfSfxLevel = level;
    settings->Save();
}

void OptionsPopup::OnMusicSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType)
{
    auto* slider = dynamic_cast<kiln::extension::ControlSlider*>(sender);
    if (!slider)
        return;
    const float level = slider->getValue() / 100;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->SetMusicVolume(level);
    if (mpMusicIcon)
        mpMusicIcon->SetStyle(slider->getValue() == 0 ? kMutedStyle : kPlainStyle);
    if (Settings* settings = Settings::getInstance())
        settings->mfMusicLevel = level;
}

void OptionsPopup::OnSoundSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType)
{
    auto* slider = dynamic_cast<kiln::extension::ControlSlider*>(sender);
    if (!slider)
        return;
    const float level = slider->getValue() / 100;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->SetSoundVolume(level);
    if (mpSoundIcon)
        mpSoundIcon->SetStyle(slider->getValue() == 0 ? kMutedStyle : kPlainStyle);
    if (Settings* settings = Settings::getInstance())
        settings->mfSfxLevel = level;
}

void OptionsPopup::OnLanguageClicked()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return;
    texts->SetLanguage(texts->GetNextEnabledLanguage());
    RemoveCurrentPage();
    ShowPage(CreateOptionsPage());
}

void OptionsPopup::ToggleNotification(int* setting)
{
    MWScene::PlayGameSound(1, false);
    *setting = *setting == 1 ? 2 : 1;
}

std::string OptionsPopup::CloudQuestion(bool cloud, bool turnedOffBefore)
{
    const std::string question = MWScene::GetText(std::string("cloud_choose_storage_question_") + (cloud ? "off" : "on"));
    if (cloud && !turnedOffBefore)
        return MWScene::GetText("cloud_off_t1") + "\n\n" + question + "\n";
    return question;
}

void OptionsPopup::CloudToggleCallback()
{
    Settings* settings = Settings::getInstance();
    if (!settings || !mpScene)
        return;
    SetTouchEnabled(false);
    const bool cloud = settings->meSelectedSaveStorage == 2;
    const std::string title = MWScene::GetText(std::string("cloud_choose_storage_title_") + (cloud ? "off" : "on"));
    auto confirm = [] {
        kiln::log("toggling cloud!");
        if (Settings* current = Settings::getInstance()) {
            current->mbCloudBeingTurnedOffBefore = true;
            current->Save();
        }
        CloudSaveManager::getInstance()->toggleSaveSourceWithTransitionToMainMenu();
    };
    auto cancel = [this, cloud] {
        SetTouchEnabled(true);
        if (mpCloudToggle)
            mpCloudToggle->SetChecked(cloud);
        if (mpScene)
            mpScene->ClosePopup(20);
        kiln::log("cloud toggling cancelled!");
    };
    mpScene->TryToAddPopup(20,
                           new ConfirmationPopupData(title, CloudQuestion(cloud, settings->mbCloudBeingTurnedOffBefore),
                                                     confirm, cancel, "", false, ""),
                           true);
}

void OptionsPopup::OnImpressumClicked()
{
    if (kiln::Application* application = kiln::Application::getInstance())
        application->openURL(kLegalNoticeAddress);
}
