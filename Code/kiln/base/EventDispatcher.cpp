/*
 * Files listeners under ids and offers an event to those filed under its id, or, for touches,
 * under the two touch ids. Adding retains a listener and removing gives that reference back.
 * Changes to the scene or to priorities only set flags; the next dispatch of an id sorts its lists
 * before walking them. While a dispatch runs, the lists keep their shape: removals leave null
 * slots, additions wait in a queue, and the end of the outermost dispatch settles both. Callbacks
 * may therefore add, remove or dispatch again.
 */
#include "kiln/base/EventDispatcher.h"

#include <algorithm>

#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventTouch.h"

namespace kiln {

namespace {

// Room kept so that the usual numbers of listeners never reallocate.
constexpr size_t kReservedListeners = 100;
constexpr size_t kReservedAdditions = 50;

// Stored as strings with static lifetime because listenerIdForEvent returns references to them.
const std::string kMouseListenerID = "__kl_mouse";
const std::string kFocusListenerID = "__kl_focus_event";
const std::string kNoListenerID;

void appendListener(std::vector<EventListener*>& listeners, EventListener* listener)
{
    // Capacity 0 means the vector has never held anything, so the reservation is made once, on the
    // first append.
    if (listeners.capacity() == 0)
        listeners.reserve(kReservedListeners);
    listeners.push_back(listener);
}

// Null when there is no director or no scene yet; the scene-graph sort is then put off.
Node* runningScene()
{
    Director* director = Director::getInstance();
    return director ? director->getRunningScene() : nullptr;
}

} // namespace

// Counts the null slots of the negative group before erasing, since afterwards their positions are
// lost. With priorities -2, null, -1, null, 5 and negativeCount 3, one null lies in the first
// three slots, so the count becomes 2 and the list -2, -1, 5.
void EventDispatcher::ListenerLists::dropEmptySlots()
{
    // Emptied slots among the negative priorities shorten that group too.
    const auto negativeEnd = fixedListeners.begin()
                             + static_cast<std::ptrdiff_t>(std::min(negativeCount, fixedListeners.size()));
    negativeCount -= static_cast<size_t>(std::count(fixedListeners.begin(), negativeEnd, nullptr));
    std::erase(fixedListeners, nullptr);
    std::erase(sceneGraphListeners, nullptr);
}

EventDispatcher::EventDispatcher()
{
    // Custom listeners under the two names below outlive removeAllListeners, which passes these
    // ids over.
    _toAddedListeners.reserve(kReservedAdditions);
    _internalCustomListenerIDs.insert("event_come_to_foreground");
    _internalCustomListenerIDs.insert("event_come_to_background");
}

EventDispatcher::~EventDispatcher()
{
    // Nothing survives the dispatcher itself, not even the reserved ids.
    _internalCustomListenerIDs.clear();
    // Runs after the reserved set is cleared; otherwise the lists of those ids would be skipped
    // and the references held on their listeners never given back.
    removeAllListeners();
}

// --- Adding -----------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A listener that is already registered is refused, so it sits in one list at a time and holds
    // one reference from the registry.
    if (!listener || !node || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(node);
    // Priority 0 is the mark of a scene-graph listener: registerListener chooses the list by it.
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addListenerOrDefer(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    // Priority 0 is refused because registerListener would file such a listener as a scene-graph
    // one and then use its node, which is null here.
    if (!listener || fixedPriority == 0 || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    // Set even when the listener only joins the queue, so a second add within the same dispatch is
    // refused.
    listener->setRegistered(true);
    // There is no node whose entering the scene could resume this listener, so it has to start
    // unpaused.
    listener->setPaused(false);
    addListenerOrDefer(listener);
}

void EventDispatcher::addListenerOrDefer(EventListener* listener)
{
    // A listener added during a dispatch hears nothing until the outermost
    // dispatch has ended.
    if (_inDispatch == 0)
        registerListener(listener);
    else
        _toAddedListeners.push_back(listener);
    // The registry's own reference, taken for queued listeners as well. Each removal path releases
    // it once, and moving from the queue to the lists does not retain again.
    listener->retain();
}

// Files the listener at the end of its list and flags the list; the right position comes with the
// sort before the next dispatch. It must not run during a dispatch, as the append could reallocate
// an array being walked.
void EventDispatcher::registerListener(EventListener* listener)
{
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    std::unique_ptr<ListenerLists>& lists = _listenerMap[listenerID];
    if (!lists)
        lists = std::make_unique<ListenerLists>();

    if (listener->getFixedPriority() != 0) {
        appendListener(lists->fixedListeners, listener);
        markDirty(listenerID, FIXED_PRIORITY);
        return;
    }

    appendListener(lists->sceneGraphListeners, listener);
    markDirty(listenerID, SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    // Binding comes before the resume below, which finds the node's listeners through this map.
    bindNodeListener(node, listener);
    // Otherwise it stays paused until the node enters the running scene.
    if (node->isRunning())
        resumeEventListenersForTarget(node);
}

void EventDispatcher::bindNodeListener(Node* node, EventListener* listener)
{
    _nodeListenersMap[node].push_back(listener);
}

void EventDispatcher::unbindNodeListener(Node* node, EventListener* listener)
{
    auto entry = _nodeListenersMap.find(node);
    if (entry == _nodeListenersMap.end())
        return;
    std::vector<EventListener*>& listeners = entry->second;
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
    // An entry must not stay behind empty: setDirtyForNode and collectNodeOrder take its mere
    // presence to mean that the node has listeners.
    if (listeners.empty())
        _nodeListenersMap.erase(entry);
}

// --- Removing ---------------------------------------------------------------

void EventDispatcher::retireListener(EventListener* listener)
{
    // Undoes the registration but leaves the reference to the caller, who releases it at once or
    // when the dispatch is over. The listener can be added again from here on.
    listener->setRegistered(false);
    if (Node* node = listener->getAssociatedNode()) {
        // The node is the key to the binding, so the unbinding has to precede clearing it.
        unbindNodeListener(node, listener);
        listener->setAssociatedNode(nullptr);
    }
    // Claims would otherwise outlive their touches and could match a later
    // touch at the same address if the listener were added again.
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;

    // The search compares pointers and uses the listener only once it is found, so passing one
    // that was never added does nothing.
    for (auto entry = _listenerMap.begin(); entry != _listenerMap.end(); ++entry) {
        ListenerLists& lists = *entry->second;
        std::vector<EventListener*>* listeners = &lists.sceneGraphListeners;
        uint32_t flag = SCENE_GRAPH_PRIORITY;
        auto found = std::find(listeners->begin(), listeners->end(), listener);
        if (found == listeners->end()) {
            listeners = &lists.fixedListeners;
            flag = FIXED_PRIORITY;
            found = std::find(listeners->begin(), listeners->end(), listener);
            if (found == listeners->end())
                continue;
        }

        retireListener(listener);
        if (_inDispatch > 0) {
            // A walk may be running over this slot: empty it and keep the
            // reference until the outermost dispatch ends.
            *found = nullptr;
            _toReleaseListeners.push_back(listener);
            markDirty(entry->first, flag);
            return;
        }
        listeners->erase(found);
        if (lists.empty()) {
            // The flags go first because the key passed here lives in the map entry that the next
            // line destroys.
            _sortFlags.erase(entry->first);
            _listenerMap.erase(entry);
        } else {
            // Erasing a negative priority leaves negativeCount one too high, which would let the
            // first positive listener hear before the scene graph. The flag forces a sort, and
            // with it a recount, before the next dispatch of this id.
            markDirty(entry->first, flag);
        }
        // Last: the listener may die here and take other objects with it.
        listener->release();
        return;
    }

    // Queued listeners are in no list being walked, so they can be taken out and released at once,
    // even during a dispatch.
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
        _toAddedListeners.erase(pending);
        retireListener(listener);
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    // Both containers are keyed by the node's address and must not keep it once the node goes
    // away.
    _nodePriorityMap.erase(node);
    _dirtyNodes.erase(node);

    auto entry = _nodeListenersMap.find(node);
    if (entry != _nodeListenersMap.end()) {
        // A copy: each removal unbinds from the node's own array.
        const std::vector<EventListener*> listeners = entry->second;
        for (EventListener* listener : listeners)
            removeEventListener(listener);
    }

    // Queued listeners know their node but are not bound to it yet, so the search above misses
    // them. They are gathered first and released after the erase, because a destructor run by a
    // release may reach the queue itself.
    std::vector<EventListener*> dropped;
    std::erase_if(_toAddedListeners, [node, &dropped](EventListener* listener) {
        if (listener->getAssociatedNode() != node)
            return false;
        dropped.push_back(listener);
        return true;
    });
    for (EventListener* listener : dropped) {
        retireListener(listener);
        listener->release();
    }

    if (recursive) {
        for (Node* child : node->getChildren())
            removeEventListenersForTarget(child, true);
    }
}

// Drops the whole id: both lists and whatever is queued for it. During a dispatch the slots are
// emptied in place and the entry stays, so a walk over it keeps valid indices.
void EventDispatcher::removeListenersForId(const EventListener::ListenerID& listenerID)
{
    auto entry = _listenerMap.find(listenerID);
    if (entry != _listenerMap.end()) {
        _sortFlags.erase(listenerID);
        if (_inDispatch > 0) {
            for (auto* listeners : {&entry->second->sceneGraphListeners, &entry->second->fixedListeners}) {
                for (EventListener*& slot : *listeners) {
                    if (!slot)
                        continue;
                    retireListener(slot);
                    _toReleaseListeners.push_back(slot);
                    slot = nullptr;
                }
            }
        } else {
            // Taking the lists out of the map first means that destructors run by the releases
            // below no longer find this id. No slot is null here, since the end of a dispatch
            // drops the emptied ones.
            const std::unique_ptr<ListenerLists> lists = std::move(entry->second);
            _listenerMap.erase(entry);
            for (auto* listeners : {&lists->sceneGraphListeners, &lists->fixedListeners}) {
                for (EventListener* listener : *listeners)
                    retireListener(listener);
            }
            // Released only once the registry is consistent again.
            for (auto* listeners : {&lists->sceneGraphListeners, &lists->fixedListeners}) {
                for (EventListener* listener : *listeners)
                    listener->release();
            }
        }
    }

    std::vector<EventListener*> dropped;
    std::erase_if(_toAddedListeners, [&listenerID, &dropped](EventListener* listener) {
        if (listener->getListenerID() != listenerID)
            return false;
        dropped.push_back(listener);
        return true;
    });
    for (EventListener* listener : dropped) {
        retireListener(listener);
        listener->release();
    }
}

// Takes in queued listeners too, so one added during the current dispatch already counts. For a
// node that is not running it adds one to both sceneGraph and sceneGraphNotRunning.
std::map<EventListener::ListenerID, EventDispatcher::ListenerCount> EventDispatcher::countListeners() const
{
    std::map<EventListener::ListenerID, ListenerCount> counts;
    auto note = [&counts](EventListener* listener) {
        if (!listener)
            return;
        ListenerCount& count = counts[listener->getListenerID()];
        if (Node* node = listener->getAssociatedNode()) {
            ++count.sceneGraph;
            if (!node->isRunning())
                ++count.sceneGraphNotRunning;
        } else {
            ++count.fixedPriority;
        }
    };
    for (const auto& [id, lists] : _listenerMap) {
        for (EventListener* listener : lists->fixedListeners)
            note(listener);
        for (EventListener* listener : lists->sceneGraphListeners)
            note(listener);
    }
    for (EventListener* listener : _toAddedListeners)
        note(listener);
    return counts;
}

// Returns nodes in the order in which their one-by-one listeners hear a touch. A node with two
// such listeners appears once, at its first position; fixed-priority listeners have no node and
// are left out.
std::vector<Node*> EventDispatcher::touchTargets()
{
    std::vector<Node*> targets;
    sortListenersIfDirty(EventListenerTouchOneByOne::LISTENER_ID);
    ListenerLists* lists = findLists(EventListenerTouchOneByOne::LISTENER_ID);
    if (!lists)
        return targets;
    for (EventListener* listener : lists->sceneGraphListeners) {
        Node* node = listener ? listener->getAssociatedNode() : nullptr;
        if (node && listener->isEnabled() && listener->isRegistered() && !listener->isPaused() && node->isRunning() &&
            std::find(targets.begin(), targets.end(), node) == targets.end())
            targets.push_back(node);
    }
    return targets;
}

void EventDispatcher::removeAllListeners()
{
    // The ids are copied because each removal below may erase the map entry that an iterator or a
    // reference would point to.
    std::vector<EventListener::ListenerID> listenerIDs;
    for (const auto& entry : _listenerMap) {
        if (!_internalCustomListenerIDs.contains(entry.first))
            listenerIDs.push_back(entry.first);
    }
    for (const auto& listenerID : listenerIDs)
        removeListenersForId(listenerID);
}

// --- Pausing and ordering ---------------------------------------------------

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive)
{
    setPausedForTarget(node, true, recursive);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive)
{
    setPausedForTarget(node, false, recursive);
}

void EventDispatcher::setPausedForTarget(Node* node, bool paused, bool recursive)
{
    auto entry = _nodeListenersMap.find(node);
    if (entry != _nodeListenersMap.end()) {
        for (EventListener* listener : entry->second)
            listener->setPaused(paused);
    }
    // Queued listeners are not in the node map yet, so they are matched by their node. A pause set
    // now would otherwise be lost when they are registered.
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == node)
            listener->setPaused(paused);
    }
    // A node that comes back may have moved meanwhile.
    if (!paused)
        setDirtyForNode(node);
    if (recursive) {
        for (Node* child : node->getChildren())
            setPausedForTarget(child, paused, true);
    }
}

// Goes down the tree because moving a node moves its descendants in the drawing order as well.
// Nodes without listeners are not recorded, but their children are still visited.
void EventDispatcher::setDirtyForNode(Node* node)
{
    if (_nodeListenersMap.contains(node))
        _dirtyNodes.insert(node);
    for (Node* child : node->getChildren())
        setDirtyForNode(child);
}

void EventDispatcher::markDirty(const EventListener::ListenerID& listenerID, uint32_t flag)
{
    // The flags add up: a pending sort of one list is kept when the other is marked.
    _sortFlags[listenerID] |= flag;
}

// Turns marks on nodes into marks on listener ids. Doing it once per dispatch lets a node move
// many times in between for the cost of one sort.
void EventDispatcher::flushDirtyNodes()
{
    for (Node* node : _dirtyNodes) {
        auto entry = _nodeListenersMap.find(node);
        // The node may have lost its last listener since it was marked.
        if (entry == _nodeListenersMap.end())
            continue;
        for (EventListener* listener : entry->second)
            markDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
    }
    _dirtyNodes.clear();
}

// Null when nothing is filed under the id. The pointer holds for a whole dispatch, because map
// entries are neither added nor erased until the outermost one ends.
EventDispatcher::ListenerLists* EventDispatcher::findLists(const EventListener::ListenerID& listenerID)
{
    auto entry = _listenerMap.find(listenerID);
    return entry == _listenerMap.end() ? nullptr : entry->second.get();
}

void EventDispatcher::sortListenersIfDirty(const EventListener::ListenerID& listenerID)
{
    auto flags = _sortFlags.find(listenerID);
    if (flags == _sortFlags.end() || flags->second == NONE)
        return;
    ListenerLists* lists = findLists(listenerID);
    // A callback is dispatching an event of the id being walked: reordering
    // now would make the outer walk skip or repeat listeners. The flags stay
    // set for the next dispatch.
    if (lists && lists->walks > 0)
        return;

    const uint32_t toSort = flags->second;
    // Cleared before sorting, so that the branch without a running scene can set its own flag
    // again and be retried at the next dispatch.
    flags->second = NONE;
    if (!lists)
        return;
    if (toSort & FIXED_PRIORITY)
        sortFixedPriorityListeners(*lists);
    if (toSort & SCENE_GRAPH_PRIORITY) {
        if (Node* root = runningScene())
            sortSceneGraphListeners(*lists, root);
        else
            flags->second = SCENE_GRAPH_PRIORITY; // keep the old order until a scene runs
    }
}

void EventDispatcher::sortFixedPriorityListeners(ListenerLists& lists)
{
    lists.dropEmptySlots();
    auto& listeners = lists.fixedListeners;
    // Lower values hear first, and the stable sort keeps equal priorities in their current order.
    // Priorities 3, -1, -5 become -5, -1, 3, and negativeCount is then 2.
    std::stable_sort(listeners.begin(), listeners.end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    const auto firstNonNegative = std::find_if(listeners.begin(), listeners.end(),
                                               [](const EventListener* l) { return l->getFixedPriority() >= 0; });
    lists.negativeCount = static_cast<size_t>(firstNonNegative - listeners.begin());
}

void EventDispatcher::sortSceneGraphListeners(ListenerLists& lists, Node* root)
{
    lists.dropEmptySlots();
    auto& listeners = lists.sceneGraphListeners;
    if (listeners.empty())
        return;

    // The first node numbered gets 1, which leaves 0 free to mean "not in the running scene".
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    collectNodeOrder(root, true);

    // Nodes outside the running scene count as 0 and so come last.
    auto order = [this](const EventListener* listener) {
        auto found = _nodePriorityMap.find(listener->getAssociatedNode());
        return found == _nodePriorityMap.end() ? 0 : found->second;
    };
    // Descending, so the node drawn last hears first. If A has local z -1, its parent P follows
    // and B has local z 0, with equal global z they get 1, 2 and 3, and the listeners are ordered
    // B, P, A. Two listeners on one node keep their relative order.
    std::stable_sort(listeners.begin(), listeners.end(),
                     [&order](const EventListener* a, const EventListener* b) { return order(a) > order(b); });
}

void EventDispatcher::collectNodeOrder(Node* node, bool isRoot)
{
    // Drawing order: children behind the node (negative local z), the node,
    // then the rest. A node drawn later hears earlier.
    const auto& children = node->getChildren();
    auto child = children.begin();
    // Relies on the children being ordered by local z: the loop stops at the first one that is not
    // negative, or at a null, and the second loop carries on from there.
    for (; child != children.end() && *child && (*child)->getLocalZOrder() < 0; ++child)
        collectNodeOrder(*child, false);

    // Only nodes with listeners are collected, in visiting order within their global z. Numbers
    // are given later, by the root call, when the buckets are complete.
    if (_nodeListenersMap.contains(node))
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);

    for (; child != children.end(); ++child) {
        if (*child)
            collectNodeOrder(*child, false);
    }

    if (isRoot) {
        // Global z order outranks the tree: buckets in ascending order.
        for (const auto& bucket : _globalZOrderNodeMap) {
            for (Node* ordered : bucket.second)
                _nodePriorityMap[ordered] = ++_nodePriorityIndex;
        }
        // The buckets are a member shared by the recursion and must be empty when the next sort
        // begins.
        _globalZOrderNodeMap.clear();
    }
}

// --- Dispatching ------------------------------------------------------------

template <typename Offer>
void EventDispatcher::deliverToListeners(ListenerLists& lists, Offer&& offer)
{
    // While the walk runs the arrays keep their shape: removals only empty
    // slots and additions wait, so indices stay valid across callbacks.
    struct WalkScope {
        ListenerLists& lists;
        explicit WalkScope(ListenerLists& l)
            : lists(l)
        {
            ++lists.walks;
        }
        // Runs on the early returns as well; a count left above 0 would block sorting for this id.
        ~WalkScope() { --lists.walks; }
    } scope(lists);

    // The offer is made only to a listener that can hear, and its returning true ends the walk for
    // the remaining listeners of both lists.
    auto hears = [&offer](EventListener* listener) {
        return listener && listener->isEnabled() && !listener->isPaused() && offer(listener);
    };

    const std::vector<EventListener*>& fixed = lists.fixedListeners;
    const std::vector<EventListener*>& sceneGraph = lists.sceneGraphListeners;

    // Shared by the first and the last loop, with the scene graph between them. For priorities -5,
    // -1, 3 the first loop covers indices 0 and 1, and the last one resumes at 2.
    size_t i = 0;
    for (; i < lists.negativeCount && i < fixed.size(); ++i) {
        if (hears(fixed[i]))
            return;
    }
    for (size_t j = 0, end = sceneGraph.size(); j < end; ++j) {
        if (hears(sceneGraph[j]))
            return;
    }
    for (const size_t end = fixed.size(); i < end; ++i) {
        if (hears(fixed[i]))
            return;
    }
}

// Drops the event while the dispatcher is disabled. Otherwise the depth counter covers everything
// that calls back, so that nested dispatches leave the cleanup to the outermost one.
void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled)
        return;

    flushDirtyNodes();
    // A stop ends one dispatch, not every later one of the same event.
    if (_inDispatch == 0)
        event->_isStopped = false;
    ++_inDispatch;

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        const EventListener::ListenerID& listenerID = listenerIdForEvent(event);
        sortListenersIfDirty(listenerID);
        if (ListenerLists* lists = findLists(listenerID)) {
            deliverToListeners(*lists, [event](EventListener* listener) {
                // Touch listeners have no event callback: a custom event
                // named like their id passes them by.
                if (!listener->_onEvent)
                    return false;
                event->setCurrentTarget(listener->getAssociatedNode());
                // The callback may remove its own listener. The object stays alive even so, since
                // the reference is given up only after the outermost dispatch.
                listener->_onEvent(event);
                return event->isStopped();
            });
        }
    }

    if (--_inDispatch == 0)
        cleanUpAfterDispatch();
}

