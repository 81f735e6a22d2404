#pragma once
// The game's timed events against the wall clock: production timers, boosts,
// gift slots, trade offers, land timers. A system starts an event under a
// 64-bit tag; when the wall clock reaches its end the event finishes (or, if
// it repeats, is re-armed) and the registered callbacks hear of it. Running
// and finished events live in "timeManager.orv", so they run on while the
// game is closed; events that fall due while nobody listens wait among the
// finished events until an owner registers with replay. Also keeps the
// player's total foreground time and runs unsaved delayed actions.
// Main thread only, driven by the engine scheduler.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "Save/ISerializable.h"

namespace kiln {
class Node;
}

class TimeManager {
public:
    static constexpr const char* kDocumentName = "timeManager.orv";

    struct TimeEvent {
        uint64_t tag = 0;
        bool repeat = false;
        int64_t delta = 0; // seconds
        int64_t start = 0; // wall-clock seconds since 1970
        int64_t end = 0;

        // Event order: end ascending, ties by tag ascending.
        bool operator<(const TimeEvent& other) const
        {
            return end != other.end ? end < other.end : tag < other.tag;
        }
    };

    // (event, finished early). True means the callback consumed the event.
    using Callback = std::function<bool(TimeEvent, bool)>;

    static void create();
    static TimeManager* getInstance();
    static void destroy();

    // Seconds since 1970 by the game's wall clock.
    static int64_t GetCurrentTime();
    // Reads the wall clock; the manager's own now changes only in update.
    int64_t UpdateNow() const;
    int64_t GetNow() const { return mNow; }

    // Starting a tag that is running replaces it, queue entry included. A
    // repeating event needs a duration above 0 (refused with a log line).
    void StartEvent(int64_t duration, uint64_t tag, bool repeat);
    void StartEventEndingAt(int64_t endTime, uint64_t tag);
    void InsertEvent(const TimeEvent& event);
    void RemoveEvent(uint64_t tag);
    void FinishEventNow(uint64_t tag);

    bool IsEventRunning(uint64_t tag) const { return mRunning.count(tag) != 0; }
    bool IsEventFinished(uint64_t tag) const { return mFinished.count(tag) != 0; }
    bool HasEvent(uint64_t tag) const { return IsEventRunning(tag) || IsEventFinished(tag); }
    // End minus now of a running event; -1 when not running.
    float GetRemainingTime(uint64_t tag) const;
    // INT64_MIN when not running.
    int64_t GetEventEndTime(uint64_t tag) const;

    void addCallback(const void* owner, Callback callback, bool replay);
    void removeCallback(const void* owner);
    size_t CallbackCount() const { return mCallbacks.size(); }

    void ScheduleNonPersistentAction(int id, float delay, std::function<void()> function);
    void CancelNonPersistentAction(int id);

    // Writes the document (only into the archive in memory when deferred);
    // Failure, logged, when the store refused it.
    SaveLoadOperationStatus Save(bool defer);
    // Events that do not hold together (a repeat of 0 or less, a single
    // event whose end is not its start plus its delta) are skipped with a log
    // line.
    SaveLoadOperationStatus Load();
    // The document's text and its reading, as Save and Load use them.
    std::string ToJson() const;
    SaveLoadOperationStatus FromJson(const std::string& text);

    void update(float delta);
    void SaveElapsedTime(float);

    double GetElapsedTime() const { return mElapsedTime; }
    size_t QueueLength() const { return mDueQueue.size(); }

    virtual ~TimeManager();

private:
    TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    void notify(const TimeEvent& event, bool early, bool stopWhenConsumed);
    static bool ValidEvent(const TimeEvent& event);

    double mElapsedTime = 0.0;
    int64_t mNow = 0;
    std::unordered_map<uint64_t, TimeEvent> mRunning;
    std::unordered_map<uint64_t, TimeEvent> mFinished;
    std::deque<TimeEvent> mDueQueue;
    std::map<const void*, Callback> mCallbacks;
    std::map<int, kiln::Node*> mDelayedActions;
    kiln::Node* mHostNode = nullptr;
};
