#pragma once
// Stand-in for the engine's text label until fonts and labels are built: it
// only draws system-font text, as one inner sprite of the device's text
// bitmap. It is a plain node, not a sprite, so that a sprite batch refuses it
// as it will refuse the full label. The full label (font atlases, letters as
// batched sprites, effects) replaces this file; callers use only the calls
// below.
#include <string>

#include "kiln/2d/Node.h"
#include "kiln/base/FontDefinition.h"

namespace kiln {

class Sprite;

class Label : public Node {
public:
    // Never null: text that cannot be drawn gives an empty label.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    const std::string& getString() const { return _text; }
    const std::string& getSystemFontName() const { return _fontDefinition.fontName; }
    float getSystemFontSize() const { return static_cast<float>(_fontDefinition.fontSize); }

    std::string getDescription() const override;

protected:
    Label() = default;
    bool initWithSystemFont(const std::string& text, const FontDefinition& definition);

    std::string _text;
    Sprite* _textSprite = nullptr; // a child of the label
    FontDefinition _fontDefinition;
};

} // namespace kiln
