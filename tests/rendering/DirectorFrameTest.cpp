// The director with a GL view: the order of one frame from the scheduler to
// the swap and the pool, the projections and UI-to-GL conversion, and the
// display link that paces mainLoop on the refresh clock.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "Host/RefreshClock.h"
#include "Host/Window.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/Application.h"
#include "rendering/DirectorGLFixture.h"

using namespace kiln;
using testsupport::Log;
using testsupport::RecordingScene;

namespace {

// Logs when the renderer reaches the command it queued.
class RenderLogNode : public Node {
public:
    static RenderLogNode* create(Log* log)
    {
        auto* node = new RenderLogNode(log);
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const Mat4&, bool) override
    {
        _command.init(0);
        _command.func = [this] { _log->push_back("render"); };
        renderer->addCommand(&_command);
    }

private:
    explicit RenderLogNode(Log* log)
        : _log(log)
    {
    }
    Log* _log;
    CustomCommand _command;
};

// An object whose end shows when the autorelease pool lets it go.
class Tracked : public Ref {
public:
    explicit Tracked(Log* log)
        : _log(log)
    {
    }
    ~Tracked() override { _log->push_back("released"); }

private:
    Log* _log;
};

Vec2 clipOf(const Mat4& projection, float x, float y)
{
    Vec4 clip;
    projection.transformVector(Vec4(x, y, 0, 1), &clip);
    return Vec2(clip.x / clip.w, clip.y / clip.w);
}

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class DirectorFrameTest : public testsupport::DirectorGLFixture {
protected:
    void listenTo(const char* eventName)
    {
        auto* listener = EventListenerCustom::create(eventName, [this](EventCustom* event) {
            EXPECT_EQ(event->getUserData(), _director);
            _log.push_back(event->getEventName());
        });
        _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    int _marker = 0;
};

} // namespace

TEST_F(DirectorFrameTest, AFrameRunsFromTheSchedulerToThePoolInOrder)
{
    _director->getScheduler()->schedulePerFrame(
        [this](float) {
            _log.push_back("update");
            (new Tracked(&_log))->autorelease();
        },
        &_marker, 0, false);
    for (const char* name : {"director_after_update", "director_after_visit", "director_after_draw"})
        listenTo(name);
    _eaglView->getWindow().setPresentHook([this] { _log.push_back("swap"); });

    RecordingScene* scene = RecordingScene::create("S", &_log);
    scene->addChild(RenderLogNode::create(&_log));
    _director->runWithScene(scene);
    frame();
    EXPECT_TRUE(_log.empty()) << "the first frame after starting is skipped";

    frame();
    EXPECT_EQ(_log, (Log{"update", "director_after_update", "S.onEnter", "S.onEnterTransitionDidFinish", "S.draw",
                         "director_after_visit", "render", "director_after_draw", "swap", "released"}));

    // Paused: drawn, but no update and no after-update notice.
    _director->pause();
    frame();
    _log.clear();
    frame(0.25);
    EXPECT_EQ(_log, (Log{"S.draw", "director_after_visit", "render", "director_after_draw", "swap"}));
    _director->getScheduler()->unscheduleUpdate(&_marker);
}

TEST_F(DirectorFrameTest, TakingTheViewSizesTheWindowAndAppliesTheProjection)
{
    EXPECT_EQ(_director->getOpenGLView(), _glView);
    EXPECT_EQ(_director->getWinSize(), Size(960, 640));
    EXPECT_EQ(_director->getWinSizeInPixels(), Size(960, 640));
    EXPECT_EQ(_director->getVisibleSize(), Size(960, 640));
    EXPECT_TRUE(_director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(Scene::create()->getContentSize(), Size(960, 640));

    // 3D: the window's centre is the centre of clip space.
    const Mat4 projection = _director->getMatrix(MatrixStackType::PROJECTION);
    expectNear(clipOf(projection, 480, 320), Vec2(0, 0), 1e-5f);
    // The plane z = 0 shows about 0.16 percent larger than its 2D size.
    EXPECT_NEAR(clipOf(projection, 0, 0).x, -1.0016f, 2e-4f);
    EXPECT_EQ(_director->getMatrix(MatrixStackType::MODELVIEW).m[12], 0.0f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 960, 640}));
}

TEST_F(DirectorFrameTest, ProjectionsAndTheirConversionOfUIPoints)
{
    expectNear(_director->convertToGL(Vec2(0, 0)), Vec2(0.79f, 639.47f), 0.01f);
    // Exact but for float rounding in the inverse.
    expectNear(_director->convertToGL(Vec2(480, 320)), Vec2(480, 320), 5e-3f);

    _director->setProjection(Director::PROJECTION_2D);
    const Mat4 orthographic = _director->getMatrix(MatrixStackType::PROJECTION);
    expectNear(clipOf(orthographic, 0, 0), Vec2(-1, -1), 1e-6f);
    expectNear(clipOf(orthographic, 960, 640), Vec2(1, 1), 1e-6f);
    expectNear(_director->convertToGL(Vec2(0, 0)), Vec2(0, 640));
    expectNear(_director->convertToGL(Vec2(960, 640)), Vec2(960, 0));

    // Custom leaves the matrices to the caller.
    _director->setProjection(Director::PROJECTION_CUSTOM);
    EXPECT_EQ(_director->getProjection(), Director::PROJECTION_CUSTOM);
    expectNear(clipOf(_director->getMatrix(MatrixStackType::PROJECTION), 960, 640), Vec2(1, 1), 1e-6f);

    Mat4 clip;
    _director->getClipTransform(&clip);
    expectNear(clipOf(clip, 0, 0), Vec2(-1, -1), 1e-6f);
    _director->getClipTransform(nullptr);
}

