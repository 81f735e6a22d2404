#pragma once
// A monotonic stopwatch for drag speeds and double taps. Reads seconds from
// one monotonic source: the steady clock, or the clock the run's frames are
// timed by where that is not the wall's (a headless run, a test), so that a
// drag is measured the same way every run.
#include <chrono>
#include <functional>

class Stopwatch {
public:
    using Clock = std::function<double()>;

    // Seconds of the monotonic source.
    static double Now()
    {
        if (Source())
            return Source()();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // An empty clock goes back to the steady clock.
    static void SetClock(Clock clock) { Source() = std::move(clock); }

    void Restart()
    {
        mStart = Now();
        mAccumulated = 0.0f;
        mRunning = true;
    }
    float GetElapsedSeconds() const
    {
        return mAccumulated + (mRunning ? static_cast<float>(Now() - mStart) : 0.0f);
    }
    bool IsRunning() const { return mRunning; }

private:
    static Clock& Source()
    {
        static Clock clock;
        return clock;
    }

    bool mRunning = false;
    double mStart = 0.0;
    float mAccumulated = 0.0f;
};
