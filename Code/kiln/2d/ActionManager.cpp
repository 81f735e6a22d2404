#include "kiln/2d/ActionManager.h"

namespace kiln {

ActionManager::~ActionManager() = default;

void ActionManager::update(float) {}

void ActionManager::pauseTarget(Node*) {}

void ActionManager::resumeTarget(Node*) {}

void ActionManager::removeAllActionsFromTarget(Node*) {}

} // namespace kiln
