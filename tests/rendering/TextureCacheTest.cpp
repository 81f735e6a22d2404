/*
 * Exercises the director's texture cache with small images written to a temporary folder.
 * Synchronous loads are checked for sharing, failure and removal. An asynchronous request goes to
 * a loader thread, and its result waits until a frame on the main thread hands it to the callback,
 * so those tests must keep drawing frames to get an answer. The callbacks write into answer
 * records on the test's stack, which therefore have to outlive the requests. The last two tests
 * need no GL view: one covers a cache that has loaded nothing, the other the texture settings a
 * director reads when it is created.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Host/Screenshot.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "rendering/DirectorGLFixture.h"
#include "support/TempDir.h"

namespace {

using kiln::Texture2D;
using kiln::TextureCache;
using Format = kiln::Texture2D::PixelFormat;

// A director with a GL view, its texture cache, and image files in a
// temporary folder that is also the only search path.
class TextureCacheTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Borrowed from the director, so it is of no use once the director has been purged.
        _cache = _director->getTextureCache();
        ASSERT_NE(_cache, nullptr);
        // Only the test's own textures: the director caches its statistics
        // digits when it takes the GL view.
        _cache->removeAllTextures();
        searchIn({_folder.path()});
        // Taken on the thread that also runs the test body and its frames, so callbacks can be
        // compared with it.
        _mainThread = std::this_thread::get_id();
    }

    void TearDown() override
    {
        // The programs belong to this director's context.
        kiln::GLProgramCache::destroyInstance();
        DirectorGLFixture::TearDown();
    }

    // A width × 1 RGBA PNG of one colour; returns its full path.
    std::string writeImage(const std::string& name, int width = 2, std::vector<uint8_t> colour = {255, 0, 0, 255})
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < width; ++i)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        const std::filesystem::path path = _folder.path() / name;
        EXPECT_TRUE(host::writePng(path, width, 1, pixels));
        return path.string();
    }

    std::string writeBytes(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = _folder.path() / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Requests that record what their callback got and on which thread.
    struct Answer {
        bool called = false;
        Texture2D* texture = nullptr;
        bool onMainThread = false;
    };

    std::function<void(Texture2D*)> recordInto(Answer& answer)
    {
        // Holds the answer by reference and the fixture by pointer. The record must stay alive
        // until the callback has run or the request can no longer be answered.
        return [this, &answer](Texture2D* texture) {
            answer.called = true;
            answer.texture = texture;
            answer.onMainThread = std::this_thread::get_id() == _mainThread;
        };
    }

    // Draws frames until every answer has come, for at most five seconds.
    void frameUntilAnswered(const std::vector<Answer*>& answers)
    {
        // A steady clock keeps the limit right even if the system time is changed during the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto allCalled = [&] {
            for (const Answer* answer : answers)
                if (!answer->called)
                    return false;
            return true;
        };
        // Drawing the frames is what delivers the answers; the short sleep leaves the loader
        // thread time to work. A timeout is only a non-fatal failure, so callers assert on the
        // texture before they use it.
        while (!allCalled() && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(allCalled());
    }

    testsupport::TempDir _folder{"texture-cache"};
    TextureCache* _cache = nullptr;
    std::thread::id _mainThread;
};

TEST_F(TextureCacheTest, LoadsAFileOnceWhateverThePathUsed)
{
    const std::string fullPath = writeImage("once.png", 4);
    Texture2D* texture = _cache->addImage("once.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    // The cache holds the only reference; addImage returns a pointer the caller does not own.
    EXPECT_EQ(texture->getReferenceCount(), 1u);

    // Gone from disk: a second decode would fail.
    std::filesystem::remove(fullPath);
    EXPECT_EQ(_cache->addImage("once.png"), texture);
    EXPECT_EQ(_cache->addImage(fullPath), texture);
    EXPECT_EQ(_cache->getTextureForKey("once.png"), texture);
    EXPECT_EQ(_cache->getTextureForKey(fullPath), texture);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>");
}

TEST_F(TextureCacheTest, MissingOrUndecodableFilesGiveNull)
{
    // This file is found but cannot be decoded, unlike the missing one, which is not found. Both
    // give null, and neither leaves an entry behind that a later look-up could return.
    writeBytes("broken.png", "not an image at all");
    EXPECT_EQ(_cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(_cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(_cache->addImage(""), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("broken.png"), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("unknown"), nullptr);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, RemovingByRelativePathDropsTheFullPathEntry)
{
    const std::string fullPath = writeImage("gone.png");
    Texture2D* texture = _cache->addImage("gone.png");
    ASSERT_NE(texture, nullptr);
    // A reference of the test's own takes the count to 2, so the texture outlives its removal and
    // the drop to 1 can be read.
    texture->retain();
    _cache->removeTextureForKey("gone.png");
    EXPECT_EQ(_cache->getTextureForKey(fullPath), nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
    // Removing a name that is no longer cached must do nothing.
    _cache->removeTextureForKey("gone.png");

    ASSERT_NE(_cache->addImage(writeImage("a.png")), nullptr);
    ASSERT_NE(_cache->addImage(writeImage("b.png")), nullptr);
    _cache->removeAllTextures();
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, ImageUnderAKeyIsStoredOnceAndFailuresAreNot)
{
    // Sixteen bytes are 2 x 2 pixels of four bytes each.
    const std::vector<uint8_t> pixels(16, 200);
    kiln::Image* image = new kiln::Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 16, 2, 2, 8));
    Texture2D* texture = _cache->addImage(image, "/generated");
    ASSERT_NE(texture, nullptr);
    // The key decides: a second call with a known key returns the stored texture, and the count of
    // entries does not grow.
    EXPECT_EQ(_cache->addImage(image, "/generated"), texture);
    EXPECT_EQ(_cache->getTextureForKey("/generated"), texture);
    image->release();

    EXPECT_EQ(_cache->addImage(nullptr, "/nothing"), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("/nothing"), nullptr);
}

TEST_F(TextureCacheTest, ReportListsEveryTexture)
{
    const std::string fullPath = writeImage("report.png", 64);
    Texture2D* texture = _cache->addImage(fullPath);
    ASSERT_NE(texture, nullptr);
    // The image takes 64 x 1 x 4 = 256 bytes, which rounds down to 0 KB both in its own line and
    // in the sum. The id is read from the texture because GL picks it.
    EXPECT_EQ(_cache->getCachedTextureInfo(),
              "\"" + fullPath + "\" rc=1 id=" + std::to_string(texture->getName()) +
                  " 64 x 1 @ 32 bpp => 0 KB\n"
                  "TextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, AsyncLoadAnswersOnTheMainThread)
{
    const std::string fullPath = writeImage("async.png", 8);
    Answer answer;
    _cache->addImageAsync("async.png", recordInto(answer));
    // However quickly the loader finishes, no answer can come before a frame is drawn, so this
    // check does not depend on timing.
    EXPECT_FALSE(answer.called);
    frameUntilAnswered({&answer});
    ASSERT_NE(answer.texture, nullptr);
    EXPECT_TRUE(answer.onMainThread);
    EXPECT_EQ(answer.texture->getPixelsWide(), 8);
    EXPECT_EQ(_cache->getTextureForKey(fullPath), answer.texture);

    // Cached now: answered before the call returns.
    Answer again;
    _cache->addImageAsync(fullPath, recordInto(again));
    EXPECT_TRUE(again.called);
    EXPECT_EQ(again.texture, answer.texture);
}

TEST_F(TextureCacheTest, AsyncLoadOfAnUndecodableFileAnswersNull)
{
    writeBytes("broken.png", "garbage");
    // Failures are reported like successes: the callback still runs, on the main thread, with
    // null. A caller waiting for an answer is not left hanging.
    Answer broken, missing;
    _cache->addImageAsync("broken.png", recordInto(broken));
    _cache->addImageAsync("missing.png", recordInto(missing));
    frameUntilAnswered({&broken, &missing});
    EXPECT_EQ(broken.texture, nullptr);
    EXPECT_TRUE(broken.onMainThread);
    EXPECT_EQ(missing.texture, nullptr);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, OneAnswerPerFrameAndOneTexturePerFile)
{
    writeImage("one.png");
    writeImage("two.png");
    Answer first, second, twin;
    _cache->addImageAsync("one.png", recordInto(first));
    _cache->addImageAsync("two.png", recordInto(second));
    // Asks for the first file again before its texture is in the cache, so the request cannot be
    // answered at once and has to queue.
    _cache->addImageAsync("one.png", recordInto(twin));
    // The loader handles everything queued before it ends.
    _cache->waitForQuit();

    // The poll's first run may come a frame or two late; from then on one
    // answer a frame.
    frameUntilAnswered({&first});
    // Answers come in the order of the requests, one per frame: one.png, two.png, then one.png
    // again.
    EXPECT_FALSE(second.called);
    frame();
    EXPECT_TRUE(second.called);
    EXPECT_FALSE(twin.called);
    frame();
    EXPECT_TRUE(twin.called);
    ASSERT_NE(first.texture, nullptr);
    // The repeated request gets the texture the first one made, so three requests leave two
    // entries.
    EXPECT_EQ(twin.texture, first.texture);
    EXPECT_NE(second.texture, first.texture);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 2>");

    // The loader starts again for a later request.
    Answer later;
    _cache->addImageAsync(writeImage("three.png"), recordInto(later));
    frameUntilAnswered({&later});
    EXPECT_NE(later.texture, nullptr);
}

TEST_F(TextureCacheTest, PurgeWithRequestsOutstandingStopsTheLoader)
{
    writeImage("pending.png");
    Answer pending;
    _cache->addImageAsync("pending.png", recordInto(pending));
    // No frame has run since the request, so its callback is still outstanding. The purge must end
    // the loader and drop the request without calling back into the test.
    _director->purgeDirector();
    EXPECT_EQ(kiln::Director::getInstance(), nullptr);
    EXPECT_FALSE(pending.called);
}

TEST(TextureCacheWithoutLoader, WaitForQuitReturnsAtOnce)
{
    TextureCache* cache = new TextureCache();
    // With no request made there is no loader thread to wait for, so the call must return, and do
    // so a second time as well.
    cache->waitForQuit();
    cache->waitForQuit();
    EXPECT_EQ(cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
    cache->release();
}

TEST(DirectorTextureSettings, ConfigurationChoosesTheDefaultPixelFormat)
{
    const struct {
        const char* text;
        Format expected;
    } cases[] = {
        {"rgba8888", Format::RGBA8888}, {"rgba4444", Format::RGBA4444}, {"rgba5551", Format::RGB5A1},
        {"rgb565", Format::A8}, // not a choice: the format stays as it was
    };
    // The default format is static and outlives the directors made here, so it is put back at the
    // end for the tests that follow.
    const Format saved = Texture2D::getDefaultAlphaPixelFormat();
    for (const auto& c : cases) {
        // Starts from a format that none of the accepted names selects. If it is still A8
        // afterwards, the text was not taken, which is what the last case expects.
        Texture2D::setDefaultAlphaPixelFormat(Format::A8);
        // Both values have to be in place before createInstance(), which is where the textures'
        // defaults are set from them.
        kiln::Configuration::getInstance()->setValue("kiln.texture.pixel_format_for_png", kiln::Value(c.text));
        kiln::Configuration::getInstance()->setValue("kiln.texture.pvrv2_has_alpha_premultiplied", kiln::Value(true));
        kiln::Director::createInstance();
        EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), c.expected) << c.text;
        EXPECT_TRUE(Texture2D::getPVRImagesHavePremultipliedAlpha());
        EXPECT_NE(kiln::Director::getInstance()->getTextureCache(), nullptr);
        kiln::Director::getInstance()->purgeDirector();
    }

    // Without the keys: RGBA8888 and no premultiplied PVR images.
    kiln::Director::createInstance();
    // The loop's values are not set again for this director, so they are expected not to survive
    // the purge; otherwise the premultiplied flag would still be true.
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Format::RGBA8888);
    EXPECT_FALSE(Texture2D::getPVRImagesHavePremultipliedAlpha());
    kiln::Director::getInstance()->purgeDirector();
    Texture2D::setDefaultAlphaPixelFormat(saved);
}

} // namespace
