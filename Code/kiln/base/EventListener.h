#pragma once
// The base of every event listener.
//
// A listener carries one listener id, the key under which the event dispatcher
// files it and finds it for an event. It is made through its kind's `create`
// (autoreleased); the dispatcher takes its own reference when it is added and
// drops it when it is removed. Registration, priority, node and pause state
// belong to the dispatcher; `setEnabled` is the owner's switch.
#include <cstdint>
#include <functional>
#include <string>

#include "kiln/base/Ref.h"

namespace kiln {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type : int32_t {
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_IN_ONE = 2,
        KEYBOARD = 3,
        ACCELERATION = 5,
        CUSTOM = 7,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    // Whether the listener has what it needs to be added; one that has not is
    // ignored by the dispatcher.
    virtual bool checkAvailable() = 0;
    // A new autoreleased listener of the same kind with the same callbacks,
    // unregistered, paused and bound to nothing; null if it cannot be made.
    virtual EventListener* clone() = 0;

    // Disabled listeners are skipped but keep their place and their claims.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    // True from the moment the listener is added until it is removed.
    bool isRegistered() const { return _isRegistered; }
    // 0 for a listener bound to a node; otherwise its place among the
    // fixed-priority listeners (lower hears first).
    int getFixedPriority() const { return _fixedPriority; }
    // The node a scene-graph listener is bound to; null otherwise.
    Node* getAssociatedNode() const { return _node; }
    // Paused while the bound node is not running.
    bool isPaused() const { return _paused; }

protected:
    EventListener();

    // The end of every kind's `create`: the listener autoreleased when its
    // init succeeded, otherwise deleted.
    template <typename T>
    static T* autoreleasedIfInitialised(T* listener, bool initialised)
    {
        if (!initialised) {
            delete listener;
            return nullptr;
        }
        listener->autorelease();
        return listener;
    }

    // Stores the three and resets the dispatcher's state: unregistered,
    // paused, enabled. Cannot fail.
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    // Called by the dispatcher for every event of this listener's id; touch
    // listeners leave it empty (they are reached through the touch path).
    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;

    void setRegistered(bool registered) { _isRegistered = registered; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    void setPaused(bool paused) { _paused = paused; }

    Type _type{};
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

} // namespace kiln
