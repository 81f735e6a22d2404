// The draw node's geometry (vertex counts, buffer growth, refusals) and what
// it puts on screen, read back from an offscreen frame in a 2D projection.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "rendering/DirectorGLFixture.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/DrawPrimitives.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Configuration.h"

namespace {

using kiln::Color4B;
using kiln::Color4F;
using kiln::DrawNode;
using kiln::Vec2;
using testsupport::Pixel;

using testsupport::kGreen;
using testsupport::kBlue;
using testsupport::kYellow;
using testsupport::kMagenta;

// Repacks a vertex colour as a Pixel, so that buffer colours can be compared whole, in one
// EXPECT_EQ, instead of channel by channel.
Pixel rgba(const Color4B& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Clockwise, so the perpendiculars of the edges point outwards.
const Vec2 kSquare[] = {{100, 100}, {100, 300}, {300, 300}, {300, 100}};
// Wound the other way round from kSquare, so its edge perpendiculars point inwards. Checks on it
// stick to vertex counts, colours and pixels well away from its edges.
const Vec2 kTriangle[] = {{400, 100}, {600, 100}, {500, 300}};

// Puts one empty draw node into a scene that is already started, so a test only has to add shapes
// and then inspect the buffer or read pixels back.
class DrawNodeTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        // Must follow the base SetUp, which creates the director and its view. With this
        // projection and the 960 by 640 window, point (x, y) lands on framebuffer pixel (x, y),
        // which the pixel probes rely on.
        _director->setProjection(kiln::Director::PROJECTION_2D);
        _node = DrawNode::create();
        ASSERT_NE(_node, nullptr);
        _scene = kiln::Scene::create();
        _scene->addChild(_node);
        // The first frame after this is skipped and presents nothing; pixelsOfNextFrame copes by
        // trying up to three frames until its hook has run.
        _director->runWithScene(_scene);
    }

    // The fixture neither retains nor releases these two pointers, so they are good only while the
    // director holds the scene and the scene holds the node.
    kiln::Scene* _scene = nullptr;
    DrawNode* _node = nullptr;
};

TEST_F(DrawNodeTest, StartsEmptyWithRoomFor512Vertices)
{
    EXPECT_EQ(_node->getBufferCount(), 0);
    EXPECT_EQ(_node->getBufferCapacity(), DrawNode::INITIAL_CAPACITY);
    EXPECT_EQ(_node->getBlendFunc(), kiln::BlendFunc::ALPHA_PREMULTIPLIED);
    ASSERT_NE(_node->getGLProgram(), nullptr);
}

TEST_F(DrawNodeTest, PlainFillIsInsetByHalfAPointAndFringedWithTheFillColour)
{
    _node->drawPolygon(kSquare, 4, Color4F::GREEN, 0, Color4F::RED);
    // An n-sided polygon takes 3 * (n - 2) vertices for the fill and 6 for each edge: for the
    // square 6 + 24 = 30.
    ASSERT_EQ(_node->getBufferCount(), 30);
    const kiln::V2F_C4B_T2F* v = _node->getBuffer();
    // First fill vertex: the corner pulled inwards along its miter (0.5, 0.5).
    EXPECT_FLOAT_EQ(v[0].vertices.x, 100.5f);
    EXPECT_FLOAT_EQ(v[0].vertices.y, 100.5f);
    // The border colour passed is red, but at width 0 no vertex may take it.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(rgba(v[i].colors), rgba(Color4B::GREEN)) << i;
    // The six fill vertices come first in the buffer; a zero coordinate keeps them apart from the
    // edge vertices, which carry 1 or -1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i].texCoords.u, 0.0f) << i;
}

