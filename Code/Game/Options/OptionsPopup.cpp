/*
 * Builds the pages of the options book and answers their buttons, sliders and switches. init sets
 * up the frame, the popup menu and the first page; from then on a page change is
 * RemoveCurrentPage, then a page creation method, then ShowPage. That order matters, since removal
 * clears the same member pointers that creation fills. Pages are built anew from the current
 * settings, texts and log-in state, so handlers refresh the screen by rebuilding it. Answers from
 * the log-in and storage popups may come after this popup has gone, so they test a weak copy of
 * mpAlive first.
 */
#include "Options/OptionsPopup.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "App/AppVersion.h"
#include "Options/OptionsControls.h"
#include "Scenes/LoginToFacebookPopupData.h"
#include "Scenes/LoginToPlayGamesPopupData.h"
#include "Social/SocialManager.h"
#include "Ads/FuseboxxHelper.h"
#include "TermsGlue/TermsManager.h"
#include "Audio/AudioManager.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Save/CloudSaveManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/GuiHelpers.h"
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

using Channel = OptionsControls::Channel;
constexpr float kCentreX = OptionsPopup::kWidth / 2;
// Also the least width of the privacy page's buttons, see PrivacyButtonWidth.
constexpr float kButtonWidth = 365;
// The dotted rules keep this far from the page's sides.
constexpr float kRuleInset = 150;
// The x of the toggles on the options page; their labels start one toggle width further right.
constexpr float kRowX = 118;
// The Play Games and iCloud rows can share this height because CreateOptionsPage builds at most
// one of them.
constexpr float kStorageRowY = 65;

kiln::Label* MakeLabel(const std::string& text, int font, kiln::TextHAlignment alignment, unsigned width)
{
    return OptionsControls::CreateLabel(text, font, alignment, width);
}

} // namespace

OptionsPopup::OptionsPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
    // Must be false before init runs: SetTouchEnabled returns early when the value does not
    // change, so the SetTouchEnabled(true) that ends init would otherwise leave the first page's
    // menu disabled.
    mbTouchEnabled = false;
}

OptionsPopup* OptionsPopup::create(MWScene* scene)
{
    auto* popup = new OptionsPopup(scene);
    // A failed init deletes the popup at once, which runs the saving destructor too. On success
    // the popup is autoreleased, so the caller has to add it to a parent or retain it to keep it.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

OptionsPopup::~OptionsPopup()
{
    // Page changes do not save by themselves. What the sliders and notification switches wrote
    // stays in memory until this point, unless a mute or a confirmed storage move has saved
    // earlier.
    if (Settings* settings = Settings::getInstance())
        settings->Save();
}

const char* OptionsPopup::LanguageButtonKey(int language)
{
    static const char* const keys[] = {"mm_en", "mm_de", "mm_pl", "mm_ko", "mm_fr",
                                       "mm_zh_hans", "mm_zh_hant", "mm_ru", "mm_es", "mm_it"};
    // The position in the table is the language number, so the order of the keys must follow the
    // numbering of LocalisationManager: 0 gives mm_en, 5 gives mm_zh_hans. The bounds check covers
    // the -1 that CreateOptionsPage passes when there is no localisation; a longer table needs the
    // 10 raised with it.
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
    // Without the book's images a bare node takes the frame's place, so the popup menu below still
    // has a parent and the popup stays usable.
    if (!frame)
        frame = kiln::Node::create();
    addChild(frame);
    // This menu hangs on the frame and not on a page, so the close and back buttons outlive page
    // changes.
    mpPopupMenu = kiln::Menu::create();
    mpPopupMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpPopupMenu->setPosition(kiln::Vec2(0, 0));
    frame->addChild(mpPopupMenu, 6);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref*) { OnCloseClicked(); });
        mpPopupMenu->addChild(close);
    }
    // The back button has to exist before the first page is built, because the page creation
    // methods show or hide it without a null check.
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
    // Calls that change nothing end here, so both menus must agree with mbTouchEnabled at all
    // times; CreatePage keeps to this by copying the flag into the new menu.
    if (enabled == mbTouchEnabled)
        return;
    if (mpPopupMenu)
        mpPopupMenu->setEnabled(enabled);
    // There is no page menu between RemoveCurrentPage and the next CreatePage, hence the check.
    if (mpPageMenu)
        mpPageMenu->setEnabled(enabled);
    mbTouchEnabled = enabled;
}

