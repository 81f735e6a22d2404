#pragma once
// A cloud-shaped speech bubble of any size from four frames: a corner, an
// edge, a centre and the corner that carries the tail.
#include "kiln/2d/Node.h"

class SpeechBubble : public kiln::Node {
public:
    static constexpr float kMarginWidth = 73;
    static constexpr float kMarginHeight = 56;

    static SpeechBubble* create(const kiln::Size& contentSize, int style);
    virtual bool initWithSize(kiln::Size& size, int style);
    virtual bool initWithContentSize(const kiln::Size& contentSize, int style);
    kiln::Vec2 GetInnerCenter() const;

private:
    SpeechBubble() = default;

    kiln::Node* mpCentre = nullptr;
};
