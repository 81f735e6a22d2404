#pragma once
// The abstract font behind atlas labels: it builds the glyph atlas its labels
// draw from, gives kerning for a text, and names the glyphs an atlas is
// filled with up front (its glyph collection).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kiln/base/Ref.h"

namespace kiln {

class FontAtlas;

enum class GlyphCollection : int32_t {
    // No glyphs up front: they are made as texts need them.
    DYNAMIC = 0,
    // U+0021 to U+007E, then a space.
    NEHE = 1,
    // U+0022, U+0021, U+0023 to U+007E, U+00A1 to U+00FE, then a space.
    ASCII = 2,
    // The font's custom glyph text.
    CUSTOM = 3,
};

// One glyph of an atlas: where its image lies in which page and how it sits
// against the pen position and the line's top.
struct FontLetterDefinition {
    char16_t letterCharUTF16 = 0;
    // Top-left corner and size of the image in its page, in points.
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Placement from the pen position and the line's top, in pixels.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The page index.
    int32_t textureID = 0;
    // False for characters that are not drawn.
    bool validDefinition = false;
    // Pen advance in pixels.
    int32_t xAdvance = 0;
    // Pixel rows from the image's bottom down to the line's bottom (TrueType
    // atlases only).
    int32_t clipBottom = 0;
};

class Font : public Ref {
public:
    ~Font() override = default;

    // A new atlas carrying the reference of its creation, or null.
    virtual FontAtlas* createFontAtlas() = 0;
    // One kerning offset in pixels per UTF-16 unit (outNumLetters of them),
    // or null for an empty text.
    virtual std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                    int& outNumLetters) const = 0;
    // The custom glyph text when one is held, else the collection's preset
    // text; null for DYNAMIC, and for CUSTOM without a text.
    virtual const char* getCurrentGlyphCollection() const;
    virtual int getFontMaxHeight() const { return 0; }

    // NEHE and ASCII drop any custom text; the other collections keep a copy
    // of the one given (none when null).
    void setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs = nullptr);
    GlyphCollection getGlyphCollection() const { return _usedGlyphs; }

protected:
    Font() = default;

    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;
    std::optional<std::string> _customGlyphs;
};

} // namespace kiln
