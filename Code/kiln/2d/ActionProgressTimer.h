#pragma once
// Moves a progress timer's percentage to a value over a duration.
#include "kiln/2d/ActionInterval.h"

namespace kiln {

// Starts from the percentage the timer shows when the action starts. On a
// target that is not a progress timer it does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);

    ProgressTo* clone() const override;
    // No reverse: null.
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
};

} // namespace kiln
