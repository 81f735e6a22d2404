/*
 * Lays out the audio levels and notification switches as a single tab, with the effects left to
 * OptionsControls. init builds everything once and attaches the slider handlers at the end; there
 * are no pages to rebuild. A press on a switch goes through the toggle's own handler method to
 * flip, which changes the value in the settings, and a press on an icon or a moved slider is
 * passed on with its channel's controls. Changes to the switches stay in memory until the
 * destructor saves them.
 */
#include "Options/OptionsTab.h"

#include "Options/OptionsControls.h"
#include "UI/GuiHelpers.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/extensions/ControlSlider.h"

namespace {

using Channel = OptionsControls::Channel;

// Rows go down from here by kRowStep: 270, 215, 160 and so on.
constexpr float kFirstRowY = 270;
constexpr float kRowStep = 55;
constexpr float kToggleX = 90;
constexpr float kSliderX = 150;
constexpr float kSoundSliderY = 450;
constexpr float kMusicSliderY = 380;
// The slider's left edge is at 150 and the icon's right edge at 150 - 25 = 125.
constexpr float kIconGap = 25;

void flip(int Settings::*setting)
{
    // The settings are looked up at every press and no address is kept in the handler; without
    // settings the press changes nothing.
    if (Settings* settings = Settings::getInstance())
        OptionsControls::ToggleNotification(&(settings->*setting));
}

} // namespace

OptionsTab* OptionsTab::create(float width, float height)
{
    auto* tab = new OptionsTab();
    // init reports failure only when the base node fails. The tab is then deleted, otherwise it is
    // autoreleased and needs a parent to stay alive.
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

OptionsTab::~OptionsTab()
{
    if (Settings* settings = Settings::getInstance())
        settings->Save();
}

void OptionsTab::AddTitle(const char* key, float y)
{
    // Taken from the content size, so init must set that before it adds a title.
    const float x = getContentSize().width / 2;
    kiln::Label* title = OptionsControls::CreateLabel(MWScene::GetText(key), 7, kiln::TextHAlignment::LEFT, 0);
    if (!title)
        return;
    title->setColor(OptionsControls::kInk);
    title->setPosition(kiln::Vec2(x, y));
    addChild(title);
    // Across the page and no further, whatever the font's dots measure.
    if (kiln::Label* rule = CreateDottedRule(getContentSize().width - 40, 54, kFontConfig18Bold)) {
        rule->setColor(OptionsControls::kRuleColour);
        rule->setPosition(kiln::Vec2(x, y - title->getContentSize().height / 2));
        addChild(rule);
    }
}

bool OptionsTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    // Comes before the titles, which read their centre and rule width from it.
    setContentSize(kiln::Size(width, height));
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMenu->setPosition(kiln::Vec2(0, 0));
    addChild(mpMenu, 4);
    AddTitle("mm_audio", 520);
    AddTitle("mm_notifications", 325);

    // The notification rows, each with its own handler and member.
    struct Slot {
        int Settings::*setting;
        // The address of the member that will hold the row's toggle, so that one loop can fill all
        // of them.
        ORVToggle** toggle;
        void (OptionsTab::*handler)();
    };
    // Links a setting to its member and handler. A new notification row needs an entry here as
    // well, or the tab leaves it out while the popup, which uses the rows directly, shows it.
    const Slot slots[] = {
        {&Settings::meNotificationVillageBonusDrop, &mpVillageBonusToggle, &OptionsTab::OnVillageBonusDropNotificationToggled},
        {&Settings::meNotificationXPBonus, &mpXPBonusToggle, &OptionsTab::OnXPBonusNotificationToggled},
        {&Settings::meNotificationGiftMessengerRegenerated, &mpGiftToggle, &OptionsTab::OnGiftNotificationToggled},
        {&Settings::meNotificationPlayReminder, &mpPlayReminderToggle, &OptionsTab::OnPlayReminderNotificationToggled},
        {&Settings::meNotificationDailyReward, &mpDailyRewardToggle, &OptionsTab::OnDailyRewardNotificationToggled},
    };
    const Settings* settings = Settings::getInstance();
    float y = kFirstRowY;
    for (const OptionsControls::NotificationRow& row : OptionsControls::NotificationRows()) {
        const Slot* slot = nullptr;
        // Slots are matched by the setting they point to and not by position, so the order on
        // screen is that of NotificationRows and an absent gift row does no harm; its member then
        // stays as it was.
        for (const Slot& candidate : slots)
            if (candidate.setting == row.setting)
                slot = &candidate;
        if (!slot)
            continue;
        // Copied out because the slots are local to init, while the toggle calls the handler long
        // after init has returned.
        const auto handler = slot->handler;
        // Without settings the rows are still shown, as 0, which is unchecked; the popup leaves
        // its rows out in that case.
        ORVToggle* toggle = OptionsControls::CreateNotificationToggle(settings ? settings->*row.setting : 0,
                                                                      [this, handler] { (this->*handler)(); });
        if (!toggle)
            continue;
        *slot->toggle = toggle;
        toggle->setPosition(kiln::Vec2(kToggleX, y));
        mpMenu->addChild(toggle);
        if (kiln::Label* label = OptionsControls::CreateLabel(MWScene::GetText(row.key), 0, kiln::TextHAlignment::LEFT, 0)) {
            label->setColor(OptionsControls::kInk);
            label->setAnchorPoint(kiln::Vec2(0, 0.5f));
            label->setPosition(kiln::Vec2(kToggleX + toggle->getContentSize().width, y));
            addChild(label);
        }
        // Reached only when a toggle was placed, so a skipped row leaves no gap: if the second is
        // missing, the third takes 215.
        y -= kRowStep;
    }

    mpSoundSlider = OptionsControls::CreateLevelSlider(Channel::Sound);
    mpMusicSlider = OptionsControls::CreateLevelSlider(Channel::Music);
    mpSoundIcon = OptionsControls::CreateLevelIcon(Channel::Sound, [this] { OnSoundIconClicked(); });
    mpMusicIcon = OptionsControls::CreateLevelIcon(Channel::Music, [this] { OnMusicIconClicked(); });
    const std::pair<kiln::extension::ControlSlider*, MWButton*> levels[] = {{mpSoundSlider, mpSoundIcon},
                                                                           {mpMusicSlider, mpMusicIcon}};
    const float ys[] = {kSoundSliderY, kMusicSliderY};
    for (int i = 0; i < 2; ++i) {
        // Sound is the upper pair, music the lower. A missing slider or icon is skipped and the
        // other one is still placed.
        if (levels[i].first) {
            levels[i].first->setPosition(kiln::Vec2(kSliderX, ys[i]));
            addChild(levels[i].first);
        }
        if (levels[i].second) {
            levels[i].second->setPosition(kiln::Vec2(kSliderX - kIconGap, ys[i]));
            mpMenu->addChild(levels[i].second);
        }
    }
    // Handlers last, so that building the tab changes nothing.
    using kiln::extension::ControlEventType;
    // The handlers pass on the icon members, so these are set before any slider can report a
    // change.
    if (mpSoundSlider)
        mpSoundSlider->addTargetWithActionForControlEvents(
            this, kiln::extension::controlSelector(&OptionsTab::OnSoundSliderChanged), ControlEventType::VALUE_CHANGED);
    if (mpMusicSlider)
        mpMusicSlider->addTargetWithActionForControlEvents(
            this, kiln::extension::controlSelector(&OptionsTab::OnMusicSliderChanged), ControlEventType::VALUE_CHANGED);
    return true;
}

