/*
 * Draws a small indexed mesh with MeshCommand and reads back both pixels and GL state to check the
 * result. The fixture uploads the geometry once per test and clears to black, so a sampled pixel
 * is red only where the mesh was drawn. Most tests call execute() directly with no director in
 * existence; the last one creates a director and sends the command through its renderer queue. GL
 * state is shared by everything here, so what a test sets before execute() decides what the checks
 * after it mean.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/MeshCommand.h"
#include "kiln/renderer/Renderer.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::GLProgram;
using kiln::MeshCommand;
using testsupport::Pixel;
using testsupport::RefPtr;

using testsupport::kBlack;
using testsupport::kRed;

// The left half of the viewport as two counter-clockwise (front-facing)
// triangles, drawn in one uniform colour.
class MeshCommandTest : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the GL calls below would run without a working context.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kiln::Director::getInstance(), nullptr);
        GLProgram* program = kiln::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_3D_POSITION);
        ASSERT_NE(program, nullptr);
        _state = makeProgramState(program);
        // Stride 0 means tightly packed, and the null pointer is byte offset 0 into the bound
        // vertex buffer, not client memory.
        _state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE, 0, nullptr);

        // Clip-space positions, used unchanged because the mesh gets an identity matrix. Both
        // triangles, 0-1-2 and 2-1-3, wind counter-clockwise, which the culling tests depend on.
        static const GLfloat corners[] = {-1, -1, 0, 0, -1, 0, -1, 1, 0, 0, 1, 0};
        static const GLushort indices[] = {0, 1, 2, 2, 1, 3};
        glGenBuffers(2, _buffers);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        // With nothing left bound, the command has to bind both buffers itself in order to draw.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // GL objects go before the base class tears down the context. glDeleteBuffers ignores the
        // name 0, so buffers that were never generated do no harm here.
        glDeleteBuffers(2, _buffers);
        _state.reset();
        kiln::GLProgramCache::destroyInstance();
        GLTestContext::TearDown();
    }

    // The mesh in red.
    void initMesh(MeshCommand& mesh)
    {
        // The count is of indices, six for two triangles, not of the four corners. Blending is
        // disabled, so the colour replaces the black exactly.
        mesh.init(0, 0, _state.get(), kiln::BlendFunc::DISABLE, _buffers[0], _buffers[1], GL_TRIANGLES,
                  GL_UNSIGNED_SHORT, 6, kiln::Mat4::IDENTITY);
        mesh.setDisplayColor({1, 0, 0, 1});
    }

    // The mesh spans x from 0 to kWidth / 2, so a quarter of the width is its middle and three
    // quarters lies well outside it.
    Pixel drawnLeft() const { return pixelAt(kWidth / 4, kHeight / 2); }
    Pixel untouchedRight() const { return pixelAt(3 * kWidth / 4, kHeight / 2); }

    RefPtr<kiln::GLProgramState> _state;
    GLuint _buffers[2] = {0, 0};
};

TEST_F(MeshCommandTest, DrawsItsIndexedMeshInTheDisplayColour)
{
    MeshCommand mesh;
    EXPECT_EQ(mesh.getType(), kiln::RenderCommand::Type::MESH_COMMAND);
    initMesh(mesh);
    mesh.execute();
    EXPECT_EQ(drawnLeft(), kRed);
    EXPECT_EQ(untouchedRight(), kBlack);
    EXPECT_EQ(glInteger(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(glInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

struct CullCase {
    GLenum cullFace;
    Pixel expected;
};

class MeshCullTest : public MeshCommandTest, public ::testing::WithParamInterface<CullCase> {};

// The mesh faces the viewer: culling back faces keeps it, culling front
// faces removes it; culling is off again after the draw either way.
TEST_P(MeshCullTest, CullsTheFaceItNamesForItsOwnDrawOnly)
{
    MeshCommand mesh;
    initMesh(mesh);
    mesh.setCullFaceEnabled(true);
    mesh.setCullFace(GetParam().cullFace);
    mesh.execute();
    EXPECT_EQ(drawnLeft(), GetParam().expected);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Only the enable flag is switched off after the draw; the face mode stays as the command set
    // it.
    EXPECT_EQ(glInteger(GL_CULL_FACE_MODE), static_cast<GLint>(GetParam().cullFace));
}

INSTANTIATE_TEST_SUITE_P(Faces, MeshCullTest,
                         ::testing::Values(CullCase{GL_BACK, kRed}, CullCase{GL_FRONT, kBlack},
                                           CullCase{GL_FRONT_AND_BACK, kBlack}));

TEST_F(MeshCommandTest, DepthTestAndWriteHoldForItsDrawOnly)
{
    if (glInteger(GL_DEPTH_BITS) == 0)
        GTEST_SKIP() << "this context has no depth buffer";
    // glClear writes depth only while the depth mask is on, so the mask must be opened before
    // clearing.
    glDepthMask(GL_TRUE);
    glClearDepthf(0.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The mesh lies at z = 0, which the default depth range maps to 0.5. Since 0.5 is not less
    // than the cleared 0.0, GL_LESS rejects every fragment.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);

    MeshCommand mesh;
    initMesh(mesh);
    mesh.setDepthTestEnabled(true);
    mesh.setDepthWriteEnabled(true);
    mesh.execute();
    EXPECT_EQ(drawnLeft(), kBlack) << "every fragment lies behind the cleared depth";
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_FALSE);

    // Depth nearer than the mesh everywhere, but no depth test: drawn.
    glDepthMask(GL_TRUE);
    glClearDepthf(0.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    mesh.setDepthTestEnabled(false);
    mesh.execute();
    EXPECT_EQ(drawnLeft(), kRed);
    // The mask was on before this draw and the command still carries its write flag, so the
    // command turns writing off afterwards rather than putting back the caller's value.
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
}

TEST_F(MeshCommandTest, WithNoStateFlagsLeavesCullingAndDepthAsTheyWere)
{
    // Front-face culling makes the caller's state visible: the mesh is front-facing, so it
    // vanishes unless the command touches culling.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDepthMask(GL_TRUE);
    MeshCommand mesh;
    initMesh(mesh);
    mesh.execute();
    EXPECT_EQ(drawnLeft(), kBlack) << "the caller's front-face culling still applies";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

TEST_F(MeshCommandTest, RendererDrawsItInOrderAndCountsIt)
{
    kiln::Director::createInstance();
    kiln::Renderer* renderer = kiln::Director::getInstance()->getRenderer();
    renderer->initGLView();

    // The queue is given the command's address, so the mesh must stay alive until render() has
    // run.
    MeshCommand mesh;
    initMesh(mesh);
    renderer->addCommand(&mesh);
    renderer->render();
    EXPECT_EQ(drawnLeft(), kRed);
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer->getDrawnVertices(), 6u);
    // SetUp asserts that no director exists, so one left behind would fail the next test of this
    // fixture.
    kiln::Director::getInstance()->purgeDirector();
}

} // namespace
