#pragma once
// What the extension tests share: a director with an offscreen GL view and a
// 2D projection (one point is one pixel), touches fed through the GL view as
// the host reports them, and small textures painted cell by cell.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rendering/DirectorGLFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/math/Vec2.h"
#include "kiln/renderer/Texture2D.h"

namespace testsupport {

class ExtensionFixture : public DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    void TearDown() override
    {
        kiln::SpriteFrameCache::destroyInstance();
        // Ours go first; what the scene still holds goes with the director.
        _textures.clear();
        DirectorGLFixture::TearDown();
    }

    // A window point (GL coordinates, y up) reported as the view reports it.
    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), intptr_t id,
               kiln::Vec2 at)
    {
        intptr_t ids[] = {id};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
    void begin(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesBegin, id, at); }
    void move(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesMove, id, at); }
    void end(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesEnd, id, at); }
    void cancel(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesCancel, id, at); }

    // A texture of `columns` x `rows` cells of `cell` pixels each, painted
    // row by row from the top with the colours given; held by the test's
    // texture list and released at its end.
    kiln::Texture2D* paintedTexture(int columns, int rows, int cell, const std::vector<Pixel>& colours)
    {
        const int width = columns * cell;
        const int height = rows * cell;
        std::vector<GLubyte> data(static_cast<size_t>(width * height * 4));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Pixel& colour = colours[static_cast<size_t>((y / cell) * columns + x / cell)];
                std::copy(colour.begin(), colour.end(), data.begin() + (y * width + x) * 4);
            }
        auto* texture = new kiln::Texture2D();
        EXPECT_TRUE(texture->initWithData(data.data(), static_cast<ssize_t>(data.size()),
                                          kiln::PixelFormat::RGBA8888, width, height,
                                          kiln::Size(static_cast<float>(width), static_cast<float>(height))));
        _textures.emplace_back(texture);
        return texture;
    }

    // A plain texture of the size, one colour.
    kiln::Texture2D* plainTexture(int width, int height, Pixel colour = kRed)
    {
        std::vector<GLubyte> data(static_cast<size_t>(width * height * 4));
        for (size_t i = 0; i < data.size(); i += 4)
            std::copy(colour.begin(), colour.end(), data.begin() + static_cast<std::ptrdiff_t>(i));
        auto* texture = new kiln::Texture2D();
        EXPECT_TRUE(texture->initWithData(data.data(), static_cast<ssize_t>(data.size()),
                                          kiln::PixelFormat::RGBA8888, width, height,
                                          kiln::Size(static_cast<float>(width), static_cast<float>(height))));
        _textures.emplace_back(texture);
        return texture;
    }

private:
    struct Releaser {
        void operator()(kiln::Ref* object) const { object->release(); }
    };
    std::vector<std::unique_ptr<kiln::Texture2D, Releaser>> _textures;
};

} // namespace testsupport
