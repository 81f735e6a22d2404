/*
 * Runs one indexed draw inside its own GL state: execute turns on the requested culling and depth
 * settings, binds texture, blend function and buffers, draws, counts the draw on the director's
 * renderer, then undoes the settings. init and the setters only store values, which execute reads
 * later.
 */
#include "kiln/renderer/MeshCommand.h"

#include "kiln/base/Director.h"
#include "kiln/math/Vec4.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

// Culling, depth settings and display colour are not touched here, so they carry over from one
// init to the next.
void MeshCommand::init(float globalOrder, GLuint textureId, GLProgramState* glProgramState,
                       const BlendFunc& blendType, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
                       GLenum indexFormat, ssize_t indexCount, const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _textureId = textureId;
    _glProgramState = glProgramState;
    _blendType = blendType;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _modelView = modelView;
}

void MeshCommand::applyRenderState()
{
    if (_cullFaceEnabled) {
        glEnable(GL_CULL_FACE);
        glCullFace(_cullFace);
    }
    if (_depthTestEnabled)
        glEnable(GL_DEPTH_TEST);
    if (_depthWriteEnabled)
        glDepthMask(GL_TRUE);
}

// Tests the same flags as applyRenderState, so they must not change between the two calls.
void MeshCommand::restoreRenderState()
{
    if (_cullFaceEnabled)
        glDisable(GL_CULL_FACE);
    if (_depthTestEnabled)
        glDisable(GL_DEPTH_TEST);
    if (_depthWriteEnabled)
        glDepthMask(GL_FALSE);
}

void MeshCommand::execute()
{
    applyRenderState();
    GL::bindTexture2D(_textureId);
    GL::blendFunc(_blendType.src, _blendType.dst);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (_glProgramState) {
        _glProgramState->setUniformVec4("u_color", Vec4(_displayColor.r, _displayColor.g, _displayColor.b,
                                                        _displayColor.a));
        _glProgramState->apply(_modelView);
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // With an index buffer bound, the null pointer is a byte offset: drawing starts at the
    // buffer's first index.
    glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
    if (const Director* director = Director::getInstance()) {
        if (Renderer* renderer = director->getRenderer()) {
            renderer->addDrawnBatches(1);
            // Indices are counted, not distinct vertices: a quad of two triangles adds 6, not 4.
            renderer->addDrawnVertices(static_cast<size_t>(_indexCount));
        }
    }

    restoreRenderState();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace kiln
