/*
 * Checks the modifiers that move a sound property along a curve, and the group that passes mute
 * and enabled on to its members. modify takes a position t, gets the value from the curve, hands
 * it to setTargetProperty and calls stopTarget once t reaches 1 if the modifier was told to stop
 * its target. The curves are tested alone, then the shared behaviour through a recording subclass,
 * then the concrete modifiers on real sources. Modifiers and group hold references to their
 * objects, so the tests follow the counts and release what they create with new.
 */
#include "kiln/platform/ios/KSPropertyModifiers.h"

#include <cmath>

#include "SoundFixtures.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/platform/ios/KSAudioInterruptTargetGroup.h"

using namespace kiln;
using namespace soundtest;

namespace {

// One sample of a curve: the value expected at t on the way from start to end.
struct CurvePoint {
    int type;
    float start;
    float end;
    float t;
    float value;
};

class InterpolatorTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(InterpolatorTest, FollowsItsCurve)
{
    const CurvePoint& p = GetParam();
    EXPECT_NEAR(KSFloatInterpolator(p.type, p.start, p.end).interpolate(p.t), p.value, 1e-6f);
}

// For the S-curve at t = 0.25 the factor is 0.0625 × 2.5 = 0.15625, and falling from 1 to 0 leaves
// 0.84375. At t = 1 or beyond the end value is returned as it is: the rising exponential formula
// alone would give a factor of 0.999 there and never quite arrive.
INSTANTIATE_TEST_SUITE_P(
    Curves, InterpolatorTest,
    ::testing::Values(
        // linear
        CurvePoint{KSInterpolationLinear, 0.0f, 1.0f, 0.0f, 0.0f},
        CurvePoint{KSInterpolationLinear, 2.0f, 4.0f, 0.25f, 2.5f},
        CurvePoint{KSInterpolationLinear, 1.0f, 0.0f, 0.75f, 0.25f},
        CurvePoint{KSInterpolationLinear, 0.0f, 1.0f, -0.5f, -0.5f}, // no clamping below 0
        CurvePoint{KSInterpolationLinear, 0.0f, 1.0f, 1.5f, 1.0f},
        // S-curve: t²(3 - 2t)
        CurvePoint{KSInterpolationSCurve, 0.0f, 1.0f, 0.5f, 0.5f},
        CurvePoint{KSInterpolationSCurve, 0.0f, 1.0f, 0.25f, 0.15625f},
        CurvePoint{KSInterpolationSCurve, 1.0f, 0.0f, 0.25f, 0.84375f},
        CurvePoint{KSInterpolationSCurve, 0.0f, 10.0f, 0.0f, 0.0f},
        // exponential, rising: 2^(10(t-1)) - 0.001, exactly 0 at t = 0
        CurvePoint{KSInterpolationExponential, 0.2f, 1.0f, 0.0f, 0.2f},
        CurvePoint{KSInterpolationExponential, 0.0f, 1.0f, 0.5f, 0.03125f - 0.001f},
        CurvePoint{KSInterpolationExponential, 0.0f, 1.0f, 0.9f, 0.5f - 0.001f},
        CurvePoint{KSInterpolationExponential, 0.2f, 1.0f, 1.0f, 1.0f},
        // exponential, falling (or flat): 1 - 2^(-10t)
        CurvePoint{KSInterpolationExponential, 1.0f, 0.0f, 0.0f, 1.0f},
        CurvePoint{KSInterpolationExponential, 1.0f, 0.0f, 0.1f, 0.5f},
        CurvePoint{KSInterpolationExponential, 1.0f, 0.0f, 0.2f, 0.25f},
        CurvePoint{KSInterpolationExponential, 0.5f, 0.5f, 0.3f, 0.5f},
        // an unknown type gives 0 before the end, the end at it
        CurvePoint{7, 3.0f, 5.0f, 0.5f, 0.0f},
        CurvePoint{7, 3.0f, 5.0f, 1.0f, 5.0f}));

// Records what a modifier does to its target.
class RecordingModifier : public KSPropertyModifier {
public:
    using KSPropertyModifier::KSPropertyModifier;
    // One entry per modify call, in order.
    std::vector<float> values;
    int stops = 0;

protected:
    void setTargetProperty(float value) override { values.push_back(value); }
    void stopTarget() override { ++stops; }
};

TEST(PropertyModifierTest, StopsItsTargetOnlyOnArrival)
{
    struct Case {
        bool stopWhenComplete;
        float t;
        float value;
        int stops;
    };
    // 0.99 has not arrived, while 3.0 counts as arrival and its value is held at the end, 1.0.
    // Without the flag, arrival stops nothing.
    const Case cases[] = {
        {true, 0.99f, 0.99f, 0},
        {true, 1.0f, 1.0f, 1},
        {true, 3.0f, 1.0f, 1},
        {false, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        RecordingModifier modifier(nullptr, KSInterpolationLinear, 0.0f, 1.0f);
        modifier.setStopTargetWhenComplete(c.stopWhenComplete);
        modifier.modify(c.t);
        ASSERT_EQ(modifier.values.size(), 1u);
        EXPECT_NEAR(modifier.values[0], c.value, 1e-6f) << c.t;
        EXPECT_EQ(modifier.stops, c.stops) << c.t;
    }
}

TEST(PropertyModifierTest, ValuesReachTheCurve)
{
    RecordingModifier modifier(nullptr, KSInterpolationLinear, 0.0f, 1.0f);
    EXPECT_FALSE(modifier.stopTargetWhenComplete());
    // The end is set below the start, so the curve now falls from 0.75 to 0.25. The S-curve passes
    // 0.5 half-way, and arrival gives 0.25.
    modifier.setEndValue(0.25f);
    modifier.setStartValue(0.75f);
    EXPECT_FLOAT_EQ(modifier.endValue(), 0.25f);
    EXPECT_FLOAT_EQ(modifier.startValue(), 0.75f);
    modifier.setInterpolationType(KSInterpolationSCurve);
    EXPECT_EQ(modifier.interpolationType(), KSInterpolationSCurve);
    modifier.modify(0.5f);
    modifier.modify(1.0f);
    EXPECT_FLOAT_EQ(modifier.values[0], 0.5f);
    EXPECT_FLOAT_EQ(modifier.values[1], 0.25f);
}

TEST(PropertyModifierTest, KeepsItsTargetAlive)
{
    Ref* target = new Ref();
    auto* modifier = new RecordingModifier(target, KSInterpolationLinear, 0.0f, 1.0f);
    // One reference from new and one held by the modifier; destroying the modifier gives its own
    // back.
    EXPECT_EQ(target->getReferenceCount(), 2u);
    modifier->release();
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();
}

class AudioModifierTest : public SoundFolderTest {
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        _engine = new KSSoundEngine();
        ASSERT_TRUE(_engine->loadBuffer(0, wav("tone.wav", {1, 16, 8000, 8000})));
    }
    void TearDown() override
    {
        // The pool goes first, so that objects left in it are dropped while the engine still
        // exists.
        PoolManager::getInstance()->getCurrentPool()->clear();
        safeRelease(_engine);
    }

    KSSoundEngine* _engine = nullptr;
};

TEST_F(AudioModifierTest, SoundSourceModifiersMoveTheirPropertyAndStopTheSource)
{
    KSSoundSource* source = _engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // Looping keeps the one-second tone from ending, so isPlaying can turn false below only
    // because a modifier stopped it.
    source->setLooping(true);
    KSSoundSourceFader fader(source, KSInterpolationLinear, 1.0f, 0.0f);
    KSSoundSourcePanner panner(source, KSInterpolationLinear, -1.0f, 1.0f);
    KSSoundSourcePitchBender bender(source, KSInterpolationLinear, 1.0f, 2.0f);

    // A quarter of the way: gain 1 - 0.25 = 0.75, pan -1 + 0.25 × 2 = -0.5 and pitch 1 + 0.25 =
    // 1.25. The pan appears as the x coordinate of the source's position.
    fader.modify(0.25f);
    panner.modify(0.25f);
    bender.modify(0.25f);
    ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
    alGetSourcef(source->sourceId(), AL_GAIN, &gain);
    alGetSourcef(source->sourceId(), AL_PITCH, &pitch);
    alGetSource3f(source->sourceId(), AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(gain, 0.75f);
    EXPECT_FLOAT_EQ(x, -0.5f);
    EXPECT_FLOAT_EQ(pitch, 1.25f);

    for (KSPropertyModifier* modifier : std::initializer_list<KSPropertyModifier*>{&fader, &panner, &bender}) {
        // The modifier before has stopped the source, so each pass has to start it again.
        ASSERT_TRUE(source->play());
        modifier->setStopTargetWhenComplete(true);
        modifier->modify(1.0f);
        EXPECT_FALSE(source->isPlaying());
    }
    EXPECT_FLOAT_EQ(source->gain(), 0.0f);
    EXPECT_FLOAT_EQ(source->pan(), 1.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
}

TEST_F(AudioModifierTest, TheEngineFaderStopsEverySound)
{
    const uint32_t handle = _engine->playSound(0, 0, 1, 0, 1, true);
    KSSoundEngineFader fader(_engine, KSInterpolationLinear, 1.0f, 0.2f);
    // Half-way from 1.0 to 0.2 is 1 - 0.5 × 0.8 = 0.6, and the sound goes on because the end is
    // not reached.
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.6f);
    EXPECT_EQ(sourceState(handle), AL_PLAYING);
    fader.setStopTargetWhenComplete(true);
    // The fade ends at 0.2, still audible: it is arrival that stops the sounds, not silence.
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.2f);
    EXPECT_EQ(sourceState(handle), AL_STOPPED);
}

TEST_F(AudioModifierTest, TheLongSourceFaderPausesRatherThanStops)
{
    // No manager is needed: the player uses the context that came with the engine made in SetUp.
    auto* source = new KSLongAudioSource();
    source->load(wav("music.wav", {1, 16, 8000, 16000}));
    source->play();
    KSLongAudioSourceFader fader(source, KSInterpolationLinear, 1.0f, 0.0f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->audioSourcePlayer()->volume(), 0.5f);
    fader.modify(1.0f);
    // Paused and not stopped, so a later resume can continue from here; after a stop, resume does
    // nothing.
    EXPECT_TRUE(source->paused());
    EXPECT_FALSE(source->stopped());
    EXPECT_FALSE(source->isPlaying());
    source->release();
}

// Counts what reaches a group member.
struct Member : Ref, KSAudioInterruptProtocol {
    bool mute() const override { return muted; }
    // Counts the call even when the value is unchanged, so a needless forward from the group would
    // show.
    void setMute(bool m) override
    {
        muted = m;
        ++calls;
    }
    bool enabled() const override { return isEnabled; }
    void setEnabled(bool e) override
    {
        isEnabled = e;
        ++calls;
    }
    bool muted = false;
    bool isEnabled = true;
    int calls = 0;
};

TEST(AudioInterruptTargetGroupTest, ForwardsChangesAndGivesNewMembersItsState)
{
    KSAudioInterruptTargetGroup group;
    auto* early = new Member();
    group.addAudioInterruptTarget(early);
    EXPECT_EQ(early->getReferenceCount(), 2u);

    group.setMute(true);
    group.setEnabled(false);
    EXPECT_TRUE(early->muted);
    EXPECT_FALSE(early->isEnabled);
    const int callsBefore = early->calls;
    group.setMute(true);
    group.setEnabled(false);
    EXPECT_EQ(early->calls, callsBefore) << "no change, no call";

    auto* late = new Member();
    // A new member starts unmuted and enabled, so the values seen next were set by joining.
    group.addAudioInterruptTarget(late);
    EXPECT_TRUE(late->muted);
    EXPECT_FALSE(late->isEnabled);

    group.removeAudioInterruptTarget(early);
    EXPECT_EQ(early->getReferenceCount(), 1u);
    // The removed member keeps the muted state it had on leaving; the group neither resets it nor
    // reaches it any more.
    group.setMute(false);
    EXPECT_TRUE(early->muted);
    EXPECT_FALSE(late->muted);
    EXPECT_EQ(group.targetCount(), 1u);

    Member stranger;
    // Removing an object that never joined must not release it: this one lives on the stack and
    // has only its initial reference.
    group.removeAudioInterruptTarget(&stranger);
    EXPECT_EQ(group.targetCount(), 1u);
    early->release();
    late->release();
}

TEST_F(AudioModifierTest, AGroupMutesRealAudioObjects)
{
    auto* group = new KSAudioInterruptTargetGroup();
    group->addAudioInterruptTarget(_engine);
    // Set before muting so that the last check can show that muting and disabling leave the stored
    // gain at 0.4.
    _engine->setMasterGain(0.4f);
    group->setMute(true);
    EXPECT_TRUE(_engine->mute());
    group->setEnabled(false);
    EXPECT_EQ(_engine->playSound(0, 0, 1, 0, 1, false), KS_SOUND_REFUSED);
    group->setMute(false);
    group->setEnabled(true);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.4f);
    // Gives up the group's reference to the engine; the fixture's own one remains for TearDown.
    group->release();
}

} // namespace
