#pragma once
// The GL side of the EAGL view: the OpenGL ES 2.0 context of the host window
// and the size of its default framebuffer.
//
// The host window's default framebuffer is the one presented, so there are
// no framebuffer or renderbuffer objects of our own: its colour, depth and
// stencil buffers come with the window, and so does multisampling. GL ES 2.0
// has no multisample resolve of its own; a multisampled window is resolved by
// the driver when the frame is presented.
#include <GLES2/gl2.h>

#include <memory>

#include "kiln/math/Geometry.h"

namespace host {
class Window;
}

namespace kiln {

class KLES2Renderer {
public:
    // Null when the window's context cannot be made current.
    static std::unique_ptr<KLES2Renderer> create(host::Window& window, GLuint depthFormat, GLenum pixelFormat,
                                                 bool multiSampling, unsigned int requestedSamples);

    // Reads the framebuffer's size back; true when it is complete.
    bool resizeFromLayer();
    // Pixels, as of the last resize.
    Size backingSize() const { return Size(static_cast<float>(_backingWidth), static_cast<float>(_backingHeight)); }

    host::Window& context() const { return _window; }
    bool multiSampling() const { return _multiSampling; }
    // The samples the framebuffer has: those asked for, or fewer where the
    // driver offers fewer.
    unsigned int samplesToUse() const { return _samplesToUse; }
    GLuint depthFormat() const { return _depthFormat; }
    GLenum pixelFormat() const { return _pixelFormat; }
    // The presented framebuffer: the window's own.
    GLuint defaultFrameBuffer() const { return 0; }

private:
    KLES2Renderer(host::Window& window, GLuint depthFormat, GLenum pixelFormat, bool multiSampling);

    host::Window& _window;
    GLint _backingWidth = 0;
    GLint _backingHeight = 0;
    unsigned int _samplesToUse = 0;
    bool _multiSampling;
    GLuint _depthFormat;
    GLenum _pixelFormat;
};

} // namespace kiln
