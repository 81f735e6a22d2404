// A skin drawn through a texture atlas: in a sprite batch it keeps writing
// its own slot (the atlas does not gain a stale copy each frame), and a skin
// without a slot goes after the quads in use, growing a full atlas or, at
// the atlas's limit, left out with a log line.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/SourcePaths.h"
#include "ui/UIFixture.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/studio/armature/BaseData.h"
#include "kiln/studio/armature/Skin.h"

namespace {

using namespace kilnstudio;
using testsupport::Pixel;

const Pixel kBlue{0, 0, 255, 255};

class SkinAtlasTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        if (HasFatalFailure())
            return;
        searchIn({testsupport::fixturesFolder() / "studio" / "gui"});
    }

    // An 8 x 8 blue skin centred on (x, y) by its skin data.
    static Skin* blueSkinAt(float x, float y)
    {
        Skin* skin = Skin::create();
        EXPECT_TRUE(skin->initWithFile("swatch.png"));
        place(skin, x, y);
        return skin;
    }

    static void place(Skin* skin, float x, float y)
    {
        BaseData data;
        data.x = x;
        data.y = y;
        skin->setSkinData(data);
    }
};

TEST_F(SkinAtlasTest, ABatchedSkinRedrawsItsOwnSlot)
{
    kiln::SpriteBatchNode* batch = kiln::SpriteBatchNode::create("swatch.png", 4);
    ASSERT_NE(batch, nullptr);
    Skin* skin = blueSkinAt(100, 100);
    batch->addChild(skin);
    runScene({batch});
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1) << "one quad, however many frames";
    expectPixelsOfNextFrame({{100, 100, kBlue, "the skin"}});

    // Moved: drawn at the new place only, no copy left where it was.
    place(skin, 200, 100);
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{100, 100}, {200, 100}});
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_NE(pixels[0], kBlue) << "nothing left at the old place";
    EXPECT_EQ(pixels[1], kBlue) << "the skin at its new place";
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1);
}

TEST_F(SkinAtlasTest, ASkinWithoutASlotGrowsAFullAtlasOrIsLeftOut)
{
    kiln::Texture2D* texture = _director->getTextureCache()->addImage("swatch.png");
    ASSERT_NE(texture, nullptr);
    auto* atlas = new kiln::TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(texture, 1));
    Skin* first = blueSkinAt(10, 10);
    Skin* second = blueSkinAt(40, 10);
    first->setTextureAtlas(atlas);
    second->setTextureAtlas(atlas);

    first->updateTransform();
    EXPECT_EQ(atlas->getTotalQuads(), 1);
    // The atlas is full: the next quad would be one past its storage.
    second->updateTransform();
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_GE(atlas->getCapacity(), 2);
    const auto corner = [](const kiln::Vec3& v) { return std::array<float, 3>{v.x, v.y, v.z}; };
    EXPECT_EQ(corner(atlas->getQuads()[0].bl.vertices), (std::array<float, 3>{6, 6, 0}));
    EXPECT_EQ(corner(atlas->getQuads()[1].bl.vertices), (std::array<float, 3>{36, 6, 0}));
    EXPECT_EQ(corner(atlas->getQuads()[1].tr.vertices), (std::array<float, 3>{44, 14, 0}));

    // At the largest atlas there is no room to grow: left out, said once.
    ASSERT_TRUE(atlas->resizeCapacity(kiln::TextureAtlas::MAX_CAPACITY));
    atlas->increaseTotalQuadsWith(kiln::TextureAtlas::MAX_CAPACITY);
    ASSERT_EQ(atlas->getTotalQuads(), kiln::TextureAtlas::MAX_CAPACITY);
    testing::internal::CaptureStdout();
    second->updateTransform();
    second->updateTransform();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(atlas->getTotalQuads(), kiln::TextureAtlas::MAX_CAPACITY);
    EXPECT_EQ(atlas->getCapacity(), kiln::TextureAtlas::MAX_CAPACITY);
    EXPECT_EQ(output, "kiln: Skin: the texture atlas is full at 16384 quads; swatch.png is left out\n");

    first->setTextureAtlas(nullptr);
    second->setTextureAtlas(nullptr);
    atlas->release();
}

} // namespace
