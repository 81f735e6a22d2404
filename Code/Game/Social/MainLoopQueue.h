#pragma once
// The social simulations answer on a later turn of the main loop, as the
// phone's frameworks do: this queues work for the director's next frame (at
// once when there is no director, as at shut-down, so that nothing waits).
#include <functional>

#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"

inline void queueOnMainLoop(std::function<void()> work)
{
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getScheduler()->performFunctionInKilnThread(work);
    else
        work();
}
