// Easing curves against values worked out independently from their formulas
// (in double precision), and the easing actions that apply them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/TweenFunction.h"

using namespace kiln;

namespace {

// Sizes the sample points and the tables of expected values alike. A table given fewer numbers
// still compiles, with zeros in the places left over, so adding a point means extending each table
// by hand.
constexpr int kPointCount = 9;
// The points pair up around the middle: kPoints[i] + kPoints[8 - i] is 1, as with 0.1 and 0.9. The
// ends catch special cases at 0 and 1, and 0.5 is where the in-out curves join their halves.
constexpr float kPoints[kPointCount] = {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f};
// Float evaluation of the curves stays within this of the exact values.
constexpr float kTolerance = 2e-6f;

// One row serves two tests: the curve called directly through its pointer, and the same curve
// picked by its enum value. expected[i] belongs to kPoints[i].
struct CurveCase {
    easing::EaseCurve type;
    const char* name;
    float (*curve)(float); // null where only the switch offers the curve
    float expected[kPointCount];
};

// The elastic curves take a period as well, so these adapters bind it to fit the one-argument
// pointer in CurveCase. The dispatch test passes no period and expects the same rows, so 0.3 is
// also what a null parameter has to mean there.
float elasticInDefault(float t) { return easing::elasticIn(t, 0.3f); }
float elasticOutDefault(float t) { return easing::elasticOut(t, 0.3f); }
float elasticInOutDefault(float t) { return easing::elasticInOut(t, 0.3f); }

const CurveCase kCurves[] = {
    {easing::SineIn, "SineIn", easing::sineIn, {0, 0.0123116594, 0.0761204675, 0.190983006, 0.292893219, 0.412214748, 0.617316568, 0.843565535, 1}},
    {easing::SineOut, "SineOut", easing::sineOut, {0, 0.156434465, 0.382683432, 0.587785252, 0.707106781, 0.809016994, 0.923879533, 0.987688341, 1}},
    {easing::SineInOut, "SineInOut", easing::sineInOut, {0, 0.0244717419, 0.146446609, 0.345491503, 0.5, 0.654508497, 0.853553391, 0.975528258, 1}},
    {easing::QuadraticIn, "QuadraticIn", easing::quadraticIn, {0, 0.01, 0.0625, 0.16, 0.25, 0.36, 0.5625, 0.81, 1}},
    {easing::QuadraticOut, "QuadraticOut", easing::quadraticOut, {0, 0.19, 0.4375, 0.64, 0.75, 0.84, 0.9375, 0.99, 1}},
    {easing::QuadraticInOut, "QuadraticInOut", easing::quadraticInOut, {0, 0.02, 0.125, 0.32, 0.5, 0.68, 0.875, 0.98, 1}},
    {easing::CubicIn, "CubicIn", easing::cubicIn, {0, 0.001, 0.015625, 0.064, 0.125, 0.216, 0.421875, 0.729, 1}},
    {easing::CubicOut, "CubicOut", easing::cubicOut, {0, 0.271, 0.578125, 0.784, 0.875, 0.936, 0.984375, 0.999, 1}},
    {easing::CubicInOut, "CubicInOut", easing::cubicInOut, {0, 0.004, 0.0625, 0.256, 0.5, 0.744, 0.9375, 0.996, 1}},
    {easing::QuarticIn, "QuarticIn", easing::quarticIn, {0, 0.0001, 0.00390625, 0.0256, 0.0625, 0.1296, 0.31640625, 0.6561, 1}},
    {easing::QuarticOut, "QuarticOut", nullptr, {0, 0.3439, 0.68359375, 0.8704, 0.9375, 0.9744, 0.99609375, 0.9999, 1}},
    {easing::QuarticInOut, "QuarticInOut", easing::quarticInOut, {0, 0.0008, 0.03125, 0.2048, 0.5, 0.7952, 0.96875, 0.9992, 1}},
    {easing::QuinticIn, "QuinticIn", easing::quinticIn, {0, 1e-05, 0.0009765625, 0.01024, 0.03125, 0.07776, 0.237304688, 0.59049, 1}},
    {easing::QuinticOut, "QuinticOut", easing::quinticOut, {0, 0.40951, 0.762695312, 0.92224, 0.96875, 0.98976, 0.999023438, 0.99999, 1}},
    {easing::QuinticInOut, "QuinticInOut", easing::quinticInOut, {0, 0.00016, 0.015625, 0.16384, 0.5, 0.83616, 0.984375, 0.99984, 1}},
    {easing::ExponentialIn, "ExponentialIn", easing::exponentialIn, {0, 0.000953125, 0.00452427173, 0.014625, 0.03025, 0.0615, 0.175776695, 0.499, 0.999}},
    {easing::ExponentialOut, "ExponentialOut", easing::exponentialOut, {0, 0.5, 0.823223305, 0.9375, 0.96875, 0.984375, 0.994475728, 0.998046875, 1}},
    {easing::ExponentialInOut, "ExponentialInOut", easing::exponentialInOut, {0.00048828125, 0.001953125, 0.015625, 0.125, 0.5, 0.875, 0.984375, 0.998046875, 0.999511719}},
    {easing::CircleIn, "CircleIn", easing::circleIn, {0, 0.00501256289, 0.0317541634, 0.083484861, 0.133974596, 0.2, 0.338562172, 0.564110106, 1}},
    {easing::CircleOut, "CircleOut", easing::circleOut, {0, 0.435889894, 0.661437828, 0.8, 0.866025404, 0.916515139, 0.968245837, 0.994987437, 1}},
    {easing::CircleInOut, "CircleInOut", easing::circleInOut, {0, 0.0101020514, 0.0669872981, 0.2, 0.5, 0.8, 0.933012702, 0.989897949, 1}},
    {easing::ElasticIn, "ElasticIn", elasticInDefault, {0, 0.001953125, -0.00552427173, 0.015625, -0.015625, -0.03125, 0.0883883476, -0.25, 1}},
    {easing::ElasticOut, "ElasticOut", elasticOutDefault, {0, 1.25, 0.911611652, 1.03125, 1.015625, 0.984375, 1.00552427, 0.998046875, 1}},
    {easing::ElasticInOut, "ElasticInOut", elasticInOutDefault, {0, -0.0009765625, -0.0078125, -0.0625, 0.5, 1.0625, 1.0078125, 1.00097656, 1}},
    {easing::BackIn, "BackIn", easing::backIn, {0, -0.01431422, -0.0641365625, -0.09935168, -0.0876975, -0.02902752, 0.182590312, 0.59117202, 1}},
    {easing::BackOut, "BackOut", easing::backOut, {0, 0.40882798, 0.817409688, 1.02902752, 1.0876975, 1.09935168, 1.06413656, 1.01431422, 1}},
    {easing::BackInOut, "BackInOut", easing::backInOut, {0, -0.037518552, -0.0996818437, 0.089925792, 0.5, 0.910074208, 1.09968184, 1.03751855, 1}},
    {easing::BounceIn, "BounceIn", easing::bounceIn, {0, 0.011875, 0.02734375, 0.2275, 0.234375, 0.09, 0.52734375, 0.924375, 1}},
    {easing::BounceOut, "BounceOut", easing::bounceOut, {0, 0.075625, 0.47265625, 0.91, 0.765625, 0.7725, 0.97265625, 0.988125, 1}},
    {easing::BounceInOut, "BounceInOut", easing::bounceInOut, {0, 0.03, 0.1171875, 0.34875, 0.5, 0.65125, 0.8828125, 0.97, 1}},
};

// Takes the table by reference to an array, so its length is part of the type and a pointer or a
// table of another size is refused by the compiler.
void expectCurve(const char* name, float (*curve)(float), const float (&expected)[kPointCount])
{
    for (int i = 0; i < kPointCount; ++i)
        EXPECT_NEAR(curve(kPoints[i]), expected[i], kTolerance) << name << " at t = " << kPoints[i];
}

} // namespace

