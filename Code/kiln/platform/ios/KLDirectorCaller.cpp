#include "kiln/platform/ios/KLDirectorCaller.h"

#include <climits>
#include <cmath>

#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace kiln {

namespace {

KLDirectorCaller* s_sharedDirectorCaller = nullptr;
host::RefreshClock* s_refreshClock = nullptr;

} // namespace

KLDirectorCaller* KLDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedDirectorCaller)
        s_sharedDirectorCaller = new KLDirectorCaller();
    return s_sharedDirectorCaller;
}

void KLDirectorCaller::destroy()
{
    delete s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
}

void KLDirectorCaller::setRefreshClock(host::RefreshClock* clock)
{
    s_refreshClock = clock;
}

host::RefreshClock* KLDirectorCaller::getRefreshClock()
{
    return s_refreshClock;
}

KLDirectorCaller::~KLDirectorCaller()
{
    invalidateDisplayLink();
}

void KLDirectorCaller::invalidateDisplayLink()
{
    if (_displayLink && s_refreshClock)
        s_refreshClock->removeCallback(_displayLink);
    _displayLink = 0;
}

void KLDirectorCaller::createDisplayLink()
{
    if (!s_refreshClock)
        return;
    // Fires on every interval-th refresh after its creation, like a display
    // link with that frame interval.
    _refreshesSinceCall = 0;
    _displayLink = s_refreshClock->addCallback([this](double) {
        if (++_refreshesSinceCall < _interval)
            return;
        _refreshesSinceCall = 0;
        // May end the director, which destroys this caller: nothing of it is
        // touched afterwards.
        doCaller();
    });
}

void KLDirectorCaller::startMainLoop()
{
    invalidateDisplayLink();
    createDisplayLink();
}

void KLDirectorCaller::setAnimationInterval(double seconds)
{
    invalidateDisplayLink();
    // A display link cannot fire more than once a refresh; a rate it cannot
    // express (zero, negative, not a number) runs at every refresh.
    const double refreshes = std::trunc(seconds * host::RefreshClock::kRefreshesPerSecond);
    if (refreshes >= INT_MAX)
        _interval = INT_MAX;
    else
        _interval = refreshes >= 1 ? static_cast<int>(refreshes) : 1;
    createDisplayLink();
}

void KLDirectorCaller::doCaller()
{
    Director* director = Director::getInstance();
    if (!director || !director->getOpenGLView())
        return;
    if (KLEAGLView* view = director->getOpenGLView()->getEAGLView())
        view->makeContextCurrent();
    director->mainLoop();
}

Director::TimeSource timeSourceFromClock(const host::RefreshClock& clock)
{
    return [&clock](timeval* now) {
        const long long microseconds = std::llround(clock.now() * 1e6);
        now->tv_sec = static_cast<time_t>(microseconds / 1000000);
        now->tv_usec = static_cast<suseconds_t>(microseconds % 1000000);
        return true;
    };
}

} // namespace kiln
