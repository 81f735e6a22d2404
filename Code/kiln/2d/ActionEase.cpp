/*
 * Plays an inner action on a bent timeline. wrap() gives each new wrapper the inner action and its
 * duration; on each update the wrapper puts t through a curve from easing:: and hands the result
 * to the inner action's update(). Macros write out create, clone, reverse and update for the
 * fixed, rate and elastic curves; the Bezier wrapper, with its four values, follows them. A clone
 * or reverse wraps a new clone or reverse of the inner action, so two runs do not share one.
 */
#include "kiln/2d/ActionEase.h"

#include "kiln/2d/TweenFunction.h"

namespace kiln {

ActionEase::~ActionEase()
{
    // wrap() deletes a wrapper whose init failed, so this can run with _inner still null.
    safeRelease(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    initWithDuration(action->getDuration());
    // Balanced by the release in the destructor. Clones and reverses arrive here autoreleased, so
    // without this they could be freed while the wrapper still points to them.
    action->retain();
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The inner action is started on _target, so the base call that records the target has to come
    // first.
    _inner->startWithTarget(_target);
}

void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    _inner->update(t);
}

// A null inner action makes create return null, which reverse relies on when the inner action has
// no reverse. The Reverse argument picks the class for the way back. If the forward curve is c(t),
// a reversed inner action under curve r shows 1 - r(t), and that retraces the motion exactly when
// r(t) = 1 - c(1 - t), as with sine in and sine out.
#define KILN_DEFINE_EASE(Name, curve, Reverse)                                          \
    Name* Name::create(ActionInterval* action) { return wrap(new Name(), action); }     \
    Name* Name::clone() const { return create(_inner->clone()); }                      \
    ActionEase* Name::reverse() const { return Reverse::create(_inner->reverse()); }    \
    void Name::update(float t) { _inner->update(curve(t)); }

// reverseRate is pasted in as an expression and evaluated inside reverse(), where _rate is this
// wrapper's own. With 1 / _rate, an EaseIn of rate 2 reverses to an EaseIn of rate 0.5, and
// reversing that gives 2 again. The rate is stored after wrap() because init knows nothing of it,
// and only if wrap() returned a wrapper.
#define KILN_DEFINE_RATE_EASE(Name, curve, reverseRate)                                 \
    Name* Name::create(ActionInterval* action, float rate)                              \
    {                                                                                   \
        Name* ease = wrap(new Name(), action);                                          \
        if (ease)                                                                       \
            ease->_rate = rate;                                                         \
        return ease;                                                                    \
    }                                                                                   \
    Name* Name::clone() const { return create(_inner->clone(), _rate); }               \
    Name* Name::reverse() const { return create(_inner->reverse(), reverseRate); }     \
    void Name::update(float t) { _inner->update(curve(t, _rate)); }

// Here the way back may be another class, so reverse returns the shared base EaseElastic. The
// period goes along unchanged: an EaseElasticIn of 0.5 reverses to an EaseElasticOut of 0.5.
#define KILN_DEFINE_ELASTIC_EASE(Name, curve, Reverse)                                  \
    Name* Name::create(ActionInterval* action, float period)                            \
    {                                                                                   \
        Name* ease = wrap(new Name(), action);                                          \
        if (ease)                                                                       \
            ease->_period = period;                                                     \
        return ease;                                                                    \
    }                                                                                   \
    Name* Name::clone() const { return create(_inner->clone(), _period); }             \
    EaseElastic* Name::reverse() const { return Reverse::create(_inner->reverse(), _period); } \
    void Name::update(float t) { _inner->update(curve(t, _period)); }

// Each use defines the members that the matching declare macro in the header declares, so a new
// curve class needs a line in both files, of the same kind.
KILN_DEFINE_RATE_EASE(EaseIn, easing::rateIn, 1 / _rate)
KILN_DEFINE_RATE_EASE(EaseOut, easing::rateOut, 1 / _rate)
KILN_DEFINE_RATE_EASE(EaseInOut, easing::rateInOut, _rate)

KILN_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn, EaseExponentialOut)
KILN_DEFINE_EASE(EaseExponentialOut, easing::exponentialOut, EaseExponentialIn)
KILN_DEFINE_EASE(EaseExponentialInOut, easing::exponentialInOut, EaseExponentialInOut)
KILN_DEFINE_EASE(EaseSineIn, easing::sineIn, EaseSineOut)
KILN_DEFINE_EASE(EaseSineOut, easing::sineOut, EaseSineIn)
KILN_DEFINE_EASE(EaseSineInOut, easing::sineInOut, EaseSineInOut)
KILN_DEFINE_ELASTIC_EASE(EaseElasticIn, easing::elasticIn, EaseElasticOut)
KILN_DEFINE_ELASTIC_EASE(EaseElasticOut, easing::elasticOut, EaseElasticIn)
KILN_DEFINE_ELASTIC_EASE(EaseElasticInOut, easing::elasticInOut, EaseElasticInOut)
KILN_DEFINE_EASE(EaseBounceIn, easing::bounceIn, EaseBounceOut)
KILN_DEFINE_EASE(EaseBounceOut, easing::bounceOut, EaseBounceIn)
KILN_DEFINE_EASE(EaseBounceInOut, easing::bounceInOut, EaseBounceInOut)
KILN_DEFINE_EASE(EaseBackIn, easing::backIn, EaseBackOut)
KILN_DEFINE_EASE(EaseBackOut, easing::backOut, EaseBackIn)
KILN_DEFINE_EASE(EaseBackInOut, easing::backInOut, EaseBackInOut)

