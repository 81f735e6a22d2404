#pragma once
// The chalk line drawn through a chain while the player drags it: a segment
// between consecutive pieces, a cap at each end, and a star every so many
// pieces (a reward the chain's length has earned). Dim while the chain is too
// short to collect. Every sprite of the line comes from the sheet of
// "line_2.png" and is drawn by one sprite batch.
#include <string>
#include <vector>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
class SpriteBatchNode;
} // namespace kiln
class Board;

class ChalkLine : public kiln::Node {
public:
    static constexpr int kSegmentTag = 1999;
    static constexpr int kStartCapTag = 2000;
    static constexpr int kEndCapTag = 2001;
    static constexpr int kChainSound = 18;
    static constexpr int kSeaChainSound = 26;
    static constexpr int kStarSound = 92;

    static ChalkLine* create(Board* board);
    // A line that behaves as on a board of the kind (1 farm, 2 mine, 3 sea)
    // without one: the kind alone decides its sounds and spinning stars.
    static ChalkLine* createForBoardKind(int boardKind);

    void AddPoint(const kiln::Vec2& point);
    void RemoveLastPoint();
    // The ship left the chain's first piece (sea board).
    void RemoveFirstPoint();
    void Clear();
    void SetPointsPerStar(int points);
    std::vector<kiln::Vec2> GetStarWorldPositions() const;

    const std::vector<kiln::Vec2>& GetPoints() const { return mPoints; }
    const std::vector<kiln::Sprite*>& GetSegments() const { return mSegments; }
    const std::vector<kiln::Sprite*>& GetStars() const { return mStars; }
    size_t GetStarCount() const { return mStarIndices.size(); }
    const std::vector<int>& GetStarIndices() const { return mStarIndices; }
    bool IsDimmed() const { return mDimmed; }
    bool IsSoundPlaying() const { return mSoundPlaying; }
    kiln::SpriteBatchNode* GetBatch() const { return mBatch; }

    int style = 0;
    int maxStars = -1;
    int minLength = -1;
    bool starsEnabled = true;
    bool forceDim = false;
    float starScale = 1.0f;
    std::string starFrame = "line_star_01.png";

private:
    ChalkLine(Board* board, int boardKind) : mBoard(board), mBoardKind(boardKind) {}
    bool initLine();
    void ensureBatch();
    void PlayChainSound();
    void StopChainSound();
    void UpdateCaps();
    void UpdateStars();
    void UpdateColour();
    void SetDimmed(bool dim);
    int boardKind() const;
    void addSprite(kiln::Sprite* sprite, int z, int tag);
    void removeSprite(kiln::Sprite* sprite);

    std::vector<kiln::Vec2> mPoints;
    std::vector<int> mStarIndices;
    std::vector<kiln::Sprite*> mSegments;
    std::vector<kiln::Sprite*> mStars;
    int mPointsPerStar = -1;
    bool mSoundPlaying = false;
    bool mDimmed = false;
    Board* mBoard;
    int mBoardKind;
    // The batch when the line's sheet is loaded; otherwise the sprites hang
    // under the line itself (they still draw, only not as one batch).
    kiln::SpriteBatchNode* mBatch = nullptr;
    kiln::Node* mHolder = nullptr;
};
