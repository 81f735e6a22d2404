// The atlas node's item grid, colour and blending rules, its refusals, and
// the cells it draws from a small generated texture.
#include <gtest/gtest.h>

#include <vector>

#include "rendering/DirectorGLFixture.h"
#include "rendering/GLTestContext.h"
#include "kiln/2d/AtlasNode.h"
#include "kiln/2d/Scene.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace {

using kiln::AtlasNode;
using kiln::BlendFunc;
using kiln::Color3B;
using testsupport::RefPtr;
using kiln::Texture2D;
using testsupport::Pixel;

using testsupport::kGreen;

// An opaque texture of the given pixel size whose left half is red and right
// half green; premultiplied when asked (through an image that says so).
RefPtr<Texture2D> makeTexture(int width, int height, bool premultiplied = false)
{
    // Texels are written row by row, four bytes each in RGBA order. Rows are identical, so the
    // image looks the same whether it is read from the top or from the bottom.
    std::vector<unsigned char> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division puts the odd column on the green side: width 4 gives red columns 0
            // and 1, while width 5 gives two red and three green.
            const bool left = x < width / 2;
            texels.insert(texels.end(), {static_cast<unsigned char>(left ? 255 : 0),
                                         static_cast<unsigned char>(left ? 0 : 255), 0, 255});
        }
    }
    RefPtr<Texture2D> texture(new Texture2D());
    // Alpha is 255 throughout, so the bytes are the same in both branches. What differs is the
    // premultiplied flag, which raw data handed straight to the texture does not carry.
    if (premultiplied) {
        RefPtr<kiln::Image> image(new kiln::Image());
        EXPECT_TRUE(image->initWithRawData(texels.data(), static_cast<ssize_t>(texels.size()), width, height, 8, true));
        EXPECT_TRUE(texture->initWithImage(image.get()));
    } else {
        EXPECT_TRUE(texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size()),
                                          Texture2D::PixelFormat::RGBA8888, width, height, kiln::Size()));
    }
    return texture;
}

// Lays its cells out in a row, each drawn size x size points, as a
// character-map label would.
class CellRow : public AtlasNode {
public:
    explicit CellRow(float size)
        : _size(size)
    {
    }

    // Fills each slot up to the capacity, however many quads are to be drawn, so a later change of
    // that number needs no new call. Call it after a successful initWithTexture: a refused one
    // leaves the atlas null.
    void updateAtlasValues() override
    {
        kiln::TextureAtlas* atlas = getTextureAtlas();
        // The item must fit the texture's width at least once. With _itemsPerRow at 0 the modulo
        // below is undefined behaviour.
        const float cellU = 1.0f / static_cast<float>(_itemsPerRow);
        for (ssize_t i = 0; i < atlas->getCapacity(); ++i) {
            const float x0 = _size * static_cast<float>(i);
            const float x1 = x0 + _size;
            // Slots past the end of a row start again at its first cell: with two cells per row,
            // slots 0, 1 and 2 get u0 of 0, 0.5 and 0. No row offset is added to v, so the texture
            // has to be one cell high.
            const float u0 = cellU * static_cast<float>(i % _itemsPerRow);
            const float u1 = u0 + cellU;
            const kiln::Color4B white(255, 255, 255, 255);
            // Corners go top left, bottom left, top right, bottom right. The upper corners take v
            // = 0, the first row of texels.
            const kiln::V3F_C4B_T2F_Quad quad{
                {kiln::Vec3(x0, _size, 0), white, {u0, 0}},
                {kiln::Vec3(x0, 0, 0), white, {u0, 1}},
                {kiln::Vec3(x1, _size, 0), white, {u1, 0}},
                {kiln::Vec3(x1, 0, 0), white, {u1, 1}},
            };
            atlas->updateQuad(&quad, i);
        }
    }

    // Subclasses decide how many quads to draw.
    void setQuadsToDraw(ssize_t quads) { _quadsToDraw = quads; }

private:
    // Side of a drawn cell in points, independent of the item size in texels: the draw test shows
    // 2 x 2 texel cells at 50 x 50.
    float _size;
};

class AtlasNodeTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        // The draw test reads window pixels at the coordinates it gives its node, which holds
        // under this flat projection.
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    // A node owned by the test (one reference).
    RefPtr<AtlasNode> makeNode()
    {
        RefPtr<AtlasNode> node(new AtlasNode());
        return node;
    }
};

TEST_F(AtlasNodeTest, ZeroOrNegativeItemSizesAndMissingTexturesAreRefused)
{
    const RefPtr<Texture2D> texture = makeTexture(16, 16);
    struct Case {
        Texture2D* texture;
        int width;
        int height;
        ssize_t quads;
    };
    // The texture is 16 x 16, so 8 x 8 items with one quad would be accepted. The rows spoil the
    // width, the height, both, the sign of the width, the sign of the quad count, and the texture.
    const Case cases[] = {
        {texture.get(), 0, 8, 1}, {texture.get(), 8, 0, 1}, {texture.get(), 0, 0, 1},
        {texture.get(), -8, 8, 1}, {texture.get(), 8, 8, -1}, {nullptr, 8, 8, 1},
    };
    for (const Case& c : cases) {
        const RefPtr<AtlasNode> node = makeNode();
        // A capture must be ended before the next one starts, or googletest aborts. The check in
        // between is therefore an EXPECT, which lets the loop reach GetCapturedStdout even when it
        // fails.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(node->initWithTexture(c.texture, c.width, c.height, c.quads)) << c.width << " x " << c.height;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("AtlasNode: refusing"), std::string::npos);
        EXPECT_EQ(node->getTextureAtlas(), nullptr);
        EXPECT_EQ(node->getTexture(), nullptr);
    }
}

TEST_F(AtlasNodeTest, TheGridIsTheTextureDividedByTheItemSize)
{
    const RefPtr<Texture2D> texture = makeTexture(256, 128);
    struct Case {
        int item;
        int perRow;
        int perColumn;
    };
    // Partial cells are dropped: 256 / 20 is 12.8 and 128 / 20 is 6.4, giving 12 by 6. An item of
    // 300 is larger than the texture, yet init succeeds with an empty grid.
    for (const Case& c : {Case{16, 16, 8}, Case{20, 12, 6}, Case{300, 0, 0}}) {
        const RefPtr<AtlasNode> node = makeNode();
        ASSERT_TRUE(node->initWithTexture(texture.get(), c.item, c.item, 4));
        EXPECT_EQ(node->getItemsPerRow(), c.perRow) << c.item;
        EXPECT_EQ(node->getItemsPerColumn(), c.perColumn) << c.item;
        EXPECT_EQ(node->getQuadsToDraw(), 4);
        // Capacity and quads to draw both come from the last init argument, not from the grid, so
        // they are 4 even where the grid has no cells.
        EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 4);
        EXPECT_EQ(node->getTexture(), texture.get());
        ASSERT_NE(node->getGLProgram(), nullptr);
    }
}