TEST_F(DirectorFrameTest, EveryProjectionChangeIsAnnouncedOnce)
{
    listenTo("director_projection_changed");
    _director->setProjection(Director::PROJECTION_2D);
    _director->setProjection(Director::PROJECTION_CUSTOM);
    _director->setProjection(Director::PROJECTION_3D);
    EXPECT_EQ(_log.size(), 3u);

    // The same view again changes nothing.
    _director->setOpenGLView(_glView);
    EXPECT_EQ(_log.size(), 3u);

    // A new design resolution applies the projection for the new size.
    _glView->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(_log.size(), 4u);
    EXPECT_EQ(_director->getWinSize(), Size(480, 320));
    expectNear(clipOf(_director->getMatrix(MatrixStackType::PROJECTION), 240, 160), Vec2(0, 0), 1e-5f);
}

namespace {

// Starts the way the game does: the frame interval, then the first scene.
class PacedApplication : public Application {
public:
    explicit PacedApplication(Scene* scene)
        : _scene(scene)
    {
    }
    bool applicationDidFinishLaunching() override
    {
        Director::getInstance()->setAnimationInterval(1.0 / 30);
        Director::getInstance()->runWithScene(_scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    Scene* _scene;
};

} // namespace

TEST_F(DirectorFrameTest, TheDisplayLinkCallsMainLoopOnceEveryIntervalRefreshes)
{
    host::RefreshClock clock(host::RefreshClock::Mode::virtualTime);
    _director->setTimeSource(timeSourceFromClock(clock));
    KLDirectorCaller::setRefreshClock(&clock);
    std::vector<float> steps;
    _director->getScheduler()->schedulePerFrame([&steps](float dt) { steps.push_back(dt); }, &_marker, 0, false);
    int presented = 0;
    _eaglView->getWindow().setPresentHook([&presented] { ++presented; });

    PacedApplication application(Scene::create());
    application.run();
    EXPECT_EQ(KLDirectorCaller::sharedDirectorCaller()->interval(), 2);
    clock.start();

    clock.step(10); // five calls; the first is the skipped frame after starting
    EXPECT_EQ(presented, 4);
    ASSERT_EQ(steps.size(), 4u);
    for (float dt : steps)
        EXPECT_NEAR(dt, 1.0f / 30, 1e-5f);

    // Another context current meanwhile: the link makes the view's current.
    KLEAGLView* other = KLEAGLView::viewWithFrame(Rect(0, 0, 32, 32));
    ASSERT_NE(other, nullptr);
    other->retain();
    other->makeContextCurrent();
    clock.step(2);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), SDL_GetWindowFromID(_eaglView->getWindow().id()));
    other->release();
    EXPECT_EQ(presented, 5);
    EXPECT_EQ(steps.size(), 5u);

    // Paused: a quarter of a second between calls.
    _director->pause();
    EXPECT_EQ(KLDirectorCaller::sharedDirectorCaller()->interval(), 15);
    clock.step(30); // two calls, the first skipped
    EXPECT_EQ(presented, 6);
    EXPECT_EQ(steps.size(), 5u);

    _director->resume();
    clock.step(4);
    EXPECT_EQ(presented, 7);
    EXPECT_EQ(steps.size(), 6u);

    // With the caller gone nothing more is called.
    KLDirectorCaller::destroy();
    clock.step(20);
    EXPECT_EQ(presented, 7);
    _director->getScheduler()->unscheduleUpdate(&_marker);
}

TEST_F(DirectorFrameTest, EndingFromInsideAFramePurgesAtTheNextCall)
{
    host::RefreshClock clock(host::RefreshClock::Mode::virtualTime);
    _director->setTimeSource(timeSourceFromClock(clock));
    KLDirectorCaller::setRefreshClock(&clock);
    _director->getScheduler()->schedulePerFrame([](float) { Director::getInstance()->end(); }, &_marker, 0, false);

    PacedApplication application(RecordingScene::create("S", &_log));
    application.run();
    clock.start();
    clock.step(6);
    EXPECT_EQ(Director::getInstance(), nullptr);
    EXPECT_EQ(_log, (Log{"S.onEnter", "S.onEnterTransitionDidFinish", "S.draw", "S.onExit", "S.cleanup",
                         "S.destroyed"}));
    clock.step(6);
}
