/*
 * Runs tagged timers against the wall clock and reports their end to registered callbacks.
 * mRunning holds the current record of each tag, mDueQueue holds the same events in sorted order,
 * and mFinished keeps ended single events until RemoveEvent. Each update refreshes mNow, takes due
 * entries off the queue and only then notifies; every other method measures from that mNow.
 * Running and finished events are saved as JSON on a timer and read back by create. Delayed
 * actions are separate: they live in memory only and run on a node outside any scene.
 */
#include "Time/TimeManager.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <rapidjson/document.h>

#include "Helpers/JsonHelpers.h"
#include "Host/WallClock.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/JsonText.h"

namespace {

TimeManager* gTimeManager = nullptr;

constexpr const char* kSaveTimerKey = "updateElapsedTime";
constexpr float kSaveInterval = 5.0f;

rapidjson::Value eventToJson(const TimeManager::TimeEvent& event, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value object(rapidjson::kObjectType);
    // Signed values travel as their two's-complement unsigned form, as the
    // document has always held them.
    object.AddMember("tag", static_cast<uint64_t>(event.tag), allocator);
    // A delta of -60 is written as 18446744073709551556. eventFromJson accepts only unsigned
    // numbers, so a negative one written as signed would make it refuse the event.
    object.AddMember("start", static_cast<uint64_t>(event.start), allocator);
    object.AddMember("delta", static_cast<uint64_t>(event.delta), allocator);
    object.AddMember("end", static_cast<uint64_t>(event.end), allocator);
    object.AddMember("repeat", event.repeat, allocator);
    return object;
}

// All five members are checked before the first assignment, so a refused object leaves the event
// untouched.
bool eventFromJson(const rapidjson::Value& object, TimeManager::TimeEvent& event)
{
    if (!object.IsObject())
        return false;
    for (const char* key : {"tag", "start", "delta", "end"}) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd() || !it->value.IsUint64())
            return false;
    }
    auto repeat = object.FindMember("repeat");
    if (repeat == object.MemberEnd() || !repeat->value.IsBool())
        return false;
    event.tag = object["tag"].GetUint64();
    // The cast brings the sign back: 18446744073709551556 becomes -60 again.
    event.start = static_cast<int64_t>(object["start"].GetUint64());
    event.delta = static_cast<int64_t>(object["delta"].GetUint64());
    event.end = static_cast<int64_t>(object["end"].GetUint64());
    event.repeat = repeat->value.GetBool();
    return true;
}

} // namespace

TimeManager::TimeManager()
{
    // Without a director nothing drives update or the timed save, and the owner has to call them.
    if (kiln::Director* director = kiln::Director::getInstance()) {
        kiln::Scheduler* scheduler = director->getScheduler();
        scheduler->scheduleUpdate(this, 0, false);
        scheduler->schedule([this](float dt) { SaveElapsedTime(dt); }, this, kSaveInterval, false, kSaveTimerKey);
    }
}

TimeManager::~TimeManager()
{
    // Both schedules go first, as they hold this object's address.
    if (kiln::Director* director = kiln::Director::getInstance()) {
        kiln::Scheduler* scheduler = director->getScheduler();
        scheduler->unscheduleUpdate(this);
        scheduler->unschedule(kSaveTimerKey, this);
    }
    if (mHostNode) {
        // Pending actions never run: their carriers go with their actions.
        mHostNode->removeAllChildrenWithCleanup(true);
        // Balances the onEnter and retain made when the node was created.
        mHostNode->onExit();
        mHostNode->release();
        mHostNode = nullptr;
    }
    mDelayedActions.clear();
    mCallbacks.clear();
    mRunning.clear();
    mFinished.clear();
    mDueQueue.clear();
}

void TimeManager::create()
{
    if (gTimeManager)
        return;
    gTimeManager = new TimeManager();
    gTimeManager->Load();
    // Before anyone can listen: what fell due while the game was closed is
    // finished (or re-armed) quietly and waits for its owner's replay.
    gTimeManager->update(0.f);
}

TimeManager* TimeManager::getInstance()
{
    return gTimeManager;
}

// Does not save; call Save first to keep changes made since the last timed one. Clearing the
// pointer lets create build a new manager.
void TimeManager::destroy()
{
    delete gTimeManager;
    gTimeManager = nullptr;
}

