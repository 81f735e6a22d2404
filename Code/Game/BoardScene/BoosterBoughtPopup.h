#pragma once
// Popup 37: a bought bundle of tools. The booster animation plays, the tools
// jump out one after another into a row with a glow behind each, and the
// player's touch sends them flying into the tools button. It only shows what
// was bought; paying and granting are done by whoever bought it.
#include <string>
#include <vector>

#include "UI/MWPopup.h"

class InAppDefinition;
namespace SamAnim {
class SamAnimNode;
}

// The record of popup 37 for a booster: its id.
class BoosterBoughtData : public PopupData {
public:
    explicit BoosterBoughtData(int boosterId) : miBoosterId(boosterId) {}
    int miBoosterId;
};

class BoosterBoughtPopup : public MWPopup {
public:
    static constexpr float kToolSpacing = 205.0f;

    // Where tool i of n lands: a row centred on the animation's centre.
    static float ToolTargetX(int index, int count, float centreX)
    {
        return centreX - (count - 1) * kToolSpacing / 2 + index * kToolSpacing;
    }

    static BoosterBoughtPopup* create(MWScene* scene, int boosterId);
    static BoosterBoughtPopup* createFromData(MWScene* scene, PopupData* data);

    void ShowPopup(float duration) override;
    void Hide(bool removeAfterHide, float duration) override;
    void SetTouchEnabled(bool enable) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    void StartPlayingAnimation();
    void DropTools();
    void CollectTools();

    int GetState() const { return miState; }
    const std::vector<kiln::Node*>& GetToolNodes() const { return mToolNodes; }
    const std::vector<kiln::Node*>& GetGlows() const { return mGlows; }

private:
    explicit BoosterBoughtPopup(MWScene* scene) : MWPopup(scene, 37) {}
    bool initPopup(int boosterId);
    kiln::Node* createToolGlow();

    int miBoosterId = -1;
    int miState = 0;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    std::vector<kiln::Node*> mToolNodes;
    std::vector<kiln::Node*> mGlows;
};
