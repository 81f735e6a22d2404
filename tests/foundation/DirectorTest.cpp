// The director without a GL view: creation and defaults, the frame time,
// the scene switch rules, pausing, the animation pace and shutting down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/Value.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

using namespace kiln;
using testsupport::DirectorFixture;
using testsupport::Log;
using testsupport::RecordingNode;
using testsupport::RecordingScene;
using testsupport::RecordingTransition;

namespace {

// Counts the per-frame updates and the time they were given.
struct UpdateCounter {
    int calls = 0;
    float total = 0;
    // The scheduler calls this through a plain pointer. A counter lives on the test's stack, so it
    // has to be unscheduled before the test returns while the director is still running.
    void update(float dt)
    {
        ++calls;
        total += dt;
    }
};

} // namespace

// This test does without the fixture because it has to begin with no director at all. The fatal
// first check also catches an instance left behind by an earlier test.
TEST(DirectorCreationTest, ExistsOnlyAfterCreateInstanceAndIsMadeOnce)
{
    ASSERT_EQ(Director::getInstance(), nullptr);
    Director::createInstance();
    Director* first = Director::getInstance();
    ASSERT_NE(first, nullptr);
    // The second call must keep the existing instance, as replacing it would leave earlier
    // pointers dangling.
    Director::createInstance();
    EXPECT_EQ(Director::getInstance(), first);
    first->purgeDirector();
    EXPECT_EQ(Director::getInstance(), nullptr);
}

TEST_F(DirectorFixture, DefaultsWithAnEmptyConfiguration)
{
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(_director->isDisplayStats());
    EXPECT_EQ(_director->getProjection(), Director::PROJECTION_3D);
    EXPECT_FLOAT_EQ(_director->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(_director->getOpenGLView(), nullptr);
    EXPECT_EQ(_director->getRunningScene(), nullptr);
    // Both sizes are zero because they have no GL view to come from.
    EXPECT_EQ(_director->getVisibleSize(), Size::ZERO);
    EXPECT_EQ(_director->getWinSize(), Size::ZERO);
    EXPECT_NE(_director->getScheduler(), nullptr);
    EXPECT_NE(_director->getActionManager(), nullptr);
    EXPECT_NE(_director->getEventDispatcher(), nullptr);
    EXPECT_NE(_director->getRenderer(), nullptr);
    // The first element of an identity matrix is 1, so each of the three stacks already has a
    // matrix on it.
    for (int type : {MatrixStackType::MODELVIEW, MatrixStackType::PROJECTION, MatrixStackType::TEXTURE})
        EXPECT_EQ(_director->getMatrix(type).m[0], 1.0f) << type;
}

// One configuration entry with the complete expected result. The fields the key does not concern
// hold the defaults, so each case also shows that the key changes nothing else.
struct ConfigurationCase {
    const char* key;
    Value value;
    double interval;
    bool displayStats;
    Director::Projection projection;
};

class DirectorConfigurationTest : public ::testing::TestWithParam<ConfigurationCase> {
protected:
    // The lookup allows for a test that ended before it had a director.
    void TearDown() override
    {
        if (Director* director = Director::getInstance())
            director->purgeDirector();
    }
};

TEST_P(DirectorConfigurationTest, StartUpKeysSetTheDefaults)
{
    const ConfigurationCase& c = GetParam();
    // The key has to be set before createInstance, because these settings are taken up when the
    // director is made.
    Configuration::getInstance()->setValue(c.key, c.value);
    Director::createInstance();
    Director* director = Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), c.interval);
    EXPECT_EQ(director->isDisplayStats(), c.displayStats);
    EXPECT_EQ(director->getProjection(), c.projection);
}

