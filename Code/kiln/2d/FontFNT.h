#pragma once
// Bitmap fonts: a .fnt description (text, or the binary block form that
// starts with "BMF") names the font's image and gives each character's
// rectangle in it, its placement and its advance, plus kerning pairs. The
// descriptions are parsed once and cached by file name until
// FontFNT::purgeCachedData.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kiln/2d/Font.h"
#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

namespace kiln {

// One character of a description, in pixels of the image.
struct BMFontDef {
    uint32_t charID = 0;
    Rect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};

struct BMFontPadding {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Autoreleased, or null when the file is missing, empty or malformed.
    static BMFontConfiguration* create(const std::string& fntFile);

    // By character id; a repeated id keeps its last definition.
    const std::map<uint32_t, BMFontDef>& getFontDefDictionary() const { return _fontDefDictionary; }
    // Amounts in pixels by (first << 16) | (second & 0xFFFF).
    const std::unordered_map<uint32_t, int32_t>& getKerningDictionary() const { return _kerningDictionary; }
    const std::set<uint32_t>& getCharacterSet() const { return _characterSet; }
    int32_t getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    // Full path of the font's image; empty when the description names none.
    const std::string& getAtlasName() const { return _atlasName; }

    static uint32_t kerningKey(uint32_t first, uint32_t second) { return (first << 16) | (second & 0xFFFF); }

private:
    BMFontConfiguration() = default;
    bool initWithFNTfile(const std::string& fntFile);
    // Each is false when the description is malformed.
    bool parseConfigFile(std::string_view contents, const std::string& fntFile);
    bool parseBinaryConfigFile(const unsigned char* bytes, size_t size, const std::string& fntFile);

    // Text lines, each matched on its beginning.
    bool parseInfoArguments(std::string_view line);
    bool parseCommonArguments(std::string_view line);
    bool parseImageFileName(std::string_view line, const std::string& fntFile);
    bool parseCharacterDefinition(std::string_view line);
    bool parseKerningEntry(std::string_view line);

    void addCharacter(const BMFontDef& definition);

    std::map<uint32_t, BMFontDef> _fontDefDictionary;
    int32_t _commonHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    std::unordered_map<uint32_t, int32_t> _kerningDictionary;
    std::set<uint32_t> _characterSet;
};

// The cached description of the file, parsing it on first use; null when it
// cannot be parsed (nothing is cached then).
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);

class FontFNT : public Font {
public:
    // Autoreleased, or null when the description or its image cannot be
    // loaded. The offset (in pixels) moves every character's rectangle.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Releases every cached description.
    static void purgeCachedData();

    ~FontFNT() override;

    // Null when the description has no characters or a line height of 0.
    FontAtlas* createFontAtlas() override;
    // A pair's kerning goes on its first character; the last entry is 0.
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                            int& outNumLetters) const override;
    int getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const;

    BMFontConfiguration* getConfiguration() const { return _configuration; }

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);

    BMFontConfiguration* _configuration;
    Vec2 _imageOffset; // points
};

} // namespace kiln
