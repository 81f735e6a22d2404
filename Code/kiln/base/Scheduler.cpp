/*
 * Runs per-frame updates, then interval timers, then functions queued by other threads, all from
 * one update call. Each target has at most one timer entry, which holds its timers in an array,
 * and one per-frame entry; hash tables keyed by the target's address find them. Callbacks may
 * schedule and unschedule during the walks, so removal is deferred for whatever is running:
 * per-frame entries are marked, the running timer is retained and the current target's entry
 * outlives its walk. Entry pointers and iterators are held across changes to other entries, so the
 * containers must keep them valid. Only the function queue is locked.
 */
#include "kiln/base/Scheduler.h"

#include <initializer_list>
#include <new>
#include <utility>

#include "kiln/base/Log.h"
#include "kiln/base/klArray.h"

namespace kiln {

namespace {

constexpr ssize_t kTimersInitialCapacity = 10;
constexpr size_t kQueuedFunctionsCapacity = 30;

// Index of the first timer of kind T that `matches`, -1 when there is none.
// Key lookups see only callback timers, selector lookups only selector timers.
template <typename T, typename Match>
ssize_t indexOfTimer(const klArray* timers, Match matches)
{
    for (ssize_t i = 0; i < timers->count; ++i) {
        auto* timer = dynamic_cast<T*>(timers->items[i]);
        if (timer && matches(*timer))
            return i;
    }
    return -1;
}

} // namespace

// Timer

Timer::Timer(Scheduler* scheduler, float interval, unsigned repeat, float delay)
    : _scheduler(scheduler)
    , _runForever(repeat == kRepeatForever)
    , _useDelay(delay > 0)
    , _repeat(repeat)
    , _delay(delay)
    , _interval(interval)
{
}

// Fires at most once per update, however large dt is. Without a delay, a timer with repeat 2 fires
// three times: the count goes 1, 2, 3, and 3 > 2 cancels it. With a delay, the delayed firing
// counts as the first of them.
void Timer::update(float dt)
{
    // The first update only arms the timer: its time counts from the next one.
    if (_elapsed == -1) {
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }

    _elapsed += dt;
    if (_useDelay) {
        // Only the delay is taken off, so the first interval starts on time.
        if (_elapsed >= _delay) {
            // With a delay of 1.0 and 1.2 elapsed, the callback gets 1.2 and 0.2 is carried into
            // the first interval.
            trigger(_elapsed);
            _elapsed -= _delay;
            ++_timesExecuted;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger(_elapsed);
        // The overshoot is dropped: with interval 0.5 and a dt of 0.3 the timer fires at 0.6, then
        // again after two more updates. An interval of 0 fires on each update.
        _elapsed = 0;
        if (!_runForever)
            ++_timesExecuted;
    }

    // The callback may have unscheduled this timer and scheduled another under the same key or
    // selector. As cancel looks the timer up that way, it would remove the new one, so a removed
    // timer skips it.
    if (!_runForever && !_removed && _timesExecuted > _repeat)
        cancel();
}

TimerTargetSelector::TimerTargetSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                         float interval, unsigned repeat, float delay)
    : Timer(scheduler, interval, repeat, delay)
    , _target(target)
    , _selector(selector)
{
}

void TimerTargetSelector::trigger(float dt)
{
    if (_target && _selector)
        (_target->*_selector)(dt);
}

void TimerTargetSelector::cancel()
{
    // The scheduler retains the running timer while removing it, so this object lives on until its
    // update returns.
    _scheduler->unschedule(_selector, _target);
}

TimerTargetCallback::TimerTargetCallback(Scheduler* scheduler, std::function<void(float)> callback,
                                         void* target, std::string key, float interval,
                                         unsigned repeat, float delay)
    : Timer(scheduler, interval, repeat, delay)
    , _target(target)
    , _callback(std::move(callback))
    , _key(std::move(key))
{
}

void TimerTargetCallback::trigger(float dt)
{
    if (_callback)
        _callback(dt);
}

void TimerTargetCallback::cancel()
{
    _scheduler->unschedule(_key, _target);
}

// Scheduler

Scheduler::TimerEntry::TimerEntry(void* timerTarget, bool isPaused)
    : timers(klArrayNew(kTimersInitialCapacity))
    , target(timerTarget)
    , paused(isPaused)
{
    if (!timers)
        throw std::bad_alloc();
}

Scheduler::TimerEntry::~TimerEntry()
{
    klArrayFree(timers);
}

Scheduler::Scheduler()
{
    _functionsToPerform.reserve(kQueuedFunctionsCapacity);
}

Scheduler::~Scheduler()
{
    // Runs before the members are destroyed, so captures that call back into the scheduler still
    // find its tables.
    unscheduleAll();
}

void Scheduler::update(float dt)
{
    _updateHashLocked = true;

    if (_timeScale != 1.0f)
        dt *= _timeScale;

    // Per-frame updates. Removals meanwhile only mark entries, so the
    // successor taken before each call stays valid.
    for (UpdateList* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (auto it = list->begin(); it != list->end();) {
            UpdateEntry& entry = *it++;
            if (!entry.paused && !entry.markedForDeletion)
                entry.callback(dt);
        }
    }

    // Timers. The running target's entry is kept until its walk is over, and
    // a running timer until its own update returns; the index follows removals
    // so the walk goes on with the timer after the one removed.
    for (auto it = _timerEntries.begin(); it != _timerEntries.end();) {
        TimerEntry& entry = *it;
        _currentTarget = &entry;
        _currentTargetSalvaged = false;
        if (!entry.paused) {
            // The count is read again on each pass: a timer appended by a callback can be reached
            // in this same walk, where its first update only arms it.
            for (entry.timerIndex = 0; entry.timerIndex < entry.timers->count; ++entry.timerIndex) {
                entry.currentTimer = static_cast<Timer*>(entry.timers->items[entry.timerIndex]);
                entry.currentTimerSalvaged = false;
                entry.currentTimer->update(dt);
                if (entry.currentTimerSalvaged)
                    entry.currentTimer->release();
                entry.currentTimer = nullptr;
            }
        }
        // Advanced first because the entry may be erased next. The count is checked as well, since
        // a callback may have scheduled a new timer after removing the last one.
        ++it;
        if (_currentTargetSalvaged && entry.timers->count == 0)
            removeHashElement(entry);
    }

    // Entries unscheduled during the walk go now, unless they were scheduled
    // again meanwhile.
    for (UpdateList* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        // The lock is still set here, so captures destroyed by a removal can only mark other
        // per-frame entries. That keeps the iterator valid; a marked entry already passed goes in
        // the next update.
        for (auto it = list->begin(); it != list->end();) {
            UpdateEntry& entry = *it++;
            if (entry.markedForDeletion)
                removeUpdateFromHash(_hashForUpdates.find(entry.target));
        }
    }

    _updateHashLocked = false;
    _currentTarget = nullptr;

    // Functions from other threads, run without the lock so that they may
    // queue more (those wait for the next update).
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
    }
    for (const auto& function : functions)
        function();
}

