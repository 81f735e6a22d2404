// Tile layers and tiled maps: where each orientation puts a cell, the atlas
// built from the cells (one quad per non-empty cell, in cell order), depth,
// flips, tiles fetched, changed and removed after building, the map's
// children and sizes, what a map draws and in how many calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TileMapFixture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/TMXLayer.h"
#include "kiln/2d/TMXObjectGroup.h"
#include "kiln/2d/TMXTiledMap.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Size;
using kiln::Sprite;
using kiln::TMXLayer;
using kiln::TMXMapInfo;
using kiln::TMXTiledMap;
using kiln::Vec2;
using testsupport::Pixel;

// The flags share a cell's 32-bit value with its gid, so a flipped cell is written as the gid
// or-ed with them, as in 4 | kFlipH.
constexpr uint32_t kFlipH = kiln::TMXTileFlipHorizontal;
constexpr uint32_t kFlipV = kiln::TMXTileFlipVertical;
constexpr uint32_t kFlipD = kiln::TMXTileFlipDiagonal;

// Layers are made here either straight from the reader's records, through the helpers below, or as
// children of a whole map loaded from a file.
class TMXLayerTest : public testsupport::TileMapFixture {
protected:
    // The layer of the only layer record of a map text, built.
    TMXLayer* layerOf(const std::string& text)
    {
        TMXMapInfo* info = readMap(text);
        EXPECT_NE(info, nullptr);
        // gtest's ASSERT macros need a function returning void, so this helper records the failure
        // and returns null; callers then stop with ASSERT_NE.
        if (!info)
            return nullptr;
        kiln::TMXTilesetInfo* tileset = info->getTilesets().empty() ? nullptr : info->getTilesets().at(0);
        TMXLayer* layer = TMXLayer::create(tileset, info->getLayers().at(0), info);
        EXPECT_NE(layer, nullptr);
        // Creating a layer and building it are two steps: the atlas gets its quads in the second,
        // so a test that looks at quads needs both.
        if (layer)
            layer->buildTiles();
        return layer;
    }

    // A 10 x 10 layer of one map; cells (0, 0) and (9, 9) hold tile 1.
    TMXLayer* tenByTen(const std::string& orientation, int tileWidth, int tileHeight,
                       const std::string& properties = "")
    {
        // Cells are stored row by row, so cell (column, row) is at row * 10 + column: (0, 0) is
        // entry 0 and (9, 9) is entry 99. Gid 0 marks an empty cell, which leaves two quads in the
        // atlas.
        std::vector<uint32_t> gids(100, 0);
        gids[0] = 1;
        gids[99] = 1;
        return layerOf(map(tileset() + layerXml("l", 10, 10, gids, properties), orientation, 10, 10, tileWidth,
                           tileHeight));
    }

    // Counts the batches of a drawn frame, so a frame has to be rendered before this is read.
    size_t drawCalls() const { return _director->getRenderer()->getDrawnBatches(); }

    // The atlas holds one quad per drawn cell, in cell order.
    static void expectAtlasMatchesCells(TMXLayer* layer)
    {
        const kiln::klCArray* index = layer->getAtlasIndexArray();
        const auto width = static_cast<int>(layer->getLayerSize().width);
        const int cells = width * static_cast<int>(layer->getLayerSize().height);
        // Built from the gids alone, in ascending cell number, to give a list that does not depend
        // on the layer's own bookkeeping.
        std::vector<int> expected;
        for (int i = 0; i < cells; ++i) {
            if (layer->getTiles()[i] != 0)
                expected.push_back(i);
        }
        // The index array holds cell numbers stored as pointer-sized values, not addresses to
        // follow. Its nth entry names the cell of the nth quad.
        std::vector<int> listed;
        for (ssize_t i = 0; i < index->count; ++i)
            listed.push_back(static_cast<int>(reinterpret_cast<intptr_t>(index->values[i])));
        // Comparing whole lists checks the order as well as the members: an entry out of place
        // would tie a quad to the wrong cell.
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), index->count);
    }
};

