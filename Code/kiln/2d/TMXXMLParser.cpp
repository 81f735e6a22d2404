/*
 * Parses a map by reacting to SAX events: startElement gathers the attributes and hands them to a
 * handler chosen by element name, textHandler collects encoded cell data, and endElement decodes
 * it and closes scopes. The handlers share members to know where they are: _parentElement says
 * where the next property goes, and the last entry of _layers, _tilesets or _objectGroups is the
 * record being filled. Document order therefore matters, as a child element has to follow the
 * start of its owner. External tileset files are parsed by a nested parseFile call that reports
 * into the same object.
 */
#include "kiln/2d/TMXXMLParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>

#include "kiln/2d/TMXObjectGroup.h"
#include "kiln/base/Base64.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/ZipUtils.h"
#include "kiln/platform/FileUtils.h"

namespace kiln {

namespace {

// Lets callers read an absent attribute as a null Value rather than test for it. The result may
// refer into the map, so it must not outlive it.
const Value& attribute(const ValueMap& attributes, const char* name)
{
    const auto it = attributes.find(name);
    return it == attributes.end() ? Value::Null : it->second;
}

// A cell count read from the file: a whole, non-negative number, or -1 when
// it is not one (negative, not a number, beyond the cell limit).
int cellCount(const Value& value)
{
    const double number = std::floor(std::atof(value.asString().c_str()));
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // -0.5 is floored to -1 and rejected, while 12.7 counts as 12.
    if (!(number >= 0.0 && number <= TMXLayerInfo::kMaxCells))
        return -1;
    return static_cast<int>(number);
}

// A gid as written: decimal, with the flip flags in its top bits, so it may
// exceed the int range. Its low 32 bits are kept.
uint32_t gidFrom(const Value& value)
{
    // Parsed in 64 bits because 2147483649, which is 0x80000001 or tile 1 mirrored horizontally,
    // does not fit a signed 32-bit int.
    return static_cast<uint32_t>(std::strtoll(value.asString().c_str(), nullptr, 10));
}

// The directory of a path, up to and including its last "/".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Cell arrays hold little-endian 32-bit gids.
uint32_t* cellsFromBytes(const unsigned char* bytes, ssize_t length, int cells)
{
    // Zeroed memory makes cells the data does not reach gid 0, that is empty. At least one element
    // is allocated, so a layer of no cells still gets a real array and null can mean failure.
    auto* tiles = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(cells > 0 ? cells : 1), sizeof(uint32_t)));
    if (!tiles)
        return nullptr;
    // Bounded by both the data and the array: 10 bytes hold two whole gids, and the trailing 2
    // bytes are dropped.
    const ssize_t whole = std::min<ssize_t>(length / 4, cells);
    for (ssize_t i = 0; i < whole; ++i) {
        const unsigned char* b = bytes + i * 4;
        tiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return tiles;
}

} // namespace

TMXLayerInfo::~TMXLayerInfo()
{
    if (_ownTiles)
        std::free(_tiles);
}

void TMXLayerInfo::setTiles(uint32_t* tiles)
{
    // Handing back the array already held must not free it. An array whose ownership has passed to
    // a layer node is left alone as well.
    if (_ownTiles && _tiles != tiles)
        std::free(_tiles);
    _tiles = tiles;
}

