#pragma once
// One piece on a puzzle board. The board places it in a cell, chains it,
// changes its kind and removes it; the piece draws itself from its kind's
// picture (a sprite frame, or a .sam animation when the kind is animated) and
// carries the per-piece state the move steps need. Pictures are never needed
// for the rules: a missing frame shows the engine's error image and a missing
// animation falls back to the still frame.
//
// The piece's code is spread over Puzzle.cpp (construction, image, looks and
// touch), PuzzleLights.cpp (lights, lit shader, periodic animations),
// PuzzleTypeChanges.cpp (kind changes and removal) and PuzzleObstacle.cpp
// (obstacle counter, activation, power).
#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "Data/PuzzleDefinition.h"
#include "kiln/2d/Sprite.h"
#include "kiln/math/Vec3.h"
#include "kiln/math/Vec4.h"

namespace SamAnim {
class SamAnimNode;
}
namespace kiln {
class GLProgram;
class GLProgramState;
} // namespace kiln
class LightSource;
class ORVParticle;
class PuzzleImageStates;

class Puzzle : public kiln::Sprite {
public:
    enum VisualState { Normal = 0, ToolTarget = 1, InChain = 2, Newest = 3, Dimmed = 4, OlderInChain = 5 };
    enum RemoveAnimation { Shrink = 0, FlyToCounter = 1, Stretch = 2, Squash = 3 };

    static constexpr int kGasShakeTag = 123;
    static constexpr int kGasBreathingTag = 124;
    static constexpr int kPeriodicAnimationTag = 125;
    static constexpr int kShineTag = 126;
    static constexpr int kKindParticleTag = 128;
    static constexpr int kScaleTag = 129;
    static constexpr int kFramedOverlayTag = 131;
    static constexpr int kPowerLabelTag = 222;
    static constexpr int kTintLayerTag = 717;
    static constexpr int kChainShrinkTag = 785492;
    static constexpr int kMaxLights = 10;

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
    // The device's performance class (2 low-end, 3 medium, 4 high-end);
    // lights and kind particles need 3 or more.
    static int GetPerformanceClass();
    // The program of the plain (false) or dimmed (true) look of pieces and
    // of the board behind them; null before the game's shaders are built.
    // The dimmed program's shared state carries the dimming colour, which
    // nothing else sets for nodes without a lit state of their own.
    static kiln::GLProgram* GetLookProgram(bool dimmed);

    void ApplyDefinition(const std::string& imageName, PuzzleDefinition* definition);
    void SetStillImage(const std::string& imageName);
    void SetAnimatedImage(const std::string& imageName);
    static SamAnim::SamAnimNode* LoadImageAnimation(const std::string& imageName);
    void ApplyImageColour();
    virtual void SetFlippedX(bool flipped);

    // Mine decorations: the earth under a piece, the shadow node under the
    // image, and the particles some kinds carry.
    void RestoreEarth();
    void ShowShadow(int kind);
    void RemoveEarth(bool withParticles);
    void AddKindParticles();
    kiln::Sprite* GetEarth() const { return mEarth; }
    kiln::Node* GetShadowNode() const { return mShadowNode; }
    ORVParticle* GetParticle() const;

    // Kind changes and removal.
    // Changes the kind at once, keeping the cell and the flags the board owns.
    // An unknown kind only loses its shine, shadow and kind particles.
    void ChangeType(int kind);
    void ChangeType(PuzzleDefinition* definition);
    void ChangeTypeWithAnimation(int kind, float delay, std::function<void()> done);
    void ChangeTypeWithExplosionAnimation(int kind, float delay);
    // Seconds the morph plays: 0.62 animated, 0.16 still, 0 when an animated
    // kind has no animation to play (the kind then stays).
    float ChangeMorpherIntoPuzzle(bool explode, int kind);
    void RemoveFromBoard(float delay, float duration, RemoveAnimation animation = Shrink, bool keepFlag = false,
                         bool noCollect = false, bool withParticles = false, int particleKind = 0);
    void SpawnRemovalParticles(const kiln::Vec2& position, int z, kiln::Node* parent, int particleKind);
    void OnRemoved();
    kiln::SpriteFrame* GetResourceSubFrame() const;
    // Detaches and releases at once (year end, shutting the board down).
    void Destroy();

    // Lights, the lit shader and the looks animations give.
    void RefreshOwnLight();
    void RefreshLitShader();
    void AddLight(LightSource* light);
    void RemoveLight(LightSource* light);
    void ClearLights();
    LightSource* GetOwnLight() const { return mOwnLight; }
    const std::vector<LightSource*>& GetLights() const { return mLights; }
    kiln::GLProgramState* GetLitProgramState() const { return mLitProgramState; }
    float GetElapsedTime() const { return mElapsedTime; }
    // What the light updaters push: for each slot the light's position
    // relative to the piece and its (red, green, blue, intensity). A medium
    // device lights a piece only when exactly one light shines on it.
    struct LightUniform {
        kiln::Vec3 position;
        kiln::Vec4 info;
    };
    std::vector<LightUniform> GetSingleLightUniforms() const;
    std::vector<LightUniform> GetMultipleLightUniforms() const;
    void UpdateSingleLightUniforms();
    void UpdateMultipleLightUniforms();
    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override;
    void update(float dt) override;

