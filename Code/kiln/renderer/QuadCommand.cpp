/*
 * Records where a run of quads lies and which material it needs, and reduces that material to a
 * 32-bit id that is cheap to compare. init refreshes the id when the material changes; useMaterial
 * later puts the material into GL for the draw.
 */
#include "kiln/renderer/QuadCommand.h"

#include <xxhash.h>

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"

namespace kiln {

void QuadCommand::init(float globalOrder, GLuint textureId, GLProgramState* glProgramState,
                       const BlendFunc& blendType, const V3F_C4B_T2F_Quad* quads, ssize_t quadCount,
                       const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _quads = quads;
    _quadCount = quadCount;
    _modelView = modelView;

    if (_textureId != textureId || _blendType != blendType || _glProgramState != glProgramState) {
        _textureId = textureId;
        _blendType = blendType;
        _glProgramState = glProgramState;
        generateMaterialId();
    }
}

// Gives 0 without a program state or program, so two such commands count as having the same
// program.
GLuint QuadCommand::programName() const
{
    const GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    return program ? program->getProgram() : 0;
}

void QuadCommand::generateMaterialId()
{
    // A state with uniforms of its own may differ from a neighbour's in any of
    // them: never merge it.
    if (_glProgramState && _glProgramState->getUniformCount() > 0) {
        _materialId = MATERIAL_ID_DO_NOT_BATCH;
        return;
    }
    // Four 32-bit values leave no padding, so the hash covers exactly 16 defined bytes. A hash
    // that happens to be 0 reads as do-not-batch, which only costs an extra draw call.
    const uint32_t material[4] = {programName(), _textureId, _blendType.src, _blendType.dst};
    _materialId = XXH32(material, sizeof(material), 0);
}

bool QuadCommand::hasSameMaterial(const QuadCommand& other) const
{
    // Sprites of one kind share their program state: no need to look inside.
    return _textureId == other._textureId && _blendType == other._blendType
        && (_glProgramState == other._glProgramState || programName() == other.programName());
}

// The renderer calls this for the first command of a merged run only, so the matrix applied is
// that command's.
void QuadCommand::useMaterial() const
{
    GL::bindTexture2D(_textureId);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState)
        _glProgramState->apply(_modelView);
}

} // namespace kiln
