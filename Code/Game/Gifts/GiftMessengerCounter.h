#pragma once
// The gift messengers at home over all of them ("2/3"), and, while one is on
// its way, the time until the next comes home. Sits in the player's own
// leaderboard row and refreshes itself when that time runs out.
#include "kiln/2d/Node.h"

namespace kiln {
class Label;
}
class TimerLabel;

class GiftMessengerCounter : public kiln::Node {
public:
    static GiftMessengerCounter* create();
    bool init() override;
    // The manager's pool now; again once the next messenger is due.
    void Refresh();
    void SetState(int secondsToNext, int available, int maximum);

    kiln::Label* GetCountLabel() const { return mpCount; }
    kiln::Label* GetNextInLabel() const { return mpNextIn; }
    TimerLabel* GetTimer() const { return mpTimer; }

private:
    kiln::Label* mpCount = nullptr;
    kiln::Label* mpNextIn = nullptr;
    TimerLabel* mpTimer = nullptr;
};
