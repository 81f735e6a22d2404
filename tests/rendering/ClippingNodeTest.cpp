// Clipping nodes: what their content shows inside and outside the stencil
// (whatever the stencil's colour and alpha, nested), the stencil state left
// exactly as it was for what draws next, nesting past the stencil buffer's
// bits, and the stencil following the node into and out of the scene.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <vector>

#include "SpriteFixture.h"
#include "rendering/GLTestContext.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace {

using kiln::ClippingNode;
using kiln::Color4B;
using kiln::Color4F;
using kiln::LayerColor;
using kiln::Node;
using kiln::Size;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::Pixel;
using testsupport::SolidRectNode;

const Color4F kGreenFill(0, 1, 0, 1);
const Color4F kRedFill(1, 0, 0, 1);
const Color4F kBlueFill(0, 0, 1, 1);

// Runs a GL query at its place in the render order.
class ProbeNode : public Node {
public:
    // The probe runs later, when the frame is rendered, so whatever it captures by reference must
    // live until then.
    static ProbeNode* create(std::function<void()> probe)
    {
        auto* node = new ProbeNode();
        node->_probe = std::move(probe);
        node->autorelease();
        return node;
    }

    void draw(kiln::Renderer* renderer, const kiln::Mat4&, bool) override
    {
        // Using the node's own global order keeps the command in its place among siblings, which
        // is what lets a probe see the state left by the node before it.
        _command.init(_globalZOrder);
        // Drawing here merely queues work. A GL query made directly in draw would run before the
        // queued commands of earlier nodes had touched the state.
        _command.func = _probe;
        renderer->addCommand(&_command);
    }

private:
    std::function<void()> _probe;
    // The renderer is handed a pointer and uses it after draw has returned, so the command must be
    // a member and not a local.
    kiln::CustomCommand _command;
};

class ClippingNodeTest : public testsupport::SpriteFixture {
protected:
    // A clipping node at (100, 100) cut to a 200 x 100 layer, holding a
    // green child that covers the whole window.
    ClippingNode* clippedWindow(const Color4B& stencilColour = Color4B(255, 0, 0, 255))
    {
        // The layer starts at the clipping node's origin, so the cut in window coordinates is x
        // 100 to 300 and y 100 to 200.
        ClippingNode* clipper = ClippingNode::create(LayerColor::create(stencilColour, 200, 100));
        clipper->setPosition(100, 100);
        Node* content = SolidRectNode::create(Size(960, 640), kGreenFill);
        // Cancels the clipping node's own position, so the child covers the window from (0, 0).
        // Black outside the stencil is then due to clipping, not to missing content.
        content->setPosition(-100, -100);
        clipper->addChild(content);
        return clipper;
    }
};

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencilWhateverItsColour)
{
    // Opaque, fully transparent and half transparent: the stencil counts by the area it covers, so
    // all three must give the same cut.
    const Color4B stencilColours[] = {Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0), Color4B(10, 20, 30, 128)};
    for (const Color4B& colour : stencilColours) {
        SCOPED_TRACE(testing::Message() << "stencil alpha " << int(colour.a));
        ClippingNode* clipper = clippedWindow(colour);
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(clipper);
        showScene(scene);
        // The samples sit a pixel or two either side of the edges, such as 99 and 101 around the
        // left edge at 100, so a cut that is slightly off shows up.
        expectPixelsOfNextFrame({
            {101, 101, kGreen, "inside, bottom left"},
            {298, 198, kGreen, "inside, top right"},
            {99, 150, kBlack, "left of the stencil"},
            {301, 150, kBlack, "right of the stencil"},
            {150, 201, kBlack, "above the stencil"},
            {150, 99, kBlack, "below the stencil"},
            {600, 500, kBlack, "far outside"},
        });
    }
}

