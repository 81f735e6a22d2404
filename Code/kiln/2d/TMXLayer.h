#pragma once
// One tile layer of a tile map, drawn as a single sprite batch: every
// non-empty cell is one quad of the batch's atlas, cut from the tileset
// image, placed for the map's orientation, mirrored or turned by the flip
// bits of its gid, with the layer's opacity and an optional depth.
//
// No node exists per tile: one reused sprite produces every quad. The atlas
// holds the quads in cell order, and the atlas index array names the cell of
// each quad.
#include <cstdint>
#include <string>

#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/TMXXMLParser.h"
#include "kiln/base/Value.h"
#include "kiln/base/klArray.h"

namespace kiln {

class Sprite;

class TMXLayer : public SpriteBatchNode {
public:
    // The tileset may be null: such a layer draws nothing.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    ~TMXLayer() override;

    // Takes the record's cell array over: the record lets go of it.
    bool initWithInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Fills the atlas from the cells; called once, right after creation.
    void buildTiles();

    // The bottom-left corner of a cell's quad, in points; `cell` is
    // (column, row) with row 0 at the top.
    Vec2 getPositionAt(const Vec2& cell) const;
    Value getProperty(const std::string& name) const;

    const std::string& getLayerName() const { return _layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    uint32_t* getTiles() const { return _tiles; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    int getLayerOrientation() const { return _layerOrientation; }
    const ValueMap& getProperties() const { return _properties; }
    // For each quad of the atlas, in atlas order, the index of its cell.
    const klCArray* getAtlasIndexArray() const { return _atlasIndexArray; }

    std::string getDescription() const override;
    // Tiles are not child nodes: adding children does nothing.
    void addChild(Node* child, int localZOrder, int tag) override;
    using SpriteBatchNode::addChild;
    // A tile sprite of this layer leaves with its cell emptied.
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    TMXLayer() = default;

    // The one sprite that writes every tile's quad.
    Sprite* _reusedTile = nullptr;

private:
    Vec2 computeLayerOffset(const Vec2& offset) const;
    void applyDepthProperties();
    int getVertexZAt(const Vec2& cell) const;
    Sprite* appendTile(uint32_t gid, const Vec2& cell);
    Sprite* reuseTileSprite(const Rect& rect);
    void prepareTileSprite(Sprite* sprite, const Vec2& cell, uint32_t gid);
    Rect tileRectInPoints(uint32_t gid) const;

    std::string _layerName;
    unsigned char _opacity = 0;
    int _vertexZvalue = 0;
    bool _useAutomaticVertexZ = false;
    klCArray* _atlasIndexArray = nullptr;
    float _contentScaleFactor = 1.0f;
    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;
    TMXTilesetInfo* _tileSet = nullptr;
    int _layerOrientation = Orthogonal;
    ValueMap _properties;
};

} // namespace kiln