// Frames per second become an interval in seconds, so 30 gives 1/30. Zero and negative rates fall
// back to 1/60, and a projection name that is not known, such as "iso", falls back to 3D.
INSTANTIATE_TEST_SUITE_P(
    Keys, DirectorConfigurationTest,
    ::testing::Values(ConfigurationCase{"kiln.fps", Value(30), 1.0 / 30, false, Director::PROJECTION_3D},
                      // No pace at all would stop the display link for good.
                      ConfigurationCase{"kiln.fps", Value(0), 1.0 / 60, false, Director::PROJECTION_3D},
                      ConfigurationCase{"kiln.fps", Value(-5), 1.0 / 60, false, Director::PROJECTION_3D},
                      ConfigurationCase{"kiln.display_fps", Value(true), 1.0 / 60, true, Director::PROJECTION_3D},
                      ConfigurationCase{"kiln.gl.projection", Value("2d"), 1.0 / 60, false, Director::PROJECTION_2D},
                      ConfigurationCase{"kiln.gl.projection", Value("custom"), 1.0 / 60, false,
                                        Director::PROJECTION_CUSTOM},
                      ConfigurationCase{"kiln.gl.projection", Value("iso"), 1.0 / 60, false,
                                        Director::PROJECTION_3D}));

TEST_F(DirectorFixture, TheFirstFrameAfterStartingIsSkippedWhole)
{
    UpdateCounter counter;
    _director->getScheduler()->scheduleUpdate(&counter, 0, false);
    _director->runWithScene(RecordingScene::create("A", &_log));

    frame();
    // The time since start-up is not a frame time, so the step is zero. With a zero step neither
    // the scheduler nor the scene runs, and the frame is not counted.
    EXPECT_EQ(_director->getDeltaTime(), 0.0f);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(_director->getTotalFrames(), 0u);
    EXPECT_TRUE(_log.empty()) << "the scene is entered at the first drawn frame";
    EXPECT_EQ(_director->getRunningScene(), nullptr);

    // The next frame measures from the skipped one.
    frame(0.5);
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.5f);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FLOAT_EQ(counter.total, 0.5f);
    EXPECT_EQ(_director->getTotalFrames(), 1u);
    // The waiting scene is entered and drawn within the same frame.
    EXPECT_EQ(_log, (Log{"A.onEnter", "A.onEnterTransitionDidFinish", "A.draw"}));
    _director->getScheduler()->unscheduleUpdate(&counter);
}

TEST_F(DirectorFixture, AClockGoingBackwardsGivesAnEmptyFrameNeverANegativeOne)
{
    UpdateCounter counter;
    _director->getScheduler()->scheduleUpdate(&counter, 0, false);
    frame(); // no start: measured from time zero, a long first step
    ASSERT_EQ(counter.calls, 1);

    // A negative step would run timers and actions backwards, so it is cut to zero, and the frame
    // is skipped like a first one.
    frame(-3.0);
    EXPECT_EQ(_director->getDeltaTime(), 0.0f);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(_director->getTotalFrames(), 1u);

    // Measured from the backward reading, not from the earlier one.
    frame(0.25);
    // If the clock stood at t, it is now at t - 3 + 0.25. Measured from t the step would be
    // negative again and the game would stand still until the clock caught up.
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.25f);
    EXPECT_EQ(counter.calls, 2);
    _director->getScheduler()->unscheduleUpdate(&counter);
}

TEST_F(DirectorFixture, AFailedClockReadingSkipsTheFrameAndKeepsTheLastTime)
{
    frame();
    _clock.failing = true;
    // The clock moves on by a second although its reading fails, and the director must not store
    // anything from this attempt.
    frame(1.0);
    EXPECT_EQ(_director->getDeltaTime(), 0.0f);
    // Taken after the failed frame, so the one frame added below is the good one.
    const unsigned drawn = _director->getTotalFrames();

    _clock.failing = false;
    frame(1.0);
    // One second from the failed frame and one from this frame: nothing is lost, it is handed out
    // late.
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 2.0f) << "measured from the last good reading";
    EXPECT_EQ(_director->getTotalFrames(), drawn + 1);
}

TEST_F(DirectorFixture, ALongStallIsOneLongStep)
{
    frame();
    frame(90.0);
    // The step is not capped, so whatever is scheduled has to cope with a long one.
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 90.0f);
}

class DirectorScenesTest : public DirectorFixture {
protected:
    // A running A, with its start-up frames done and the _log emptied.
    void runA()
    {
        _director->runWithScene(RecordingScene::create("A", &_log));
        // The first frame after starting is skipped, and the second one enters A.
        frame();
        frame();
        // A fatal failure here leaves just this helper; the calling test carries on.
        ASSERT_EQ(_director->getRunningScene()->getDescription(), "<Scene | tag = -1>");
        _log.clear();
    }
};

