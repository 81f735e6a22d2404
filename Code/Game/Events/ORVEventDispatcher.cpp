/*
 * Keeps one listener list per event type in a single dispatcher and hands posted events to the
 * lists. The free functions at the end look the dispatcher up and get by without one. A delivery
 * copies its list and enters the copy in activeWalks, where listenerDestroyed can blank a listener
 * that dies while handlers run.
 */
#include "Events/ORVEventDispatcher.h"

#include <algorithm>
#include <memory>

#include "kiln/base/Log.h"

namespace {

ORVEventDispatcher* gInstance = nullptr;

// The copies of listener lists that deliveries are walking right now, the
// innermost last. They live outside the dispatcher so that a delivery survives
// the dispatcher being destroyed and made again under it.
std::vector<std::vector<ORVEventListener*>*>& activeWalks()
{
    static std::vector<std::vector<ORVEventListener*>*> walks;
    return walks;
}

} // namespace

ORVEventDispatcher* ORVEventDispatcher::getInstance()
{
    return gInstance;
}

void ORVEventDispatcher::create()
{
    if (!gInstance)
        gInstance = new ORVEventDispatcher();
}

void ORVEventDispatcher::destroy()
{
    delete gInstance;
    gInstance = nullptr;
}

bool ORVEventDispatcher::addListener(ORVEventListener* listener, int type)
{
    if (!listener)
        return false;
    std::vector<ORVEventListener*>& list = mListeners[type];
    // A listener stands at most once per type, so it hears an event once and a single
    // removeListener undoes the registration.
    if (std::find(list.begin(), list.end(), listener) != list.end())
        return false;
    list.push_back(listener);
    return true;
}

void ORVEventDispatcher::removeListener(ORVEventListener* listener, int type)
{
    auto it = mListeners.find(type);
    if (it == mListeners.end())
        return;
    // Only the stored list changes. A delivery already walking its copy still reaches a listener
    // that was unregistered but not destroyed.
    std::erase(it->second, listener);
}

bool ORVEventDispatcher::removeListenerFromAllTypes(ORVEventListener* listener)
{
    // The erase stands left of the || below so that it runs for each list; the other way round it
    // would stop after the first hit.
    bool removed = false;
    for (auto& [type, list] : mListeners)
        removed = std::erase(list, listener) > 0 || removed;
    return removed;
}

std::vector<ORVEventListener*> ORVEventDispatcher::listenersOf(int type) const
{
    auto it = mListeners.find(type);
    return it == mListeners.end() ? std::vector<ORVEventListener*>{} : it->second;
}

void ORVEventDispatcher::deliver(ORVEvent* event)
{
    if (!event)
        return;
    // The event dies however the delivery ends.
    std::unique_ptr<ORVEvent> owned(event);
    // Ownership is taken before this test, so an event posted without a dispatcher is deleted too.
    if (!gInstance)
        return;
    auto it = gInstance->mListeners.find(event->GetType());
    if (it == gInstance->mListeners.end() || it->second.empty())
        return;

    // A listener registered by a handler from here on is not in the copy and first hears the next
    // event.
    std::vector<ORVEventListener*> walk = it->second;
    activeWalks().push_back(&walk);
    // Nested deliveries push and pop in strict order, so the last entry is this walk's own, also
    // when a handler throws.
    struct PopWalk {
        ~PopWalk() { activeWalks().pop_back(); }
    } popWalk;
    for (size_t i = 0; i < walk.size(); ++i) {
        ORVEventListener* listener = walk[i];
        // Emptied when the listener was destroyed during this delivery.
        if (!listener)
            continue;
        if (listener->HandleEvent(event))
            break;
    }
}

void ORVEventDispatcher::listenerDestroyed(ORVEventListener* listener)
{
    // Blanks the entry instead of erasing it, which keeps the size and index of the loop in
    // deliver valid. Nested deliveries can hold the same listener in several copies, hence the
    // loop.
    for (std::vector<ORVEventListener*>* walk : activeWalks())
        std::replace(walk->begin(), walk->end(), listener, static_cast<ORVEventListener*>(nullptr));
}

bool addEventListener(ORVEventListener* listener, int type)
{
    ORVEventDispatcher* dispatcher = ORVEventDispatcher::getInstance();
    if (!dispatcher) {
        kiln::log("addEventListener: no event dispatcher, type %d not registered", type);
        return false;
    }
    return dispatcher->addListener(listener, type);
}

void removeEventListener(ORVEventListener* listener, int type)
{
    if (ORVEventDispatcher* dispatcher = ORVEventDispatcher::getInstance())
        dispatcher->removeListener(listener, type);
}

bool removeEventListenerFromAllTypes(ORVEventListener* listener)
{
    ORVEventDispatcher* dispatcher = ORVEventDispatcher::getInstance();
    return dispatcher ? dispatcher->removeListenerFromAllTypes(listener) : false;
}

void dispatchEvent(ORVEvent* event)
{
    ORVEventDispatcher::deliver(event);
}

ORVEventListenerFunctional* runOnEvent(ORVEventType type, std::function<bool(const ORVEvent*)> fn)
{
    // Tested before the listener is made: unregistered, it would never be called and so never
    // delete itself.
    if (!ORVEventDispatcher::getInstance()) {
        kiln::log("runOnEvent: no event dispatcher, listener for type %d not made", static_cast<int>(type));
        return nullptr;
    }
    auto* listener = new ORVEventListenerFunctional(
        [fn = std::move(fn)](ORVEventListenerFunctional*, const ORVEvent* event) { return fn && fn(event); });
    listener->SetOneShot(true);
    addEventListener(listener, type);
    return listener;
}