TEST_F(TMXLayerTest, PlacesCellsForEachOrientation)
{
    // Positions count up from the bottom, rows down from the top, and the map has 10 x 10 cells.
    // Orthogonal (2, 9): x = 2 * 32 = 64, and y = 0 as the last row. Isometric cells move half a
    // tile per step: (0, 0) is at x = 9 * 32 = 288 and y = 18 * 16 = 288, and nine columns on, (9,
    // 0) is at x = 288 + 9 * 32 = 576 and y = 288 - 9 * 16 = 144.
    const struct {
        const char* orientation;
        int tileWidth;
        int tileHeight;
        Vec2 cell;
        Vec2 expected;
    } cases[] = {
        {"orthogonal", 32, 32, Vec2(0, 0), Vec2(0, 288)},
        {"orthogonal", 32, 32, Vec2(2, 9), Vec2(64, 0)},
        {"isometric", 64, 32, Vec2(0, 0), Vec2(288, 288)},
        {"isometric", 64, 32, Vec2(9, 9), Vec2(288, 0)},
        {"isometric", 64, 32, Vec2(9, 0), Vec2(576, 144)},
        {"hexagonal", 32, 32, Vec2(1, 0), Vec2(24, 272)},
        {"hexagonal", 32, 32, Vec2(2, 0), Vec2(48, 288)},
        {"hexagonal", 32, 32, Vec2(-1, 0), Vec2(-24, 288)},
    };
    for (const auto& c : cases) {
        // Hexagonal columns are three quarters of a tile apart, 24 for a width of 32, and column 1
        // hangs half a tile lower: 288 - 16 = 272. Column 2 is level with column 0 again, and so
        // is column -1, left of the map.
        TMXLayer* layer = tenByTen(c.orientation, c.tileWidth, c.tileHeight);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPositionAt(c.cell), c.expected)
            << c.orientation << " cell (" << c.cell.x << ", " << c.cell.y << ")";
    }
}

TEST_F(TMXLayerTest, TileQuadsSitWhereTheirCellsAre)
{
    // The first quad is cell (0, 0), the second cell (9, 9): their
    // bottom-left corners are the cells' positions.
    for (const char* orientation : {"orthogonal", "isometric", "hexagonal"}) {
        // The map's cells are 32 x 16 while the tileset's tiles are 8 wide, so spacing and quad
        // size come from different places and cannot be mixed up unnoticed.
        TMXLayer* layer = tenByTen(orientation, 32, 16);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2);
        const kiln::V3F_C4B_T2F_Quad* quads = layer->getTextureAtlas()->getQuads();
        for (int i = 0; i < 2; ++i) {
            // Quads follow cell order, so quad 0 belongs to (0, 0) and quad 1 to (9, 9), the two
            // filled cells.
            const Vec2 at = layer->getPositionAt(i == 0 ? Vec2(0, 0) : Vec2(9, 9));
            EXPECT_EQ(Vec2(quads[i].bl.vertices.x, quads[i].bl.vertices.y), at) << orientation << " quad " << i;
            EXPECT_EQ(quads[i].tr.vertices.x - quads[i].bl.vertices.x, 8.0f) << "the tileset's tile width";
        }
    }
}

TEST_F(TMXLayerTest, SizesItselfFromTheMap)
{
    TMXLayer* layer = tenByTen("orthogonal", 32, 16);
    ASSERT_NE(layer, nullptr);
    // Ten cells each way: 10 * 32 = 320 and 10 * 16 = 160. The capacity below is a first guess
    // from the cell count, not from the two tiles in use.
    EXPECT_EQ(layer->getContentSize(), Size(320, 160));
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 36) << "35% of 100 cells, plus one";
    // The size in the description is that of one map tile, not of the layer, and the tag reads -1
    // until one is set.
    EXPECT_EQ(layer->getDescription(), "<TMXLayer | tag = -1, size = 32,16>");
    layer->setTag(7);
    EXPECT_EQ(layer->getDescription(), "<TMXLayer | tag = 7, size = 32,16>");

    TMXLayer* empty = layerOf(map(tileset() + layerXml("none", 0, 0, {})));
    ASSERT_NE(empty, nullptr);
    // With no cells the share is 0, and the extra one keeps the capacity from being zero.
    EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 1);
}

