#pragma once
// What a chest on a board held: the chest opens, the reward rises out of it
// and an amount counts up in steps while copies of the icon fly in. A tap
// skips the counting; a tap at the end closes the popup.
#include <vector>

#include "UI/MWPopup.h"

struct TreasureDefinition;
class CollectionDefinition;
class MWCounter;
class RotatingRay;
namespace SamAnim {
class SamAnimNode;
}
namespace kiln {
class Sprite;
}

class ChestOpenedPopup : public MWPopup {
public:
    static constexpr int kType = 19;
    enum State : int { kOpening = 1, kCreated = 2, kStepping = 3, kWaiting = 4 };

    static ChestOpenedPopup* create(MWScene* scene, TreasureDefinition* treasure, CollectionDefinition* collection,
                                    int itemIndex, int boardMode);
    bool init(TreasureDefinition* treasure, CollectionDefinition* collection, int itemIndex, int boardMode);

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enable) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void StartRewardSteps();
    void ShowNextStep(kiln::Sprite* icon);

    // Step size and count for a displayed amount (at most 15 steps).
    static void ComputeSteps(int amount, int& stepSize, int& stepCount);
    int GetDisplayedAmount() const { return miAmount; }
    int GetState() const { return miState; }
    int GetStepSize() const { return miStepSize; }
    int GetStepCount() const { return miStepCount; }
    MWCounter* GetCounter() const { return mpCounter; }
    kiln::Sprite* GetIcon() const { return mpIcon; }
    kiln::Node* GetCollectionTitle() const { return mpCollectionTitle; }

private:
    ChestOpenedPopup(MWScene* scene);
    void OnChestOpened();
    void OnContentRisen();
    void OnCopyArrived(kiln::Sprite* copy, int index);
    int LandingSound() const;

    int miState = kCreated;
    TreasureDefinition* mpTreasure = nullptr;
    CollectionDefinition* mpCollection = nullptr;
    int miItemIndex = -1;
    int miBoardMode = 0;
    int miAmount = 0;
    kiln::Node* mpCollectionTitle = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Sprite* mpIcon = nullptr;
    MWCounter* mpCounter = nullptr;
    SamAnim::SamAnimNode* mpBackChest = nullptr;
    SamAnim::SamAnimNode* mpFrontChest = nullptr;
    RotatingRay* mpRay = nullptr;
    int miStepSize = 1;
    int miStepCount = 0;
    int miStepIndex = 0;
    std::vector<kiln::Sprite*> mExtraIcons;
    bool mbSkip = false;
};