void OptionsTab::OnMusicIconClicked()
{
    // The slider is handed over along with the icon so that a mute or its undoing shows on both.
    OptionsControls::ToggleMute(Channel::Music, mpMusicSlider, mpMusicIcon);
}

void OptionsTab::OnSoundIconClicked()
{
    OptionsControls::ToggleMute(Channel::Sound, mpSoundSlider, mpSoundIcon);
}

void OptionsTab::OnMusicSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType)
{
    OptionsControls::OnLevelChanged(Channel::Music, sender, mpMusicIcon);
}

void OptionsTab::OnSoundSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType)
{
    OptionsControls::OnLevelChanged(Channel::Sound, sender, mpSoundIcon);
}

void OptionsTab::OnVillageBonusDropNotificationToggled()
{
    // Names the setting by member pointer and does not use the toggle member, as do the four
    // handlers below.
    flip(&Settings::meNotificationVillageBonusDrop);
}

void OptionsTab::OnXPBonusNotificationToggled()
{
    flip(&Settings::meNotificationXPBonus);
}

void OptionsTab::OnGiftNotificationToggled()
{
    flip(&Settings::meNotificationGiftMessengerRegenerated);
}

void OptionsTab::OnPlayReminderNotificationToggled()
{
    flip(&Settings::meNotificationPlayReminder);
}

void OptionsTab::OnDailyRewardNotificationToggled()
{
    flip(&Settings::meNotificationDailyReward);
}
