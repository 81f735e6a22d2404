#include "kiln/renderer/GLProgram.h"

#include <vector>

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/GLStateCache.h"

namespace kiln {

namespace {

const char* const kBuiltInUniformNames[GLProgram::UNIFORM_MAX] = {
    "KL_PMatrix", "KL_MVMatrix", "KL_MVPMatrix", "KL_Time", "KL_SinTime", "KL_CosTime",
    "KL_Random01", "KL_Texture0", "KL_Texture1", "KL_Texture2", "KL_Texture3",
};

// Declares the built-in uniforms, so that every shader can use them.
const char* const kShaderHeader = "uniform mat4 KL_PMatrix;\n"
                                  "uniform mat4 KL_MVMatrix;\n"
                                  "uniform mat4 KL_MVPMatrix;\n"
                                  "uniform vec4 KL_Time;\n"
                                  "uniform vec4 KL_SinTime;\n"
                                  "uniform vec4 KL_CosTime;\n"
                                  "uniform vec4 KL_Random01;\n"
                                  "uniform sampler2D KL_Texture0;\n"
                                  "uniform sampler2D KL_Texture1;\n"
                                  "uniform sampler2D KL_Texture2;\n"
                                  "uniform sampler2D KL_Texture3;\n"
                                  "//KL INCLUDES END\n\n";

template <typename GetLength, typename GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<GLchar> text(length);
    getLog(object, length, nullptr, text.data());
    return text.data();
}

} // namespace

GLProgram::~GLProgram()
{
    if (_vertexShader)
        glDeleteShader(_vertexShader);
    if (_fragmentShader)
        glDeleteShader(_fragmentShader);
    if (_program)
        GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    _program = glCreateProgram();
    if (vertexSource && !compileShader(&_vertexShader, GL_VERTEX_SHADER, vertexSource))
        return false;
    if (fragmentSource && !compileShader(&_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource))
        return false;
    if (_vertexShader)
        glAttachShader(_program, _vertexShader);
    if (_fragmentShader)
        glAttachShader(_program, _fragmentShader);
    return true;
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kShaderHeader,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        log("GLProgram: failed to compile %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            infoLog(*shader, glGetShaderiv, glGetShaderInfoLog).c_str());
        return false;
    }
    return true;
}

bool GLProgram::link()
{
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glBindAttribLocation(_program, VERTEX_ATTRIB_NORMAL, ATTRIBUTE_NAME_NORMAL);
    glLinkProgram(_program);

    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        parseUniforms();
    else
        log("GLProgram: failed to link: %s", infoLog(_program, glGetProgramiv, glGetProgramInfoLog).c_str());

    for (GLuint* shader : {&_vertexShader, &_fragmentShader}) {
        if (*shader)
            glDeleteShader(*shader);
        *shader = 0;
    }
    return status == GL_TRUE;
}

void GLProgram::parseUniforms()
{
    _userUniforms.clear();
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    if (count <= 0 || longest <= 0)
        return;

    std::vector<GLchar> buffer(longest + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        glGetActiveUniform(_program, i, longest + 1, nullptr, &uniform.size, &uniform.type, buffer.data());
        std::string name = buffer.data();
        if (name.compare(0, 3, "KL_") == 0)
            continue;
        // An array is reported as name[0] and kept as name.
        if (uniform.size > 1) {
            const size_t bracket = name.rfind('[');
            if (bracket != std::string::npos)
                name.erase(bracket);
        }
        uniform.location = glGetUniformLocation(_program, name.c_str());
        uniform.name = name;
        _userUniforms[name] = uniform;
    }
}

void GLProgram::updateUniforms()
{
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtInUniforms[i] = glGetUniformLocation(_program, kBuiltInUniformNames[i]);
    use();
    for (int unit = 0; unit < 4; ++unit) {
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1)
            glUniform1i(location, unit);
    }
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

const Uniform* GLProgram::getUniform(const std::string& name) const
{
    const auto it = _userUniforms.find(name);
    return it == _userUniforms.end() ? nullptr : &it->second;
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const Director* director = Director::getInstance();
    const Mat4 projection = director ? director->getMatrix(MatrixStackType::PROJECTION) : Mat4::IDENTITY;

    if (_builtInUniforms[UNIFORM_P_MATRIX] != -1)
        glUniformMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], 1, GL_FALSE, projection.m);
    if (_builtInUniforms[UNIFORM_MV_MATRIX] != -1)
        glUniformMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], 1, GL_FALSE, modelView.m);
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] != -1) {
        Mat4 modelViewProjection;
        Mat4::multiply(projection, modelView, &modelViewProjection);
        glUniformMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], 1, GL_FALSE, modelViewProjection.m);
    }
}

} // namespace kiln
