/*
 * Checks the commands handed to the renderer without rendering a frame: their kinds and defaults,
 * the material ids of quad commands, the function of a custom command and the queue ids of group
 * commands. A quad command hashes its program, texture and blend factors into an id and keeps it
 * until one of those inputs differs, so the tests call init repeatedly and compare ids. The
 * material tests need a GL context because they use real programs. The group tests each make their
 * own renderer, so that queue ids count from a fresh start.
 */
#include <gtest/gtest.h>

#include <xxhash.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Shaders.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::BlendFunc;
using kiln::Mat4;
using kiln::QuadCommand;
using kiln::RenderCommand;
using kiln::V3F_C4B_T2F_Quad;

using testsupport::kTintFragment;

TEST(RenderCommand, FreshCommandsHaveTheirKindAndDefaults)
{
    const RenderCommand base;
    EXPECT_EQ(base.getType(), RenderCommand::Type::UNKNOWN_COMMAND);
    EXPECT_EQ(base.getGlobalOrder(), 0.0f);

    const QuadCommand quad;
    EXPECT_EQ(quad.getType(), RenderCommand::Type::QUAD_COMMAND);
    EXPECT_EQ(quad.getGlobalOrder(), 0.0f);
    EXPECT_EQ(quad.getMaterialId(), 0u);
    EXPECT_EQ(quad.getTextureId(), 0u);
    EXPECT_EQ(quad.getGLProgramState(), nullptr);
    EXPECT_EQ(quad.getBlendType(), BlendFunc::DISABLE);
    EXPECT_EQ(quad.getQuads(), nullptr);
    EXPECT_EQ(quad.getQuadCount(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(quad.getModelView().m[i], Mat4::IDENTITY.m[i]) << i;

    EXPECT_EQ(kiln::CustomCommand().getType(), RenderCommand::Type::CUSTOM_COMMAND);
}

TEST(RenderCommand, VertexRecordsStartZeroed)
{
    const V3F_C4B_T2F_Quad quad;
    // Any object may be read through unsigned char, so one loop covers all members at once,
    // including any added later.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&quad);
    for (size_t i = 0; i < sizeof(quad); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(RenderCommand, BlendConstantsAreTheGlFactorPairs)
{
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
}

TEST(CustomCommand, RunsItsFunctionAndIsANoOpWithoutOne)
{
    kiln::CustomCommand command;
    command.init(-3.5f);
    EXPECT_EQ(command.getGlobalOrder(), -3.5f);
    // No function is set yet, and calling an empty std::function would throw, so execute has to
    // check for it first.
    command.execute();

    int calls = 0;
    command.func = [&calls] { ++calls; };
    command.execute();
    command.execute();
    EXPECT_EQ(calls, 2);
}

// Provides three programs that share a vertex shader and differ in the fragment shader, with one
// state for each. Only the tint program has a uniform of its own, which is what keeps its commands
// from batching.
class QuadCommandMaterial : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        _program = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionTextureColorNoMvpFrag);
        _otherProgram = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionColorNoMvpFrag);
        _tintProgram = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kTintFragment);
        _state = makeProgramState(_program.get());
        _otherState = makeProgramState(_otherProgram.get());
        _tintState = makeProgramState(_tintProgram.get());
    }

    testsupport::RefPtr<kiln::GLProgram> _program, _otherProgram, _tintProgram;
    testsupport::RefPtr<kiln::GLProgramState> _state, _otherState, _tintState;
    V3F_C4B_T2F_Quad _quads[3];
};

