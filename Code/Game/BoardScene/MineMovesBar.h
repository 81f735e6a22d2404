#pragma once
// The bar of the enter-mine popup on which the moves of a mine trip are
// filled up: tiles of ten moves split by the mine's tiers into segments, a
// pair of markers at each boundary, the start tier's icon at the left and a
// counter at the right.
#include <array>
#include <string>
#include <vector>

#include "kiln/2d/Node.h"

class MWScaleBar;
namespace kiln {
class Sprite;
}
class VillageRules;
namespace kiln {
class Label;
class ProgressTimer;
} // namespace kiln

class MineMovesTile : public kiln::Node {
public:
    static MineMovesTile* create();
    float GetPercentage() const { return mfPercentage; }
    // Grows the fill, animated over the seconds after the delay.
    void Fill(float percentage, float delay, float duration);

private:
    MineMovesTile() = default;
    kiln::ProgressTimer* mpTimer = nullptr;
    float mfPercentage = 0.0f;
};

class MineMovesBar : public kiln::Node {
public:
    // The tiles of each segment, up to where each segment ends: a segment
    // ends after its tier's cost in whole tens when the next tier is
    // unlocked and tiles are left; the last entry is the number of tiles.
    static std::vector<int> ComputeTierEnds(int maximum, const std::array<int, 4>& costs,
                                            const std::array<int, 4>& unlocked);

    static MineMovesBar* create(VillageRules* rules, float width);
    ~MineMovesBar() override;

    bool AddMoves(int n);
    bool CanUnlockNextTier() const { return miStartTier < miTierCount - 1; }
    bool UnlockNextTier();
    void update(float dt) override;
    void OnAnimationFinished() { mbBusy = false; }

    int GetMoves() const { return static_cast<int>(mfMoves); }
    int GetMaximum() const { return static_cast<int>(mfMaximum); }
    int GetReachedBoundaries() const { return miReachedBoundaries; }
    int GetStartTier() const { return miStartTier; }
    int GetTierCount() const { return miTierCount; }
    bool IsBusy() const { return mbBusy; }
    const std::vector<int>& GetTierEnds() const { return mTierEnds; }
    const std::vector<MineMovesTile*>& GetTiles() const { return mTiles; }
    size_t GetBoundaryCount() const { return mUpperMarkers.size(); }
    kiln::Node* GetUpperMarker(size_t boundary) const { return mUpperMarkers.at(boundary); }
    kiln::Node* GetTierIcon() const { return mpTierIcon; }
    bool HasPassedTenLook() const { return mbTenLook; }
    float GetShownCount() const { return mfShown; }

private:
    MineMovesBar() = default;
    bool initBar(VillageRules* rules, float width);
    kiln::Node* createTierMarker(kiln::Sprite* icon, bool scaleIcon, int kind);
    kiln::Node* createBoundaryMarker(int boundary, bool upper);
    void placeBoundary(int boundary, float x);
    void lightBoundary(int boundary, float delay);
    int cost(int tier) const { return tier >= 0 && tier < 4 ? mCosts[static_cast<size_t>(tier)] : 0; }

    std::vector<MineMovesTile*> mTiles;
    std::vector<std::string> mMarkerImages;
    std::vector<kiln::Node*> mUpperMarkers;
    std::vector<kiln::Node*> mLowerMarkers;
    std::vector<int> mTierEnds;
    kiln::Node* mpTierIcon = nullptr;
    float mfMoves = 0.0f;
    float mfMaximum = 0.0f;
    int miReachedBoundaries = 0;
    int miStartTier = 0;
    int miTierCount = 0;
    std::array<int, 4> mCosts{0, 0, 0, 0};
    std::array<int, 4> mUnlocked{0, 0, 0, 0};
    kiln::Node* mpTilesLayer = nullptr;
    kiln::Label* mpCounterLabel = nullptr;
    MWScaleBar* mpCounterBackground = nullptr;
    kiln::Node* mpCounter = nullptr;
    float mfShown = 0.0f;
    float mfTarget = 0.0f;
    float mfSpeed = 0.0f;
    bool mbBusy = false;
    bool mbTenLook = false;
    float mfTileWidth = 0.0f;
    float mfY0 = 0.0f;
};
