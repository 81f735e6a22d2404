// The texture loader thread against the main thread: the director's purge
// with many requests outstanding, and file look-ups on the main thread while
// the loader searches for names that do not exist. Run under the sanitizers;
// a loader that outlives the file utilities, or a search cache changed under
// the loader, shows up as an error there.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/Screenshot.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "support/TempDir.h"

namespace {

constexpr int kImages = 24;

// Images to load, and names the search never finds.
class TextureLoaderRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64 * 64; ++i)
            pixels.insert(pixels.end(), {255, 0, 0, 255});
        for (int i = 0; i < kImages; ++i)
            ASSERT_TRUE(host::writePng(_folder.path() / imageName(i), 64, 64, pixels));
    }

    static std::string imageName(int i) { return "race" + std::to_string(i) + ".png"; }

    // A director whose only search path is the test's folder.
    kiln::Director* makeDirector()
    {
        kiln::Director::createInstance();
        kiln::FileUtils::getInstance()->setSearchPaths({_folder.path().string() + "/"});
        return kiln::Director::getInstance();
    }

    testsupport::TempDir _folder;
};

TEST_F(TextureLoaderRaceTest, PurgeAgainstOutstandingLoadsNeverLetsTheLoaderOutliveTheFiles)
{
    for (int round = 0; round < 20; ++round) {
        kiln::Director* director = makeDirector();
        ASSERT_NE(director, nullptr);
        int answered = 0;
        for (int i = 0; i < kImages; ++i) {
            // Missing names reach the loader unresolved: it searches them.
            const std::string name = i % 3 == 0 ? "missing" + std::to_string(i) + ".png" : imageName(i);
            director->getTextureCache()->addImageAsync(name, [&answered](kiln::Texture2D*) { ++answered; });
        }
        director->purgeDirector();
        ASSERT_EQ(kiln::Director::getInstance(), nullptr);
        EXPECT_EQ(answered, 0) << "round " << round << ": nobody is answered after the purge";
    }
}

TEST_F(TextureLoaderRaceTest, MainThreadLookUpsWhileTheLoaderSearches)
{
    kiln::Director* director = makeDirector();
    ASSERT_NE(director, nullptr);
    kiln::TextureCache* cache = director->getTextureCache();
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < kImages; ++i)
            cache->addImageAsync("nowhere" + std::to_string(round * kImages + i) + ".png", nullptr);
        // Found names enter the search cache (growing it) and purges empty
        // it, while the loader looks names up in it.
        for (int i = 0; i < 200; ++i) {
            EXPECT_TRUE(files->isFileExist(imageName(i % kImages)));
            if (i % 50 == 49)
                files->purgeCachedEntries();
        }
        cache->waitForQuit();
    }
    director->purgeDirector();
}

} // namespace
