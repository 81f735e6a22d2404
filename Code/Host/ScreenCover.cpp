/*
 * Keeps the cover on screen in one pointer: showing replaces it, hiding clears it only for that
 * same cover.
 */
#include "Host/ScreenCover.h"

namespace host {

namespace {
// Not owned: a cover must be hidden before it is destroyed.
ScreenCover* s_shownCover = nullptr;
} // namespace

ScreenCover* ScreenCover::shown()
{
    return s_shownCover;
}

void ScreenCover::show(ScreenCover* cover)
{
    s_shownCover = cover;
}

void ScreenCover::hide(const ScreenCover* cover)
{
    if (s_shownCover == cover)
        s_shownCover = nullptr;
}

} // namespace host
