#pragma once
// Steps a node runs on a list of its children, shared by the plain children
// list and the protected one.
#include <vector>

namespace kiln {

class Node;

namespace nodelist {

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
