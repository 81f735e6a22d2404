#pragma once
// The challenges tab's right page during a caravan journey: the caravan's
// instructions, the journey picture and an offer to skip the current
// obstacle for runes (priced by what is left of the first challenge); a
// short notice when the journey has no challenge left.
#include "Almanac/InstructionsTab.h"

namespace kiln {
class Menu;
} // namespace kiln

class CaravanDefinition;
class ChallengeDefinition;
class MWButton;

class CaravanChallengesInstructionsTab : public InstructionsTab {
public:
    static CaravanChallengesInstructionsTab* create(CaravanDefinition* caravan, float width, float height);

    void SetTabEnabled(bool enabled) override;

    // What is left of the challenge, in runes: the full price with no
    // progress, nothing once the objective is met (or when it has none).
    static int ComputeSkipPrice(int progress, int objective, int skipPrice);

    int GetSkipPrice() const { return miSkipPrice; }
    ChallengeDefinition* GetSkippedChallenge() const { return mpChallenge; }
    kiln::Menu* GetSkipMenu() const { return mpSkipMenu; }
    MWButton* GetSkipButton() const { return mpSkipButton; }
    void SkipCallback(kiln::Ref* sender);

private:
    explicit CaravanChallengesInstructionsTab(CaravanDefinition* caravan) : mpCaravan(caravan) {}
    bool init(float width, float height);
    void ShowNoChallenges();
    void CreateSkipOffer(float obstacleBottom);

    CaravanDefinition* mpCaravan = nullptr;
    kiln::Menu* mpSkipMenu = nullptr;
    MWButton* mpSkipButton = nullptr;
    kiln::Size mPageSize;
    int miSkipPrice = 0;
    ChallengeDefinition* mpChallenge = nullptr;
};
