#pragma once
// Paces the main loop: the display link that calls the director's mainLoop
// once every `interval` screen refreshes, on the main thread, with the GL
// view's context current.
//
// The screen's refreshes are those of the host's refresh clock (real or
// virtual time), which the platform start-up puts in place with
// setRefreshClock. A display link is one callback on that clock; without a
// clock no link is made and nothing is called.
#include "Host/RefreshClock.h"
#include "kiln/base/Director.h"

namespace kiln {

class KLDirectorCaller {
public:
    // Made on first use.
    static KLDirectorCaller* sharedDirectorCaller();
    // Stops the shared caller's display link and deletes it.
    static void destroy();

    // The clock whose refreshes stand for the screen's; it must outlive
    // every display link made on it (null before it goes).
    static void setRefreshClock(host::RefreshClock* clock);
    static host::RefreshClock* getRefreshClock();

    ~KLDirectorCaller();

    KLDirectorCaller(const KLDirectorCaller&) = delete;
    KLDirectorCaller& operator=(const KLDirectorCaller&) = delete;

    // Replaces the display link by a fresh one at the current interval.
    void startMainLoop();
    // Refreshes per frame := seconds x 60, truncated (at least 1); then
    // starts a fresh display link.
    void setAnimationInterval(double seconds);
    // The display link's action: the GL view's context made current, then
    // one mainLoop. Nothing without a director or a GL view.
    void doCaller();

    int interval() const { return _interval; }
    // Does not restart the display link, which takes it from its next firing.
    void setInterval(int interval) { _interval = interval; }
    bool hasDisplayLink() const { return _displayLink != 0; }

private:
    KLDirectorCaller() = default;

    void invalidateDisplayLink();
    void createDisplayLink();

    host::RefreshClock::CallbackId _displayLink = 0;
    int _interval = 1;
    // Refreshes since the display link last fired.
    int _refreshesSinceCall = 0;
};

// The refresh clock's time as the director's time of day, so that frame times
// follow the clock (virtual time in tests and headless runs).
Director::TimeSource timeSourceFromClock(const host::RefreshClock& clock);

} // namespace kiln