TEST_F(TMXLayerTest, DrawsWhatOneAtlasHoldsOfAHugeLayer)
{
    // 130 x 130 tiles are more quads than an atlas can index.
    TMXLayer* layer = layerOf(map(tileset() + layerXml("huge", 130, 130, std::vector<uint32_t>(130 * 130, 1)),
                                  "orthogonal", 130, 130));
    ASSERT_NE(layer, nullptr);
    // There are 130 * 130 = 16900 filled cells, but the starting guess is about 35% of that. The
    // atlas therefore has to grow while the layer is built, and stop growing at its limit.
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), kiln::TextureAtlas::MAX_CAPACITY);
    // The index array must stop together with the atlas, or its later entries would name quads
    // that do not exist.
    EXPECT_EQ(layer->getAtlasIndexArray()->count, kiln::TextureAtlas::MAX_CAPACITY);
}

TEST_F(TMXLayerTest, OffsetsTheLayerByItsCells)
{
    // The layer is moved by x = 2 and y = 3 cells of 8 x 8. Orthogonal: (2 * 8, -3 * 8) = (16,
    // -24), negative because rows run downwards. Isometric, in half tiles: ((2 - 3) * 4, -(2 + 3)
    // * 4) = (-4, -20). Hexagonal layers stay where they are.
    const struct {
        const char* orientation;
        Vec2 expected;
    } cases[] = {
        {"orthogonal", Vec2(16, -24)},
        {"isometric", Vec2(-4, -20)},
        {"hexagonal", Vec2(0, 0)},
    };
    for (const auto& c : cases) {
        TMXMapInfo* info = readMap(map(tileset() + "<layer name=\"o\" width=\"1\" height=\"1\" x=\"2\" y=\"3\">"
                                                   "<data><tile gid=\"1\"/></data></layer>",
                                       c.orientation));
        ASSERT_NE(info, nullptr);
        // The layer is left unbuilt, as its position is already set when it is created.
        TMXLayer* layer = TMXLayer::create(info->getTilesets().at(0), info->getLayers().at(0), info);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPosition(), c.expected) << c.orientation;
    }
}

