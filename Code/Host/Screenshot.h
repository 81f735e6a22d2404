#pragma once
// Saving what the GL context has drawn as a PNG file.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace host {

// Reads the bound framebuffer's lower-left width × height pixels (RGBA) and
// writes them to a PNG file, top row first so the picture stands upright.
// False, with a log line, when reading or writing fails.
bool saveScreenshot(const std::filesystem::path& file, int width, int height);

// Writes RGBA pixels, rows given top first, as an 8-bit RGBA PNG file. On any
// failure no file is left behind and the result is false, with a log line.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace host