TEST(EasingCurves, MatchTheirFormulasAtSamplePoints)
{
    for (const CurveCase& c : kCurves) {
        // QuarticOut has no function to call here; its row is checked only by way of easeByType in
        // the next test.
        if (c.curve)
            expectCurve(c.name, c.curve, c.expected);
    }
}

// Passes null parameters throughout, so the elastic rows also check the default period. Rows
// without a function pointer are covered too, since only the enum value is used.
TEST(EasingCurves, EaseByTypeDispatchesEveryCurve)
{
    for (const CurveCase& c : kCurves) {
        for (int i = 0; i < kPointCount; ++i)
            EXPECT_NEAR(easing::easeByType(kPoints[i], c.type, nullptr), c.expected[i], kTolerance)
                << c.name << " at t = " << kPoints[i];
    }
    // Linear has to hand back its input untouched, hence exact equality and no tolerance.
    for (float t : kPoints)
        EXPECT_EQ(easing::easeByType(t, easing::Linear, nullptr), t);
}

// The fallback is compared with sineInOut itself, exactly: an unknown number must give the same
// float as a direct call, not just one near it. Numbers above and below the named range are tried.
TEST(EasingCurves, EaseByTypeFallsBackToSineInOutForUnknownNumbers)
{
    for (int type : {31, -2, 1000}) {
        for (float t : kPoints)
            EXPECT_EQ(easing::easeByType(t, static_cast<easing::EaseCurve>(type), nullptr), easing::sineInOut(t))
                << "type " << type << " at t = " << t;
    }
}