TEST_F(DirectorScenesTest, ReplacingSwitchesAtTheNextFrameInOrder)
{
    runA();
    // Good for comparing until the next frame, which destroys A.
    Scene* a = _director->getRunningScene();
    _director->replaceScene(RecordingScene::create("B", &_log));
    EXPECT_EQ(_director->getRunningScene(), a) << "the old scene runs until the next frame";
    EXPECT_TRUE(_director->isSendCleanupToScene());

    frame();
    // The old scene is exited, cleaned up and destroyed before the new one is entered, so the two
    // are never active together.
    EXPECT_EQ(_log, (Log{"A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.destroyed", "B.onEnter",
                         "B.onEnterTransitionDidFinish", "B.draw"}));
}

TEST_F(DirectorScenesTest, ReplacingWithTheSameSceneTwiceInAFrameDoesItOnce)
{
    runA();
    RecordingScene* b = RecordingScene::create("B", &_log);
    _director->replaceScene(b);
    // Repeating the scene that is already waiting must not count as replacing it. Otherwise B
    // would be cleaned up before it ever ran, and the log would show a B.cleanup.
    _director->replaceScene(b);
    frame();
    EXPECT_EQ(_log, (Log{"A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.destroyed", "B.onEnter",
                         "B.onEnterTransitionDidFinish", "B.draw"}));
}

TEST_F(DirectorScenesTest, ReplacingWithOneSceneThenAnotherCleansTheFirstUp)
{
    runA();
    _director->replaceScene(RecordingScene::create("B", &_log));
    _director->replaceScene(RecordingScene::create("C", &_log));
    // B never ran: it is cleaned up but not exited.
    EXPECT_EQ(_log, (Log{"B.cleanup"}));

    frame();
    // B goes with the frame's autorelease pool.
    EXPECT_EQ(_log, (Log{"B.cleanup", "A.onExitTransitionDidStart", "A.onExit", "A.cleanup", "A.destroyed",
                         "C.onEnter", "C.onEnterTransitionDidFinish", "C.draw", "B.destroyed"}));
}

// A node keeps the director's action manager while the manager keeps the
// node for its actions: a node that left its scene without a cleanup and
// was then given an action goes when the director is purged.
TEST_F(DirectorScenesTest, ANodeGivenAnActionAfterItLeftWithoutACleanupGoesWithThePurge)
{
    runA();
    RecordingNode* node = RecordingNode::create("N", &_log);
    _director->getRunningScene()->addChild(node);
    // Leaving without a cleanup keeps the node's link to the action manager, so the action started
    // next still has somewhere to go.
    node->removeFromParentAndCleanup(false);
    // Ten seconds is far longer than the single frame that follows, so the action is still running
    // at the purge.
    node->runAction(DelayTime::create(10.0f));
    _log.clear();
    frame();
    EXPECT_EQ(_log, (Log{"A.draw"})) << "the action keeps the node";
    _log.clear();

    _director->purgeDirector();
    // A purge exits the scene without an onExitTransitionDidStart. The node goes last, once its
    // action no longer holds it.
    EXPECT_EQ(_log, (Log{"A.onExit", "A.cleanup", "A.destroyed", "N.destroyed"}));
}

TEST_F(DirectorScenesTest, ATransitionTakesOverTheEnteringAndExiting)
{
    runA();
    // The transition arrives: A is neither exited nor cleaned up by the
    // director, only let go (this bare transition does not keep it).
    _director->replaceScene(RecordingTransition::create("T", &_log));
    frame();
    // No A.onExit and no A.cleanup: with a transition coming in, those calls are the transition's
    // task, and the director just gives up its hold on A.
    EXPECT_EQ(_log, (Log{"A.destroyed", "T.onEnter", "T.onEnterTransitionDidFinish", "T.draw"}));

    // B takes the transition's place without being its incoming scene, so
    // nobody has entered it yet: the director does.
    _log.clear();
    _director->replaceScene(RecordingScene::create("B", &_log));
    frame();
    EXPECT_EQ(_log, (Log{"T.onExitTransitionDidStart", "T.onExit", "T.cleanup", "T.destroyed", "B.onEnter",
                         "B.onEnterTransitionDidFinish", "B.draw"}));
}