TEST_F(TMXLayerTest, GivesTilesTheirDepth)
{
    // A number as the value puts the tiles of the whole layer at that depth, whatever their row.
    const std::string fixed = "<properties><property name=\"kl_vertexz\" value=\"3\"/></properties>";
    TMXLayer* layer = tenByTen("orthogonal", 8, 8, fixed);
    ASSERT_NE(layer, nullptr);
    const kiln::V3F_C4B_T2F_Quad* quads = layer->getTextureAtlas()->getQuads();
    EXPECT_EQ(quads[0].bl.vertices.z, 3.0f);
    EXPECT_EQ(quads[1].tr.vertices.z, 3.0f);

    const std::string automatic = "<properties><property name=\"kl_vertexz\" value=\"automatic\"/>"
                                  "<property name=\"kl_alpha_func\" value=\"0.5\"/></properties>";
    // Automatic depth makes cells lower on the screen nearer. Orthogonal counts rows: -(10 - 0) =
    // -10 for row 0 and -(10 - 9) = -1 for row 9. Isometric counts column plus row against 10 +
    // 10: -(20 - 0) = -20 and -(20 - 18) = -2. Hexagonal maps stay at 0.
    const struct {
        const char* orientation;
        float row0;
        float row9;
    } cases[] = {
        {"orthogonal", -10.0f, -1.0f}, // cell (0, 0) and (9, 9)
        {"isometric", -20.0f, -2.0f},
        {"hexagonal", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        TMXLayer* deep = tenByTen(c.orientation, 8, 8, automatic);
        ASSERT_NE(deep, nullptr);
        const kiln::V3F_C4B_T2F_Quad* q = deep->getTextureAtlas()->getQuads();
        EXPECT_EQ(q[0].bl.vertices.z, c.row0) << c.orientation;
        EXPECT_EQ(q[1].bl.vertices.z, c.row9) << c.orientation;
        // Automatic depth comes with the alpha-test program. Fragments that it discards write no
        // depth, so the transparent parts of a near tile do not hide the tiles behind it.
        EXPECT_EQ(deep->getGLProgram(), kiln::GLProgramCache::getInstance()->getGLProgram(
                                            kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));
    }
}

// A layer that lets the tests see the sprite that writes its tiles' quads.
class ProbeLayer : public TMXLayer {
public:
    // Follows the path of layerOf, but creates the derived class, which TMXLayer::create would not
    // do. It returns null if the map is unreadable or lacks a tileset or a layer.
    static ProbeLayer* make(TMXMapInfo* info)
    {
        if (!info || info->getTilesets().empty() || info->getLayers().empty())
            return nullptr;
        auto* layer = new ProbeLayer();
        // Until autorelease is called the layer belongs to this function alone, so a failed init
        // is cleaned up with a plain delete.
        if (!layer->initWithInfo(info->getTilesets().at(0), info->getLayers().at(0), info)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        layer->buildTiles();
        return layer;
    }
    // One sprite is reused from tile to tile, so it shows the state of the tile written last and
    // says nothing about earlier ones.
    const Sprite* tileSprite() const { return _reusedTile; }
};

TEST_F(TMXLayerTest, TurnsAndMirrorsTilesByTheirFlags)
{
    // Without the diagonal flag a tile is just mirrored. With it the tile is turned: horizontal
    // gives 90 degrees and vertical 270. Diagonal with both flags, or with neither, needs a mirror
    // on top of the turn, which comes out as 90 or 270 degrees with flippedX.
    const struct {
        uint32_t flags;
        float rotation;
        bool flippedX;
        bool flippedY;
        Vec2 anchor;
    } cases[] = {
        {0, 0, false, false, Vec2(0, 0)},
        {kFlipH, 0, true, false, Vec2(0, 0)},
        {kFlipV, 0, false, true, Vec2(0, 0)},
        {kFlipH | kFlipD, 90, false, false, Vec2(0.5f, 0.5f)},
        {kFlipV | kFlipD, 270, false, false, Vec2(0.5f, 0.5f)},
        {kFlipH | kFlipV | kFlipD, 90, true, false, Vec2(0.5f, 0.5f)},
        {kFlipD, 270, true, false, Vec2(0.5f, 0.5f)},
    };
    for (const auto& c : cases) {
        // The one cell's quad is the last the layer's tile sprite wrote.
        ProbeLayer* layer = ProbeLayer::make(readMap(map(tileset() + layerXml("f", 1, 1, {4 | c.flags}), "orthogonal",
                                                         1, 1)));
        ASSERT_NE(layer, nullptr);
        const Sprite* tile = layer->tileSprite();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getRotation(), c.rotation) << std::hex << c.flags;
        EXPECT_EQ(tile->isFlippedX(), c.flippedX) << std::hex << c.flags;
        EXPECT_EQ(tile->isFlippedY(), c.flippedY) << std::hex << c.flags;
        EXPECT_EQ(tile->getAnchorPoint(), c.anchor) << std::hex << c.flags;
        // A turned tile is turned about its middle, so its box stays on the cell.
        EXPECT_EQ(tile->getPosition(), c.anchor == Vec2(0, 0) ? Vec2(0, 0) : Vec2(4, 4)) << std::hex << c.flags;
    }
}

TEST_F(TMXLayerTest, RefusesWhatIsNotATile)
{
    TMXTiledMap* tiled = TMXTiledMap::create("objects.tmx"); // tileset from gid 5
    ASSERT_NE(tiled, nullptr);
    auto* layer = static_cast<TMXLayer*>(tiled->getChildByTag(0));
    ASSERT_NE(layer, nullptr);
    // Taken before the calls below, which must leave the atlas as it is.
    const ssize_t quads = layer->getTextureAtlas()->getTotalQuads();

    layer->removeChild(nullptr, true);
    Sprite* stranger = Sprite::create("tiles.png");
    layer->addChild(stranger);
    // The layer turns the sprite away, so the removal that follows is handed a sprite which is not
    // its child and has to cope with that, as with the null above.
    EXPECT_EQ(stranger->getParent(), nullptr) << "tiles are not child nodes";
    layer->removeChild(stranger, true);

    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), quads);
    // An equal number of quads could still hide a wrong cell list, so the list is compared too.
    expectAtlasMatchesCells(layer);
}

