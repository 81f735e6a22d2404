// Render textures: their size, clearing, nodes drawn into them and read back
// (flipped and not), the sprite that shows them on screen (and nothing else
// of their children), draw calls, clipping inside them, and the refusals
// (bad sizes, an incomplete framebuffer).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "SpriteFixture.h"
#include "rendering/GLTestContext.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/DrawPrimitives.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace {

using kiln::Color4B;
using kiln::Color4F;
using kiln::Image;
using kiln::Node;
using kiln::RenderTexture;
using kiln::Size;
using testsupport::kBlack;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::Pixel;
using testsupport::RefPtr;
using testsupport::SolidRectNode;

// Transparent black, as opposed to the opaque kBlack of an empty window: it shows that nothing was
// drawn into a texture.
constexpr Pixel kClear{0, 0, 0, 0};
const Color4F kTextureGreenFill(0, 1, 0, 1);
const Color4F kTextureRedFill(1, 0, 0, 1);

// Rows are counted as they lie in memory, so whether row 0 is the top or the bottom depends on how
// the image was read. There are four bytes to a pixel: (10, 90) in an image 100 wide starts at
// byte (90 x 100 + 10) x 4 = 36040. Both coordinates must lie within the image.
Pixel pixelAt(const Image& image, int x, int row)
{
    const unsigned char* p = image.getData() + (size_t(row) * size_t(image.getWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureTest : public testsupport::SpriteFixture {
protected:
    // A 100 x 100 render texture holding a red lower half and a green upper
    // half, drawn and executed.
    RenderTexture* redBelowGreen()
    {
        RenderTexture* target = RenderTexture::create(100, 100);
        EXPECT_NE(target, nullptr);
        Node* lower = SolidRectNode::create(Size(100, 50), kTextureRedFill);
        Node* upper = SolidRectNode::create(Size(100, 50), kTextureGreenFill);
        // y runs upwards, so the node at 50 fills the upper half.
        upper->setPosition(0, 50);
        target->begin();
        lower->visit(renderer(), kiln::Mat4::IDENTITY, true);
        upper->visit(renderer(), kiln::Mat4::IDENTITY, true);
        target->end();
        // begin, the visits and end only queue commands; the texture has its picture once the
        // renderer has run them.
        renderer()->render();
        return target;
    }

    kiln::Renderer* renderer() { return _director->getRenderer(); }
};

TEST_F(RenderTextureTest, TextureHasThePixelSizeAndTheSpriteShowsItUpright)
{
    RenderTexture* target = RenderTexture::create(100, 50);
    ASSERT_NE(target, nullptr);
    kiln::Sprite* sprite = target->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), target);
    kiln::Texture2D* texture = sprite->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 100);
    EXPECT_EQ(texture->getPixelsHigh(), 50);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(100, 50));
    EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
    // GL keeps the bottom row first while an unflipped sprite shows the first row at the top, so
    // the picture would appear upside down without the flip.
    EXPECT_TRUE(sprite->isFlippedY());
    // The pixels in the texture are already multiplied by their alpha; a blend that did so again
    // would darken translucent parts.
    EXPECT_TRUE(sprite->getBlendFunc() == kiln::BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(RenderTextureTest, StartsTransparentBlack)
{
    RenderTexture* target = RenderTexture::create(8, 4);
    // No begin, end or render comes before this read, so creating the texture must itself have
    // cleared it.
    RefPtr<Image> image(target->newImage());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 8);
    ASSERT_EQ(image->getHeight(), 4);
    EXPECT_EQ(pixelAt(*image, 0, 0), kClear);
    // The last pixel, diagonally opposite the first, shows that the whole area was cleared.
    EXPECT_EQ(pixelAt(*image, 7, 3), kClear);
}

