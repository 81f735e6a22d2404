#pragma once
// One piece on a puzzle board. The board places it in a cell, chains it,
// changes its kind and removes it; the piece draws itself from its kind's
// picture (a sprite frame, or a .sam animation when the kind is animated) and
// carries the per-piece state the move steps need. Pictures are never needed
// for the rules: a missing frame shows the engine's error image and a missing
// animation falls back to the still frame.
#include <string>

#include "Data/PuzzleDefinition.h"
#include "kiln/2d/Sprite.h"

namespace SamAnim {
class SamAnimNode;
}

class Puzzle : public kiln::Sprite {
public:
    enum VisualState { Normal = 0, ToolTarget = 1, InChain = 2, Newest = 3, Dimmed = 4, OlderInChain = 5 };

    static Puzzle* create(PuzzleDefinition* definition);
    ~Puzzle() override;

    virtual bool init(const std::string& imageName, PuzzleDefinition* definition);

    // 1.0 below seven cells in the larger dimension, 0.857 from seven up.
    static void SetPieceScaleForBoardSize(int largestDimension);
    static float GetPieceScale() { return sPieceScale; }
    static kiln::Size GetPieceSize() { return kiln::Size(100, 100); }
    // The frame of the current season ("<base>_<season>.png") when that frame
    // is loaded or force is set; the name unchanged otherwise and off a board.
    static std::string GetSeasonalImageName(const std::string& imageName, bool force);
    // The image a piece of the kind starts with: seasonal kinds ask for their
    // season's frame, the others take their image name as it is.
    static std::string GetStartImageName(const PuzzleDefinition* definition);

    void ApplyDefinition(const std::string& imageName, PuzzleDefinition* definition);
    void SetStillImage(const std::string& imageName);
    void SetAnimatedImage(const std::string& imageName);
    static SamAnim::SamAnimNode* LoadImageAnimation(const std::string& imageName);
    void ApplyImageColour();
    // Changes the kind at once, keeping the cell and the flags the board owns.
    void ChangeType(PuzzleDefinition* definition);
    // Detaches and releases at once (year end, shutting the board down).
    void Destroy();

    // Visual states and touch.
    virtual void ChangeVisualState(int state);
    int GetVisualState() const { return mVisualState; }
    void ShowHighlight();
    void HideHighlight();
    void SetPieceScale(float scale, float duration);
    float GetTouchRadius() const;
    bool ContainsPoint(const kiln::Vec2& point) const;
    kiln::Vec2 GetCenter() const;
    virtual int GetLayerKind() const;
    virtual bool IsZOrderInUpperBand() const;
    virtual bool IsZOrderInLowerBand() const;

    // Obstacle counter and power.
    void ResetObstacle();
    void SetObstacleCounter(int n);
    int GetObstacleCounter() const { return mObstacleCounter; }
    void SetObstacleActive(bool active) { mObstacleActive = active; }
    bool IsObstacleActive() const { return mObstacleActive; }
    void InitPower();
    void SetPower(int n);
    int GetPower() const { return mPower; }

    // The animated leave: the piece shrinks away over the duration after the
    // delay and is marked removed; the board sweeps it later.
    void RemoveFromBoard(float delay, float duration);
    bool IsRemoved() const { return mRemoved; }

    // Queries.
    virtual bool IsOrdinaryPiece() const;
    bool IsShip() const { return mPuzzleId == 38; }
    int GetMinimumChainLength() const { return mDefinition ? mDefinition->GetMinimumChainLength() : 0; }
    std::set<int> GetConnectionPuzzleIds() const;
    std::set<int> GetConnectionGroupIds() const;
    bool CanConnectTo(const Puzzle* other) const;

    PuzzleDefinition* GetDefinition() const { return mDefinition; }
    int GetPuzzleId() const { return mPuzzleId; }
    int GetCategory() const { return mCategory; }
    int GetColumn() const { return mColumn; }
    int GetRow() const { return mRow; }
    void SetCell(int column, int row)
    {
        mColumn = column;
        mRow = row;
    }
    kiln::Node* GetContainer() const { return mContainer; }
    kiln::Node* GetImage() const { return mImage; }
    Puzzle* GetPartner() const { return mPartner; }
    void SetPartner(Puzzle* partner) { mPartner = partner; }

    // Bookkeeping flags the board reads and writes (saved ones keep their
    // document names in the snapshot).
    bool mLastPiece = false;
    bool mClaimed = false;
    bool mChainResultSpawned = false;
    bool mBackgroundDetached = false;
    bool mAlreadyTicked = false;
    bool mAlreadyFired = false;
    bool mObstacleGroup = false;
    bool mActivatedThisTurn = true;
    bool mResultOfLongChain = false;
    bool mPoisoned = false;
    bool mPendingReplacement = false;
    bool mMovedThisMove = false;
    bool mExplodeNext = false;
    int mReplacementKind = 0;
    bool mLocked = false;
    bool mRevealed = false;

protected:
    explicit Puzzle(PuzzleDefinition* definition);

private:
    void applyContainerScale();
    void setDimmed(bool dimmed);

    static inline float sPieceScale = 1.0f;

    PuzzleDefinition* mDefinition;
    int mPuzzleId = 0;
    int mVisualState = 0;
    int mBoardType = 0;
    int mColumn = -1;
    int mRow = -1;
    int mCategory = 0;
    kiln::Node* mContainer = nullptr;
    kiln::Node* mImage = nullptr;
    kiln::Node* mCounterNode = nullptr;
    float mHalfSize = 50.0f;
    int mObstacleCounter = 0;
    bool mObstacleActive = false;
    bool mRemoved = false;
    int mPower = 0;
    float mScaleFactor = 1.0f;
    Puzzle* mPartner = nullptr;
};
