// The configuration: the engine's own keys, what it reads from the GL
// context, and the named values.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "GLTestContext.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/kilnVersion.h"

namespace {

using kiln::Configuration;
using kiln::Value;

class ConfigurationTest : public testsupport::GLTestContext {
protected:
    void TearDown() override
    {
        // Later tests expect the configuration of the context they run in.
        Configuration::destroyInstance();
        GLTestContext::TearDown();
    }

    // Needs a current context: glGetString returns null without one, and a std::string must not be
    // built from null.
    static std::string glText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }
};

TEST_F(ConfigurationTest, AFreshInstanceHoldsOnlyTheEngineKeys)
{
    // Drops the instance that already holds GPU values, so that the next getInstance builds a new
    // one.
    Configuration::destroyInstance();
    Configuration* configuration = Configuration::getInstance();

    EXPECT_EQ(configuration->getValue("kiln.version").asString(), "kiln 3.1.1");
    EXPECT_EQ(std::string(kiln::kilnVersion()), "kiln 3.1.1");
    EXPECT_EQ(configuration->getValue("kiln.compiled_with_profiler"), Value(false));
    EXPECT_EQ(configuration->getValue("kiln.compiled_with_gl_state_cache"), Value(true));
    EXPECT_EQ(configuration->getValue("kiln.build_type"), Value("RELEASE"));

    // GPU information waits for gatherGPUInfo.
    EXPECT_EQ(configuration->getValue("gl.vendor").getType(), Value::Type::NONE);
    // Until the context is queried, limits read 0 and capabilities read false, so code that runs
    // earlier gets the cautious answer.
    EXPECT_EQ(configuration->getMaxTextureSize(), 0);
    EXPECT_FALSE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->supportsShareableVAO());
    // These ten characters come from the context's real list and would match once it is gathered,
    // so false shows that the list has not been read yet.
    EXPECT_FALSE(configuration->checkForGLExtension(glText(GL_EXTENSIONS).substr(0, 10)));
}

