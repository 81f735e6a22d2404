#include "kiln/2d/ActionManager.h"

#include <algorithm>

#include "kiln/2d/Action.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Log.h"

namespace kiln {

ActionManager::~ActionManager()
{
    removeAllActions();
}

void ActionManager::removeAllActions()
{
    while (_firstEntry)
        removeAllActionsFromTarget(_firstEntry->target);
}

ActionTargetEntry* ActionManager::findEntry(const Node* target) const
{
    const auto found = _targets.find(target);
    return found == _targets.end() ? nullptr : found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        log("ActionManager: refusing to add a null %s", action ? "target" : "action");
        return;
    }

    ActionTargetEntry* entry = findEntry(target);
    if (!entry) {
        entry = new ActionTargetEntry();
        entry->paused = paused;
        entry->target = target;
        target->retain();
        entry->actions.reserve(4);
        entry->previous = _lastEntry;
        if (_lastEntry)
            _lastEntry->next = entry;
        else
            _firstEntry = entry;
        _lastEntry = entry;
        _targets.emplace(target, entry);
    }

    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(ssize_t index, ActionTargetEntry* entry)
{
    Action* action = entry->actions[static_cast<size_t>(index)];
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        // Removed during its own step: it lives until the step returns.
        action->retain();
        entry->currentActionSalvaged = true;
    }
    entry->actions.erase(entry->actions.begin() + index);
    // The stepping loop neither skips nor repeats an action.
    if (entry->actionIndex >= index)
        --entry->actionIndex;
    // The release may run a destructor that stops more of this target's
    // actions, even deleting the entry (a pulse stopping its repeat): look
    // the entry up again by its target, which is used only as the key.
    Node* target = entry->target;
    action->release();
    entry = findEntry(target);

    if (entry && entry->actions.empty()) {
        if (entry == _currentTarget)
            _currentTargetSalvaged = true;
        else
            deleteTargetEntry(entry);
    }
}

void ActionManager::deleteTargetEntry(ActionTargetEntry* entry)
{
    // Unlinked first, so that whatever the releases below destroy finds a
    // consistent table.
    _targets.erase(entry->target);
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        _firstEntry = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        _lastEntry = entry->previous;
    if (_nextEntry == entry)
        _nextEntry = entry->next;

    for (Action* action : entry->actions)
        action->release();
    entry->target->release();
    delete entry;
}

void ActionManager::removeFromEntry(Action* action, ActionTargetEntry* entry)
{
    const auto found = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (found != entry->actions.end())
        removeActionAtIndex(found - entry->actions.begin(), entry);
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    if (ActionTargetEntry* entry = findEntry(action->getOriginalTarget()))
        removeFromEntry(action, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        Action* action = entry->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(static_cast<ssize_t>(i), entry);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;

    Action* current = entry->currentAction;
    if (current && !entry->currentActionSalvaged
        && std::find(entry->actions.begin(), entry->actions.end(), current) != entry->actions.end()) {
        current->retain();
        entry->currentActionSalvaged = true;
    }
    // Emptied before the releases, which may run any destructor.
    std::vector<Action*> actions;
    actions.swap(entry->actions);
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        (*it)->release();

    if (entry == _currentTarget)
        _currentTargetSalvaged = true;
    else
        deleteTargetEntry(entry);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (ActionTargetEntry* entry = findEntry(target)) {
        for (Action* action : entry->actions) {
            if (action->getTag() == tag)
                return action;
        }
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const ActionTargetEntry* entry = findEntry(target);
    return entry ? static_cast<ssize_t>(entry->actions.size()) : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target))
        entry->paused = false;
}

void ActionManager::update(float dt)
{
    for (ActionTargetEntry* entry = _firstEntry; entry; entry = _nextEntry) {
        _currentTarget = entry;
        _currentTargetSalvaged = false;

        if (!entry->paused) {
            // The length is read again before each step: actions may add and
            // remove actions of this entry.
            for (entry->actionIndex = 0; entry->actionIndex < static_cast<ssize_t>(entry->actions.size());
                 ++entry->actionIndex) {
                entry->currentAction = entry->actions[static_cast<size_t>(entry->actionIndex)];
                entry->currentActionSalvaged = false;

                entry->currentAction->step(dt);

                if (entry->currentActionSalvaged) {
                    // Removed during its step: drop the reference the removal
                    // kept; it is not asked whether it is done.
                    entry->currentAction->release();
                } else if (entry->currentAction->isDone()) {
                    Action* finished = entry->currentAction;
                    finished->stop();
                    // Cleared first, so that the removal does not salvage it.
                    entry->currentAction = nullptr;
                    removeFromEntry(finished, entry);
                }
                entry->currentAction = nullptr;
            }
        }

        // Taken only now: the steps may have freed or added entries.
        _nextEntry = entry->next;
        if (_currentTargetSalvaged && entry->actions.empty()) {
            _currentTarget = nullptr;
            deleteTargetEntry(entry);
        }
    }
    _currentTarget = nullptr;
    _nextEntry = nullptr;
}

} // namespace kiln