// --- pages --------------------------------------------------------------------

kiln::Node* OptionsPopup::CreatePage()
{
    // Makes an empty page of the popup's size, centred on it, and points mpPageMenu at the page's
    // own menu. AddPageButton and AddToggleRow add to whatever mpPageMenu holds, so this call must
    // come first in a page creation method. The menu is a child of the page and goes with it.
    kiln::Node* page = kiln::Node::create();
    page->setContentSize(kiln::Size(kWidth, kHeight));
    page->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    page->setPosition(kiln::Vec2(kCentreX, kHeight / 2));
    mpPageMenu = kiln::Menu::create();
    mpPageMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpPageMenu->setPosition(kiln::Vec2(0, 0));
    // A page built while touch is off starts disabled as well, and the next SetTouchEnabled(true)
    // wakes it together with the popup menu.
    mpPageMenu->setEnabled(mbTouchEnabled);
    page->addChild(mpPageMenu, 4);
    return page;
}

// The title with its dotted rule and decorations; the rule's y.
float OptionsPopup::AddTitle(kiln::Node* page, const std::string& text, float y)
{
    kiln::Label* title = MakeLabel(text, 7, kiln::TextHAlignment::LEFT, 0);
    // Without a label there is no rule either; the caller gets the title's own y, so a legal line
    // placed from it still lands near the top.
    if (!title)
        return y;
    title->setColor(OptionsControls::kInk);
    title->setPosition(kiln::Vec2(kCentreX, y));
    page->addChild(title);
    const kiln::Size size = title->getContentSize();
    // The rule sits on the lower edge of the title: a title at 545 that is 40 high puts it at 525.
    const float ruleY = y - size.height / 2;
    // The rule runs across the page, not past it: the font's dots may be
    // wider than the phone's.
    if (kiln::Label* rule = CreateDottedRule(kWidth - 2 * kRuleInset, 81, kFontConfig18Bold)) {
        rule->setColor(OptionsControls::kRuleColour);
        rule->setPosition(kiln::Vec2(kCentreX, ruleY));
        page->addChild(rule);
    }
    kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    left->setAnchorPoint(kiln::Vec2(1, 0.5f));
    // The decorations frame the text with a gap of 8 on both sides. For a title 200 wide the left
    // one ends at 417.5 - 108 = 309.5 and the right one, the same picture mirrored, starts at
    // 525.5.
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
    // The text wraps at 700 to stay inside the page's 835.
    kiln::Label* legal = MakeLabel(MWScene::GetText("vanto_text"), 2, kiln::TextHAlignment::CENTER, 700);
    if (!legal)
        return;
    legal->setColor(OptionsControls::kInk);
    // Anchored at its top, the text grows downwards from 20 below the rule however many lines the
    // translation takes.
    legal->setAnchorPoint(kiln::Vec2(0.5f, 1));
    legal->setPosition(kiln::Vec2(kCentreX, ruleY - 20));
    page->addChild(legal);
}

void OptionsPopup::AddPageButton(int style, const std::string& text, float x, float y, float width,
                                 void (OptionsPopup::*handler)())
{
    // The button keeps a pointer to the popup and the member function to call. It is added to the
    // page menu, so it goes when the page is removed, and SetTouchEnabled covers it.
    MWButton* button = MWButton::create(style, "", text.c_str(), [this, handler](kiln::Ref*) { (this->*handler)(); }, width);
    if (!button)
        return;
    button->setPosition(kiln::Vec2(x, y));
    mpPageMenu->addChild(button);
}

