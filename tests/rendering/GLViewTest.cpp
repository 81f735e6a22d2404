// The GL view on a real surface: a 960 x 640 design drawn into an 800 x 800
// window under each resolution policy and read back, the viewport and
// scissor calls, and the EAGL view's sizes, formats and touch reports.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Host/TouchReport.h"
#include "Host/Window.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/platform/ios/KLES2Renderer.h"
#include "rendering/DirectorGLFixture.h"

using namespace kiln;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::Pixel;

namespace {

// Draws through a GL view on a window surface and checks what comes out as pixels, GL state or
// touch events. The policy cases are rows of a table: the design resolution is set, the director's
// win size is compared, then one red rectangle is drawn and read back at probe points counted in
// pixels from the bottom-left corner. The remaining tests query GL directly or hand touch reports
// to the EAGL view and look at what listeners receive. Tests without the fixture create their own
// views and clear the autorelease pool themselves.
struct Probe {
    int x;
    int y;
    Pixel expected;
};

// winSize is what the director must report once the policy is applied, not the window's size: the
// two FIXED policies replace one side of the 960 x 640 asked for.
struct PolicyCase {
    ResolutionPolicy policy;
    Size winSize;
    std::vector<Probe> probes;
};

// The bottom-left quarter of the design, (0, 0) to (480, 320), drawn red
// into 800 x 800 pixels; everything else keeps the black clear colour.
const PolicyCase kPolicyCases[] = {
    // Stretched: 0.833 across, 1.25 up.
    {ResolutionPolicy::EXACT_FIT, {960, 640}, {{200, 200, kRed}, {600, 200, kBlack}, {200, 600, kBlack}}},
    // Letterboxed: scale 0.833, bars of 133 pixels above and below.
    {ResolutionPolicy::SHOW_ALL,
     {960, 640},
     {{200, 300, kRed}, {200, 60, kBlack}, {200, 750, kBlack}, {600, 300, kBlack}}},
    // Cropped: scale 1.25, 200 pixels cut off either side.
    {ResolutionPolicy::NO_BORDER, {960, 640}, {{200, 200, kRed}, {10, 10, kRed}, {500, 200, kBlack}, {200, 500, kBlack}}},
    // Scale 1.25 and a design 640 wide.
    {ResolutionPolicy::FIXED_HEIGHT, {640, 640}, {{550, 200, kRed}, {650, 200, kBlack}, {200, 450, kBlack}}},
    // Scale 0.833 and a design 960 high.
    {ResolutionPolicy::FIXED_WIDTH, {960, 960}, {{200, 200, kRed}, {200, 300, kBlack}, {450, 100, kBlack}}},
};

// Serves both TEST_P and TEST_F. A TEST_F on it has no parameter, so it must not call GetParam().
class GLViewPolicyTest : public testsupport::DirectorGLFixture,
                         public ::testing::WithParamInterface<PolicyCase> {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up so that the window comes up at 800 x 800; tests on the
        // plain fixture get 960 x 640.
        _windowWidth = 800;
        _windowHeight = 800;
        DirectorGLFixture::SetUp();
    }
};

class GLViewTest : public testsupport::DirectorGLFixture {};

} // namespace

TEST_P(GLViewPolicyTest, TheDesignAreaLandsWhereThePolicyPutsIt)
{
    const PolicyCase& c = GetParam();
    // The probes are in pixels, so they hold only if the frame is 800 x 800.
    ASSERT_EQ(_glView->getFrameSize(), Size(800, 800)) << "a surface of one pixel per point";
    _glView->setDesignResolutionSize(960, 640, c.policy);
    EXPECT_EQ(_director->getWinSize(), c.winSize);

    Scene* scene = Scene::create();
    // In window pixels the rectangle spans x 0 to 400 and y 0 to 400 for EXACT_FIT, y 133 to 400
    // for SHOW_ALL, x -200 to 400 for NO_BORDER, 600 x 400 for FIXED_HEIGHT and 400 x 267 for
    // FIXED_WIDTH. That is why (200, 300) is red when letterboxed but black at fixed width.
    scene->addChild(testsupport::SolidRectNode::create(Size(480, 320), Color4F::RED));
    _director->runWithScene(scene);

    std::vector<std::array<int, 2>> points;
    for (const Probe& probe : c.probes)
        points.push_back({probe.x, probe.y});
    const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
    // Stops here on a short read, since the loop uses one index for both lists.
    ASSERT_EQ(pixels.size(), c.probes.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], c.probes[i].expected) << "at (" << c.probes[i].x << ", " << c.probes[i].y << ")";
}

