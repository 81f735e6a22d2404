#pragma once
// Easing actions: a wrapper runs for its inner action's duration and, on each
// update, hands the inner action a progress bent by an easing curve (slow
// start, slow end, overshoot, elastic wobble, bounce).
//
// The wrapper counts its own elapsed time; the inner action is started and
// stopped with the wrapper and only ever receives update, never step. Curves
// that overshoot pass values outside 0..1 to the inner action unclamped.
#include "kiln/2d/ActionInterval.h"

namespace kiln {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    // Takes the inner action's duration and retains it. False (and nothing
    // kept) for a null action.
    bool initWithAction(ActionInterval* action);

    virtual ActionInterval* getInnerAction() { return _inner; }

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Passes t on unchanged; each concrete wrapper bends it first.
    void update(float t) override;

protected:
    ActionEase() = default;

    // Wraps the inner action in a new autoreleased wrapper; null when the
    // inner action is null (for instance the reverse of an action that has
    // none).
    template <typename Ease>
    static Ease* wrap(Ease* ease, ActionInterval* action)
    {
        if (!ease->initWithAction(action)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }

    ActionInterval* _inner = nullptr;
};

// Wrappers with a rate: the power of the rate curves.
class EaseRateAction : public ActionEase {
protected:
    float _rate = 0.0f;
};

// Wrappers with the period of the elastic curves.
class EaseElastic : public ActionEase {
protected:
    float _period = 0.3f;
};

class EaseBounce : public ActionEase {};

// Declares a wrapper whose curve takes no parameter.
#define KILN_DECLARE_EASE(Name, Base)                      \
    class Name : public Base {                             \
    public:                                                \
        static Name* create(ActionInterval* action);       \
        Name* clone() const override;                      \
        ActionEase* reverse() const override;              \
        void update(float t) override;                     \
                                                           \
    private:                                               \
        Name() = default;                                  \
    };

// Declares a wrapper whose curve takes the rate.
#define KILN_DECLARE_RATE_EASE(Name)                                  \
    class Name : public EaseRateAction {                              \
    public:                                                           \
        static Name* create(ActionInterval* action, float rate);      \
        Name* clone() const override;                                 \
        Name* reverse() const override;                               \
        void update(float t) override;                                \
                                                                      \
    private:                                                          \
        Name() = default;                                             \
    };

// Declares a wrapper whose curve takes the period (0.3 unless given).
#define KILN_DECLARE_ELASTIC_EASE(Name)                                       \
    class Name : public EaseElastic {                                         \
    public:                                                                   \
        static Name* create(ActionInterval* action, float period = 0.3f);     \
        Name* clone() const override;                                         \
        EaseElastic* reverse() const override;                                \
        void update(float t) override;                                        \
                                                                              \
    private:                                                                  \
        Name() = default;                                                     \
    };

// In: rate > 1 starts slowly. Reverses to EaseIn with 1/rate.
KILN_DECLARE_RATE_EASE(EaseIn)
// Out: rate > 1 ends slowly. Reverses to EaseOut with 1/rate.
KILN_DECLARE_RATE_EASE(EaseOut)
// Reverses to itself with the same rate.
KILN_DECLARE_RATE_EASE(EaseInOut)

// The sine, exponential, elastic, bounce and back wrappers reverse in to out
// and out to in; their in-out forms reverse to themselves.
KILN_DECLARE_EASE(EaseExponentialIn, ActionEase)
KILN_DECLARE_EASE(EaseExponentialOut, ActionEase)
KILN_DECLARE_EASE(EaseExponentialInOut, ActionEase)
KILN_DECLARE_EASE(EaseSineIn, ActionEase)
KILN_DECLARE_EASE(EaseSineOut, ActionEase)
KILN_DECLARE_EASE(EaseSineInOut, ActionEase)
KILN_DECLARE_ELASTIC_EASE(EaseElasticIn)
KILN_DECLARE_ELASTIC_EASE(EaseElasticOut)
KILN_DECLARE_ELASTIC_EASE(EaseElasticInOut)
KILN_DECLARE_EASE(EaseBounceIn, EaseBounce)
KILN_DECLARE_EASE(EaseBounceOut, EaseBounce)
KILN_DECLARE_EASE(EaseBounceInOut, EaseBounce)
KILN_DECLARE_EASE(EaseBackIn, ActionEase)
KILN_DECLARE_EASE(EaseBackOut, ActionEase)
KILN_DECLARE_EASE(EaseBackInOut, ActionEase)

// The polynomial and circle wrappers reverse to their own class, in and out
// alike: the reversed inner action keeps the same timing.
KILN_DECLARE_EASE(EaseQuadraticActionIn, ActionEase)
KILN_DECLARE_EASE(EaseQuadraticActionOut, ActionEase)
KILN_DECLARE_EASE(EaseQuadraticActionInOut, ActionEase)
KILN_DECLARE_EASE(EaseQuarticActionIn, ActionEase)
KILN_DECLARE_EASE(EaseQuarticActionInOut, ActionEase)
KILN_DECLARE_EASE(EaseQuinticActionIn, ActionEase)
KILN_DECLARE_EASE(EaseQuinticActionOut, ActionEase)
KILN_DECLARE_EASE(EaseQuinticActionInOut, ActionEase)
KILN_DECLARE_EASE(EaseCircleActionIn, ActionEase)
KILN_DECLARE_EASE(EaseCircleActionOut, ActionEase)
KILN_DECLARE_EASE(EaseCircleActionInOut, ActionEase)
KILN_DECLARE_EASE(EaseCubicActionIn, ActionEase)
KILN_DECLARE_EASE(EaseCubicActionOut, ActionEase)
KILN_DECLARE_EASE(EaseCubicActionInOut, ActionEase)

#undef KILN_DECLARE_EASE
#undef KILN_DECLARE_RATE_EASE
#undef KILN_DECLARE_ELASTIC_EASE

// A cubic Bezier timing curve over four values. The caller sets them with
// setBezierParams before running the action; they start at 0. Reverses to
// the values in the opposite order.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    virtual void setBezierParams(float p0, float p1, float p2, float p3);

    EaseBezierAction* clone() const override;
    EaseBezierAction* reverse() const override;
    void update(float t) override;

private:
    EaseBezierAction() = default;

    float _p0 = 0.0f;
    float _p1 = 0.0f;
    float _p2 = 0.0f;
    float _p3 = 0.0f;
};

} // namespace kiln
