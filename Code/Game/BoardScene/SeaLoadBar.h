#pragma once
// The strip at the top of the enter-sea popup: a palm-island map with the
// mine load (the palm counter), and a harbour bar along which a small ship
// sails as the farm load grows, up to the helm and its counter at the right
// end, which it reaches when the farm load equals the bar's capacity.
#include "kiln/2d/Node.h"

namespace kiln {
class ClippingNode;
class Label;
class Sprite;
} // namespace kiln
class MWRepetitiveBar;

class SeaLoadBar : public kiln::Node {
public:
    static constexpr int kShipMoveTag = 111;

    static SeaLoadBar* create(float width, int capacity);
    ~SeaLoadBar() override;
    bool init(float width, int capacity);

    void AddFarmLoad(int delta, bool animate);
    void AddMineLoad(int delta, bool animate);
    void update(float dt) override;

    float GetFarmLoad() const { return mfFarmLoad; }
    float GetDisplayedFarmLoad() const { return mfDisplayedFarmLoad; }
    int GetMineLoad() const { return miMineLoad; }
    int GetCapacity() const { return miCapacity; }
    float GetPixelsPerUnit() const { return mfPixelsPerUnit; }
    kiln::Vec2 GetStart() const { return mStart; }
    kiln::Vec2 GetEnd() const { return mEnd; }
    kiln::ClippingNode* GetShipClip() const { return mpShipClip; }
    kiln::Label* GetFarmLabel() const { return mpFarmLabel; }
    kiln::Label* GetMineLabel() const { return mpMineLabel; }
    kiln::Sprite* GetMap() const { return mpMap; }

private:
    SeaLoadBar() = default;
    void RefreshFarmLabel();

    kiln::Sprite* mpMap = nullptr;
    MWRepetitiveBar* mpHarbourBar = nullptr;
    kiln::Sprite* mpShip = nullptr;
    kiln::ClippingNode* mpShipClip = nullptr;
    kiln::Label* mpMineLabel = nullptr;
    kiln::Label* mpFarmLabel = nullptr;
    float mfPixelsPerUnit = 0.0f;
    float mfCountSpeed = 0.0f;
    kiln::Vec2 mStart;
    kiln::Vec2 mEnd;
    int miCapacity = 0;
    float mfFarmLoad = 0.0f;
    float mfDisplayedFarmLoad = 0.0f;
    int miMineLoad = 0;
};