TEST_F(TMXLayerTest, MapBuildsOneLayerPerVisibleDrawableLayer)
{
    TMXTiledMap* tiled = TMXTiledMap::create("objects.tmx");
    ASSERT_NE(tiled, nullptr);
    // back, hidden (skipped), front, stray (no tileset reaches its gid).
    ASSERT_EQ(tiled->getChildrenCount(), 2);
    const char* names[] = {"back", "front"};
    for (int i = 0; i < 2; ++i) {
        // Tags and z-orders number the layers that were built, not the records in the file: the
        // third record, front, comes out as 1 because hidden takes no number.
        auto* layer = static_cast<TMXLayer*>(tiled->getChildByTag(i));
        ASSERT_NE(layer, nullptr) << i;
        EXPECT_EQ(layer->getLayerName(), names[i]);
        EXPECT_EQ(layer->getLocalZOrder(), i);
    }
    EXPECT_EQ(tiled->getMapSize(), Size(4, 3));
    EXPECT_EQ(tiled->getTileSize(), Size(8, 8));
    EXPECT_EQ(tiled->getMapOrientation(), kiln::Orthogonal);
    ASSERT_EQ(tiled->getObjectGroups().size(), 1);
    EXPECT_EQ(tiled->getObjectGroups().at(0)->getReferenceCount(), 2u) << "shared with the reader until it goes";
    // Four columns and three rows of 8 x 8 tiles: 4 * 8 = 32 and 3 * 8 = 24.
    EXPECT_EQ(tiled->getContentSize(), Size(32, 24));
    tiled->setTag(3);
    EXPECT_EQ(tiled->getDescription(), "<TMXTiledMap | Tag = 3, Layers = 2");

    TMXTiledMap* plain = TMXTiledMap::create("ortho_base64.tmx");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getProperties().at("author").asString(), "marlwick");
    EXPECT_EQ(plain->getTileProperties().count(3), 1u);
}

TEST_F(TMXLayerTest, MapSizeIsTheWidestAndTallestLayer)
{
    // The wide layer measures 32 x 8 and the tall one 8 x 24. The expected 32 x 24 takes one side
    // from each, so using the first, the last or the largest layer would fail.
    TMXTiledMap* tiled = TMXTiledMap::create(writeMap(
        map(tileset() + layerXml("wide", 4, 1, {1, 1, 1, 1}) + layerXml("tall", 1, 3, {2, 2, 2}))));
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->getContentSize(), Size(32, 24));
}

TEST_F(TMXLayerTest, LayerDrawsFromTheLastTilesetItReaches)
{
    TMXTiledMap* tiled = TMXTiledMap::create(
        writeMap(map(tileset(1) + tileset(101) + layerXml("mixed", 2, 1, {1, 101}), "orthogonal", 2, 1)));
    ASSERT_NE(tiled, nullptr);
    auto* layer = static_cast<TMXLayer*>(tiled->getChildByTag(0));
    ASSERT_NE(layer, nullptr);
    // A layer draws from one tileset, so one has to be chosen: gid 101 reaches the second tileset,
    // which wins over the first. The cell with gid 1 gets no quad, and one of the two cells is
    // drawn.
    EXPECT_EQ(layer->getTileSet()->_firstGid, 101);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1) << "gid 1 lies below that tileset";
}

TEST_F(TMXLayerTest, MapsWithBrokenLayersStillLoad)
{
    // Each of these maps has one layer that cannot be drawn; it is left out.
    for (const char* file : {"bad_base64.tmx", "bomb.tmx", "csv.tmx", "huge_layer.tmx", "absolute_tileset.tmx"}) {
        TMXTiledMap* tiled = TMXTiledMap::create(file);
        // The map itself must still be created; a layer that cannot be drawn costs just that
        // layer.
        ASSERT_NE(tiled, nullptr) << file;
        EXPECT_EQ(tiled->getChildrenCount(), 0) << file;
    }
    // Short data draws what it has; the image that climbs out is not loaded.
    TMXTiledMap* shortMap = TMXTiledMap::create("short_data.tmx");
    ASSERT_NE(shortMap, nullptr);
    EXPECT_EQ(static_cast<TMXLayer*>(shortMap->getChildByTag(0))->getTextureAtlas()->getTotalQuads(), 4);
    TMXTiledMap* climbing = TMXTiledMap::create("climbing_image.tmx");
    ASSERT_NE(climbing, nullptr);
    // Looks for the image by its full path in the cache, without loading it. It lies beside the
    // map folder, not inside it, and loading the map must not have brought it in.
    EXPECT_EQ(_director->getTextureCache()->getTextureForKey(
                  (testsupport::tileMapFixtureFolder().parent_path() / "sprites" / "sheet.png").string()),
              nullptr);
    // Text that cannot be parsed gives no map at all, unlike the maps above, which load without
    // their broken layer.
    EXPECT_EQ(TMXTiledMap::create("not_xml.tmx"), nullptr);
}