TEST_F(DrawNodeTest, OutlinedFillIsNotInsetAndTheBandCarriesTheBorderColour)
{
    _node->drawPolygon(kSquare, 4, Color4F::GREEN, 1, Color4F::RED);
    ASSERT_EQ(_node->getBufferCount(), 30);
    const kiln::V2F_C4B_T2F* v = _node->getBuffer();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rgba(v[i].colors), rgba(Color4B::GREEN)) << i;
    // The first triangle of the fill uses corners 0, 1 and 2 exactly as given, where a plain fill
    // would start at (100.5, 100.5).
    EXPECT_EQ(v[0].vertices, kSquare[0]);
    EXPECT_EQ(v[1].vertices, kSquare[1]);
    EXPECT_EQ(v[2].vertices, kSquare[2]);
    // The first edge runs from (100, 100) to (100, 300); its outward normal
    // is (-1, 0): inner vertices carry (1, 0), outer ones (-1, 0).
    const kiln::V2F_C4B_T2F& inner0 = v[6];
    // Edge vertices start at index 6, right after the fill. Index 8 belongs to the edge's far end,
    // corner (100, 300).
    const kiln::V2F_C4B_T2F& outer1 = v[8];
    EXPECT_EQ(rgba(inner0.colors), rgba(Color4B::RED));
    // The band reaches the full width to both sides of the edge: corner (100, 100) moves inwards
    // to (101, 101), and corner (100, 300) outwards to (99, 301).
    EXPECT_EQ(inner0.vertices, Vec2(101, 101));
    EXPECT_FLOAT_EQ(inner0.texCoords.u, 1.0f);
    EXPECT_EQ(outer1.vertices, Vec2(99, 301));
    EXPECT_FLOAT_EQ(outer1.texCoords.u, -1.0f);
}

TEST_F(DrawNodeTest, InvisibleBorderMeansAPlainFill)
{
    // A transparent border or a zero width is no outline: the fill is inset.
    _node->drawPolygon(kSquare, 4, Color4F::GREEN, 3, Color4F(1, 0, 0, 0));
    // Had the width of 3 counted as an outline, this would be 100, the untouched corner.
    EXPECT_FLOAT_EQ(_node->getBuffer()[0].vertices.x, 100.5f);
}

TEST_F(DrawNodeTest, PolygonsOfFewerThanThreeVerticesAreRefused)
{
    const Vec2 points[] = {{0, 0}, {10, 0}};
    for (int count : {0, 1, 2, -5}) {
        // The refusal is reported on stdout. Capturing anew in each round proves that every count
        // gets its own message, not just the first.
        testing::internal::CaptureStdout();
        _node->drawPolygon(points, count, Color4F::GREEN, 1, Color4F::RED);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("at least 3 vertices"), std::string::npos) << count;
        EXPECT_EQ(_node->getBufferCount(), 0) << count;
    }
    // A valid count does not help a null array: it is refused as well, and the buffer stays empty.
    _node->drawPolygon(nullptr, 4, Color4F::GREEN, 1, Color4F::RED);
    EXPECT_EQ(_node->getBufferCount(), 0);
}

TEST_F(DrawNodeTest, BufferAtLeastDoublesWhenItMustGrow)
{
    // Asks for room beyond the current count, not for a total: 0 + 500 still fits into 512.
    ASSERT_TRUE(_node->ensureCapacity(500));
    EXPECT_EQ(_node->getBufferCapacity(), 512);
    for (int i = 0; i < 16; ++i)
        _node->drawPolygon(kSquare, 4, Color4F::GREEN, 0, Color4F::RED); // 480 vertices
    _node->drawDot(Vec2(1, 1), 1, Color4F::RED);                          // 486
    _node->drawSegment(Vec2(0, 0), Vec2(5, 0), 1, Color4F::RED);          // 504
    ASSERT_EQ(_node->getBufferCount(), 504);
    EXPECT_EQ(_node->getBufferCapacity(), 512);
    // 504 + 30 = 534 no longer fits into 512. The capacity grows by the larger of itself and the
    // request, here 512 + 512 = 1024.
    _node->drawPolygon(kSquare, 4, Color4F::BLUE, 0, Color4F::RED);
    EXPECT_EQ(_node->getBufferCount(), 534);
    EXPECT_EQ(_node->getBufferCapacity(), 1024);
    // Earlier shapes survive the reallocation.
    EXPECT_EQ(rgba(_node->getBuffer()[0].colors), rgba(Color4B::GREEN));
    EXPECT_EQ(rgba(_node->getBuffer()[533].colors), rgba(Color4B::BLUE));

    // A request larger than the capacity grows by the request itself.
    ASSERT_TRUE(_node->ensureCapacity(5000));
    // 534 + 5000 exceeds 1024, and the request is larger than the capacity, so the result is 1024
    // + 5000 = 6024.
    EXPECT_EQ(_node->getBufferCapacity(), 6024);
}

