/*
 * Ties the renderer to the host window's own GL context and default framebuffer. create() makes
 * that context current before asking it anything, and resizeFromLayer() then relies on it still
 * being current to read the drawable's size and check the framebuffer.
 */
#include "kiln/platform/ios/KLES2Renderer.h"

#include <algorithm>
#include <cstdio>

#include "Host/Window.h"

namespace kiln {

namespace {

void reportGLError(const char* where, int line)
{
    // glGetError also clears the flag it returns, so an error left by an earlier GL call is
    // reported under this caller's name.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
}

} // namespace

KLES2Renderer::KLES2Renderer(host::Window& window, GLuint depthFormat, GLenum pixelFormat, bool multiSampling)
    : _window(window)
    , _multiSampling(multiSampling)
    , _depthFormat(depthFormat)
    , _pixelFormat(pixelFormat)
{
}

std::unique_ptr<KLES2Renderer> KLES2Renderer::create(host::Window& window, GLuint depthFormat, GLenum pixelFormat,
                                                     bool multiSampling, unsigned int requestedSamples)
{
    if (!window.makeCurrent())
        return nullptr;
    std::unique_ptr<KLES2Renderer> renderer(new KLES2Renderer(window, depthFormat, pixelFormat, multiSampling));
    if (multiSampling) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        // Clamping to 0 first keeps a negative count from wrapping to a huge unsigned one. With 4
        // samples available, asking for 8 gives 4.
        renderer->_samplesToUse = std::min(static_cast<unsigned int>(std::max(samples, 0)), requestedSamples);
    }
    reportGLError("-[KLES2Renderer initWithDepthFormat:withPixelFormat:withSharegroup:withMultiSampling:"
                  "withNumberOfSamples:]",
                  95);
    return renderer;
}

bool KLES2Renderer::resizeFromLayer()
{
    const host::PixelSize size = _window.drawableSize();
    _backingWidth = size.width;
    _backingHeight = size.height;
    reportGLError("-[KLES2Renderer resizeFromLayer:]", 145);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace kiln
