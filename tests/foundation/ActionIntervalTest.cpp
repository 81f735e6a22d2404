// Interval actions stepped by an action manager with fixed frame times: the
// first tick and clamping, zero durations, Sequence and Spawn with parts of
// unequal length, nesting, RepeatForever, DelayTime, reverses and clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ActionTestSupport.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/base/AutoreleasePool.h"

using namespace kiln;
using testsupport::Journal;
using testsupport::ProbeInstant;
using testsupport::ProbeInterval;

namespace {

class ActionIntervalTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // A manager of the test's own, stepped by hand, so no director frame moves the actions.
        // new gives the reference that TearDown releases.
        _manager = new ActionManager();
        _node = Node::create();
        _node->retain();
    }

    void TearDown() override
    {
        _manager->release();
        _node->release();
        DirectorFixture::TearDown();
    }

    // With reversible false the probe's reverse() gives null, which the tests on reversing
    // composites rely on.
    ProbeInterval* probe(const std::string& name, float duration, bool reversible = true)
    {
        return ProbeInterval::create(name, duration, &_journal, reversible);
    }
    ProbeInstant* instant(const std::string& name) { return ProbeInstant::create(name, &_journal); }

    // Runs the action on the node and steps the manager once per frame time.
    void run(Action* action, const std::vector<float>& frames)
    {
        // Added unpaused, so the first update of the manager already counts as the action's first
        // frame.
        _manager->addAction(action, _node, false);
        steps(frames);
    }
    void steps(const std::vector<float>& frames)
    {
        for (float dt : frames)
            _manager->update(dt);
    }
    bool running() const { return _manager->getNumberOfRunningActionsInTarget(_node) > 0; }

    // Probes write to it through a pointer, up to their destruction, so it has to outlive them.
    // Tests that run several actions clear it in between.
    Journal _journal;
    ActionManager* _manager = nullptr;
    Node* _node = nullptr;
};

// One interval action's progress, frame by frame.
struct TimingCase {
    const char* name;
    float duration;
    std::vector<float> frames;
    // The update of each frame.
    Journal updates;
    // Frames until the manager drops the action.
    size_t framesToFinish;
};

const TimingCase kTimingCases[] = {
    {"quarters", 1.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {"a(0)", "a(0.25)", "a(0.5)", "a(0.75)", "a(1)"}, 5},
    {"first frame's dt is dropped", 1.0f, {0.9f, 0.5f, 0.5f}, {"a(0)", "a(0.5)", "a(1)"}, 3},
    {"overshoot clamps to 1", 0.5f, {0.1f, 0.4f, 0.4f}, {"a(0)", "a(0.8)", "a(1)"}, 3},
    {"zero duration: 0, then 1", 0.0f, {0.1f, 0.1f}, {"a(0)", "a(1)"}, 2},
    {"zero duration waits for time to pass", 0.0f, {0.1f, 0.0f, 0.1f}, {"a(0)", "a(0)", "a(1)"}, 3},
    {"time going back clamps to 0", 1.0f, {0.1f, 0.5f, -2.0f, 3.0f}, {"a(0)", "a(0.5)", "a(0)", "a(1)"}, 4},
    {"a NaN frame ends it", 1.0f, {0.1f, std::numeric_limits<float>::quiet_NaN()}, {"a(0)", "a(1)"}, 2},
};

TEST_F(ActionIntervalTest, ProgressFirstTickAndClamping)
{
    for (const TimingCase& c : kTimingCases) {
        SCOPED_TRACE(c.name);
        _journal.clear();
        _manager->addAction(probe("a", c.duration), _node, false);
        Journal updates;
        size_t finishedAfter = 0;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            _manager->update(c.frames[i]);
            // Keeps the first frame after which the action is gone, counted from 1; 0 means it is
            // still running.
            if (!finishedAfter && !running())
                finishedAfter = i + 1;
        }
        // Updates are the entries with a parenthesis, such as "a(0.5)"; starts and stops have none
        // and are left out.
        for (const std::string& entry : _journal) {
            if (entry.find('(') != std::string::npos)
                updates.push_back(entry);
        }
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(finishedAfter, c.framesToFinish);
        // The autorelease pool still holds the probe, so no "a.destroyed" follows the stop.
        EXPECT_EQ(_journal.back(), "a.stop");
    }
}

