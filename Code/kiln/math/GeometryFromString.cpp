#include "kiln/math/GeometryFromString.h"

#include <cstdlib>

namespace kiln {

namespace {

float toFloat(const std::string& piece)
{
    return static_cast<float>(std::atof(piece.c_str()));
}

} // namespace

bool splitWithForm(const std::string& text, std::vector<std::string>& pieces)
{
    pieces.clear();
    if (text.empty())
        return false;

    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;

    const std::string content = text.substr(open + 1, close - open - 1);
    if (content.empty() || content.find('{') != std::string::npos)
        return false;

    size_t start = 0;
    for (size_t comma = content.find(','); comma != std::string::npos; comma = content.find(',', start)) {
        pieces.push_back(content.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.push_back(content.substr(start));

    if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty()) {
        pieces.clear();
        return false;
    }
    return true;
}

Vec2 PointFromString(const std::string& text)
{
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces))
        return Vec2::ZERO;
    return Vec2(toFloat(pieces[0]), toFloat(pieces[1]));
}

Size SizeFromString(const std::string& text)
{
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces))
        return Size::ZERO;
    return Size(toFloat(pieces[0]), toFloat(pieces[1]));
}

Rect RectFromString(const std::string& text)
{
    if (text.empty())
        return Rect::ZERO;

    // The outer braces run from the first "{" to the third "}".
    const size_t open = text.find('{');
    size_t close = std::string::npos;
    size_t from = 0;
    for (int hit = 0; hit < 3; ++hit) {
        close = text.find('}', from);
        if (close == std::string::npos)
            return Rect::ZERO;
        from = close + 1;
    }
    if (open == std::string::npos || close < open)
        return Rect::ZERO;

    const std::string content = text.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos)
        return Rect::ZERO;
    const size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos)
        return Rect::ZERO;

    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!splitWithForm(content.substr(0, comma), point) || !splitWithForm(content.substr(comma + 1), size))
        return Rect::ZERO;
    return Rect(toFloat(point[0]), toFloat(point[1]), toFloat(size[0]), toFloat(size[1]));
}

} // namespace kiln
