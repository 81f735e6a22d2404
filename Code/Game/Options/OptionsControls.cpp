/*
 * Makes the controls of an options screen and carries out what they change, for music and sound
 * alike by way of a Channel argument. Levels run from 0 to 1 in the audio manager and the settings
 * but from 0 to 100 on the slider, so each crossing multiplies or divides by 100. ToggleMute and
 * OnLevelChanged keep four things in step: the volume, the slider, the icon's style and the stored
 * level.
 */
#include "Options/OptionsControls.h"

#include "Audio/AudioManager.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "Social/SocialManager.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/ControlSlider.h"

const kiln::Color3B OptionsControls::kInk(97, 62, 34);
const kiln::Color3B OptionsControls::kRuleColour(167, 138, 140);

kiln::Label* OptionsControls::CreateLabel(const std::string& text, int font, kiln::TextHAlignment alignment,
                                          unsigned width)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without the localisation manager the text still appears, in a system font; font, alignment
    // and width are then ignored.
    return texts ? texts->CreateLabel(text, static_cast<FontConfigType>(font), alignment, width)
                 : kiln::Label::createWithSystemFont(text, "sans-serif", 24);
}

float OptionsControls::Level(Channel channel)
{
    const AudioManager* audio = AudioManager::getInstance();
    // Without audio the level counts as 0, so the slider stands at zero and the icon looks muted.
    if (!audio)
        return 0;
    return channel == Channel::Music ? audio->GetMusicVolume() : audio->GetSoundVolume();
}

kiln::extension::ControlSlider* OptionsControls::CreateLevelSlider(Channel channel)
{
    auto* slider = kiln::extension::ControlSlider::create(
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl.png"),
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl.png"),
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl_03.png"),
        kiln::Sprite::createWithSpriteFrameName("options_soundlvl_03.png"));
    if (!slider)
        return nullptr;
    // The range is set before the value, so that a level of 0.35 lands at 35 of 100.
    slider->setMaximumValue(100);
    slider->setAnchorPoint(kiln::Vec2(0, 0.5f));
    slider->setValue(Level(channel) * 100);
    return slider;
}

MWButton* OptionsControls::CreateLevelIcon(Channel channel, const std::function<void()>& onClick)
{
    const char* frame = channel == Channel::Music ? "options_music_icon.png" : "options_sound_icon.png";
    // The picture is the same in both states; only the style tells muted from plain. onClick is
    // called without a test, so it must not be empty.
    MWButton* icon = MWButton::create(Level(channel) == 0 ? kMutedIconStyle : kPlainIconStyle, frame, "",
                                      MWButton::CreateMenuCallbackWithSound([onClick](kiln::Ref*) { onClick(); }), 0);
    if (icon)
        icon->setAnchorPoint(kiln::Vec2(1, 0.5f));
    return icon;
}

// Switches between silence and the remembered level. Muting music at 0.6 stores 0.6 as the old
// level and sets 0; the next call finds music disabled and brings 0.6 back. The slider and the
// icon may be null.
void OptionsControls::ToggleMute(Channel channel, kiln::extension::ControlSlider* slider, MWButton* icon)
{
    AudioManager* audio = AudioManager::getInstance();
    Settings* settings = Settings::getInstance();
    if (!audio || !settings)
        return;
    const bool music = channel == Channel::Music;
    float& current = music ? settings->mfMusicLevel : settings->mfSfxLevel;
    float& old = music ? settings->mfOldMusicLevel : settings->mfOldSfxLevel;
    const bool on = music ? audio->IsMusicEnabled() : audio->IsSoundEnabled();
    float level = old;
    if (on) {
        // The level has to be remembered before the slider is moved below, because a slider that
        // reports its change to OnLevelChanged would overwrite it with 0.
        old = current;
        level = 0;
    }
    if (music)
        audio->SetMusicVolume(level);
    else
        audio->SetSoundVolume(level);
    if (slider)
        slider->setValue(level * 100);
    if (icon)
        icon->SetStyle(on ? kMutedIconStyle : kPlainIconStyle);
    current = level;
    settings->Save();
}

// Applies a slider position at once, 65 becoming a level of 0.65. The setting changes in memory
// only, without a save, and the old level kept for unmuting is not touched. A sender that is not a
// slider is ignored.
void OptionsControls::OnLevelChanged(Channel channel, kiln::Ref* sender, MWButton* icon)
{
    auto* slider = dynamic_cast<kiln::extension::ControlSlider*>(sender);
    if (!slider)
        return;
    const float level = slider->getValue() / 100;
    const bool music = channel == Channel::Music;
    if (AudioManager* audio = AudioManager::getInstance()) {
        if (music)
            audio->SetMusicVolume(level);
        else
            audio->SetSoundVolume(level);
    }
    if (icon)
        icon->SetStyle(slider->getValue() == 0 ? kMutedIconStyle : kPlainIconStyle);
    if (Settings* settings = Settings::getInstance())
        (music ? settings->mfMusicLevel : settings->mfSfxLevel) = level;
}

// Pairs each text key with a pointer to the settings member it controls, so one piece of code can
// read and change any row. No Settings object is needed to build the list.
std::vector<OptionsControls::NotificationRow> OptionsControls::NotificationRows()
{
    std::vector<NotificationRow> rows = {{"mm_notif1_2", &Settings::meNotificationVillageBonusDrop},
                                         {"mm_notif6_7", &Settings::meNotificationXPBonus}};
    // Gifts come from friends, so their row needs a social framework.
    if (SocialManager::isAnySocialFrameworkAvailable())
        rows.push_back({"mm_notif3", &Settings::meNotificationGiftMessengerRegenerated});
    rows.push_back({"mm_notif4", &Settings::meNotificationPlayReminder});
    rows.push_back({"mm_notif5", &Settings::meNotificationDailyReward});
    return rows;
}

ORVToggle* OptionsControls::CreateNotificationToggle(int setting, const std::function<void()>& onToggled)
{
    ORVToggle* toggle = ORVToggle::create(kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                          kiln::Sprite::createWithSpriteFrameName("options_check_icon.png"),
                                          [onToggled](kiln::Ref*) { onToggled(); });
    // Only 1 shows as checked, the same test ToggleNotification uses.
    if (toggle)
        toggle->SetChecked(setting == 1);
    return toggle;
}

void OptionsControls::ToggleNotification(int* setting)
{
    MWScene::PlayGameSound(1, false);
    // Swaps 1 and 2, and any other value becomes 1, so a setting outside the pair is switched on
    // by the first touch. Saving is left to the caller.
    if (setting)
        *setting = *setting == 1 ? 2 : 1;
}
