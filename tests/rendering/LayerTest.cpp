// Layers: their input switches and listeners, the colours of colour and
// gradient layers and what they draw; and the program state every node
// carries for drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/ios/KLAccelerometerDispatcher.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::Color4F;
using kiln::Event;
using kiln::EventKeyboard;
using kiln::GLProgram;
using kiln::GLProgramState;
using kiln::Layer;
using kiln::LayerColor;
using kiln::LayerGradient;
using kiln::Size;
using kiln::Touch;
using kiln::Vec2;
using testsupport::Pixel;

// Records what reaches its handlers; the one-by-one begin claims the touch
// as Layer's does.
class RecordingLayer : public Layer {
public:
    // The layer comes back autoreleased: a test has to put it into a scene or retain it before the
    // pool is emptied.
    static RecordingLayer* create() { return initAndAutorelease(new RecordingLayer()); }

    bool onTouchBegan(Touch* touch, Event* event) override
    {
        // Noted before the base class decides, so a touch is recorded even if it is not claimed.
        singleBegan.push_back(touch->getLocation());
        // The base class's answer is passed on because a one-by-one listener gets the end of a
        // touch only if its begin returned true. Returning false here would leave singleEnded at
        // 0.
        return Layer::onTouchBegan(touch, event);
    }
    void onTouchEnded(Touch*, Event*) override { ++singleEnded; }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override
    {
        // Locations are copied instead of keeping the Touch pointers, so the record does not
        // depend on how long the touches live.
        for (Touch* touch : touches)
            allBegan.push_back(touch->getLocation());
    }
    void onTouchesEnded(const std::vector<Touch*>& touches, Event*) override
    {
        // Adds up touches, not calls: one call with two touches counts as two.
        allEnded += static_cast<int>(touches.size());
    }
    void onKeyPressed(EventKeyboard::KeyCode key, Event*) override { pressed.push_back(key); }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override { released.push_back(key); }

    std::vector<Vec2> singleBegan;
    std::vector<Vec2> allBegan;
    int singleEnded = 0;
    int allEnded = 0;
    std::vector<EventKeyboard::KeyCode> pressed;
    std::vector<EventKeyboard::KeyCode> released;
};

// Opens the corner colours and gives gradients of any start and end.
class InspectedGradient : public LayerGradient {
public:
    static InspectedGradient* create(const Color4B& start, const Color4B& end, const Vec2& along)
    {
        auto* layer = new InspectedGradient();
        // A failed init is reported as a test failure, but the layer is still returned, so the
        // test goes on to its own checks.
        EXPECT_TRUE(layer->initWithColor(start, end, along));
        layer->autorelease();
        return layer;
    }
    // Corners run bottom left, bottom right, top left, top right. So 0 and 1 are the lower edge, 2
    // and 3 the upper one, and the vertices use the same order.
    const Color4F& corner(int i) const { return _squareColors[i]; }
    const Vec2& vertex(int i) const { return _squareVertices[i]; }
};

class InspectedColorLayer : public LayerColor {
public:
    static InspectedColorLayer* create(const Color4B& color, float width, float height)
    {
        auto* layer = new InspectedColorLayer();
        EXPECT_TRUE(layer->initWithColor(color, width, height));
        layer->autorelease();
        return layer;
    }
    const Color4F& corner(int i) const { return _squareColors[i]; }
    const Vec2& vertex(int i) const { return _squareVertices[i]; }
    const kiln::Vec3& world(int i) const { return _noMVPVertices[i]; }
};

void expectColor(const Color4F& actual, const Color4F& expected, const std::string& what)
{
    // Channels are bytes divided by 255 and may be scaled by an opacity, so they are compared with
    // a small tolerance instead of exactly.
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

void expectPixelNear(const Pixel& actual, const Pixel& expected, int tolerance, const std::string& what)
{
    // Alpha is compared too, as channel 3. The casts to int make a failure print numbers instead
    // of characters.
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(actual[c] - expected[c]), tolerance)
            << what << " channel " << c << ": " << int(actual[c]) << " vs " << int(expected[c]);
}