TEST_F(ConfigurationTest, GathersTheStringsAndLimitsOfTheContext)
{
    // The test does not gather anything itself. It relies on the fixture's set-up having filled
    // the instance, unlike the bare one made after destroyInstance.
    Configuration* configuration = Configuration::getInstance();
    EXPECT_EQ(configuration->getValue("gl.vendor").asString(), glText(GL_VENDOR));
    EXPECT_EQ(configuration->getValue("gl.renderer").asString(), glText(GL_RENDERER));
    EXPECT_EQ(configuration->getValue("gl.version").asString(), glText(GL_VERSION));

    EXPECT_GT(configuration->getMaxTextureSize(), 0);
    EXPECT_EQ(configuration->getMaxTextureSize(), glInteger(GL_MAX_TEXTURE_SIZE));
    // Each limit can be read through a getter and through a key, and the two must agree.
    EXPECT_EQ(configuration->getValue("gl.max_texture_size").asInt(), configuration->getMaxTextureSize());
    EXPECT_GT(configuration->getMaxTextureUnits(), 0);
    EXPECT_EQ(configuration->getMaxTextureUnits(), glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    EXPECT_EQ(configuration->getValue("gl.max_texture_units").asInt(), configuration->getMaxTextureUnits());
    // The number depends on the driver, so what is fixed here is that the key exists and holds an
    // integer.
    EXPECT_EQ(configuration->getValue("gl.max_samples_allowed").getType(), Value::Type::INTEGER);
    // The sample-count query is not plain ES 2.0: its error must not linger.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Ties together the three ways to ask about one capability: the named value, the extension string
// and the member function.
struct ExtensionFlag {
    const char* key;
    const char* extension;
    bool (Configuration::*query)() const;
};

TEST_F(ConfigurationTest, EachFlagFollowsItsExtension)
{
    const Configuration* configuration = Configuration::getInstance();
    const std::string extensions = glText(GL_EXTENSIONS);
    const ExtensionFlag flags[] = {
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", &Configuration::supportsS3TC},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &Configuration::supportsATITC},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &Configuration::supportsPVRTC},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888", &Configuration::supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer", &Configuration::supportsDiscardFramebuffer},
        {"gl.supports_vertex_array_object", "vertex_array_object", &Configuration::supportsShareableVAO},
    };
    for (const ExtensionFlag& flag : flags) {
        // Presence is worked out with the same substring rule as checkForGLExtension, so
        // vertex_array_object is found under a prefix, as in GL_OES_vertex_array_object.
        const bool present = extensions.find(flag.extension) != std::string::npos;
        EXPECT_EQ(configuration->checkForGLExtension(flag.extension), present) << flag.extension;
        // The parentheses round the member pointer are needed, because a call binds tighter than
        // the ->* operator.
        EXPECT_EQ((configuration->*flag.query)(), present) << flag.key;
        EXPECT_EQ(configuration->getValue(flag.key), Value(present)) << flag.key;
    }
    // ETC1 stays out of the table because its key reports what the driver lists, while supportsETC
    // does not follow the driver.
    EXPECT_EQ(configuration->getValue("gl.supports_ETC1"),
              Value(extensions.find("GL_OES_compressed_ETC1_RGB8_texture") != std::string::npos));
    // True once gathered, with no look at the extension list, whereas a fresh instance answers
    // false.
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_EQ(configuration->getValue("gl.supports_NPOT"), Value(true));
}

TEST_F(ConfigurationTest, EtcIsNeverUsedOnTheGpuWhateverTheDriverSays)
{
    Configuration* configuration = Configuration::getInstance();
    // The gl.supports_ETC1 key may be true while this is false, so the two are not
    // interchangeable.
    EXPECT_FALSE(configuration->supportsETC());
}

TEST_F(ConfigurationTest, ExtensionChecksMatchSubstringsOfTheList)
{
    const Configuration* configuration = Configuration::getInstance();
    const std::string extensions = glText(GL_EXTENSIONS);
    const std::string first = extensions.substr(0, extensions.find(' '));
    EXPECT_TRUE(configuration->checkForGLExtension(first)) << first;
    // Cuts the leading GL_ from the name, so a caller who passes a short fragment can match an
    // extension it did not mean.
    EXPECT_TRUE(configuration->checkForGLExtension(first.substr(3))) << "a part of a name matches too";
    EXPECT_FALSE(configuration->checkForGLExtension("GL_KILN_no_such_extension"));
    EXPECT_FALSE(configuration->checkForGLExtension(""));
}

TEST_F(ConfigurationTest, AbsentKeysAnswerTheCallersDefaultItself)
{
    Configuration* configuration = Configuration::getInstance();
    const Value fallback(42);
    // Addresses are compared because getValue returns a reference to the argument itself, not a
    // copy. A temporary passed as default would leave that reference dangling after the statement.
    EXPECT_EQ(&configuration->getValue("kiln.fps", fallback), &fallback);
    EXPECT_EQ(&configuration->getValue("kiln.fps"), &Value::Null);

    configuration->setValue("kiln.fps", Value(30));
    EXPECT_EQ(configuration->getValue("kiln.fps", fallback), Value(30));
    configuration->setValue("kiln.fps", Value("fast"));
    EXPECT_EQ(configuration->getValue("kiln.fps", fallback), Value("fast")) << "a later value replaces the first";

    Configuration::destroyInstance();
    // The instance is fetched again, since the old pointer is no longer valid after
    // destroyInstance. Values set by hand are lost with the old instance.
    EXPECT_EQ(&Configuration::getInstance()->getValue("kiln.fps", fallback), &fallback) << "a fresh instance";
}

TEST_F(ConfigurationTest, InfoIsTheDumpOfTheValues)
{
    Configuration* configuration = Configuration::getInstance();
    const std::string info = configuration->getInfo();
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.front(), '\n');
    for (const char* text : {"kiln.version", "kiln 3.1.1", "gl.max_texture_size", "gl.supports_NPOT"})
        EXPECT_NE(info.find(text), std::string::npos) << text;

    // Rebuilds the full map from its 18 known keys. A key added to the configuration must be added
    // here too, or the lengths below will differ.
    kiln::ValueMap expected;
    for (const char* key : {"kiln.version", "kiln.compiled_with_profiler", "kiln.compiled_with_gl_state_cache",
                            "kiln.build_type", "gl.vendor", "gl.renderer", "gl.version", "gl.max_texture_size",
                            "gl.max_texture_units", "gl.max_samples_allowed", "gl.supports_ETC1", "gl.supports_S3TC",
                            "gl.supports_ATITC", "gl.supports_PVRTC", "gl.supports_NPOT", "gl.supports_BGRA8888",
                            "gl.supports_discard_framebuffer", "gl.supports_vertex_array_object"})
        expected[key] = configuration->getValue(key);
    // Lengths are compared instead of texts, so the order in which a map lists its entries does
    // not matter. An extra key in the configuration would make its dump longer than the expected
    // one.
    EXPECT_EQ(info.size(), Value(expected).getDescription().size()) << "every key, and nothing else";
}

} // namespace
