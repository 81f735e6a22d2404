#pragma once
// Stand-in for the action manager: the director schedules it first every
// frame and nodes tell it when they pause, resume and clean up, but it holds
// no actions yet. The real manager replaces it when actions arrive.
#include "kiln/base/Ref.h"

namespace kiln {

class Node;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Steps every action once; no actions yet, so nothing happens.
    void update(float dt);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActionsFromTarget(Node* target);
};

} // namespace kiln
