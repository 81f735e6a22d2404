/*
 * Declares a node that is sized to its contents: create is the way to build one, since the
 * constructor and init are private, and SetText lays the row out again.
 */
#pragma once
// A text between an ornament and the same ornament mirrored.
#include <string>

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Node.h"

namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class MWDecoratedLabel : public kiln::Node {
public:
    static MWDecoratedLabel* create(const std::string& decorationFrame, const std::string& text,
                                    kiln::Color3B colour, FontConfigType font, float spacing);
    void SetText(const std::string& text);

    // A text set directly on this label skips UpdateLayout, so the ornaments and the content size
    // would keep the old width.
    kiln::Label* GetLabel() const { return mpLabel; }
    kiln::Sprite* GetLeft() const { return mpLeft; }
    kiln::Sprite* GetRight() const { return mpRight; }

private:
    MWDecoratedLabel() = default;
    bool init(const std::string& decorationFrame, const std::string& text, kiln::Color3B colour,
              FontConfigType font, float spacing);
    void UpdateLayout();

    float mfSpacing = 0.0f;
    kiln::Label* mpLabel = nullptr;
    kiln::Sprite* mpLeft = nullptr;
    kiln::Sprite* mpRight = nullptr;
};