// A toggle of the page menu with its label beside it.
void OptionsPopup::AddToggleRow(kiln::Node* page, ORVToggle* toggle, const std::string& text, float y)
{
    // The toggle must not be null; callers check it. Its label is placed by the toggle's measured
    // width, so a toggle 40 wide puts the text at 118 + 40 = 158.
    toggle->setPosition(kiln::Vec2(kRowX, y));
    mpPageMenu->addChild(toggle);
    if (kiln::Label* label = MakeLabel(text, 2, kiln::TextHAlignment::LEFT, 0)) {
        label->setColor(OptionsControls::kInk);
        label->setAnchorPoint(kiln::Vec2(0, 0.5f));
        label->setPosition(kiln::Vec2(kRowX + toggle->getContentSize().width, y));
        page->addChild(label);
    }
}

kiln::Node* OptionsPopup::CreateMainPage()
{
    kiln::Node* page = CreatePage();
    char version[64];
    // The fixed text takes 15 characters, which leaves room for 48 of the version; snprintf cuts
    // anything longer and still ends the string.
    std::snprintf(version, sizeof version, "Marlwick 2 ver %s", AppVersion::GetShortVersion().c_str());
    // AddTitle runs first and its returned rule height places the legal line beneath it.
    AddLegalLine(page, AddTitle(page, version, 545));
    AddTitle(page, MWScene::GetText("mm_audio"), 182);
    AddPageButton(2, MWScene::GetText("mm_options"), kCentreX, 390, kButtonWidth, &OptionsPopup::OnOptionsClicked);
    AddPageButton(2, MWScene::GetText("mm_privacy"), kCentreX, 318, kButtonWidth, &OptionsPopup::OnPrivacyClicked);
    // The button is left out where Facebook is not available. Its text is chosen once, here, which
    // is why FacebookCallback rebuilds the page after the log-in state changes.
    if (SocialManager::isFacebookAvailable())
        AddPageButton(6, MWScene::GetText(SocialManager::isFacebookLoggedIn() ? "mm_fb_logout" : "mm_fb_login"),
                      kCentreX, 246, kButtonWidth, &OptionsPopup::FacebookCallback);

    mpSoundSlider = OptionsControls::CreateLevelSlider(Channel::Sound);
    mpMusicSlider = OptionsControls::CreateLevelSlider(Channel::Music);
    mpSoundIcon = OptionsControls::CreateLevelIcon(Channel::Sound, [this] { OnSoundIconClicked(); });
    mpMusicIcon = OptionsControls::CreateLevelIcon(Channel::Music, [this] { OnMusicIconClicked(); });
    // Slider and icon are placed pairwise, sound above music. The slider is anchored at its left
    // and the icon at its right, so x 325 and 300 leave a gap of 25 between them. Either one may
    // be missing without affecting the other.
    const std::pair<kiln::extension::ControlSlider*, MWButton*> levels[] = {{mpSoundSlider, mpSoundIcon},
                                                                           {mpMusicSlider, mpMusicIcon}};
    const float ys[] = {118, 48};
    for (int i = 0; i < 2; ++i) {
        if (levels[i].first) {
            levels[i].first->setPosition(kiln::Vec2(325, ys[i]));
            page->addChild(levels[i].first);
        }
        if (levels[i].second) {
            levels[i].second->setPosition(kiln::Vec2(325 - 25, ys[i]));
            // The icons are menu items and go into the page menu, while the sliders are controls
            // of their own and hang on the page directly.
            mpPageMenu->addChild(levels[i].second);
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
    // There is nothing to go back to from the main page. The button belongs to the popup menu, so
    // its visibility must be set again by every page.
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
    // With no known language the button is still there, only without a text, and no lookup is made
    // for a missing key.
    AddPageButton(2, key.empty() ? "" : MWScene::GetText(key), kCentreX, 470, kButtonWidth,
                  &OptionsPopup::OnLanguageClicked);
    AddTitle(page, MWScene::GetText("mm_notifications"), 406);
    Settings* settings = Settings::getInstance();
    if (settings) {
        float y = 355;
        for (const OptionsControls::NotificationRow& row : OptionsControls::NotificationRows()) {
            // The handler keeps this address inside the settings object, not a copy of the value,
            // so the settings must stay in place as long as the toggle lives.
            int* setting = &(settings->*row.setting);
            auto flip = [this, setting] { ToggleNotification(setting); };
            if (ORVToggle* toggle = OptionsControls::CreateNotificationToggle(*setting, flip))
                AddToggleRow(page, toggle, MWScene::GetText(row.key), y);
            // The step is taken even when a toggle could not be made, so the other rows keep their
            // places: 355, 310, 265 and so on down.
            y -= 45;
        }
    }
    // The save storage: the iCloud switch once the cloud has answered, or,
    // where Play Games is the storage, its switch and sign-out button or
    // its sign-in button.
    auto makeCloudToggle = [this, settings] {
        // Reads settings without a check, so call it only where settings has been tested, as both
        // branches below do. It also sets mpCloudToggle, which CloudToggleCallback needs to put
        // the tick back after a cancel.
        mpCloudToggle = ORVToggle::create(kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                          kiln::Sprite::createWithSpriteFrameName("options_check_icon.png"),
                                          [this](kiln::Ref*) { CloudToggleCallback(); });
        if (mpCloudToggle)
            mpCloudToggle->SetChecked(settings->meSelectedSaveStorage == 2);
        return mpCloudToggle;
    };
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    // Play Games is asked first: where it is available the iCloud row is not considered, even when
    // the player is signed out.
    if (settings && SocialManager::isPlayGamesAvailable()) {
        if (SocialManager::isPlayGamesAuthenticated()) {
            if (ORVToggle* toggle = makeCloudToggle())
                AddToggleRow(page, toggle, MWScene::GetText("gpgs_cloudsave"), kStorageRowY);
            // The button's x is 835 * 0.68 = 567.8, to the right of the switch and label in the
            // same row. Signing in needs no switch beside it, so that button sits in the centre.
            AddPageButton(4, MWScene::GetText("gpgs_signout"), kWidth * 0.68f, kStorageRowY, kButtonWidth,
                          &OptionsPopup::PlayGamesCallback);
        } else {
            AddPageButton(4, MWScene::GetText("gpgs_signin"), kCentreX, kStorageRowY, kButtonWidth,
                          &OptionsPopup::PlayGamesCallback);
        }
    } else if (settings && CloudSaveManager::isCloudSaveSupported() && saves->isCloudEnabledForApp()) {
        AddTitle(page, MWScene::GetText("mm_icloud"), 140);
        if (ORVToggle* toggle = makeCloudToggle())
            AddToggleRow(page, toggle, MWScene::GetText("mm_icloud"), kStorageRowY);
    }
    mpBackButton->setVisible(true);
    return page;
}

float OptionsPopup::PrivacyButtonWidth(float widestText)
{
    const float widest = std::max(widestText, kButtonWidth);
    // The padding of 20 is added only when a text is wider than the standard button: 300 gives
    // 365, 365 gives 365, and 400 gives 420.
    return widest == kButtonWidth ? kButtonWidth : widest + 20;
}

kiln::Node* OptionsPopup::CreatePrivacyPage()
{
    kiln::Node* page = CreatePage();
    AddLegalLine(page, AddTitle(page, MWScene::GetText("mm_privacy"), 545));
    TermsManager* terms = TermsManager::getInstance();
    const std::string policy = terms ? terms->getTextForPrivacyPolicyButton() : std::string();
    const std::string agreement = terms ? terms->getTextForUserAgreementButton() : std::string();
    const Settings* settings = Settings::getInstance();
    kiln::Application* application = kiln::Application::getInstance();
    // Either sign is enough: the flag in the settings or the language reported by the application.
    // The game language chosen on the options page is not consulted, so changing it there does not
    // by itself add or remove this button.
    const bool german = (settings && settings->mbIsGermanUser) ||
                        (application && application->getCurrentLanguage() == kiln::LanguageType::GERMAN);
    std::vector<std::string> texts = {policy, agreement};
    if (german)
        texts.push_back("Impressum");
    // These labels are made only to be measured and are not added to the page. The widest text
    // decides one common width, so the buttons line up as a column.
    float widest = 0;
    for (const std::string& text : texts)
        if (kiln::Label* measure = MakeLabel(text, 7, kiln::TextHAlignment::LEFT, 0))
            widest = std::max(widest, measure->getContentSize().width);
    const float width = PrivacyButtonWidth(widest);
    AddPageButton(2, policy, kCentreX, 390, width, &OptionsPopup::OnPrivacyPolicyClicked);
    AddPageButton(2, agreement, kCentreX, 318, width, &OptionsPopup::OnUserAgreementClicked);
    if (german)
        AddPageButton(2, "Impressum", kCentreX, 246, width, &OptionsPopup::OnImpressumClicked);
    mpBackButton->setVisible(true);
    return page;
}

void OptionsPopup::RemoveCurrentPage()
{
    // The storage switch goes with its page: a later cancel of the storage
    // question must not reach a freed toggle.
    mpCloudToggle = nullptr;
    // These pointers do not own anything; the nodes belong to the page. They are cleared before
    // the page is removed, and since page creation fills them again, calling this after a Create
    // method would wipe the new page's pointers.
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
    // The previous page must already be removed: only the latest page is remembered here, and an
    // earlier one would stay on screen with nothing left to take it away.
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
    // There is no page history; both inner pages lead back to the main page, which is built afresh
    // and so shows the present audio levels.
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
    OptionsControls::ToggleMute(Channel::Music, mpMusicSlider, mpMusicIcon);
}

void OptionsPopup::OnSoundIconClicked()
{
    OptionsControls::ToggleMute(Channel::Sound, mpSoundSlider, mpSoundIcon);
}

void OptionsPopup::OnMusicSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType)
{
    OptionsControls::OnLevelChanged(Channel::Music, sender, mpMusicIcon);
}

void OptionsPopup::OnSoundSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType)
{
    OptionsControls::OnLevelChanged(Channel::Sound, sender, mpSoundIcon);
}

