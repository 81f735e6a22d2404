#pragma once
// A running scene for one time flow bar on its own: the bundle, the event
// dispatcher and the game's shaders, without the content tables a whole
// board scene needs. Pixels are read in window points (1:1, from the lower
// left corner).
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Events/ORVEventDispatcher.h"
#include "UI/ShaderCache.h"
#include "kiln/base/Director.h"
#include "rendering/DirectorGLFixture.h"

namespace boardscenetest {

class TimeBarFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        ORVEventDispatcher::create();
        ShaderCache::create();
    }
    void TearDown() override
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        ShaderCache::destroy();
        ORVEventDispatcher::destroy();
        DirectorGLFixture::TearDown();
    }
    void advance(double seconds, double step = 1.0 / 20)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }
    // The mean colour of the points of the next frame.
    std::array<int, 3> meanColour(const std::vector<std::array<int, 2>>& points)
    {
        std::array<int, 3> sum{0, 0, 0};
        const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame(points);
        for (const testsupport::Pixel& pixel : pixels)
            for (size_t c = 0; c < 3; ++c)
                sum[c] += pixel[c];
        for (int& channel : sum)
            channel /= std::max<int>(1, static_cast<int>(pixels.size()));
        return sum;
    }
};

} // namespace boardscenetest
