#pragma once
// Stands in for the display's 60 Hz refresh: delivers a "refresh" to every
// registered callback, the way a display link is fired by the screen.
//
// Real mode paces refreshes by the wall clock. Virtual mode has a time of its
// own, made of refreshes: each one advances it by exactly 1/60 s and costs no
// wall time, so tests and headless runs step through frames as fast as they
// draw and the same way every time.
//
// A stopped clock makes no refreshes at all (virtual time stands still). A
// paused clock still refreshes, and so keeps its time, but calls nobody.
#include <chrono>
#include <functional>
#include <vector>

namespace host {

class RefreshClock {
public:
    enum class Mode { real, virtualTime };
    using CallbackId = int;
    // Receives the refresh's time, in the clock's time base.
    using Callback = std::function<void(double time)>;

    static constexpr int kRefreshesPerSecond = 60;
    static constexpr double kRefreshPeriod = 1.0 / kRefreshesPerSecond;

    // Starts stopped, with its time at 0.
    explicit RefreshClock(Mode mode);

    RefreshClock(const RefreshClock&) = delete;
    RefreshClock& operator=(const RefreshClock&) = delete;

    Mode mode() const { return _mode; }

    // Callbacks run in the order they were added. One may add or remove
    // callbacks (itself included) while it runs: a removed callback is not
    // called again, an added one runs from the next refresh on.
    CallbackId addCallback(Callback callback);
    void removeCallback(CallbackId id);

    void start();
    void stop();
    bool running() const { return _running; }
    void setPaused(bool paused) { _paused = paused; }
    bool paused() const { return _paused; }

    // Seconds in this clock's time base: since construction in real mode;
    // refreshes made so far times 1/60 in virtual mode.
    double now() const;

    // Makes `count` refreshes. Virtual mode makes them at once; real mode
    // waits for each refresh's time first. Nothing happens while stopped.
    void step(int count = 1);

private:
    struct Entry {
        CallbackId id;
        Callback callback;
    };

    void refresh();
    void waitForNextRefresh();

    using SteadyClock = std::chrono::steady_clock;

    Mode _mode;
    bool _running = false;
    bool _paused = false;
    long long _refreshCount = 0;
    SteadyClock::time_point _epoch;
    SteadyClock::time_point _nextRefresh;
    std::vector<Entry> _entries;
    CallbackId _nextId = 1;
};

} // namespace host
