#pragma once
// Draws an indexed mesh from its own vertex and index buffers, with its own
// culling, depth test and depth write settings around the draw.
#include <GLES2/gl2.h>

#include <sys/types.h>

#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/RenderCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class GLProgramState;

class MeshCommand : public RenderCommand {
public:
    MeshCommand() { _type = Type::MESH_COMMAND; }

    // The state is borrowed: it must outlive the frame the command is drawn in.
    void init(float globalOrder, GLuint textureId, GLProgramState* glProgramState, const BlendFunc& blendType,
              GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat, ssize_t indexCount,
              const Mat4& modelView);

    void setCullFaceEnabled(bool enabled) { _cullFaceEnabled = enabled; }
    void setCullFace(GLenum cullFace) { _cullFace = cullFace; }
    void setDepthTestEnabled(bool enabled) { _depthTestEnabled = enabled; }
    void setDepthWriteEnabled(bool enabled) { _depthWriteEnabled = enabled; }
    // Sent as the program's "u_color", where it has one.
    void setDisplayColor(const Color4F& color) { _displayColor = color; }

    // Draws the mesh and adds one draw call and its indices to the renderer's
    // counters. Each state turned on for the draw is turned off after it.
    void execute();

private:
    void applyRenderState();
    void restoreRenderState();

    GLuint _textureId = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    Color4F _displayColor = {1.0f, 1.0f, 1.0f, 1.0f};
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexFormat = GL_UNSIGNED_SHORT;
    ssize_t _indexCount = 0;
    bool _cullFaceEnabled = false;
    GLenum _cullFace = GL_BACK;
    bool _depthTestEnabled = false;
    bool _depthWriteEnabled = false;
    Mat4 _modelView;
};

} // namespace kiln
