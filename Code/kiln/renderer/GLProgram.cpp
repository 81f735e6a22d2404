/*
 * Builds a shader program and feeds its uniforms. The calls go in order: an init method compiles
 * and attaches the shaders, link fixes the attribute indices and lists attributes and uniforms,
 * and updateUniforms looks up the built-in locations and sets the usage flags. From then on
 * setUniformsForBuiltins sends just the groups those flags name. All the setters pass through
 * updateUniformLocation, whose stored bytes decide whether GL is called, so the program has to be
 * current whenever a setter runs.
 */
#include "kiln/renderer/GLProgram.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kiln/base/CosmeticRandom.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLStateCache.h"

namespace kiln {

namespace {

// The entries must stay in the order of the UNIFORM_ enumerators, because updateUniforms uses the
// same index for the name and for its location.
const char* const kBuiltInUniformNames[GLProgram::UNIFORM_MAX] = {
    GLProgram::UNIFORM_NAME_P_MATRIX, GLProgram::UNIFORM_NAME_MV_MATRIX, GLProgram::UNIFORM_NAME_MVP_MATRIX,
    GLProgram::UNIFORM_NAME_TIME,     GLProgram::UNIFORM_NAME_SIN_TIME,  GLProgram::UNIFORM_NAME_COS_TIME,
    GLProgram::UNIFORM_NAME_RANDOM01, GLProgram::UNIFORM_NAME_SAMPLER0,  GLProgram::UNIFORM_NAME_SAMPLER1,
    GLProgram::UNIFORM_NAME_SAMPLER2, GLProgram::UNIFORM_NAME_SAMPLER3,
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

// Takes the two GL functions as parameters, so that shaders and programs share it. The length GL
// reports includes the terminating zero, which lets the buffer be read as a C string.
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
    // Shaders outlive the program only when it was never linked.
    for (GLuint shader : {_vertexShader, _fragmentShader}) {
        if (shader)
            glDeleteShader(shader);
    }
    if (_program)
        GL::deleteProgram(_program);
}

// A null source skips that stage. On failure the program object, and a vertex shader that did
// compile, stay in the members and are released by the destructor.
bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    _program = glCreateProgram();
    _vertexShader = 0;
    _fragmentShader = 0;
    if (vertexSource && !compileShader(&_vertexShader, GL_VERTEX_SHADER, vertexSource))
        return false;
    if (fragmentSource && !compileShader(&_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource))
        return false;
    if (_vertexShader)
        glAttachShader(_program, _vertexShader);
    if (_fragmentShader)
        glAttachShader(_program, _fragmentShader);
    // The stored values describe uniforms of a previous program; kept, they could suppress the
    // first sends to the new one.
    _uniformValueCache.clear();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vertexFilename, const std::string& fragmentFilename)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string vertexSource = files->getStringFromFile(files->fullPathForFilename(vertexFilename));
    const std::string fragmentSource = files->getStringFromFile(files->fullPathForFilename(fragmentFilename));
    // An empty file counts as unreadable too, since both cases give an empty string.
    if (vertexSource.empty() || fragmentSource.empty()) {
        log("GLProgram: cannot read shader files '%s' and '%s'", vertexFilename.c_str(), fragmentFilename.c_str());
        return false;
    }
    if (!initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str())) {
        log("GLProgram: shader files '%s' and '%s' do not compile", vertexFilename.c_str(), fragmentFilename.c_str());
        return false;
    }
    return true;
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    if (!source)
        return false;
    // GL joins the three strings in this order. The precision line has to come first because the
    // declarations after it use float types, and GL ES fragment shaders have no default float
    // precision.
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
        // A broken shader is refused, not fatal: the caller decides what a
        // missing program means.
        log("GLProgram: failed to compile %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            infoLog(*shader, glGetShaderiv, glGetShaderInfoLog).c_str());
        // Zeroing the handle along with the deletion keeps the destructor from deleting the shader
        // a second time.
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

void GLProgram::bindPredefinedVertexAttribs()
{
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
    bindAttribLocation(ATTRIBUTE_NAME_NORMAL, VERTEX_ATTRIB_NORMAL);
}

// Takes effect at the next link, so an extra attribute has to be bound after init and before link.
void GLProgram::bindAttribLocation(const char* name, GLuint index)
{
    glBindAttribLocation(_program, index, name);
}

bool GLProgram::link()
{
    // GL assigns attribute indices while linking; bound any later, the fixed indices would not
    // apply to this link.
    bindPredefinedVertexAttribs();
    glLinkProgram(_program);

    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
        log("GLProgram: failed to link: %s", infoLog(_program, glGetProgramiv, glGetProgramInfoLog).c_str());
    // A program that did not link has no active attributes or uniforms, so
    // both maps come out empty.
    parseVertexAttribs();
    parseUniforms();

    // The linked program no longer needs the shader objects. GL keeps an attached shader marked
    // for deletion until the program itself goes, and the zeroed handles tell the destructor that
    // nothing is left to delete.
    for (GLuint* shader : {&_vertexShader, &_fragmentShader}) {
        if (*shader)
            glDeleteShader(*shader);
        *shader = 0;
    }
    return status == GL_TRUE;
}

void GLProgram::parseVertexAttribs()
{
    _vertexAttribs.clear();
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    if (count <= 0)
        return;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);

    // The buffer is sized once for the longest name and reused; each record copies its name out
    // before the next query overwrites it.
    std::vector<GLchar> buffer(longest + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        glGetActiveAttrib(_program, i, longest + 1, nullptr, &attribute.size, &attribute.type, buffer.data());
        attribute.name = buffer.data();
        attribute.index = glGetAttribLocation(_program, attribute.name.c_str());
        _vertexAttribs[attribute.name] = attribute;
    }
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
        // This also drops KL_alpha_value, which is not in the built-in table either, so its
        // location has to come from getUniformLocation.
        if (name.compare(0, 3, "KL_") == 0)
            continue;
        // An array is reported as name[0] and kept as name.
        if (uniform.size > 1 && longest > 3) {
            // Searching from the end removes just the last index: "lights[0]" becomes "lights",
            // and "lights[2].weights[0]" becomes "lights[2].weights".
            const size_t bracket = name.rfind('[');
            if (bracket != std::string::npos)
                name.erase(bracket);
        }
        uniform.location = glGetUniformLocation(_program, name.c_str());
        uniform.name = name;
        _userUniforms[name] = uniform;
    }
}

