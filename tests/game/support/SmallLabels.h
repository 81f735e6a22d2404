#pragma once
// Texts drawn too small to read: a label's font size as the screen draws it
// (its own size times every scale above it), in design points. A text that
// its frame shrinks to fit keeps inside the frame and still cannot be read
// (the intro's story lines on the ribbon, the sea's "why" line above Set
// sail): this finds them.
#include <cmath>
#include <string>
#include <vector>

#include "kiln/2d/Label.h"
#include "kiln/2d/Node.h"

namespace gametest {

// The smallest drawn size a text of the game's own is to keep.
constexpr float kSmallestReadablePoints = 10.0f;

inline float drawnFontSize(kiln::Label* label)
{
    const float size = label->getLabelType() == kiln::Label::LabelType::TTF ? label->getTTFConfig().fontSize
                                                                           : label->getSystemFontSize();
    const kiln::Vec2 a = label->convertToWorldSpace(kiln::Vec2(0, 0));
    const kiln::Vec2 b = label->convertToWorldSpace(kiln::Vec2(0, 1));
    return size * std::hypot(b.x - a.x, b.y - a.y);
}

struct SmallLabel {
    std::string text;
    float points;
};

// The labels among `labels` drawn smaller than kSmallestReadablePoints.
inline std::vector<SmallLabel> labelsTooSmallToRead(const std::vector<kiln::Label*>& labels)
{
    std::vector<SmallLabel> small;
    for (kiln::Label* label : labels) {
        const float points = drawnFontSize(label);
        if (points < kSmallestReadablePoints)
            small.push_back({label->getString(), points});
    }
    return small;
}

} // namespace gametest
