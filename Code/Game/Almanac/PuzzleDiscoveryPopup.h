#pragma once
// Popup type 16: a puzzle kind the player has just obtained is revealed by an
// animation (found in play: variant 0; bought or given: variant 1). The first
// touch after the reveal sends the picture flying to the almanac's corner;
// the puzzle is then unlocked, marked new for the puzzlepedia and saved,
// exactly once.
#include "UI/MWPopup.h"

namespace SamAnim {
class SamAnimNode;
}
namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class PuzzleDefinition;
class VillageDefinition;

class PuzzleDiscoveryPopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 16;
    enum State { kCreated = 0, kShown = 1, kWaitingForTouch = 2, kLeaving = 3 };

    // Null when the reveal's animation cannot be loaded: the popup would
    // have nothing to show and nothing would ever dismiss it.
    static PuzzleDiscoveryPopup* create(MWScene* scene, PuzzleDefinition* puzzle, int variant,
                                        VillageDefinition* village);

    void ShowPopup(float duration) override;
    void Hide(bool removeAfterHide, float duration) override;
    void SetTouchEnabled(bool enable) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    void StartPlayingAnimation();
    void FinishDiscovery();
    void DestroyThisPopupInNextFrame();
    void SpawnSparkle();

    int GetState() const { return miState; }
    int GetVariant() const { return miVariant; }
    bool IsFinished() const { return mbFinished; }
    PuzzleDefinition* GetPuzzle() const { return mpPuzzle; }
    SamAnim::SamAnimNode* GetAnimation() const { return mpAnimation; }
    kiln::Sprite* GetPuzzleSprite() const { return mpPuzzleSprite; }
    kiln::Label* GetNameLabel() const { return mpNameLabel; }
    const kiln::Vec2& GetPuzzlePosition() const { return mPuzzlePosition; }

private:
    PuzzleDiscoveryPopup(MWScene* scene, VillageDefinition* village);
    bool init(PuzzleDefinition* puzzle, int variant);
    void OnFirstSectionFinished();

    SamAnim::SamAnimNode* mpAnimation = nullptr;
    PuzzleDefinition* mpPuzzle = nullptr;
    kiln::Label* mpNameLabel = nullptr;
    VillageDefinition* mpVillage = nullptr;
    int miState = kCreated;
    int miVariant = 0;
    bool mbFinished = false;
    kiln::Vec2 mPuzzlePosition;
    kiln::Sprite* mpPuzzleSprite = nullptr;
    kiln::Sprite* mpRays = nullptr;
};
