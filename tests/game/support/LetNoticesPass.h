#pragma once
// A notice takes every touch while it shows, and the village's board popups
// wait for the notice queue: the player's next tap waits until the notices
// on screen and queued (a challenge met or given, a worker arriving) have
// gone by themselves.
#include "Notifications/PNManager.h"

namespace gametest {

template <typename Frame>
void letNoticesPass(Frame&& frame, double step, double seconds = 10.0)
{
    for (double t = 0; t < seconds; t += step) {
        PNManager* notices = PNManager::getInstance();
        if (!notices || notices->AreNotificationsFinished())
            return;
        frame(step);
    }
}

} // namespace gametest