TEST_F(DirectorScenesTest, ReplacingNeedsAFirstSceneAndAScene)
{
    // Nothing is running yet, so the call is ignored. B is then held by nobody but the autorelease
    // pool, which destroys it without a single scene callback.
    _director->replaceScene(RecordingScene::create("B", &_log));
    frame();
    frame();
    EXPECT_EQ(_director->getRunningScene(), nullptr);
    EXPECT_EQ(_log, (Log{"B.destroyed"}));

    runA();
    // Both calls have to ignore null and leave A running, as the lone A.draw shows.
    _director->replaceScene(nullptr);
    _director->runWithScene(nullptr);
    frame();
    EXPECT_EQ(_log, (Log{"A.draw"}));
}

TEST_F(DirectorFixture, PauseStopsTheSchedulerButNotTheDrawing)
{
    UpdateCounter counter;
    _director->getScheduler()->scheduleUpdate(&counter, 0, false);
    // The director was not started here, so this first frame is not skipped and gives one update.
    frame();
    ASSERT_EQ(counter.calls, 1);

    _director->pause();
    EXPECT_TRUE(_director->isPaused());
    // Pausing slows the pace to four frames a second instead of stopping it, which keeps the
    // picture drawn at little cost.
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 0.25);
    const unsigned drawn = _director->getTotalFrames();
    // A full second passes in these four frames, and none of it may reach the counter, now or
    // after resuming.
    for (int i = 0; i < 4; ++i)
        frame(0.25);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_GT(_director->getTotalFrames(), drawn);

    _director->resume();
    EXPECT_FALSE(_director->isPaused());
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 1.0 / 60);
    frame(); // skipped: the first frame after resuming
    EXPECT_EQ(counter.calls, 1);
    frame(0.125);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.125f) << "the pause is not handed out as time";
    _director->getScheduler()->unscheduleUpdate(&counter);
}

TEST_F(DirectorFixture, PausingTwiceRestoresTheFirstInterval)
{
    _director->setAnimationInterval(1.0 / 30);
    _director->pause();
    // The interval is already the paused 0.25 by now. Saving it again would make resume restore
    // 0.25 instead of 1/30.
    _director->pause();
    _director->resume();
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 1.0 / 30);
    // Resuming a director that is not paused must leave the interval alone.
    _director->resume();
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 1.0 / 30);
}

namespace {

// The callbacks do nothing, since the display link test needs just an application object to exist.
class QuietApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

} // namespace

TEST_F(DirectorFixture, TheIntervalReachesTheDisplayLinkOnlyWhileTheAnimationRuns)
{
    QuietApplication application;
    KLDirectorCaller* caller = KLDirectorCaller::sharedDirectorCaller();
    _director->setAnimationInterval(1.0 / 60);
    // The display link counts screen refreshes, not seconds. At 60 a second, 1/60 is 1, 1/30 is 2
    // and the paused 0.25 is 15.
    ASSERT_EQ(caller->interval(), 1);

    _director->stopAnimation();
    _director->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(caller->interval(), 1) << "stored only while stopped";
    // Starting again hands over the interval that was stored while the animation was stopped.
    _director->startAnimation();
    EXPECT_EQ(caller->interval(), 2);

    _director->pause();
    EXPECT_EQ(caller->interval(), 15);
    // The caller is a singleton, so it is destroyed to keep its interval from carrying over into
    // another test.
    KLDirectorCaller::destroy();
}

TEST_F(DirectorFixture, AStoppedDirectorDrawsNothing)
{
    frame();
    const unsigned drawn = _director->getTotalFrames();
    _director->stopAnimation();
    frame();
    frame();
    EXPECT_EQ(_director->getTotalFrames(), drawn);
    _director->startAnimation();
    frame(); // skipped
    frame();
    // Of the four frames since the count was taken, two fell while stopped and one was skipped
    // after the restart, which leaves one.
    EXPECT_EQ(_director->getTotalFrames(), drawn + 1);
}