TEST_F(ClippingNodeTest, ChildrenBehindAndInFrontAreBothClipped)
{
    ClippingNode* clipper = ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), 200, 100));
    clipper->setPosition(100, 100);
    Node* behind = SolidRectNode::create(Size(400, 400), kRedFill);
    Node* front = SolidRectNode::create(Size(50, 400), kGreenFill);
    behind->setPosition(-50, -50);
    front->setPosition(0, -50);
    // The front child is added first, so the z orders 1 and -1 decide who covers whom, not the
    // order of adding. A negative z puts a child behind its parent, and the clip must already be
    // in force there.
    clipper->addChild(front, 1);
    clipper->addChild(behind, -1);
    runScene({clipper});
    // In the window the red child spans 50 to 450 both ways and the green one x 100 to 150, y 50
    // to 450. Both black samples lie on a child but outside the stencil.
    expectPixelsOfNextFrame({
        {125, 150, kGreen, "front child over the one behind"},
        {200, 150, kRed, "child behind, inside"},
        {125, 250, kBlack, "front child above the stencil"},
        {320, 150, kBlack, "child behind, right of the stencil"},
    });
}

TEST_F(ClippingNodeTest, NestedClippingShowsTheIntersection)
{
    ClippingNode* outer = ClippingNode::create(LayerColor::create(Color4B(255, 0, 0, 255), 200, 100));
    outer->setPosition(100, 100);
    // The inner stencil covers (200..400, 150..250) in the window.
    ClippingNode* inner = ClippingNode::create(LayerColor::create(Color4B(255, 0, 0, 255), 200, 100));
    inner->setPosition(100, 50);
    Node* content = SolidRectNode::create(Size(960, 640), kGreenFill);
    // Undoes both positions, 100 + 100 across and 100 + 50 up, so the content again covers the
    // window.
    content->setPosition(-200, -150);
    inner->addChild(content);
    outer->addChild(inner);
    runScene({outer});
    // The outer cut is (100..300, 100..200), so the part shared with the inner one is (200..300,
    // 150..200), where the first sample lies.
    expectPixelsOfNextFrame({
        {250, 175, kGreen, "inside both"},
        {150, 125, kBlack, "inside the outer stencil only"},
        {350, 225, kBlack, "inside the inner stencil only"},
        {600, 500, kBlack, "outside both"},
    });
}

TEST_F(ClippingNodeTest, DeepNestingPastTheStencilBitsDrawsTheDeepestUnclippedAndItsStencilUnseen)
{
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // The loop below nests one level more than there are bits, so its count of 9 holds for exactly
    // 8 bits.
    ASSERT_EQ(stencilBits, 8);

    // Eight passes use every bit; the ninth has none left: its red stencil
    // must not show and its content is cut by the enclosing stencils only.
    Node* parent = nullptr;
    ClippingNode* outermost = nullptr;
    for (int level = 0; level < 9; ++level) {
        const bool deepest = level == 8;
        // The sample at (300, 300) tells the cases apart: it is inside the 400 x 400 stencils but
        // outside this 10 x 10 one, so it would be black if the ninth stencil still cut.
        auto* stencil = deepest ? LayerColor::create(Color4B(255, 0, 0, 255), 10, 10)
                                : LayerColor::create(Color4B(255, 255, 255, 255), 400, 400);
        ClippingNode* clipper = ClippingNode::create(stencil);
        // Each clipping node goes inside the one before. The first has no parent and is kept as
        // the root to run.
        if (parent)
            parent->addChild(clipper);
        else
            outermost = clipper;
        parent = clipper;
    }
    // After the loop the parent is the deepest node, so this content sits under all nine. None of
    // them is moved, so no offset is needed.
    parent->addChild(SolidRectNode::create(Size(960, 640), kGreenFill));
    runScene({outermost});
    expectPixelsOfNextFrame({
        {5, 5, kGreen, "inside the deepest stencil"},
        {300, 300, kGreen, "outside the deepest stencil, inside the others"},
        {500, 500, kBlack, "outside every stencil"},
    });
}