    void Glitter(float delay);
    void StartImageAnimation();
    void SchedulePeriodicAnimation();
    void PlayActionAnimation();
    void PlayMoveAnimation();
    void FlashRed();
    void SetTint(const kiln::Color3B& colour);
    void SetOverlayImage(const std::string& frameName);
    void RemoveOverlayImage();
    kiln::Sprite* GetOverlayImage() const { return mOverlayImage; }
    void SetEarthDimmed(bool dim);

    // Visual states and touch.
    virtual void ChangeVisualState(int state);
    int GetVisualState() const { return mVisualState; }
    virtual void ShowHighlight();
    virtual void HideHighlight();
    void RefreshAppearance() { ShowHighlight(); }
    void SetImageProgram(kiln::GLProgram* program);
    void SetPieceScale(float scale, float duration);
    float GetScaleFactor() const { return mScaleFactor; }
    float GetTouchRadius() const;
    bool ContainsPoint(const kiln::Vec2& point) const;
    kiln::Vec2 GetCenter() const;
    kiln::Vec2 GetVisualCenter() const;
    virtual int GetLayerKind() const;
    virtual bool IsZOrderInUpperBand() const;
    virtual bool IsZOrderInLowerBand() const;
    void ShowBushes();
    void RevealFromBushes();
    kiln::Sprite* GetBushes() const { return mBushes; }
    // Pieces dropped in from above stay hidden until they are on screen.
    void HideUntilOnScreen();

    // Obstacle counter, activation and power.
    void ResetObstacle();
    void SetObstacleCounter(int n);
    int GetObstacleCounter() const { return mObstacleCounter; }
    // One move of the obstacle; true when it fires this move.
    bool TickObstacle();
    void CountDownObstacle();
    void SetObstacleActive(bool active);
    bool IsObstacleActive() const { return mObstacleActive; }
    void InitPower();
    void SetPower(int n);
    int GetPower() const { return mPower; }
    void RefreshPowerCounter();
    kiln::Node* GetPowerCounter() const { return mPowerCounter; }
    SamAnim::SamAnimNode* GetCounterNode() const { return mCounterNode; }

    bool IsRemoved() const { return mRemoved; }

    // Queries.
    virtual bool IsOrdinaryPiece() const;
    bool IsShip() const { return mPuzzleId == 38; }
    int GetMinimumChainLength() const { return mDefinition ? mDefinition->GetMinimumChainLength() : 0; }
    std::set<int> GetConnectionPuzzleIds() const;
    std::set<int> GetConnectionGroupIds() const;
    bool CanConnectTo(const Puzzle* other) const;

    PuzzleDefinition* GetDefinition() const { return mDefinition; }
    PuzzleImageStates* GetImageStates() const { return mImageStates; }
    int GetPuzzleId() const { return mPuzzleId; }
    int GetCategory() const { return mCategory; }
    int GetBoardType() const { return mBoardType; }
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

    // Path search scratch of the pirates' path finding.
    void ResetPathData()
    {
        mPathParent = nullptr;
        mPathCostSoFar = 0;
        mPathCostEstimate = 0;
    }
    Puzzle* mPathParent = nullptr;
    int mPathCostSoFar = 0;
    int mPathCostEstimate = 0;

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
    void applyLookToPartner(bool lit);
    void startGasBreathing();
    kiln::Node* dimmableImage() const;
    kiln::Vec3 lightPositionFor(const LightSource* light) const;
    void checkOnScreen(float dt);
    float windowY() const;
    void flightStart();

    static inline float sPieceScale = 1.0f;

    PuzzleDefinition* mDefinition;
    int mPuzzleId = 0;
    int mVisualState = 0;
    int mBoardType = 0;
    int mColumn = -1;
    int mRow = -1;
    int mCategory = 0;
    kiln::Node* mContainer = nullptr;
    kiln::Sprite* mEarth = nullptr;
    kiln::Node* mShadowNode = nullptr;
    kiln::Sprite* mOverlayImage = nullptr;
    kiln::Node* mImage = nullptr;
    kiln::Sprite* mBushes = nullptr;
    SamAnim::SamAnimNode* mCounterNode = nullptr;
    float mHalfSize = 50.0f;
    int mObstacleCounter = 0;
    bool mObstacleActive = false;
    bool mRemoved = false;
    int mPower = 0;
    kiln::Node* mPowerCounter = nullptr;
    float mScaleFactor = 1.0f;
    Puzzle* mPartner = nullptr;
    bool mLookingAfterPartner = false; // two pieces that name each other never recurse
    std::function<void()> mLightUniformUpdater;
    LightSource* mOwnLight = nullptr;
    std::vector<LightSource*> mLights;
    bool mHoldsLights = false;
    // Every live piece that has held a light, so that a light that goes is
    // dropped from each of them.
    static std::unordered_set<Puzzle*>& piecesHoldingLights();
    static void ForgetLight(LightSource* light);
    kiln::GLProgramState* mLitProgramState = nullptr;
    float mElapsedTime = 0.0f;
    PuzzleImageStates* mImageStates = nullptr;
};
