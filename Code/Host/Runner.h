#pragma once
// The frame loop: handles the window's events and makes the refresh clock
// tick, frame after frame, until the player quits or the frames asked for are
// done. What a frame draws is up to the clock's callbacks, which present the
// frames they draw.
#include <filesystem>
#include <optional>

namespace host {

class EventPump;
class RefreshClock;
class Window;

class Runner {
public:
    // How many refreshes past the end a screenshot may wait for a frame to be
    // drawn: a second's worth.
    static constexpr int kScreenshotGraceRefreshes = 60;

    Runner(Window& window, EventPump& events, RefreshClock& clock);

    // Runs until quit, until `frames` refreshes (when given), or until the
    // clock is stopped. With a screenshot file, the last frame drawn is saved
    // there; a run ended by quitting saves the next one. False, with a log
    // line, when the screenshot could not be saved.
    bool run(std::optional<int> frames, const std::filesystem::path& screenshot = {});

private:
    Window& _window;
    EventPump& _events;
    RefreshClock& _clock;
};

} // namespace host
