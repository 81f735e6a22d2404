/*
 * Records a touch's points as reported and converts them to GL coordinates through the director
 * only when asked.
 */
#include "kiln/base/Touch.h"

#include "kiln/base/Director.h"

namespace kiln {

Touch::Touch() = default;

Touch::~Touch() = default;

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    // Must run before `_point` is overwritten, or the previous point would equal the new one and
    // every delta would be zero.
    _prevPoint = _point;
    _point.set(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const
{
    return Director::getInstance()->convertToGL(_point);
}

Vec2 Touch::getStartLocation() const
{
    return Director::getInstance()->convertToGL(_startPoint);
}

Vec2 Touch::getDelta() const
{
    Director* director = Director::getInstance();
    return director->convertToGL(_point) - director->convertToGL(_prevPoint);
}

} // namespace kiln
