#pragma once
// Turns accelerometer samples into acceleration events for the director's
// event dispatcher.
//
// This machine has no motion sensor: enabling only records that samples are
// wanted and at which interval; whoever does have samples (a test, a future
// host source) hands them to accelerometer(), which acts only while enabled.
#include "kiln/base/EventAcceleration.h"

namespace kiln {

class KLAccelerometerDispatcher {
public:
    // The interface orientations a sample is turned to.
    enum Orientation { PORTRAIT = 1, PORTRAIT_UPSIDE_DOWN = 2, LANDSCAPE_RIGHT = 3, LANDSCAPE_LEFT = 4 };

    // The process-wide instance, created on first use. Main thread only.
    static KLAccelerometerDispatcher* sharedAccelerometerDispather();
    static void destroyInstance();

    void setAccelerometerEnabled(bool enabled) { _enabled = enabled; }
    bool isAccelerometerEnabled() const { return _enabled; }
    void setAccelerometerInterval(double seconds) { _interval = seconds; }
    double getAccelerometerInterval() const { return _interval; }
    void setInterfaceOrientation(Orientation orientation) { _orientation = orientation; }

    // One sample in device axes: turned to the interface orientation and
    // dispatched at once, when enabled and a director is running.
    void accelerometer(const Acceleration& sample);

private:
    KLAccelerometerDispatcher() = default;

    Acceleration _acceleration;
    bool _enabled = false;
    double _interval = 0.0;
    Orientation _orientation = PORTRAIT;
};

} // namespace kiln
