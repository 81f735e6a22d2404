#pragma once
// The quartic ease-out wrapper (1 - (1 - t)^4) that the engine's easing
// family lacks; UI timelines name it as easing type 11.
#include "kiln/2d/ActionEase.h"

namespace kilnstudio {

class QuarticOutEase : public kiln::ActionEase {
public:
    static QuarticOutEase* create(kiln::ActionInterval* action);

    QuarticOutEase* clone() const override;
    // Reverses to itself around the reversed inner action, as the other
    // polynomial wrappers do.
    QuarticOutEase* reverse() const override;
    void update(float t) override;

private:
    QuarticOutEase() = default;
};

} // namespace kilnstudio