TEST_F(QuadCommandMaterial, IdIsTheHashOfProgramTextureAndBlendFactors)
{
    QuadCommand command;
    // The texture name 7 is just a number here: nothing is drawn, so no such texture has to exist.
    command.init(2.0f, 7, _state.get(), BlendFunc::ALPHA_PREMULTIPLIED, _quads, 3, Mat4::IDENTITY);
    // The hash runs over these 16 bytes, so the order of program, texture, source and destination
    // factor is part of the expected value.
    const uint32_t words[4] = {_program->getProgram(), 7, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    EXPECT_EQ(command.getMaterialId(), XXH32(words, sizeof(words), 0));
    // 0 is kept for commands that must not batch, so a material that can batch needs another id.
    EXPECT_NE(command.getMaterialId(), 0u);
    EXPECT_EQ(command.getGlobalOrder(), 2.0f);
    EXPECT_EQ(command.getQuads(), _quads);
    EXPECT_EQ(command.getQuadCount(), 3);
}

TEST_F(QuadCommandMaterial, ReInitKeepsTheIdUnlessTheMaterialChanges)
{
    QuadCommand command;
    command.init(0.0f, 7, _state.get(), BlendFunc::ALPHA_PREMULTIPLIED, _quads, 3, Mat4::IDENTITY);
    const uint32_t first = command.getMaterialId();

    Mat4 moved;
    Mat4::createTranslation(10.0f, 20.0f, 0.0f, &moved);
    // Order, quads, count and matrix all change here, but none of them is part of the material.
    // Commands that differ only in these can still share a draw call.
    command.init(5.0f, 7, _state.get(), BlendFunc::ALPHA_PREMULTIPLIED, _quads + 1, 2, moved);
    EXPECT_EQ(command.getMaterialId(), first);
    EXPECT_EQ(command.getGlobalOrder(), 5.0f);
    EXPECT_EQ(command.getQuads(), _quads + 1);
    EXPECT_EQ(command.getQuadCount(), 2);
    // The matrix is stored by columns, which puts the x translation in element 12.
    EXPECT_EQ(command.getModelView().m[12], 10.0f);

    // A second state of the same program shares the material.
    auto sameProgramState = makeProgramState(_program.get());
    command.init(0.0f, 7, sameProgramState.get(), BlendFunc::ALPHA_PREMULTIPLIED, _quads, 3, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialId(), first);

    // Each row changes one input of the id and leaves the others as in the first init, so a
    // failure names the input that was left out.
    struct Change {
        const char* what;
        GLuint texture;
        kiln::GLProgramState* state;
        BlendFunc blend;
    };
    const Change changes[] = {
        {"texture", 8, _state.get(), BlendFunc::ALPHA_PREMULTIPLIED},
        {"program", 7, _otherState.get(), BlendFunc::ALPHA_PREMULTIPLIED},
        {"blend source", 7, _state.get(), BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"blend destination", 7, _state.get(), BlendFunc{GL_ONE, GL_ONE}},
    };
    for (const Change& change : changes) {
        // A new command each time has no earlier material to compare with, so its id is computed
        // from these inputs alone.
        QuadCommand other;
        other.init(0.0f, change.texture, change.state, change.blend, _quads, 3, Mat4::IDENTITY);
        EXPECT_NE(other.getMaterialId(), first) << change.what;
        EXPECT_NE(other.getMaterialId(), 0u) << change.what;
        EXPECT_FALSE(other.hasSameMaterial(command)) << change.what;
    }
}

TEST_F(QuadCommandMaterial, StateWithUniformsOfItsOwnNeverBatches)
{
    EXPECT_EQ(_state->getUniformCount(), 0u);
    EXPECT_EQ(_tintState->getUniformCount(), 1u);

    QuadCommand command;
    command.init(0.0f, 7, _tintState.get(), BlendFunc::DISABLE, _quads, 1, Mat4::IDENTITY);
    // The values of such uniforms are not part of the hash, so two commands with equal inputs
    // could still need different ones.
    EXPECT_EQ(command.getMaterialId(), QuadCommand::MATERIAL_ID_DO_NOT_BATCH);
}

TEST_F(QuadCommandMaterial, IdIsOnlyComputedWhenTheMaterialChanges)
{
    QuadCommand command;
    command.init(0.0f, 7, _state.get(), BlendFunc::DISABLE, _quads, 1, Mat4::IDENTITY);
    const uint32_t first = command.getMaterialId();
    ASSERT_NE(first, 0u);

    // The state now carries a uniform of its own, but nothing the command
    // compares has changed: the earlier id stays.
    ASSERT_TRUE(_state->init(_tintProgram.get()));
    // The state is the same pointer as before, and so are texture and blend factors. A command
    // therefore does not notice uniforms gained after its init until its material changes.
    command.init(0.0f, 7, _state.get(), BlendFunc::DISABLE, _quads, 1, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialId(), first);

    // The new texture name forces a fresh computation, which now finds the uniform and yields the
    // id for not batching.
    command.init(0.0f, 8, _state.get(), BlendFunc::DISABLE, _quads, 1, Mat4::IDENTITY);
    EXPECT_EQ(command.getMaterialId(), 0u);
}

class GLProgramTest : public testsupport::GLTestContext {};

TEST_F(GLProgramTest, ShaderThatDoesNotCompileIsRefusedWithTheCompilersLog)
{
    testing::internal::CaptureStdout();
    testsupport::RefPtr<kiln::GLProgram> program(new kiln::GLProgram());
    // The vertex shader is a valid one, so the failure can come only from the fragment source.
    EXPECT_FALSE(program->initWithByteArrays(kiln::shaders::positionTextureColorNoMvpVert, "void main() { nonsense; }"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("failed to compile fragment shader"), std::string::npos) << log;
}

TEST(GroupCommand, LiveCommandsHoldDistinctQueuesAndFreedOnesAreReused)
{
    // Declared before the commands so that it is destroyed after them; they hand their queue ids
    // back to it when they go.
    kiln::Renderer renderer;
    auto first = std::make_unique<kiln::GroupCommand>(&renderer);
    auto second = std::make_unique<kiln::GroupCommand>(&renderer);
    EXPECT_EQ(first->getType(), RenderCommand::Type::GROUP_COMMAND);
    EXPECT_NE(first->getRenderQueueID(), 0);
    EXPECT_NE(second->getRenderQueueID(), 0);
    EXPECT_NE(first->getRenderQueueID(), second->getRenderQueueID());

    const int freed = first->getRenderQueueID();
    // Destroying the command frees its id, and the next command must take that one before a new
    // queue is made.
    first.reset();
    kiln::GroupCommand third(&renderer);
    EXPECT_EQ(third.getRenderQueueID(), freed);
    // No queue was made for the third: the next new one follows the two.
    EXPECT_EQ(renderer.createRenderQueue(), 3);
}

TEST(GroupCommand, InitOnTheOnlyCommandGivesItsIdBack)
{
    kiln::Renderer renderer;
    kiln::GroupCommand command(&renderer);
    const int id = command.getRenderQueueID();
    // init returns the held id and takes one again. With no other id free, it gets the same one.
    command.init(4.0f);
    EXPECT_EQ(command.getRenderQueueID(), id);
    EXPECT_EQ(command.getGlobalOrder(), 4.0f);
    // Had init made another queue, the next id would be 3.
    EXPECT_EQ(renderer.createRenderQueue(), 2);
}

} // namespace
