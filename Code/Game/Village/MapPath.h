#pragma once
// A chain of quadratic Bezier segments along which map figures walk, sail or
// drive: a village's walk paths, streams and trails, and the kingdom map's
// obstacle paths. Read from the layout JSON, where a path is an array of
// segments, each an array of three points {"x", "y"}: start, control, end.
#include <vector>

#include <rapidjson/document.h>

#include "kiln/math/Vec2.h"

struct MapPathSegment {
    // The figure pauses after this segment (set by readers that join sub-paths).
    bool stop = false;
    kiln::Vec2 start;
    kiln::Vec2 control;
    kiln::Vec2 end;

    void Set(const kiln::Vec2& s, const kiln::Vec2& c, const kiln::Vec2& e);
    // Arc length; the straight distance when the curve is a line.
    float GetLength() const;
    // The curve parameter (0 to 1) of the point of the segment nearest to point.
    float GetNearestParameter(const kiln::Vec2& point) const;
    kiln::Vec2 GetPoint(float t) const;
};

class MapPath {
public:
    MapPath(int id, int direction);
    // Anything but an array gives an empty chain.
    MapPath(const rapidjson::Value& path, int id, int direction);

    // Appends the array's segments after those present. A path with any
    // element that is not three points of finite coordinates (a missing
    // coordinate reads as 0) appends nothing and gives false, so a figure
    // never walks a broken chain; an empty array appends nothing, true.
    bool AppendSegments(const rapidjson::Value& path);

    int id;
    // 0 as drawn, 1 the opposite path of a village path.
    int direction;
    std::vector<MapPathSegment> segments;
};