// Finds the column count from the image width, then splits the tile's local number into column and
// row. With 32-pixel tiles, spacing 2, margin 1, first gid 1 and an image 136 wide, (136 - 2 + 2)
// / 34 gives 4 columns; gid 7 is local 6, column 2, row 1, at x 69, y 35. _imageSize has to be set
// first.
Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const
{
    const uint32_t local = (gid & TMXTileGidMask) - static_cast<uint32_t>(_firstGid);
    const float stride = _tileSize.width + static_cast<float>(_spacing);
    // The last tile in a row has no spacing after it, so one spacing is added back before dividing
    // by the stride.
    const float across = (_imageSize.width - 2.0f * static_cast<float>(_margin) + static_cast<float>(_spacing)) / stride;
    // A zero-width tile or a bogus image size gives no column count to divide by.
    const uint32_t columns = (stride > 0.0f && across >= 1.0f && across < 4294967296.0f) ? uint32_t(across) : 0u;
    const uint32_t column = columns ? local % columns : local;
    const uint32_t row = columns ? local / columns : 0u;
    return Rect(static_cast<float>(_margin) + static_cast<float>(column) * stride,
                static_cast<float>(_margin) + static_cast<float>(row) * (_tileSize.height + static_cast<float>(_spacing)),
                _tileSize.width, _tileSize.height);
}

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    auto* info = new (std::nothrow) TMXMapInfo();
    if (info && info->initWithFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

TMXMapInfo::~TMXMapInfo() = default;

bool TMXMapInfo::initWithFile(const std::string& tmxFile)
{
    resetParseState(tmxFile);
    // Cleared before parsing, because startMap raises it during the parse and it is read only once
    // parsing has finished.
    _refused = false;
    // A map we would draw in the wrong places is no map at all.
    return parseFile(_tmxFileName) && !_refused;
}

void TMXMapInfo::resetParseState(const std::string& tmxFile)
{
    if (!tmxFile.empty())
        _tmxFileName = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    _objectGroups.reserve(4);
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = TMXDataXml;
    _parentElement = TMXParentNone;
    _currentFirstGid = -1;
}

// Used for the map and, while that is still being parsed, for external tileset files. Each call
// has its own parser, but all report to this object and so share its state.
bool TMXMapInfo::parseFile(const std::string& path)
{
    SAXParser parser;
    if (!parser.init("UTF-8"))
        return false;
    parser.setDelegator(this);
    return parser.parse(FileUtils::getInstance()->fullPathForFilename(path));
}

void TMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    ValueMap attributes;
    for (const char** pair = atts; pair && pair[0] && pair[1]; pair += 2)
        attributes.emplace(pair[0], Value(pair[1])); // the first of a repeated name counts

    const std::string element = name;
    if (element == "map")
        startMap(attributes);
    else if (element == "tileset")
        startTileset(attributes);
    else if (element == "tile")
        startTile(attributes);
    else if (element == "layer")
        startLayer(attributes);
    else if (element == "objectgroup")
        startObjectGroup(attributes);
    else if (element == "image")
        startImage(attributes);
    else if (element == "data")
        startData(attributes);
    else if (element == "chunk")
        startChunk();
    else if (element == "object")
        startObject(attributes);
    else if (element == "property")
        startProperty(attributes);
    else if (element == "polygon")
        startPointList(attributes, "points");
    else if (element == "polyline")
        startPointList(attributes, "polylinePoints");
}

void TMXMapInfo::startMap(const ValueMap& attributes)
{
    const std::string orientation = attribute(attributes, "orientation").asString();
    if (orientation == "orthogonal")
        _orientation = Orthogonal;
    else if (orientation == "isometric")
        _orientation = Isometric;
    else if (orientation == "hexagonal")
        _orientation = Hexagonal;
    else if (attribute(attributes, "orientation").getType() != Value::Type::NONE) {
        // Staggered maps and the like would be laid out as one of the three.
        log("TMXMapInfo: unknown orientation \"%s\" in %s; the map is refused", orientation.c_str(),
            _tmxFileName.c_str());
        // Parsing goes on; initWithFile turns the flag into a failure at the end. A missing
        // orientation is only logged and leaves the value as it was.
        _refused = true;
    } else
        log("TMXMapInfo: unknown orientation \"%s\" in %s", orientation.c_str(), _tmxFileName.c_str());
    _mapSize = Size(attribute(attributes, "width").asFloat(), attribute(attributes, "height").asFloat());
    _tileSize = Size(attribute(attributes, "tilewidth").asFloat(), attribute(attributes, "tileheight").asFloat());
    _parentElement = TMXParentMap;
}

