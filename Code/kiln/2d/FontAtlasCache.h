#pragma once
// Shares font atlases between labels: labels with the same font parameters
// get one atlas, counted by reference. Every atlas a getter returns carries
// one reference for the caller, who gives it back with releaseFontAtlas; the
// last give-back removes the atlas from the cache and destroys it. The cache
// holds no reference of its own.
#include <string>
#include <unordered_map>

#include "kiln/2d/Font.h"
#include "kiln/math/Vec2.h"

namespace kiln {

class FontAtlas;
class Texture2D;

// What a TrueType label asks for.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12; // points
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr; // UTF-8, not owned
    bool distanceFieldEnabled = false;
    int outlineSize = 0; // points

    // An outline turns the distance field off: the two do not combine.
    TTFConfig(const std::string& filePath = "", int size = 12, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath)
        , fontSize(size)
        , glyphs(glyphCollection)
        , customGlyphs(customGlyphCollection)
        , distanceFieldEnabled(outline > 0 ? false : useDistanceField)
        , outlineSize(outline)
    {
    }
};

class FontAtlasCache {
public:
    FontAtlasCache() = delete;

    // Atlases of one file, size, outline and distance-field choice are
    // shared whatever their glyph collections. A distance-field font is
    // rendered at 50 pixels (the label scales it).
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // Shared per file; the image offset of the first request holds.
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);

    // From a property list naming the image, cell size and first character.
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // Shared per image file: the cell size and first character of the first
    // request hold.
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);

    // Gives one reference back; false (and nothing released) for null or an
    // atlas the cache does not hold.
    static bool releaseFontAtlas(FontAtlas* atlas);

    // The cache key: file, collection word, "df" for a distance field, size.
    static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                        bool useDistanceField);

private:
    // The atlas under the key with a reference for the caller, else the one
    // `make` builds (stored under the key), else null.
    template <typename Make>
    static FontAtlas* findOrMake(const std::string& key, Make make);

    static std::unordered_map<std::string, FontAtlas*> s_atlasMap;
};

} // namespace kiln
