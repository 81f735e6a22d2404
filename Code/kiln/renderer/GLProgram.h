#pragma once
// One linked GL ES 2.0 shader program with the engine's fixed attribute
// indices and built-in uniforms. Every uniform send goes through a per-program
// value cache keyed by location, so an unchanged value costs no GL call.
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/math/Mat4.h"

namespace kiln {

// A uniform of the program's own (not one of the "KL_" built-ins). An array
// is kept under its bare name, without "[0]".
struct Uniform {
    GLint location = -1;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

// An active vertex attribute of the program.
struct VertexAttrib {
    GLuint index = 0;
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

    static constexpr const char* UNIFORM_NAME_P_MATRIX = "KL_PMatrix";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "KL_MVMatrix";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "KL_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_TIME = "KL_Time";
    static constexpr const char* UNIFORM_NAME_SIN_TIME = "KL_SinTime";
    static constexpr const char* UNIFORM_NAME_COS_TIME = "KL_CosTime";
    static constexpr const char* UNIFORM_NAME_RANDOM01 = "KL_Random01";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "KL_Texture0";
    static constexpr const char* UNIFORM_NAME_SAMPLER1 = "KL_Texture1";
    static constexpr const char* UNIFORM_NAME_SAMPLER2 = "KL_Texture2";
    static constexpr const char* UNIFORM_NAME_SAMPLER3 = "KL_Texture3";
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "KL_alpha_value";

    // Keys of the built-in programs in GLProgramCache.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
        "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
    static constexpr const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
    static constexpr const char* SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
    static constexpr const char* SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
    static constexpr const char* SHADER_3D_POSITION = "Shader3DPosition";
    static constexpr const char* SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_NORMAL = "a_normal";

    GLProgram() = default;
    ~GLProgram() override;

    // Creates the program and compiles and attaches each given shader, behind
    // the precision line and the built-in uniform declarations. False, with
    // the compiler's log, when a shader does not compile.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // The same with the shader texts read from the bundle; false when a file
    // cannot be read.
    bool initWithFilenames(const std::string& vertexFilename, const std::string& fragmentFilename);

    // Binds the predefined attributes, links, lists the program's attributes
    // and own uniforms and deletes the shaders. False, with the linker's log,
    // when the program does not link.
    bool link();
    // Finds the built-in uniforms, notes which of them the program uses, uses
    // the program and points the samplers KL_Texture0..3 at units 0..3.
    void updateUniforms();

    // Makes the program current through the GL state cache.
    void use();

    // The director's projection top, modelView, their product, the time and
    // random values: those the program uses. Without a director the
    // projection is the identity and the time 0.
    void setUniformsForBuiltins(const Mat4& modelView);
    // The same with the top of the director's model-view stack.
    void setUniformsForBuiltins();

    void bindAttribLocation(const char* name, GLuint index);
    GLint getUniformLocation(const char* name) const { return glGetUniformLocation(_program, name); }
    // -1 when the program does not use that built-in.
    GLint getBuiltinUniformLocation(int uniform) const { return _builtInUniforms[uniform]; }
    // The record stored under the name, or null.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }

    // Each sends to GL only when the location is valid and the value differs
    // from the last one sent there.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int count);

    GLuint getProgram() const { return _program; }
    virtual std::string getDescription() const;

protected:
    // False for a negative location or a value equal to the last one sent
    // there; otherwise remembers the value and returns true.
    bool updateUniformLocation(GLint location, const void* data, size_t byteCount);

private:
    enum Flag : uint32_t {
        FLAG_USES_TIME = 1 << 0,
        FLAG_USES_MVP = 1 << 1,
        FLAG_USES_MV = 1 << 2,
        FLAG_USES_P = 1 << 3,
        FLAG_USES_RANDOM = 1 << 4,
    };

    bool compileShader(GLuint* shader, GLenum type, const char* source);
    void bindPredefinedVertexAttribs();
    void parseVertexAttribs();
    void parseUniforms();

    GLuint _program = 0;
    GLuint _vertexShader = 0;
    GLuint _fragmentShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX] = {};
    std::unordered_map<GLint, std::vector<uint8_t>> _uniformValueCache;
    uint32_t _flags = 0;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
};

} // namespace kiln
