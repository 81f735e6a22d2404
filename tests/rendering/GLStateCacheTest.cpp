/*
 * Checks the GL state cache, which remembers the current program, blend factors, texture bindings,
 * enabled attributes and vertex array so that repeated calls can be skipped. The usual pattern is
 * to set a value through the cache, change it directly in GL and repeat the cached call: if the
 * direct change survives, the call was skipped. The opposite is checked after an invalidation or a
 * deletion, when the same call has to reach GL again. The last test compares Configuration with
 * what the driver itself reports.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "kiln/base/Configuration.h"
#include "kiln/renderer/GLExtensions.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Shaders.h"
#include "rendering/GLTestContext.h"

// Each test changes GL behind the cache's back and reads GL's own state to
// see whether the next cache call reached GL or was skipped.
namespace {

namespace GL = kiln::GL;

// Adds two texture names to the GL context. The cache outlives a single test, so whatever a test
// leaves in it has to be forgotten before the next one.
class GLStateCacheTest : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        if (HasFatalFailure())
            return;
        glGenTextures(2, _textures);
    }

    void TearDown() override
    {
        // Deletes directly in GL, so the cache may still hold these names until the invalidation
        // that follows. GL ignores a name that is already deleted, so a test may delete its
        // textures itself.
        glDeleteTextures(2, _textures);
        GL::invalidateStateCache();
        GLTestContext::TearDown();
    }

    // Leaves the given unit active without telling the cache. Check the active unit before calling
    // this, not after.
    static GLint boundOnUnit(GLuint unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        return glInteger(GL_TEXTURE_BINDING_2D);
    }

    // Asks GL rather than the cache; the answer is for the vertex array bound at that moment.
    static bool attribEnabled(GLuint index)
    {
        GLint enabled = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }

    GLuint _textures[2] = {0, 0};
};

TEST_F(GLStateCacheTest, SameProgramIsNotUsedTwice)
{
    auto program = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionColorNoMvpFrag);
    const GLuint name = program->getProgram();
    GL::useProgram(name);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(name));
    EXPECT_EQ(GL::currentProgram(), name);

    // GL now has no program in use while the cache still holds the name. A 0 after the next call
    // proves that it was skipped.
    glUseProgram(0);
    GL::useProgram(name);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), 0) << "the repeated call reached GL";

    GL::invalidateStateCache();
    // kUnknown stands for no known value and matches no real program, so the next useProgram goes
    // through.
    EXPECT_EQ(GL::currentProgram(), GL::kUnknown);
    GL::useProgram(name);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(name));
}

// GL may give a deleted program's name to a new one. If the cache kept the old name, using the new
// program would be mistaken for a repeat and skipped.
TEST_F(GLStateCacheTest, DeletingTheCurrentProgramForgetsIt)
{
    auto program = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionColorNoMvpFrag);
    const GLuint name = program->getProgram();
    GL::useProgram(name);
    // A fresh program gets a name different from the one in use, so deleting it must leave the
    // cached name alone.
    GL::deleteProgram(glCreateProgram());
    EXPECT_EQ(GL::currentProgram(), name) << "another program was deleted";

    program.reset(); // deletes its GL program through the cache
    EXPECT_EQ(GL::currentProgram(), GL::kUnknown);
}

TEST_F(GLStateCacheTest, BlendOffForOneZeroAndOnForEveryOtherPair)
{
    // With factors one and zero the result is the source colour alone, the same as no blending, so
    // the cache turns blending off instead.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The marker here is the enable flag: it stays on only if the repeated pair is skipped.
    glEnable(GL_BLEND);
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the repeated pair reached GL";

    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // Turns blending off from a state in which it was really on, which the first call of the test
    // need not have done.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Disabling leaves the factors alone; a pair differing in one factor
    // still reaches GL.
    GL::blendFunc(GL_SRC_ALPHA, GL_ZERO);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ZERO);
}

// Bindings are remembered per unit, and the active unit apart from them. A unit is made active
// only when a texture really has to be bound on it.
TEST_F(GLStateCacheTest, TextureUnitIsSwitchedOnlyWhenABindingIsMade)
{
    const GLuint t = _textures[0];
    const GLuint u = _textures[1];
    GL::bindTexture2DN(0, t);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // The same texture as on unit 0, yet it must be bound again, since each unit has its own
    // binding.
    GL::bindTexture2DN(1, t);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t));
    EXPECT_EQ(GL::activeTextureUnit(), static_cast<GLenum>(GL_TEXTURE1));

    // A repeat makes no call at all.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2DN(1, t);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), 0);

    // Unit 0 already holds t: the active unit is not touched either.
    GL::bindTexture2D(t);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);

    // Unit 1 is still active, so unit 0 has to be selected before the bind; otherwise u would
    // replace the texture on the wrong unit.
    GL::bindTexture2D(u);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(u));
}

TEST_F(GLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit)
{
    const GLuint t = _textures[0];
    GL::bindTexture2DN(0, t);
    GL::bindTexture2DN(3, t);
    // A different texture on a third unit, to show that the deletion clears only the entries
    // holding t.
    GL::bindTexture2DN(5, _textures[1]);
    GL::deleteTexture(t);
    EXPECT_EQ(GL::boundTexture(0), GL::kUnknown);
    EXPECT_EQ(GL::boundTexture(3), GL::kUnknown);
    EXPECT_EQ(GL::boundTexture(5), _textures[1]);

    // GL unbound it everywhere. A new texture under the same name (names
    // come back into use) bound on unit 3 must reach GL rather than be taken
    // for the deleted one.
    EXPECT_EQ(boundOnUnit(3), 0);
    // Binding an unused name creates a new texture in GL ES 2.0, so t can play the part of a
    // reused name.
    GL::bindTexture2DN(3, t);
    EXPECT_EQ(boundOnUnit(3), static_cast<GLint>(t));
}

TEST_F(GLStateCacheTest, UnitsBeyondTheCachedOnesAreStillBound)
{
    // Units count from 0, so unit kMaxTextureUnits exists only if the driver's limit is greater
    // than that number.
    if (glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS) <= GL::kMaxTextureUnits)
        GTEST_SKIP() << "the driver has no unit past the cached ones";
    const GLuint unit = GL::kMaxTextureUnits;
    GL::bindTexture2DN(unit, _textures[0]);
    EXPECT_EQ(boundOnUnit(unit), static_cast<GLint>(_textures[0]));
    // boundOnUnit left the uncached unit active, so this clears that very unit.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::invalidateStateCache();
    GL::bindTexture2DN(unit, _textures[0]);
    EXPECT_EQ(boundOnUnit(unit), static_cast<GLint>(_textures[0]));
}

TEST_F(GLStateCacheTest, AfterInvalidationEveryCallReachesGL)
{
    auto program = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionColorNoMvpFrag);
    GL::useProgram(program->getProgram());
    GL::bindTexture2DN(2, _textures[1]);
    // Comes after the bind on unit 2, so unit 0 is active when the direct calls below begin. They
    // then clear units 0 and 2 in turn.
    GL::bindTexture2D(_textures[0]);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Changed behind the cache's back, the active unit included.
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);

    GL::invalidateStateCache();
    // The same values as before the direct changes; without the invalidation these calls would be
    // skipped as repeats.
    GL::useProgram(program->getProgram());
    GL::bindTexture2D(_textures[0]);
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program->getProgram()));
    // Read before boundOnUnit, which would itself make unit 0 active and hide a mistake.
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(boundOnUnit(0), static_cast<GLint>(_textures[0]));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, OnlyChangedAttributesAreSwitched)
{
    // Position is bit 0 and colour bit 1, so the mask is 3 and attribute 2 stays off.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(1));
    EXPECT_FALSE(attribEnabled(2));

    // Attribute 0 turned off behind the cache's back stays off: only
    // attribute 2 differs between 3 and 7.
    glDisableVertexAttribArray(0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_FALSE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(1));
    EXPECT_TRUE(attribEnabled(2));
    EXPECT_EQ(GL::enabledVertexAttribs(), 7u);

    // Brings GL back in line with the cached mask of 7. Going from 7 to 0 then changes three bits,
    // and each of the three attributes must be turned off.
    glEnableVertexAttribArray(0);
    GL::enableVertexAttribs(0);
    for (GLuint i = 0; i < 3; ++i)
        EXPECT_FALSE(attribEnabled(i)) << i;

    // A bit above the first three attributes, to show that the comparison of masks does not stop
    // at them.
    GL::enableVertexAttribs(1u << 9);
    EXPECT_TRUE(attribEnabled(9));
    GL::enableVertexAttribs(0);
    EXPECT_FALSE(attribEnabled(9));
}

// Covers skipping a repeated bind, the return to array 0 for plain attributes, and support
// switched off by the configuration.
TEST_F(GLStateCacheTest, VertexArraysAreBoundOnlyWhereSupported)
{
    kiln::Configuration* configuration = kiln::Configuration::getInstance();
    if (!configuration->supportsShareableVAO())
        GTEST_SKIP() << "the driver has no vertex-array objects";
    GLuint vao = 0;
    kiln::glext::genVertexArraysOES(1, &vao);

    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    kiln::glext::bindVertexArrayOES(0);
    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0) << "the repeated call reached GL";

    // Attributes belong to array 0: enabling them unbinds any other first.
    kiln::glext::bindVertexArrayOES(vao);
    // GL and the cache agree again that vao is bound, so the 0 read next can only come from this
    // call.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
    EXPECT_EQ(GL::boundVAO(), 0u);
    GL::enableVertexAttribs(0);

    // With support switched off bindVAO must do nothing, although the driver could carry it out
    // and the name is valid.
    configuration->setShareableVAOEnabled(false);
    EXPECT_FALSE(configuration->supportsShareableVAO());
    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
    EXPECT_EQ(GL::boundVAO(), 0u);

    configuration->setShareableVAOEnabled(true);
    EXPECT_TRUE(configuration->supportsShareableVAO());
    kiln::glext::deleteVertexArraysOES(1, &vao);
}

TEST_F(GLStateCacheTest, ConfigurationReadsTheDriversExtensionsAndLimits)
{
    const kiln::Configuration* configuration = kiln::Configuration::getInstance();
    EXPECT_EQ(configuration->getMaxTextureSize(), glInteger(GL_MAX_TEXTURE_SIZE));
    EXPECT_GT(configuration->getMaxTextureSize(), 0);
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Valid because the fixture read the configuration from this context again, which undoes any
    // switch made by an earlier test.
    EXPECT_EQ(configuration->supportsShareableVAO(),
              extensions.find("GL_OES_vertex_array_object") != std::string::npos);
    EXPECT_FALSE(configuration->checkForGLExtension(""));
    EXPECT_FALSE(configuration->checkForGLExtension("GL_KILN_no_such_extension"));
    // The list is separated by spaces. With a single entry find gives npos and substr returns the
    // whole string.
    const std::string first = extensions.substr(0, extensions.find(' '));
    EXPECT_TRUE(configuration->checkForGLExtension(first)) << first;
}

} // namespace