void OptionsPopup::OnLanguageClicked()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return;
    // Each press moves on by one enabled language. The language must change before the reminders
    // are reworded and the page is rebuilt, since both take their texts from it. The other pages
    // follow when they are next opened, because they are built anew.
    texts->SetLanguage(texts->GetNextEnabledLanguage());
    // The reminders already handed to the system say the new language too.
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance())
        notifications->RetextScheduledNotifications();
    RemoveCurrentPage();
    ShowPage(CreateOptionsPage());
}

void OptionsPopup::ToggleNotification(int* setting)
{
    // Only the value in the settings changes here; the page is not rebuilt.
    OptionsControls::ToggleNotification(setting);
}

void OptionsPopup::FacebookCallback()
{
    // Logging out acts at once and rebuilds the main page, so the button's text is chosen again.
    // Logging in goes through a popup of the scene, and the page is rebuilt when its answer comes.
    if (SocialManager::isFacebookLoggedIn()) {
        SocialManager::logOutFacebook();
        RemoveCurrentPage();
        ShowPage(CreateMainPage());
        return;
    }
    if (!mpScene)
        return;
    const std::weak_ptr<bool> alive = mpAlive;
    auto finished = [this, alive](bool success) {
        kiln::log("OptionsPopup - Facebook login finished. success=%d", success ? 1 : 0);
        // Tested before any member is used: once the popup is destroyed, mpAlive is gone and the
        // captured pointer is no longer valid. The log line above uses no member, so it may come
        // first.
        if (alive.expired())
            return;
        // Done for success and failure alike, since the new page reads the log-in state itself and
        // success is only logged.
        RemoveCurrentPage();
        ShowPage(CreateMainPage());
        SetTouchEnabled(true);
    };
    auto cancelled = [] { kiln::log("OptionsPopup - Facebook login canceled."); };
    mpScene->TryToAddPopup(34, new LoginToFacebookPopupData(finished, cancelled), true);
}

