/*
 * Keeps a value for each uniform and a data source for each vertex attribute of one program, and
 * sends them to GL on apply. init retains the program and builds both maps by name; the setters
 * only store into an entry, so nothing reaches GL before an apply step. apply uses the program and
 * sets its built-ins, then feeds the attributes, then sends the uniforms. Attribute setters mark
 * the state dirty, and the next refresh looks up the Uniform and VertexAttrib pointers again and
 * rebuilds the attribute mask.
 */
#include "kiln/renderer/GLProgramState.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramStateCache.h"
#include "kiln/renderer/GLStateCache.h"

namespace kiln {

// Keeps plain pointers without a retain; the state that holds this value retains the program.
UniformValue::UniformValue(Uniform* uniform, GLProgram* program)
    : _uniform(uniform)
    , _glProgram(program)
{
}

// The value setters share one union, so the last value set replaces an earlier one of another
// type. Clearing _useCallback lets a value win over a callback set before it.
void UniformValue::setInt(int value)
{
    _value.intValue = value;
    _useCallback = false;
}

void UniformValue::setFloat(float value)
{
    _value.floatValue = value;
    _useCallback = false;
}

void UniformValue::setVec2(const Vec2& value)
{
    _value.v2Value[0] = value.x;
    _value.v2Value[1] = value.y;
    _useCallback = false;
}

void UniformValue::setVec3(const Vec3& value)
{
    _value.v3Value[0] = value.x;
    _value.v3Value[1] = value.y;
    _value.v3Value[2] = value.z;
    _useCallback = false;
}

void UniformValue::setVec4(const Vec4& value)
{
    _value.v4Value[0] = value.x;
    _value.v4Value[1] = value.y;
    _value.v4Value[2] = value.z;
    _value.v4Value[3] = value.w;
    _useCallback = false;
}

void UniformValue::setMat4(const Mat4& value)
{
    // Copies all 16 floats, so the caller's matrix may change or go away afterwards.
    std::copy(value.m, value.m + 16, _value.matrixValue);
    _useCallback = false;
}

void UniformValue::setTexture(GLuint textureId, GLuint textureUnit)
{
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    // Tells setUniformTexture that a unit has been given out, so that its next call passes the
    // same one back in.
    _holdsTexture = true;
    _useCallback = false;
}

void UniformValue::setCallback(Callback callback)
{
    _callback = std::move(callback);
    // The union keeps its value, but apply does not read it again until a value setter clears this
    // flag.
    _useCallback = true;
}

// The uniform's declared GL type, not the setter last called, decides which union member is read,
// so a GL_FLOAT_VEC2 uniform needs setVec2. Types without a case below send nothing and can be fed
// only through a callback.
void UniformValue::apply()
{
    if (_useCallback) {
        // Calling an empty std::function would throw, so it is skipped, and no value is sent in
        // its place.
        if (_callback)
            _callback(_glProgram, _uniform);
        return;
    }
    const GLint location = _uniform->location;
    switch (_uniform->type) {
    case GL_INT:
        _glProgram->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _glProgram->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _glProgram->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        _glProgram->setUniformLocationWith3f(location, _value.v3Value[0], _value.v3Value[1], _value.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        _glProgram->setUniformLocationWith4f(location, _value.v4Value[0], _value.v4Value[1], _value.v4Value[2],
                                             _value.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        _glProgram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        // A sampler's uniform value is a texture unit number, not a texture name. With unit 2 and
        // texture 7, the shader gets 2 and texture 7 is bound on unit 2.
        _glProgram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    default:
        break;
    }
}

VertexAttribValue::VertexAttribValue(VertexAttrib* vertexAttrib)
    : _vertexAttrib(vertexAttrib)
{
}

void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   const GLvoid* pointer)
{
    // Only the address is stored, not the vertex data, so a client array must still be valid when
    // the draw reads it.
    _pointer = {size, type, normalized, stride, pointer};
    _useCallback = false;
    _enabled = true;
}

void VertexAttribValue::setCallback(Callback callback)
{
    _callback = std::move(callback);
    _useCallback = true;
    _enabled = true;
}

void VertexAttribValue::apply()
{
    // Matches the mask, which has no bit for an attribute that was never given a source.
    if (!_enabled)
        return;
    if (_useCallback) {
        if (_callback)
            _callback(_vertexAttrib);
        return;
    }
    glVertexAttribPointer(_vertexAttrib->index, _pointer.size, _pointer.type, _pointer.normalized, _pointer.stride,
                          _pointer.pointer);
}

GLProgramState* GLProgramState::create(GLProgram* program)
{
    auto* state = new (std::nothrow) GLProgramState();
    if (state && state->init(program)) {
        state->autorelease();
        return state;
    }
    // Reached with null when the allocation failed, which delete accepts, or with a state whose
    // init refused the program.
    delete state;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState::~GLProgramState()
{
    safeRelease(_glProgram);
}

bool GLProgramState::init(GLProgram* program)
{
    if (!program)
        return false;
    // Retain before release: if the state already holds this same program, releasing first could
    // drop the last reference and destroy it.
    program->retain();
    safeRelease(_glProgram);
    _glProgram = program;

    _attributes.clear();
    for (const auto& [name, attribute] : program->getVertexAttribs())
        _attributes.emplace(name, VertexAttribValue(program->getVertexAttrib(name)));
    _uniforms.clear();
    for (const auto& [name, uniform] : program->getUniforms())
        _uniforms.emplace(name, UniformValue(program->getUniform(name), program));
    _uniformAttributeValueDirty = true;
    return true;
}

UniformValue* GLProgramState::uniformValue(const std::string& name)
{
    const auto it = _uniforms.find(name);
    return it == _uniforms.end() ? nullptr : &it->second;
}

VertexAttribValue* GLProgramState::attributeValue(const std::string& name)
{
    const auto it = _attributes.find(name);
    return it == _attributes.end() ? nullptr : &it->second;
}

// Uniform setters leave the dirty flag alone: apply reads the values from the map each time, and
// the flag guards only the looked-up pointers and the attribute mask.
void GLProgramState::setUniformInt(const std::string& name, int value)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setInt(value);
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setFloat(value);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setVec2(value);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setVec3(value);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setVec4(value);
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setMat4(value);
}

void GLProgramState::setUniformCallback(const std::string& name, UniformValue::Callback callback)
{
    if (UniformValue* uniform = uniformValue(name))
        uniform->setCallback(std::move(callback));
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId)
{
    UniformValue* uniform = uniformValue(name);
    if (!uniform)
        return;
    // Re-setting a sampler must not take a new unit each time, or a state
    // updated every frame would soon run past the device's units.
    if (uniform->holdsTexture()) {
        uniform->setTexture(textureId, uniform->getTextureUnit());
        return;
    }
    // The index starts at 1 and moves on only here. Two samplers get units 1 and 2; setting the
    // first again takes the branch above, keeps unit 1 and leaves the index at 3.
    uniform->setTexture(textureId, _textureUnitIndex);
    ++_textureUnitIndex;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, const GLvoid* pointer)
{
    if (VertexAttribValue* attribute = attributeValue(name)) {
        attribute->setPointer(size, type, normalized, stride, pointer);
        _uniformAttributeValueDirty = true;
    }
}

void GLProgramState::setVertexAttribCallback(const std::string& name, VertexAttribValue::Callback callback)
{
    if (VertexAttribValue* attribute = attributeValue(name)) {
        attribute->setCallback(std::move(callback));
        _uniformAttributeValueDirty = true;
    }
}

void GLProgramState::updateUniformsAndAttributes()
{
    if (!_uniformAttributeValueDirty)
        return;
    for (auto& [name, uniform] : _uniforms)
        uniform.setUniform(_glProgram->getUniform(name));
    _vertexAttribsFlags = 0;
    for (auto& [name, attribute] : _attributes) {
        attribute.setVertexAttrib(_glProgram->getVertexAttrib(name));
        // For example, enabled attributes at indices 0 and 2 give 1 | 4 = 5.
        if (attribute.isEnabled())
            _vertexAttribsFlags |= 1u << attribute.getVertexAttrib()->index;
    }
    _uniformAttributeValueDirty = false;
}

// The program has to be in use before the uniforms go out, since GL ES 2 writes uniform values
// into the current program.
void GLProgramState::apply(const Mat4& modelView)
{
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    updateUniformsAndAttributes();
    _glProgram->use();
    _glProgram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes()
{
    // Repeated here because this step can be called on its own; right after applyGLProgram the
    // flag is clear and this returns at once.
    updateUniformsAndAttributes();
    // With no attribute given a source, the enabled set stays as the caller arranged it; passing 0
    // on would disable the attributes.
    if (_vertexAttribsFlags == 0)
        return;
    GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& [name, attribute] : _attributes)
        attribute.apply();
}

// Sends the values again on each call, changed or not, because another state sharing the program
// may have sent its own in between.
void GLProgramState::applyUniforms()
{
    for (auto& [name, uniform] : _uniforms)
        uniform.apply();
}

} // namespace kiln