TEST_F(DirectorFixture, EndPurgesAtTheNextFrameInsteadOfDrawing)
{
    UpdateCounter counter;
    _director->getScheduler()->scheduleUpdate(&counter, 0, false);
    _director->runWithScene(RecordingScene::create("A", &_log));
    frame();
    frame();
    _log.clear();
    const int updates = counter.calls;

    _director->end();
    // end() only makes a request. The director stays valid until the next frame, so it can be
    // called from code that the director itself is running.
    EXPECT_EQ(Director::getInstance(), _director);
    frame();
    // From here on _director must not be used, as the frame has purged it.
    EXPECT_EQ(Director::getInstance(), nullptr);
    // The purge takes the place of the whole frame, so the scheduler gets no last update.
    EXPECT_EQ(counter.calls, updates);
    EXPECT_EQ(_log, (Log{"A.onExit", "A.cleanup", "A.destroyed"}));
}

TEST_F(DirectorFixture, MatrixStacksKeepTheirBottomAndIgnoreUnknownTypes)
{
    Mat4 translated;
    Mat4::createTranslation(5, 6, 7, &translated);

    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, translated);
    // Element 12 holds the x translation. Loading replaces the top matrix, giving 5, while
    // multiplying adds a second translation, giving 10. Popping brings back the identity below,
    // with 0.
    EXPECT_EQ(_director->getMatrix(MatrixStackType::MODELVIEW).m[12], 5.0f);
    _director->multiplyMatrix(MatrixStackType::MODELVIEW, translated);
    EXPECT_EQ(_director->getMatrix(MatrixStackType::MODELVIEW).m[12], 10.0f);
    _director->popMatrix(MatrixStackType::MODELVIEW);
    EXPECT_EQ(_director->getMatrix(MatrixStackType::MODELVIEW).m[12], 0.0f);

    // The bottom matrix stays.
    _director->popMatrix(MatrixStackType::TEXTURE);
    _director->loadMatrix(MatrixStackType::TEXTURE, translated);
    // Had the pop removed the last matrix, there would be no top left to load into.
    EXPECT_EQ(_director->getMatrix(MatrixStackType::TEXTURE).m[12], 5.0f);

    _director->loadMatrix(MatrixStackType::MODELVIEW, translated);
    // Type 7 matches none of the three stacks. Reading it falls back to the model-view top, which
    // holds the 5 loaded just before.
    _director->pushMatrix(7);
    _director->loadIdentityMatrix(7);
    _director->popMatrix(7);
    EXPECT_EQ(_director->getMatrix(7).m[12], 5.0f) << "an unknown type reads the model-view top";
    EXPECT_EQ(_director->getMatrix(MatrixStackType::PROJECTION).m[12], 0.0f);

    _director->resetMatrixStack();
    EXPECT_EQ(_director->getMatrix(MatrixStackType::MODELVIEW).m[12], 0.0f);
    EXPECT_EQ(_director->getMatrix(MatrixStackType::TEXTURE).m[12], 0.0f);
}

// A stop has to end with the frame in which it was made. If it stuck to the notice, later frames
// would not reach the second listener either.
TEST_F(DirectorFixture, ANoticeStoppedInOneFrameStillReachesEveryListenerInTheNext)
{
    EventDispatcher* dispatcher = _director->getEventDispatcher();
    bool stopNext = true;
    int reachedFirst = 0;
    int reachedSecond = 0;
    // Both callbacks capture locals by reference, so the listeners are removed at the end, before
    // those locals go out of scope.
    EventListenerCustom* first = EventListenerCustom::create("director_after_update", [&](EventCustom* event) {
        ++reachedFirst;
        EXPECT_EQ(event->getUserData(), _director);
        if (stopNext)
            event->stopPropagation();
        // Cleared after the first notice, so exactly one is stopped.
        stopNext = false;
    });
    EventListenerCustom* second =
        EventListenerCustom::create("director_after_update", [&](EventCustom*) { ++reachedSecond; });
    // The lower number is called first. The order matters, because stopping holds the notice back
    // only from listeners that come later.
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(second, 2);
    // Switched on by the GL view, which this director has none of.
    dispatcher->setEnabled(true);
    for (int i = 0; i < 4; ++i)
        frame();
    ASSERT_GE(reachedFirst, 2);
    // If the first listener is reached four times, the second is reached three times.
    EXPECT_EQ(reachedSecond, reachedFirst - 1) << "only the stopped frame's notice is kept from the second listener";
    dispatcher->removeEventListener(first);
    dispatcher->removeEventListener(second);
}