// Needs a linked program, as locations exist only after linking. It also makes this program
// current and leaves it so.
void GLProgram::updateUniforms()
{
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtInUniforms[i] = glGetUniformLocation(_program, kBuiltInUniformNames[i]);

    // GL gives -1 for a uniform the linked program does not use, even though the shader header
    // declares them all.
    const auto has = [this](int uniform) { return _builtInUniforms[uniform] != -1; };
    _flags = 0;
    if (has(UNIFORM_P_MATRIX))
        _flags |= FLAG_USES_P;
    if (has(UNIFORM_MV_MATRIX))
        _flags |= FLAG_USES_MV;
    if (has(UNIFORM_MVP_MATRIX))
        _flags |= FLAG_USES_MVP;
    // One flag covers three uniforms. Those of them that are absent keep location -1, and
    // updateUniformLocation drops their sends.
    if (has(UNIFORM_TIME) || has(UNIFORM_SIN_TIME) || has(UNIFORM_COS_TIME))
        _flags |= FLAG_USES_TIME;
    if (has(UNIFORM_RANDOM01))
        _flags |= FLAG_USES_RANDOM;

    // The sampler sends below go to the current program, so this one must be current first.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        // Relies on the four sampler enumerators being consecutive: unit 2 uses UNIFORM_SAMPLER0 +
        // 2, which is UNIFORM_SAMPLER2.
        if (has(UNIFORM_SAMPLER0 + unit))
            setUniformLocationWith1i(_builtInUniforms[UNIFORM_SAMPLER0 + unit], unit);
    }
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