TEST_F(ActionIntervalTest, ZeroDurationBecomesEpsilonAndIsDoneOnlyOnceElapsedReachesIt)
{
    DelayTime* delay = DelayTime::create(0);
    EXPECT_EQ(delay->getDuration(), FLT_EPSILON);
    EXPECT_EQ(DelayTime::create(0.5f)->getDuration(), 0.5f);

    // Started and stepped without the manager, so each step can be checked on its own.
    delay->startWithTarget(_node);
    EXPECT_FALSE(delay->isDone());
    delay->step(1.0f);
    EXPECT_FALSE(delay->isDone()) << "the first step only starts the clock";
    // Elapsed time is now exactly the duration, which is enough: done means reached, not passed.
    delay->step(FLT_EPSILON);
    EXPECT_TRUE(delay->isDone());

    // Starting again rewinds it.
    delay->startWithTarget(_node);
    EXPECT_FALSE(delay->isDone());
    EXPECT_EQ(delay->getElapsed(), 0.0f);
}

TEST_F(ActionIntervalTest, SequenceStartsEachPartWhenItsTurnComes)
{
    // Each part has half of the two seconds. The third frame brings the elapsed time to 1, so it
    // ends the first part and starts the second at 0 in the same update.
    run(Sequence::createWithTwoActions(probe("a", 1), probe("b", 1)), {0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.5)", "a(1)", "a.stop", "b.start", "b(0)", "b(0.5)",
                                 "b(1)", "b.stop"}));
    EXPECT_FALSE(running());
}

// A two-part sequence, frame by frame.
struct SequenceCase {
    const char* name;
    float first;  // duration; negative: an instant action
    float second; // likewise
    std::vector<float> frames;
    Journal expected;
};

// With lengths 1 and 3 the split is at 0.25, so two seconds, or 0.5 overall, give the second part
// (0.5 - 0.25) / 0.75 = 0.333. A part that a long frame jumps over still gets its final update and
// its stop before the next one starts. An instant first part puts the split at 0, so both parts
// begin in the first frame; an instant last part puts it at 1, so it waits for the end.
const SequenceCase kSequenceCases[] = {
    {"unequal lengths split the time by share", 1, 3, {1, 1, 1, 1, 1},
     {"a.start", "a(0)", "a(1)", "a.stop", "b.start", "b(0)", "b(0.333)", "b(0.667)", "b(1)", "b.stop"}},
    {"a long frame finishes the first part and runs the second", 1, 1, {0.1f, 5},
     {"a.start", "a(0)", "a(1)", "a.stop", "b.start", "b(1)", "b.stop"}},
    {"a long first frame after the start still runs the first part", 1, 1, {0.1f, 0.5f, 9},
     {"a.start", "a(0)", "a(0.5)", "a(1)", "a.stop", "b.start", "b(1)", "b.stop"}},
    // The epsilon also lengthens the sequence by one step of a float.
    {"an epsilon-long first part gets its start and its end", 0, 1, {0.5f, 0.5f, 0.5f, 0.5f},
     {"a.start", "a(0)", "a(1)", "a.stop", "b.start", "b(0.5)", "b(1)", "b(1)", "b.stop"}},
    {"an instant first part acts once", -1, 1, {0.5f, 0.5f, 0.5f},
     {"a.start", "a!", "a.stop", "b.start", "b(0)", "b(0.5)", "b(1)", "b.stop"}},
    {"two instant parts act once each", -1, -1, {0.1f, 0.1f, 0.1f},
     {"a.start", "a!", "a.stop", "b.start", "b!", "b.stop"}},
    {"an instant last part acts once", 1, -1, {0.5f, 0.5f, 0.5f, 0.5f},
     {"a.start", "a(0)", "a(0.5)", "a(1)", "a.stop", "b.start", "b!", "b.stop"}},
};

TEST_F(ActionIntervalTest, SequenceTable)
{
    for (const SequenceCase& c : kSequenceCases) {
        SCOPED_TRACE(c.name);
        _journal.clear();
        auto part = [&](const char* name, float duration) -> FiniteTimeAction* {
            // The two probe types share no type the conditional could pick by itself, so one
            // branch is cast to the common base and the other converts to it.
            return duration < 0 ? static_cast<FiniteTimeAction*>(instant(name)) : probe(name, duration);
        };
        Sequence* sequence = Sequence::createWithTwoActions(part("a", c.first), part("b", c.second));
        run(sequence, c.frames);
        EXPECT_EQ(_journal, c.expected);
        EXPECT_FALSE(running());
        // The checks above do not stop the test, so an action left over from a failed case is
        // removed before it can write into the next one's journal.
        _manager->removeAllActionsFromTarget(_node);
    }
}