TEST_F(DrawNodeTest, RequestsBeyondWhatACountHoldsAreRefused)
{
    // Leaves the count at 6, so that adding the largest int32_t below would overflow a 32-bit sum.
    _node->drawDot(Vec2(1, 1), 1, Color4F::RED);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(_node->ensureCapacity(std::numeric_limits<int32_t>::max()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("do not fit"), std::string::npos);
    // A refused request must leave both capacity and count as they were.
    EXPECT_EQ(_node->getBufferCapacity(), 512);
    EXPECT_EQ(_node->getBufferCount(), 6);
    // Zero and negative requests need no room and count as met.
    EXPECT_TRUE(_node->ensureCapacity(0));
    EXPECT_TRUE(_node->ensureCapacity(-1));
}

TEST_F(DrawNodeTest, ATurnStraightBackKeepsFiniteVertices)
{
    // The middle vertex reverses the path: its miter would be infinite.
    const Vec2 spike[] = {{100, 100}, {200, 100}, {100, 100.0f}, {100, 200}};
    // The closing edge runs from (100, 200) back to (100, 100), so the last vertex turns straight
    // back too.
    _node->drawPolygon(spike, 4, Color4F::GREEN, 2, Color4F::RED);
    ASSERT_EQ(_node->getBufferCount(), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(std::isfinite(_node->getBuffer()[i].vertices.x)) << i;
        EXPECT_TRUE(std::isfinite(_node->getBuffer()[i].vertices.y)) << i;
    }
}

TEST_F(DrawNodeTest, ClearEmptiesTheNodeAndTheBufferIsReusedFromTheStart)
{
    _node->drawPolygon(kSquare, 4, Color4F::GREEN, 0, Color4F::RED);
    _node->clear();
    EXPECT_EQ(_node->getBufferCount(), 0);
    EXPECT_EQ(_node->getBufferCapacity(), 512);
    _node->drawPolygon(kTriangle, 3, Color4F::BLUE, 0, Color4F::RED);
    // Three corners give 3 fill vertices and 3 * 6 edge vertices. Blue at index 0 shows that they
    // overwrote the square's.
    EXPECT_EQ(_node->getBufferCount(), 21);
    EXPECT_EQ(rgba(_node->getBuffer()[0].colors), rgba(Color4B::BLUE));
}

TEST_F(DrawNodeTest, DrawsAlsoWithoutVertexArrayObjects)
{
    kiln::Configuration* configuration = kiln::Configuration::getInstance();
    const bool hadVAO = configuration->supportsShareableVAO();
    // The setting is switched off just around create(), so it affects this node and not _node,
    // which SetUp made earlier. It is restored before the ASSERT, because an early return would
    // otherwise leave the shared configuration changed.
    configuration->setShareableVAOEnabled(false);
    DrawNode* node = DrawNode::create();
    configuration->setShareableVAOEnabled(hadVAO);
    ASSERT_NE(node, nullptr);
    // Sharing the frame with a node that does use one, when the driver can.
    _node->drawDot(Vec2(100, 100), 10, Color4F::YELLOW);
    node->drawDot(Vec2(200, 100), 10, Color4F::MAGENTA);
    _scene->addChild(node);
    EXPECT_EQ(pixelsOfNextFrame({{100, 100}, {200, 100}}), (std::vector<Pixel>{kYellow, kMagenta}));
}

TEST_F(DrawNodeTest, DrawsFillsOutlinesDotsAndSegments)
{
    _node->drawPolygon(kSquare, 4, Color4F::GREEN, 4, Color4F::RED);
    _node->drawPolygon(kTriangle, 3, Color4F::BLUE, 0, Color4F::RED);
    _node->drawDot(Vec2(700, 200), 20, Color4F::YELLOW);
    _node->drawSegment(Vec2(100, 500), Vec2(400, 500), 5, Color4F::MAGENTA);

    // The border covers 4 points to each side of the edge, so x = 97 is inside it. The dot's probe
    // lies about 24 from the centre, beyond radius 20. Past the segment's end at x = 400, (402,
    // 500) is 2 away and inside radius 5, while (404, 504) is about 5.7 away and outside.
    expectPixelsOfNextFrame({
        {200, 200, kGreen, "inside the outlined square"},
        {100, 200, testsupport::kRed, "on the square's left edge"},
        {97, 200, testsupport::kRed, "just outside the left edge, in the border"},
        {200, 302, testsupport::kRed, "just outside the top edge, in the border"},
        {50, 50, testsupport::kBlack, "outside everything"},
        {500, 150, kBlue, "inside the plain triangle"},
        {410, 290, testsupport::kBlack, "beside the triangle"},
        {700, 200, kYellow, "the dot's centre"},
        {717, 217, testsupport::kBlack, "the corner of the dot's square, outside its disc"},
        {250, 500, kMagenta, "the segment's midpoint"},
        {402, 500, kMagenta, "inside the segment's round end"},
        {404, 504, testsupport::kBlack, "beyond the round end"},
        {250, 510, testsupport::kBlack, "beside the segment"},
    });
}

TEST_F(DrawNodeTest, ClearRemovesTheShapesFromTheNextFrame)
{
    _node->drawPolygon(kSquare, 4, Color4F::GREEN, 0, Color4F::RED);
    // Presenting the green square first proves that it was on screen, so the black pixel after
    // clear() comes from the clearing.
    ASSERT_EQ(pixelsOfNextFrame({{200, 200}}), std::vector<Pixel>{kGreen});
    _node->clear();
    EXPECT_EQ(pixelsOfNextFrame({{200, 200}}), std::vector<Pixel>{testsupport::kBlack});
    _node->drawPolygon(kSquare, 4, Color4F::BLUE, 0, Color4F::RED);
    EXPECT_EQ(pixelsOfNextFrame({{200, 200}}), std::vector<Pixel>{kBlue});
}

TEST_F(DrawNodeTest, ShapesFollowTheNodeTransform)
{
    // The dot is stored around the node's own origin and the node is moved afterwards, so yellow
    // at (600, 400) shows that the transform is applied when drawing.
    _node->drawDot(Vec2(0, 0), 10, Color4F::YELLOW);
    _node->setPosition(Vec2(600, 400));
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{600, 400}, {10, 10}});
    EXPECT_EQ(pixels, (std::vector<Pixel>{kYellow, testsupport::kBlack}));
}

