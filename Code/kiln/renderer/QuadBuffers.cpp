/*
 * Writes the two-triangle index pattern for a run of quads and describes the vertex layout to GL,
 * so that buffers holding four vertices a quad can be drawn by index.
 */
#include "kiln/renderer/QuadBuffers.h"

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/Types.h"

namespace kiln {

void fillQuadIndices(GLushort* indices, size_t quadCount)
{
    for (size_t i = 0; i < quadCount; ++i) {
        // Quad 1 gives 4, 5, 6, 7, 6, 5. Sixteen-bit indices end at 65535, so at most 16384 quads
        // can be addressed before they wrap.
        const auto first = static_cast<GLushort>(i * 4);
        GLushort* quad = &indices[i * 6];
        quad[0] = first;
        quad[1] = first + 1;
        quad[2] = first + 2;
        quad[3] = first + 3;
        quad[4] = first + 2;
        quad[5] = first + 1;
    }
}

void setQuadVertexAttribPointers()
{
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(V3F_C4B_T2F, texCoords)));
}

} // namespace kiln
