#include "Host/Screenshot.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "Host/Log.h"

namespace host {

namespace {

// libpng reports errors by calling this, then longjmps out of the write.
void pngError(png_structp png, png_const_charp message)
{
    host::log("PNG writer: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message)
{
    host::log("PNG writer warning: %s", message);
}

// Kept apart from writePng so that no C++ object with a destructor lives in
// the frame that setjmp returns to.
bool writePngStream(FILE* out, int width, int height, const uint8_t* rgba)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba + stride * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        host::log("no PNG written to %s: %dx%d does not match %zu bytes of pixels", file.c_str(), width,
                  height, rgba.size());
        return false;
    }
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        host::log("cannot create %s: %s", file.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writePngStream(out, width, height, rgba.data());
    // The last buffered bytes reach the disk only on closing: a full disk
    // may show no sooner.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        host::log("writing %s failed: %s", file.c_str(), std::strerror(errno));
        std::remove(file.c_str());
    }
    return ok;
}

bool saveScreenshot(const std::filesystem::path& file, int width, int height)
{
    if (width <= 0 || height <= 0) {
        host::log("no screenshot of an empty %dx%d surface", width, height);
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
    // Errors left over from earlier drawing are not this read's.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Rows of any width come back packed.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const GLenum error = glGetError();
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (error != GL_NO_ERROR) {
        host::log("reading the framebuffer for %s failed: GL error 0x%04X", file.c_str(), error);
        return false;
    }
    // GL counts rows from the bottom; a picture file from the top.
    std::vector<uint8_t> upright(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&upright[stride * static_cast<size_t>(y)], &pixels[stride * static_cast<size_t>(height - 1 - y)],
                    stride);
    return writePng(file, width, height, upright);
}

} // namespace host