// The pointer refers into the map, so it is valid only until the next link, which clears and
// refills the records.
Uniform* GLProgram::getUniform(const std::string& name)
{
    const auto it = _userUniforms.find(name);
    return it == _userUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    const auto it = _vertexAttribs.find(name);
    return it == _vertexAttribs.end() ? nullptr : &it->second;
}

// The value is recorded before the caller sends it. If another program were current at that
// moment, this one would miss the value, and later sends of the same value would be skipped. A
// glUniform call made around these setters likewise leaves the record out of date.
bool GLProgram::updateUniformLocation(GLint location, const void* data, size_t byteCount)
{
    if (location < 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto it = _uniformValueCache.find(location);
    // The first send to a location always goes through, even for zero, because nothing is assumed
    // about what GL holds.
    if (it == _uniformValueCache.end()) {
        _uniformValueCache.emplace(location, std::vector<uint8_t>(bytes, bytes + byteCount));
        return true;
    }
    std::vector<uint8_t>& stored = it->second;
    // A value of another size (an array sent with a different count) never
    // equals the stored one; the copy takes the new size.
    if (stored.size() == byteCount && std::memcmp(stored.data(), bytes, byteCount) == 0)
        return false;
    stored.assign(bytes, bytes + byteCount);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1)))
        glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1)))
        glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    // Packing the components into an array gives the cache one contiguous value, so a change in
    // either of them resends both.
    const GLfloat floats[] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats)))
        glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    const GLfloat floats[] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats)))
        glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    const GLfloat floats[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats)))
        glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int count)
{
    // The count is in vectors of four floats: two vectors make 32 bytes to compare and store.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * count))
        glUniform4fv(location, static_cast<GLsizei>(count), floats);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int count)
{
    // Each matrix is 16 floats, 64 bytes. The transpose argument must be GL_FALSE in GL ES 2.0, so
    // the matrices are sent in the order in which they are stored.
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * count))
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

void GLProgram::setUniformsForBuiltins()
{
    const Director* director = Director::getInstance();
    setUniformsForBuiltins(director ? director->getMatrix(MatrixStackType::MODELVIEW) : Mat4::IDENTITY);
}

// Expects updateUniforms to have set the flags, since without them nothing is sent, and this
// program to be current. It does not call use itself; BatchCommand::execute, for one, makes the
// program current first.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const Director* director = Director::getInstance();
    const Mat4 projection = director ? director->getMatrix(MatrixStackType::PROJECTION) : Mat4::IDENTITY;

    if (_flags & FLAG_USES_P)
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    if (_flags & FLAG_USES_MV)
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    // The product is computed here only for programs that use it, and one that uses just the
    // product is sent neither of the separate matrices.
    if (_flags & FLAG_USES_MVP) {
        Mat4 modelViewProjection;
        Mat4::multiply(projection, modelView, &modelViewProjection);
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m, 1);
    }
    if (_flags & FLAG_USES_TIME) {
        // The time follows the frame count and not a clock: 120 frames at an interval of 1/60 give
        // t = 2, and KL_Time becomes (0.2, 2, 4, 8). It stands still while the count does, and the
        // cache then skips the sends.
        const float t =
            director ? static_cast<float>(director->getTotalFrames() * director->getAnimationInterval()) : 0.0f;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    if (_flags & FLAG_USES_RANDOM) {
        constexpr float kScale = 4.656613e-10f; // 2^-31
        // Four separate statements fix which call supplies which component; as function arguments
        // their order of evaluation would be unspecified. A drawn value of 1073741824, 2^30,
        // scales to about 0.5.
        const float x = static_cast<float>(cosmeticRandom()) * kScale;
        const float y = static_cast<float>(cosmeticRandom()) * kScale;
        const float z = static_cast<float>(cosmeticRandom()) * kScale;
        const float w = static_cast<float>(cosmeticRandom()) * kScale;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], x, y, z, w);
    }
}

std::string GLProgram::getDescription() const
{
    char text[128];
    // snprintf cuts the text to the buffer and still terminates it. After link both shader numbers
    // print as 0, because their handles have been cleared.
    std::snprintf(text, sizeof(text), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertexShader),
                  static_cast<int>(_fragmentShader));
    return text;
}

} // namespace kiln
