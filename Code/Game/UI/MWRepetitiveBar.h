#pragma once
// A horizontal bar of a left end, a repeated segment and a right end; never
// wider than asked apart from the two ends.
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}

class MWRepetitiveBar : public kiln::Node {
public:
    static constexpr int kSegmentTag = 123;

    static MWRepetitiveBar* create(const std::string& leftEnd, const std::string& segment,
                                   const std::string& rightEnd, float width);
    void SetWidth(float width);
    float GetWidth() const { return mfWidth; }
    int CountSegments() const;

private:
    MWRepetitiveBar() = default;
    bool init(const std::string& leftEnd, const std::string& segment, const std::string& rightEnd, float width);

    kiln::Sprite* mpLeft = nullptr;
    kiln::Sprite* mpRight = nullptr;
    std::string mSegment;
    float mfWidth = 0.0f;
};
