#pragma once
// Interval actions spread their effect over a duration, and the actions that
// compose other actions: Sequence (one after the other), Spawn (side by
// side), RepeatForever, DelayTime and the empty ExtraAction.
//
// Each frame an interval action turns its elapsed time into a progress t in
// 0..1 and hands it to update. The first step after a start always applies
// update(0) (that frame's dt is dropped), and the action is done in the frame
// its elapsed time reaches its duration, after that frame's update(1). A zero
// duration becomes FLT_EPSILON, so such an action gets update(0) in its first
// frame and update(1) in its second.
//
// Composites retain their parts and drive them through update only.
#include <cfloat>
#include <initializer_list>

#include "kiln/2d/Action.h"
#include "kiln/base/Vector.h"

namespace kiln {

// The actions of a null-terminated argument list: everything before the
// first null.
Vector<FiniteTimeAction*> listUpToNull(std::initializer_list<FiniteTimeAction*> actions);

class ActionInterval : public FiniteTimeAction {
public:
    // Duration d, or FLT_EPSILON when d is exactly 0; every interval action's
    // create goes through this. Always true.
    bool initWithDuration(float d);

    // Seconds since the first tick.
    float getElapsed() const { return _elapsed; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// The empty action: no duration, does nothing. It pads a one-action Sequence
// or Spawn.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float t) override;

private:
    ExtraAction() = default;
};

// Waits for its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

private:
    DelayTime() = default;
};

// Runs its first part, then its second. Each part is started when its turn
// comes, so the second reads its starting values only once the first has
// finished. Longer lists nest to the left: (((a, b), c), d).
class Sequence : public ActionInterval {
public:
    // Null when either action is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    // A list ended by null: Sequence::create(a, b, c, nullptr). A first
    // action of null gives null; a single action runs with the empty action.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more)
    {
        return create(listUpToNull({first, more...}));
    }
    // Null when the list is empty.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);

    ~Sequence() override;

    bool initWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);

    Sequence* clone() const override;
    // The second part reversed, then the first; null when a part has no
    // reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    // Stops the part that ran last.
    void stop() override;
    void update(float t) override;

protected:
    // The game derives a sequence whose time can be slowed.
    Sequence() = default;

private:

    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    // The first part's share of the duration.
    float _split = 0.0f;
    // The part that ran last: -1 none yet, 0 or 1.
    int _last = -1;
};

// Runs its two parts side by side for the longer of their durations; the
// shorter part is followed by a delay to match.
class Spawn : public ActionInterval {
public:
    // Null when either action is null.
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    // A list ended by null, folded as for Sequence.
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more)
    {
        return create(listUpToNull({first, more...}));
    }
    // Null when the list is empty.
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);

    ~Spawn() override;

    bool initWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);

    Spawn* clone() const override;
    // Null when a part has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;

    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

// Restarts its inner action whenever it finishes, carrying the overshoot of
// the frame over; never done. It adds nothing to the duration of what holds
// it, and stopping it leaves the inner action as it is.
class RepeatForever : public ActionInterval {
public:
    // Null for a null action.
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    RepeatForever* clone() const override;
    // Null when the inner action has no reverse.
    RepeatForever* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    RepeatForever() = default;

    ActionInterval* _innerAction = nullptr;
};

} // namespace kiln
