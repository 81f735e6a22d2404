#include "kiln/2d/NodeListSteps.h"

#include <algorithm>

#include "kiln/2d/Node.h"

namespace kiln::nodelist {

namespace {

// What a child goes through as it leaves its parent, before it leaves the
// list.
void unparent(Node* child, bool parentRunning, bool cleanup)
{
    if (parentRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
}

} // namespace

void detach(std::vector<Node*>& list, Node* child, std::ptrdiff_t indexHint, bool parentRunning, bool cleanup)
{
    unparent(child, parentRunning, cleanup);

    // The callbacks above may have changed the list: find the child again
    // rather than trust the index.
    auto it = indexHint < static_cast<std::ptrdiff_t>(list.size()) && list[indexHint] == child
                  ? list.begin() + indexHint
                  : std::find(list.begin(), list.end(), child);
    if (it != list.end()) {
        list.erase(it);
        child->release();
    }
}

void detachAll(std::vector<Node*>& list, bool parentRunning, bool cleanup)
{
    std::vector<Node*> children;
    children.swap(list);
    for (Node* child : children)
        unparent(child, parentRunning, cleanup);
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