std::string policyName(const ::testing::TestParamInfo<PolicyCase>& info)
{
    // Indexed by the enum's value, which is not the order of kPolicyCases: NO_BORDER comes before
    // SHOW_ALL here. A further policy needs its name added at its own value, or the lookup runs
    // past the end.
    static const char* const kNames[] = {"ExactFit", "NoBorder", "ShowAll", "FixedHeight", "FixedWidth"};
    return kNames[static_cast<int>(info.param.policy)];
}

INSTANTIATE_TEST_SUITE_P(Policies, GLViewPolicyTest, ::testing::ValuesIn(kPolicyCases), policyName);

TEST_F(GLViewPolicyTest, TheVisibleAreaOfACroppedDesign)
{
    _glView->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    // At scale 1.25 the window shows 800 / 1.25 = 640 units each way, so (960 - 640) / 2 = 160
    // units are hidden on the left. The win size still counts the hidden part.
    EXPECT_EQ(_director->getVisibleSize(), Size(640, 640));
    EXPECT_EQ(_director->getVisibleOrigin(), Vec2(160, 0));
    EXPECT_EQ(_director->getWinSize(), Size(960, 640));
}

TEST_F(GLViewTest, ViewportAndScissorGoThroughTheScales)
{
    // A 1000 x 500 frame cropping a 500 x 500 design: scale 2, origin (0, -250).
    _glView->setFrameSize(1000, 500);
    _glView->setDesignResolutionSize(500, 500, ResolutionPolicy::NO_BORDER);

    // Sizes are multiplied by the scale and positions are also moved by the origin: y is 0 * 2 -
    // 250 = -250 and the height 500 * 2 = 1000.
    _glView->setViewPortInPoints(0, 0, 500, 500);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, -250, 1000, 1000}));

    glEnable(GL_SCISSOR_TEST);
    // The test switched scissoring on in GL behind the view's back, so the view has to ask GL.
    EXPECT_TRUE(_glView->isScissorEnabled());
    // x is 10.7 * 2 = 21.4, cut to 21; y is 20 * 2 - 250 = -210.
    _glView->setScissorInPoints(10.7f, 20, 30, 40);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{21, -210, 60, 80})) << "truncated";
    // Reading back undoes the scale on the truncated box, so x returns as 21 / 2 = 10.5 and not
    // the 10.7 passed in.
    EXPECT_EQ(_glView->getScissorRect(), Rect(10.5f, 20, 30, 40));
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(_glView->isScissorEnabled());
}

