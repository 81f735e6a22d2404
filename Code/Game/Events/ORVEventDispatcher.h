#pragma once
// The game's event post office: for each event type, the listeners in the
// order they registered. Delivery is at once, on the posting thread, and walks
// a copy of the list, so handlers may register, unregister, delete listeners
// and post further events (a nested delivery finishes before the outer one
// goes on). Main thread only.
#include <functional>
#include <map>
#include <vector>

#include "Events/ORVEvent.h"
#include "Events/ORVEventListener.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"

class ORVEventDispatcher {
public:
    static ORVEventDispatcher* getInstance();
    static void create();
    // Frees the lists; the listeners are not told.
    static void destroy();

    bool addListener(ORVEventListener* listener, int type);
    void removeListener(ORVEventListener* listener, int type);
    bool removeListenerFromAllTypes(ORVEventListener* listener);
    // The listeners of a type, in delivery order (empty when none).
    std::vector<ORVEventListener*> listenersOf(int type) const;

    // Delivers the event and deletes it (with its payload).
    static void deliver(ORVEvent* event);

    // Called by every listener's destructor: deliveries in progress skip it.
    static void listenerDestroyed(ORVEventListener* listener);

private:
    ORVEventDispatcher() = default;
    ~ORVEventDispatcher() = default;

    std::map<int, std::vector<ORVEventListener*>> mListeners;
};

// What game code uses; never the dispatcher directly.
// True when the listener was added, false when it already stood in the list
// (or no dispatcher exists).
bool addEventListener(ORVEventListener* listener, int type);
void removeEventListener(ORVEventListener* listener, int type);
// True when the listener stood in at least one list.
bool removeEventListenerFromAllTypes(ORVEventListener* listener);
// Delivers the event and deletes it; the caller gives up the event.
void dispatchEvent(ORVEvent* event);
// A one-shot listener for one type: fn runs on each event of the type until it
// returns true, then the listener leaves its lists and is deleted. It never
// ends a delivery. The caller may keep the pointer to delete the listener
// before it fires. Null (fn dropped) when no dispatcher exists.
ORVEventListenerFunctional* runOnEvent(ORVEventType type, std::function<bool(const ORVEvent*)> fn);