class LayerTest : public testsupport::DirectorGLFixture {
protected:
    // The orthographic projection maps points to pixels exactly, so box
    // edges can be checked to the pixel.
    void SetUp() override
    {
        // The base class has to run first: it provides the director used in the next line.
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    void TearDown() override
    {
        // The dispatcher is a singleton, so an enabled flag or an interval left in it would reach
        // the next test. The accelerometer test counts on finding an interval of 0.
        kiln::KLAccelerometerDispatcher::destroyInstance();
        DirectorGLFixture::TearDown();
    }


    // A touch put down and lifted at a window point, given in GL
    // coordinates (y up).
    void tap(float x, float y)
    {
        intptr_t ids[] = {1};
        float xs[] = {x};
        // The view takes y from the top of the window. In a window 640 high, the GL point y = 200
        // is handed over as 440.
        float ys[] = {static_cast<float>(_windowHeight) - y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        // The same id ties the end to the touch that was begun above.
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }
};

TEST_F(LayerTest, ALayerCoversTheWindowFromItsBottomLeftCorner)
{
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    // The position therefore places the bottom-left corner, while the anchor in the middle still
    // serves as the centre for scaling.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getContentSize(), Size(960, 640));
    // At the origin, the layer's local zero and the world's zero must meet. If the anchor counted
    // for the position, the corner would lie half a window to the left and below.
    layer->setPosition(0, 0);
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchMode(), Layer::ALL_AT_ONCE);
    EXPECT_TRUE(layer->isSwallowsTouches());

    LayerColor* color = LayerColor::create();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getContentSize(), Size(960, 640));
    // Without a given colour the layer is transparent black, so it covers the window without
    // showing.
    EXPECT_EQ(color->getDisplayedOpacity(), 0);
    EXPECT_EQ(color->getColor(), Color3B::BLACK);
    EXPECT_EQ(color->getGLProgram(),
              kiln::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));

    layer->setTag(7);
    color->setTag(8);
    // The subclasses give their own names in the description; one that did not override it would
    // report its base class here.
    LayerGradient* gradient = LayerGradient::create();
    gradient->setTag(9);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 7>");
    EXPECT_EQ(color->getDescription(), "<LayerColor | Tag = 8>");
    EXPECT_EQ(gradient->getDescription(), "<LayerGradient | Tag = 9>");
}

TEST_F(LayerTest, WithoutADirectorLayersAreNotMade)
{
    // Purging makes getInstance return null, which the assertion below confirms before the
    // creators are tried.
    _director->purgeDirector();
    ASSERT_EQ(kiln::Director::getInstance(), nullptr);
    EXPECT_EQ(Layer::create(), nullptr);
    EXPECT_EQ(LayerColor::create(), nullptr);
    EXPECT_EQ(LayerColor::create(Color4B::RED), nullptr);
    // Even an explicit size does not help: the creation fails along with the forms that take their
    // size from the window.
    EXPECT_EQ(LayerColor::create(Color4B::RED, 10, 10), nullptr);
    EXPECT_EQ(LayerGradient::create(), nullptr);
}

TEST_F(LayerTest, TouchSwitchRegistersOneListenerOfTheModesKind)
{
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    kiln::EventListener* first = layer->getTouchListener();
    // No mode has been set, so this is the default, all at once.
    ASSERT_NE(dynamic_cast<kiln::EventListenerTouchAllAtOnce*>(first), nullptr);
    EXPECT_TRUE(first->isRegistered());
    layer->setTouchEnabled(true);
    // Enabling twice keeps the listener. A second one would deliver each touch to the layer twice.
    EXPECT_EQ(layer->getTouchListener(), first);

    // While touch is on, a change of mode takes effect at once, by putting a listener of the other
    // kind in place. Pointers taken before this call no longer name the layer's listener.
    layer->setTouchMode(Layer::ONE_BY_ONE);
    ASSERT_NE(dynamic_cast<kiln::EventListenerTouchOneByOne*>(layer->getTouchListener()), nullptr);

    // Switching off removes the listener at once; modes changed while off
    // apply when it is switched on again.
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchMode(Layer::ALL_AT_ONCE);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchEnabled(true);
    EXPECT_NE(dynamic_cast<kiln::EventListenerTouchAllAtOnce*>(layer->getTouchListener()), nullptr);
}

