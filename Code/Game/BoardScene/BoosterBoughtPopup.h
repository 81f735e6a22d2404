#pragma once
// Popup 37: a bought bundle of tools. The booster animation plays, the tools
// jump out one after another into a row with a glow behind each, and the
// player's touch sends them flying into the tools button (an in-app offer's
// items just close with the touch). It only shows what was bought; paying
// and granting are done by whoever bought it.
#include <string>
#include <vector>

#include "UI/MWPopup.h"

struct InAppDefinition;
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
    // Null without an offer.
    static BoosterBoughtPopup* createForOffer(MWScene* scene, InAppDefinition* offer);
    // A BoosterBoughtData opens a booster, a SpecialOfferPopupData an offer.
    static BoosterBoughtPopup* createFromData(MWScene* scene, PopupData* data);
    // What drops out: each picture with its count. A booster's tools whose
    // entity is defined, in the contents' order; an offer's pictures in order
    // with the second number of the item record beside each (a picture
    // without a record, or a record without a picture, is left out).
    static std::vector<std::pair<std::string, int>> ToolsToShow(int boosterId, const InAppDefinition* offer);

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
    bool initPopup(int boosterId, InAppDefinition* offer);
    kiln::Node* createToolGlow();

    int miBoosterId = -1;
    InAppDefinition* mpOffer = nullptr;
    int miState = 0;
    SamAnim::SamAnimNode* mpAnimation = nullptr;
    std::vector<kiln::Node*> mToolNodes;
    std::vector<kiln::Node*> mGlows;
};