TEST(EasingCurves, RateCurves)
{
    struct RateCase {
        float rate;
        float in[kPointCount];
        float out[kPointCount];
        float inOut[kPointCount];
    };
    // Rates 2 and 0.5 are reciprocal, so the in table of one is the out table of the other. The
    // in-out tables don't swap this way: at t = 0.25 they hold 0.125 and 0.353553391.
    const RateCase cases[] = {
        {2.0f,
         {0, 0.01, 0.0625, 0.16, 0.25, 0.36, 0.5625, 0.81, 1},
         {0, 0.316227766, 0.5, 0.632455532, 0.707106781, 0.774596669, 0.866025404, 0.948683298, 1},
         {0, 0.02, 0.125, 0.32, 0.5, 0.68, 0.875, 0.98, 1}},
        {0.5f,
         {0, 0.316227766, 0.5, 0.632455532, 0.707106781, 0.774596669, 0.866025404, 0.948683298, 1},
         {0, 0.01, 0.0625, 0.16, 0.25, 0.36, 0.5625, 0.81, 1},
         {0, 0.223606798, 0.353553391, 0.447213595, 0.5, 0.552786405, 0.646446609, 0.776393202, 1}},
        {3.0f,
         {0, 0.001, 0.015625, 0.064, 0.125, 0.216, 0.421875, 0.729, 1},
         {0, 0.464158883, 0.629960525, 0.7368063, 0.793700526, 0.843432665, 0.908560296, 0.965489385, 1},
         {0, 0.004, 0.0625, 0.256, 0.5, 0.744, 0.9375, 0.996, 1}},
    };
    for (const RateCase& c : cases) {
        for (int i = 0; i < kPointCount; ++i) {
            const float t = kPoints[i];
            EXPECT_NEAR(easing::rateIn(t, c.rate), c.in[i], kTolerance) << "rate " << c.rate << " t " << t;
            EXPECT_NEAR(easing::rateOut(t, c.rate), c.out[i], kTolerance) << "rate " << c.rate << " t " << t;
            EXPECT_NEAR(easing::rateInOut(t, c.rate), c.inOut[i], kTolerance) << "rate " << c.rate << " t " << t;
        }
    }
}

// Shows that the period really reaches the formula. At t = 0.5 elasticIn gives 0.03125 with period
// 0.5, but -0.015625 with the 0.3 used in kCurves.
TEST(EasingCurves, ElasticCurvesTakeTheirPeriod)
{
    const float in[kPointCount] = {0, 0.000603548817, -0.00552427173, 0.00482839054, 0.03125, 0.0193135621, -0.176776695, 0.154508497, 1};
    const float out[kPointCount] = {0, 0.845491503, 1.1767767, 0.980686438, 0.96875, 0.995171609, 1.00552427, 0.999396451, 1};
    const float inOut[kPointCount] = {0, -0.00158011132, 0.015625, -0.101127124, 0.5, 1.10112712, 0.984375, 1.00158011, 1};
    for (int i = 0; i < kPointCount; ++i) {
        const float t = kPoints[i];
        EXPECT_NEAR(easing::elasticIn(t, 0.5f), in[i], kTolerance) << t;
        EXPECT_NEAR(easing::elasticOut(t, 0.5f), out[i], kTolerance) << t;
        EXPECT_NEAR(easing::elasticInOut(t, 0.5f), inOut[i], kTolerance) << t;
        // easeByType reads the period through a pointer, so it needs a variable with an address.
        // The result must match the direct call, which proves that a period passed in replaces the
        // default.
        float period = 0.5f;
        EXPECT_NEAR(easing::easeByType(t, easing::ElasticInOut, &period), inOut[i], kTolerance) << t;
    }
}