TEST_F(RenderTextureTest, BeginWithClearFillsWithTheColourClampedByGL)
{
    struct Case {
        Color4F colour;
        Pixel expected;
    };
    // Half intensity is 0.5 x 255 = 127.5, read back as 128. In the last case 2, 7 and 3 are
    // clamped to 1 and -1 to 0.
    const Case cases[] = {
        {{1, 0, 0, 1}, kRed},
        {{0, 0.5f, 0, 0.5f}, {0, 128, 0, 128}},
        {{2, 7, -1, 3}, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour.r << ", " << c.colour.g << ", " << c.colour.b);
        RenderTexture* target = RenderTexture::create(4, 4);
        target->beginWithClear(c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        target->end();
        renderer()->render();
        RefPtr<Image> image(target->newImage());
        EXPECT_EQ(pixelAt(*image, 0, 0), c.expected);
        EXPECT_EQ(pixelAt(*image, 3, 3), c.expected);
        // Drawn pixels are premultiplied; whoever writes the image out must
        // know, or translucent colours come out dark.
        EXPECT_TRUE(image->hasPremultipliedAlpha());

        // Asks GL itself, since a clear colour left over from the texture would tint the next
        // clear of the window.
        GLfloat clearColour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        EXPECT_EQ(clearColour[0], 0.0f) << "the window's clear colour is restored";
        EXPECT_EQ(clearColour[3], 1.0f);
    }
}

TEST_F(RenderTextureTest, NodesDrawnBetweenBeginAndEndLandInTheTextureOnceTheRendererRuns)
{
    RenderTexture* target = RenderTexture::create(100, 100);
    Node* lower = SolidRectNode::create(Size(100, 50), kTextureRedFill);
    target->begin();
    lower->visit(renderer(), kiln::Mat4::IDENTITY, true);
    target->end();

    RefPtr<Image> queued(target->newImage());
    // newImage puts the top row first by default, so row 90 lies near the bottom, inside the area
    // of the red node.
    EXPECT_EQ(pixelAt(*queued, 10, 90), kClear) << "queued commands are not in the texture yet";

    // (10, 10) is inside the node's 100 x 50 area, so red would show up here if the drawing went
    // to the window by mistake.
    Pixel screenBefore{};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, screenBefore.data());
    renderer()->render();
    Pixel screenAfter{};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, screenAfter.data());
    EXPECT_EQ(screenAfter, screenBefore) << "nothing reaches the window";

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 960) << "the window's viewport is restored";
    EXPECT_EQ(viewport[3], 640);

    RefPtr<Image> drawn(target->newImage());
    EXPECT_EQ(pixelAt(*drawn, 10, 90), kRed);
    EXPECT_EQ(pixelAt(*drawn, 10, 10), kClear);
}

// A texture drawn while another is being drawn into gives the outer one its
// viewport back: what follows lands where it belongs in the outer texture,
// and the window's viewport returns at the end.
TEST_F(RenderTextureTest, ATextureDrawnInsideAnotherGivesItsViewportBack)
{
    RenderTexture* outer = RenderTexture::create(200, 200);
    RenderTexture* inner = RenderTexture::create(50, 50);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    Node* red = SolidRectNode::create(Size(50, 50), kTextureRedFill);
    Node* green = SolidRectNode::create(Size(50, 50), kTextureGreenFill);
    green->setPosition(150, 150);
    // The pairs nest like brackets: the inner texture begins and ends between the outer one's
    // begin and end, and each end has to return to what was in force at its begin.
    outer->beginWithClear(0, 0, 0, 0);
    inner->beginWithClear(0, 0, 0, 0);
    red->visit(renderer(), kiln::Mat4::IDENTITY, true);
    inner->end();
    // Visited after the inner end, so it depends on the outer viewport being back. With the inner
    // 50 x 50 viewport still set, the square would shrink to about 37 to 50 and (175, 175) would
    // stay clear.
    green->visit(renderer(), kiln::Mat4::IDENTITY, true);
    outer->end();
    renderer()->render();

    RefPtr<Image> drawnInside(inner->newImage());
    EXPECT_EQ(pixelAt(*drawnInside, 25, 25), kRed);
    // Read without flipping, so that a row number equals the y coordinate used for placing the
    // nodes.
    RefPtr<Image> drawn(outer->newImage(false));
    EXPECT_EQ(pixelAt(*drawn, 175, 175), kGreen) << "the outer texture's own square, in its place";
    EXPECT_EQ(pixelAt(*drawn, 100, 100), kClear);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 960);
    EXPECT_EQ(viewport[3], 640);
}

