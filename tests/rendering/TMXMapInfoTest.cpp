// Reading tile map files: map, tilesets, layers and their cells in every
// encoding, properties, objects and point lists, the tile rectangles of a
// tileset, and the files that are refused or clamped because they are
// broken or reach outside the map's folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TileMapFixture.h"
#include "kiln/2d/TMXObjectGroup.h"
#include "kiln/2d/TMXXMLParser.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Rect;
using kiln::Size;
using kiln::TMXLayerInfo;
using kiln::TMXMapInfo;
using kiln::TMXTilesetInfo;
using kiln::Value;
using kiln::ValueMap;
using kiln::ValueVector;

// Held as a plain uint32_t, so 4 | kTmxFlipH is itself an unsigned 32-bit value and fits the
// braced list of kGids without narrowing.
constexpr uint32_t kTmxFlipH = kiln::TMXTileFlipHorizontal;

// The cells of the fixtures' good maps, top row first.
const std::vector<uint32_t> kGids = {1, 2, 3, 4, 0, 1, 0, 2, 4 | kTmxFlipH, 3, 0, 1};

// Copies a layer's cells into a vector so that gtest can compare and print them. A layer with no
// array and a layer with an array of zero cells both come out as {}, so a test that must tell the
// two apart has to look at getTiles() itself. The copy trusts getCellCount(): a count larger than
// the array would read past its end.
std::vector<uint32_t> cellsOf(const TMXLayerInfo* layer)
{
    if (!layer->getTiles())
        return {};
    return std::vector<uint32_t>(layer->getTiles(), layer->getTiles() + layer->getCellCount());
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check has to come first. The sizes are unsigned, so a text of 3 characters against
    // an end of 5 would give a huge start position, and compare() throws when the position lies
    // past the end of the text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class TMXMapInfoTest : public testsupport::TileMapFixture {};

TEST_F(TMXMapInfoTest, ReadsTheSameMapFromEveryEncoding)
{
    // The expectations are the same for each of the four files, so a decoder that swaps bytes,
    // drops a flip flag or loses an empty cell fails against the others' result.
    for (const char* file : {"ortho_xml.tmx", "ortho_base64.tmx", "ortho_gzip.tmx", "ortho_zlib.tmx"}) {
        SCOPED_TRACE(file);
        TMXMapInfo* info = TMXMapInfo::create(file);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), kiln::Orthogonal);
        EXPECT_EQ(info->getMapSize(), Size(4, 3));
        EXPECT_EQ(info->getTileSize(), Size(8, 8));

        // Stops the test before at(0) is called on an empty list; the layer count below is guarded
        // in the same way.
        ASSERT_EQ(info->getTilesets().size(), 1);
        const TMXTilesetInfo* tileset = info->getTilesets().at(0);
        EXPECT_EQ(tileset->_name, "tiles");
        EXPECT_EQ(tileset->_firstGid, 1);
        EXPECT_EQ(tileset->_tileSize, Size(8, 8));
        // Only the tail is compared, because the folder in front of it depends on where the map
        // file was found.
        EXPECT_TRUE(endsWith(tileset->_sourceImage, "tilemaps/tiles.png")) << tileset->_sourceImage;

        ASSERT_EQ(info->getLayers().size(), 1);
        const TMXLayerInfo* layer = info->getLayers().at(0);
        EXPECT_EQ(layer->_name, "ground");
        EXPECT_EQ(layer->getLayerSize(), Size(4, 3));
        EXPECT_TRUE(layer->_visible);
        // The expected cells hold zeros and one gid with the horizontal flip bit set, so this also
        // checks that flags are left in the stored cell and that empty cells keep their place.
        EXPECT_EQ(cellsOf(layer), kGids);
    }
}

TEST_F(TMXMapInfoTest, ReadsEachOrientation)
{
    // The isometric map has tiles twice as wide as high, so a reader that mixed up width and
    // height would fail on that row; the square tiles of the others could not show it.
    const struct {
        const char* file;
        int orientation;
        Size tileSize;
    } cases[] = {
        {"ortho_base64.tmx", kiln::Orthogonal, Size(8, 8)},
        {"iso_base64.tmx", kiln::Isometric, Size(16, 8)},
        {"hex_base64.tmx", kiln::Hexagonal, Size(8, 8)},
    };
    for (const auto& c : cases) {
        TMXMapInfo* info = TMXMapInfo::create(c.file);
        ASSERT_NE(info, nullptr) << c.file;
        EXPECT_EQ(info->getOrientation(), c.orientation) << c.file;
        EXPECT_EQ(info->getTileSize(), c.tileSize) << c.file;
    }
}