TEST_F(ActionIntervalTest, SequenceListsFoldToTheLeft)
{
    // ((a, b), c): the outer split is 2/3, the inner 1/2.
    Sequence* sequence = Sequence::create(probe("a", 1), probe("b", 1), probe("c", 1), nullptr);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 3);
    // At one second the outer progress is 1/3, and divided by the outer split of 2/3 it gives the
    // inner sequence 0.5, just where the second part starts. The seventh frame reaches three
    // seconds; the eighth finds nothing left to do.
    run(sequence, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.5)", "a(1)", "a.stop", "b.start", "b(0)", "b(0.5)",
                                 "b(1)", "b.stop", "c.start", "c(0)", "c(0.5)", "c(1)", "c.stop"}));

    // The vector form makes the same.
    _journal.clear();
    // Lengths 1 and 2 put the split at 1/3, so the elapsed seconds 1, 2 and 3 give the second part
    // 0, 0.5 and 1.
    run(Sequence::create(Vector<FiniteTimeAction*>{probe("a", 1), probe("b", 2)}), {1, 1, 1, 1});
    EXPECT_EQ(_journal,
              (Journal{"a.start", "a(0)", "a(1)", "a.stop", "b.start", "b(0)", "b(0.5)", "b(1)", "b.stop"}));
}

TEST_F(ActionIntervalTest, ASingleActionListRunsWithTheEmptyAction)
{
    Sequence* sequence = Sequence::create(probe("a", 2), nullptr);
    ASSERT_NE(sequence, nullptr);
    // The empty action that fills the second place adds no time, and it leaves no trace in the
    // journal.
    EXPECT_EQ(sequence->getDuration(), 2);
    run(sequence, {1, 1, 1});
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.5)", "a(1)", "a.stop"}));
    EXPECT_FALSE(running());

    Spawn* spawn = Spawn::create(probe("s", 2), nullptr);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->getDuration(), 2);
}

TEST_F(ActionIntervalTest, EmptyOrNullListsGiveNull)
{
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::create(Vector<FiniteTimeAction*>{}), nullptr);
    // An engine vector never holds null: a null given to it is left out.
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>{nullptr}), nullptr);
    Spawn* spawn = Spawn::create(Vector<FiniteTimeAction*>{nullptr, probe("a", 1)});
    ASSERT_NE(spawn, nullptr);
    // The null is dropped and the spawn is made from the one action left, with its length
    // unchanged.
    EXPECT_EQ(spawn->getDuration(), 1);
    EXPECT_EQ(Sequence::createWithTwoActions(probe("a", 1), nullptr), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nullptr, probe("a", 1)), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    // Everything after the terminating null is ignored.
    Sequence* sequence = Sequence::create(probe("a", 1), nullptr, probe("b", 5));
    ASSERT_NE(sequence, nullptr);
    // The five-second action after the null would have made it 6.
    EXPECT_EQ(sequence->getDuration(), 1);
}

