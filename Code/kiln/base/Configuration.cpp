#include "kiln/base/Configuration.h"

#include <GLES2/gl2.h>

#include "kiln/renderer/GLExtensions.h"

namespace kiln {

namespace {
Configuration* s_sharedConfiguration = nullptr;
}

Configuration* Configuration::getInstance()
{
    if (!s_sharedConfiguration)
        s_sharedConfiguration = new Configuration();
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    safeRelease(s_sharedConfiguration);
}

void Configuration::gatherGPUInfo()
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    _glExtensions = extensions ? extensions : "";

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    _maxTextureSize = maxTextureSize;

    glext::load(checkForGLExtension("GL_OES_vertex_array_object"), checkForGLExtension("GL_OES_mapbuffer"));
    _driverHasShareableVAO = glext::genVertexArraysOES && glext::bindVertexArrayOES && glext::deleteVertexArraysOES;
    _supportsShareableVAO = _driverHasShareableVAO;
}

bool Configuration::checkForGLExtension(const std::string& name) const
{
    return !name.empty() && _glExtensions.find(name) != std::string::npos;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    const auto it = _valueDict.find(key);
    return it == _valueDict.end() ? defaultValue : it->second;
}

} // namespace kiln
