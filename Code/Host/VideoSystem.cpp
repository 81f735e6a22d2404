#include "Host/VideoSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Host/Log.h"

namespace host {

namespace {

// Live owners; SDL runs while there is at least one. Main thread only.
int gOwners = 0;

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool VideoSystem::shouldRunHeadless(bool forceHeadless)
{
    if (forceHeadless)
        return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "offscreen") == 0)
        return true;
    return !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY");
}

VideoSystem::VideoSystem(bool forceHeadless)
    : _headless(shouldRunHeadless(forceHeadless))
{
    // Headless wins over whatever SDL_VIDEODRIVER says; otherwise SDL chooses
    // (reset, as an earlier headless owner may have left its choice behind).
    if (_headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        host::log("SDL video could not start (%s driver): %s", _headless ? "offscreen" : "desktop",
                  SDL_GetError());
        return;
    }
    ++gOwners;
    _ok = true;
    if (const char* name = SDL_GetCurrentVideoDriver())
        _driverName = name;
    // SDL may already have been running with another owner's driver.
    _headless = _driverName == "offscreen";
}

VideoSystem::~VideoSystem()
{
    if (!_ok)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (--gOwners == 0)
        SDL_Quit();
}

} // namespace host
