/*
 * Turns layout JSON into chains of quadratic curve segments and answers questions about one curve:
 * its length, a point on it and the parameter nearest to a given point. Each point of a path is
 * checked as it is read, and the chain grows only once the whole path has passed. The curve
 * arithmetic itself is left to the geometry helpers.
 */
#include "Village/MapPath.h"

#include <algorithm>
#include <cmath>

#include "UI/GeometryHelpers.h"

namespace {

// A point object; a missing coordinate is 0. False for anything else and for
// coordinates that are not finite.
bool readPoint(const rapidjson::Value& value, kiln::Vec2& out)
{
    if (!value.IsObject())
        return false;
    float xy[2] = {0.0f, 0.0f};
    const char* keys[2] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
        const auto it = value.FindMember(keys[i]);
        if (it == value.MemberEnd())
            continue;
        if (!it->value.IsNumber())
            return false;
        xy[i] = static_cast<float>(it->value.GetDouble());
        // Tested after the narrowing: 1e300 is finite as a double but too large for a float.
        if (!std::isfinite(xy[i]))
            return false;
    }
    out = kiln::Vec2(xy[0], xy[1]);
    return true;
}

} // namespace

void MapPathSegment::Set(const kiln::Vec2& s, const kiln::Vec2& c, const kiln::Vec2& e)
{
    start = s;
    control = c;
    end = e;
}

float MapPathSegment::GetLength() const
{
    return GetQuadraticBezierLength(start, control, end);
}

float MapPathSegment::GetNearestParameter(const kiln::Vec2& point) const
{
    const float t = GetClosestQuadraticBezierParameter(start, control, end, point);
    // NaN would pass through std::clamp unchanged, so it is caught first and gives the segment's
    // start.
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

kiln::Vec2 MapPathSegment::GetPoint(float t) const
{
    return GetQuadraticBezierPoint(start, control, end, t);
}

MapPath::MapPath(int id_, int direction_) : id(id_), direction(direction_) {}

MapPath::MapPath(const rapidjson::Value& path, int id_, int direction_) : id(id_), direction(direction_)
{
    if (path.IsArray())
        AppendSegments(path);
}

bool MapPath::AppendSegments(const rapidjson::Value& path)
{
    if (!path.IsArray())
        return false;
    std::vector<MapPathSegment> read;
    for (const auto& element : path.GetArray()) {
        if (!element.IsArray() || element.Size() != 3)
            return false;
        MapPathSegment segment;
        if (!readPoint(element[0], segment.start) || !readPoint(element[1], segment.control) ||
            !readPoint(element[2], segment.end))
            return false;
        read.push_back(segment);
    }
    // Reached only when each element was valid; an early return drops the local list and leaves
    // the chain as it was.
    segments.insert(segments.end(), read.begin(), read.end());
    return true;
}
