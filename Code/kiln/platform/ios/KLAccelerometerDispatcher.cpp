/*
 * Passes the samples it receives while enabled to the director's event dispatcher as acceleration
 * events, after swapping and negating x and y to suit the interface orientation.
 */
#include "kiln/platform/ios/KLAccelerometerDispatcher.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"

namespace kiln {

namespace {
KLAccelerometerDispatcher* s_sharedDispatcher = nullptr;
}

KLAccelerometerDispatcher* KLAccelerometerDispatcher::sharedAccelerometerDispather()
{
    if (!s_sharedDispatcher)
        s_sharedDispatcher = new KLAccelerometerDispatcher();
    return s_sharedDispatcher;
}

void KLAccelerometerDispatcher::destroyInstance()
{
    delete s_sharedDispatcher;
    // With the pointer null, the next shared call makes a new instance, disabled and in PORTRAIT
    // again.
    s_sharedDispatcher = nullptr;
}

void KLAccelerometerDispatcher::accelerometer(const Acceleration& sample)
{
    if (!_enabled)
        return;
    _acceleration = sample;

    // The turning branches overwrite x first, so y needs this copy: in LANDSCAPE_RIGHT a sample of
    // (0.5, -1) becomes (1, 0.5).
    const double x0 = _acceleration.x;
    switch (_orientation) {
    case PORTRAIT_UPSIDE_DOWN:
        _acceleration.x = -_acceleration.y;
        _acceleration.y = -x0;
        break;
    case LANDSCAPE_RIGHT:
        _acceleration.x = -_acceleration.y;
        _acceleration.y = x0;
        break;
    case LANDSCAPE_LEFT:
        _acceleration.x = _acceleration.y;
        _acceleration.y = -x0;
        break;
    case PORTRAIT:
        break;
    }

    Director* director = Director::getInstance();
    if (!director || !director->getEventDispatcher())
        return;
    EventAcceleration event(_acceleration);
    director->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace kiln
