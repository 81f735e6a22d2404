#pragma once
// A director with a GL view (font pages are textures), an orthographic
// projection and the font fixture folder on the search path; and the
// installed TrueType font the font tests render.
#include <filesystem>
#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasCache.h"
#include "support/SourcePaths.h"

namespace testsupport {

// Installed by the project's set-up script (fonts-dejavu-core).
inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::filesystem::path fontFixtureFolder()
{
    return testsupport::fixturesFolder() / "fonts";
}

class FontFixture : public DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        searchIn({fontFixtureFolder()});
    }

    void TearDown() override
    {
        for (kiln::FontAtlas* atlas : _atlases)
            EXPECT_TRUE(kiln::FontAtlasCache::releaseFontAtlas(atlas));
        DirectorGLFixture::TearDown();
    }

    // Gives the atlas back to the cache after the test; null passes through.
    kiln::FontAtlas* held(kiln::FontAtlas* atlas)
    {
        if (atlas)
            _atlases.push_back(atlas);
        return atlas;
    }

    kiln::FontLetterDefinition letter(const kiln::FontAtlas* atlas, char16_t unit)
    {
        kiln::FontLetterDefinition definition;
        EXPECT_TRUE(atlas->getLetterDefinitionForChar(unit, definition)) << "no definition for U+" << std::hex
                                                                         << static_cast<int>(unit);
        return definition;
    }

private:
    std::vector<kiln::FontAtlas*> _atlases;
};

} // namespace testsupport
