#include "kiln/renderer/GLProgramState.h"

#include <new>

#include "kiln/renderer/GLProgram.h"

namespace kiln {

GLProgramState* GLProgramState::create(GLProgram* program)
{
    auto* state = new (std::nothrow) GLProgramState();
    if (state && state->init(program)) {
        state->autorelease();
        return state;
    }
    delete state;
    return nullptr;
}

GLProgramState::~GLProgramState()
{
    safeRelease(_glProgram);
}

bool GLProgramState::init(GLProgram* program)
{
    if (!program)
        return false;
    program->retain();
    safeRelease(_glProgram);
    _glProgram = program;
    _uniforms.clear();
    for (const auto& [name, uniform] : program->getUniforms())
        _uniforms[name].uniform = &uniform;
    return true;
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    const auto it = _uniforms.find(name);
    if (it != _uniforms.end())
        it->second.value[0] = value;
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    const auto it = _uniforms.find(name);
    if (it == _uniforms.end())
        return;
    float* stored = it->second.value;
    stored[0] = value.x;
    stored[1] = value.y;
    stored[2] = value.z;
    stored[3] = value.w;
}

void GLProgramState::apply(const Mat4& modelView)
{
    _glProgram->use();
    _glProgram->setUniformsForBuiltins(modelView);
    for (const auto& [name, value] : _uniforms) {
        const Uniform& uniform = *value.uniform;
        switch (uniform.type) {
        case GL_FLOAT:
            glUniform1fv(uniform.location, 1, value.value);
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(uniform.location, 1, value.value);
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(uniform.location, 1, value.value);
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(uniform.location, 1, value.value);
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, value.value);
            break;
        default:
            break;
        }
    }
}

} // namespace kiln
