#pragma once
// The scheduler: everything that happens over time on the main thread.
//
// Per-frame updates run in priority order (negative, zero, positive; equal
// priorities in the order they were scheduled), then timers (target by target,
// in the order each target got its first timer), then the functions other
// threads queued. Targets are identified by address and never retained: a
// target unschedules itself before it dies.
//
// Callbacks and timers may schedule and unschedule anything, themselves
// included, while the scheduler walks its lists: removals during the walk are
// deferred (marked, or kept alive until the running timer returns).
#include <climits>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln {

struct klArray;
class Scheduler;

// A timer callback: a member function of a Ref taking the elapsed seconds.
using SEL_SCHEDULE = void (Ref::*)(float);

// Turns a member function of a Ref subclass into a SEL_SCHEDULE.
template <typename T>
SEL_SCHEDULE scheduleSelector(void (T::*selector)(float))
{
    static_assert(std::is_base_of_v<Ref, T>, "timer targets are Refs");
    return static_cast<SEL_SCHEDULE>(selector);
}

// Repeat count for a timer that never stops (one below the largest value).
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Calls its target every `interval` seconds (0: every frame), first after an
// optional delay, `repeat` + 1 times in all unless it repeats forever.
class Timer : public Ref {
public:
    // Advances the timer by one frame's dt and fires it when due. The first
    // update after scheduling only arms it.
    void update(float dt);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

protected:
    Timer(Scheduler* scheduler, float interval, unsigned repeat, float delay);

    virtual void trigger(float dt) = 0;
    // Removes this timer from its scheduler.
    virtual void cancel() = 0;

    Scheduler* _scheduler; // not retained

private:
    friend class Scheduler;

    float _elapsed = -1; // since the last firing; -1 until the first update
    bool _runForever;
    bool _useDelay; // the initial delay has not fired yet
    unsigned _timesExecuted = 0;
    unsigned _repeat;
    float _delay;
    float _interval;
    // Set once the scheduler has dropped the timer. A timer dropped while it
    // fires must not cancel itself afterwards: that would hit a newer timer
    // scheduled under the same key in the meantime.
    bool _removed = false;
};

// A timer that calls a member function of its target.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float interval,
                        unsigned repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }

protected:
    void trigger(float dt) override;
    void cancel() override;

private:
    Ref* _target; // not retained
    SEL_SCHEDULE _selector;
};

// A timer that calls a function object, found again by its key and target.
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback(Scheduler* scheduler, std::function<void(float)> callback, void* target,
                        std::string key, float interval, unsigned repeat, float delay);

    const std::string& getKey() const { return _key; }

protected:
    void trigger(float dt) override;
    void cancel() override;

private:
    void* _target; // not retained
    std::function<void(float)> _callback;
    std::string _key;
};

class Scheduler : public Ref {
public:
    Scheduler();
    // Unschedules everything; functions still queued are dropped unrun.
    ~Scheduler() override;

    // Factor applied to every dt the scheduler hands out.
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One frame: per-frame updates, timers, then the queued functions.
    void update(float dt);

    // Timers. Scheduling a key (or selector) the target already has only
    // changes that timer's interval. The short forms repeat forever with no
    // delay. A target's first timer decides whether its timers start paused.
    void schedule(const std::function<void(float)>& callback, void* target, float interval,
                  unsigned repeat, float delay, bool paused, const std::string& key);
    void schedule(const std::function<void(float)>& callback, void* target, float interval,
                  bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);

    // Per-frame updates: one per target. Scheduling a target that already has
    // one keeps the existing entry (its priority, callback and paused state).
    void schedulePerFrame(const std::function<void(float)>& callback, void* target, int priority,
                          bool paused);

    template <typename T>
        requires requires(T* t, float dt) { t->update(dt); }
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }

    void unscheduleUpdate(void* target);

    // Every timer and the per-frame update of the target.
    void unscheduleAllForTarget(void* target);
    // Every timer of every target, and the per-frame updates whose priority is
    // at least `minPriority`.
    void unscheduleAllWithMinPriority(int minPriority);
    // Everything, the lowest-priority updates included.
    void unscheduleAll();

    // A paused target's timers and update are skipped (not removed); its
    // timers do not accumulate time meanwhile.
    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // Any thread: runs `function` on the main thread at the end of the next
    // update, after the functions queued before it.
    void performFunctionInKilnThread(const std::function<void()>& function);

private:
    struct UpdateEntry {
        std::function<void(float)> callback;
        void* target;
        int priority;
        bool paused;
        bool markedForDeletion;
    };
    using UpdateList = std::list<UpdateEntry>;

    // Where a target's update entry lives.
    struct UpdateHashEntry {
        UpdateList* list;
        UpdateList::iterator entry;
    };

    // The timers of one target.
    struct TimerEntry {
        explicit TimerEntry(void* timerTarget, bool isPaused);
        ~TimerEntry();
        TimerEntry(const TimerEntry&) = delete;
        TimerEntry& operator=(const TimerEntry&) = delete;

        klArray* timers; // retained timers
        void* target;
        ssize_t timerIndex = 0; // the timer being run
        Timer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused;
    };
    using TimerList = std::list<TimerEntry>;

    void removeUpdateFromHash(std::unordered_map<void*, UpdateHashEntry>::iterator element);

    TimerEntry* findTimerEntry(void* target);
    // Appends a new timer to the target's entry (made, with the given paused
    // state, if the target has none); the array takes the creation reference.
    void addTimer(void* target, bool paused, Timer* timer);
    void removeTimerAt(TimerEntry& entry, ssize_t index);
    void removeAllTimers(void* target);
    void removeHashElement(TimerEntry& entry);

    float _timeScale = 1.0f;

    UpdateList _updatesNegList;
    UpdateList _updates0List;
    UpdateList _updatesPosList;
    std::unordered_map<void*, UpdateHashEntry> _hashForUpdates;

    // Timer entries in the order their targets got them, and their index.
    TimerList _timerEntries;
    std::unordered_map<void*, TimerList::iterator> _hashForTimers;
    TimerEntry* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
};

} // namespace kiln
