#pragma once
// An arrow that bobs above a target, its tip coming down to the node's
// origin. Its owner places it, fades it and removes it.
#include "kiln/2d/Node.h"

class TutorialArrow : public kiln::Node {
public:
    static TutorialArrow* create();
    bool init() override;
    void fadeIn();
    void fadeOut();
};