TEST(EasingCurves, ElasticInOutReplacesAZeroPeriodButTheOthersDoNot)
{
    // A zero period means 0.45 to the in-out curve only.
    const float inOutZero[kPointCount] = {0, 0.000339156597, 0.0119694444, -0.117461578, 0.5, 1.11746158, 0.988030556, 0.999660843, 1};
    // A pointer to zero is not the same as a null pointer: null selects the 0.3 default, while
    // this zero is passed on and replaced inside the in-out curve.
    float zero = 0;
    for (int i = 0; i < kPointCount; ++i) {
        EXPECT_NEAR(easing::elasticInOut(kPoints[i], 0), inOutZero[i], kTolerance) << kPoints[i];
        EXPECT_NEAR(easing::easeByType(kPoints[i], easing::ElasticInOut, &zero), inOutZero[i], kTolerance);
    }
    // Between the end points a zero period leaves no finite result. The check accepts infinity and
    // NaN alike, so it doesn't depend on which one comes out.
    EXPECT_FALSE(std::isfinite(easing::elasticIn(0.5f, 0)));
    EXPECT_FALSE(std::isfinite(easing::elasticOut(0.5f, 0)));
    // The end points pass through whatever the period.
    EXPECT_EQ(easing::elasticIn(0, 0), 0);
    // elasticIn is asked at 0 and elasticOut at 1. A finite answer despite the zero period means
    // these ends are returned before the period is used, and that order must stay.
    EXPECT_EQ(easing::elasticOut(1, 0), 1);
}

// Compares exactly where the curve table allows a tolerance. The formula of exponentialIn gives
// about 0.0000234 at 0, and that of exponentialOut about 0.99902 at 1, so the exact 0 and 1 come
// from special cases that have to be kept.
TEST(EasingCurves, ExactEndValues)
{
    EXPECT_EQ(easing::exponentialIn(0), 0.0f);
    // This end has no special case: the curve stops at 1 - 0.001, so an action eased by it gets
    // 0.999 as its last progress value.
    EXPECT_EQ(easing::exponentialIn(1), 0.999f);
    EXPECT_EQ(easing::exponentialOut(1), 1.0f);
    EXPECT_EQ(easing::bounceOut(1), 1.0f);
    EXPECT_EQ(easing::bounceIn(0), 0.0f);
}

// An arc is the parabola 7.5625 * x * x plus a base height, where x is the distance from the arc's
// lowest point. The arcs meet at 1/2.75, 2/2.75 and 2.5/2.75, about 0.364, 0.727 and 0.909.
TEST(EasingCurves, BounceArcs)
{
    // One point well inside each of the four arcs.
    EXPECT_NEAR(easing::bounceCurve(0.2f), 0.3025f, kTolerance);
    // The low point is at 1.5/2.75 and the base is 0.75, so x is about -0.04545 and the result
    // 0.015625 + 0.75.
    EXPECT_NEAR(easing::bounceCurve(0.5f), 0.765625f, kTolerance); // second arc
    // Third arc: low point 2.25/2.75, base 0.9375. x is about 0.0318, which adds 0.00765625.
    EXPECT_NEAR(easing::bounceCurve(0.85f), 0.94515625f, kTolerance);
    // Fourth arc: low point 2.625/2.75, base 0.984375. x is about -0.0045, which adds only
    // 0.00015625.
    EXPECT_NEAR(easing::bounceCurve(0.95f), 0.98453125f, kTolerance);
}