TEST_F(LayerTest, AllAtOnceTouchesReachTheLayerThroughTheView)
{
    RecordingLayer* layer = RecordingLayer::create();
    layer->setTouchEnabled(true);
    // The layer must be in the running scene, because listeners of nodes outside it are paused.
    runScene({layer});

    tap(100, 200);
    ASSERT_EQ(layer->allBegan.size(), 1u);
    // The point has gone to window coordinates and back as floats, hence the tolerance.
    EXPECT_NEAR(layer->allBegan[0].x, 100, 0.01f);
    EXPECT_NEAR(layer->allBegan[0].y, 200, 0.01f);
    EXPECT_EQ(layer->allEnded, 1);
    // A layer hears touches in one mode only, so the one-by-one handler must stay silent.
    EXPECT_TRUE(layer->singleBegan.empty());

    layer->setTouchEnabled(false);
    tap(10, 10);
    // Still the one touch from before: the tap at (10, 10) found no listener.
    EXPECT_EQ(layer->allBegan.size(), 1u);
}

TEST_F(LayerTest, ASwallowingOneByOneLayerOnTopHidesTouchesFromTheOneBelow)
{
    RecordingLayer* below = RecordingLayer::create();
    RecordingLayer* above = RecordingLayer::create();
    for (RecordingLayer* layer : {below, above}) {
        // The mode is set before touch is enabled, so the first listener made is already of the
        // right kind.
        layer->setTouchMode(Layer::ONE_BY_ONE);
        layer->setTouchEnabled(true);
    }
    // The layer added later lies on top, and the listener on top is asked first.
    runScene({below, above});

    tap(50, 60);
    ASSERT_EQ(above->singleBegan.size(), 1u);
    EXPECT_NEAR(above->singleBegan[0].x, 50, 0.01f);
    EXPECT_NEAR(above->singleBegan[0].y, 60, 0.01f);
    // The end follows because the begin was claimed. The layer below saw neither, since the
    // claimed touch was swallowed.
    EXPECT_EQ(above->singleEnded, 1);
    EXPECT_TRUE(below->singleBegan.empty());

    // Turning swallowing off replaces the listener; both now hear touches.
    above->setSwallowsTouches(false);
    tap(70, 80);
    // The counts run on from the first tap: the upper layer now has two touches, the lower one its
    // first.
    EXPECT_EQ(above->singleBegan.size(), 2u);
    EXPECT_EQ(above->singleEnded, 2);
    EXPECT_EQ(below->singleBegan.size(), 1u);
    EXPECT_EQ(below->singleEnded, 1);
}

TEST_F(LayerTest, ListenersOfALayerOffTheRunningSceneArePaused)
{
    RecordingLayer* layer = RecordingLayer::create();
    // Kept past the frames' autorelease pool until it joins the scene.
    layer->retain();
    // Both switches work outside a scene, but the listeners they register are paused until the
    // layer is running.
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    runScene({});
    tap(10, 10);
    // The event is kept and dispatched twice, so the difference between the two results comes only
    // from where the layer is.
    EventKeyboard key(EventKeyboard::KeyCode::KEY_BACK, true);
    _director->getEventDispatcher()->dispatchEvent(&key);
    EXPECT_TRUE(layer->allBegan.empty());
    EXPECT_TRUE(layer->pressed.empty());

    _director->getRunningScene()->addChild(layer);
    // Balances the retain above. It has to follow addChild: by then the scene holds the layer,
    // while before it this would be the last reference.
    layer->release();
    tap(10, 10);
    _director->getEventDispatcher()->dispatchEvent(&key);
    // One, not two: what happened while the layer was paused is not delivered afterwards.
    EXPECT_EQ(layer->allBegan.size(), 1u);
    EXPECT_EQ(layer->pressed.size(), 1u);
}

TEST_F(LayerTest, KeysReachTheLayerWhileKeyboardIsEnabled)
{
    RecordingLayer* layer = RecordingLayer::create();
    runScene({layer});
    kiln::EventDispatcher* dispatcher = _director->getEventDispatcher();
    // The second argument says whether the key is pressed; it alone decides which of the two
    // handlers is called.
    EventKeyboard down(EventKeyboard::KeyCode::KEY_BACK, true);
    EventKeyboard up(EventKeyboard::KeyCode(42), false);

    // The layer is in the running scene but has no keyboard listener yet, so the key goes nowhere.
    dispatcher->dispatchEvent(&down);
    EXPECT_TRUE(layer->pressed.empty());

    // The keypad and keyboard switches are one: this call is what makes isKeyboardEnabled true
    // below, and setKeyboardEnabled later turns it off again.
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    EXPECT_NE(dynamic_cast<kiln::EventListenerKeyboard*>(layer->getKeyboardListener()), nullptr);
    dispatcher->dispatchEvent(&down);
    dispatcher->dispatchEvent(&up);
    EXPECT_EQ(layer->pressed, std::vector<EventKeyboard::KeyCode>{EventKeyboard::KeyCode::KEY_BACK});
    EXPECT_EQ(layer->released, std::vector<EventKeyboard::KeyCode>{EventKeyboard::KeyCode(42)});

    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
    dispatcher->dispatchEvent(&down);
    // The press from before is still the only one.
    EXPECT_EQ(layer->pressed.size(), 1u);
}