int64_t TimeManager::GetCurrentTime()
{
    return host::WallClock::now();
}

int64_t TimeManager::UpdateNow() const
{
    return GetCurrentTime();
}

// The sum is taken unsigned, as in StartEvent, so it wraps the same way there and here. Start 1000
// and delta 60 pass only with end 1060.
bool TimeManager::ValidEvent(const TimeEvent& event)
{
    // A repeat of 0 or less would fire on every frame forever.
    if (event.repeat)
        return event.delta > 0;
    // A repeating event moves its end on each firing; a single one always
    // ends at its start plus its duration.
    return static_cast<uint64_t>(event.start) + static_cast<uint64_t>(event.delta) == static_cast<uint64_t>(event.end);
}

void TimeManager::StartEvent(int64_t duration, uint64_t tag, bool repeat)
{
    if (repeat && duration <= 0) {
        kiln::log("TimeManager::StartEvent: tag %llu refused, a repeating event needs a duration above 0 (got %lld)",
                  static_cast<unsigned long long>(tag), static_cast<long long>(duration));
        return;
    }
    TimeEvent event;
    event.tag = tag;
    event.repeat = repeat;
    event.delta = duration;
    // The start is the time of the last update, not a fresh clock reading, so events started
    // between two updates share one base. A single event with duration 0 is due at the next
    // update.
    event.start = mNow;
    event.end = static_cast<int64_t>(static_cast<uint64_t>(mNow) + static_cast<uint64_t>(duration));
    InsertEvent(event);
}

void TimeManager::StartEventEndingAt(int64_t endTime, uint64_t tag)
{
    TimeEvent event;
    event.tag = tag;
    event.repeat = false;
    // The duration is derived so that start plus delta equals end, which ValidEvent demands on
    // reload: now 1000 and end 1300 give 300. An end already past gives a negative delta and falls
    // due at the next update.
    event.delta = static_cast<int64_t>(static_cast<uint64_t>(endTime) - static_cast<uint64_t>(mNow));
    event.start = mNow;
    event.end = endTime;
    InsertEvent(event);
}

void TimeManager::InsertEvent(const TimeEvent& event)
{
    if (event.repeat && event.delta <= 0) {
        kiln::log("TimeManager::InsertEvent: tag %llu refused, a repeating event needs a duration above 0",
                  static_cast<unsigned long long>(event.tag));
        return;
    }
    // A restarted tag runs to its new end: its old queue entry goes, or it
    // would finish the new event at the old end.
    if (mRunning.count(event.tag))
        std::erase_if(mDueQueue, [&](const TimeEvent& queued) { return queued.tag == event.tag; });
    mRunning[event.tag] = event;
    // Keeps the queue sorted, which update relies on when it looks only at the front. upper_bound
    // places an event behind its equals.
    mDueQueue.insert(std::upper_bound(mDueQueue.begin(), mDueQueue.end(), event), event);
}

// A finished event stays in the save and in every replay until its owner calls this.
void TimeManager::RemoveEvent(uint64_t tag)
{
    mRunning.erase(tag);
    mFinished.erase(tag);
    std::erase_if(mDueQueue, [&](const TimeEvent& queued) { return queued.tag == tag; });
}

// Ends an event ahead of time, a repeating one for good. Its queue entry stays behind, and update
// drops it as stale when it comes due.
void TimeManager::FinishEventNow(uint64_t tag)
{
    auto it = mRunning.find(tag);
    if (it == mRunning.end())
        return;
    // A copy, since the erase below destroys the original. The event is moved to mFinished before
    // the notice, so a callback can already remove it there.
    const TimeEvent record = it->second;
    mFinished.emplace(tag, record);
    mRunning.erase(it);
    notify(record, true, false);
}

float TimeManager::GetRemainingTime(uint64_t tag) const
{
    auto it = mRunning.find(tag);
    if (it == mRunning.end())
        return -1.f;
    // Counted from mNow, so the value moves only with update. The -1 above means the tag is not
    // running.
    return static_cast<float>(it->second.end - mNow);
}

int64_t TimeManager::GetEventEndTime(uint64_t tag) const
{
    auto it = mRunning.find(tag);
    return it == mRunning.end() ? INT64_MIN : it->second.end;
}

