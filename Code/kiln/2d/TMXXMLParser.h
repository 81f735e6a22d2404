#pragma once
// Reads a tile map in the TMX format of the Tiled editor into plain records:
// the map itself (orientation, size in cells, cell size in pixels, map and
// tile properties), its tilesets, its tile layers with their cells, and its
// object groups. The tiled map node builds its layers from these records.
//
// A TMX file is outside input: sizes, counts and gids are checked, each
// layer's cell array always holds exactly width x height gids, compressed
// data may not inflate past that, and tileset paths may not leave the map's
// folder. What is refused is logged.
#include <cstdint>
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"
#include "kiln/platform/SAXParser.h"

namespace kiln {

class TMXObjectGroup;

// A cell's gid: three flip flags over the 29-bit global tile number.
enum : uint32_t {
    TMXTileFlipHorizontal = 0x80000000u,
    TMXTileFlipVertical = 0x40000000u,
    TMXTileFlipDiagonal = 0x20000000u,
    TMXTileFlipFlags = TMXTileFlipHorizontal | TMXTileFlipVertical | TMXTileFlipDiagonal,
    TMXTileGidMask = 0x1FFFFFFFu,
};

enum TMXOrientation {
    Orthogonal = 0,
    Hexagonal = 1,
    Isometric = 2,
};

// How the current "data" element stores its cells (bits).
enum TMXDataFormat {
    TMXDataXml = 1 << 0,
    TMXDataBase64 = 1 << 1,
    TMXDataGzip = 1 << 2,
    TMXDataZlib = 1 << 3,
};

// Which record the next "property" element belongs to.
enum TMXParent {
    TMXParentNone = 0,
    TMXParentMap,
    TMXParentLayer,
    TMXParentObjectGroup,
    TMXParentObject,
    TMXParentTile,
};

class TMXLayerInfo : public Ref {
public:
    // Larger layers are refused: width x height gids must stay a sane
    // allocation (4 MB of cells), far beyond what one atlas can draw.
    static constexpr int kMaxCells = 1 << 20;

    ~TMXLayerInfo() override;

    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    // Cells across and down, whole numbers.
    const Size& getLayerSize() const { return _layerSize; }
    int getCellCount() const { return static_cast<int>(_layerSize.width * _layerSize.height); }

    // Width x height gids (C allocator), row after row from the top row; null
    // when the layer's data could not be read.
    uint32_t* getTiles() const { return _tiles; }
    // Takes a cell array of getCellCount() gids; frees the one held before.
    void setTiles(uint32_t* tiles);

    std::string _name;
    Size _layerSize;
    uint32_t* _tiles = nullptr;
    bool _visible = true;
    unsigned char _opacity = 255;
    // While true the record frees its cell array; the layer node that takes
    // the array over clears it.
    bool _ownTiles = true;
    Vec2 _offset; // in cells

private:
    ValueMap _properties;
};

class TMXTilesetInfo : public Ref {
public:
    // The pixel rectangle of a tile inside the tileset image, origin at the
    // image's top-left corner.
    Rect getRectForGID(uint32_t gid) const;

    std::string _name;
    int _firstGid = 0;
    Size _tileSize;
    int _spacing = 0;
    int _margin = 0;
    std::string _sourceImage;
    Size _imageSize; // filled in by the layer from its texture
};

class TMXMapInfo : public Ref, public SAXDelegator {
public:
    // Null when the file cannot be read or is not well-formed XML.
    static TMXMapInfo* create(const std::string& tmxFile);

    ~TMXMapInfo() override;

    bool initWithFile(const std::string& tmxFile);
    void resetParseState(const std::string& tmxFile);
    bool parseFile(const std::string& path);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int len) override;

    int getOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    const ValueMap& getProperties() const { return _properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    const std::string& getTMXFileName() const { return _tmxFileName; }

private:
    TMXMapInfo() = default;

    void startMap(const ValueMap& attributes);
    void startTileset(const ValueMap& attributes);
    void startExternalTileset(const std::string& source, const ValueMap& attributes);
    void startTile(const ValueMap& attributes);
    void startLayer(const ValueMap& attributes);
    void startObjectGroup(const ValueMap& attributes);
    void startImage(const ValueMap& attributes);
    void startData(const ValueMap& attributes);
    void startChunk();
    void startObject(const ValueMap& attributes);
    void startProperty(const ValueMap& attributes);
    void startPointList(const ValueMap& attributes, const char* key);
    void endBase64Data();
    // The last object of the last group; null (logged) when there is none.
    ValueMap* lastObject(const char* element);
    // A path named by the map, resolved against the map's folder; empty
    // (logged) when it is absolute or climbs out with "..".
    std::string resolveInMapFolder(const std::string& source, const char* what) const;

    int _orientation = Orthogonal;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = TMXParentNone;
    int _parentGid = 0;
    int _layerAttribs = TMXDataXml;
    bool _storingCharacters = false;
    ValueMap _properties;
    int _xmlTileIndex = 0;
    std::string _tmxFileName;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    int _currentFirstGid = -1;
    bool _recordFirstGid = true;
    // An external tileset file is read inside the map's parse; one of its
    // own is not followed (a file naming itself would never end).
    bool _inExternalTileset = false;
    // The current layer's cells come in chunks and are not read.
    bool _chunkedLayer = false;
    // Set by what the engine cannot show as written (an unknown orientation).
    bool _refused = false;
};

} // namespace kiln
