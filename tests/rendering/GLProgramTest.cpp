/*
 * Runs GLProgram against a live GL ES context and checks what reaches the driver by reading
 * uniforms back with glGetUniformfv. A program is built in a fixed order: initialise from sources
 * or files, link, find the built-in uniforms, then use it, since GL writes uniforms to the program
 * in use. To see whether a setter was skipped, a test writes a marker value directly with
 * glUniform and looks whether the marker survives the next setter call. Build failures are checked
 * through the return value and the text captured from standard output. The time uniforms need a
 * running Director, so they have a fixture of their own, while ProgramTest insists that no
 * director exists.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "kiln/base/Director.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/Shaders.h"
#include "rendering/GLTestContext.h"
#include "foundation/DirectorTestSupport.h"
#include "support/TempDir.h"

namespace {

using kiln::GLProgram;
using testsupport::RefPtr;

// KL_MVPMatrix is used without a declaration, so this compiles only because GLProgram supplies
// one. Both attributes feed an output; an attribute without effect could be dropped by the linker
// and would then be missing from the attribute list.
const char* const kPositionVertex = "attribute vec4 a_position;\n"
                                    "attribute vec4 a_color;\n"
                                    "varying vec4 v_color;\n"
                                    "void main() { v_color = a_color; gl_Position = KL_MVPMatrix * a_position; }\n";

// Uses every kind of uniform the tests below need: a single vector, an
// array of vectors and a float.
const char* const kUniformFragment = "uniform vec4 u_color;\n"
                                     "uniform vec4 lights[4];\n"
                                     "uniform float u_scale;\n"
                                     "varying vec4 v_color;\n"
                                     "void main() { gl_FragColor = v_color * u_color * u_scale\n"
                                     "    + lights[0] + lights[1] + lights[2] + lights[3]; }\n";

// Reads GL's own copy of the value, not the program's cache. The buffer holds four floats and GL
// writes as many as the uniform has, so this must not be used for a matrix. A failed query leaves
// the zeros in place.
std::array<GLfloat, 4> uniform4(GLuint program, GLint location)
{
    std::array<GLfloat, 4> value{};
    glGetUniformfv(program, location, value.data());
    return value;
}

// Gives each test a linked program that is already in use. The program member belongs to the
// derived class, so it is destroyed before the window of the base class, while the GL context
// still exists.
class ProgramTest : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would call GL with no context.
        if (HasFatalFailure())
            return;
        // Holds only if earlier tests clean up their director, which BuiltInTimeTest does in its
        // TearDown.
        ASSERT_EQ(kiln::Director::getInstance(), nullptr) << "the built-in matrices must not come from a director";
        _program = makeProgram(kPositionVertex, kUniformFragment);
        // The tests call glUniform directly as well as through the setters, and both act on the
        // program in use.
        _program->use();
    }

    RefPtr<GLProgram> _program;
};

// GL reports an array uniform as "lights[0]"; the list stores it once, as "lights" with size 4.
// Built-in uniforms are kept apart and are reached by their enum value.
TEST_F(ProgramTest, ListsOwnUniformsUnderBareNamesAndLeavesBuiltInsOut)
{
    const kiln::Uniform* lights = _program->getUniform("lights");
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->size, 4);
    EXPECT_EQ(lights->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    EXPECT_EQ(lights->location, _program->getUniformLocation("lights"));
    // Only the list lookup refuses the indexed name. getUniformLocation accepts it, as the test of
    // differing value sizes relies on.
    EXPECT_EQ(_program->getUniform("lights[0]"), nullptr);

    const kiln::Uniform* color = _program->getUniform("u_color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->name, "u_color");
    EXPECT_EQ(color->size, 1);
    ASSERT_NE(_program->getUniform("u_scale"), nullptr);

    // The three are u_color, lights and u_scale. KL_MVPMatrix is active too, but must not be
    // counted.
    EXPECT_EQ(_program->getUniforms().size(), 3u);
    for (const auto& [name, uniform] : _program->getUniforms())
        EXPECT_NE(name.rfind("KL_", 0), 0u) << name;

    // The vertex shader uses the MVP matrix, so it has a location. The projection matrix and the
    // time are used by neither stage, and GL gives -1 for a uniform that is not active.
    EXPECT_NE(_program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), -1);
    EXPECT_EQ(_program->getBuiltinUniformLocation(GLProgram::UNIFORM_P_MATRIX), -1);
    EXPECT_EQ(_program->getBuiltinUniformLocation(GLProgram::UNIFORM_TIME), -1);
}

// The indices must equal the enum constants whatever order the shader declares its attributes in,
// because vertex data is set up by those constants. A name the shader lacks gives null.
TEST_F(ProgramTest, ListsAttributesAtTheirFixedIndices)
{
    const kiln::VertexAttrib* position = _program->getVertexAttrib("a_position");
    const kiln::VertexAttrib* color = _program->getVertexAttrib("a_color");
    ASSERT_NE(position, nullptr);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(position->index, GLProgram::VERTEX_ATTRIB_POSITION);
    EXPECT_EQ(color->index, GLProgram::VERTEX_ATTRIB_COLOR);
    EXPECT_EQ(position->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    EXPECT_EQ(_program->getVertexAttrib("a_texCoord"), nullptr);
    EXPECT_EQ(_program->getVertexAttribs().size(), 2u);
}

// The cache compares with the last value sent through the program, not with what GL holds. Code
// that writes a uniform directly therefore leaves the two out of step until a different value is
// set.
TEST_F(ProgramTest, ValueCacheSkipsARepeatedValueAndSendsAChangedOne)
{
    const GLint location = _program->getUniformLocation("u_color");
    const GLuint name = _program->getProgram();
    _program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(name, location), (std::array<GLfloat, 4>{1, 2, 3, 4}));

    // Changed behind the cache's back: a repeat of the cached value must not
    // reach GL, so the direct value stays.
    glUniform4f(location, 9, 9, 9, 9);
    _program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(name, location), (std::array<GLfloat, 4>{9, 9, 9, 9}));

    // Differs from the cached 1, 2, 3, 4, so it is sent and replaces both the cached value and the
    // 9s in GL.
    _program->setUniformLocationWith4f(location, 5, 6, 7, 8);
    EXPECT_EQ(uniform4(name, location), (std::array<GLfloat, 4>{5, 6, 7, 8}));
    // Going back to an earlier value is a change too.
    _program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uniform4(name, location), (std::array<GLfloat, 4>{1, 2, 3, 4}));
}

// The marker method for a single float: after 0.5 is cached, a direct 2.0 must survive the
// repeated 0.5. Both numbers are exact in binary, so plain equality is enough.
TEST_F(ProgramTest, EveryScalarSetterGoesThroughTheCache)
{
    const GLint location = _program->getUniformLocation("u_scale");
    const GLuint name = _program->getProgram();
    GLfloat value = 0;

    _program->setUniformLocationWith1f(location, 0.5f);
    glGetUniformfv(name, location, &value);
    EXPECT_EQ(value, 0.5f);
    glUniform1f(location, 2.0f);
    _program->setUniformLocationWith1f(location, 0.5f);
    glGetUniformfv(name, location, &value);
    EXPECT_EQ(value, 2.0f);
}

// Callers may pass on the -1 of an inactive uniform without testing it first; neither the float
// nor the integer setter may leave a GL error.
TEST_F(ProgramTest, NegativeLocationSendsNothing)
{
    _program->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    _program->setUniformLocationWith1i(-1, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramTest, ValueOfAnotherSizeAtOneLocationIsSentAndRemembered)
{
    // Each array element has its own location. Writing two elements at the first location also
    // fills the second, which is then read back separately.
    const GLint first = _program->getUniformLocation("lights[0]");
    const GLint second = _program->getUniformLocation("lights[1]");
    const GLuint name = _program->getProgram();
    const GLfloat one[4] = {1, 2, 3, 4};
    const GLfloat two[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    _program->setUniformLocationWith4fv(first, one, 1);
    // The same first element, but a longer value: it differs and must be
    // compared and stored at its own length.
    _program->setUniformLocationWith4fv(first, two, 2);
    EXPECT_EQ(uniform4(name, second), (std::array<GLfloat, 4>{5, 6, 7, 8}));

    // Zeros in lights[1] are the marker: had the repeated eight floats been sent, 5, 6, 7, 8 would
    // be back.
    glUniform4f(second, 0, 0, 0, 0);
    _program->setUniformLocationWith4fv(first, two, 2);
    EXPECT_EQ(uniform4(name, second), (std::array<GLfloat, 4>{0, 0, 0, 0})) << "the longer value is now cached";

    // And shorter again: sent, though its bytes start the cached value.
    glUniform4f(first, 0, 0, 0, 0);
    // The cache now holds eight floats, and these four equal its first half. Comparing only the
    // bytes of the new value would find a match and leave the zeros in GL.
    _program->setUniformLocationWith4fv(first, one, 1);
    EXPECT_EQ(uniform4(name, first), (std::array<GLfloat, 4>{1, 2, 3, 4}));
}

// With no director to supply a projection, the model-view matrix has to arrive unchanged as the
// MVP matrix. Multiplying by the identity is exact, so the floats are compared for equality.
TEST_F(ProgramTest, BuiltInMatricesWithoutADirectorUseTheIdentityProjection)
{
    kiln::Mat4 modelView;
    kiln::Mat4::createTranslation(3, 4, 5, &modelView);
    _program->setUniformsForBuiltins(modelView);
    // A mat4 fills sixteen floats, too many for uniform4.
    GLfloat sent[16] = {};
    glGetUniformfv(_program->getProgram(), _program->getBuiltinUniformLocation(GLProgram::UNIFORM_MVP_MATRIX), sent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sent[i], modelView.m[i]) << i;
}

TEST_F(ProgramTest, DescriptionNamesTheGLObjects)
{
    const std::string description = _program->getDescription();
    // rfind with position 0 matches only at the start, so this is a prefix test. What stands
    // between the prefix and the tail is not compared.
    EXPECT_EQ(description.rfind("<GLProgram = ", 0), 0u) << description;
    // Both shader names are expected to read 0 once the program is linked; only the program name
    // is still a live GL object.
    const std::string tail = " | Program = " + std::to_string(_program->getProgram())
                             + ", VertexShader = 0, FragmentShader = 0>";
    EXPECT_NE(description.find(tail), std::string::npos) << description;
}

// The interval is half open: 0 may occur, 1 may not. The values must also be drawn anew at each
// call of setUniformsForBuiltins.
TEST_F(ProgramTest, RandomValuesLieInTheUnitInterval)
{
    RefPtr<GLProgram> program = makeProgram(kPositionVertex, "void main() { gl_FragColor = KL_Random01; }\n");
    // Takes over from the fixture's program, which SetUp put in use; the built-ins would otherwise
    // go to the wrong program.
    program->use();
    program->setUniformsForBuiltins(kiln::Mat4::IDENTITY);
    const auto first = uniform4(program->getProgram(), program->getBuiltinUniformLocation(GLProgram::UNIFORM_RANDOM01));
    for (GLfloat value : first) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 1.0f);
    }
    program->setUniformsForBuiltins(kiln::Mat4::IDENTITY);
    // Equal vectors would need all four random components to repeat.
    EXPECT_NE(uniform4(program->getProgram(), program->getBuiltinUniformLocation(GLProgram::UNIFORM_RANDOM01)), first);
}

// Breaks one stage at a time and keeps the other valid, so the message must name the stage that is
// really at fault.
TEST_F(ProgramTest, ShaderThatDoesNotCompileIsReportedAndTheProcessGoesOn)
{
    for (const bool brokenVertex : {true, false}) {
        testing::internal::CaptureStdout();
        RefPtr<GLProgram> program(new GLProgram());
        const char* broken = "void main() { nonsense; }";
        // A non-fatal check, so that the capture begun above is always ended, even when the result
        // is wrong.
        EXPECT_FALSE(program->initWithByteArrays(brokenVertex ? broken : kPositionVertex,
                                                 brokenVertex ? kiln::shaders::positionColorFrag : broken));
        const std::string log = testing::internal::GetCapturedStdout();
        const std::string expected =
            brokenVertex ? "failed to compile vertex shader" : "failed to compile fragment shader";
        EXPECT_NE(log.find(expected), std::string::npos) << log;
    }
}

TEST_F(ProgramTest, LinkFailureIsReportedWithTheLinkersLog)
{
    // Each stage compiles alone; the varying's types disagree between them.
    RefPtr<GLProgram> program(new GLProgram());
    // Fatal on purpose: if a stage failed to compile, the link failure below would prove nothing
    // about the varyings.
    ASSERT_TRUE(program->initWithByteArrays("attribute vec4 a_position;\n"
                                            "varying vec2 v_value;\n"
                                            "void main() { v_value = a_position.xy; gl_Position = a_position; }\n",
                                            "varying vec3 v_value;\n"
                                            "void main() { gl_FragColor = vec4(v_value, 1.0); }\n"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->link());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("failed to link: "), std::string::npos) << log;
    // The right-hand side is the length of the message with an empty log. Anything longer means
    // that the linker's text was appended.
    EXPECT_GT(log.size(), std::string("kiln: GLProgram: failed to link: \n").size()) << "the linker's own words follow";
    // A failed link must leave no uniforms or attributes to look up.
    EXPECT_TRUE(program->getUniforms().empty());
    EXPECT_TRUE(program->getVertexAttribs().empty());
}

TEST_F(ProgramTest, BuildsFromShaderFiles)
{
    testsupport::TempDir folder("programs");
    const std::string vertexPath = (folder.path() / "plain.vsh").string();
    const std::string fragmentPath = (folder.path() / "plain.fsh").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(vertexPath) << kPositionVertex;
    std::ofstream(fragmentPath) << kUniformFragment;

    RefPtr<GLProgram> program(new GLProgram());
    ASSERT_TRUE(program->initWithFilenames(vertexPath, fragmentPath));
    ASSERT_TRUE(program->link());
    EXPECT_NE(program->getUniform("u_color"), nullptr);

    // The capture is thrown away; it only keeps the expected error out of the test output.
    testing::internal::CaptureStdout();
    RefPtr<GLProgram> missing(new GLProgram());
    EXPECT_FALSE(missing->initWithFilenames((folder.path() / "absent.vsh").string(), fragmentPath));
    testing::internal::GetCapturedStdout();
}

// One fragment shader and the time uniforms it uses. The flags must agree with the shader text,
// since the linker drops a uniform that no stage uses.
struct TimeCase {
    const char* fragment;
    bool sendsTime;
    bool sendsSin;
    bool sendsCos;
};

class BuiltInTimeTest : public testsupport::GLTestContext, public ::testing::WithParamInterface<TimeCase> {
protected:
    void TearDown() override
    {
        // The director goes first, while the context is still current, and leaves getInstance()
        // null for ProgramTest. It may be missing here, because TearDown also runs when SetUp
        // failed and the test body never started.
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        GLTestContext::TearDown();
    }
};

// After 300 frames at 1/60 s the time is 5 s; each time uniform the program
// uses gets its value, and only those.
TEST_P(BuiltInTimeTest, TimeUniformsFollowTheDirectorsFrames)
{
    kiln::Director::createInstance();
    kiln::Director* director = kiln::Director::getInstance();
    testsupport::ManualClock clock;
    director->setTimeSource(clock.source());
    director->setAnimationInterval(1.0 / 60);
    // The first frame after a start is empty and not counted.
    for (int frame = 0; frame < 400 && director->getTotalFrames() < 300; ++frame) {
        // The clock moves only by hand, one interval per frame, so the result does not depend on
        // how fast the machine is.
        clock.seconds += 1.0 / 60;
        director->mainLoop();
    }
    // The limit of 400 rounds makes a director that stops counting fail here instead of looping
    // for ever.
    ASSERT_EQ(director->getTotalFrames(), 300u);

    RefPtr<GLProgram> program = makeProgram(kPositionVertex, GetParam().fragment);
    program->use();
    program->setUniformsForBuiltins(kiln::Mat4::IDENTITY);

    const GLuint name = program->getProgram();
    const float t = 5.0f;
    if (GetParam().sendsTime) {
        const auto time = uniform4(name, program->getBuiltinUniformLocation(GLProgram::UNIFORM_TIME));
        // The four components are the time divided by 10, the time itself, twice and four times
        // it: for 5 s, 0.5, 5, 10 and 20.
        EXPECT_FLOAT_EQ(time[0], 0.5f);
        EXPECT_FLOAT_EQ(time[1], 5.0f);
        EXPECT_FLOAT_EQ(time[2], 10.0f);
        EXPECT_FLOAT_EQ(time[3], 20.0f);
    } else {
        EXPECT_EQ(program->getBuiltinUniformLocation(GLProgram::UNIFORM_TIME), -1);
    }
    if (GetParam().sendsSin) {
        const auto sinTime = uniform4(name, program->getBuiltinUniformLocation(GLProgram::UNIFORM_SIN_TIME));
        // Only the last component is a sine. The others are the time divided by 8, 4 and 2: 0.625,
        // 1.25 and 2.5.
        EXPECT_FLOAT_EQ(sinTime[0], 0.625f);
        EXPECT_FLOAT_EQ(sinTime[1], 1.25f);
        EXPECT_FLOAT_EQ(sinTime[2], 2.5f);
        EXPECT_NEAR(sinTime[3], std::sin(t), 1e-5);
    }
    if (GetParam().sendsCos) {
        const auto cosTime = uniform4(name, program->getBuiltinUniformLocation(GLProgram::UNIFORM_COS_TIME));
        // Laid out like the sine vector, with half the time in the third place and the cosine in
        // the last.
        EXPECT_FLOAT_EQ(cosTime[2], 2.5f);
        EXPECT_NEAR(cosTime[3], std::cos(t), 1e-5);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The first case uses all three uniforms together. The other two use one alone, which shows that
// sine and cosine are sent even when the plain time has no location.
INSTANTIATE_TEST_SUITE_P(
    Programs, BuiltInTimeTest,
    ::testing::Values(TimeCase{"void main() { gl_FragColor = KL_Time + KL_SinTime + KL_CosTime; }\n", true, true, true},
                      TimeCase{"void main() { gl_FragColor = KL_SinTime; }\n", false, true, false},
                      TimeCase{"void main() { gl_FragColor = KL_CosTime; }\n", false, false, true}));

} // namespace

namespace {

// A shader of the bundle that does not compile is named in the log, so the
// damaged file can be found.
TEST_F(ProgramTest, AShaderFileThatDoesNotCompileIsNamedInTheLog)
{
    testsupport::TempDir folder{"marlwick-shader"};
    const std::string vertex = (folder.path() / "broken.vert").string();
    const std::string fragment = (folder.path() / "fine.frag").string();
    std::ofstream(vertex) << "void main() { this is not glsl }\n";
    std::ofstream(fragment) << "void main() { gl_FragColor = vec4(1.0); }\n";
    // Held by a raw pointer and released by hand below; the checks in between are non-fatal, so
    // the release is always reached.
    auto* program = new GLProgram();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->initWithFilenames(vertex, fragment));
    const std::string log = testing::internal::GetCapturedStdout();
    program->release();
    // The full path is expected in single quotes. Only the vertex file is broken, so that is the
    // one to be named.
    EXPECT_NE(log.find("'" + vertex + "'"), std::string::npos) << log;
    EXPECT_NE(log.find("do not compile"), std::string::npos) << log;
}

} // namespace
