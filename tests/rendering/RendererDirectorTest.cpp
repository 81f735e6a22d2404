// The renderer and the GL programs inside a running director: the culling
// test against the window, programs taking the director's projection, group
// commands taking their queue from the director's renderer, and the state
// cache resetting the director's matrix stacks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Shaders.h"
#include "rendering/DirectorGLFixture.h"

namespace {

using kiln::Mat4;
using kiln::Size;
using testsupport::Pixel;

// Draws one quad command over its content box with the world-space colour
// program, as sprites do.
class QuadNode : public kiln::Node {
public:
    static QuadNode* create(const Size& size, kiln::Color4B colour)
    {
        // The reference from new goes to the autorelease pool, so the caller has nothing to
        // release.
        auto* node = new QuadNode(size, colour);
        node->autorelease();
        return node;
    }

    ~QuadNode() override
    {
        kiln::safeRelease(_state);
        kiln::safeRelease(_program);
    }

    void draw(kiln::Renderer* renderer, const Mat4& transform, bool) override
    {
        // The renderer gets the address of _command, which is given the address of _quad, and both
        // are used after draw has returned. They are members for that reason: locals would be gone
        // by the time the queue is run.
        _command.init(_globalZOrder, 0, _state, kiln::BlendFunc::DISABLE, &_quad, 1, transform);
        renderer->addCommand(&_command);
    }

private:
    QuadNode(const Size& size, kiln::Color4B colour)
    {
        setContentSize(size);
        // Positions are in the node's own space; transform moves them later. With Size(100, 50)
        // the top left corner is (0, 50) and the bottom right one (100, 0).
        _quad.tl = {{0, size.height, 0}, colour, {0, 0}};
        _quad.bl = {{0, 0, 0}, colour, {0, 1}};
        _quad.tr = {{size.width, size.height, 0}, colour, {1, 0}};
        _quad.br = {{size.width, 0, 0}, colour, {1, 1}};
        _program = new kiln::GLProgram();
        // A fatal ASSERT cannot be used in a constructor, so a failure is recorded and
        // construction goes on.
        EXPECT_TRUE(_program->initWithByteArrays(kiln::shaders::positionTextureColorNoMvpVert,
                                                 kiln::shaders::positionColorNoMvpFrag));
        EXPECT_TRUE(_program->link());
        // Uniform locations exist once the program is linked, so this has to follow link().
        _program->updateUniforms();
        _state = new kiln::GLProgramState();
        EXPECT_TRUE(_state->init(_program));
    }