TEST_F(LayerTest, AccelerometerSwitchDrivesTheDeviceAndTheListener)
{
    auto* accelerometer = kiln::KLAccelerometerDispatcher::sharedAccelerometerDispather();
    Layer* layer = Layer::create();

    // One switch has two effects: it turns the device on and registers the listener. Both have to
    // be undone together when it is turned off.
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(accelerometer->isAccelerometerEnabled());
    EXPECT_NE(dynamic_cast<kiln::EventListenerAcceleration*>(layer->getAccelerationListener()), nullptr);

    // Not running yet: the interval is not passed on.
    layer->setAccelerometerInterval(0.25);
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.0);
    runScene({layer});
    // The same call as before, now with the layer running, so the interval reaches the device.
    layer->setAccelerometerInterval(0.25);
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.25);

    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(accelerometer->isAccelerometerEnabled());
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
    layer->setAccelerometerInterval(0.5);
    // The layer is still running, but with the accelerometer off the 0.5 is not passed on. An
    // interval needs both conditions.
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.25);
}

TEST_F(LayerTest, ColourLayerCornersFollowColourOpacityAndSize)
{
    // The opacity of 128 becomes 128 / 255, about 0.502, in the alpha of the corners.
    InspectedColorLayer* layer = InspectedColorLayer::create(Color4B(255, 0, 0, 128), 960, 640);
    for (int i = 0; i < 4; ++i)
        expectColor(layer->corner(i), Color4F(1, 0, 0, 128 / 255.0f), "corner " + std::to_string(i));
    // The colours are stored without being multiplied by their alpha: red stays 1 at half opacity.
    // The blend function therefore has to do the multiplication.
    EXPECT_EQ(layer->getBlendFunc(), kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED);

    layer->changeHeight(100);
    EXPECT_EQ(layer->getContentSize(), Size(960, 100));
    // The new height moves the two upper corners and leaves the lower ones and the width alone.
    const Vec2 expected[] = {{0, 0}, {960, 0}, {0, 100}, {960, 100}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layer->vertex(i), expected[i]) << i;

    // Colour and opacity changes (own or cascaded) reach the corners.
    layer->setColor(Color3B(0, 255, 0));
    // 51 / 255 = 0.2, the alpha expected at the corner.
    layer->setOpacity(51);
    expectColor(layer->corner(3), Color4F(0, 1, 0, 0.2f), "after setColor/setOpacity");
    kiln::Node* parent = kiln::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(layer);
    // The layer's own opacity is still 51. With cascading on, the parent's 0 multiplies it to a
    // displayed opacity of 0, and the corners have to follow without a call on the layer itself.
    parent->setOpacity(0);
    EXPECT_EQ(layer->corner(0).a, 0.0f);
}

