#pragma once
// A program plus the values of its own uniforms and vertex attributes,
// applied just before drawing. Nodes drawing with a built-in program share
// one state per program through GLProgramStateCache.
#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"
#include "kiln/math/Vec4.h"

namespace kiln {

class GLProgram;
struct Uniform;
struct VertexAttrib;

// The value one uniform of a program state holds; zero until set.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    UniformValue(Uniform* uniform, GLProgram* program);

    void setInt(int value);
    void setFloat(float value);
    void setVec2(const Vec2& value);
    void setVec3(const Vec3& value);
    void setVec4(const Vec4& value);
    void setMat4(const Mat4& value);
    void setTexture(GLuint textureId, GLuint textureUnit);
    // Runs in place of sending a value, each time the state is applied.
    void setCallback(Callback callback);

    // Sends the value as the uniform's GL type asks (or runs the callback).
    void apply();

    Uniform* getUniform() const { return _uniform; }
    void setUniform(Uniform* uniform) { _uniform = uniform; }
    bool holdsTexture() const { return _holdsTexture; }
    GLuint getTextureUnit() const { return _value.tex.textureUnit; }

private:
    Uniform* _uniform = nullptr;
    GLProgram* _glProgram = nullptr;
    bool _useCallback = false;
    bool _holdsTexture = false;
    Callback _callback;
    union {
        int intValue;
        float floatValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } tex;
    } _value{};
};

// Where one vertex attribute of a program state takes its data from; not
// enabled until a pointer or a callback is given.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue() = default;
    explicit VertexAttribValue(VertexAttrib* vertexAttrib);

    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, const GLvoid* pointer);
    void setCallback(Callback callback);

    // When enabled: runs the callback or sets the attribute pointer.
    void apply();

    VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }
    void setVertexAttrib(VertexAttrib* vertexAttrib) { _vertexAttrib = vertexAttrib; }
    bool isEnabled() const { return _enabled; }

private:
    VertexAttrib* _vertexAttrib = nullptr;
    bool _useCallback = false;
    bool _enabled = false;
    Callback _callback;
    struct {
        GLint size;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        const GLvoid* pointer;
    } _pointer{};
};

class GLProgramState : public Ref {
public:
    // An autoreleased state for the program, or null.
    static GLProgramState* create(GLProgram* program);
    // The program's shared state from the program-state cache (not
    // autoreleased: retain it to keep it).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of the program cached under key; null for an unknown
    // key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);

    GLProgramState() = default;
    ~GLProgramState() override;

    // Retains the program and adds a zeroed value for each of its own
    // uniforms and a disabled one for each of its attributes. False for a
    // null program.
    bool init(GLProgram* program);

    GLProgram* getGLProgram() const { return _glProgram; }
    // Number of the program's own uniform values; quad commands whose state
    // has any are never merged.
    size_t getUniformCount() const { return _uniforms.size(); }
    size_t getVertexAttribCount() const { return _attributes.size(); }
    // Bits (1 << index) of the attributes that apply enables.
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }

    // Each does nothing when the program has no uniform of that name.
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformCallback(const std::string& name, UniformValue::Callback callback);
    // Binds the texture on a unit of its own: the first sampler of a state
    // gets unit 1, the next unit 2 (unit 0 belongs to the command's own
    // texture); a sampler set again keeps its unit.
    void setUniformTexture(const std::string& name, GLuint textureId);

    // Each does nothing when the program has no attribute of that name.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, const GLvoid* pointer);
    void setVertexAttribCallback(const std::string& name, VertexAttribValue::Callback callback);

    // Uses the program, sets its built-ins from modelView, enables and feeds
    // the attributes given values (others are left as they are) and sends
    // every uniform value.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes();
    void applyUniforms();

private:
    UniformValue* uniformValue(const std::string& name);
    VertexAttribValue* attributeValue(const std::string& name);
    void updateUniformsAndAttributes();

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    GLuint _textureUnitIndex = 1;
    uint32_t _vertexAttribsFlags = 0;
    GLProgram* _glProgram = nullptr;
};

} // namespace kiln
