#pragma once
// A director with a GL view and 2D projection (one point is one pixel), a
// 32 x 8 test sheet of four flat 8 x 8 frames ("red_8x8.png",
// "white_8x8.png", "blue_8x8.png", "green_8x8.png") made in memory, and
// the animation caches emptied after each test.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Animation/AnimationCache.h"
#include "game/uikit/SamFileBuilder.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Value.h"
#include "kiln/renderer/Texture2D.h"
#include "rendering/SpriteFixture.h"
#include "support/TempDir.h"

namespace uikittest {

class UikitFixture : public testsupport::SpriteFixture {
protected:
    void SetUp() override
    {
        testsupport::SpriteFixture::SetUp();
        // The bundle by its absolute path: the fixture's own guess is
        // relative to where the compiler ran.
        searchIn({std::filesystem::path(MARLWICK_BUNDLE_DIR)});
        addTestSheet();
    }

    void TearDown() override
    {
        ResetAnimationCaches();
        testsupport::SpriteFixture::TearDown();
    }

    void addTestSheet()
    {
        const int w = 32;
        const int h = 8;
        const unsigned char colours[4][4] = {{255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k)
                    pixels[static_cast<size_t>((y * w + x) * 4 + k)] = colours[x / 8][k];
        auto* texture = new kiln::Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          kiln::PixelFormat::RGBA8888, w, h, kiln::Size(w, h)));
        const char* names[4] = {"red_8x8.png", "white_8x8.png", "blue_8x8.png", "green_8x8.png"};
        kiln::ValueMap frames;
        for (int i = 0; i < 4; ++i) {
            kiln::ValueMap frame;
            frame["x"] = kiln::Value(i * 8);
            frame["y"] = kiln::Value(0);
            frame["width"] = kiln::Value(8);
            frame["height"] = kiln::Value(8);
            frame["offsetX"] = kiln::Value(0);
            frame["offsetY"] = kiln::Value(0);
            frame["originalWidth"] = kiln::Value(8);
            frame["originalHeight"] = kiln::Value(8);
            frames[names[i]] = kiln::Value(frame);
        }
        kiln::ValueMap sheet;
        sheet["frames"] = kiln::Value(frames);
        ASSERT_TRUE(cache()->addSpriteFramesWithDictionary(sheet, texture));
        texture->release();
    }

    std::string write(const SamFileBuilder& f, const std::string& name)
    {
        const auto path = _dir.path() / name;
        f.writeTo(path);
        return path.string();
    }

    testsupport::TempDir _dir{"uikit"};
};

} // namespace uikittest