TEST(EasingCurves, CubicBezierAndCustomCurve)
{
    // Values of the Bezier polynomial with 0, 0.2, 1.3 and 1. At t = 0.5 the weights are 1, 3, 3,
    // 1 over 8, so (0.6 + 3.9 + 1) / 8 = 0.6875. At 0.9 the curve passes 1, and that is not
    // clamped.
    const float bezier[kPointCount] = {0, 0.0847, 0.2828125, 0.5248, 0.6875, 0.8352, 0.9984375, 1.0503, 1};
    // Only the y values of the four control points count.
    const float points[8] = {0, 0.1f, 0.3f, 0.8f, 0.6f, -0.4f, 1, 1};
    // The y values are 0.1, 0.8, -0.4 and 1, so t = 0.5 gives (0.1 + 2.4 - 1.2 + 1) / 8 = 0.2875.
    // Since x is ignored, t is the Bezier parameter itself, and the curve starts at the first y,
    // 0.1, not at 0.
    const float custom[kPointCount] = {0.1, 0.2575, 0.3390625, 0.316, 0.2875, 0.28, 0.3671875, 0.6535, 1};
    // easeByType is given a writable copy of the eight floats, while customCurve reads the const
    // array.
    float params[8];
    std::copy(points, points + 8, params);
    for (int i = 0; i < kPointCount; ++i) {
        const float t = kPoints[i];
        EXPECT_NEAR(easing::cubicBezier(0, 0.2f, 1.3f, 1, t), bezier[i], kTolerance) << t;
        EXPECT_NEAR(easing::customCurve(t, points), custom[i], kTolerance) << t;
        EXPECT_NEAR(easing::easeByType(t, easing::Custom, params), custom[i], kTolerance) << t;
        // Without control points the curve falls back to plain linear progress, directly and
        // through easeByType.
        EXPECT_EQ(easing::customCurve(t, nullptr), t);
        EXPECT_EQ(easing::easeByType(t, easing::Custom, nullptr), t);
    }
}

// ---------------------------------------------------------------------------
// Easing actions

namespace {

// What a recording action saw: its starts, steps, updates and stops.
struct Record {
    // Progress values in order of arrival. Clones and reverses append to the same list, so it has
    // to be cleared before the values of one action are compared.
    std::vector<float> updates;
    int starts = 0;
    int steps = 0;
    int stops = 0;
    // Only compared with the node the test made; the record doesn't retain it.
    Node* startedOn = nullptr;
};

// An interval action that records what its wrapper passes it. Its clone and
// its reverse share the record and say what they are.
class Recorder : public ActionInterval {
public:
    // The autorelease pool takes over the reference from new, so tests never delete a recorder.
    // The record is not owned: it must outlive the last start, step, update or stop, but
    // destroying a recorder doesn't touch it.
    static Recorder* create(float duration, Record* record, bool reversible = true)
    {
        auto* recorder = new Recorder(record, reversible);
        recorder->initWithDuration(duration);
        recorder->autorelease();
        return recorder;
    }

    // Marks the copy, so a test can tell a wrapper that cloned its inner action from one that
    // shares it. The direction and the reversible setting carry over.
    Recorder* clone() const override
    {
        Recorder* copy = create(_duration, _record, _reversible);
        copy->isClone = true;
        copy->isReversed = isReversed;
        return copy;
    }
    // Returns null when built as not reversible, which is how the tests play an action that has no
    // reverse. Otherwise the flag is flipped, not set, so reversing twice reads as forward again.
    Recorder* reverse() const override
    {
        if (!_reversible)
            return nullptr;
        Recorder* reversed = create(_duration, _record);
        reversed->isReversed = !isReversed;
        return reversed;
    }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        ++_record->starts;
        _record->startedOn = target;
    }
    void stop() override
    {
        ++_record->stops;
        ActionInterval::stop();
    }
    // Counted apart from updates because a wrapper must bypass it: stepping the inner action would
    // run a second clock beside the wrapper's own.
    void step(float dt) override
    {
        ++_record->steps;
        ActionInterval::step(dt);
    }
    // Stores t as it comes, without clamping, so values below 0 or above 1 stay visible.
    void update(float t) override { _record->updates.push_back(t); }

    bool isClone = false;
    bool isReversed = false;

private:
    Recorder(Record* record, bool reversible) : _record(record), _reversible(reversible) {}

    // Shared with clones and reverses, and not owned.
    Record* _record;
    bool _reversible;
};

// One wrapper with what it should do: how to build it, the curve it applies, and the class and
// curve of its reverse.
struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    std::function<float(float)> curve;
    // A type_info can't be copied, so the row keeps a reference; the object behind typeid lives
    // until the program ends.
    const std::type_info& reverseType;
    std::function<float(float)> reverseCurve;
};