TEST_F(TMXMapInfoTest, KeepsMapLayerAndTileProperties)
{
    TMXMapInfo* info = TMXMapInfo::create("ortho_base64.tmx");
    ASSERT_NE(info, nullptr);
    const ValueMap& map = info->getProperties();
    EXPECT_EQ(map.at("author").asString(), "marlwick");
    // Map properties and tile properties differ here: a repeated map property keeps its first
    // value, while FollowsTheParseStateRules expects the last value for a tile.
    EXPECT_EQ(map.at("level").asString(), "3") << "the first of a repeated map property stays";

    const TMXLayerInfo* layer = info->getLayers().at(0);
    EXPECT_EQ(layer->getProperties().at("kind").asString(), "floor");
    EXPECT_EQ(layer->_opacity, 127) << "opacity 0.5 of 255, truncated";

    // Tile id 2 of the tileset starting at gid 1.
    ASSERT_EQ(info->getTileProperties().count(3), 1u);
    // The key is the global id, 1 + 2 = 3, not the tile's id inside its tileset. The count check
    // before it keeps at(3) from throwing.
    EXPECT_EQ(info->getTileProperties().at(3).asValueMap().at("solid").asString(), "true");
}

TEST_F(TMXMapInfoTest, ReadsAnExternalTilesetWithTheMapsFirstGid)
{
    TMXMapInfo* info = TMXMapInfo::create("objects.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 1);
    const TMXTilesetInfo* tileset = info->getTilesets().at(0);
    EXPECT_EQ(tileset->_name, "external");
    EXPECT_EQ(tileset->_firstGid, 5) << "the map's firstgid, not the tileset file's 99";
    EXPECT_TRUE(endsWith(tileset->_sourceImage, "tilemaps/tiles.png")) << tileset->_sourceImage;

    ASSERT_EQ(info->getLayers().size(), 4);
    EXPECT_TRUE(info->getLayers().at(0)->_visible);
    EXPECT_FALSE(info->getLayers().at(1)->_visible) << "visible=\"0\"";
}

TEST_F(TMXMapInfoTest, ConvertsObjectsToBottomLeftCorners)
{
    TMXMapInfo* info = TMXMapInfo::create("objects.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups().size(), 1);
    kiln::TMXObjectGroup* group = info->getObjectGroups().at(0);
    EXPECT_EQ(group->getGroupName(), "spawns");
    EXPECT_EQ(group->getPositionOffset(), kiln::Vec2(8, 16)) << "(1, 2) cells of 8 x 8";
    EXPECT_EQ(group->getProperties().at("team").asString(), "red");

    ASSERT_EQ(group->getObjects().size(), 2u);
    const ValueMap& door = group->getObjects()[0].asValueMap();
    EXPECT_EQ(door.at("name").asString(), "door");
    EXPECT_EQ(door.at("type").asString(), "exit");
    EXPECT_EQ(door.at("x").asString(), "moved") << "an object property named x replaces the converted x";
    // 3 rows of 8 = 24; minus y 4, the group's 16 and the height 6.
    EXPECT_FLOAT_EQ(door.at("y").asFloat(), -2.0f);
    // The stored type is checked beside the number: a width kept as text would fail here even if
    // it converted to 8.
    EXPECT_EQ(door.at("width").getType(), Value::Type::FLOAT);
    EXPECT_FLOAT_EQ(door.at("width").asFloat(), 8.0f);
    EXPECT_FLOAT_EQ(door.at("height").asFloat(), 6.0f);
    EXPECT_EQ(door.at("locked").asString(), "yes");

    const ValueMap& fence = group->getObjects()[1].asValueMap();
    EXPECT_FLOAT_EQ(fence.at("x").asFloat(), 8.0f);
    // With a height of 0 the same sum is 24 - 16 - 0 = 8, which puts the object's own y at 0 in
    // the file. Its x is then just the group's offset of 8.
    EXPECT_FLOAT_EQ(fence.at("y").asFloat(), 8.0f) << "no height attribute counts as 0";
    EXPECT_EQ(fence.at("height").getType(), Value::Type::FLOAT);
    // A missing gid still has an entry, one that holds no value, while a missing height is stored
    // as a float. Code that reads objects must therefore test the type of gid, not whether the key
    // is there.
    EXPECT_EQ(fence.at("gid").getType(), Value::Type::NONE);

    // Points keep the editor's y-down coordinates, plus the group's offset.
    const ValueVector& polygon = fence.at("points").asValueVector();
    ASSERT_EQ(polygon.size(), 2u);
    EXPECT_EQ(polygon[0].asValueMap().at("x").asInt(), 8);
    EXPECT_EQ(polygon[0].asValueMap().at("y").asInt(), 16);
    // The group's offset is (8, 16), so the second point is (10, 5) in the file: 8 + 10 = 18 and
    // 16 + 5 = 21. Unlike the object's y, the y here is not flipped.
    EXPECT_EQ(polygon[1].asValueMap().at("x").asInt(), 18);
    EXPECT_EQ(polygon[1].asValueMap().at("y").asInt(), 21);
    const ValueVector& polyline = fence.at("polylinePoints").asValueVector();
    ASSERT_EQ(polyline.size(), 3u) << "two spaces make an empty pair";
    // The empty pair keeps its place in the list as an empty map, so the point after it is still
    // at index 2. Anyone walking the list has to expect entries without x and y.
    EXPECT_TRUE(polyline[1].asValueMap().empty());
    EXPECT_EQ(polyline[2].asValueMap().at("x").asInt(), 18);
}

TEST_F(TMXMapInfoTest, FollowsTheParseStateRules)
{
    // A property of the first tileset before any tile belongs to the map;
    // after a tile, to that tile. A second tile with the same id empties its
    // list. XML cells past the layer's end are ignored, and the next layer
    // starts again at its first cell. A map without an orientation is
    // orthogonal.
    std::string text = map(
        "<tileset firstgid=\"10\" tilewidth=\"8\" tileheight=\"8\">"
        "<property name=\"early\" value=\"map\"/>"
        "<tile id=\"1\"><property name=\"a\" value=\"1\"/><property name=\"a\" value=\"2\"/></tile>"
        "<tile id=\"2\"><property name=\"b\" value=\"1\"/></tile>"
        "<tile id=\"2\"/>"
        "</tileset>" +
            layerXml("one", 2, 1, {10, 11, 12}) + layerXml("two", 2, 1, {13}));
    const std::string orientation = " orientation=\"orthogonal\"";
    // Cuts out the attribute that map() writes by default. If that text ever changed, find() would
    // return npos and erase() would throw, so the test cannot quietly go on with the orientation
    // still in place.
    text.erase(text.find(orientation), orientation.size());
    TMXMapInfo* info = readMap(text);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), kiln::Orthogonal);
    EXPECT_EQ(info->getProperties().at("early").asString(), "map");
    EXPECT_EQ(info->getTileProperties().at(11).asValueMap().at("a").asString(), "2") << "the last value wins";
    // Id 2 is gid 10 + 2 = 12. The repeated tile empties the list but leaves the entry, or at(12)
    // would throw.
    EXPECT_TRUE(info->getTileProperties().at(12).asValueMap().empty());
    // The layer has 2 x 1 cells and is given three, so 12 is dropped.
    EXPECT_EQ(cellsOf(info->getLayers().at(0)), (std::vector<uint32_t>{10, 11}));
    // The only cell given lands at index 0 and the other stays 0. If the write position carried
    // over from the layer before, 13 would fall past the end and be lost.
    EXPECT_EQ(cellsOf(info->getLayers().at(1)), (std::vector<uint32_t>{13, 0}));
}

