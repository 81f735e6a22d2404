#pragma once
// The frame loop: handles the window's events and makes the refresh clock
// tick, frame after frame, until the player quits or the frames asked for are
// done. What a frame draws is up to the clock's callbacks, which present the
// frames they draw.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace host {

class EventPump;
class RefreshClock;
class TouchScript;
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

    // A touch script's steps are played at their frames, through the window's
    // own event queue (the mouse as one finger, the close as quitting); its
    // screenshots count towards what `run` reports. Must outlive the run.
    void setTouchScript(const TouchScript* script) { _script = script; }

    // Called before each refresh whose frame a screenshot keeps, so that a
    // game drawing only some of its frames (a headless run's draw interval)
    // draws that one.
    void setFrameWanted(std::function<void()> wanted) { _frameWanted = std::move(wanted); }

private:
    Window& _window;
    EventPump& _events;
    RefreshClock& _clock;
    const TouchScript* _script = nullptr;
    std::function<void()> _frameWanted;

    // One refresh; the frame is asked for first when a screenshot waits for it.
    void step(bool pictureWaits);

    // Puts the script's steps of this frame in the window's event queue;
    // screenshots go to the list of those waiting for a frame.
    void postScriptSteps(int frame, std::vector<std::filesystem::path>& shots);
};

} // namespace host