// The reverse columns show three rules. EaseIn and EaseOut keep their class and invert the rate, 2
// to 0.5 and 4 to 0.25. Exponential, sine, elastic, bounce and back swap In with Out, elastic
// keeping its period. The in-out wrappers and the classes with Action in their names come back as
// the same class with the same curve.
const std::vector<EaseCase>& easeCases()
{
    using namespace easing;
    // Built on the first call and kept, so the reference returned stays valid for later tests.
    static const std::vector<EaseCase> cases = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2); },
         [](float t) { return rateIn(t, 2); }, typeid(EaseIn), [](float t) { return rateIn(t, 0.5f); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 4); },
         [](float t) { return rateOut(t, 4); }, typeid(EaseOut), [](float t) { return rateOut(t, 0.25f); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3); },
         [](float t) { return rateInOut(t, 3); }, typeid(EaseInOut), [](float t) { return rateInOut(t, 3); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
         exponentialIn, typeid(EaseExponentialOut), exponentialOut},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         exponentialOut, typeid(EaseExponentialIn), exponentialIn},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
         exponentialInOut, typeid(EaseExponentialInOut), exponentialInOut},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); },
         sineIn, typeid(EaseSineOut), sineOut},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); },
         sineOut, typeid(EaseSineIn), sineIn},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); },
         sineInOut, typeid(EaseSineInOut), sineInOut},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [](float t) { return elasticIn(t, 0.3f); }, typeid(EaseElasticOut), [](float t) { return elasticOut(t, 0.3f); }},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); },
         [](float t) { return elasticOut(t, 0.6f); }, typeid(EaseElasticIn), [](float t) { return elasticIn(t, 0.6f); }},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); },
         [](float t) { return elasticInOut(t, 0.45f); }, typeid(EaseElasticInOut), [](float t) { return elasticInOut(t, 0.45f); }},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); },
         bounceIn, typeid(EaseBounceOut), bounceOut},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); },
         bounceOut, typeid(EaseBounceIn), bounceIn},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); },
         bounceInOut, typeid(EaseBounceInOut), bounceInOut},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); },
         backIn, typeid(EaseBackOut), backOut},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); },
         backOut, typeid(EaseBackIn), backIn},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); },
         backInOut, typeid(EaseBackInOut), backInOut},
        {"EaseQuadraticActionIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); },
         quadraticIn, typeid(EaseQuadraticActionIn), quadraticIn},
        {"EaseQuadraticActionOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); },
         quadraticOut, typeid(EaseQuadraticActionOut), quadraticOut},
        {"EaseQuadraticActionInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
         quadraticInOut, typeid(EaseQuadraticActionInOut), quadraticInOut},
        {"EaseQuarticActionIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); },
         quarticIn, typeid(EaseQuarticActionIn), quarticIn},
        {"EaseQuarticActionInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); },
         quarticInOut, typeid(EaseQuarticActionInOut), quarticInOut},
        {"EaseQuinticActionIn", [](ActionInterval* a) { return EaseQuinticActionIn::create(a); },
         quinticIn, typeid(EaseQuinticActionIn), quinticIn},
        {"EaseQuinticActionOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); },
         quinticOut, typeid(EaseQuinticActionOut), quinticOut},
        {"EaseQuinticActionInOut", [](ActionInterval* a) { return EaseQuinticActionInOut::create(a); },
         quinticInOut, typeid(EaseQuinticActionInOut), quinticInOut},
        {"EaseCircleActionIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); },
         circleIn, typeid(EaseCircleActionIn), circleIn},
        {"EaseCircleActionOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); },
         circleOut, typeid(EaseCircleActionOut), circleOut},
        {"EaseCircleActionInOut", [](ActionInterval* a) { return EaseCircleActionInOut::create(a); },
         circleInOut, typeid(EaseCircleActionInOut), circleInOut},
        {"EaseCubicActionIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); },
         cubicIn, typeid(EaseCubicActionIn), cubicIn},
        {"EaseCubicActionOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); },
         cubicOut, typeid(EaseCubicActionOut), cubicOut},
        {"EaseCubicActionInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); },
         cubicInOut, typeid(EaseCubicActionInOut), cubicInOut},
    };
    return cases;
}

// The progress values a wrapper hands its inner action for the sample points.
std::vector<float> updatesThrough(ActionEase* ease, Record& record)
{
    // The wrapper, its clone and its reverse write to one record; without this the values of an
    // earlier run would still be at the front.
    record.updates.clear();
    for (float t : kPoints)
        ease->update(t);
    // Returned as a copy, so the clear in the next call can't change values a test still holds.
    return record.updates;
}

