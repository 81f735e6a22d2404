#pragma once
// The two touch listeners.
//
// A one-by-one listener is offered each new touch on its own; returning true
// from `onTouchBegan` claims it, and that touch's moves, end or cancel then
// reach only its claimers. A swallowing listener hides the touches it claims
// from every listener after it. An all-at-once listener receives, in one call,
// the touches of a report that no one-by-one listener swallowed.
//
// Neither uses the base's event callback: the dispatcher's touch path calls
// these callbacks directly.
#include <functional>
#include <string>
#include <vector>

#include "kiln/base/EventListener.h"

namespace kiln {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    using TouchBeganCallback = std::function<bool(Touch*, Event*)>;
    using TouchCallback = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    ~EventListenerTouchOneByOne() override;

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }

    // Available when `onTouchBegan` is set.
    bool checkAvailable() override;
    // Copies the callbacks, the claimed touches and the swallow flag.
    EventListenerTouchOneByOne* clone() override;

    TouchBeganCallback onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

protected:
    EventListenerTouchOneByOne();
    bool init();

private:
    friend class EventDispatcher;

    // The touches this listener claimed and still follows, compared by
    // identity; not retained.
    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    ~EventListenerTouchAllAtOnce() override;

    // Available when at least one callback is set.
    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce();
    bool init();
};

} // namespace kiln