TEST_F(LayerTest, GradientCornersBlendAlongTheVector)
{
    const Color4F red(1, 0, 0, 1);
    const Color4F blue(0, 0, 1, 1);
    const Color4F half(0.5f, 0, 0.5f, 1);
    struct Case {
        const char* what;
        Vec2 along;
        Color4F corners[4];
    };
    // The length of the vector does not matter, only its direction: (0, 3) gives the same corners
    // as a unit vector would. On the diagonal the gradient is squeezed to run from corner to
    // corner, so the two corners in between lie halfway, at half red and half blue.
    const Case cases[] = {
        {"no direction: plain start colour", {0, 0}, {red, red, red, red}},
        {"downwards: start on top", {0, -1}, {blue, blue, red, red}},
        {"upwards: start at the bottom", {0, 3}, {red, red, blue, blue}},
        {"rightwards", {1, 0}, {red, blue, red, blue}},
        {"diagonal, compressed", {1, 1}, {red, half, half, blue}},
    };
    for (const Case& c : cases) {
        InspectedGradient* layer = InspectedGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), c.along);
        for (int i = 0; i < 4; ++i)
            expectColor(layer->corner(i), c.corners[i], std::string(c.what) + ", corner " + std::to_string(i));
    }

    // Both opacities are scaled by the layer's own.
    InspectedGradient* faded = InspectedGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0), {0, -1});
    EXPECT_EQ(faded->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(faded->getEndColor(), Color3B(0, 0, 255));
    // The layer's own opacity is separate from that of the end colour, which is 0 here.
    EXPECT_EQ(faded->getOpacity(), 255);
    // 102 / 255 = 0.4. The start alpha becomes 1 * 0.4 = 0.4, while the end alpha stays at 0 * 0.4
    // = 0.
    faded->setOpacity(102);
    expectColor(faded->corner(2), Color4F(1, 0, 0, 0.4f), "faded start");
    expectColor(faded->corner(0), Color4F(0, 0, 1, 0), "faded end");

    // The setters recompute the corners.
    faded->setStartColor(Color3B(0, 255, 0));
    faded->setEndColor(Color3B(255, 255, 255));
    // Turning the vector round swaps the ends, so corner 0 now shows the start colour. The colour
    // setters carry no alpha: the start keeps its 0.4 and the end its 0.
    faded->setVector(Vec2(0, 1));
    expectColor(faded->corner(0), Color4F(0, 1, 0, 0.4f), "new start at the bottom");
    expectColor(faded->corner(3), Color4F(1, 1, 1, 0), "new end on top");
}

TEST_F(LayerTest, ColourLayerFillsItsBoxWithItsColour)
{
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 200, 100);
    layer->setPosition(100, 50);
    runScene({layer});
    // The box starts at (100, 50) and is 200 by 100, so its last pixels are x = 299 and y = 149.
    // The first three points lie inside, two of them in opposite corners; the other four lie one
    // pixel outside the left, right, lower and upper edge.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{100, 50}, {299, 149}, {200, 100}, {99, 100}, {300, 100},
                                                         {200, 49}, {200, 150}});
    ASSERT_EQ(pixels.size(), 7u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pixels[i], testsupport::kRed) << i;
    for (size_t i = 3; i < 7; ++i)
        EXPECT_EQ(pixels[i], testsupport::kBlack) << i;
    // The box is a single batch of four vertices, one per corner.
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 4u);
}

TEST_F(LayerTest, ScaledColourLayerTurnsAboutItsCentre)
{
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 200, 100);
    // Unscaled, the box would run from (100, 100) to (300, 200), as the position places its
    // corner.
    layer->setPosition(100, 100);
    layer->setScale(0.5f);
    runScene({layer});
    // Half size about the centre (200, 150): from (150, 125) to (250, 175).
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{151, 126}, {249, 174}, {140, 150}, {260, 150}, {200, 120}});
    ASSERT_EQ(pixels.size(), 5u);
    EXPECT_EQ(pixels[0], (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixels[1], (Pixel{0, 0, 255, 255}));
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(pixels[i], testsupport::kBlack) << i;
}

TEST_F(LayerTest, TranslucentColourLayerBlendsOverWhatIsBelow)
{
    LayerColor* below = LayerColor::create(Color4B(0, 0, 255, 255), 960, 640);
    // Half the window wide, so the point at x = 700 shows the lower layer by itself.
    LayerColor* above = LayerColor::create(Color4B(255, 0, 0, 128), 480, 640);
    runScene({below, above});
    // In the overlap red is 255 * 128 / 255 = 128 and blue keeps 255 * 127 / 255 = 127. The alpha
    // is 128 * 128 / 255 + 255 * 127 / 255, about 64 + 127 = 191.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{100, 100}, {700, 100}});
    ASSERT_EQ(pixels.size(), 2u);
    // 128/255 of red over blue; the framebuffer's alpha blends the same way.
    expectPixelNear(pixels[0], Pixel{128, 0, 127, 191}, 2, "blended");
    expectPixelNear(pixels[1], Pixel{0, 0, 255, 255}, 0, "blue only");
}

