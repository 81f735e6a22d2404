// The loading steps' sprite sheets in the real bundle: every frame of every
// sheet the two steps read reaches the frame cache, the backdrops in 16 bits
// and everything else in 32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimData.h"

#include "GameSceneFixture.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Data.h"
#include "kiln/base/Value.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"

using namespace gametest;

namespace {

// Loads both groups of atlases through the loading steps' own functions, then holds the result
// against the real files. One test takes the frame names straight from each sheet's plist and
// looks them up in the shared sprite frame cache; the other parses animation files and checks that
// their images found a sprite. Both must run the two Loading calls before any lookup, because
// those calls fill the cache.
class AtlasLoadingTest : public GameSceneFixture {
protected:
    // Reads the names from the plist and not from the frame cache, so the cache is checked against
    // an independent list. A file without a "frames" entry gives an empty list, which the caller
    // treats as a failure.
    std::vector<std::string> framesOf(const std::string& sheet)
    {
        kiln::FileUtils* files = kiln::FileUtils::getInstance();
        const kiln::ValueMap plist = files->getValueMapFromFile(files->fullPathForFilename(sheet));
        std::vector<std::string> names;
        if (auto frames = plist.find("frames"); frames != plist.end())
            for (const auto& [name, value] : frames->second.asValueMap())
                names.push_back(name);
        return names;
    }
};

TEST_F(AtlasLoadingTest, EveryFrameOfBothStepsLoadsInItsPixelFormat)
{
    Loading::LoadGlobalAtlases();
    Loading::LoadAdditionalAtlases();
    kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();

    std::vector<std::string> sheets = Loading::GlobalAtlases();
    sheets.insert(sheets.end(), Loading::AdditionalAtlases().begin(), Loading::AdditionalAtlases().end());
    for (const std::string& sheet : sheets) {
        const std::vector<std::string> names = framesOf(sheet);
        // Without this check an unreadable or empty sheet would run the loop below zero times and
        // pass.
        ASSERT_FALSE(names.empty()) << sheet;
        // The background sheet trades its alpha for half the memory.
        const kiln::PixelFormat expected =
            sheet == "Atlases/background.plist" ? kiln::PixelFormat::RGB565 : kiln::PixelFormat::RGBA8888;
        for (const std::string& name : names) {
            kiln::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            // The null checks end the test because the next line dereferences both pointers; a
            // wrong pixel format only gets noted, so one run lists every frame that has it.
            ASSERT_NE(frame, nullptr) << sheet << ": " << name;
            ASSERT_NE(frame->getTexture(), nullptr) << sheet << ": " << name;
            EXPECT_EQ(frame->getTexture()->getPixelFormat(), expected) << sheet << ": " << name;
        }
    }
    // The default format is shared state: a 16-bit setting left over from the background sheet
    // would carry over to textures created later.
    EXPECT_EQ(kiln::Texture2D::getDefaultAlphaPixelFormat(), kiln::PixelFormat::RGBA8888);
}

TEST_F(AtlasLoadingTest, ThePuzzleAndVillageAnimationsBindEveryImageOnceTheSheetsAreIn)
{
    Loading::LoadGlobalAtlases();
    Loading::LoadAdditionalAtlases();
    // Parsed here, outside the animation cache, so an earlier test's copy
    // (bound before the sheets were in) cannot hide a missing frame.
    const char* files[] = {"UI_booster_popup.sam", "almanac_research_anim.sam", "puzzle_appear.sam",
                           "puzzle_appear_2.sam", "herold.sam", "building_town_hall_flag.sam", "exclamation.sam",
                           "exclamation_02.sam", "build_animation.sam", "paint_animation.sam", "surfer.sam",
                           "trade_port_ship_01.sam", "trade_port_ship_02.sam", "trade_port_ship_03.sam"};
    for (const char* name : files) {
        const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(std::string("Animations/") + name);
        ASSERT_FALSE(path.empty()) << name;
        const kiln::Data bytes = kiln::FileUtils::getInstance()->getDataFromFile(path);
        SamAnim::AnimationData data;
        ASSERT_TRUE(SamAnim::ParseAnimationBytes(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), "Animations",
                                                 true, data))
            << name;
        // An animation with no images would make the loop below pass without checking anything.
        ASSERT_FALSE(data.images.empty()) << name;
        for (SamAnim::AnimationImage& image : data.images) {
            EXPECT_NE(image.spriteImage, nullptr) << name << ": " << image.name << " is in no loaded sheet";
            // The parsed data belongs to this loop pass, so the test itself gives back each sprite
            // it was bound to.
            if (image.spriteImage)
                SamAnim::ReleaseSpriteImage(image.spriteImage);
        }
    }
}

} // namespace
