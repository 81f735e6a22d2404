#pragma once
// Files event listeners by listener id and hands each dispatched event to the
// listeners of its id, in order, until one of them stops it.
//
// Two kinds of listener share each id:
// - scene-graph listeners are bound to a node and follow the running scene's
//   drawing order, the node drawn on top hearing first; they are paused while
//   their node is not running;
// - fixed-priority listeners carry a non-zero priority and no node: those
//   below 0 hear before every scene-graph listener, those above 0 after them,
//   each group in ascending priority.
//
// Callbacks may add and remove listeners, pause or resume nodes, destroy
// nodes and dispatch further events. While any dispatch runs, a removed
// listener is only unhooked (its slot is emptied, so no walk in progress is
// disturbed) and an added one waits; both are settled when the outermost
// dispatch ends. Ordering is lazy: a change only marks the id dirty, and the
// lists are sorted when an event of that id is next dispatched.
//
// The director makes the one dispatcher, disabled; it is enabled once the
// director has its GL view. Main thread only. Nodes are never retained.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/base/EventListener.h"
#include "kiln/base/Ref.h"

namespace kiln {

class Event;
class EventTouch;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // Binds the listener to `node` and files it; it hears only while the node
    // is running. Ignored when the listener is not available, is already
    // added, or `node` is null.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Files the listener with a fixed priority; it hears at once. Ignored when
    // the listener is not available, is already added, or the priority is 0
    // (reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    // Unregisters the listener and drops the dispatcher's reference (at once,
    // or when the running dispatch ends). Null and unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    // Removes the listeners bound to `node` (and to its descendants).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    // Removes every listener except those of the reserved ids.
    void removeAllListeners();

    // Nodes pause their listeners when they leave the running scene and resume
    // them when they enter it.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // The order of the listeners of `node` and its descendants may have
    // changed (their local or global z order did).
    void setDirtyForNode(Node* node);

    // While disabled, dispatching does nothing at all.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    // Delivers the event to the listeners of its id. The event stays the caller's.
    void dispatchEvent(Event* event);

    // The listeners filed under one id, for checks that nothing outlives the
    // scene or popup that added it. Listeners waiting to be filed count.
    struct ListenerCount {
        size_t fixedPriority = 0;
        size_t sceneGraph = 0;
        size_t sceneGraphNotRunning = 0; // bound to a node off the running scene
        bool operator==(const ListenerCount&) const = default;
    };
    std::map<EventListener::ListenerID, ListenerCount> countListeners() const;

    // The nodes whose one-by-one touch listeners a touch would be offered to
    // now (enabled, registered, not paused, on a running node), in the order
    // a touch meets them: front-most first. For tools that read what the
    // screen offers to a finger.
    std::vector<Node*> touchTargets();

private:
    enum SortFlag : uint32_t {
        NONE = 0,
        FIXED_PRIORITY = 1,
        SCENE_GRAPH_PRIORITY = 2,
    };

    // The listeners filed under one id. A slot holds null once its listener
    // was removed during a dispatch; the slot is dropped when the outermost
    // dispatch ends (or the id is next sorted), so indices stay valid for any
    // walk in progress.
    struct ListenerLists {
        std::vector<EventListener*> fixedListeners;      // ascending priority once sorted
        std::vector<EventListener*> sceneGraphListeners; // front-most node first once sorted
        size_t negativeCount = 0;                        // leading fixed listeners below 0
        int walks = 0;                                   // walks of these lists now running

        bool empty() const { return fixedListeners.empty() && sceneGraphListeners.empty(); }
        // Drops the emptied slots; only while no walk of these lists runs.
        void dropEmptySlots();
    };

    void addListenerOrDefer(EventListener* listener);
    void registerListener(EventListener* listener);
    void bindNodeListener(Node* node, EventListener* listener);
    void unbindNodeListener(Node* node, EventListener* listener);
    // Takes a removed listener out of service: unregistered, unbound, its
    // touch claims forgotten.
    void retireListener(EventListener* listener);

    void setPausedForTarget(Node* node, bool paused, bool recursive);

    void markDirty(const EventListener::ListenerID& listenerID, uint32_t flag);
    void flushDirtyNodes();
    void sortListenersIfDirty(const EventListener::ListenerID& listenerID);
    void sortFixedPriorityListeners(ListenerLists& lists);
    void sortSceneGraphListeners(ListenerLists& lists, Node* root);
    void collectNodeOrder(Node* node, bool isRoot);

    ListenerLists* findLists(const EventListener::ListenerID& listenerID);
    // Walks the lists in dispatch order, offering each enabled, unpaused,
    // registered listener to `offer` until it answers true.
    template <typename Offer>
    void deliverToListeners(ListenerLists& lists, Offer&& offer);
    void dispatchTouchEvent(EventTouch* event);
    // Drops the claims every one-by-one listener holds on touches that ended.
    void forgetClaims(const std::vector<Touch*>& touches);
    // Run when the outermost dispatch has ended: drops emptied slots and empty
    // ids, files the listeners added meanwhile, lets the removed ones go.
    void cleanUpAfterDispatch();
    void removeListenersForId(const EventListener::ListenerID& listenerID);
    static const EventListener::ListenerID& listenerIdForEvent(Event* event);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<ListenerLists>> _listenerMap;
    std::unordered_map<EventListener::ListenerID, uint32_t> _sortFlags;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    // Listeners removed during a dispatch; the dispatcher's reference is held
    // here until the outermost dispatch ends.
    std::vector<EventListener*> _toReleaseListeners;
    std::set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    bool _isEnabled = false;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
};

} // namespace kiln
