/*
 * Sets values on a program state by name, applies the state, and then asks GL itself what arrived,
 * so the checks do not rely on the state's own bookkeeping. The fixture builds one program with a
 * uniform of each supported type and a state on top of it; the tests store uniforms, textures,
 * callbacks or vertex attributes in that state, and nothing is expected in GL until apply runs.
 * The last tests cover how a state decides whether quads can be merged, and the refusal of a null
 * program. Some tests call GL directly, past the engine's record of bindings, and must then
 * invalidate that record.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <string>
#include <vector>

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLProgramStateCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/QuadCommand.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::GLProgram;
using kiln::GLProgramState;
using testsupport::RefPtr;

// KL_MVPMatrix is used but not declared here, so it has to be supplied when the program is built.
// It is not among the 8 uniforms the state counts as the program's own.
const char* const kVertex = "attribute vec4 a_position;\n"
                            "attribute vec2 a_texCoord;\n"
                            "varying vec2 v_texCoord;\n"
                            "void main() { v_texCoord = a_texCoord; gl_Position = KL_MVPMatrix * a_position; }\n";

// One uniform of each type a state can hold, all kept alive by the result.
const char* const kFragment = "uniform int u_int;\n"
                              "uniform float u_float;\n"
                              "uniform vec2 u_vec2;\n"
                              "uniform vec3 u_vec3;\n"
                              "uniform vec4 u_vec4;\n"
                              "uniform mat4 u_mat4;\n"
                              "uniform sampler2D u_first;\n"
                              "uniform sampler2D u_second;\n"
                              "varying vec2 v_texCoord;\n"
                              "void main() {\n"
                              "    gl_FragColor = u_mat4 * u_vec4 + vec4(u_vec3, u_float)\n"
                              "        + vec4(u_vec2, float(u_int), 0.0)\n"
                              "        + texture2D(u_first, v_texCoord) + texture2D(u_second, v_texCoord);\n"
                              "}\n";

// Reads a uniform back from GL. GL writes as many floats as the uniform's type has, up to 16 for a
// mat4, so the buffer has room for the largest before it is cut to count. The -1 filling stays
// visible when the name has no location and GL writes nothing.
std::vector<GLfloat> uniformFloats(GLuint program, const char* name, size_t count)
{
    std::vector<GLfloat> value(16, -1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), value.data());
    value.resize(count);
    return value;
}

// Also reads samplers, whose integer value is the texture unit they sample from.
GLint uniformInt(GLuint program, const char* name)
{
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

class ProgramStateTest : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the programs would be built with no working context.
        if (HasFatalFailure())
            return;
        _program = makeProgram(kVertex, kFragment);
        _state = makeProgramState(_program.get());
    }

    void TearDown() override
    {
        // Covers the names handed out by makeTexture, so tests do not delete textures themselves.
        for (GLuint texture : _textures)
            kiln::GL::deleteTexture(texture);
        // The caches' programs belong to this test's context.
        kiln::GLProgramStateCache::destroyInstance();
        // After the state cache, because states retain their programs, and before the base
        // TearDown, while the context that owns the GL programs still exists.
        kiln::GLProgramCache::destroyInstance();
        GLTestContext::TearDown();
    }

    // Only a name, without size or image. That is enough to check bindings, and these tests draw
    // nothing with it.
    GLuint makeTexture()
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        _textures.push_back(texture);
        return texture;
    }

    std::vector<GLuint> _textures;
    RefPtr<GLProgram> _program;
    RefPtr<GLProgramState> _state;
};

TEST_F(ProgramStateTest, HoldsAValuePerOwnUniformAndAttribute)
{
    EXPECT_EQ(_state->getGLProgram(), _program.get());
    // Six plain values, from int to mat4, and two samplers.
    EXPECT_EQ(_state->getUniformCount(), 8u);
    EXPECT_EQ(_state->getVertexAttribCount(), 2u);
    // One reference is the fixture's and one the state's.
    EXPECT_EQ(_program->getReferenceCount(), 2u) << "the state retains its program";
}

TEST_F(ProgramStateTest, ApplySendsEachValueAsItsUniformsType)
{
    kiln::Mat4 matrix;
    // A translation is not symmetric, so a matrix sent transposed would fail the comparison below.
    kiln::Mat4::createTranslation(1, 2, 3, &matrix);
    _state->setUniformInt("u_int", 7);
    _state->setUniformFloat("u_float", 0.25f);
    _state->setUniformVec2("u_vec2", kiln::Vec2(1, 2));
    _state->setUniformVec3("u_vec3", kiln::Vec3(3, 4, 5));
    _state->setUniformVec4("u_vec4", kiln::Vec4(6, 7, 8, 9));
    _state->setUniformMat4("u_mat4", matrix);
    _state->apply(kiln::Mat4::IDENTITY);

    const GLuint program = _program->getProgram();
    // Applying also makes the program current; the caller does not have to call use first.
    EXPECT_EQ(kiln::GL::currentProgram(), program);
    EXPECT_EQ(uniformInt(program, "u_int"), 7);
    EXPECT_EQ(uniformFloats(program, "u_float", 1), (std::vector<GLfloat>{0.25f}));
    EXPECT_EQ(uniformFloats(program, "u_vec2", 2), (std::vector<GLfloat>{1, 2}));
    EXPECT_EQ(uniformFloats(program, "u_vec3", 3), (std::vector<GLfloat>{3, 4, 5}));
    EXPECT_EQ(uniformFloats(program, "u_vec4", 4), (std::vector<GLfloat>{6, 7, 8, 9}));
    EXPECT_EQ(uniformFloats(program, "u_mat4", 16), std::vector<GLfloat>(matrix.m, matrix.m + 16));
}

TEST_F(ProgramStateTest, NameTheProgramDoesNotHaveChangesNothing)
{
    _state->setUniformFloat("u_float", 0.5f);
    // An unknown name is ignored: it neither adds an entry nor disturbs the value stored just
    // before it.
    _state->setUniformFloat("u_missing", 3.0f);
    _state->apply(kiln::Mat4::IDENTITY);
    EXPECT_EQ(uniformFloats(_program->getProgram(), "u_float", 1), (std::vector<GLfloat>{0.5f}));
    EXPECT_EQ(_state->getUniformCount(), 8u);
}

TEST_F(ProgramStateTest, TexturesTakeUnitsFromOneAndBindThere)
{
    const GLuint first = makeTexture();
    const GLuint second = makeTexture();
    _state->setUniformTexture("u_first", first);
    _state->setUniformTexture("u_second", second);
    // Gives unit 0 a known binding, so the loop below can show that applying the state leaves that
    // unit alone.
    kiln::GL::bindTexture2D(0);
    _state->apply(kiln::Mat4::IDENTITY);

    const GLuint program = _program->getProgram();
    EXPECT_EQ(uniformInt(program, "u_first"), 1);
    EXPECT_EQ(uniformInt(program, "u_second"), 2);
    // Switches to each unit and reads the real binding: the first sampler set gets unit 1, the
    // second unit 2.
    for (const auto& [unit, texture] : {std::pair<GLenum, GLuint>{1, first}, {2, second}, {0, 0}}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(static_cast<GLuint>(glInteger(GL_TEXTURE_BINDING_2D)), texture) << "unit " << unit;
    }
    // The loop changed the active unit directly in GL, so the engine's record of it is out of date
    // and must be dropped before other code relies on it.
    kiln::GL::invalidateStateCache();
}

TEST_F(ProgramStateTest, SamplerSetAgainKeepsItsUnit)
{
    const GLuint first = makeTexture();
    const GLuint replacement = makeTexture();
    _state->setUniformTexture("u_first", first);
    // Replaces the texture but takes no new unit. If it did, u_first would read 2 and u_second 3.
    _state->setUniformTexture("u_first", replacement);
    _state->setUniformTexture("u_second", makeTexture());
    _state->apply(kiln::Mat4::IDENTITY);

    EXPECT_EQ(uniformInt(_program->getProgram(), "u_first"), 1);
    EXPECT_EQ(uniformInt(_program->getProgram(), "u_second"), 2);
    EXPECT_EQ(kiln::GL::boundTexture(1), replacement);
}

TEST_F(ProgramStateTest, CallbackRunsInPlaceOfTheValueUntilAValueIsSet)
{
    std::vector<std::string> calls;
    // The callback does the upload itself, as no stored value is sent for this uniform. It refers
    // to the local list, so it must not run after this test ends.
    _state->setUniformCallback("u_float", [&](GLProgram* program, kiln::Uniform* uniform) {
        calls.push_back(uniform->name);
        program->setUniformLocationWith1f(uniform->location, 0.75f);
    });
    _state->apply(kiln::Mat4::IDENTITY);
    EXPECT_EQ(calls, (std::vector<std::string>{"u_float"}));
    EXPECT_EQ(uniformFloats(_program->getProgram(), "u_float", 1), (std::vector<GLfloat>{0.75f}));

    // Setting a value drops the callback: the next apply sends 0.125 and the list of calls stays
    // at one entry.
    _state->setUniformFloat("u_float", 0.125f);
    _state->apply(kiln::Mat4::IDENTITY);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(uniformFloats(_program->getProgram(), "u_float", 1), (std::vector<GLfloat>{0.125f}));
}

TEST_F(ProgramStateTest, AttributesNeverGivenLeaveTheEnabledOnesAlone)
{
    const uint32_t callerFlags = kiln::GL::VERTEX_ATTRIB_FLAG_POSITION | kiln::GL::VERTEX_ATTRIB_FLAG_COLOR;
    // Stands for a caller that has set up its own attributes. A state that was given none must not
    // replace them.
    kiln::GL::enableVertexAttribs(callerFlags);
    _state->apply(kiln::Mat4::IDENTITY);
    EXPECT_EQ(kiln::GL::enabledVertexAttribs(), callerFlags);
    EXPECT_EQ(_state->getVertexAttribsFlags(), 0u);
}

TEST_F(ProgramStateTest, GivenAttributesAreEnabledAndPointed)
{
    // Static, because the state is handed only the address and GL is pointed straight at this
    // memory.
    static const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1};
    _state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    bool positionFed = false;
    // The callback takes the place of a pointer. It feeds nothing to GL here, yet the attribute
    // still counts as given and is enabled.
    _state->setVertexAttribCallback("a_position", [&](kiln::VertexAttrib* attribute) {
        positionFed = attribute->index == GLProgram::VERTEX_ATTRIB_POSITION;
    });
    _state->setVertexAttribPointer("a_missing", 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    // Enabled beforehand and not given to the state, so the exact comparison below shows that
    // apply replaces the enabled set instead of adding to it.
    kiln::GL::enableVertexAttribs(kiln::GL::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound GL takes the pointer as a memory address; with one bound it would be an
    // offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    _state->apply(kiln::Mat4::IDENTITY);

    const uint32_t expected = kiln::GL::VERTEX_ATTRIB_FLAG_POSITION | kiln::GL::VERTEX_ATTRIB_FLAG_TEX_COORD;
    EXPECT_EQ(_state->getVertexAttribsFlags(), expected);
    EXPECT_EQ(kiln::GL::enabledVertexAttribs(), expected);
    EXPECT_TRUE(positionFed);
    GLvoid* pointer = nullptr;
    glGetVertexAttribPointerv(GLProgram::VERTEX_ATTRIB_TEX_COORD, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, texCoords);
}

TEST_F(ProgramStateTest, QuadsWithOwnUniformsAreNeverMergedButSharedBuiltInStatesAre)
{
    kiln::V3F_C4B_T2F_Quad quad{};
    kiln::QuadCommand own;
    own.init(0, 1, _state.get(), kiln::BlendFunc::DISABLE, &quad, 1, kiln::Mat4::IDENTITY);
    // Another quad could need different uniform values, so a state with uniforms of its own gets
    // the id that keeps its quads apart.
    EXPECT_EQ(own.getMaterialId(), kiln::QuadCommand::MATERIAL_ID_DO_NOT_BATCH);

    GLProgramState* shared =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getUniformCount(), 0u);
    kiln::QuadCommand first, second;
    first.init(0, 1, shared, kiln::BlendFunc::DISABLE, &quad, 1, kiln::Mat4::IDENTITY);
    second.init(0, 1, shared, kiln::BlendFunc::DISABLE, &quad, 1, kiln::Mat4::IDENTITY);
    // Needed beside the equality check, since two commands that both refuse batching would have
    // equal ids as well.
    EXPECT_NE(first.getMaterialId(), kiln::QuadCommand::MATERIAL_ID_DO_NOT_BATCH);
    EXPECT_EQ(first.getMaterialId(), second.getMaterialId());
}

TEST_F(ProgramStateTest, NullProgramIsRefused)
{
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
    // Checks init apart from create, so both ways of making a state turn a null program down.
    GLProgramState state;
    EXPECT_FALSE(state.init(nullptr));
}

} // namespace
