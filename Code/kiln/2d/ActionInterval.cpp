/*
 * Turns frame times into progress and passes it down a tree of actions. The action being stepped
 * adds up elapsed time and calls update with a value held to 0..1; Sequence rescales that value
 * for the part whose turn it is, and Spawn forwards it to both. RepeatForever instead steps its
 * inner action, whose elapsed time it needs. Starting must come before updating, because it resets
 * the clock and the Sequence's split and last part.
 */
#include "kiln/2d/ActionInterval.h"

#include <algorithm>

#include "kiln/base/Log.h"

namespace kiln {

namespace {

// Folds a list to the left into nested two-action composites; a single
// action is paired with the empty action.
template <typename Composite>
Composite* foldList(const Vector<FiniteTimeAction*>& actions)
{
    if (actions.empty())
        return nullptr;
    if (actions.size() == 1)
        return Composite::createWithTwoActions(actions.at(0), ExtraAction::create());
    // For a, b, c lasting 1, 1 and 2 s, the pair (a, b) becomes the first part of the outer
    // composite; in a Sequence it fills the first half.
    Composite* result = Composite::createWithTwoActions(actions.at(0), actions.at(1));
    for (ssize_t i = 2; i < actions.size(); ++i)
        result = Composite::createWithTwoActions(result, actions.at(i));
    return result;
}

} // namespace

Vector<FiniteTimeAction*> listUpToNull(std::initializer_list<FiniteTimeAction*> actions)
{
    Vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            break;
        list.pushBack(action);
    }
    return list;
}

// ActionInterval

bool ActionInterval::initWithDuration(float d)
{
    // Sequence divides by its duration: two instant parts give 0 / FLT_EPSILON, a split of 0
    // instead of NaN.
    _duration = d == 0.0f ? FLT_EPSILON : d;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    // Written so that a NaN elapsed time ends the action, as it does in step.
    return !(_elapsed < _duration);
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        // The frame that starts the action applies its beginning.
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // The max covers a negative duration, which initWithDuration lets through.
    const float t = _elapsed / std::max(_duration, FLT_EPSILON);
    // Written so that a NaN counts as the end.
    update(!(t < 1.0f) ? 1.0f : (t > 0.0f ? t : 0.0f));
}

// ExtraAction

ExtraAction* ExtraAction::create()
{
    return autoreleased(new ExtraAction());
}

ExtraAction* ExtraAction::clone() const
{
    return create();
}

ExtraAction* ExtraAction::reverse() const
{
    return create();
}

void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

// DelayTime

DelayTime* DelayTime::create(float d)
{
    auto* action = new DelayTime();
    action->initWithDuration(d);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const
{
    return create(_duration);
}

DelayTime* DelayTime::reverse() const
{
    return create(_duration);
}

void DelayTime::update(float) {}

// Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    if (!a || !b) {
        log("Sequence: refusing a null action");
        return nullptr;
    }
    auto* sequence = new Sequence();
    sequence->initWithTwoActions(a, b);
    return autoreleased(sequence);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return foldList<Sequence>(actions);
}

