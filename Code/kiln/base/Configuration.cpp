/*
 * Builds one dictionary of named values in two stages: init stores the engine's own keys when the
 * singleton is first asked for, and gatherGPUInfo later adds the "gl." keys, which needs a current
 * GL context. The capability flags go both into a field, for the inline getters, and under a key,
 * for getValue and getInfo. The extension string has to be stored before the flags are worked out,
 * because checkForGLExtension searches that copy and not the driver.
 */
#include "kiln/base/Configuration.h"

#include <GLES2/gl2.h>

#include "kiln/base/kilnVersion.h"
#include "kiln/renderer/GLExtensions.h"

namespace kiln {

namespace {

Configuration* s_sharedConfiguration = nullptr;

// GL_MAX_SAMPLES of the multisample extensions; GL ES 2.0 itself has no name
// for it.
constexpr GLenum kMaxSamples = 0x8D57;

std::string glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString answers null when no context is current, and a std::string must not be built
    // from null.
    return text ? text : "";
}

int glInteger(GLenum name)
{
    // A failed query leaves the variable untouched, so an unknown limit reads as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

Configuration* Configuration::getInstance()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    safeRelease(s_sharedConfiguration);
}

Configuration::~Configuration() = default;

bool Configuration::init()
{
    _valueDict["kiln.version"] = Value(kilnVersion());
    _valueDict["kiln.compiled_with_profiler"] = Value(false);
    _valueDict["kiln.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["kiln.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo()
{
    _valueDict["gl.vendor"] = Value(glText(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glText(GL_RENDERER));
    _valueDict["gl.version"] = Value(glText(GL_VERSION));

    _glExtensions = glText(GL_EXTENSIONS);

    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);
    _maxSamplesAllowed = glInteger(kMaxSamples);
    // A driver without the multisample extensions reports an error for the
    // sample query; it must not linger for the next caller's glGetError.
    while (glGetError() != GL_NO_ERROR) {
    }
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

    _supportsETC1 = recordExtension("gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture");
    _supportsS3TC = recordExtension("gl.supports_S3TC", "GL_EXT_texture_compression_s3tc");
    _supportsATITC = recordExtension("gl.supports_ATITC", "GL_AMD_compressed_ATC_texture");
    _supportsPVRTC = recordExtension("gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc");
    // Recorded without a look at the extension list: GL ES 2.0 itself accepts such textures, with
    // clamped edges and no mipmaps.
    _supportsNPOT = recordFlag("gl.supports_NPOT", true);
    _supportsBGRA8888 = recordExtension("gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888");
    _supportsDiscardFramebuffer = recordExtension("gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer");

    // The engine calls the OES entry points, so the extension alone is not
    // enough: they must also have been found.
    glext::load(checkForGLExtension("vertex_array_object"), checkForGLExtension("GL_OES_mapbuffer"));
    // All three are needed to create, bind and delete an object. The driver's answer is kept apart
    // so that setShareableVAOEnabled can turn the feature back on.
    _driverHasShareableVAO = glext::genVertexArraysOES && glext::bindVertexArrayOES && glext::deleteVertexArraysOES;
    _supportsShareableVAO = recordFlag("gl.supports_vertex_array_object", _driverHasShareableVAO);
}

bool Configuration::recordExtension(const char* key, const char* extension)
{
    return recordFlag(key, checkForGLExtension(extension));
}

bool Configuration::recordFlag(const char* key, bool value)
{
    _valueDict[key] = Value(value);
    return value;
}

bool Configuration::checkForGLExtension(const std::string& name) const
{
    // A substring search, so "vertex_array_object" finds "GL_OES_vertex_array_object". find would
    // report an empty name at position 0, hence the first test.
    return !name.empty() && _glExtensions.find(name) != std::string::npos;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    const auto it = _valueDict.find(key);
    // Answers a reference: a temporary passed as the default dies with the caller's full
    // expression, so copy the result before that.
    return it == _valueDict.end() ? defaultValue : it->second;
}

std::string Configuration::getInfo() const
{
    return Value(_valueDict).getDescription();
}

} // namespace kiln