void TMXMapInfo::startTileset(const ValueMap& attributes)
{
    const std::string source = attribute(attributes, "source").asString();
    if (!source.empty()) {
        // No record is made for the reference itself; the tileset element inside the named file
        // makes it.
        startExternalTileset(source, attributes);
        return;
    }
    auto* tileset = new TMXTilesetInfo();
    tileset->_name = attribute(attributes, "name").asString();
    // A tileset written in the map carries its own first gid. One in an external file takes the
    // value startExternalTileset left behind.
    if (_recordFirstGid) {
        tileset->_firstGid = std::max(attribute(attributes, "firstgid").asInt(), 0);
    } else {
        tileset->_firstGid = _currentFirstGid;
        _currentFirstGid = 0;
    }
    tileset->_spacing = attribute(attributes, "spacing").asInt();
    tileset->_margin = attribute(attributes, "margin").asInt();
    tileset->_tileSize = Size(attribute(attributes, "tilewidth").asFloat(), attribute(attributes, "tileheight").asFloat());
    _tilesets.pushBack(tileset);
    // The list now holds the record, so the reference from new is given up; layers and object
    // groups are handed over the same way.
    tileset->release();
}

void TMXMapInfo::startExternalTileset(const std::string& source, const ValueMap& attributes)
{
    if (_inExternalTileset) {
        log("TMXMapInfo: tileset \"%s\" named inside a tileset file is not followed", source.c_str());
        return;
    }
    const std::string path = resolveInMapFolder(source, "tileset");
    if (path.empty())
        return;
    // The first gid is taken from the map's reference and kept for the nested startTileset: a
    // reference with firstgid 65 gives the tileset read from the file a _firstGid of 65. These
    // members have to be set before the nested parse starts.
    _currentFirstGid = std::max(attribute(attributes, "firstgid").asInt(), 0);
    _recordFirstGid = false;
    _inExternalTileset = true;
    if (!parseFile(FileUtils::getInstance()->fullPathForFilename(path)))
        log("TMXMapInfo: tileset file %s cannot be read", path.c_str());
    _inExternalTileset = false;
}

// One element name serves two purposes: inside a layer it is the next cell, elsewhere it opens the
// properties of a tile of the latest tileset. _parentElement tells them apart.
void TMXMapInfo::startTile(const ValueMap& attributes)
{
    if (_parentElement == TMXParentLayer) {
        if (_chunkedLayer)
            return;
        // A cell of XML tile data; cells past the layer's end are ignored.
        TMXLayerInfo* layer = _layers.empty() ? nullptr : _layers.back();
        if (layer && layer->_tiles && _xmlTileIndex < layer->getCellCount()) {
            layer->_tiles[_xmlTileIndex] = gidFrom(attribute(attributes, "gid"));
            ++_xmlTileIndex;
        }
        return;
    }
    if (_tilesets.empty()) {
        log("TMXMapInfo: a tile outside any tileset in %s is ignored", _tmxFileName.c_str());
        _parentElement = TMXParentNone;
        return;
    }
    // Wrapping, not overflowing, on absurd ids.
    _parentGid = static_cast<int>(static_cast<uint32_t>(_tilesets.back()->_firstGid) +
                                  static_cast<uint32_t>(attribute(attributes, "id").asInt()));
    // Keyed by global number, so id 3 in a tileset starting at 65 is stored under 68. The empty
    // map is put in place now because startProperty writes into it.
    _tileProperties[_parentGid] = Value(ValueMap());
    _parentElement = TMXParentTile;
}

