#pragma once
// The audio and notification controls that the options popup and the
// almanac's options tab share: how they are built from the options frames
// and what pressing, sliding and flipping them does. Each screen lays them
// out its own way; the effects live here once, so both screens always agree.
#include <functional>
#include <string>
#include <vector>

#include "kiln/base/FontDefinition.h"
#include "kiln/math/Color.h"

namespace kiln {
class Label;
class Ref;
namespace extension {
class ControlSlider;
} // namespace extension
} // namespace kiln

class MWButton;
class ORVToggle;
class Settings;

class OptionsControls {
public:
    enum class Channel { Music, Sound };
    static constexpr int kPlainIconStyle = 2;
    static constexpr int kMutedIconStyle = 5;
    static const kiln::Color3B kInk;
    static const kiln::Color3B kRuleColour;

    // A label in the player's language's font; a system font before the
    // localisation exists.
    static kiln::Label* CreateLabel(const std::string& text, int font, kiln::TextHAlignment alignment,
                                    unsigned width);

    // The channel's level as the audio manager holds it (0..1); 0 without one.
    static float Level(Channel channel);
    // A level slider (0..100) from the options frames, anchored at its left
    // middle and showing the channel's level. No handler yet: the screen
    // attaches it once everything is built, so building changes nothing.
    static kiln::extension::ControlSlider* CreateLevelSlider(Channel channel);
    // The channel's mute icon, anchored at its right middle: muted style
    // when the level is 0. Plays the click sound before the callback.
    static MWButton* CreateLevelIcon(Channel channel, const std::function<void()>& onClick);

    // Mutes a heard channel (its level kept as the old level) or restores
    // the old level; the slider and icon follow and the settings are saved
    // at once. Moving the slider runs the slider's handler with the same
    // level, which agrees.
    static void ToggleMute(Channel channel, kiln::extension::ControlSlider* slider, MWButton* icon);
    // A slider moved: the audio level, the icon's style and the settings'
    // level follow (saved when the screen goes). Nothing without a slider.
    static void OnLevelChanged(Channel channel, kiln::Ref* sender, MWButton* icon);

    // One notification row: its text key and the settings switch it shows.
    struct NotificationRow {
        const char* key;
        int Settings::*setting;
    };
    // The rows top to bottom; the gift row only where a social framework is.
    static std::vector<NotificationRow> NotificationRows();
    // A toggle showing the switch (checked when it holds 1).
    static ORVToggle* CreateNotificationToggle(int setting, const std::function<void()>& onToggled);
    // The click sound, then the switch flips: 1 (on) becomes 2 (off), 0
    // (never answered) and 2 become 1. Saved when the screen goes.
    static void ToggleNotification(int* setting);
};
