/*
 * Turns a parsed map file into a node with one child per drawable layer. initWithFile parses the
 * file into a TMXMapInfo; buildFromMapInfo copies the map-wide values out of it, then walks its
 * layer records, where createLayer picks a tileset, makes the layer node and fills its quads. A
 * failed parse fails the whole map, while a layer that cannot be made is merely skipped.
 */
#include "kiln/2d/TMXTiledMap.h"

#include <algorithm>
#include <new>

#include "kiln/2d/TMXLayer.h"
#include "kiln/2d/TMXObjectGroup.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"

namespace kiln {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    return initAndAutorelease(new (std::nothrow) TMXTiledMap(),
                              [&](TMXTiledMap* map) { return map->initWithFile(tmxFile); });
}

TMXTiledMap::~TMXTiledMap() = default;

bool TMXTiledMap::initWithFile(const std::string& tmxFile)
{
    // buildFromMapInfo only ever grows the content size, so it has to start from zero.
    setContentSize(Size(0, 0));
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (!mapInfo) {
        log("TMXTiledMap: %s cannot be read as a tile map", tmxFile.c_str());
        return false;
    }
    buildFromMapInfo(mapInfo);
    return true;
}

void TMXTiledMap::buildFromMapInfo(TMXMapInfo* mapInfo)
{
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    // Counts the layers added, not those in the file, and serves as both z-order and tag: of three
    // layers with the middle one hidden, the others get 0 and 1.
    int index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        if (!layerInfo->_visible)
            continue;
        TMXLayer* layer = createLayer(layerInfo, mapInfo);
        if (!layer)
            continue;
        addChild(layer, index, index);
        const Size& layerSize = layer->getContentSize();
        setContentSize(Size(std::max(_contentSize.width, layerSize.width),
                            std::max(_contentSize.height, layerSize.height)));
        ++index;
    }
}

TMXLayer* TMXTiledMap::createLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    // Without cells or a tileset to draw them from, a layer is left out (an
    // empty layer has no tileset to take one from either).
    if (!layerInfo->getTiles()) {
        log("TMXTiledMap: layer \"%s\" has no tile data; left out", layerInfo->_name.c_str());
        return nullptr;
    }
    TMXTilesetInfo* tileset = findTilesetForLayer(layerInfo, mapInfo);
    if (!tileset) {
        log("TMXTiledMap: layer \"%s\" uses no tileset of the map; left out", layerInfo->_name.c_str());
        return nullptr;
    }
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
        return nullptr;
    // The layer took the cells over (and frees them) when it was made.
    layer->buildTiles();
    return layer;
}

// Relies on tilesets being listed by rising first gid. With first gids 1 and 65, a layer holding
// gids 3 and 70 gets the second tileset, and one holding only 3 gets the first.
TMXTilesetInfo* TMXTiledMap::findTilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    const uint32_t* tiles = layerInfo->getTiles();
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    if (!tiles || tilesets.empty())
        return nullptr;
    const auto width = static_cast<int>(layerInfo->getLayerSize().width);
    const auto height = static_cast<int>(layerInfo->getLayerSize().height);
    // One tileset per layer: the last one that any cell's gid reaches.
    for (ssize_t i = tilesets.size() - 1; i >= 0; --i) {
        TMXTilesetInfo* tileset = tilesets.at(i);
        if (!tileset)
            continue;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t gid = tiles[x + y * width];
                // Flip bits have to be masked off first: 0x80000003 is tile 3 mirrored, yet
                // unmasked it would pass for a huge tile number. Gid 0 is an empty cell and must
                // not match a tileset whose first gid is 0.
                if (gid != 0 && (gid & TMXTileGidMask) >= static_cast<uint32_t>(tileset->_firstGid))
                    return tileset;
            }
        }
    }
    return nullptr;
}

std::string TMXTiledMap::getDescription() const
{
    return StringUtils::format("<TMXTiledMap | Tag = %d, Layers = %d", _tag, static_cast<int>(_children.size()));
}

} // namespace kiln
