/*
 * Holds the extension function pointers as globals and fills or clears them in load, one group per
 * extension.
 */
#include "kiln/renderer/GLExtensions.h"

#include <EGL/egl.h>

namespace kiln::glext {

PFNGLGENVERTEXARRAYSOESPROC genVertexArraysOES = nullptr;
PFNGLBINDVERTEXARRAYOESPROC bindVertexArrayOES = nullptr;
PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArraysOES = nullptr;
PFNGLMAPBUFFEROESPROC mapBufferOES = nullptr;
PFNGLUNMAPBUFFEROESPROC unmapBufferOES = nullptr;

namespace {

template <typename Function>
void resolve(Function& function, bool present, const char* name)
{
    // The caller's flag decides, not the lookup alone: eglGetProcAddress may return a non-null
    // pointer even for a function the current context does not support. Callers can therefore test
    // the pointer for null.
    function = present ? reinterpret_cast<Function>(eglGetProcAddress(name)) : nullptr;
}

} // namespace

void load(bool vertexArrayObject, bool mapBuffer)
{
    resolve(genVertexArraysOES, vertexArrayObject, "glGenVertexArraysOES");
    resolve(bindVertexArrayOES, vertexArrayObject, "glBindVertexArrayOES");
    resolve(deleteVertexArraysOES, vertexArrayObject, "glDeleteVertexArraysOES");
    resolve(mapBufferOES, mapBuffer, "glMapBufferOES");
    resolve(unmapBufferOES, mapBuffer, "glUnmapBufferOES");
}

} // namespace kiln::glext