TEST_F(ActionIntervalTest, SpawnPadsTheShorterPartWithADelay)
{
    Spawn* spawn = Spawn::createWithTwoActions(probe("move", 1), probe("fade", 0.5f));
    EXPECT_EQ(spawn->getDuration(), 1);
    // The fade gets 0.5 seconds of its own plus 0.5 of delay. A quarter second is 0.25 of the move
    // but 0.5 of the fade, and at half a second the fade is complete and stopped while the move
    // goes on.
    run(spawn, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
    EXPECT_EQ(_journal, (Journal{"move.start", "move(0)", "fade.start", "fade(0)", "move(0.25)", "fade(0.5)",
                                 "move(0.5)", "fade(1)", "fade.stop", "move(0.75)", "move(1)", "move.stop"}))
        << "the fade holds its end value through the padding";

    // Padding the first part works the same way round.
    _journal.clear();
    run(Spawn::createWithTwoActions(probe("fade", 0.5f), probe("move", 1)), {0.5f, 0.5f, 0.5f});
    // The move's start comes first although it is the second part: the fade now sits in a sequence
    // with its delay, and a sequence starts a part at its first update, not when it is started
    // itself.
    EXPECT_EQ(_journal, (Journal{"move.start", "fade.start", "fade(0)", "move(0)", "fade(1)", "fade.stop",
                                 "move(0.5)", "move(1)", "move.stop"}));
}

TEST_F(ActionIntervalTest, SpawnsOfInstantActionsActTwice)
{
    // The spawn's tiny length takes two frames, one at progress 0 and one at 1. It hands each
    // progress to both parts, and an instant action acts on every update it gets.
    run(Spawn::createWithTwoActions(instant("i"), instant("j")), {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(_journal, (Journal{"i.start", "j.start", "i!", "j!", "i!", "j!", "i.stop", "j.stop"}));

    _journal.clear();
    run(Spawn::create(instant("i"), nullptr), {0.1f, 0.1f, 0.1f});
    EXPECT_EQ(_journal, (Journal{"i.start", "i!", "i!", "i.stop"}));
}

TEST_F(ActionIntervalTest, ReversesPlayBackwards)
{
    // A sequence reverses its order.
    run(Sequence::create(probe("a", 1), probe("b", 1), nullptr)->reverse(), {1, 1, 1});
    // The prime marks a reversed probe: the parts are swapped and each of them is reversed as
    // well.
    EXPECT_EQ(_journal, (Journal{"b'.start", "b'(0)", "b'(1)", "b'.stop", "a'.start", "a'(0)", "a'(1)", "a'.stop"}));

    // A spawn reverses the padded part too: the fade now runs after its delay.
    _journal.clear();
    run(Spawn::createWithTwoActions(probe("move", 1), probe("fade", 0.5f))->reverse(), {0.5f, 0.5f, 0.5f});
    // The delay now takes the first half second, so the fade starts at 0.5. It finishes together
    // with the move, and the two stop only when the spawn does.
    EXPECT_EQ(_journal, (Journal{"move'.start", "move'(0)", "move'(0.5)", "fade'.start", "fade'(0)", "move'(1)",
                                 "fade'(1)", "move'.stop", "fade'.stop"}));

    EXPECT_FLOAT_EQ(DelayTime::create(0.75f)->reverse()->getDuration(), 0.75f);
}

TEST_F(ActionIntervalTest, ReversingAPartWithoutReverseGivesNull)
{
    auto noReverse = [&] { return probe("x", 1, false); };
    EXPECT_EQ(Sequence::createWithTwoActions(probe("a", 1), noReverse())->reverse(), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(noReverse(), probe("a", 1))->reverse(), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(noReverse(), probe("a", 2))->reverse(), nullptr)
        << "the padded part has no reverse either";
    EXPECT_EQ(Spawn::createWithTwoActions(probe("a", 1), noReverse())->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(noReverse())->reverse(), nullptr);
    // Deep inside nested composites too.
    Sequence* nested = Sequence::create(probe("a", 1), probe("b", 1), noReverse(), probe("c", 1), nullptr);
    // The list is folded as (((a, b), x), c), so the null has to come up from the middle level
    // through the outer one.
    EXPECT_EQ(nested->reverse(), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nested, probe("d", 1))->reverse(), nullptr);
}

TEST_F(ActionIntervalTest, ClonesAreUnstartedCopiesWithoutTheTag)
{
    Sequence* original = Sequence::create(probe("a", 1), probe("b", 1), nullptr);
    original->setTag(7);
    _manager->addAction(original, _node, false);
    // Three frames of half a second bring the elapsed time to 1: the first part is over and the
    // second has started. The clone is thus taken from a sequence in mid-run.
    _manager->update(0.5f);
    _manager->update(0.5f);
    _manager->update(0.5f);
    _journal.clear();

    Sequence* copy = original->clone();
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(copy->getElapsed(), 0);

    // Leaves the copy as the sole writer to the journal. Removing the original adds no "b.stop":
    // an action taken away is not stopped, unlike one that finishes.
    _manager->removeAllActionsFromTarget(_node);
    run(copy, {1, 1});
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(1)", "a.stop", "b.start", "b(0)"}))
        << "the copy begins at the start";

    Spawn* spawn = Spawn::createWithTwoActions(probe("m", 1), probe("f", 0.25f))->clone();
    // The shorter part was padded to the length of the longer one, and the clone keeps that
    // length.
    EXPECT_EQ(spawn->getDuration(), 1);
    EXPECT_EQ(DelayTime::create(3)->clone()->getDuration(), 3);
}

TEST_F(ActionIntervalTest, RepeatForeverCarriesTheOvershootIntoTheNextRound)
{
    RepeatForever* repeat = RepeatForever::create(probe("a", 1));
    EXPECT_EQ(repeat->getDuration(), 0);
    run(repeat, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f});
    // The fifth frame brings the elapsed time to 1.2. It ends the round with "a(1)", starts the
    // next one and gives it the 0.2 left over, all in one frame, with no stop between rounds.
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(0.3)", "a(0.6)", "a(0.9)", "a(1)", "a.start", "a(0)",
                                 "a(0.2)", "a(0.5)"}));
    EXPECT_FALSE(repeat->isDone());
    EXPECT_TRUE(running());
}