// Calls the same float functions at the same points as the wrappers do, so the two lists can be
// compared for exact equality.
std::vector<float> curveAtPoints(const std::function<float(float)>& curve)
{
    std::vector<float> values;
    for (float t : kPoints)
        values.push_back(curve(t));
    return values;
}

// Runs the action tests with a director made beforehand and purged afterwards, so one exists while
// they create nodes and autoreleased actions.
class EaseActionTest : public testsupport::DirectorFixture {};

} // namespace

TEST_F(EaseActionTest, EveryWrapperBendsProgressThroughItsCurveAndReversesByItsRule)
{
    for (const EaseCase& c : easeCases()) {
        // Adds the wrapper's name to failure messages, which would otherwise not say which row of
        // the table was at work.
        SCOPED_TRACE(c.name);
        Record record;
        Recorder* inner = Recorder::create(2.5f, &record);
        ActionEase* ease = c.make(inner);
        // A failed ASSERT leaves the whole test, not just this turn of the loop, so the remaining
        // wrappers are not tried. It guards the pointer used below.
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 2.5f);
        EXPECT_EQ(ease->getInnerAction(), inner);
        // update is called without startWithTarget, which works because the recorder's update
        // needs no target.
        EXPECT_EQ(updatesThrough(ease, record), curveAtPoints(c.curve));

        ActionEase* copy = ease->clone();
        ASSERT_NE(copy, nullptr);
        // typeid on the dereferenced pointers gives the actual class, so a clone that came back as
        // some base class or other wrapper would fail here.
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        auto* copiedInner = dynamic_cast<Recorder*>(copy->getInnerAction());
        ASSERT_NE(copiedInner, nullptr);
        EXPECT_TRUE(copiedInner->isClone);
        // Also proves that the clone kept its settings: EaseElasticOut has to carry its period of
        // 0.6 along, or the values would be those of another curve.
        EXPECT_EQ(updatesThrough(copy, record), curveAtPoints(c.curve));

        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        // Class and curve are checked separately: EaseIn stays EaseIn when reversed, and only its
        // values show that the rate went from 2 to 0.5.
        EXPECT_EQ(typeid(*reversed), c.reverseType);
        auto* reversedInner = dynamic_cast<Recorder*>(reversed->getInnerAction());
        ASSERT_NE(reversedInner, nullptr);
        // The wrapper has to reverse the action inside it as well as choose its own curve.
        EXPECT_TRUE(reversedInner->isReversed);
        EXPECT_EQ(updatesThrough(reversed, record), curveAtPoints(c.reverseCurve));
    }
}

TEST_F(EaseActionTest, WrapperStartsAndStopsItsInnerActionButNeverStepsIt)
{
    Node* node = Node::create();
    Record record;
    ActionEase* ease = EaseSineInOut::create(Recorder::create(1.0f, &record));
    ease->startWithTarget(node);
    EXPECT_EQ(record.starts, 1);
    EXPECT_EQ(record.startedOn, node);

    // The wrapper's own clock: the first step is update(0), then elapsed / 1 s.
    for (float dt : {0.1f, 0.5f, 0.25f, 0.5f})
        ease->step(dt);
    // The four steps stayed in the wrapper, which called the inner action's update directly.
    EXPECT_EQ(record.steps, 0);
    ASSERT_EQ(record.updates.size(), 4u);
    EXPECT_EQ(record.updates[0], easing::sineInOut(0));
    // The 0.1 s of the first step is not counted, so this is 0.5 s into the action and not 0.6.
    EXPECT_EQ(record.updates[1], easing::sineInOut(0.5f));
    EXPECT_EQ(record.updates[2], easing::sineInOut(0.75f));
    // By now 1.25 s have passed of a 1 s action. Progress is limited to 1 before the curve is
    // applied, not after.
    EXPECT_EQ(record.updates[3], easing::sineInOut(1));
    EXPECT_TRUE(ease->isDone());

    ease->stop();
    EXPECT_EQ(record.stops, 1);
    EXPECT_EQ(ease->getTarget(), nullptr);
}

