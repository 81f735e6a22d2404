/*
 * Builds a one-frame sprite sheet in memory and registers it with the shared SpriteFrameCache,
 * where it can be looked up by name. A w by h RGBA buffer becomes the texture, and a nested
 * dictionary describes the single frame covering all of it.
 */
#pragma once
// Adds flat one-colour sprite frames of any size to the frame cache, each on
// a texture of its own, for tests that measure layouts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Value.h"
#include "kiln/renderer/Texture2D.h"

namespace uikittest {

inline void addFlatFrame(const std::string& name, int w, int h, std::array<unsigned char, 4> rgba = {255, 255, 255, 255})
{
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
    // Byte i takes channel i % 4, so byte 6 is channel 2 (blue) of the second pixel.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = rgba[i % 4];
    auto* texture = new kiln::Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), kiln::PixelFormat::RGBA8888,
                                      w, h, kiln::Size(static_cast<float>(w), static_cast<float>(h))));
    kiln::ValueMap frame;
    frame["x"] = kiln::Value(0);
    frame["y"] = kiln::Value(0);
    frame["width"] = kiln::Value(w);
    frame["height"] = kiln::Value(h);
    // Zero offsets and an original size equal to the frame's describe an image with no trimmed
    // border.
    frame["offsetX"] = kiln::Value(0);
    frame["offsetY"] = kiln::Value(0);
    frame["originalWidth"] = kiln::Value(w);
    frame["originalHeight"] = kiln::Value(h);
    kiln::ValueMap frames;
    frames[name] = kiln::Value(frame);
    kiln::ValueMap sheet;
    sheet["frames"] = kiln::Value(frames);
    ASSERT_TRUE(kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture));
    // Gives up the reference owned since new, only after the frames were added.
    texture->release();
}

} // namespace uikittest