// Works in two phases: each touch goes through the one-by-one listeners separately, then whatever
// was not swallowed goes to the all-at-once listeners as one group. A stopped event skips the
// second phase.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    using Code = EventTouch::EventCode;

    sortListenersIfDirty(EventListenerTouchOneByOne::LISTENER_ID);
    sortListenersIfDirty(EventListenerTouchAllAtOnce::LISTENER_ID);
    ListenerLists* oneByOne = findLists(EventListenerTouchOneByOne::LISTENER_ID);
    ListenerLists* allAtOnce = findLists(EventListenerTouchAllAtOnce::LISTENER_ID);

    const Code code = event->getEventCode();
    // Copies: callbacks cannot change what is walked. `remaining` loses the
    // touches that a one-by-one listener swallows.
    const std::vector<Touch*> touches = event->getTouches();
    std::vector<Touch*> remaining = touches;

    if (oneByOne) {
        const bool bothKinds = allAtOnce != nullptr;
        // Advances only past touches that stay. With touches A and B, swallowing A leaves only B
        // in `remaining`, so the position stays 0, which is now B's index.
        size_t position = 0; // index in `remaining` of the touch being offered
        for (Touch* touch : touches) {
            bool swallowed = false;
            deliverToListeners(*oneByOne, [&](EventListener* l) {
                // Anything else filed under this id has no touch callbacks.
                if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
                    return false;
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                event->setCurrentTarget(listener->getAssociatedNode());

                bool claimed = false;
                // The answer to the began callback decides the rest of the touch: a listener that
                // did not claim it then is not called for its moves, end or cancel.
                if (code == Code::BEGAN) {
                    if (listener->onTouchBegan) {
                        claimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed the listener, which cleared its claims;
                        // adding one now would leave it behind on a retired listener.
                        if (claimed && listener->isRegistered())
                            listener->_claimedTouches.push_back(touch);
                    }
                } else if (std::find(listener->_claimedTouches.begin(), listener->_claimedTouches.end(), touch)
                           != listener->_claimedTouches.end()) {
                    // Claims on an ended touch are dropped after the walk.
                    claimed = true;
                    const EventListenerTouchOneByOne::TouchCallback* callback = nullptr;
                    switch (code) {
                    case Code::MOVED: callback = &listener->onTouchMoved; break;
                    case Code::ENDED: callback = &listener->onTouchEnded; break;
                    case Code::CANCELLED: callback = &listener->onTouchCancelled; break;
                    default: break;
                    }
                    if (callback && *callback)
                        (*callback)(touch, event);
                }

                if (event->isStopped())
                    return true;
                // A claim alone lets later listeners have the touch too; it takes swallowing to
                // end the walk. The registration is checked again because a listener removed by
                // its own callback no longer swallows.
                if (claimed && listener->isRegistered() && listener->_needSwallow) {
                    // Only the all-at-once listeners read `remaining`.
                    if (bothKinds) {
                        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(position));
                        swallowed = true;
                    }
                    return true;
                }
                return false;
            });
            if (event->isStopped())
                break;
            if (!swallowed)
                ++position;
        }
    }

    // With every touch swallowed there is nothing to report, so the group callbacks are not called
    // with an empty list.
    if (allAtOnce && !remaining.empty() && !event->isStopped()) {
        deliverToListeners(*allAtOnce, [&](EventListener* l) {
            if (l->getType() != EventListener::Type::TOUCH_ALL_IN_ONE)
                return false;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            event->setCurrentTarget(listener->getAssociatedNode());
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (code) {
            case Code::BEGAN: callback = &listener->onTouchesBegan; break;
            case Code::MOVED: callback = &listener->onTouchesMoved; break;
            case Code::ENDED: callback = &listener->onTouchesEnded; break;
            case Code::CANCELLED: callback = &listener->onTouchesCancelled; break;
            }
            if (callback && *callback)
                (*callback)(remaining, event);
            // Stopping the event is the one way to end this walk, as these listeners neither claim
            // nor swallow.
            return event->isStopped();
        });
    }

    // An ended touch is released by the view and its address may come back
    // for a new touch: no claim on it may survive, whether or not its claimer
    // heard the end (disabled, paused, stopped before it).
    if (code == Code::ENDED || code == Code::CANCELLED)
        forgetClaims(touches);
}

