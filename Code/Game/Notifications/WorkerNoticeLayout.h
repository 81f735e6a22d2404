#pragma once
// The shape the social and dialog notices share: a worker figure peeks in
// from a screen edge (turned by the pointer type of the screen anchor) and a
// speech bubble grows out of it holding the notice's content, flipped to
// face away from the edge with the content kept readable. Also their slide
// in (the bubble growing after it) and out.
#include <string>

#include "kiln/math/Vec2.h"

namespace kiln {
class Node;
}
class Notification;
class SpeechBubble;

struct WorkerNoticeLayout {
    int pointerType = 4;
    int bubbleDirection = 2;
    kiln::Node* pointer = nullptr;
    SpeechBubble* bubble = nullptr;
    kiln::Node* content = nullptr;
    // The slide of the show; the bubble's full scale (each axis 1 or -1).
    kiln::Vec2 move;
    kiln::Vec2 bubbleScale;

    // Builds the figure of the picture and the bubble of the content's size
    // and style into the notice, placed just off the anchored screen edge;
    // false when no bubble can be made.
    bool Build(Notification* notice, const kiln::Vec2& anchor, const std::string& picture, kiln::Node* content,
               int style);
    // The slide in, ending in the notice's OnShowFinish.
    void RunShow(Notification* notice) const;
    // The slide out, ending in the notice's OnHideFinish.
    void RunHide(Notification* notice) const;
};