void TMXMapInfo::startLayer(const ValueMap& attributes)
{
    auto* layer = new TMXLayerInfo();
    layer->_name = attribute(attributes, "name").asString();
    const int width = cellCount(attribute(attributes, "width"));
    const int height = cellCount(attribute(attributes, "height"));
    // Division keeps the limit test from overflowing: at width 1000 the height may be up to
    // 1048576 / 1000 = 1048. A refused layer keeps its default size but is still added, so that
    // its data and properties do not land on the layer before it.
    if (width < 0 || height < 0 || (width > 0 && height > TMXLayerInfo::kMaxCells / width)) {
        log("TMXMapInfo: layer \"%s\" of %s x %s cells refused; it stays empty", layer->_name.c_str(),
            attribute(attributes, "width").asString().c_str(), attribute(attributes, "height").asString().c_str());
    } else {
        layer->_layerSize = Size(static_cast<float>(width), static_cast<float>(height));
    }
    const Value& visible = attribute(attributes, "visible");
    layer->_visible = visible.getType() == Value::Type::NONE || visible.asBool();
    const Value& opacity = attribute(attributes, "opacity");
    if (opacity.getType() != Value::Type::NONE) {
        // Opacity is a fraction of 1; anything outside is clamped, not wrapped.
        const float alpha = opacity.asFloat() * 255.0f;
        // 0.5 becomes 127.5 and is cut to 127. NaN fails both comparisons and ends as 0.
        layer->_opacity = static_cast<unsigned char>(alpha >= 255.0f ? 255.0f : (alpha > 0.0f ? alpha : 0.0f));
    }
    layer->_offset = Vec2(attribute(attributes, "x").asFloat(), attribute(attributes, "y").asFloat());
    // A flag left over from the previous layer would make this one's cells be skipped.
    _chunkedLayer = false;
    _layers.pushBack(layer);
    layer->release();
    _parentElement = TMXParentLayer;
}

void TMXMapInfo::startObjectGroup(const ValueMap& attributes)
{
    auto* group = new TMXObjectGroup();
    group->setGroupName(attribute(attributes, "name").asString());
    // Offsets are written in cells and kept in pixels: x 2 with 32-pixel tiles is 64.
    group->setPositionOffset(Vec2(attribute(attributes, "x").asFloat() * _tileSize.width,
                                  attribute(attributes, "y").asFloat() * _tileSize.height));
    _objectGroups.pushBack(group);
    group->release();
    _parentElement = TMXParentObjectGroup;
}

void TMXMapInfo::startImage(const ValueMap& attributes)
{
    if (_tilesets.empty()) {
        log("TMXMapInfo: an image outside any tileset in %s is ignored", _tmxFileName.c_str());
        return;
    }
    _tilesets.back()->_sourceImage = resolveInMapFolder(attribute(attributes, "source").asString(), "image");
}

std::string TMXMapInfo::resolveInMapFolder(const std::string& source, const char* what) const
{
    // Files a map names are found beside the map file, whatever folder its
    // tilesets come from.
    if (source.empty()) {
        log("TMXMapInfo: a %s without a source in %s is ignored", what, _tmxFileName.c_str());
        return {};
    }
    return folderOf(_tmxFileName) + source;
}

void TMXMapInfo::startData(const ValueMap& attributes)
{
    TMXLayerInfo* layer = _layers.empty() ? nullptr : _layers.back();
    if (!layer) {
        log("TMXMapInfo: tile data outside any layer in %s is ignored", _tmxFileName.c_str());
        return;
    }
    const std::string encoding = attribute(attributes, "encoding").asString();
    const std::string compression = attribute(attributes, "compression").asString();
    if (encoding.empty()) {
        _layerAttribs = TMXDataXml;
        const int cells = layer->getCellCount();
        layer->setTiles(static_cast<uint32_t*>(std::calloc(static_cast<size_t>(cells > 0 ? cells : 1), sizeof(uint32_t))));
        _xmlTileIndex = 0;
    } else if (encoding == "base64") {
        _layerAttribs = TMXDataBase64;
        if (compression == "gzip")
            _layerAttribs |= TMXDataGzip;
        else if (compression == "zlib")
            _layerAttribs |= TMXDataZlib;
        _storingCharacters = true;
    } else {
        // Nothing is collected or allocated, so the layer's cells stay null and the tiled map
        // leaves it out.
        log("TMXMapInfo: layer \"%s\": tile data encoding \"%s\" is not supported", layer->_name.c_str(),
            encoding.c_str());
    }
}

