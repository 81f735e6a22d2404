#pragma once
// One accelerometer sample, dispatched as soon as the device reports it.
#include "kiln/base/Event.h"

namespace kiln {

struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class EventAcceleration : public Event {
public:
    // Keeps its own copy of the sample.
    explicit EventAcceleration(const Acceleration& acceleration);
    ~EventAcceleration() override;

    Acceleration* getAcceleration() { return &_acceleration; }

private:
    Acceleration _acceleration;
};

} // namespace kiln