TEST_F(TMXMapInfoTest, RefusesAnOrientationItDoesNotKnow)
{
    // Laid out as one of the three it would be drawn in the wrong places.
    EXPECT_EQ(TMXMapInfo::create("staggered.tmx"), nullptr);
    // The value has to match exactly, including its case. This differs from a map with no
    // orientation attribute at all, which is read as orthogonal.
    for (const char* orientation : {"diagonal", "staggered", "Orthogonal", ""})
        EXPECT_EQ(readMap(map(tileset() + layerXml("one", 1, 1, {1}), orientation)), nullptr) << orientation;
    // The same map body with a known orientation loads, so the refusals above come from the
    // orientation and from nothing else in the text.
    EXPECT_NE(readMap(map(tileset() + layerXml("one", 1, 1, {1}), "isometric")), nullptr);
}

TEST_F(TMXMapInfoTest, LeavesALayerOfChunksEmpty)
{
    // An infinite map's chunks are placed by their own origins: read as
    // plain cells they would be drawn in the wrong places, so that layer
    // gets no cells; the ordinary layer after it is read as usual.
    for (const char* file : {"infinite_xml.tmx", "infinite_base64.tmx", "infinite_zlib.tmx"}) {
        SCOPED_TRACE(file);
        TMXMapInfo* info = TMXMapInfo::create(file);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers().size(), 2);
        EXPECT_EQ(info->getLayers().at(0)->_name, "ground");
        // Checked on the pointer, since cellsOf() would also give {} for an array without cells.
        EXPECT_EQ(info->getLayers().at(0)->getTiles(), nullptr);
        EXPECT_EQ(info->getLayers().at(1)->_name, "top");
        // The full cell list shows that nothing from the chunks before it spilled into this layer
        // and that skipping them ended with their layer.
        EXPECT_EQ(cellsOf(info->getLayers().at(1)), kGids);
    }
}