void TMXMapInfo::startChunk()
{
    // An infinite map keeps its cells in chunks placed by their own origin;
    // read as plain cells they would land in the wrong places, so the layer
    // gets none (and is left out of the tiled map).
    TMXLayerInfo* layer = _layers.empty() ? nullptr : _layers.back();
    if (!layer || _parentElement != TMXParentLayer || _chunkedLayer)
        return;
    log("TMXMapInfo: layer \"%s\" of %s keeps its cells in chunks (an infinite map), which are not read; it "
        "stays empty",
        layer->_name.c_str(), _tmxFileName.c_str());
    _chunkedLayer = true;
    // Undoes what startData set up: the array is let go, and with collecting switched off
    // endElement has nothing to decode.
    layer->setTiles(nullptr);
    _storingCharacters = false;
    _currentString.clear();
}

void TMXMapInfo::startObject(const ValueMap& attributes)
{
    if (_objectGroups.empty()) {
        log("TMXMapInfo: an object outside any object group in %s is ignored", _tmxFileName.c_str());
        _parentElement = TMXParentNone;
        return;
    }
    TMXObjectGroup* group = _objectGroups.back();
    ValueMap object;
    // Absent attributes are stored as null values, so these keys exist in every object. Width and
    // height are replaced below by scaled numbers.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object[key] = attribute(attributes, key);

    // The editor places an object's top-left corner, y downward; we keep its
    // bottom-left corner, y upward.
    const Director* director = Director::getInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    const int height = attribute(attributes, "height").asInt();
    const float x = static_cast<float>(attribute(attributes, "x").asInt()) + group->getPositionOffset().x;
    // In a map 10 cells of 32 pixels high, an object at y 64 with height 32 and no group offset
    // gets 320 - 64 - 32 = 224; a content scale of 2 makes that 112 points.
    const float y = _mapSize.height * _tileSize.height - static_cast<float>(attribute(attributes, "y").asInt()) -
                    group->getPositionOffset().y - static_cast<float>(height);
    object["x"] = Value(x / scale);
    object["y"] = Value(y / scale);
    object["width"] = Value(static_cast<float>(attribute(attributes, "width").asInt()) / scale);
    object["height"] = Value(static_cast<float>(height) / scale);
    group->getObjects().push_back(Value(std::move(object)));
    _parentElement = TMXParentObject;
}

// The pointer reaches into the group's object list and holds only until another object is added.
ValueMap* TMXMapInfo::lastObject(const char* element)
{
    if (_objectGroups.empty() || _objectGroups.back()->getObjects().empty()) {
        log("TMXMapInfo: a %s outside any object in %s is ignored", element, _tmxFileName.c_str());
        return nullptr;
    }
    return &_objectGroups.back()->getObjects().back().asValueMap();
}

void TMXMapInfo::startProperty(const ValueMap& attributes)
{
    const std::string name = attribute(attributes, "name").asString();
    const Value& value = attribute(attributes, "value");
    // For a map, layer or group the first property of a name is kept, since emplace does not
    // overwrite. For an object or tile the last one wins, and an object's property named "x"
    // replaces its coordinate.
    switch (_parentElement) {
    case TMXParentMap:
        _properties.emplace(name, value);
        break;
    case TMXParentLayer:
        _layers.back()->getProperties().emplace(name, value);
        break;
    case TMXParentObjectGroup:
        _objectGroups.back()->getProperties().emplace(name, value);
        break;
    case TMXParentObject:
        if (ValueMap* object = lastObject("property"))
            (*object)[name] = value;
        break;
    case TMXParentTile:
        _tileProperties[_parentGid].asValueMap()[name] = value;
        break;
    default:
        break;
    }
}

