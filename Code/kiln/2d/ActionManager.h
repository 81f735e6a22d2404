#pragma once
// The action manager: owns every running action of one director and steps
// them once a frame.
//
// Actions are filed by target node, one entry per node, walked in the order
// the entries were created; each entry keeps its node's actions in the order
// they were added, and retains the node while it has actions. A finished
// action is stopped and released; an action removed by a caller is released
// without stop.
//
// Actions may add and remove any action, their own included, and remove or
// destroy nodes while the manager walks its lists: an action removed during
// its own step finishes that step and is released afterwards, an entry
// emptied during its turn is freed when the turn ends, the walk never skips
// nor repeats an action, and an action added to an entry not yet passed is
// stepped in the same frame.
#include <sys/types.h>

#include <unordered_map>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln {

class Action;
class Node;

// One target's running actions.
struct ActionTargetEntry {
    // Retained, in the order they were added.
    std::vector<Action*> actions;
    // Retained.
    Node* target = nullptr;
    // Position in actions of the action being stepped.
    ssize_t actionIndex = 0;
    // The action being stepped; null outside its step.
    Action* currentAction = nullptr;
    // The current action was removed during its step; the manager holds an
    // extra reference on it until the step returns.
    bool currentActionSalvaged = false;
    bool paused = false;
    // The table's creation order.
    ActionTargetEntry* previous = nullptr;
    ActionTargetEntry* next = nullptr;
};

class ActionManager : public Ref {
public:
    ActionManager() = default;
    // Releases every action and every target.
    ~ActionManager() override;

    // Appends the action to the target's list and starts it at once, so it
    // takes its starting values now. `paused` counts only when the target has
    // no entry yet. A null action or target is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    // Null, or an action not found: nothing.
    void removeAction(Action* action);
    // The first action of the target with that tag that was started on it.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // Every action of every target; the targets are let go.
    void removeAllActions();

    // The first action of the target with that tag, in list order; null when
    // none has it.
    Action* getActionByTag(int tag, const Node* target) const;
    // Finished actions not yet removed included; 0 without an entry.
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of every entry that is not paused once.
    void update(float dt);

private:
    ActionTargetEntry* findEntry(const Node* target) const;
    // The action's first place in the entry's list, when it has one.
    void removeFromEntry(Action* action, ActionTargetEntry* entry);
    void removeActionAtIndex(ssize_t index, ActionTargetEntry* entry);
    void deleteTargetEntry(ActionTargetEntry* entry);

    std::unordered_map<const Node*, ActionTargetEntry*> _targets;
    ActionTargetEntry* _firstEntry = nullptr;
    ActionTargetEntry* _lastEntry = nullptr;
    // The entry update is stepping; null outside update.
    ActionTargetEntry* _currentTarget = nullptr;
    // The current entry lost its last action during its turn.
    bool _currentTargetSalvaged = false;
    // The entry update takes after the current one; moved on when that entry
    // is freed, so the walk survives entries freed by an action's side effects.
    ActionTargetEntry* _nextEntry = nullptr;
};

} // namespace kiln