TEST_F(RenderTextureTest, NewImageFlipsToTopRowFirstOnlyWhenAsked)
{
    RenderTexture* target = redBelowGreen();
    RefPtr<Image> flipped(target->newImage(true));
    RefPtr<Image> asRead(target->newImage(false));
    EXPECT_EQ(pixelAt(*flipped, 50, 0), kGreen) << "top row first";
    EXPECT_EQ(pixelAt(*flipped, 50, 99), kRed);
    EXPECT_EQ(pixelAt(*asRead, 50, 0), kRed) << "GL's bottom row first";
    EXPECT_EQ(pixelAt(*asRead, 50, 99), kGreen);
}

TEST_F(RenderTextureTest, SpriteShowsThePictureUprightOnScreen)
{
    RenderTexture* target = redBelowGreen();
    // The picture of 100 x 100 then covers 250 to 350 across and 150 to 250 up, with the colours
    // meeting at y = 200.
    target->setPosition(300, 200);
    runScene({target});
    // The sprite is centred on the render texture's position.
    expectPixelsOfNextFrame({
        {300, 170, kRed, "lower half"},
        {300, 230, kGreen, "upper half"},
        {300, 260, kBlack, "above the picture"},
    });
}

TEST_F(RenderTextureTest, ChildrenBesidesTheSpriteAreNotDrawn)
{
    RenderTexture* target = RenderTexture::create(10, 10);
    // As large as the window, so wherever the test looks, the child would be seen if it were
    // drawn.
    target->addChild(SolidRectNode::create(Size(960, 640), kTextureRedFill));
    runScene({target});
    expectPixelsOfNextFrame({{100, 100, kBlack, "the extra child"}});
    RefPtr<Image> image(target->newImage());
    EXPECT_EQ(pixelAt(*image, 5, 5), kClear) << "nor is it drawn into the texture";
}

TEST_F(RenderTextureTest, QuadsOfOneTextureDrawnIntoItMergeIntoOneCall)
{
    RenderTexture* source = redBelowGreen();
    kiln::Texture2D* texture = source->getSprite()->getTexture();
    kiln::Sprite* first = kiln::Sprite::createWithTexture(texture);
    kiln::Sprite* second = kiln::Sprite::createWithTexture(texture);
    // The two sprites are 100 wide and stand side by side, filling the 200 x 100 target exactly.
    first->setPosition(50, 50);
    second->setPosition(150, 50);

    RenderTexture* target = RenderTexture::create(200, 100);
    target->beginWithClear(0, 0, 0, 0);
    first->visit(renderer(), kiln::Mat4::IDENTITY, true);
    second->visit(renderer(), kiln::Mat4::IDENTITY, true);
    target->end();
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
    // Each quad is drawn as two triangles of three indices, so two quads make 12.
    EXPECT_EQ(renderer()->getDrawnVertices(), 12u);

    RefPtr<Image> image(target->newImage());
    // Unflipped sprites of the texture show GL's bottom row on top.
    EXPECT_EQ(pixelAt(*image, 50, 80), kGreen);
    // Row 20 is in the upper half of the target, where the unflipped sprite shows the red that was
    // at the bottom of the source.
    EXPECT_EQ(pixelAt(*image, 150, 20), kRed);
}

