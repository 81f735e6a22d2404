/*
 * Checks a texture atlas first as a container of quads and then as something that draws. The base
 * fixture makes a GL context, a three-texel stripe texture and an atlas with room for ten quads,
 * and the container tests edit that atlas and read its storage back. The drawing fixture adds a
 * program, a renderer and a window-to-clip matrix, then compares pixels after a batch command has
 * gone through the renderer; its tests run once with vertex-array objects and once without. A last
 * test uses a full director to read the batch and vertex counters. Teardown runs in reverse order
 * of setup, so GL objects go before the context they were made in.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kiln/base/Configuration.h"
#include "kiln/renderer/BatchCommand.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Shaders.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "rendering/DirectorGLFixture.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::BatchCommand;
using kiln::BlendFunc;
using kiln::Color4B;
using kiln::Mat4;
using kiln::Texture2D;
using kiln::TextureAtlas;
using kiln::V3F_C4B_T2F_Quad;
using testsupport::Pixel;
using testsupport::RefPtr;

using testsupport::kBlack;
using testsupport::kRed;
using testsupport::kGreen;
using testsupport::kBlue;

// A quad from x0 to x1 over the whole height that samples one texel of a
// three-texel-wide texture.
V3F_C4B_T2F_Quad stripe(float x0, float x1, int texel, float height = 64, Color4B color = Color4B::WHITE)
{
    // Aims at the centre of the texel: 0, 1 and 2 give about 0.167, 0.5 and 0.833. The four
    // corners share this one coordinate, so the whole quad comes out in a single flat colour and
    // one pixel read from its middle stands for all of it.
    const float u = (static_cast<float>(texel) + 0.5f) / 3.0f;
    V3F_C4B_T2F_Quad quad;
    quad.tl = {{x0, height, 0}, color, {u, 0.5f}};
    quad.bl = {{x0, 0, 0}, color, {u, 0.5f}};
    quad.tr = {{x1, height, 0}, color, {u, 0.5f}};
    quad.br = {{x1, 0, 0}, color, {u, 0.5f}};
    return quad;
}

// A quad told apart from others by its first vertex's x.
V3F_C4B_T2F_Quad tagged(float tag)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl.vertices.x = tag;
    return quad;
}

// Compares raw bytes with a default-constructed quad, so one leftover value in a position, colour
// or texture coordinate is enough to fail.
bool isZero(const V3F_C4B_T2F_Quad& quad)
{
    const V3F_C4B_T2F_Quad zero;
    return std::memcmp(&quad, &zero, sizeof(quad)) == 0;
}

// Red, green, blue texels, drawn with nearest filtering.
RefPtr<Texture2D> makeStripesTexture()
{
    // Three texels of four RGBA bytes each, 12 bytes in total, which is the size passed to
    // initWithData for a 3 x 1 image.
    const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    RefPtr<Texture2D> texture(new Texture2D());
    texture->setAliasTexParameters();
    EXPECT_TRUE(texture->initWithData(texels, sizeof(texels), Texture2D::PixelFormat::RGBA8888, 3, 1, kiln::Size()));
    return texture;
}

class TextureAtlasFixture : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked here before more GL work is done.
        if (HasFatalFailure())
            return;
        beforeAtlas();
        // GTEST_SKIP in an override of the hook likewise leaves only the hook. Without this test
        // the setup would go on and build an atlas for a run that has been skipped.
        if (IsSkipped() || HasFatalFailure())
            return;
        _texture = makeStripesTexture();
        _atlas.reset(new TextureAtlas());
        ASSERT_TRUE(_atlas->initWithTexture(_texture.get(), 10));
    }

    void TearDown() override
    {
        // The atlas holds its own reference to the texture, so it goes first; the reset after it
        // then drops the last reference while the context still exists.
        _atlas.reset();
        _texture.reset();
        kiln::GLProgramCache::destroyInstance();
        GLTestContext::TearDown();
    }

    // Runs with the GL context current, before the atlas is made.
    virtual void beforeAtlas() {}

    // Reads through getQuads(), which also marks the quads as changed. That does no harm in the
    // container tests, but in a test about what has been uploaded it would force a new upload.
    float tagAt(ssize_t index) { return _atlas->getQuads()[index].tl.vertices.x; }

    RefPtr<Texture2D> _texture;
    RefPtr<TextureAtlas> _atlas;
};

TEST_F(TextureAtlasFixture, StartsEmptyWithItsTexture)
{
    EXPECT_EQ(_atlas->getTotalQuads(), 0);
    EXPECT_EQ(_atlas->getCapacity(), 10);
    EXPECT_EQ(_atlas->getTexture(), _texture.get());
    // One reference belongs to the fixture's RefPtr and one to the atlas.
    EXPECT_EQ(_texture->getReferenceCount(), 2u);
    EXPECT_EQ(_atlas->getDescription(), "<TextureAtlas | totalQuads = 0>");
}

TEST_F(TextureAtlasFixture, UpdateBeyondTheEndGrowsTheTotal)
{
    const V3F_C4B_T2F_Quad quad = tagged(5);
    // Writing slot 9 of an empty atlas makes the total 9 + 1 = 10. The nine slots before it now
    // count as used although nobody wrote them, so they must hold zeros and not stale memory.
    _atlas->updateQuad(&quad, 9);
    EXPECT_EQ(_atlas->getTotalQuads(), 10);
    for (ssize_t i = 0; i < 9; ++i)
        EXPECT_TRUE(isZero(_atlas->getQuads()[i])) << i;
    EXPECT_EQ(tagAt(9), 5);
    // An index below the total overwrites in place and leaves the total alone.
    _atlas->updateQuad(&quad, 2);
    EXPECT_EQ(_atlas->getTotalQuads(), 10);
}

TEST_F(TextureAtlasFixture, InsertAndRemoveShiftTheQuads)
{
    const V3F_C4B_T2F_Quad a = tagged(1), b = tagged(2), x = tagged(9);
    _atlas->updateQuad(&a, 0);
    _atlas->updateQuad(&b, 1);
    // Inserting at 0 moves both quads up one slot, so tags 1, 2 become 9, 1, 2. Removing index 1
    // afterwards closes the gap and leaves 9, 2.
    _atlas->insertQuad(&x, 0);
    ASSERT_EQ(_atlas->getTotalQuads(), 3);
    EXPECT_EQ(tagAt(0), 9);
    EXPECT_EQ(tagAt(1), 1);
    EXPECT_EQ(tagAt(2), 2);
    _atlas->removeQuadAtIndex(1);
    ASSERT_EQ(_atlas->getTotalQuads(), 2);
    EXPECT_EQ(tagAt(0), 9);
    EXPECT_EQ(tagAt(1), 2);
    // Index 1 is now the last quad, so there is nothing behind it to move and only the total
    // drops.
    _atlas->removeQuadAtIndex(1);
    EXPECT_EQ(_atlas->getTotalQuads(), 1);
    EXPECT_EQ(_atlas->getDescription(), "<TextureAtlas | totalQuads = 1>");
}

TEST_F(TextureAtlasFixture, IndicesOutsideTheStorageAreRefused)
{
    const V3F_C4B_T2F_Quad quad = tagged(3);
    _atlas->updateQuad(&quad, 0);
    // Updates are bounded by the capacity, 0 to 9 here, while inserts and removals are bounded by
    // the quads in use. With one quad stored, an insert at 2 would leave a hole and a removal at 1
    // names an unused slot, so the total stays 1.
    _atlas->updateQuad(&quad, -1);
    _atlas->updateQuad(&quad, 10);
    _atlas->insertQuad(&quad, 2); // past the quads in use
    _atlas->insertQuad(&quad, -1);
    _atlas->removeQuadAtIndex(1);
    _atlas->removeQuadAtIndex(-1);
    EXPECT_EQ(_atlas->getTotalQuads(), 1);

    for (ssize_t i = 1; i < 10; ++i)
        _atlas->updateQuad(&quad, i);
    _atlas->insertQuad(&quad, 0); // full
    EXPECT_EQ(_atlas->getTotalQuads(), 10);

    // The total is clamped to the range from zero to the capacity: 10 + 5 stays 10, and 10 - 20
    // becomes 0 and not -10.
    _atlas->increaseTotalQuadsWith(5);
    EXPECT_EQ(_atlas->getTotalQuads(), 10);
    _atlas->increaseTotalQuadsWith(-20);
    EXPECT_EQ(_atlas->getTotalQuads(), 0);

    // The first argument is the number of quads and the second the starting index. The atlas is
    // empty by now, so a range past the end and a negative count must both simply return.
    _atlas->drawNumberOfQuads(5, 8);
    _atlas->drawNumberOfQuads(-1, 0);
}

TEST_F(TextureAtlasFixture, ResizeKeepsOrTruncatesTheQuads)
{
    for (ssize_t i = 0; i < 6; ++i) {
        const V3F_C4B_T2F_Quad quad = tagged(static_cast<float>(i + 1));
        _atlas->updateQuad(&quad, i);
    }
    // Asking for the capacity it already has counts as success and changes nothing.
    EXPECT_TRUE(_atlas->resizeCapacity(10));
    // Shrinking below the six quads in use drops the last two and lowers the total to match.
    // Growing again must not bring them back: slots 4 and 5, which held tags 5 and 6, are expected
    // to be zero like the rest of the new space.
    EXPECT_TRUE(_atlas->resizeCapacity(4));
    EXPECT_EQ(_atlas->getCapacity(), 4);
    EXPECT_EQ(_atlas->getTotalQuads(), 4);
    EXPECT_TRUE(_atlas->resizeCapacity(20));
    EXPECT_EQ(_atlas->getTotalQuads(), 4);
    EXPECT_EQ(tagAt(3), 4);
    for (ssize_t i = 4; i < 20; ++i)
        EXPECT_TRUE(isZero(_atlas->getQuads()[i])) << i;
    const V3F_C4B_T2F_Quad last = tagged(42);
    _atlas->updateQuad(&last, 19);
    EXPECT_EQ(tagAt(19), 42);
}

TEST_F(TextureAtlasFixture, FailedResizeLeavesAnEmptyAtlasThatRefusesQuads)
{
    // One value lies just above the limit and one below zero. The type is spelled out on -1
    // because the elements of a braced list in a range loop must agree on one type.
    for (ssize_t capacity : {TextureAtlas::MAX_CAPACITY + 1, ssize_t{-1}}) {
        // Gives the atlas storage and a quad again, since the round before left it with a capacity
        // of zero. The failure below therefore has something to lose each time.
        ASSERT_TRUE(_atlas->resizeCapacity(4));
        const V3F_C4B_T2F_Quad quad = tagged(1);
        _atlas->updateQuad(&quad, 0);

        // A refused resize does not keep the old storage: the capacity goes from 4 to 0 and the
        // stored quad is lost. The edits and the draw after it must then cope with having no
        // storage at all.
        EXPECT_FALSE(_atlas->resizeCapacity(capacity));
        EXPECT_EQ(_atlas->getCapacity(), 0);
        EXPECT_EQ(_atlas->getTotalQuads(), 0);
        _atlas->updateQuad(&quad, 0);
        _atlas->insertQuad(&quad, 0);
        _atlas->increaseTotalQuadsWith(1);
        EXPECT_EQ(_atlas->getTotalQuads(), 0);
        _atlas->drawNumberOfQuads(1, 0);
    }
    // It can grow again.
    EXPECT_TRUE(_atlas->resizeCapacity(2));
    EXPECT_TRUE(isZero(_atlas->getQuads()[1]));
}

TEST_F(TextureAtlasFixture, InitRefusesCapacitiesTheIndicesCannotReach)
{
    RefPtr<TextureAtlas> atlas(new TextureAtlas());
    EXPECT_FALSE(atlas->initWithTexture(_texture.get(), TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_EQ(atlas->getCapacity(), 0);
    // A null texture with no room for quads is still a valid start; only the capacity was at fault
    // above.
    EXPECT_TRUE(atlas->initWithTexture(nullptr, 0));
}

TEST_F(TextureAtlasFixture, SetTextureRetainsTheNewAndReleasesTheOld)
{
    auto other = makeStripesTexture();
    _atlas->setTexture(other.get());
    EXPECT_EQ(other->getReferenceCount(), 2u);
    EXPECT_EQ(_texture->getReferenceCount(), 1u);
}

// Draws through a batch command, with and without vertex-array objects.
class TextureAtlasDrawTest : public TextureAtlasFixture, public ::testing::WithParamInterface<bool> {
protected:
    void beforeAtlas() override
    {
        // The mode is chosen here, ahead of the atlas, so that the atlas is set up under the mode
        // being tested. Only the run that wants vertex-array objects can be skipped; the other one
        // needs no driver support.
        kiln::Configuration* configuration = kiln::Configuration::getInstance();
        if (GetParam() && !configuration->supportsShareableVAO())
            GTEST_SKIP() << "the driver has no vertex-array objects";
        configuration->setShareableVAOEnabled(GetParam());
    }

    void SetUp() override
    {
        TextureAtlasFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;

        _program = makeProgram(kiln::shaders::positionTextureColorVert, kiln::shaders::positionTextureColorFrag);
        // Without a director the projection is the identity: the model-view
        // carries the window-to-clip transform.
        Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1, 1, &_ortho);
        _renderer = std::make_unique<kiln::Renderer>();
        _renderer->initGLView();
    }

    void TearDown() override
    {
        // TearDown runs even when SetUp was skipped, so these pointers may still be null here.
        _renderer.reset();
        _program.reset();
        TextureAtlasFixture::TearDown();
    }

    void fillStripes()
    {
        // Covers x from 0 to 48 in three columns 16 wide: red, green, blue. The column from 48 to
        // 64 is left free, so it shows the background until a test puts a quad there.
        for (int i = 0; i < 3; ++i) {
            const V3F_C4B_T2F_Quad quad = stripe(16.0f * i, 16.0f * (i + 1), i);
            _atlas->updateQuad(&quad, i);
        }
    }

    std::vector<Pixel> drawAndRead()
    {
        glClearColor(0, 0, 0, 1);
        // Clearing first makes a quad that is not drawn show up as black and not as the colour
        // left by the previous call.
        glClear(GL_COLOR_BUFFER_BIT);
        BatchCommand command;
        command.init(0, _program.get(), BlendFunc::DISABLE, _atlas.get(), _ortho);
        // The renderer is given the address of a local command, so render() has to run before this
        // function returns.
        _renderer->addCommand(&command);
        _renderer->render();
        // Samples the middle of the four 16-pixel columns, away from the edges where neighbouring
        // quads meet.
        return {pixelAt(8, 32), pixelAt(24, 32), pixelAt(40, 32), pixelAt(56, 32)};
    }

    RefPtr<kiln::GLProgram> _program;
    Mat4 _ortho;
    std::unique_ptr<kiln::Renderer> _renderer;
};

TEST_P(TextureAtlasDrawTest, BatchCommandDrawsEveryQuadWithTheTexture)
{
    fillStripes();
    // This command is only inspected and is not queued; the pixels below come from the one
    // drawAndRead() builds for itself.
    BatchCommand command;
    command.init(3, _program.get(), BlendFunc::ALPHA_PREMULTIPLIED, _atlas.get(), _ortho);
    EXPECT_EQ(command.getType(), kiln::RenderCommand::Type::BATCH_COMMAND);
    EXPECT_EQ(command.getTextureId(), _texture->getName());
    EXPECT_EQ(command.getGlobalOrder(), 3);
    EXPECT_EQ(drawAndRead(), (std::vector<Pixel>{kRed, kGreen, kBlue, kBlack}));
}

TEST_P(TextureAtlasDrawTest, EditsReachTheGPUOnlyThroughTheAtlas)
{
    fillStripes();
    // Taken before the first draw on purpose: that draw uploads the quads and clears the changed
    // mark this call sets. Fetching the pointer later would mark them again and hide the
    // difference being tested.
    V3F_C4B_T2F_Quad* quads = _atlas->getQuads();
    ASSERT_EQ(drawAndRead(), (std::vector<Pixel>{kRed, kGreen, kBlue, kBlack}));

    // Written behind the atlas's back: the uploaded copy still draws.
    quads[0] = stripe(0, 16, 2);
    EXPECT_EQ(drawAndRead()[0], kRed);
    // Asking for the quads marks them changed.
    _atlas->getQuads();
    EXPECT_EQ(drawAndRead()[0], kBlue);

    // The remaining quads move down in storage but keep their own positions, so the first column
    // turns black and the others stay where they are.
    _atlas->removeQuadAtIndex(0);
    EXPECT_EQ(drawAndRead(), (std::vector<Pixel>{kBlack, kGreen, kBlue, kBlack}));
    const V3F_C4B_T2F_Quad last = stripe(48, 64, 0);
    _atlas->insertQuad(&last, 2);
    EXPECT_EQ(drawAndRead(), (std::vector<Pixel>{kBlack, kGreen, kBlue, kRed}));
}

TEST_P(TextureAtlasDrawTest, DrawsAfterGrowing)
{
    fillStripes();
    ASSERT_TRUE(_atlas->resizeCapacity(40));
    const V3F_C4B_T2F_Quad last = stripe(48, 64, 1);
    // Slot 30 lies beyond the first capacity of 10, so drawing it needs buffers that have grown
    // too. The total becomes 31, and the zero quads in slots 3 to 29 have no area and leave no
    // pixels.
    _atlas->updateQuad(&last, 30);
    EXPECT_EQ(drawAndRead(), (std::vector<Pixel>{kRed, kGreen, kBlue, kGreen}));
}

TEST_P(TextureAtlasDrawTest, DrawsARangeOfQuads)
{
    fillStripes();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // No batch command is involved here, so the program, its matrix and the blending must be set
    // by hand before the atlas draws. GL_ONE with GL_ZERO replaces the background with the texel.
    kiln::GL::useProgram(_program->getProgram());
    _program->setUniformsForBuiltins(_ortho);
    kiln::GL::blendFunc(GL_ONE, GL_ZERO);
    // Two quads starting at index 1, which are green and blue; the red one at index 0 is left out.
    _atlas->drawNumberOfQuads(2, 1);
    EXPECT_EQ(pixelAt(8, 32), kBlack);
    EXPECT_EQ(pixelAt(24, 32), kGreen);
    EXPECT_EQ(pixelAt(40, 32), kBlue);
}

TEST_P(TextureAtlasDrawTest, EmptyAtlasDrawsNothing)
{
    // Unbinding first gives a known state: if the empty draw got as far as binding the atlas
    // texture, the state cache would no longer report 0.
    kiln::GL::bindTexture2D(0);
    _atlas->drawQuads();
    EXPECT_EQ(kiln::GL::boundTexture(0), 0u);
    EXPECT_EQ(drawAndRead(), (std::vector<Pixel>{kBlack, kBlack, kBlack, kBlack}));
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, TextureAtlasDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // Names the two runs in the test output, in place of a bare parameter
                             // index.
                             return param.param ? std::string("WithVAO") : std::string("WithoutVAO");
                         });

class TextureAtlasDirectorTest : public testsupport::DirectorGLFixture {
protected:
    void TearDown() override
    {
        // The programs belong to this director's context.
        kiln::GLProgramCache::destroyInstance();
        DirectorGLFixture::TearDown();
    }
};

TEST_F(TextureAtlasDirectorTest, DrawingCountsABatchAndItsVertices)
{
    auto texture = makeStripesTexture();
    RefPtr<TextureAtlas> atlas(new TextureAtlas());
    ASSERT_TRUE(atlas->initWithTexture(texture.get(), 4));
    for (int i = 0; i < 3; ++i) {
        const V3F_C4B_T2F_Quad quad = stripe(16.0f * i, 16.0f * (i + 1), i);
        atlas->updateQuad(&quad, i);
    }
    kiln::GLProgram* program =
        kiln::GLProgramCache::getInstance()->getGLProgram(kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(program, nullptr);

    BatchCommand command;
    command.init(0, program, BlendFunc::DISABLE, atlas.get(), Mat4::IDENTITY);
    kiln::Renderer* renderer = _director->getRenderer();
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    // Three quads of two triangles each give 3 x 6 = 18. The count follows the indices drawn and
    // not the 12 stored corners.
    EXPECT_EQ(renderer->getDrawnVertices(), 18u);
}

} // namespace