// Draws through the immediate-mode primitives while the frame renders, and
// notes what the renderer counted for them.
class PrimitivesNode : public kiln::Node {
public:
    explicit PrimitivesNode(std::function<void()> paint)
        : _paint(std::move(paint))
    {
        // The new node goes straight to the autorelease pool: callers must not release it, and
        // must add it to a scene before the pool is drained at the end of a frame.
        autorelease();
    }

    // Only queues the command; _paint runs later, when the renderer reaches it. The command is a
    // member because the renderer is handed its address.
    void draw(kiln::Renderer* renderer, const kiln::Mat4&, bool) override
    {
        _command.init(_globalZOrder);
        _command.func = [this, renderer] {
            // The counters also include whatever was drawn earlier, so the difference across
            // _paint gives this node's share alone.
            const size_t batches = renderer->getDrawnBatches();
            const size_t vertices = renderer->getDrawnVertices();
            _paint();
            _batches = renderer->getDrawnBatches() - batches;
            _vertices = renderer->getDrawnVertices() - vertices;
        };
        renderer->addCommand(&_command);
    }

    size_t _batches = 0;
    size_t _vertices = 0;

private:
    std::function<void()> _paint;
    kiln::CustomCommand _command;
};

class DrawPrimitivesTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    void TearDown() override
    {
        // Goes before the base TearDown, which purges the director and releases the GL view, so
        // that the primitives' GL objects are freed while the context still exists.
        kiln::DrawPrimitives::free();
        DirectorGLFixture::TearDown();
    }

    // Starts a fresh scene around the node and returns the pixels in the order of the points. The
    // node's counts can be read afterwards, as the running scene still holds it.
    std::vector<Pixel> paint(PrimitivesNode* node, const std::vector<std::array<int, 2>>& points)
    {
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(node);
        _director->runWithScene(scene);
        return pixelsOfNextFrame(points);
    }
};

