#pragma once
// The short-lived bubble a friend's page opens over a touched picture: it
// belongs to the running scene (it stays put while the list scrolls under
// it), lies above everything, and after 3 s the page's close runs.
#include <functional>
#include <string>

#include "kiln/math/Vec2.h"

class EntityBubble;
namespace kiln {
class Node;
}

// Null when there is no running scene or the bubble cannot be made.
EntityBubble* OpenAlmanacBubble(const std::string& title, const std::string& text, kiln::Node* from,
                                const kiln::Vec2& pointInFrom, const std::function<void()>& close);
// Fades the bubble out and forgets it; nothing for none.
void CloseAlmanacBubble(EntityBubble*& bubble);
// For a page that goes while its bubble is open: the bubble goes at once.
void DropAlmanacBubble(EntityBubble*& bubble);
