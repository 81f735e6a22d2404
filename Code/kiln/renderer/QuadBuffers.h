#pragma once
// What the renderer's shared quad buffer and texture atlases have in common:
// the index pattern of their quads and the vertex layout in their buffers.
#include <GLES2/gl2.h>

#include <cstddef>

namespace kiln {

// Quad i uses indices 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1: the triangles
// (top-left, bottom-left, top-right) and (bottom-right, top-right, bottom-left).
void fillQuadIndices(GLushort* indices, size_t quadCount);

// Points attributes position, colour and texture coordinates at the
// V3F_C4B_T2F vertices of the bound array buffer.
void setQuadVertexAttribPointers();

} // namespace kiln
