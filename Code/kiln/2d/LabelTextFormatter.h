#pragma once
// The layout of atlas labels: places every letter, wraps lines at the
// label's maximum line width and aligns lines horizontally. It works on the
// label's own fields; the arithmetic is in pixels, the results in points.
namespace kiln {

class Label;

class LabelTextFormatter {
public:
    LabelTextFormatter() = delete;

    // Records every letter's position and sets the label's content size.
    // False for an empty text.
    static bool createStringSprites(Label* label);
    // Rewrites the text with line breaks where lines are wider than the
    // maximum line width, from the last layout's letter positions.
    static bool multilineText(Label* label);
    // Shifts centred and right-aligned lines across the content width.
    static bool alignText(Label* label);
};

} // namespace kiln
