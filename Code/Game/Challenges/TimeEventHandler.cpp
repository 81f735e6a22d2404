#include "Challenges/TimeEventHandler.h"

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Time/TimeManager.h"

namespace {

TimeEventHandler* s_timeEventHandler = nullptr;

} // namespace

TimeEventHandler* TimeEventHandler::getInstance()
{
    if (!s_timeEventHandler)
        s_timeEventHandler = new TimeEventHandler();
    return s_timeEventHandler;
}

void TimeEventHandler::destroyInstance()
{
    delete s_timeEventHandler;
    s_timeEventHandler = nullptr;
}

uint64_t TimeEventHandler::MakeChallengeTimerTag(int challengeId)
{
    return (static_cast<uint64_t>(static_cast<uint16_t>(challengeId)) << 32) | kChallengeTimerKind;
}

TimeEventHandler::TimeEventHandler()
{
    // Timers that ran out while the game was closed are relayed at once.
    if (TimeManager* time = TimeManager::getInstance())
        time->addCallback(this, [this](TimeManager::TimeEvent event, bool) { return OnTimeEvent(event.tag); }, true);
}

// Leaves the TimeManager's callbacks: a finished timer never reaches a
// relay that is gone.
TimeEventHandler::~TimeEventHandler()
{
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
}

bool TimeEventHandler::OnTimeEvent(uint64_t tag)
{
    if (KindOf(tag) == kChallengeTimerKind && ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("ORVEventType::kORVEventChallengeTimerFinished", kORVEventChallengeTimerFinished,
                                   new ORVEventData<int>(ChallengeIdOf(tag))));
    return false;
}
