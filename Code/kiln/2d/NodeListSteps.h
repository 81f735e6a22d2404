#pragma once
// Steps a node runs on a list of its children, shared by the plain children
// list and the protected one.
#include <cstddef>
#include <vector>

namespace kiln {

class Node;

namespace nodelist {

// Ends the child's running state when the parent is running, cleans it up
// if asked and unparents it, then takes it out of the list and releases it.
// indexHint is where the child stood before the callbacks, which may have
// changed the list.
void detach(std::vector<Node*>& list, Node* child, std::ptrdiff_t indexHint, bool parentRunning, bool cleanup);

// Takes every node out of the list first (so that what the callbacks do to
// the list cannot disturb the walk), ends the running state of each when the
// parent is running, cleans it up if asked, unparents and releases it.
void detachAll(std::vector<Node*>& list, bool parentRunning, bool cleanup);

// Sorts by local Z, then order of arrival, when dirty says the order
// changed. Stable: siblings that compare equal keep their order from frame
// to frame.
void sortByZOrder(std::vector<Node*>& list, bool& dirty);

} // namespace nodelist
} // namespace kiln