// BackIn gives about -0.064 at 0.25 and ElasticOut gives 1.25 at 0.1. An action placed inside such
// a wrapper must therefore cope with progress outside 0 to 1.
TEST_F(EaseActionTest, OvershootingCurvesReachTheInnerActionUnclamped)
{
    Record record;
    EaseBackIn::create(Recorder::create(1.0f, &record))->update(0.25f);
    EaseElasticOut::create(Recorder::create(1.0f, &record))->update(0.1f);
    ASSERT_EQ(record.updates.size(), 2u);
    EXPECT_LT(record.updates[0], 0.0f);
    EXPECT_GT(record.updates[1], 1.0f);
}

// Progress is elapsed time over duration, so a length of 0 is raised to a tiny positive one that
// can be divided by.
TEST_F(EaseActionTest, ZeroLengthInnerActionGivesTheSmallestDuration)
{
    Record record;
    EXPECT_EQ(EaseIn::create(Recorder::create(0.0f, &record), 2)->getDuration(), FLT_EPSILON);
}

TEST_F(EaseActionTest, AnInnerActionWithoutReverseGivesNoReverse)
{
    // The wrapper cannot be built around nothing, so its reverse is null too.
    Record record;
    Recorder* oneWay = Recorder::create(1.0f, &record, false);
    // The null result of create is what reverse passes on below, so callers have to check both
    // before use.
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // These four stand for the different ways to reverse: inverted rate, swapped class, same
    // class, and swapped Bezier values.
    EXPECT_EQ(EaseIn::create(oneWay, 2)->reverse(), nullptr);
    EXPECT_EQ(EaseElasticIn::create(oneWay)->reverse(), nullptr);
    EXPECT_EQ(EaseQuadraticActionIn::create(oneWay)->reverse(), nullptr);
    EXPECT_EQ(EaseBezierAction::create(oneWay)->reverse(), nullptr);
}

TEST_F(EaseActionTest, BezierWrapperUsesItsFourValuesAndReversesTheirOrder)
{
    Record record;
    EaseBezierAction* ease = EaseBezierAction::create(Recorder::create(1.0f, &record));
    ease->update(0.5f);
    EXPECT_EQ(record.updates.back(), 0.0f); // every value starts at 0

    ease->setBezierParams(0, 0.2f, 1.3f, 1);
    // Worked out from the cubic Bezier formula.
    const float forward[kPointCount] = {0, 0.0847, 0.2828125, 0.5248, 0.6875, 0.8352, 0.9984375, 1.0503, 1};
    // The forward values read backwards. At t = 0.1 the reversed order gives 0.729 * 1 + 0.243 *
    // 1.3 + 0.027 * 0.2 = 1.0503, the forward value at 0.9.
    const float backward[kPointCount] = {1, 1.0503, 0.9984375, 0.8352, 0.6875, 0.5248, 0.2828125, 0.0847, 0};
    // The clone is made after setBezierParams, so it passes only if it copies the four values and
    // doesn't start from zeros again.
    for (EaseBezierAction* e : {ease, ease->clone()}) {
        const std::vector<float> values = updatesThrough(e, record);
        for (int i = 0; i < kPointCount; ++i)
            EXPECT_NEAR(values[i], forward[i], kTolerance) << kPoints[i];
    }
    // The reverse runs the values p3, p2, p1, p0: the curve read from its end.
    const std::vector<float> values = updatesThrough(ease->reverse(), record);
    for (int i = 0; i < kPointCount; ++i)
        EXPECT_NEAR(values[i], backward[i], kTolerance) << kPoints[i];
}

TEST_F(EaseActionTest, WrappingARepeatForeverChangesNothing)
{
    // The endless action has no update of its own and no length: the wrapper
    // is over after its two shortest steps and never reaches the inner action.
    Record record;
    ActionEase* ease = EaseSineIn::create(RepeatForever::create(Recorder::create(1.0f, &record)));
    ASSERT_NE(ease, nullptr);
    // The same smallest length as for an inner action of zero duration.
    EXPECT_EQ(ease->getDuration(), FLT_EPSILON);
    ease->startWithTarget(Node::create());
    // Two steps are needed: the first only starts the clock at 0, and the second adds 0.1 s, far
    // more than FLT_EPSILON.
    ease->step(0.1f);
    ease->step(0.1f);
    EXPECT_TRUE(ease->isDone());
    EXPECT_TRUE(record.updates.empty());
}