Sequence::~Sequence()
{
    safeRelease(_actions[0]);
    safeRelease(_actions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    initWithDuration(a->getDuration() + b->getDuration());
    // Retained before the old parts are released, so passing in a part already held cannot destroy
    // it midway.
    a->retain();
    b->retain();
    safeRelease(_actions[0]);
    safeRelease(_actions[1]);
    _actions[0] = a;
    _actions[1] = b;
    return true;
}

Sequence* Sequence::clone() const
{
    FiniteTimeAction* first = _actions[0]->clone();
    FiniteTimeAction* second = _actions[1]->clone();
    return createWithTwoActions(first, second);
}

Sequence* Sequence::reverse() const
{
    FiniteTimeAction* second = _actions[1]->reverse();
    FiniteTimeAction* first = _actions[0]->reverse();
    // Checked here so that a missing reverse gives null without the log line.
    if (!second || !first)
        return nullptr;
    return createWithTwoActions(second, first);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Parts of 1 s and 3 s give 0.25. An instant first part gives 0, so the first update already
    // lands in the second part; an instant second part gives 1 and is reached only at t = 1.
    _split = _actions[0]->getDuration() / _duration;
    _last = -1;
}

void Sequence::stop()
{
    // The other part, if it ran, was stopped when update crossed over.
    if (_last != -1)
        _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    int found;
    float partT;
    if (t < _split) {
        found = 0;
        partT = _split != 0.0f ? t / _split : 1.0f;
        if (_last == 1) {
            // Time went back into the first part.
            _actions[1]->update(0.0f);
            _actions[1]->stop();
        }
    } else {
        found = 1;
        // With a split of 0.25, t = 0.625 gives 0.375 / 0.75 = 0.5, halfway through the second
        // part. A split of 1 would divide by zero.
        partT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
        if (_last == -1) {
            // The first part never ran (zero length, or a long frame): it
            // still gets to act once, completely.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // The first part's last update may have been at 0.9, say; this takes it to its exact
            // end before the second part reads its starting values.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    }

    // Parts get update, not step, so the elapsed time of an interval part stays 0 and, with a
    // positive duration, it is not done; the check below holds back instant parts.
    FiniteTimeAction* part = _actions[found];
    // A finished part is not updated again: an instant action at the end
    // acts once.
    if (found == _last && part->isDone())
        return;
    if (found != _last)
        part->startWithTarget(_target);
    part->update(partT);
    _last = found;
}

// Spawn

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    if (!a || !b) {
        log("Spawn: refusing a null action");
        return nullptr;
    }
    auto* spawn = new Spawn();
    spawn->initWithTwoActions(a, b);
    return autoreleased(spawn);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    return foldList<Spawn>(actions);
}

Spawn::~Spawn()
{
    safeRelease(_one);
    safeRelease(_two);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b)
{
    // With 3 s and 1 s, b becomes a Sequence of itself and a 2 s delay, so both parts can take the
    // same t. At t = 0.5, 1.5 s in, b has ended and its delay is running.
    const float da = a->getDuration();
    const float db = b->getDuration();
    initWithDuration(std::max(da, db));

    // The shorter part waits out the rest.
    if (da > db)
        b = Sequence::createWithTwoActions(b, DelayTime::create(da - db));
    else if (da < db)
        a = Sequence::createWithTwoActions(a, DelayTime::create(db - da));
    a->retain();
    b->retain();
    safeRelease(_one);
    safeRelease(_two);
    _one = a;
    _two = b;
    return true;
}

Spawn* Spawn::clone() const
{
    FiniteTimeAction* one = _one->clone();
    FiniteTimeAction* two = _two->clone();
    return createWithTwoActions(one, two);
}

Spawn* Spawn::reverse() const
{
    // A padded part reverses with its delay first: a 1 s action in a 3 s Spawn then starts at 2 s.
    FiniteTimeAction* one = _one->reverse();
    FiniteTimeAction* two = _two->reverse();
    if (!one || !two)
        return nullptr;
    return createWithTwoActions(one, two);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    _one->update(t);
    _two->update(t);
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever: refusing a null action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    action->retain();
    repeat->_innerAction = action;
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever()
{
    safeRelease(_innerAction);
}

RepeatForever* RepeatForever::clone() const
{
    return create(_innerAction->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* reversed = _innerAction->reverse();
    return reversed ? create(reversed) : nullptr;
}

bool RepeatForever::isDone() const
{
    return false;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        // Restart once per frame, carrying the time past the end over.
        const float overshoot = _innerAction->getElapsed() - _innerAction->getDuration();
        _innerAction->startWithTarget(_target);
        // This step uses up the first tick, which drops its dt; without it the overshoot would be
        // lost. A 1 s action that reached 1.05 s goes on from 0.05 s.
        _innerAction->step(0.0f);
        _innerAction->step(overshoot);
    }
}

} // namespace kiln
