#pragma once
// What the host reports of fingers on the screen: one phase and the fingers
// it concerns, as a phone reports a batch of touches.
#include <array>
#include <cstddef>

namespace host {

enum class TouchPhase { began, moved, ended, cancelled };

struct TouchPoint {
    // Small and stable for as long as the finger is down; freed ids are reused,
    // lowest first.
    int id = 0;
    // Window points, x to the right and y down from the top left corner.
    float x = 0;
    float y = 0;
};

struct TouchReport {
    // The most touches one report carries, as on the phone.
    static constexpr std::size_t kMaxTouches = 10;

    TouchPhase phase = TouchPhase::began;
    std::size_t count = 0;
    std::array<TouchPoint, kMaxTouches> touches{};
};

} // namespace host
