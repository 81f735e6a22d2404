/*
 * Checks the cache of GL programs and the cache of shared program states, then draws with some
 * built-in programs and reads pixels back. Both caches are process-wide singletons made on first
 * use, so the base fixture destroys them after each test and the next one starts with freshly
 * built programs. A table of expected attributes, uniforms and matrices drives one parameterised
 * test per built-in key. The ownership tests work through reference counts: a pointer from a
 * getter is borrowed from its cache, and a test that needs the object after destroyInstance takes
 * its own reference first.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLProgramStateCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Shaders.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::GLProgram;
using kiln::GLProgramCache;
using kiln::GLProgramState;
using kiln::GLProgramStateCache;
using testsupport::Pixel;
using testsupport::RefPtr;

// Each test builds the caches in its own GL context and drops them after.
class CacheTest : public testsupport::GLTestContext {
protected:
    void TearDown() override
    {
        // Both caches go before the base TearDown, while the test's GL context is still there for
        // the programs they release to delete their GL objects in.
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        GLTestContext::TearDown();
    }
};

// What one built-in program must expose. The attribute list is exact, since the test also compares
// its size with the program's: an attribute the shader gains or loses has to be changed here too.
struct BuiltIn {
    const char* key;
    std::vector<std::string> attributes;
    // Uniforms beyond the built-in matrices; those starting with "KL_" are looked up in a
    // different way from the rest.
    std::vector<std::string> uniforms;
    // Index of the one matrix whose location is checked: the MVP matrix, or the P matrix for the
    // noMVP and NoMV keys, whose vertices skip the model-view step.
    int matrix;
};

const BuiltIn kBuiltIns[] = {
    {"ShaderPositionTextureColor", {"a_position", "a_texCoord", "a_color"}, {}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPositionTextureColor_noMVP", {"a_position", "a_texCoord", "a_color"}, {}, GLProgram::UNIFORM_P_MATRIX},
    {"ShaderPositionTextureColorAlphaTest",
     {"a_position", "a_texCoord", "a_color"},
     {"KL_alpha_value"},
     GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPositionTextureColorAlphaTest_NoMV",
     {"a_position", "a_texCoord", "a_color"},
     {"KL_alpha_value"},
     GLProgram::UNIFORM_P_MATRIX},
    {"ShaderPositionColor", {"a_position", "a_color"}, {}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPositionColor_noMVP", {"a_position", "a_color"}, {}, GLProgram::UNIFORM_P_MATRIX},
    {"ShaderPositionTexture", {"a_position", "a_texCoord"}, {}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPositionTexture_uColor", {"a_position", "a_texCoord"}, {"u_color"}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPositionTextureA8Color", {"a_position", "a_texCoord", "a_color"}, {}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPosition_uColor", {"a_position"}, {"u_color", "u_pointSize"}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderPositionLengthTextureColor", {"a_position", "a_texcoord", "a_color"}, {}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderLabelDFNormal", {"a_position", "a_texCoord", "a_color"}, {"u_textColor"}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderLabelDFGlow",
     {"a_position", "a_texCoord", "a_color"},
     {"u_textColor", "u_effectColor"},
     GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderLabelNormal", {"a_position", "a_texCoord", "a_color"}, {"u_textColor"}, GLProgram::UNIFORM_MVP_MATRIX},
    {"ShaderLabelOutline",
     {"a_position", "a_texCoord", "a_color"},
     {"u_textColor", "u_effectColor"},
     GLProgram::UNIFORM_MVP_MATRIX},
    {"Shader3DPosition", {"a_position"}, {"u_color"}, GLProgram::UNIFORM_MVP_MATRIX},
    {"Shader3DPositionTexture", {"a_position", "a_texCoord"}, {"u_color"}, GLProgram::UNIFORM_MVP_MATRIX},
};

class BuiltInProgramTest : public CacheTest, public ::testing::WithParamInterface<BuiltIn> {};

TEST_P(BuiltInProgramTest, LinksAndExposesItsAttributesAndUniforms)
{
    const BuiltIn& builtIn = GetParam();
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(builtIn.key);
    ASSERT_NE(program, nullptr) << builtIn.key;
    GLint linked = GL_FALSE;
    glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    // Equal sizes together with a hit for each name mean that the two sets match, so an unexpected
    // attribute fails as well.
    EXPECT_EQ(program->getVertexAttribs().size(), builtIn.attributes.size());
    for (const std::string& name : builtIn.attributes)
        EXPECT_NE(program->getVertexAttrib(name), nullptr) << name;
    // The fixed indices hold for every attribute named as the engine names
    // them, and for the draw nodes' texture coordinate.
    const std::pair<const char*, GLuint> fixed[] = {
        {"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}, {"a_texcoord", 2}};
    for (const auto& [name, index] : fixed) {
        // Attributes that a program lacks are skipped: ShaderPositionColor has no texture
        // coordinate, so only indices 0 and 1 are compared for it. drawQuad depends on both
        // spellings sharing index 2, as it feeds one texture coordinate slot whatever the shader
        // calls it.
        if (const kiln::VertexAttrib* attribute = program->getVertexAttrib(name)) {
            EXPECT_EQ(attribute->index, index) << name;
        }
    }

    // "KL_" uniforms are the program's business, never a state's.
    size_t ownUniforms = 0;
    for (const std::string& name : builtIn.uniforms) {
        // rfind with position 0 can match only at the start, so the comparison is a prefix test
        // and adds 1 for each name without "KL_". ShaderPosition_uColor gives 2; the alpha test
        // programs give 0, so their getUniforms() must be empty even though KL_alpha_value has a
        // location.
        ownUniforms += name.rfind("KL_", 0) != 0;
        if (name.rfind("KL_", 0) == 0) {
            EXPECT_NE(program->getUniformLocation(name.c_str()), -1) << name;
        } else {
            EXPECT_NE(program->getUniform(name), nullptr) << name;
        }
    }
    EXPECT_EQ(program->getUniforms().size(), ownUniforms);
    // GL reports -1 for a uniform that is not active in the linked program, so this fails if the
    // shader does not really use the matrix.
    EXPECT_NE(program->getBuiltinUniformLocation(builtIn.matrix), -1);
}

INSTANTIATE_TEST_SUITE_P(Cache, BuiltInProgramTest, ::testing::ValuesIn(kBuiltIns),
                         [](const ::testing::TestParamInfo<BuiltIn>& param) {
                             // googletest accepts only letters, digits and underscores in a
                             // parameter name and needs each name to be unique, so two keys must
                             // not differ only in characters replaced here.
                             std::string name = param.param.key;
                             for (char& c : name) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

TEST_F(CacheTest, UnknownKeyFindsNothing)
{
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("ShaderNobodyMade"), nullptr);
    // The lookup by name gives null for an unknown key too, rather than a state without a program.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderNobodyMade"), nullptr);
}

TEST_F(CacheTest, AddKeepsTheFirstProgramUnderAKey)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    RefPtr<GLProgram> first = makeProgram(kiln::shaders::positionColorVert, kiln::shaders::positionColorFrag);
    // Same sources, but a separate object, so the pointer comparisons below tell which of the two
    // the cache kept.
    RefPtr<GLProgram> second = makeProgram(kiln::shaders::positionColorVert, kiln::shaders::positionColorFrag);

    cache->addGLProgram(first.get(), "GameBoard");
    // One reference is the test's and one the cache's. The refused second program stays at 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    cache->addGLProgram(second.get(), "GameBoard");
    EXPECT_EQ(cache->getGLProgram("GameBoard"), first.get());
    EXPECT_EQ(second->getReferenceCount(), 1u);

    // Built-in keys follow the same rule: adding under one does not replace the engine's program.
    GLProgram* builtIn = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    cache->addGLProgram(second.get(), GLProgram::SHADER_NAME_POSITION_COLOR);
    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR), builtIn);
}

TEST_F(CacheTest, ProgramsAreBuiltOnceAndAgainAfterDestroy)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    EXPECT_EQ(GLProgramCache::getInstance(), cache);
    GLProgram* program = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getReferenceCount(), 1u) << "the cache holds the only reference";
    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP), program);

    // This RefPtr takes over a reference without adding one, so the retain() below supplies the
    // one it will release. The count is then 2, and falls to 1 when the cache lets go.
    RefPtr<GLProgram> kept(program);
    program->retain();
    const GLuint name = program->getProgram();
    GLProgramCache::destroyInstance();
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the cache released its reference";

    GLProgram* rebuilt =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(rebuilt, nullptr);
    // The old program is still alive through kept, so neither its address nor its GL name can be
    // reused, and a difference in either proves a new build.
    EXPECT_NE(rebuilt, kept.get());
    EXPECT_NE(rebuilt->getProgram(), name);
    EXPECT_TRUE(glIsProgram(rebuilt->getProgram()));
}

TEST_F(CacheTest, OneSharedStatePerProgramHeldOnlyByTheCache)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    GLProgramState* state = GLProgramStateCache::getInstance()->getGLProgramState(program);
    ASSERT_NE(state, nullptr);
    // The count of 1 is the cache's own reference; the lookups below return this same state.
    EXPECT_EQ(state->getReferenceCount(), 1u);
    EXPECT_EQ(state->getGLProgram(), program);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), state);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP), state);

    GLProgram* other = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    EXPECT_NE(GLProgramState::getOrCreateWithGLProgram(other), state);

    // A state kept by a node outlives the cache; the cache then builds anew.
    state->retain();
    RefPtr<GLProgramState> kept(state);
    GLProgramStateCache::destroyInstance();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // Only the state cache was destroyed, so program is still valid here as the key for a new
    // state.
    GLProgramState* rebuilt = GLProgramStateCache::getInstance()->getGLProgramState(program);
    EXPECT_NE(rebuilt, kept.get());
    EXPECT_EQ(rebuilt->getReferenceCount(), 1u);
}

// Draws a full-viewport quad with one built-in program and returns the
// centre and corner pixels.
class BuiltInDrawTest : public CacheTest {
protected:
    // texCoords holds one pair per corner in strip order: bottom left, bottom right, top left, top
    // right. setUniforms runs after the program is in use, because glUniform calls act on the
    // current program.
    std::pair<Pixel, Pixel> drawQuad(const char* key, const GLfloat texCoords[8], const GLubyte colour[4],
                                     const std::function<void(GLProgram*)>& setUniforms = {})
    {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
        EXPECT_NE(program, nullptr) << key;
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing program
        // records a failure above and yields two all-zero pixels.
        if (!program)
            return {};
        static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLubyte colours[16] = {colour[0], colour[1], colour[2], colour[3], colour[0], colour[1],
                                     colour[2], colour[3], colour[0], colour[1], colour[2], colour[3],
                                     colour[0], colour[1], colour[2], colour[3]};
        // Opaque black, so a fragment written as (0, 0, 0, 0) can be told from a pixel that the
        // quad never covered.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins(kiln::Mat4::IDENTITY);
        if (setUniforms)
            setUniforms(program);
        // The source replaces the target, alpha included, so the pixels read back are the shader's
        // output unblended.
        kiln::GL::blendFunc(GL_ONE, GL_ZERO);
        kiln::GL::enableVertexAttribs(kiln::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        // With a buffer bound, the pointers below would be read as offsets into it instead of as
        // client memory.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return {pixelAt(kWidth / 2, kHeight / 2), pixelAt(0, 0)};
    }
};

TEST_F(BuiltInDrawTest, PositionColorDrawsTheVertexColour)
{
    const GLfloat texCoords[8] = {};
    const GLubyte green[4] = {0, 255, 0, 255};
    const auto [centre, corner] = drawQuad(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, texCoords, green);
    EXPECT_EQ(centre, (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(corner, (Pixel{0, 255, 0, 255}));
}

TEST_F(BuiltInDrawTest, LengthProgramFillsTheUnitDiscPremultiplied)
{
    // Coordinates run from -1 to 1, so the centre pixel lies near length 0 and the corner near
    // 1.41, outside the unit disc.
    const GLfloat texCoords[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLubyte halfRed[4] = {255, 0, 0, 128};
    const auto [centre, corner] = drawQuad(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, texCoords, halfRed);
    // Red 255 times alpha 128/255 gives 128; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(centre[0], 128, 2);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(corner, (Pixel{0, 0, 0, 0})) << "outside the disc everything is multiplied by 0";
}

TEST_F(BuiltInDrawTest, PositionUColorDrawsTheUniformColour)
{
    const GLfloat texCoords[8] = {};
    // White vertices and a blue uniform: a blue pixel shows that the colour came from u_color and
    // not from the vertex array.
    const GLubyte white[4] = {255, 255, 255, 255};
    const auto [centre, corner] =
        drawQuad(GLProgram::SHADER_NAME_POSITION_U_COLOR, texCoords, white, [](GLProgram* program) {
            program->setUniformLocationWith4f(program->getUniform("u_color")->location, 0, 0, 1, 1);
        });
    EXPECT_EQ(centre, (Pixel{0, 0, 255, 255}));
}

} // namespace
