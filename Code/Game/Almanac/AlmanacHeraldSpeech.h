#pragma once
// What an almanac page shows when it has nothing to list: the herald beside
// a speech frame with its tail pointing at him.

class MWScale9Node;
namespace kiln {
class Node;
}

// Added to the panel (its content size already set): the frame, anchored at
// its top right near the panel's top right, and the herald standing at the
// given share of the panel's height. The frame is returned for the texts;
// null when it cannot be made.
MWScale9Node* AddAlmanacHeraldSpeech(kiln::Node* panel, float heraldHeightShare);
