#pragma once
// The caravan at a roadblock: the journey to the next village as a row of
// stops, the roadblock's caravan challenge, and two ways on - play the
// caravan board, or pay runes for what is left of the challenge. Each way
// is taken once; the popup closes with it.
#include "UI/MWPopup.h"

class CaravanDefinition;
class ChallengeDefinition;
class MWButton;
class MWGUIBackground;
namespace kiln {
class Menu;
}

class CaravanPopup : public MWPopup {
public:
    static constexpr MWPopupType kPopupType = 25;
    static constexpr int kCaravanTutorial = 17;

    static CaravanPopup* create(MWScene* scene, CaravanDefinition* caravan, int obstaclesPassed, int obstacleCount,
                                bool wagon);

    bool init() override;
    void SetTouchEnabled(bool enabled) override;
    void HandleShowAnimationFinished() override;

    // Runes asked to skip the rest of a challenge at this progress: the
    // ceiling of what is left of the full cost, in single precision.
    static int SkipPriceFor(float progress, int fullCost);

    MWButton* GetPlayButton() const { return mpPlayButton; }
    MWButton* GetSkipButton() const { return mpSkipButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    int GetSkipPrice() const { return miSkipPrice; }
    kiln::Node* GetJourneyRow() const { return mpJourneyRow; }

    int miObstaclesPassed;
    int miObstacleCount;
    bool mbWagon;
    MWGUIBackground* mpBackground = nullptr;
    kiln::Menu* mpCloseMenu = nullptr;
    kiln::Menu* mpButtonsMenu = nullptr;
    float mfProgress = 0;
    int miSkipPrice = 0;
    CaravanDefinition* mpCaravan;
    ChallengeDefinition* mpChallenge = nullptr;
    float mfPlayButtonWidth = 0;
    float mfSkipButtonWidth = 0;
    float mfButtonsWidth = 0;

private:
    CaravanPopup(MWScene* scene, CaravanDefinition* caravan, int obstaclesPassed, int obstacleCount, bool wagon);
    kiln::Node* createJourneyRow(float length) const;
    void onClose();
    void onPlay();
    void onSkip();

    MWButton* mpPlayButton = nullptr;
    MWButton* mpSkipButton = nullptr;
    MWButton* mpCloseButton = nullptr;
    kiln::Node* mpJourneyRow = nullptr;
};