TEST_F(TMXLayerTest, InfiniteMapsDrawOnlyTheirOrdinaryLayersAndUnknownOrientationsNothing)
{
    for (const char* file : {"infinite_xml.tmx", "infinite_base64.tmx", "infinite_zlib.tmx"}) {
        TMXTiledMap* tiled = TMXTiledMap::create(file);
        ASSERT_NE(tiled, nullptr) << file;
        ASSERT_EQ(tiled->getChildrenCount(), 1) << file;
        // The name shows which layer remained: the ordinary one, and not one of the infinite ones.
        EXPECT_EQ(static_cast<TMXLayer*>(tiled->getChildren().at(0))->getLayerName(), "top") << file;
    }
    // An unsupported orientation is refused outright: the result is null, not a map without
    // layers.
    EXPECT_EQ(TMXTiledMap::create("staggered.tmx"), nullptr);
}

TEST_F(TMXLayerTest, DrawsAnOrthogonalMapInOneCallPerLayer)
{
    TMXTiledMap* tiled = TMXTiledMap::create("ortho_zlib.tmx");
    ASSERT_NE(tiled, nullptr);
    tiled->setScale(4); // cells of 32 x 32 pixels
    // With the anchor at the bottom-left corner the position is that of the corner, so the map
    // covers 128 x 96 pixels from (100, 100) and cell positions are simple sums.
    tiled->setAnchorPoint(Vec2(0, 0));
    tiled->setPosition(Vec2(100, 100));
    runScene({tiled});

    // Cell (column, row) from the top-left, sampled at (dx, dy) of 32.
    auto at = [](int column, int row, int dx = 16, int dy = 16) -> std::array<int, 2> {
        return {100 + column * 32 + dx, 100 + (2 - row) * 32 + dy};
    };
    // Gid 4 has two colours, so it can show a mirrored tile: yellow and magenta swap sides in cell
    // (0, 2). The one-coloured gids show position alone.
    const struct {
        std::array<int, 2> point;
        Pixel expected;
        const char* what;
    } probes[] = {
        {at(0, 0), testsupport::kRed, "gid 1 at the top-left"},
        {at(1, 0), testsupport::kGreen, "gid 2"},
        {at(2, 0), testsupport::kBlue, "gid 3"},
        {at(3, 0, 8), testsupport::kYellow, "gid 4, left half"},
        {at(3, 0, 24), testsupport::kMagenta, "gid 4, right half"},
        {at(0, 1), testsupport::kBlack, "an empty cell"},
        {at(0, 2, 8), testsupport::kMagenta, "gid 4 mirrored: left half"},
        {at(0, 2, 24), testsupport::kYellow, "gid 4 mirrored: right half"},
        {at(3, 2), testsupport::kRed, "gid 1 at the bottom-right"},
    };
    std::vector<std::array<int, 2>> points;
    for (const auto& probe : probes)
        points.push_back(probe.point);
    const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
    // The loop below reads both lists by the same index, so their lengths must agree first.
    ASSERT_EQ(pixels.size(), std::size(probes));
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], probes[i].expected) << probes[i].what;
    // Reading the pixels has rendered a frame, so the count is that of the whole map: its tiles
    // share one atlas and go out together.
    EXPECT_EQ(drawCalls(), 1u);
}

TEST_F(TMXLayerTest, EachLayerIsOneDrawCall)
{
    TMXTiledMap* tiled = TMXTiledMap::create("objects.tmx");
    ASSERT_NE(tiled, nullptr);
    runScene({tiled});
    // No pixels are read in this test, so a frame is rendered explicitly to fill the counter.
    frame();
    // Ten tiles take two calls: quads are merged within a layer and not across layers.
    EXPECT_EQ(drawCalls(), 2u) << "two layers of nine and one tiles";
}

} // namespace
