#pragma once
// A program plus the values of its own uniforms, applied just before drawing.
//
// Stand-in: minimal until the program classes are completed. It keeps float
// and vector values of the program's own uniforms; no textures, callbacks or
// vertex attribute values yet, so applying it never touches the enabled
// vertex attributes.
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vec4.h"

namespace kiln {

class GLProgram;
struct Uniform;

class GLProgramState : public Ref {
public:
    // An autoreleased state for the program, or null when init fails.
    static GLProgramState* create(GLProgram* program);

    GLProgramState() = default;
    ~GLProgramState() override;

    // Retains the program and adds a zeroed value for each of its own
    // uniforms. False for a null program.
    bool init(GLProgram* program);

    GLProgram* getGLProgram() const { return _glProgram; }
    // Number of the program's own uniform values; quad commands whose state
    // has any are never merged.
    size_t getUniformCount() const { return _uniforms.size(); }

    // Each does nothing when the program has no uniform of that name.
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec4(const std::string& name, const Vec4& value);

    // Uses the program, sets its built-in matrices from modelView and sends
    // every uniform value.
    void apply(const Mat4& modelView);

private:
    struct UniformValue {
        const Uniform* uniform = nullptr;
        float value[16] = {};
    };

    GLProgram* _glProgram = nullptr;
    std::unordered_map<std::string, UniformValue> _uniforms;
};

} // namespace kiln