TEST_F(GLViewTest, TheEAGLViewReportsItsSurface)
{
    EXPECT_EQ(_eaglView->getWidth(), 960);
    EXPECT_EQ(_eaglView->getHeight(), 640);
    EXPECT_FLOAT_EQ(_eaglView->getContentScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(_glView->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(_glView->getFrameSize(), Size(960, 640));
    EXPECT_EQ(_eaglView->getPixelFormat(), kEAGLColorFormatRGBA8);
    EXPECT_EQ(_eaglView->getDepthFormat(), 0x88F0u);
    EXPECT_FALSE(_eaglView->isMultiSampling());

    // The surface size comes with the first layout, which draws a frame.
    EXPECT_EQ(_eaglView->getSurfaceSize(), Size::ZERO);
    const unsigned drawn = _director->getTotalFrames();
    _clock.seconds += 0.5;
    _eaglView->layoutSubviews();
    EXPECT_EQ(_eaglView->getSurfaceSize(), Size(960, 640));
    EXPECT_EQ(_director->getTotalFrames(), drawn + 1);

    // View and surface are both 960 x 640 by now, so the conversions change nothing.
    EXPECT_EQ(_eaglView->convertPointFromViewToSurface(Vec2(480, 160)), Vec2(480, 160));
    EXPECT_EQ(_eaglView->convertRectFromViewToSurface(Rect(10, 20, 30, 40)), Rect(10, 20, 30, 40));
}

TEST(KLEAGLViewFormatTest, OnlyThe565NameIsRGB565)
{
    EXPECT_EQ(KLEAGLView::convertPixelFormat(kEAGLColorFormatRGB565), 0x8D62u);
    EXPECT_EQ(KLEAGLView::convertPixelFormat(kEAGLColorFormatRGBA8), 0x8058u);
    // An unknown name is no error: it gets the same value as RGBA8.
    EXPECT_EQ(KLEAGLView::convertPixelFormat("anything"), 0x8058u);
}

TEST(KLEAGLViewCreationTest, MultisamplingUsesNoMoreSamplesThanAskedOrOffered)
{
    KLEAGLView* view = KLEAGLView::viewWithFrame(Rect(0, 0, 64, 64), kEAGLColorFormatRGBA8, 0x88F0, false, true, 8);
    ASSERT_NE(view, nullptr);
    // The GL query below needs a current context.
    ASSERT_TRUE(view->makeContextCurrent());
    GLint offered = 0;
    glGetIntegerv(GL_SAMPLES, &offered);
    EXPECT_TRUE(view->isMultiSampling());
    EXPECT_LE(view->getRenderer()->samplesToUse(), 8u);
    // The smaller of the two numbers wins: with 4 offered and 8 asked for, 4 are used.
    EXPECT_EQ(view->getRenderer()->samplesToUse(), static_cast<unsigned>(std::min(offered, 8)));
    EXPECT_TRUE(view->getRenderer()->resizeFromLayer());
    EXPECT_EQ(view->getRenderer()->backingSize(), Size(64, 64));

    EXPECT_EQ(KLEAGLView::viewWithFrame(Rect(0, 0, 0, 64)), nullptr) << "no window without a size";
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GLViewCreationTest, AViewOfItsOwnIsTheScreensOrTheRectanglesSize)
{
    GLView* screen = GLView::create("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isOpenGLReady());
    EXPECT_EQ(screen->getFrameSize(), Size(960, 640));
    // A view created by name alone gets RGB565, whereas the fixture's view reports RGBA8.
    EXPECT_EQ(screen->getEAGLView()->getPixelFormat(), kEAGLColorFormatRGB565);

    GLView* small = GLView::createWithRect("small", Rect(0, 0, 320, 200));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getDesignResolutionSize(), Size(320, 200));
    // The object has to outlive end(), as it is still asked for its state on the next line.
    small->end();
    EXPECT_FALSE(small->isOpenGLReady());

    EXPECT_EQ(GLView::createWithRect("none", Rect(0, 0, -5, 10)), nullptr);
    // Both are autoreleased: the pool lets them go.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(GLViewTest, TouchReportsReachListenersInDesignUnits)
{
    _glView->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    std::vector<std::pair<int, Vec2>> began;
    int ended = 0;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* touch : touches)
            began.push_back({touch->getID(), touch->getLocation()});
    };
    listener->onTouchesEnded = [&](const std::vector<Touch*>& touches, Event*) {
        ended += static_cast<int>(touches.size());
    };
    _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    host::TouchReport down;
    down.phase = host::TouchPhase::began;
    down.count = 2;
    // Reports count y downwards from the top of the window and listeners get it upwards. At scale
    // 2, (480, 320) becomes (240, 160) and (0, 640) becomes (0, 0). The report's ids 3 and 7 reach
    // the listener as 0 and 1.
    down.touches[0] = {3, 480, 320}; // window centre
    down.touches[1] = {7, 0, 640};   // bottom-left corner
    _eaglView->handleTouchReport(down);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0].first, 0);
    EXPECT_NEAR(began[0].second.x, 240, 0.01f);
    EXPECT_NEAR(began[0].second.y, 160, 0.01f);
    EXPECT_EQ(began[1].first, 1);
    EXPECT_NEAR(began[1].second.x, 0, 0.5f);
    EXPECT_NEAR(began[1].second.y, 0, 0.5f);

    // A report claiming more touches than it can carry forwards its ten.
    host::TouchReport up = down;
    up.phase = host::TouchPhase::ended;
    up.count = 11;
    _eaglView->handleTouchReport(up);
    // Just the ids 3 and 7 had begun, so two touches end, not ten or eleven.
    EXPECT_EQ(ended, 2);
}

TEST_F(GLViewTest, AFingerStillDownWhenTheDirectorGoesLeavesTheNextViewItsIdAfresh)
{
    host::TouchReport down;
    down.phase = host::TouchPhase::began;
    down.count = 1;
    down.touches[0] = {5, 100, 100};
    _eaglView->handleTouchReport(down);

    // The director and its view go with the finger still down, and the
    // next ones come (as between the launches of one process).
    TearDown();
    // gtest calls TearDown() once more after the body, so this SetUp() has to balance the one
    // above. From here _director and _eaglView are the new ones, and the listener must be added
    // afresh.
    SetUp();

    std::vector<Vec2> began;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* touch : touches)
            began.push_back(touch->getLocation());
    };
    _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    down.touches[0] = {5, 200, 300};
    _eaglView->handleTouchReport(down);
    ASSERT_EQ(began.size(), 1u) << "the next view's first touch with that id begins";
    EXPECT_NEAR(began[0].x, 200, 0.5f);
    host::TouchReport up = down;
    up.phase = host::TouchPhase::ended;
    // Lifts the finger so that its id is not left down for later tests.
    _eaglView->handleTouchReport(up);
}