// Splits at spaces, then at the comma, and shifts by the group's offset. "0,0 10,5" with an offset
// of (64, 32) gives (64, 32) and (74, 37). Fractions are dropped.
void TMXMapInfo::startPointList(const ValueMap& attributes, const char* key)
{
    const std::string points = attribute(attributes, "points").asString();
    if (points.empty())
        return;
    ValueMap* object = lastObject("point list");
    if (!object)
        return;
    const Vec2& offset = _objectGroups.back()->getPositionOffset();
    ValueVector list;
    list.reserve(10);
    size_t start = 0;
    for (;;) {
        const size_t space = points.find(' ', start);
        const std::string pair = points.substr(start, space == std::string::npos ? std::string::npos : space - start);
        ValueMap point;
        // Two spaces in a row give an empty pair, which is stored as a point without coordinates;
        // a pair without a comma has only x.
        if (!pair.empty()) {
            const size_t comma = pair.find(',');
            point["x"] = Value(std::atoi(pair.substr(0, comma).c_str()) + static_cast<int>(offset.x));
            if (comma != std::string::npos)
                point["y"] = Value(std::atoi(pair.c_str() + comma + 1) + static_cast<int>(offset.y));
        }
        list.push_back(Value(std::move(point)));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    (*object)[key] = Value(std::move(list));
}

void TMXMapInfo::endElement(void*, const char* name)
{
    const std::string element = name;
    if (element == "data") {
        // Only data that started collecting text is decoded: an element the
        // start refused has no layer of its own to fill.
        if (_storingCharacters) {
            _storingCharacters = false;
            endBase64Data();
            _currentString.clear();
        } else if (_layerAttribs & TMXDataXml) {
            _xmlTileIndex = 0;
        }
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // Closing a layer has to end its scope, or a tile of a later tileset would be taken for a
        // cell.
        _parentElement = TMXParentNone;
    } else if (element == "tileset") {
        // Reached at the end of the external file's tileset and again at that of the map's
        // reference, so later tilesets read their own first gid even if the file could not be
        // parsed.
        _recordFirstGid = true;
    }
}

void TMXMapInfo::endBase64Data()
{
    // A layer exists here, because startData starts collecting only when there is one.
    TMXLayerInfo* layer = _layers.back();
    const int cells = layer->getCellCount();
    unsigned char* decoded = nullptr;
    ssize_t length = base64Decode(reinterpret_cast<const unsigned char*>(_currentString.data()),
                                  static_cast<unsigned int>(_currentString.size()), &decoded);
    if (!decoded) {
        log("TMXMapInfo: layer \"%s\": tile data is not valid base64", layer->_name.c_str());
        return;
    }
    const ssize_t expected = ssize_t(cells) * 4;
    if (_layerAttribs & (TMXDataGzip | TMXDataZlib)) {
        // The cells need exactly `expected` bytes; a stream that inflates
        // past them is refused before it can take more memory.
        unsigned char* inflated = nullptr;
        length = ZipUtils::inflateMemoryWithHint(decoded, length, &inflated, expected, expected + 1);
        // The compressed buffer is done with either way. After the swap one buffer is left, freed
        // at the end, or none if inflating failed.
        std::free(decoded);
        decoded = inflated;
        if (!decoded) {
            log("TMXMapInfo: layer \"%s\": compressed tile data is corrupt or larger than %zd bytes",
                layer->_name.c_str(), expected);
            return;
        }
    }
    if (length != expected)
        log("TMXMapInfo: layer \"%s\" has %zd bytes of tile data for %d cells; %s", layer->_name.c_str(), length,
            cells, length < expected ? "the missing cells stay empty" : "the rest is ignored");
    layer->setTiles(cellsFromBytes(decoded, length, cells));
    std::free(decoded);
}

// Appends, because a SAX parser may deliver one run of text in several calls. Text outside encoded
// cell data is dropped.
void TMXMapInfo::textHandler(void*, const char* text, int len)
{
    if (_storingCharacters && !_chunkedLayer && text && len > 0)
        _currentString.append(text, static_cast<size_t>(len));
}

} // namespace kiln
