#pragma once
// A director with a GL view, an orthographic projection (one point is one
// pixel) and the sprite fixture folder and the bundle on the search path.
// The sprite-frame cache is emptied after each test.
#include <filesystem>
#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "support/SourcePaths.h"

namespace testsupport {

// Sprites are drawn ten times their size so that every sampled pixel lies
// well inside one colour block of the sheet.
constexpr float kScale = 10.0f;

inline std::filesystem::path spriteFixtureFolder()
{
    return testsupport::fixturesFolder() / "sprites";
}

inline std::filesystem::path bundleFolder()
{
    return testsupport::sourceBundleFolder();
}

class SpriteFixture : public DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        searchIn({spriteFixtureFolder(), bundleFolder()});
    }

    void TearDown() override
    {
        kiln::SpriteFrameCache::destroyInstance();
        DirectorGLFixture::TearDown();
    }

    kiln::SpriteFrameCache* cache() { return kiln::SpriteFrameCache::getInstance(); }
};

} // namespace testsupport