// Timers

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key)
{
    if (!target || key.empty()) {
        log("Scheduler: a timer needs a target and a key");
        return;
    }
    if (TimerEntry* entry = findTimerEntry(target)) {
        const ssize_t index = indexOfTimer<TimerTargetCallback>(
            entry->timers, [&](const TimerTargetCallback& timer) { return timer.getKey() == key; });
        if (index != -1) {
            // The key is already scheduled for this target: just the interval changes, and the
            // callback, repeat, delay and paused arguments are dropped.
            static_cast<Timer*>(entry->timers->items[index])->setInterval(interval);
            return;
        }
    }
    addTimer(target, paused,
             new TimerTargetCallback(this, callback, target, key, interval, repeat, delay));
}

void Scheduler::schedule(const std::function<void(float)>& callback, void* target, float interval,
                         bool paused, const std::string& key)
{
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused)
{
    if (!target || !selector) {
        log("Scheduler: a timer needs a target and a selector");
        return;
    }
    if (TimerEntry* entry = findTimerEntry(target)) {
        const ssize_t index = indexOfTimer<TimerTargetSelector>(
            entry->timers,
            [&](const TimerTargetSelector& timer) { return timer.getSelector() == selector; });
        if (index != -1) {
            static_cast<Timer*>(entry->timers->items[index])->setInterval(interval);
            return;
        }
    }
    addTimer(target, paused, new TimerTargetSelector(this, selector, target, interval, repeat, delay));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!target || key.empty())
        return;
    TimerEntry* entry = findTimerEntry(target);
    if (!entry)
        return;
    const ssize_t index = indexOfTimer<TimerTargetCallback>(
        entry->timers, [&](const TimerTargetCallback& timer) { return timer.getKey() == key; });
    if (index != -1)
        removeTimerAt(*entry, index);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!target || !selector)
        return;
    TimerEntry* entry = findTimerEntry(target);
    if (!entry)
        return;
    const ssize_t index = indexOfTimer<TimerTargetSelector>(
        entry->timers,
        [&](const TimerTargetSelector& timer) { return timer.getSelector() == selector; });
    if (index != -1)
        removeTimerAt(*entry, index);
}