// A sprite of a 2 x 1 texture stretched to 200 x 100: its left half opaque,
// its right half fully transparent.
kiln::Sprite* halfTransparentSprite()
{
    const GLubyte texels[] = {255, 255, 255, 255, 0, 0, 0, 0};
    auto* texture = new kiln::Texture2D();
    EXPECT_TRUE(texture->initWithData(texels, sizeof texels, kiln::PixelFormat::RGBA8888, 2, 1, Size(2, 1)));
    // Nearest sampling keeps the two halves sharp at x = 100 under the large scale, instead of a
    // fade from opaque to transparent.
    texture->setAliasTexParameters();
    kiln::Sprite* sprite = kiln::Sprite::createWithTexture(texture);
    // The sprite keeps its own reference, so the one from new is given up, and not before the
    // sprite exists.
    texture->release();
    // With the corner as anchor the sprite covers (0..200, 0..100). A centred anchor would move
    // half of it out of the window.
    sprite->setAnchorPoint(kiln::Vec2(0, 0));
    sprite->setScale(100, 100);
    return sprite;
}

TEST_F(ClippingNodeTest, TexturedStencilCountsEvenItsTransparentTexels)
{
    // No alpha threshold is set on the node, so the sprite's full rectangle marks the stencil,
    // transparent texels included.
    ClippingNode* clipper = ClippingNode::create(halfTransparentSprite());
    clipper->addChild(SolidRectNode::create(Size(960, 640), kGreenFill));
    runScene({clipper});
    expectPixelsOfNextFrame({
        {50, 50, kGreen, "under the opaque half"},
        {150, 50, kGreen, "under the transparent half"},
        {50, 150, kBlack, "above the sprite"},
        {250, 50, kBlack, "right of the sprite"},
    });
}

// The GL stencil and depth-write state, as the clipping node saves it.
struct StencilState {
    GLboolean enabled;
    // Entry i holds the value of the i-th name listed in read(), so the array length and that list
    // must change together.
    std::array<GLint, 8> values;

    static StencilState read()
    {
        StencilState state{};
        state.enabled = glIsEnabled(GL_STENCIL_TEST);
        const GLenum names[] = {GL_STENCIL_WRITEMASK, GL_STENCIL_FUNC,           GL_STENCIL_REF,
                                GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL,           GL_STENCIL_PASS_DEPTH_FAIL,
                                GL_STENCIL_PASS_DEPTH_PASS, GL_DEPTH_WRITEMASK};
        // The depth mask is a boolean state, which glGetIntegerv returns as 0 or 1, so it fits
        // among the integers.
        for (size_t i = 0; i < state.values.size(); ++i)
            glGetIntegerv(names[i], &state.values[i]);
        return state;
    }

    // The defaulted comparison takes in each member, so a field added later is compared without
    // further work.
    bool operator==(const StencilState&) const = default;
};

