#pragma once
// The chalk line drawn through a chain while the player drags it: a segment
// between consecutive pieces and a star every so many pieces (a reward the
// chain's length has earned). Dim while the chain is too short to collect.
#include <string>
#include <vector>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}
class Board;

class ChalkLine : public kiln::Node {
public:
    static ChalkLine* create(Board* board);

    void AddPoint(const kiln::Vec2& point);
    void RemoveLastPoint();
    void RemoveFirstPoint();
    void Clear();
    void SetPointsPerStar(int points);
    std::vector<kiln::Vec2> GetStarWorldPositions() const;

    const std::vector<kiln::Vec2>& GetPoints() const { return mPoints; }
    size_t GetStarCount() const { return mStarIndices.size(); }
    bool IsDimmed() const { return mDimmed; }

    int style = 0;
    int maxStars = -1;
    int minLength = -1;
    bool starsEnabled = true;
    float starScale = 1.0f;
    std::string starFrame = "line_star_01.png";

private:
    explicit ChalkLine(Board* board) : mBoard(board) {}
    void rebuildSegments();
    void updateStars();
    void updateColour();

    std::vector<kiln::Vec2> mPoints;
    std::vector<int> mStarIndices;
    std::vector<kiln::Sprite*> mSegments;
    std::vector<kiln::Sprite*> mStars;
    int mPointsPerStar = -1;
    bool mDimmed = false;
    Board* mBoard;
};