Scheduler::TimerEntry* Scheduler::findTimerEntry(void* target)
{
    auto found = _hashForTimers.find(target);
    return found == _hashForTimers.end() ? nullptr : &*found->second;
}

void Scheduler::addTimer(void* target, bool paused, Timer* timer)
{
    // A target that already has an entry keeps its paused state; the argument counts just for a
    // new entry.
    TimerEntry* entry = findTimerEntry(target);
    if (!entry) {
        auto added = _timerEntries.emplace(_timerEntries.end(), target, paused);
        _hashForTimers.emplace(target, added);
        entry = &*added;
    }
    // Room is made before appending, so that on failure the timer can still be freed by dropping
    // its only reference, the one from new.
    if (!klArrayEnsureExtraCapacity(entry->timers, 1)) {
        timer->release();
        throw std::bad_alloc();
    }
    klArrayAppendObject(entry->timers, timer);
    // Leaves the array as the sole owner: the append took its own reference, so the count goes 1,
    // 2, 1.
    timer->release();
}

void Scheduler::removeTimerAt(TimerEntry& entry, ssize_t index)
{
    auto* timer = static_cast<Timer*>(entry.timers->items[index]);
    // A timer removed while it runs lives until its update returns.
    if (timer == entry.currentTimer && !entry.currentTimerSalvaged) {
        timer->retain();
        entry.currentTimerSalvaged = true;
    }
    timer->_removed = true;
    klArrayRemoveObjectAtIndex(entry.timers, index, false);
    // Removing index 1 while the walk is at 1 steps back to 0, and the loop's increment lands on 1
    // again, which is now the next timer.
    if (entry.timerIndex >= index)
        --entry.timerIndex;

    // The entry being walked is only flagged, as update still uses it. Another target's empty
    // entry goes now, and the reference to it dangles from then on.
    if (entry.timers->count == 0) {
        if (&entry == _currentTarget)
            _currentTargetSalvaged = true;
        else
            removeHashElement(entry);
    }
    // Released last: its callback's captures may call back into the scheduler.
    timer->release();
}

void Scheduler::removeAllTimers(void* target)
{
    TimerEntry* entry = findTimerEntry(target);
    if (!entry)
        return;
    // Retained so that clearing the array does not delete a timer whose update is still on the
    // stack.
    if (entry->currentTimer && !entry->currentTimerSalvaged) {
        entry->currentTimer->retain();
        entry->currentTimerSalvaged = true;
    }
    for (ssize_t i = 0; i < entry->timers->count; ++i)
        static_cast<Timer*>(entry->timers->items[i])->_removed = true;
    klArrayRemoveAllObjects(entry->timers);

    if (entry == _currentTarget)
        _currentTargetSalvaged = true;
    else
        removeHashElement(*entry);
}