void OptionsPopup::PlayGamesCallback()
{
    if (SocialManager::isPlayGamesAuthenticated()) {
        SocialManager::logOutPlayGames();
        RemoveCurrentPage();
        // The options page is rebuilt here rather than the main page, because it holds the Play
        // Games row: signed out, the switch and sign-out button give way to the sign-in button.
        ShowPage(CreateOptionsPage());
        return;
    }
    if (!mpScene)
        return;
    const std::weak_ptr<bool> alive = mpAlive;
    auto finished = [this, alive](bool success) {
        kiln::log("OptionsPopup - Play Games login finished. success=%d", success ? 1 : 0);
        // The same guard as for the Facebook log-in: an answer that arrives after the popup has
        // gone is only logged.
        if (alive.expired())
            return;
        RemoveCurrentPage();
        ShowPage(CreateOptionsPage());
        SetTouchEnabled(true);
    };
    auto cancelled = [] { kiln::log("OptionsPopup - Play Games login canceled."); };
    mpScene->TryToAddPopup(35, new LoginToPlayGamesPopupData(finished, cancelled), true);
}

std::string OptionsPopup::CloudQuestion(bool cloud, bool turnedOffBefore)
{
    // The key names the change and not the present state: with the cloud on, the player is asked
    // about turning it off. Cloud on and never turned off before gives warning, blank line,
    // question; every other case gives the question alone.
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
    // Locks the book's menus while the question is open. Of the two answers only cancel unlocks
    // them again.
    SetTouchEnabled(false);
    // Read once and captured by both answers. The stored choice is not changed here, so it still
    // tells the state before the player pressed the switch.
    const bool cloud = settings->meSelectedSaveStorage == 2;
    const std::string title = MWScene::GetText(std::string("cloud_choose_storage_title_") + (cloud ? "off" : "on"));
    auto confirm = [cloud] {
        kiln::log("toggling cloud!");
        // The confirm answer uses no member of the popup, so it needs no check of mpAlive. The
        // flag is saved before the storage is switched, and the logged mode is the new state: off
        // when the cloud was on.
        if (Settings* current = Settings::getInstance()) {
            current->mbCloudBeingTurnedOffBefore = true;
            current->Save();
        }
        CloudSaveManager::getInstance()->toggleSaveSourceWithTransitionToMainMenu();
        FuseboxxHelper::Log("iCloud button clicked", "Mode", cloud ? "off" : "on", 59);
    };
    // The question may outlive the book (all popups hidden at once): the
    // book is touched only while it lives; the question closes either way.
    const std::weak_ptr<bool> alive = mpAlive;
    // Copied so that cancel can close the question without reading mpScene through a popup that
    // may be destroyed.
    MWScene* scene = mpScene;
    auto cancel = [this, alive, scene, cloud] {
        if (!alive.expired()) {
            SetTouchEnabled(true);
            if (mpCloudToggle)
                mpCloudToggle->SetChecked(cloud);
        }
        scene->ClosePopup(20);
        kiln::log("cloud toggling cancelled!");
    };
    mpScene->TryToAddPopup(20,
                           new ConfirmationPopupData(title, CloudQuestion(cloud, settings->mbCloudBeingTurnedOffBefore),
                                                     confirm, cancel, "", false, ""),
                           true);
}

namespace {

// The terms kit gives no address before it has loaded: say so rather than
// open nothing silently.
void openDocument(const std::string& url, const char* what)
{
    // A missing terms manager ends here too, since the callers then pass an empty address.
    if (url.empty()) {
        kiln::log("OptionsPopup - no address for the %s", what);
        return;
    }
    if (kiln::Application* application = kiln::Application::getInstance())
        application->openURL(url);
}

} // namespace

void OptionsPopup::OnPrivacyPolicyClicked()
{
    // The address is fetched at the press and not when the page is built, so the button works even
    // if the terms finished loading in between.
    TermsManager* terms = TermsManager::getInstance();
    openDocument(terms ? terms->getURLForPrivacyPolicy() : std::string(), "privacy policy");
}

void OptionsPopup::OnUserAgreementClicked()
{
    TermsManager* terms = TermsManager::getInstance();
    openDocument(terms ? terms->getURLForUserAgreement() : std::string(), "user agreement");
}

void OptionsPopup::OnImpressumClicked()
{
    // A fixed address, so this button does not depend on the terms manager.
    openDocument(kLegalNoticeAddress, "legal notice");
}