// Searches both lists and the queue. Slots emptied during the dispatch are skipped, and the
// listeners that were in them lost their claims on being retired.
void EventDispatcher::forgetClaims(const std::vector<Touch*>& touches)
{
    auto forget = [&touches](EventListener* listener) {
        if (!listener || listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
            return;
        std::erase_if(static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches, [&touches](Touch* claimed) {
            return std::find(touches.begin(), touches.end(), claimed) != touches.end();
        });
    };
    if (ListenerLists* lists = findLists(EventListenerTouchOneByOne::LISTENER_ID)) {
        std::for_each(lists->fixedListeners.begin(), lists->fixedListeners.end(), forget);
        std::for_each(lists->sceneGraphListeners.begin(), lists->sceneGraphListeners.end(), forget);
    }
    std::for_each(_toAddedListeners.begin(), _toAddedListeners.end(), forget);
}

// The order matters: empty slots go first, then the queued listeners are filed, and the releases
// come last, when destructors meet a consistent registry.
void EventDispatcher::cleanUpAfterDispatch()
{
    // Taken out first: releasing a listener may run destructors that add,
    // remove or dispatch again.
    std::vector<EventListener*> removed;
    removed.swap(_toReleaseListeners);

    for (EventListener* listener : removed) {
        auto entry = _listenerMap.find(listener->getListenerID());
        // Several removed listeners may share an id; the first of them may already have erased the
        // emptied entry.
        if (entry == _listenerMap.end())
            continue;
        ListenerLists& lists = *entry->second;
        lists.dropEmptySlots();
        if (lists.empty()) {
            _sortFlags.erase(entry->first);
            _listenerMap.erase(entry);
        }
    }

    // These references were taken when the listeners were queued, so filing them does not retain.
    for (EventListener* listener : _toAddedListeners)
        registerListener(listener);
    _toAddedListeners.clear();

    for (EventListener* listener : removed)
        listener->release();
}

// For a custom event the reference returned is to the event's own name, so it is valid only as
// long as the event lives.
const EventListener::ListenerID& EventDispatcher::listenerIdForEvent(Event* event)
{
    switch (event->getType()) {
    case Event::Type::TOUCH: break; // the touch path uses the two touch ids
    case Event::Type::KEYBOARD: return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION: return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE: return kMouseListenerID;
    case Event::Type::FOCUS: return kFocusListenerID;
    case Event::Type::CUSTOM: return static_cast<EventCustom*>(event)->getEventName();
    }
    return kNoListenerID;
}

} // namespace kiln
