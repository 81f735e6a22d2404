#include "Board/ChalkLine.h"

#include <cmath>

#include "Board/Puzzle.h"
#include "kiln/2d/Sprite.h"

ChalkLine* ChalkLine::create(Board* board)
{
    auto* line = new ChalkLine(board);
    if (!line->init()) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

void ChalkLine::AddPoint(const kiln::Vec2& point)
{
    mPoints.push_back(point);
    if (mPoints.size() >= 2) {
        const kiln::Vec2 prev = mPoints[mPoints.size() - 2];
        const kiln::Vec2 cur = mPoints.back();
        const kiln::Vec2 delta = cur - prev;
        const float length = delta.length();
        float angle = std::atan2(delta.y, delta.x) * 57.29578f;
        std::string frame;
        if (length < 110.0f) {
            angle += 90.0f;
            frame = style == 0 ? "line_2.png" : "line_dashed_2.png";
        } else {
            frame = style == 0 ? "line_3.png" : "line_dashed_3.png";
        }
        kiln::Sprite* segment = kiln::Sprite::createWithSpriteFrameName(frame);
        if (segment) {
            segment->setPosition((prev + cur) * 0.5f);
            // The engine turns clockwise for positive angles.
            segment->setRotation(-angle);
            segment->setScale(Puzzle::GetPieceScale());
            addChild(segment, 1, 1999);
        }
        mSegments.push_back(segment);
    }
    updateStars();
    updateColour();
}

void ChalkLine::RemoveLastPoint()
{
    if (mPoints.empty())
        return;
    mPoints.pop_back();
    if (!mSegments.empty()) {
        if (mSegments.back())
            mSegments.back()->removeFromParentAndCleanup(true);
        mSegments.pop_back();
    }
    updateStars();
    updateColour();
}

void ChalkLine::RemoveFirstPoint()
{
    if (mPoints.empty())
        return;
    mPoints.erase(mPoints.begin());
    if (!mSegments.empty()) {
        if (mSegments.front())
            mSegments.front()->removeFromParentAndCleanup(true);
        mSegments.erase(mSegments.begin());
    }
    updateStars();
    updateColour();
}

void ChalkLine::Clear()
{
    mPoints.clear();
    mSegments.clear();
    mStars.clear();
    mStarIndices.clear();
    removeAllChildrenWithCleanup(true);
}

void ChalkLine::SetPointsPerStar(int points)
{
    mPointsPerStar = points;
    updateStars();
}

void ChalkLine::updateStars()
{
    std::vector<int> wanted;
    if (starsEnabled && mPointsPerStar > 0)
        for (int n = mPointsPerStar; n <= static_cast<int>(mPoints.size()); n += mPointsPerStar)
            if (maxStars < 0 || static_cast<int>(wanted.size()) < maxStars)
                wanted.push_back(n);
    if (wanted == mStarIndices)
        return;
    for (kiln::Sprite* star : mStars)
        if (star)
            star->removeFromParentAndCleanup(true);
    mStars.clear();
    mStarIndices = wanted;
    for (int index : mStarIndices) {
        kiln::Sprite* star = kiln::Sprite::createWithSpriteFrameName(starFrame);
        if (star) {
            star->setPosition(mPoints[static_cast<size_t>(index - 1)]);
            star->setScale(starScale * Puzzle::GetPieceScale());
            addChild(star, 3);
        }
        mStars.push_back(star);
    }
}

void ChalkLine::updateColour()
{
    const bool dim = minLength > 0 && static_cast<int>(mPoints.size()) < minLength;
    mDimmed = dim;
    for (kiln::Node* child : getChildren())
        child->setOpacity(dim ? 110 : 255);
}

std::vector<kiln::Vec2> ChalkLine::GetStarWorldPositions() const
{
    std::vector<kiln::Vec2> positions;
    for (int index : mStarIndices)
        positions.push_back(convertToWorldSpace(mPoints[static_cast<size_t>(index - 1)]));
    return positions;
}
