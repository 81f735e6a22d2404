#pragma once
// Our stand-in for the ad network's player: this host plays no video, so
// while one of the ads simulation's ads is on screen it lays this plain
// picture over the game instead. A dark backdrop and a lighter panel marked
// "AD", with the whole seconds left in large digits and a bar that empties
// as the ad plays; an ad that stays open until it is closed has neither.
// It shows no advertisement of any kind, only that one is playing and for
// how long. Drawn with scissored clears alone (no shader, texture or font),
// and the GL state it touches is put back as it was.
#include "Host/ScreenCover.h"

namespace host {

class AdScreenStandIn : public ScreenCover {
public:
    // An ad of this many seconds starts playing (0: until it is closed).
    void start(double seconds);
    void setSecondsLeft(double seconds);
    double secondsLeft() const { return _left; }
    // The number the countdown shows: the seconds left, rounded up; 0 when
    // there is no countdown.
    int countdown() const;

    void drawCover(int width, int height) override;

private:
    double _length = 0.0;
    double _left = 0.0;
};

} // namespace host
