#pragma once
// Runs frames, with a little real time between them for work on other
// threads, until the condition holds; false when it did not in time.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline bool pumpUntil(const std::function<void()>& frame, const std::function<bool()>& condition,
                      std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testsupport