TEST_F(ActionIntervalTest, RepeatForeverRestartsAtMostOncePerFrame)
{
    run(RepeatForever::create(probe("a", 1)), {0.1f, 2.5f, 0.3f});
    // The 2.5 second frame ends the first round and carries 1.5 into the second, which is held at
    // 1 and stays done. The next 0.3 makes 1.8, so that round ends again and 0.8 goes to the
    // third.
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(1)", "a.start", "a(0)", "a(1)", "a(1)", "a.start", "a(0)",
                                 "a(0.8)"}))
        << "a frame longer than a round leaves it done until the next frame";
}

TEST_F(ActionIntervalTest, RepeatForeverCountsRounds)
{
    // A one-second round ending in a call, with quarter-second frames: the
    // first frame starts the clock, then every fourth frame ends a round.
    int calls = 0;
    auto* round = Sequence::create(DelayTime::create(1), CallFunc::create([&calls] { ++calls; }), nullptr);
    _manager->addAction(RepeatForever::create(round), _node, false);
    const struct {
        int frames;
        int calls;
    } kRounds[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {13, 3}, {41, 10}};
    int stepped = 0;
    // The frame counts are running totals, so each entry steps on from the one before. After 41
    // frames one has started the clock and 40 have made 10 rounds of four.
    for (const auto& r : kRounds) {
        for (; stepped < r.frames; ++stepped)
            _manager->update(0.25f);
        EXPECT_EQ(calls, r.calls) << "after " << r.frames << " frames";
    }
}

TEST_F(ActionIntervalTest, RepeatForeverInsideACompositeAddsNothing)
{
    Sequence* sequence = Sequence::createWithTwoActions(RepeatForever::create(probe("r", 1)), probe("b", 1));
    // The repeat counts as 0 long, so the split is at 0 and the whole second belongs to the other
    // part.
    EXPECT_EQ(sequence->getDuration(), 1);
    run(sequence, {0.5f, 0.5f, 0.5f});
    // The repeat is started but gets no update, as the sequence moves past it in its first frame.
    EXPECT_EQ(_journal, (Journal{"r.start", "b.start", "b(0)", "b(0.5)", "b(1)", "b.stop"}));
    EXPECT_FALSE(running());

    _journal.clear();
    Spawn* spawn = Spawn::createWithTwoActions(probe("a", 1), RepeatForever::create(probe("r", 1)));
    EXPECT_EQ(spawn->getDuration(), 1);
    run(spawn, {1, 1});
    EXPECT_FALSE(running());
}

TEST_F(ActionIntervalTest, RestartingAnActionRunsItAgainFromTheStart)
{
    Sequence* sequence = Sequence::create(probe("a", 1), probe("b", 1), nullptr);
    // The manager lets go of a finished action, and this one is to be added a second time.
    sequence->retain();
    run(sequence, {1, 1, 1});
    _journal.clear();
    run(sequence, {1, 1, 1});
    EXPECT_EQ(_journal, (Journal{"a.start", "a(0)", "a(1)", "a.stop", "b.start", "b(0)", "b(1)", "b.stop"}));
    sequence->release();
}

TEST_F(ActionIntervalTest, CompositesReleaseTheirParts)
{
    Sequence* sequence = Sequence::create(probe("a", 1), probe("b", 1), nullptr);
    sequence->retain();
    Spawn* spawn = Spawn::createWithTwoActions(probe("c", 1), probe("d", 0.5f));
    spawn->retain();
    RepeatForever* repeat = RepeatForever::create(probe("e", 1));
    repeat->retain();
    // Drops the references left by the create calls, so that from here on the parts live only as
    // long as the composites holding them.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(_journal.empty()) << "held by their composites";

    sequence->release();
    spawn->release();
    repeat->release();
    // The order in which parts are destroyed is not under test; a part that was not released would
    // be missing from the sorted list.
    std::sort(_journal.begin(), _journal.end());
    EXPECT_EQ(_journal, (Journal{"a.destroyed", "b.destroyed", "c.destroyed", "d.destroyed", "e.destroyed"}));
}

} // namespace
