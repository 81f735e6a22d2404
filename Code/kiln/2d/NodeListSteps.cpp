#include "kiln/2d/NodeListSteps.h"

#include <algorithm>

#include "kiln/2d/Node.h"

namespace kiln::nodelist {

void detachAll(std::vector<Node*>& list, bool parentRunning, bool cleanup)
{
    std::vector<Node*> children;
    children.swap(list);
    for (Node* child : children) {
        if (parentRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    for (Node* child : children)
        child->release();
}

void sortByZOrder(std::vector<Node*>& list, bool& dirty)
{
    if (!dirty)
        return;
    std::stable_sort(list.begin(), list.end(), nodeComparisonLess);
    dirty = false;
}

} // namespace kiln::nodelist
