#pragma once
// The GL ES 2.0 extension entry points the engine calls. GL ES does not
// export them from its library, so they are looked up at run time for the
// current context; each stays null while the context lacks its extension.
// Configuration::gatherGPUInfo loads them whenever a GL view is installed.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace kiln::glext {

// GL_OES_vertex_array_object
extern PFNGLGENVERTEXARRAYSOESPROC genVertexArraysOES;
extern PFNGLBINDVERTEXARRAYOESPROC bindVertexArrayOES;
extern PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArraysOES;
// GL_OES_mapbuffer
extern PFNGLMAPBUFFEROESPROC mapBufferOES;
extern PFNGLUNMAPBUFFEROESPROC unmapBufferOES;

// Resolves the entry points of each extension that is present and clears
// those of each one that is not.
void load(bool vertexArrayObject, bool mapBuffer);

} // namespace kiln::glext
