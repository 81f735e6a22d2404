#pragma once
// Stand-in for the board core's experience drop (ExperienceDrop) until the
// board issue builds it: "+amount" with the icon of its kind (1 experience
// star, 2 influence, 0 none) that rises, fades and removes itself. It shows
// a reward that was credited at once; it credits nothing itself.
#include "kiln/2d/Node.h"

class ExperienceDropStandIn : public kiln::Node {
public:
    static ExperienceDropStandIn* create(int amount, int iconKind, float scale);
    int GetAmount() const { return miAmount; }
    int GetIconKind() const { return miIconKind; }

private:
    bool initWith(int amount, int iconKind, float scale);

    int miAmount = 0;
    int miIconKind = 0;
};