    kiln::V3F_C4B_T2F_Quad _quad;
    kiln::GLProgram* _program = nullptr;
    kiln::GLProgramState* _state = nullptr;
    kiln::QuadCommand _command;
};

class RendererDirectorTest : public testsupport::DirectorGLFixture {};

Mat4 placed(float x, float y, float radians = 0, float scale = 1)
{
    // Scales and turns about the origin, then moves by (x, y): the point (w, h) lands at (c*w -
    // s*h + x, s*w + c*h + y).
    const float c = std::cos(radians) * scale;
    const float s = std::sin(radians) * scale;
    return Mat4(c, -s, 0, x, s, c, 0, y, 0, 0, 1, 0, 0, 0, 0, 1);
}

TEST_F(RendererDirectorTest, VisibleOnlyWhenTheBoxReachesIntoTheWindow)
{
    // The table below is worked out for this window size, so any other ends the test here.
    ASSERT_EQ(_director->getWinSize(), Size(960, 640));
    const float quarterTurn = static_cast<float>(M_PI / 2);
    struct Case {
        const char* what;
        Mat4 transform;
        Size size;
        bool visible;
    };
    // Sharing an edge does not count as visible. A box 100 wide at x 960 meets the window in a
    // line and is out; at 959 one point reaches in. The turned cases keep at least ten points from
    // the edge, so rounding in the quarter turn cannot tip them.
    const Case cases[] = {
        {"inside", placed(0, 0), {100, 100}, true},
        {"larger than the window", placed(-100, -100), {2000, 2000}, true},
        {"wholly right", placed(1000, 0), {100, 100}, false},
        {"touching the right edge", placed(960, 0), {100, 100}, false},
        {"one point over the right edge", placed(959, 0), {100, 100}, true},
        {"touching the left edge", placed(-100, 0), {100, 100}, false},
        {"one point over the left edge", placed(-99, 0), {100, 100}, true},
        {"touching the top edge", placed(0, 640), {100, 100}, false},
        {"one point under the top edge", placed(0, 639), {100, 100}, true},
        {"wholly below", placed(0, -300), {100, 100}, false},
        // 200 by 20, turned upright: 20 wide on screen, from x 1040 to 1060.
        {"turned, outside", placed(1060, 300, quarterTurn), {200, 20}, false},
        // The same, from x 950 to 970.
        {"turned, reaching in", placed(970, 300, quarterTurn), {200, 20}, true},
        // 100 by 100 at twice the size, from x 900 to 1100.
        {"scaled, reaching in", placed(900, 0, 0, 2), {100, 100}, true},
        {"scaled, outside", placed(1000, 0, 0, 2), {100, 100}, false},
    };
    kiln::Renderer* renderer = _director->getRenderer();
    for (const Case& c : cases)
        EXPECT_EQ(renderer->checkVisibility(c.transform, c.size), c.visible) << c.what;
}

TEST_F(RendererDirectorTest, QuadsAreProjectedWithTheDirectorsProjection)
{
    kiln::Scene* scene = kiln::Scene::create();
    kiln::Node* node = QuadNode::create(Size(100, 50), kiln::Color4B::RED);
    node->setPosition(200, 300);
    scene->addChild(node);
    _director->runWithScene(scene);

    // The node covers pixels 200 to 299 across and 300 to 349 up. The first three points are two
    // opposite corners and the middle; the other four lie one pixel outside the left, right,
    // bottom and top edges.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{200, 300}, {299, 349}, {250, 325}, {199, 325}, {300, 325},
                                                         {250, 299}, {250, 350}});
    ASSERT_EQ(pixels.size(), 7u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pixels[i], testsupport::kRed) << i;
    for (size_t i = 3; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], testsupport::kBlack) << i;
    EXPECT_EQ(_director->getRenderer()->getDrawnBatches(), 1u);
}

TEST_F(RendererDirectorTest, GroupCommandTakesItsQueueFromTheDirectorsRenderer)
{
    kiln::GroupCommand first;
    kiln::GroupCommand second;
    // Distinct ids other than 0 show that each command took a queue of its own.
    EXPECT_NE(first.getRenderQueueID(), 0);
    EXPECT_NE(first.getRenderQueueID(), second.getRenderQueueID());
    // The next new queue follows the two the commands took.
    EXPECT_EQ(_director->getRenderer()->createRenderQueue(), 3);
}

TEST_F(RendererDirectorTest, InvalidatingTheStateCacheResetsTheMatrixStacks)
{
    const Mat4 moved = placed(5, 6);
    // The push makes this stack one deeper, so the reset is tried on more than a lone matrix. The
    // projection stack just has its top replaced.
    _director->pushMatrix(kiln::MatrixStackType::MODELVIEW);
    _director->loadMatrix(kiln::MatrixStackType::MODELVIEW, moved);
    _director->loadMatrix(kiln::MatrixStackType::PROJECTION, moved);

    kiln::GL::invalidateStateCache();
    for (int type : {kiln::MatrixStackType::MODELVIEW, kiln::MatrixStackType::PROJECTION}) {
        const Mat4 top = _director->getMatrix(type);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(top.m[i], Mat4::IDENTITY.m[i]) << "stack " << type << ", element " << i;
    }
    // Only one matrix is left on the stack.
    _director->popMatrix(kiln::MatrixStackType::MODELVIEW);
    EXPECT_EQ(_director->getMatrix(kiln::MatrixStackType::MODELVIEW).m[12], 0.0f);
}

} // namespace
