#pragma once
// Actions: everything that animates a node over time.
//
// An action is started on one node (its target), stepped once a frame by the
// action manager with the frame's delta time, changes the target through
// update(t) with a progress t from 0 to 1, and reports when it is done. Nodes
// hand their actions to the action manager through Node::runAction; the
// manager retains both the action and its target while it runs.
//
// An action never retains its targets, and holds the state of one run: run a
// clone on a second node.
#include <string>

#include "kiln/base/Ref.h"

namespace kiln {

class Node;

// Objects that can copy themselves; the copy comes back autoreleased.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

class Action : public Ref, public Clonable {
public:
    // The tag of an action that has none.
    static constexpr int INVALID_TAG = -1;

    ~Action() override = default;

    // "<Action | Tag = %d>".
    virtual std::string getDescription() const;

    // A new, autoreleased action of the same class and parameters, not
    // started and without a tag.
    Action* clone() const override = 0;
    // A new, autoreleased action that plays this one backwards; null when
    // there is no such action.
    virtual Action* reverse() const = 0;

    virtual bool isDone() const;
    // Remembers the node as both the start target and the target.
    virtual void startWithTarget(Node* target);
    // Forgets the target; the start target stays.
    virtual void stop();
    // Called once a frame with the frame's delta time, in seconds.
    virtual void step(float dt);
    // Applies progress t (0 at the start, 1 at the end) to the target.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node the action was started on; the action manager files the
    // action under it.
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

} // namespace kiln
