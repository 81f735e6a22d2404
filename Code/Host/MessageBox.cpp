/*
 * Logs before trying to show anything, so the text is kept even when no box appears.
 */
#include "Host/MessageBox.h"

#include <SDL.h>

#include <cstring>

#include "Host/Log.h"

namespace host {

bool showMessageBox(const char* title, const char* message)
{
    title = title ? title : "";
    message = message ? message : "";
    log("message box \"%s\": %s", title, message);

    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver means SDL's video is not running; it must be tested before strcmp reads it.
    if (!driver || std::strcmp(driver, "offscreen") == 0)
        return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, message, SDL_GL_GetCurrentWindow()) != 0) {
        log("message box could not be shown: %s", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace host
