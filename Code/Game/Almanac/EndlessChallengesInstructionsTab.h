#pragma once
// The challenges tab's right page in an endless village: the current endless
// scenario's instructions, or a note that every endless challenge is done.
#include "Almanac/InstructionsTab.h"

class VillageDefinition;

class EndlessChallengesInstructionsTab : public InstructionsTab {
public:
    static EndlessChallengesInstructionsTab* create(VillageDefinition* village, float width, float height);
    bool init(VillageDefinition* village, float width, float height);

    void SetTabEnabled(bool) override {}

    kiln::Node* GetFinishedNote() const { return mpFinishedNote; }

private:
    kiln::Node* mpFinishedNote = nullptr;
};