KILN_DEFINE_EASE(EaseQuadraticActionIn, easing::quadraticIn, EaseQuadraticActionIn)
KILN_DEFINE_EASE(EaseQuadraticActionOut, easing::quadraticOut, EaseQuadraticActionOut)
KILN_DEFINE_EASE(EaseQuadraticActionInOut, easing::quadraticInOut, EaseQuadraticActionInOut)
KILN_DEFINE_EASE(EaseQuarticActionIn, easing::quarticIn, EaseQuarticActionIn)
KILN_DEFINE_EASE(EaseQuarticActionInOut, easing::quarticInOut, EaseQuarticActionInOut)
KILN_DEFINE_EASE(EaseQuinticActionIn, easing::quinticIn, EaseQuinticActionIn)
KILN_DEFINE_EASE(EaseQuinticActionOut, easing::quinticOut, EaseQuinticActionOut)
KILN_DEFINE_EASE(EaseQuinticActionInOut, easing::quinticInOut, EaseQuinticActionInOut)
KILN_DEFINE_EASE(EaseCircleActionIn, easing::circleIn, EaseCircleActionIn)
KILN_DEFINE_EASE(EaseCircleActionOut, easing::circleOut, EaseCircleActionOut)
KILN_DEFINE_EASE(EaseCircleActionInOut, easing::circleInOut, EaseCircleActionInOut)
KILN_DEFINE_EASE(EaseCubicActionIn, easing::cubicIn, EaseCubicActionIn)
KILN_DEFINE_EASE(EaseCubicActionOut, easing::cubicOut, EaseCubicActionOut)
KILN_DEFINE_EASE(EaseCubicActionInOut, easing::cubicInOut, EaseCubicActionInOut)

#undef KILN_DEFINE_EASE
#undef KILN_DEFINE_RATE_EASE
#undef KILN_DEFINE_ELASTIC_EASE

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    return wrap(new EaseBezierAction(), action);
}

void EaseBezierAction::setBezierParams(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const
{
    EaseBezierAction* ease = create(_inner->clone());
    // create() takes only the inner action; without this copy the clone would run with all four
    // values at 0.
    ease->setBezierParams(_p0, _p1, _p2, _p3);
    return ease;
}

EaseBezierAction* EaseBezierAction::reverse() const
{
    EaseBezierAction* ease = create(_inner->reverse());
    // Null when the inner action has no reverse.
    if (ease)
        ease->setBezierParams(_p3, _p2, _p1, _p0);
    return ease;
}

void EaseBezierAction::update(float t)
{
    // The four values lie on one axis, that of progress, and t goes in directly as the curve's
    // parameter; they are not the x and y of two control points.
    _inner->update(easing::cubicBezier(_p0, _p1, _p2, _p3, t));
}

} // namespace kiln