TEST_F(TMXMapInfoTest, TakesTheFirstOfTwoAttributesOfOneName)
{
    // A well-formed file cannot repeat an attribute, but the callbacks can.
    TMXMapInfo* info = TMXMapInfo::create("ortho_xml.tmx");
    ASSERT_NE(info, nullptr);
    // Names and values alternate, and the closing nullptr is needed: startElement() gets no count,
    // so the null is what marks the end of the list.
    const char* atts[] = {"orientation", "isometric", "orientation", "hexagonal", "width", "7", nullptr};
    info->startElement(nullptr, "map", atts);
    // The file itself was orthogonal, so this shows both that the new element took effect and that
    // the first of its two orientations won.
    EXPECT_EQ(info->getOrientation(), kiln::Isometric);
    EXPECT_EQ(info->getMapSize().width, 7.0f);
}

TEST_F(TMXMapInfoTest, KeepsEveryGidBitPattern)
{
    TMXMapInfo* info = TMXMapInfo::create("tall_gids.tmx");
    ASSERT_NE(info, nullptr);
    const std::vector<uint32_t> cells = cellsOf(info->getLayers().at(0));
    ASSERT_EQ(cells.size(), 12u);
    // With all 32 bits set, this cell would change if the reader masked the flags off or passed
    // the number through a type that cannot hold it.
    EXPECT_EQ(cells[0], 0xFFFFFFFFu);
    // 0xA0000001 is 0x80000000 + 0x20000000 + 1.
    EXPECT_EQ(cells[1], 0xA0000001u) << "horizontal and diagonal flags over tile 1";
}

TEST_F(TMXMapInfoTest, CutsTileRectanglesFromTheImage)
{
    // In the first row a tile and its spacing take 32 + 2 = 34, and 98 / 34 = 2.88 gives two
    // columns. Gid 4 is local id 3, so column 3 % 2 = 1 and row 3 / 2 = 1, and both coordinates
    // are 2 + 1 * 34 = 36. In the row for the narrow image local id 2 lands at x = 2 * 32 = 64,
    // outside the 16-pixel image: the rectangle is not clipped.
    const struct {
        float imageWidth;
        float tileWidth;
        int margin;
        int spacing;
        int firstGid;
        uint32_t gid;
        Rect expected;
        const char* what;
    } cases[] = {
        {100, 32, 2, 2, 1, 4, Rect(36, 36, 32, 32), "two columns (2.88 truncated): local 3 is column 1, row 1"},
        {100, 32, 2, 2, 1, 1, Rect(2, 2, 32, 32), "the first tile sits inside the margin"},
        {64, 32, 0, 0, 5, 7, Rect(0, 32, 32, 32), "local ids count from the first gid"},
        {64, 32, 0, 0, 1, 2 | kiln::TMXTileFlipFlags, Rect(32, 0, 32, 32), "flip flags are not part of the id"},
        {16, 32, 0, 0, 1, 3, Rect(64, 0, 32, 32), "an image narrower than a tile: one row"},
        {64, 0, 0, 0, 1, 3, Rect(0, 0, 0, 32), "no tile width: one row, nothing to divide by"},
    };
    for (const auto& c : cases) {
        // Made with new, so this loop owns the one reference and gives it back with release(). The
        // check in between is an EXPECT, which does not return, so the release is reached even
        // when a row fails.
        auto* tileset = new TMXTilesetInfo();
        tileset->_imageSize = Size(c.imageWidth, 128);
        tileset->_tileSize = Size(c.tileWidth, 32);
        tileset->_margin = c.margin;
        tileset->_spacing = c.spacing;
        tileset->_firstGid = c.firstGid;
        EXPECT_EQ(tileset->getRectForGID(c.gid), c.expected) << c.what;
        tileset->release();
    }
}

