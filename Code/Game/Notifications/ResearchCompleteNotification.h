#pragma once
// The herald's news that a puzzle kind's research is finished. Touched
// inside, it opens the almanac on the puzzlepedia at that puzzle.
#include <climits>

#include "Notifications/HeroldNotification.h"

class ResearchCompleteNotification : public HeroldNotification {
public:
    static ResearchCompleteNotification* create(int puzzleId);

    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    int GetPuzzleId() const { return miPuzzleId; }

protected:
    kiln::Node* CreateContentNode() override;

private:
    ResearchCompleteNotification() : HeroldNotification(1002) {}

    int miPuzzleId = INT_MIN;
};
