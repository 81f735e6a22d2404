#pragma once
// Shows a whole tile map: one layer node per visible layer of the file, in
// document order, plus the map-wide data the layers do not hold (object
// groups, map and tile properties), kept for the map's users.
#include <string>

#include "kiln/2d/Node.h"
#include "kiln/2d/TMXXMLParser.h"
#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"

namespace kiln {

class TMXLayer;
class TMXObjectGroup;

class TMXTiledMap : public Node {
public:
    // Null when the file cannot be read or parsed.
    static TMXTiledMap* create(const std::string& tmxFile);

    ~TMXTiledMap() override;

    bool initWithFile(const std::string& tmxFile);
    void buildFromMapInfo(TMXMapInfo* mapInfo);
    TMXLayer* createLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXTilesetInfo* findTilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    const ValueMap& getProperties() const { return _properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }

    std::string getDescription() const override;

protected:
    TMXTiledMap() = default;

private:
    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = Orthogonal;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

} // namespace kiln