TEST_F(DrawPrimitivesTest, SolidRectFillsFromOriginToDestination)
{
    auto* node = new PrimitivesNode(
        [] { kiln::DrawPrimitives::drawSolidRect(Vec2(100, 100), Vec2(300, 200), Color4F::BLUE); });
    // One probe inside the rectangle, the others just beyond its left, right and top edges.
    EXPECT_EQ(paint(node, {{200, 150}, {99, 150}, {301, 150}, {200, 201}}),
              (std::vector<Pixel>{kBlue, testsupport::kBlack, testsupport::kBlack, testsupport::kBlack}));
    EXPECT_EQ(node->_batches, 1u);
    EXPECT_EQ(node->_vertices, 4u);
}

TEST_F(DrawPrimitivesTest, ThePrimitivesProgramIsLoadedAgainAfterFree)
{
    auto* node = new PrimitivesNode([] {
        // Runs inside the render command, so the drawing call that follows has to load the program
        // itself in the middle of a frame.
        kiln::DrawPrimitives::free();
        kiln::DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F::GREEN);
    });
    EXPECT_EQ(paint(node, {{5, 5}}), std::vector<Pixel>{kGreen});
}

// closingSide is the colour expected at (600, 100), the one probe whose result depends on close.
struct OutlineCase {
    bool close;
    Pixel closingSide;
};

class DrawPolyTest : public DrawPrimitivesTest, public testing::WithParamInterface<OutlineCase> {};

TEST_P(DrawPolyTest, OpenOutlinesLeaveOutTheClosingSide)
{
    // An outline of three sides, or four when closed; the closing side runs
    // along y = 100.5 from x = 700.5 back to 500.5.
    const Vec2 corners[] = {{500.5f, 100.5f}, {500.5f, 300.5f}, {700.5f, 300.5f}, {700.5f, 100.5f}};
    const bool close = GetParam().close;
    // The corners are captured by reference, which holds only because paint() renders the frame
    // before this test body returns.
    auto* node = new PrimitivesNode([&corners, close] { kiln::DrawPrimitives::drawPoly(corners, 4, close); });
    const Pixel white{255, 255, 255, 255};
    // Half coordinates run the lines through pixel centres, so y = 100.5 lights row 100. The last
    // probe, in the middle, stays black because an outline is not filled.
    EXPECT_EQ(paint(node, {{500, 200}, {600, 300}, {600, 100}, {600, 200}}),
              (std::vector<Pixel>{white, white, GetParam().closingSide, testsupport::kBlack}));
    // Closing the outline adds a side but no vertex, so both cases count 4.
    EXPECT_EQ(node->_vertices, 4u);
}

INSTANTIATE_TEST_SUITE_P(Outlines, DrawPolyTest,
                         testing::Values(OutlineCase{false, testsupport::kBlack},
                                         OutlineCase{true, Pixel{255, 255, 255, 255}}));

} // namespace