TEST_F(AtlasNodeTest, PremultipliedTexturesPremultiplyTheColourByOpacity)
{
    const RefPtr<Texture2D> texture = makeTexture(4, 2, true);
    ASSERT_TRUE(texture->hasPremultipliedAlpha());
    const RefPtr<AtlasNode> node = makeNode();
    ASSERT_TRUE(node->initWithTexture(texture.get(), 2, 2, 2));
    EXPECT_TRUE(node->isOpacityModifyRGB());
    node->setOpacity(128);
    // White times opacity is 255 * 128 / 255 = 128 per channel. The colour that was set stays
    // readable through getColor.
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(AtlasNodeTest, StraightAlphaTexturesKeepTheColourAndBlendBySourceAlpha)
{
    const RefPtr<Texture2D> texture = makeTexture(4, 2);
    const RefPtr<AtlasNode> node = makeNode();
    ASSERT_TRUE(node->initWithTexture(texture.get(), 2, 2, 2));
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->setOpacity(128);
    EXPECT_EQ(node->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(AtlasNodeTest, TurningPremultiplicationOffRestoresThePlainColour)
{
    const RefPtr<Texture2D> texture = makeTexture(4, 2, true);
    const RefPtr<AtlasNode> node = makeNode();
    ASSERT_TRUE(node->initWithTexture(texture.get(), 2, 2, 2));
    node->setOpacity(128);
    node->setColor(Color3B(200, 100, 50));
    // The products are 200 * 128 / 255 = 100.4, then 50.2 and 25.1, kept as whole numbers.
    EXPECT_EQ(node->getDisplayedColor(), Color3B(100, 50, 25));
    // The plain colour has to be stored, not worked back from the displayed one: 100 * 255 / 128
    // is 199.2, which would not return the 200 that was set.
    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(200, 100, 50));
}

TEST_F(AtlasNodeTest, SettingATextureFollowsItsPremultiplication)
{
    const RefPtr<Texture2D> premultiplied = makeTexture(4, 2, true);
    const RefPtr<Texture2D> straight = makeTexture(4, 2);
    const RefPtr<AtlasNode> node = makeNode();
    ASSERT_TRUE(node->initWithTexture(premultiplied.get(), 2, 2, 2));
    node->setTexture(straight.get());
    EXPECT_EQ(node->getTexture(), straight.get());
    // Flag and blend function must change together with the texture, or straight-alpha texels
    // would be blended as premultiplied ones.
    EXPECT_FALSE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The grid stays the one computed at init.
    EXPECT_EQ(node->getItemsPerRow(), 2);
}

// One draw: the atlas capacity, the number of quads asked for, and the colours expected at the
// centres of the first three cell places.
struct DrawCase {
    ssize_t capacity;
    ssize_t quadsToDraw;
    Pixel first;
    Pixel second;
    Pixel third;
};

// WithParamInterface adds GetParam without a second testing::Test base, which the fixture already
// brings in.
class AtlasNodeDrawTest : public AtlasNodeTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(AtlasNodeDrawTest, DrawsItsCellsFromTheTexture)
{
    const DrawCase& c = GetParam();
    const RefPtr<Texture2D> texture = makeTexture(4, 2);
    // Nearest sampling keeps cells pure red or green up to their edges, where linear filtering
    // would mix neighbouring texels.
    texture->setAliasTexParameters();
    auto* node = new CellRow(50);
    ASSERT_TRUE(node->initWithTexture(texture.get(), 2, 2, c.capacity));
    node->autorelease();
    // Has to follow init, which makes the atlas and the grid that the cell coordinates are
    // computed from.
    node->updateAtlasValues();
    node->setPosition(100, 100);
    // More quads than the atlas holds draw only those it holds.
    node->setQuadsToDraw(c.quadsToDraw);
    kiln::Scene* scene = kiln::Scene::create();
    scene->addChild(node);
    _director->runWithScene(scene);

    // Cell i covers x from 100 + 50i to 150 + 50i and y from 100 to 150, so the first three points
    // are cell centres. The last lies above the row and must stay black.
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{125, 125}, {175, 125}, {225, 125}, {125, 175}});
    EXPECT_EQ(pixels, (std::vector<Pixel>{c.first, c.second, c.third, testsupport::kBlack}));
}

// With capacity 3 the third cell wraps round to red. The other rows hold two cells and ask for
// all, one, none, and more than there are.
const DrawCase kDrawCases[] = {
    {2, 2, testsupport::kRed, kGreen, testsupport::kBlack},
    {3, 3, testsupport::kRed, kGreen, testsupport::kRed},
    {2, 1, testsupport::kRed, testsupport::kBlack, testsupport::kBlack},
    {2, 0, testsupport::kBlack, testsupport::kBlack, testsupport::kBlack},
    {2, 40, testsupport::kRed, kGreen, testsupport::kBlack},
};

INSTANTIATE_TEST_SUITE_P(Cells, AtlasNodeDrawTest, testing::ValuesIn(kDrawCases));

} // namespace
