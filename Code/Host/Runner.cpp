/*
 * Drives the frame loop and takes the pictures a run is asked for. Each pass queues the script's
 * steps, pumps the events, checks for the end and then makes one refresh, during which the clock's
 * callbacks may draw and present. Pictures are saved from a hook the window calls on presenting,
 * so the loop only marks what is wanted and the hook clears the marks. Refreshes after the loop
 * give pictures still waiting a last chance.
 */
#include "Host/Runner.h"

#include "Host/EventPump.h"
#include "Host/RefreshClock.h"
#include "Host/Screenshot.h"
#include "Host/Window.h"
#include "Host/Log.h"
#include "Host/TouchScript.h"

#include <SDL.h>

#include <cmath>

namespace host {

Runner::Runner(Window& window, EventPump& events, RefreshClock& clock)
    : _window(window)
    , _events(events)
    , _clock(clock)
{
}

bool Runner::run(std::optional<int> frames, const std::filesystem::path& screenshot)
{
    // The picture is taken as a frame is presented, the only moment it is
    // certainly still in the buffer.
    const bool wantsScreenshot = !screenshot.empty();
    bool armed = false;
    // Empty until a picture is tried, then whether it was written. This tells "no frame was drawn"
    // from a failed save, which saveScreenshot has already logged.
    std::optional<bool> saved;
    // The script's screenshots, each taken by the next frame presented.
    std::vector<std::filesystem::path> scriptShots;
    // Once false it stays false, so one failed picture fails the run even if later ones succeed.
    bool scriptShotsSaved = true;
    _window.setPresentHook([&] {
        const PixelSize size = _window.drawableSize();
        for (const std::filesystem::path& shot : scriptShots) {
            const bool ok = saveScreenshot(shot, size.width, size.height);
            scriptShotsSaved = scriptShotsSaved && ok;
            if (ok)
                host::log("screenshot saved to %s", shot.c_str());
        }
        // One presented frame serves all the waiting pictures. Failed ones are dropped too, not
        // tried again on the next frame.
        scriptShots.clear();
        if (!armed)
            return;
        // Disarmed before saving, so a further present does not take the picture again.
        armed = false;
        saved = saveScreenshot(screenshot, size.width, size.height);
    });

    _clock.start();
    for (int made = 0; _clock.running(); ++made) {
        if (_script)
            postScriptSteps(made, scriptShots);
        _events.pump();
        // Tested after the pump, so a quit the script posts for this frame ends the run before its
        // refresh. With 3 frames, passes 0 to 2 refresh and pass 3 only posts steps and pumps.
        if (_events.quitRequested() || (frames && made >= *frames))
            break;
        armed = wantsScreenshot && frames && made == *frames - 1;
        step(armed || !scriptShots.empty());
    }
    // The last refresh may have drawn nothing (the game may draw every other
    // one), and quitting leaves no frame to read: take the next frame drawn.
    if ((wantsScreenshot && !saved) || !scriptShots.empty()) {
        armed = wantsScreenshot && !saved;
        // Ends as soon as the hook has cleared both marks. A stopped clock makes no refreshes, so
        // waiting on would be useless.
        for (int i = 0; i < kScreenshotGraceRefreshes && (armed || !scriptShots.empty()) && _clock.running(); ++i)
            step(true);
    }
    _clock.stop();
    // The hook refers to local variables of this call and must be gone before they are.
    _window.setPresentHook({});

    for (const std::filesystem::path& shot : scriptShots)
        host::log("no screenshot saved to %s: no frame was drawn", shot.c_str());
    if (!scriptShots.empty() || !scriptShotsSaved)
        return false;
    if (!wantsScreenshot)
        return true;
    if (!saved) {
        host::log("no screenshot saved to %s: no frame was drawn", screenshot.c_str());
        return false;
    }
    if (*saved)
        host::log("screenshot saved to %s", screenshot.c_str());
    return *saved;
}

void Runner::step(bool pictureWaits)
{
    // Asked before the refresh because drawing happens inside it. Calling an empty std::function
    // would throw, hence the second test.
    if (pictureWaits && _frameWanted)
        _frameWanted();
    _clock.step();
}

void Runner::postScriptSteps(int frame, std::vector<std::filesystem::path>& shots)
{
    for (const TouchScript::Step& step : _script->stepsAt(frame)) {
        SDL_Event event{};
        // SDL's mouse events carry whole coordinates; lround takes halves away from zero, so 10.5
        // becomes 11.
        const int x = static_cast<int>(std::lround(step.x));
        const int y = static_cast<int>(std::lround(step.y));
        switch (step.kind) {
        case TouchScript::Kind::down:
        case TouchScript::Kind::up:
            event.type = step.kind == TouchScript::Kind::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = _window.id();
            event.button.which = 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = step.kind == TouchScript::Kind::down ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            break;
        case TouchScript::Kind::move:
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = _window.id();
            event.motion.which = 0;
            // Marks the left button as held, so the motion reads as a drag.
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
            break;
        case TouchScript::Kind::quit:
            event.type = SDL_QUIT;
            break;
        case TouchScript::Kind::screenshot:
            shots.push_back(step.file);
            // Continues the for loop, not the switch: a screenshot has no event to push.
            continue;
        }
        // Only a negative result is an error; 0 means an event filter dropped the event. The
        // remaining steps are still posted.
        if (SDL_PushEvent(&event) < 0)
            host::log("touch script line %d: the step could not be queued: %s", step.line, SDL_GetError());
    }
}

} // namespace host