// early tells the callbacks whether FinishEventNow or the clock ended the event. With
// stopWhenConsumed the first callback that returns true keeps the event from the rest; otherwise
// all of them hear of it.
void TimeManager::notify(const TimeEvent& event, bool early, bool stopWhenConsumed)
{
    // Callbacks may come and go while they are told: walk a snapshot, and
    // skip owners that left meanwhile (they may no longer exist).
    const std::vector<std::pair<const void*, Callback>> snapshot(mCallbacks.begin(), mCallbacks.end());
    for (const auto& [owner, callback] : snapshot) {
        if (!mCallbacks.count(owner))
            continue;
        const bool consumed = callback(event, early);
        if (consumed && stopWhenConsumed)
            break;
    }
}

void TimeManager::update(float delta)
{
    mNow = GetCurrentTime();
    // Sums frame times, so a change of the wall clock does not touch it.
    mElapsedTime += static_cast<double>(delta);

    // Notices are collected and sent after the loop, because a callback may start or remove events
    // and so change the queue and maps being worked on.
    std::set<TimeEvent> toNotify;
    std::vector<TimeEvent> rearmed;
    while (!mDueQueue.empty() && mDueQueue.front().end - mNow <= 0) {
        TimeEvent entry = mDueQueue.front();
        mDueQueue.pop_front();
        auto running = mRunning.find(entry.tag);
        // A stale entry: its tag no longer runs, or runs again as a new event
        // (finished early, then started anew), which ends at its own time.
        // The rest waits for the next frame.
        if (running == mRunning.end() || running->second.start != entry.start || running->second.end != entry.end)
            break;
        if (entry.repeat) {
            // Missed periods are not made up: it fires once and runs on
            // from now.
            entry.end = mNow + entry.delta;
            // The running record must follow the queued copy, or the next firing would be taken
            // for stale. With delta 60, end 1000 and now 1250, the event fires once and next ends
            // at 1310.
            running->second.end = entry.end;
            rearmed.push_back(entry);
        } else {
            mFinished.emplace(entry.tag, entry);
            mRunning.erase(running);
        }
        // With no listeners only the notice is dropped: a single event waits in mFinished for a
        // replay, and a repeating one is already re-armed.
        if (!mCallbacks.empty())
            toNotify.insert(entry);
    }
    for (const TimeEvent& entry : rearmed)
        mDueQueue.insert(std::upper_bound(mDueQueue.begin(), mDueQueue.end(), entry), entry);
    for (const TimeEvent& event : toNotify)
        notify(event, false, true);
}

void TimeManager::addCallback(const void* owner, Callback callback, bool replay)
{
    if (!callback)
        return;
    // emplace does not replace: an owner already registered keeps its first callback, though the
    // replay below uses the one passed now.
    const bool added = mCallbacks.emplace(owner, callback).second;
    if (replay) {
        // A snapshot: the callback usually removes what it has dealt with.
        std::vector<TimeEvent> finished;
        finished.reserve(mFinished.size());
        for (const auto& [tag, event] : mFinished)
            finished.push_back(event);
        // Every finished event is replayed, whoever started it, and the result is ignored, so a
        // callback has to pick out its own tags.
        for (const TimeEvent& event : finished)
            callback(event, false);
    }
    kiln::log("TimeManager::addCallback wasAdded: %s, listenersCount: %lu", added ? "TRUE" : "FALSE",
              static_cast<unsigned long>(mCallbacks.size()));
}

// Owners must call this before they are destroyed, since their callbacks stay registered until
// then. It may be called from within a notice.
void TimeManager::removeCallback(const void* owner)
{
    const size_t removed = mCallbacks.erase(owner);
    kiln::log("TimeManager::removeCallback removedCount: %d, listenersLeft: %lu", static_cast<int>(removed),
              static_cast<unsigned long>(mCallbacks.size()));
}

void TimeManager::CancelNonPersistentAction(int id)
{
    auto it = mDelayedActions.find(id);
    if (it == mDelayedActions.end())
        return;
    kiln::Node* carrier = it->second;
    mDelayedActions.erase(it);
    // Removing the carrier with cleanup stops its sequence, so the function never runs.
    if (mHostNode)
        mHostNode->removeChild(carrier, true);
}

