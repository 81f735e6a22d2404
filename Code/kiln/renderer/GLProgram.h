#pragma once
// One linked GL ES 2.0 shader program with the engine's fixed attribute
// indices and built-in uniforms.
//
// Stand-in: minimal until the program classes are completed. It compiles,
// links, binds the attributes, finds the built-in uniforms and lists the
// program's own uniforms; it has no uniform value cache, no time or random
// uniforms and no description text yet.
#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"
#include "kiln/math/Mat4.h"

namespace kiln {

// A uniform of the program's own (not one of the "KL_" built-ins).
struct Uniform {
    GLint location = -1;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

class GLProgram : public Ref {
public:
    // Fixed attribute indices; bit i of a vertex attribute mask is index i.
    enum : GLuint {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_NORMAL = 3,
    };

    // Built-in uniforms, by index into the location table.
    enum {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_NORMAL = "a_normal";

    GLProgram() = default;
    ~GLProgram() override;

    // Creates the program and compiles and attaches both shaders, each behind
    // the precision line and the built-in uniform declarations. False, with
    // the compiler's log, when either does not compile.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Binds the predefined attributes, links and lists the program's own
    // uniforms; the shaders are deleted. False, with the linker's log, when
    // the program does not link.
    bool link();
    // Finds the built-in uniforms, uses the program and points the samplers
    // KL_Texture0..3 at texture units 0..3.
    void updateUniforms();

    // Makes the program current through the GL state cache.
    void use();
    // Projection (the director's projection top, the identity without a
    // director), model-view and their product, for those the program uses.
    void setUniformsForBuiltins(const Mat4& modelView);

    GLuint getProgram() const { return _program; }
    GLint getUniformLocation(const char* name) const { return glGetUniformLocation(_program, name); }
    GLint getBuiltinUniformLocation(int uniform) const { return _builtInUniforms[uniform]; }
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const Uniform* getUniform(const std::string& name) const;

private:
    bool compileShader(GLuint* shader, GLenum type, const char* source);
    void parseUniforms();

    GLuint _program = 0;
    GLuint _vertexShader = 0;
    GLuint _fragmentShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX] = {};
    std::unordered_map<std::string, Uniform> _userUniforms;
};

} // namespace kiln
