/*
 * Builds the two preset glyph texts and chooses the text an atlas is filled from. Held custom text
 * wins over the preset, so the setter drops it before it records a new collection.
 */
#include "kiln/2d/Font.h"

namespace kiln {

namespace {

// Appends the UTF-8 form of a code point below U+0800.
void appendUTF8(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else {
        // Two-byte form: U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string neheGlyphs()
{
    std::string text;
    for (char32_t c = 0x21; c <= 0x7E; ++c)
        appendUTF8(text, c);
    return text + ' ';
}

// The double quote comes first, then the exclamation mark.
std::string asciiGlyphs()
{
    std::string text = "\"!";
    for (char32_t c = 0x23; c <= 0x7E; ++c)
        appendUTF8(text, c);
    for (char32_t c = 0xA1; c <= 0xFE; ++c)
        appendUTF8(text, c);
    return text + ' ';
}

} // namespace

const char* Font::getCurrentGlyphCollection() const
{
    // This pointer lasts only until the custom text is replaced or the font is destroyed.
    if (_customGlyphs)
        return _customGlyphs->c_str();
    // Static, so the returned pointers stay valid after the call and the texts are built once.
    static const std::string nehe = neheGlyphs();
    static const std::string ascii = asciiGlyphs();
    switch (_usedGlyphs) {
    case GlyphCollection::NEHE:
        return nehe.c_str();
    case GlyphCollection::ASCII:
        return ascii.c_str();
    case GlyphCollection::DYNAMIC:
    case GlyphCollection::CUSTOM:
        break;
    }
    return nullptr;
}

void Font::setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs)
{
    _customGlyphs.reset();
    const bool preset = glyphs == GlyphCollection::NEHE || glyphs == GlyphCollection::ASCII;
    if (!preset && customGlyphs)
        _customGlyphs = customGlyphs;
    _usedGlyphs = glyphs;
}

} // namespace kiln