TEST_F(LayerTest, GradientLayerDrawsItsEndpointsAndMidpoint)
{
    auto* layer = InspectedGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), {0, -1});
    runScene({layer});
    // The vector points down, so the top row shows the start colour and the bottom row the end
    // colour. The last point has the height of the third but a different x, to show that the
    // colour does not change sideways.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{480, 639}, {480, 0}, {480, 320}, {10, 320}});
    ASSERT_EQ(pixels.size(), 4u);
    expectPixelNear(pixels[0], Pixel{255, 0, 0, 255}, 2, "top");
    expectPixelNear(pixels[1], Pixel{0, 0, 255, 255}, 2, "bottom");
    expectPixelNear(pixels[2], Pixel{128, 0, 128, 255}, 3, "middle");
    expectPixelNear(pixels[3], Pixel{128, 0, 128, 255}, 3, "middle, left");
}

TEST_F(LayerTest, NodeProgramStateIsRetainedAndSharedPerProgram)
{
    kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance();
    GLProgram* positionColor = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    GLProgram* noMVP = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    ASSERT_NE(positionColor, nullptr);
    ASSERT_NE(noMVP, nullptr);

    kiln::Node* node = kiln::Node::create();
    EXPECT_EQ(node->getGLProgramState(), nullptr);
    EXPECT_EQ(node->getGLProgram(), nullptr);

    node->setGLProgram(positionColor);
    // The node was given only a program. The state it now has is the one shared by all who ask for
    // that program.
    GLProgramState* shared = node->getGLProgramState();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, GLProgramState::getOrCreateWithGLProgram(positionColor));
    EXPECT_EQ(node->getGLProgram(), positionColor);
    // A base for comparison: the count includes this node's reference and those of other holders,
    // so the checks below use differences from it.
    const unsigned held = shared->getReferenceCount();

    // The same program keeps the state the node has, even one of its own.
    GLProgramState* own = GLProgramState::create(positionColor);
    // The setter gives up the old state, which takes the count of the shared one down by one.
    node->setGLProgramState(own);
    EXPECT_EQ(shared->getReferenceCount(), held - 1);
    // If this call fetched the shared state again, it would throw away values set on the node's
    // own state.
    node->setGLProgram(positionColor);
    EXPECT_EQ(node->getGLProgramState(), own);

    // A different program cannot go on with the old state, so the node moves to the shared state
    // of the new one.
    node->setGLProgram(noMVP);
    EXPECT_EQ(node->getGLProgramState(), GLProgramState::getOrCreateWithGLProgram(noMVP));
    // No program, no state.
    node->setGLProgram(nullptr);
    EXPECT_EQ(node->getGLProgramState(), nullptr);

    // The shared state is still alive although the node let go of it above, because it is held
    // outside the node too.
    node->setGLProgramState(shared);
    EXPECT_EQ(shared->getReferenceCount(), held);
    // Setting the state the node already has must leave the count alone; an extra reference would
    // never be given back.
    node->setGLProgramState(shared);
    EXPECT_EQ(shared->getReferenceCount(), held);
    node->setGLProgramState(nullptr);
    EXPECT_EQ(shared->getReferenceCount(), held - 1);
    // The program is reached through the state, so without a state there is none.
    EXPECT_EQ(node->getGLProgram(), nullptr);
}

TEST_F(LayerTest, ColourLayerDrawsWithTheNodesProgram)
{
    // Created with new, so this test owns a reference until the release below.
    auto* green = new GLProgram();
    ASSERT_TRUE(green->initWithByteArrays("attribute vec4 a_position;\n"
                                          "void main() { gl_Position = KL_PMatrix * a_position; }\n",
                                          "precision mediump float;\n"
                                          "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"));
    // Linking must come before updateUniforms, since uniforms can be looked up only in a linked
    // program.
    ASSERT_TRUE(green->link());
    green->updateUniforms();

    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    layer->setGLProgram(green);
    // The layer now holds the program, so the test can give up its own reference before anything
    // is drawn.
    green->release();
    runScene({layer});
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{50, 50}, {150, 50}});
    ASSERT_EQ(pixels.size(), 2u);
    // The layer is red, but the fragment shader writes a fixed green. A green pixel proves that
    // the node's program was used for the drawing instead of the layer's usual one.
    EXPECT_EQ(pixels[0], (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixels[1], testsupport::kBlack);
}

} // namespace