TEST_F(RenderTextureTest, ClippingWorksInsideARenderTextureWithAStencilBuffer)
{
    RenderTexture* target = RenderTexture::create(100, 100, kiln::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(target, nullptr);
    // The stencil is a 50 x 50 layer at the origin. Its own red must never appear; it only marks
    // where the content may be drawn.
    auto* clipper = kiln::ClippingNode::create(kiln::LayerColor::create(Color4B(255, 0, 0, 255), 50, 50));
    clipper->addChild(SolidRectNode::create(Size(100, 100), kTextureGreenFill));
    target->beginWithClear(0, 0, 0, 0, 1, 0);
    clipper->visit(renderer(), kiln::Mat4::IDENTITY, true);
    target->end();
    renderer()->render();

    RefPtr<Image> image(target->newImage(false));
    // The content covers the whole target, so (25, 25) is green inside the stencil and (75, 75) is
    // clear only because of the clipping.
    EXPECT_EQ(pixelAt(*image, 25, 25), kGreen);
    EXPECT_EQ(pixelAt(*image, 75, 75), kClear);
}

TEST_F(RenderTextureTest, ClippingIntoATextureWithoutStencilNeverShowsTheStencil)
{
    // Created without a depth and stencil format, so there is no stencil buffer to clip with.
    RenderTexture* target = RenderTexture::create(100, 100);
    auto* clipper = kiln::ClippingNode::create(kiln::LayerColor::create(Color4B(255, 0, 0, 255), 50, 50));
    Node* content = SolidRectNode::create(Size(30, 30), kTextureGreenFill);
    // The content covers 60 to 90, wholly outside the stencil's 0 to 50. Working clipping would
    // hide it, so seeing it shows that it was drawn unclipped.
    content->setPosition(60, 60);
    clipper->addChild(content);
    target->begin();
    clipper->visit(renderer(), kiln::Mat4::IDENTITY, true);
    target->end();
    renderer()->render();

    RefPtr<Image> image(target->newImage(false));
    EXPECT_EQ(pixelAt(*image, 25, 25), kClear) << "the red stencil stays invisible";
    EXPECT_EQ(pixelAt(*image, 70, 70), kGreen) << "the content is drawn unclipped";
}

TEST_F(RenderTextureTest, ClearStencilActsAtOnceOnTheBoundFramebufferAndKeepsTheClearValue)
{
    RenderTexture* target = RenderTexture::create(4, 4);
    // A value that neither of the two clears below uses, so that finding it again at the end shows
    // it was restored.
    glClearStencil(3);
    // Draws a 10 x 10 square where the window's stencil holds 1.
    auto drawWhereStencilIsOne = [](const Color4F& colour) {
        glEnable(GL_STENCIL_TEST);
        // Passes only where the stored stencil value equals 1, so the colour at the test pixel
        // reveals what the last clear wrote.
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        kiln::DrawPrimitives::drawSolidRect(kiln::Vec2(0, 0), kiln::Vec2(10, 10), colour);
        glDisable(GL_STENCIL_TEST);
    };
    auto pixel = [] {
        Pixel p{};
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    };

    // The target has not been begun, so the window's framebuffer is bound and its stencil is the
    // one cleared. No render call is needed before the drawing sees it.
    target->clearStencil(1);
    drawWhereStencilIsOne(kTextureRedFill);
    EXPECT_EQ(pixel(), kRed);
    target->clearStencil(0);
    drawWhereStencilIsOne(kTextureGreenFill);
    EXPECT_EQ(pixel(), kRed) << "stencil 0 everywhere: nothing drawn";

    GLint clearValue = -1;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);
    EXPECT_EQ(clearValue, 3);
    // Back to GL's default, so that the odd value does not stay behind in the context.
    glClearStencil(0);
}

TEST_F(RenderTextureTest, ClearDepthRunsThroughTheRendererAndKeepsTheClearValue)
{
    RenderTexture* target = RenderTexture::create(4, 4, kiln::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(target, nullptr);
    const kiln::Mat4 projection = _director->getMatrix(kiln::MatrixStackType::PROJECTION);
    // Differs from both GL's default of 1 and the 0.25 asked for below, so the last check can tell
    // a restored value from either.
    glClearDepthf(0.75f);
    target->clearDepth(0.25f);
    EXPECT_EQ(target->getClearDepth(), 0.25f);
    const kiln::Mat4 after = _director->getMatrix(kiln::MatrixStackType::PROJECTION);
    // Compared bit by bit: the matrix must be the one from before the call, not a recomputed one
    // that is merely close.
    EXPECT_EQ(std::memcmp(after.m, projection.m, sizeof after.m), 0) << "stacks popped again";
    // The depth clear is queued, so its effects on the GL state can be checked only after this.
    renderer()->render();

    GLfloat clearValue = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearValue);
    EXPECT_EQ(clearValue, 0.75f);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glClearDepthf(1);
}

TEST_F(RenderTextureTest, CreationFailsForAnEmptySizeOrAnIncompleteFramebuffer)
{
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    // Not a renderbuffer format: the depth attachment gets no storage.
    EXPECT_EQ(RenderTexture::create(10, 10, kiln::PixelFormat::RGBA8888, GL_RGBA), nullptr);
    // The refused format leaves an error flag in GL. glGetError returns and clears one flag per
    // call and several may be set, so it is asked until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }

    // Starts at -1 so that a query that wrote nothing could not pass for framebuffer 0, the
    // window's.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the window's framebuffer stays bound";
}

} // namespace
