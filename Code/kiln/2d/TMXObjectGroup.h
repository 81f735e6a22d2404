#pragma once
// One object group of a tile map: a name, an offset in pixels, its own
// properties and its objects, each a value map ("name", "type", "x", "y",
// "width", "height", "gid", optional "points" / "polylinePoints" and the
// object's properties). Plain data for the map's users; nothing draws it.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"
#include "kiln/math/Vec2.h"

namespace kiln {

class TMXObjectGroup : public Ref {
public:
    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& groupName) { _groupName = groupName; }

    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    ValueVector& getObjects() { return _objects; }
    const ValueVector& getObjects() const { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

private:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

} // namespace kiln
