#pragma once
// Stand-in for the tutorial's pointing hand (FingerPointer) until the
// tutorial issue builds it: the GUI sheet's arrow turned by the angle, with
// opacity and visibility, fading in over 0.3 s and out over 0.2 s. It
// records its animation type (0 tap, 1 touch and hold, 2 swipe) but plays
// none.
#include "kiln/2d/Sprite.h"

class FingerPointerStandIn : public kiln::Sprite {
public:
    static FingerPointerStandIn* create(int animationType, float angleDegrees);
    void fadeIn();
    void fadeOut();
    int GetAnimationType() const { return miAnimationType; }

private:
    int miAnimationType = 0;
};
