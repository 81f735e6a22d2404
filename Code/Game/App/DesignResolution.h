#pragma once
// The size the game is laid out in, chosen from the screen's aspect: 960 by
// 640 is the base; tall (4:3-like) screens get 768 points of height, and the
// width follows the aspect within 960..1138 so that every screen shows the
// whole design area.
struct DesignResolution {
    static constexpr float kBaseWidth = 960.0f;
    static constexpr float kBaseHeight = 640.0f;
    static constexpr float kTallHeight = 768.0f;
    static constexpr float kMaxWidth = 1138.0f;
    static constexpr double kMinSupportedAspect = 1.333;
    static constexpr double kMaxSupportedAspect = 1.7778;
    static constexpr float kTallAspectLimit = 1.4165f;

    float width = kBaseWidth;
    float height = kBaseHeight;
    // Width over height of the screen, 0 when the screen has no area.
    float screenAspect = 0.0f;
    // The screen's aspect lies outside the range the art was made for.
    bool outsideSupportedRange = false;

    // For a screen of w by h pixels. A screen with no area (a minimised or
    // not yet shown window) gets the base size, flagged as unsupported.
    static DesignResolution ForScreen(float w, float h);

    // Computes the size, logs it (with the warning for an unusual aspect) and
    // hands it to the director's GL view with the show-all policy. Does
    // nothing without a director or GL view.
    static DesignResolution Apply();
};