TEST_F(TMXMapInfoTest, RefusesFilesThatAreNotMaps)
{
    // Text that cannot be parsed and a file that is not there end the same way, with a null map
    // and not with an empty one.
    EXPECT_EQ(TMXMapInfo::create("not_xml.tmx"), nullptr);
    EXPECT_EQ(TMXMapInfo::create("no_such_map.tmx"), nullptr);
}

// Broken tile data never leaves a cell array of the wrong length: it is
// refused (no array) or clamped to width x height cells.
TEST_F(TMXMapInfoTest, ClampsOrRefusesBrokenTileData)
{
    // The short file holds the first five cells of kGids; resize() then adds the seven zeros
    // expected in the rest of the 4 x 3 layer, 0 being the empty cell.
    std::vector<uint32_t> shortCells(kGids.begin(), kGids.begin() + 5);
    shortCells.resize(12, 0);
    const struct {
        const char* file;
        Size layerSize;
        bool hasCells;
        std::vector<uint32_t> cells;
    } cases[] = {
        {"bad_base64.tmx", Size(4, 3), false, {}},
        {"corrupt_zlib.tmx", Size(4, 3), false, {}},
        {"bomb.tmx", Size(4, 3), false, {}},
        {"csv.tmx", Size(4, 3), false, {}},
        {"short_data.tmx", Size(4, 3), true, shortCells},
        {"long_data.tmx", Size(4, 3), true, kGids},
        {"huge_layer.tmx", Size(0, 0), true, {}},
        {"negative_layer.tmx", Size(0, 0), true, {}},
        {"fractional_layer.tmx", Size(2, 2), true, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TMXMapInfo* info = TMXMapInfo::create(c.file);
        // Bad tile data or a bad layer size costs only the cells: the map still loads and still
        // lists the layer.
        ASSERT_NE(info, nullptr);
        const TMXLayerInfo* layer = info->getLayers().at(0);
        EXPECT_EQ(layer->getLayerSize(), c.layerSize);
        // Needed beside the cell comparison, because cellsOf() returns {} both for refused data
        // (no array) and for a layer clamped to 0 x 0 (an array with no cells).
        EXPECT_EQ(layer->getTiles() != nullptr, c.hasCells);
        EXPECT_EQ(cellsOf(layer), c.cells);
    }
}

TEST_F(TMXMapInfoTest, ResolvesTheFilesItNamesAgainstTheMapsFolder)
{
    TMXMapInfo* sibling = TMXMapInfo::create("climbing_image.tmx");
    ASSERT_NE(sibling, nullptr);
    const std::string& mapFile = sibling->getTMXFileName();
    // Keeps the trailing slash, so "a/b/m.tmx" gives "a/b/". For a name without a slash, npos + 1
    // wraps to 0 and the folder is empty, which still joins correctly.
    const std::string folder = mapFile.substr(0, mapFile.rfind('/') + 1);
    // The ".." stays in the path as written; the path is joined to the folder, not shortened.
    EXPECT_EQ(sibling->getTilesets().at(0)->_sourceImage, folder + "../sprites/sheet.png")
        << "an image in a sibling folder, as map editors write it";

    // A tileset file that is not there adds no tileset.
    TMXMapInfo* missing = TMXMapInfo::create("absolute_tileset.tmx");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getTilesets().empty());
}

TEST_F(TMXMapInfoTest, DoesNotFollowATilesetFileIntoItself)
{
    TMXMapInfo* info = TMXMapInfo::create("looping_tileset.tmx");
    ASSERT_NE(info, nullptr);
    // The file's reference to itself is neither followed nor counted: exactly one tileset is left,
    // and the map still loads.
    ASSERT_EQ(info->getTilesets().size(), 1);
    EXPECT_EQ(info->getTilesets().at(0)->_name, "loop");
}

TEST_F(TMXMapInfoTest, IgnoresElementsWithoutTheirRecord)
{
    // An image, tile, data, object and point list before any tileset, layer
    // or object group.
    TMXMapInfo* info = TMXMapInfo::create("orphans.tmx");
    ASSERT_NE(info, nullptr);
    // The stray elements do not stop the reading: the proper tileset and, below, the proper layer
    // are still taken in full.
    EXPECT_EQ(info->getTilesets().size(), 1);
    EXPECT_TRUE(info->getTileProperties().empty());
    EXPECT_TRUE(info->getProperties().empty()) << "the stray tile closed the map's property list";
    EXPECT_TRUE(info->getObjectGroups().empty());
    EXPECT_EQ(cellsOf(info->getLayers().at(0)), kGids);
}

} // namespace