TEST_F(ClippingNodeTest, StencilStateIsRestoredAndALaterSiblingIsNotClipped)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> tearDown;
    };
    const Case cases[] = {
        // Each sets every value, since state left over from the frame before
        // would hide a value the node failed to restore.
        {"stencil test off",
         [] {
             glDisable(GL_STENCIL_TEST);
             glDepthMask(GL_TRUE);
         },
         [] {}},
        {"stencil test on with its own settings",
         [] {
             // Apart from the function GL_ALWAYS, these values differ from GL's defaults, so a
             // node that reset the state instead of restoring it would be caught.
             glEnable(GL_STENCIL_TEST);
             glDepthMask(GL_FALSE);
             // GL_ALWAYS lets the blue sibling through whatever the stencil buffer holds, although
             // the test is on.
             glStencilFunc(GL_ALWAYS, 0x80, 0xC0);
             glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
             glStencilMask(0x80);
         },
         [] {
             // Returns to GL's defaults, so that the next frame starts without these settings.
             glStencilFunc(GL_ALWAYS, 0, ~0u);
             glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
             glStencilMask(~0u);
             glDisable(GL_STENCIL_TEST);
             glDepthMask(GL_TRUE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StencilState before{};
        StencilState after{};
        // State is set and read in a single command, so nothing can change it in between. The
        // captured locals outlive the frame, which is drawn further down in this loop.
        Node* first = ProbeNode::create([&] {
            c.setUp();
            before = StencilState::read();
        });
        Node* last = ProbeNode::create([&] {
            after = StencilState::read();
            c.tearDown();
        });
        Node* sibling = SolidRectNode::create(Size(50, 50), kBlueFill);
        sibling->setPosition(500, 500);
        kiln::Scene* scene = kiln::Scene::create();
        // The siblings share one z order and so draw in the order added: set up and read, clip,
        // draw the sibling, read again.
        scene->addChild(first);
        scene->addChild(clippedWindow());
        scene->addChild(sibling);
        scene->addChild(last);
        showScene(scene);
        expectPixelsOfNextFrame({
            {150, 150, kGreen, "clipped content"},
            {520, 520, kBlue, "sibling drawn after the clipping node"},
        });
        // Both states are filled in while the frame is rendered, so this comparison has to come
        // after the pixel check.
        EXPECT_TRUE(before == after);
    }
}

TEST_F(ClippingNodeTest, InvisibleNodeQueuesNothing)
{
    ClippingNode* clipper = clippedWindow();
    runScene({clipper});
    kiln::Renderer* renderer = _director->getRenderer();

    clipper->setVisible(false);
    // Visiting by hand and then rendering runs this one node's commands, without the director
    // drawing a frame.
    clipper->visit(renderer, kiln::Mat4::IDENTITY, true);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 0u);

    // The same steps with the node visible must draw something, which shows that the zero above
    // comes from visibility.
    clipper->setVisible(true);
    clipper->visit(renderer, kiln::Mat4::IDENTITY, true);
    renderer->render();
    EXPECT_GT(renderer->getDrawnBatches(), 0u);
}

TEST_F(ClippingNodeTest, ReplacedStencilIsReleasedAndTheNewOneCutsTheNextFrame)
{
    ClippingNode* clipper = clippedWindow();
    LayerColor* old = LayerColor::create(Color4B(255, 0, 0, 255), 200, 100);
    // The test's own reference keeps the old stencil alive after it is replaced, so its count can
    // still be read.
    old->retain();
    clipper->setStencil(old);
    runScene({clipper});
    // Create, retain and setStencil make three references. The one from create belongs to the
    // autorelease pool and is gone once the scene runs.
    EXPECT_EQ(old->getReferenceCount(), 2u) << "ours and the clipping node's";

    LayerColor* replacement = LayerColor::create(Color4B(255, 0, 0, 255), 50, 50);
    clipper->setStencil(replacement);
    EXPECT_EQ(clipper->getStencil(), replacement);
    EXPECT_EQ(old->getReferenceCount(), 1u);
    old->release();
    // The new stencil covers 100 to 150 both ways. The point (200, 180) is inside the old 200 x
    // 100 area and would be green if that were still used.
    expectPixelsOfNextFrame({
        {120, 120, kGreen, "inside the new stencil"},
        {200, 180, kBlack, "inside the old stencil only"},
    });
}

TEST_F(ClippingNodeTest, StencilEntersAndExitsWithTheNode)
{
    Node* stencil = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    // Removing the clipping node may destroy it and drop its reference, and the stencil is still
    // queried after that.
    stencil->retain();
    ClippingNode* clipper = ClippingNode::create(stencil);
    runScene({clipper});
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr) << "the stencil is not a child";

    // The stencil is no child, so the usual walk over children does not reach it: the clipping
    // node must pass enter and exit on itself.
    clipper->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
    stencil->release();
}

// A missing stencil means that nothing passes, not that clipping is off. The sampled point is
// covered by the content, so black there shows the content was held back.
TEST_F(ClippingNodeTest, WithoutAStencilNothingOfTheContentShows)
{
    ClippingNode* clipper = ClippingNode::create();
    ASSERT_NE(clipper, nullptr);
    clipper->addChild(SolidRectNode::create(Size(960, 640), kGreenFill));
    runScene({clipper});
    expectPixelsOfNextFrame({{100, 100, kBlack, "content"}});
}

} // namespace
