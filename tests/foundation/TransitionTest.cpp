// Transition scenes: they hold the outgoing and the incoming scene while the
// screen changes, enter and exit them in the right order, draw both, keep
// events away meanwhile, and hand over to the incoming scene at their end.
#include <gtest/gtest.h>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Transition.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"

using namespace kiln;
using testsupport::Log;
using testsupport::Recording;
using testsupport::RecordingScene;

namespace {

// A transition that, once entered, waits out its duration and replaces
// itself with its incoming scene, as the game's transitions do.
class Handover : public TransitionScene {
public:
    // Joins the director's running scene and the incoming one.
    void join(Scene* inScene, float duration)
    {
        setScenes(inScene, Director::getInstance()->getRunningScene());
        _duration = duration;
    }
    void setSendCleanupToScene(bool send) { _sendCleanupToScene = send; }

    void onEnter() override
    {
        TransitionScene::onEnter();
        Scene* inScene = _inScene;
        runAction(Sequence::create(DelayTime::create(_duration), CallFunc::create([inScene] {
            Director::getInstance()->replaceScene(inScene);
        })));
    }
};
using RecordingHandover = Recording<Handover>;

class TransitionTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Without a window the dispatcher starts off; a running game has it on.
        _director->getEventDispatcher()->setEnabled(true);
        _a = RecordingScene::create("A", &_log);
        _director->runWithScene(_a);
        // The first frame after starting only sets the clock.
        frame();
        frame();
        ASSERT_EQ(_director->getRunningScene(), _a);
        _log.clear();
    }

    RecordingHandover* handoverTo(Scene* inScene, float duration = 0.5f)
    {
        auto* transition = RecordingHandover::create("T", &_log);
        transition->join(inScene, duration);
        return transition;
    }

    bool eventsEnabled() const { return _director->getEventDispatcher()->isEnabled(); }

    RecordingScene* _a = nullptr;
};

TEST_F(TransitionTest, EntersTheIncomingSceneOnceAndExitsTheOutgoingOne)
{
    auto* b = RecordingScene::create("B", &_log);
    auto* transition = handoverTo(b);
    _director->replaceScene(transition);
    frame(0.1);
    // The director leaves A alone; the transition starts A's exit and
    // enters B, drawing B first and A over it.
    EXPECT_EQ(_log, (Log{"T.onEnter", "A.onExitTransitionDidStart", "B.onEnter", "T.onEnterTransitionDidFinish",
                         "T.draw", "B.draw", "A.draw"}));
    EXPECT_EQ(_director->getRunningScene(), transition);

    // The first step of its wait only starts the wait's clock, so 0.4 s
    // of the 0.5 s have passed after five more frames.
    for (int i = 0; i < 5; ++i) {
        _log.clear();
        frame(0.1);
        EXPECT_EQ(_log, (Log{"T.draw", "B.draw", "A.draw"}));
    }

    // The duration ends in this frame: the transition replaces itself with
    // B, which the director does not enter again.
    _log.clear();
    frame(0.1);
    EXPECT_EQ(_log, (Log{"T.onExitTransitionDidStart", "T.onExit", "A.onExit", "B.onEnterTransitionDidFinish",
                         "T.cleanup", "T.destroyed", "A.destroyed", "B.draw"}));
    EXPECT_EQ(_director->getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
}

TEST_F(TransitionTest, SwitchesEventsOffForTheChangeOnly)
{
    int delivered = 0;
    auto* listener = EventListenerCustom::create("poke", [&delivered](EventCustom*) { ++delivered; });
    _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    EventCustom poke("poke");
    const auto pokeAndCount = [&] {
        const int before = delivered;
        _director->getEventDispatcher()->dispatchEvent(&poke);
        return delivered - before;
    };

    _director->replaceScene(handoverTo(RecordingScene::create("B", &_log)));
    ASSERT_EQ(pokeAndCount(), 1);
    frame(0.1);
    EXPECT_FALSE(eventsEnabled());
    EXPECT_EQ(pokeAndCount(), 0);
    frame(0.1);
    frame(0.3);
    EXPECT_EQ(pokeAndCount(), 0);

    frame(0.3);
    EXPECT_TRUE(eventsEnabled());
    EXPECT_EQ(pokeAndCount(), 1);
    _director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(TransitionTest, CleansUpTheOutgoingSceneOnlyWhenAsked)
{
    struct Case {
        bool sendCleanupToScene;
        ssize_t actionsLeftOnA;
    };
    const Case cases[] = {{false, 1}, {true, 0}};
    _a->runAction(DelayTime::create(100.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sendCleanupToScene);
        auto* transition = handoverTo(RecordingScene::create("B", &_log));
        transition->setSendCleanupToScene(c.sendCleanupToScene);
        _log.clear();
        transition->cleanup();
        EXPECT_EQ(_a->getNumberOfRunningActions(), c.actionsLeftOnA);
        EXPECT_EQ(_log.front(), "T.cleanup");
        EXPECT_EQ(_log.size(), c.sendCleanupToScene ? 2u : 1u);
    }
}

TEST_F(TransitionTest, SendsTheOutgoingSceneItsCleanupAtTheHandover)
{
    auto* transition = handoverTo(RecordingScene::create("B", &_log), 0.2f);
    transition->setSendCleanupToScene(true);
    _director->replaceScene(transition);
    frame(0.1);
    frame(0.1);
    _log.clear();
    frame(0.3);
    EXPECT_EQ(_log, (Log{"T.onExitTransitionDidStart", "T.onExit", "A.onExit", "B.onEnterTransitionDidFinish",
                         "T.cleanup", "A.cleanup", "T.destroyed", "A.destroyed", "B.draw"}));
}

TEST_F(TransitionTest, DrawsTheIncomingSceneOnTopAfterSceneOrder)
{
    for (const bool ordered : {false, true}) {
        SCOPED_TRACE(ordered);
        auto* transition = handoverTo(RecordingScene::create("B", &_log), 100.0f);
        if (ordered)
            transition->sceneOrder();
        _log.clear();
        transition->visit(_director->getRenderer(), Mat4::IDENTITY, true);
        EXPECT_EQ(_log, ordered ? (Log{"T.draw", "A.draw", "B.draw"}) : (Log{"T.draw", "B.draw", "A.draw"}));
    }
}

// A scene that cuts a transition short has been entered by nobody, so the
// director enters it; the scene the transition had brought in goes out again.
TEST_F(TransitionTest, ASceneThatCutsATransitionShortIsStillEntered)
{
    auto* b = RecordingScene::create("B", &_log);
    _director->replaceScene(handoverTo(b));
    frame(0.1);
    _log.clear();

    auto* c = RecordingScene::create("C", &_log);
    _director->replaceScene(c);
    frame(0.1);
    EXPECT_EQ(_log, (Log{"T.onExitTransitionDidStart", "T.onExit", "A.onExit", "B.onEnterTransitionDidFinish",
                         "T.cleanup", "B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "T.destroyed",
                         "B.destroyed", "A.destroyed", "C.onEnter", "C.onEnterTransitionDidFinish", "C.draw"}));
    EXPECT_EQ(_director->getRunningScene(), c);
    EXPECT_TRUE(eventsEnabled());

    // The transition's own hand-over died with its actions.
    _log.clear();
    frame(1.0);
    EXPECT_EQ(_log, (Log{"C.draw"}));
}

} // namespace
