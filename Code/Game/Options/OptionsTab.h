#pragma once
// The settings page inside the almanac book: the music and sound-effect
// levels and the notification switches, with the options popup's effects
// (OptionsControls) in a layout of its own. The settings are saved when the
// book drops the tab, and at once after a mute.
#include "Almanac/AlmanacLeftTab.h"
#include "kiln/extensions/Invocation.h"

namespace kiln {
class Menu;
namespace extension {
class ControlSlider;
} // namespace extension
} // namespace kiln

class MWButton;
class ORVToggle;

class OptionsTab : public AlmanacLeftTab {
public:
    // The size the almanac gives its left tabs.
    static constexpr float kAlmanacWidth = 530.795f;
    static constexpr float kAlmanacHeight = 560.0f;

    static OptionsTab* create(float width, float height);
    // Saves the settings.
    ~OptionsTab() override;

    bool init(float width, float height);
    void SetTabEnabled(bool) override {}
    void OnTabClosing() override {}

    void OnMusicIconClicked();
    void OnSoundIconClicked();
    void OnMusicSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType event);
    void OnSoundSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType event);
    void OnVillageBonusDropNotificationToggled();
    void OnXPBonusNotificationToggled();
    void OnGiftNotificationToggled();
    void OnPlayReminderNotificationToggled();
    void OnDailyRewardNotificationToggled();

    // What the tab shows (tests).
    MWButton* GetMusicIcon() const { return mpMusicIcon; }
    MWButton* GetSoundIcon() const { return mpSoundIcon; }
    kiln::extension::ControlSlider* GetSoundSlider() const { return mpSoundSlider; }
    kiln::extension::ControlSlider* GetMusicSlider() const { return mpMusicSlider; }
    ORVToggle* GetVillageBonusToggle() const { return mpVillageBonusToggle; }
    ORVToggle* GetXPBonusToggle() const { return mpXPBonusToggle; }
    ORVToggle* GetGiftToggle() const { return mpGiftToggle; }
    ORVToggle* GetPlayReminderToggle() const { return mpPlayReminderToggle; }
    ORVToggle* GetDailyRewardToggle() const { return mpDailyRewardToggle; }
    kiln::Menu* GetMenu() const { return mpMenu; }

private:
    OptionsTab() = default;
    void AddTitle(const char* key, float y);

    MWButton* mpMusicIcon = nullptr;
    MWButton* mpSoundIcon = nullptr;
    kiln::extension::ControlSlider* mpSoundSlider = nullptr;
    kiln::extension::ControlSlider* mpMusicSlider = nullptr;
    ORVToggle* mpVillageBonusToggle = nullptr;
    ORVToggle* mpXPBonusToggle = nullptr;
    ORVToggle* mpGiftToggle = nullptr;
    ORVToggle* mpPlayReminderToggle = nullptr;
    ORVToggle* mpDailyRewardToggle = nullptr;
    kiln::Menu* mpMenu = nullptr;
};
