#pragma once
// A run of quads that share one texture, one program state and one blend
// function. Consecutive quad commands of the same material are drawn by the
// renderer with a single draw call.
#include <GLES2/gl2.h>

#include <cstdint>
#include <sys/types.h>

#include "kiln/math/Mat4.h"
#include "kiln/renderer/RenderCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class GLProgramState;

class QuadCommand : public RenderCommand {
public:
    // Never merged with a neighbour.
    static constexpr uint32_t MATERIAL_ID_DO_NOT_BATCH = 0;

    QuadCommand() { _type = Type::QUAD_COMMAND; }

    // The quads are neither copied nor owned: they must stay valid until the
    // renderer's pass is over. The material id is recomputed only when the
    // texture, program state or blend function differ from the last init.
    void init(float globalOrder, GLuint textureId, GLProgramState* glProgramState, const BlendFunc& blendType,
              const V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& modelView);

    // Binds the texture on unit 0, sets the blend function and applies the
    // program state with the model-view matrix.
    void useMaterial() const;

    // Whether this command and other draw with the same program, texture and
    // blend function. The material id is only a hash of these; two commands
    // are merged only when this holds too.
    bool hasSameMaterial(const QuadCommand& other) const;

    uint32_t getMaterialId() const { return _materialId; }
    GLuint getTextureId() const { return _textureId; }
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    ssize_t getQuadCount() const { return _quadCount; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    const BlendFunc& getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _modelView; }

protected:
    void generateMaterialId();
    GLuint programName() const;

    uint32_t _materialId = MATERIAL_ID_DO_NOT_BATCH;
    GLuint _textureId = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    ssize_t _quadCount = 0;
    Mat4 _modelView;
};

} // namespace kiln