void Scheduler::removeHashElement(TimerEntry& entry)
{
    // Later comparisons must not match the address of an erased entry.
    if (&entry == _currentTarget)
        _currentTarget = nullptr;
    auto found = _hashForTimers.find(entry.target);
    const TimerList::iterator element = found->second;
    _hashForTimers.erase(found);
    _timerEntries.erase(element);
}

// Per-frame updates

void Scheduler::schedulePerFrame(const std::function<void(float)>& callback, void* target,
                                 int priority, bool paused)
{
    if (!target || !callback) {
        log("Scheduler: a per-frame update needs a target and a callback");
        return;
    }
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) {
        // Scheduling again during the update that unscheduled it takes the mark back. The entry
        // keeps its old callback, priority and paused state.
        found->second.entry->markedForDeletion = false;
        return;
    }

    UpdateList& list = priority < 0 ? _updatesNegList : priority == 0 ? _updates0List : _updatesPosList;
    // Before the first entry of a greater priority, so equal priorities run in
    // the order they were scheduled.
    auto position = list.end();
    // With priorities 1, 3, 3 in the list, a new 2 goes before the first 3 and a new 3 goes to the
    // end. Priority 0 has a list of its own, so it is just appended.
    if (priority != 0) {
        position = list.begin();
        while (position != list.end() && position->priority <= priority)
            ++position;
    }
    auto entry = list.insert(position, UpdateEntry{callback, target, priority, paused, false});
    _hashForUpdates.emplace(target, UpdateHashEntry{&list, entry});
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target)
        return;
    auto found = _hashForUpdates.find(target);
    if (found == _hashForUpdates.end())
        return;
    // During the walks this may be the entry whose callback is running, so it is marked and
    // skipped until the sweep in update erases it.
    if (_updateHashLocked)
        found->second.entry->markedForDeletion = true;
    else
        removeUpdateFromHash(found);
}

void Scheduler::removeUpdateFromHash(std::unordered_map<void*, UpdateHashEntry>::iterator element)
{
    const UpdateHashEntry hashEntry = element->second;
    _hashForUpdates.erase(element);
    // Destroyed after the tables are consistent: its captures may call back
    // into the scheduler.
    const std::function<void(float)> callback = std::move(hashEntry.entry->callback);
    hashEntry.list->erase(hashEntry.entry);
}

// Removal of many

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target)
        return;
    removeAllTimers(target);
    unscheduleUpdate(target);
}

// The priority applies to per-frame updates alone; timers have none and all go. With minPriority
// 0, updates at -1 stay.
void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Targets are gathered first: each removal may free entries.
    std::vector<void*> targets;
    for (const TimerEntry& entry : _timerEntries)
        targets.push_back(entry.target);
    for (void* target : targets)
        removeAllTimers(target);

    targets.clear();
    for (const UpdateList* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (const UpdateEntry& entry : *list) {
            if (entry.priority >= minPriority)
                targets.push_back(entry.target);
        }
    }
    for (void* target : targets)
        unscheduleUpdate(target);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(INT_MIN);
}

// Timers check the flag once, before the target's walk, so a target that pauses itself in a timer
// callback still gets its remaining timers in this update. A target with nothing scheduled is not
// remembered as paused.
void Scheduler::pauseTarget(void* target)
{
    if (TimerEntry* entry = findTimerEntry(target))
        entry->paused = true;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        found->second.entry->paused = true;
}

// A paused timer is given no time, so after this it goes on from the elapsed time it had.
void Scheduler::resumeTarget(void* target)
{
    if (TimerEntry* entry = findTimerEntry(target))
        entry->paused = false;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        found->second.entry->paused = false;
}

// Cross-thread

void Scheduler::performFunctionInKilnThread(const std::function<void()>& function)
{
    // A function queued by a callback during the walks still runs at the end of the same update,
    // since the queue is taken after them.
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
}

} // namespace kiln