void TimeManager::ScheduleNonPersistentAction(int id, float delay, std::function<void()> function)
{
    if (!mHostNode) {
        // Actions need the engine's director; without one nothing could run.
        if (!kiln::Director::getInstance()) {
            kiln::log("TimeManager::ScheduleNonPersistentAction: no director, action %d dropped", id);
            return;
        }
        mHostNode = kiln::Node::create();
        if (!mHostNode)
            return;
        mHostNode->retain();
        // Actions run on it although it stands in no scene.
        mHostNode->onEnter();
    }
    // One action per id: scheduling an id again replaces the pending one, and an empty function
    // merely cancels it.
    CancelNonPersistentAction(id);
    if (!function)
        return;
    kiln::Node* carrier = kiln::Node::create();
    if (!carrier)
        return;
    mHostNode->addChild(carrier);
    auto call = kiln::CallFunc::create([this, id, function = std::move(function)] {
        // The id is freed before the function runs, so the function can schedule the same id again
        // without cancelling the carrier whose sequence is still running.
        mDelayedActions.erase(id);
        function();
    });
    carrier->runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), call, kiln::RemoveSelf::create(true),
                                              nullptr));
    mDelayedActions[id] = carrier;
}

// The due queue is not written, as FromJson rebuilds it from the running events.
std::string TimeManager::ToJson() const
{
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    rapidjson::Value running(rapidjson::kArrayType);
    for (const auto& [tag, event] : mRunning)
        running.PushBack(eventToJson(event, allocator), allocator);
    rapidjson::Value finished(rapidjson::kArrayType);
    for (const auto& [tag, event] : mFinished)
        finished.PushBack(eventToJson(event, allocator), allocator);
    document.AddMember("RunningEvents", running, allocator);
    document.AddMember("FinishedEvents", finished, allocator);
    document.AddMember("ElapsedTime", mElapsedTime, allocator);
    return jsonToString(document, nullptr, true);
}

SaveLoadOperationStatus TimeManager::Save(bool defer)
{
    // Before the save step (or with cloud saving off) the store takes
    // nothing; the 5-second timer would otherwise log it every time.
    if (!gSaveInitialized)
        return Failure;
    const std::string text = ToJson();
    CloudSaveManager* store = CloudSaveManager::getInstance();
    // A result of 0 from writeSave counts as a failure. The state in memory is unchanged, so a
    // later save can still store it.
    if (!store || store->writeSave(kDocumentName, text.c_str(), -1, defer) == 0) {
        kiln::log("TimeManager::Save: %s was not stored", kDocumentName);
        return Failure;
    }
    return Success;
}

SaveLoadOperationStatus TimeManager::Load()
{
    CloudSaveManager* store = CloudSaveManager::getInstance();
    // Without a store the text is empty, which ends as FileNotFound, just like a game with no
    // saved timers.
    return FromJson(store ? store->readSave(kDocumentName) : std::string());
}

// Adds to what is already held rather than replacing it. A broken element is skipped alone and the
// others still load; only a text that is not a JSON object fails as a whole.
SaveLoadOperationStatus TimeManager::FromJson(const std::string& text)
{
    if (text.empty())
        return FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("TimeManager::Load: %s does not parse; nothing loaded", kDocumentName);
        return Failure;
    }
    auto read = [&](const char* key, bool running) {
        auto list = document.FindMember(key);
        if (list == document.MemberEnd() || !list->value.IsArray())
            return;
        for (const rapidjson::Value& element : list->value.GetArray()) {
            TimeEvent event;
            if (!eventFromJson(element, event))
                continue;
            if (!ValidEvent(event)) {
                kiln::log("TimeManager::Load: %s event %llu does not hold together (repeat %d, delta %lld); skipped",
                          key, static_cast<unsigned long long>(event.tag), event.repeat ? 1 : 0,
                          static_cast<long long>(event.delta));
                continue;
            }
            // InsertEvent also fills the due queue. For a tag listed twice, the last running entry
            // wins but the first finished one stays. Overdue events are queued as they are and
            // left for update to finish.
            if (running)
                InsertEvent(event);
            else
                mFinished.emplace(event.tag, event);
        }
    };
    read("RunningEvents", true);
    read("FinishedEvents", false);
    auto elapsed = document.FindMember("ElapsedTime");
    if (elapsed != document.MemberEnd() && elapsed->value.IsNumber())
        mElapsedTime = elapsed->value.GetDouble();
    return Success;
}

void TimeManager::SaveElapsedTime(float)
{
    Save(true);
}
