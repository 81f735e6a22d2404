#pragma once
// Mixed into every class that hears game events. A listener registers its
// types through StartListening (called at the end of its constructor) and
// leaves every list when it is destroyed; a delivery in progress skips a
// listener destroyed under it.
class ORVEvent;

class ORVEventListener {
public:
    virtual ~ORVEventListener();

    // True means handled: the listeners behind this one do not hear the event.
    virtual bool HandleEvent(const ORVEvent* event) = 0;
    // Calls addEventListener(this, type) for every type the listener hears.
    virtual void RegisterEventTypes() = 0;
    virtual void StartListening();

protected:
    ORVEventListener() = default;
    ORVEventListener(const ORVEventListener&) = delete;
    ORVEventListener& operator=(const ORVEventListener&) = delete;
};
