/*
 * Maps a key built from the font parameters to a live atlas, so that equal requests share one.
 * Each getter builds its key and hands findOrMake a callback that creates the font, run only when
 * the key is not found. The map holds bare pointers without a reference, so releaseFontAtlas has
 * to drop an entry before the last reference goes.
 */
#include "kiln/2d/FontAtlasCache.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontCharMap.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

std::unordered_map<std::string, FontAtlas*> FontAtlasCache::s_atlasMap;

namespace {

// Distance-field glyphs are rendered at this many pixels; labels scale them.
constexpr float kDistanceFieldFontSize = 50.0f;

} // namespace

std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                             bool useDistanceField)
{
    // A distance-field font \"a.ttf\" of size 25 with dynamic glyphs gets the key
    // \"a.ttf_DYNAMIC_df25\".
    std::string key = fontFileName;
    switch (glyphs) {
    case GlyphCollection::DYNAMIC:
        key += "_DYNAMIC_";
        break;
    case GlyphCollection::NEHE:
        key += "_NEHE_";
        break;
    case GlyphCollection::ASCII:
        key += "_ASCII_";
        break;
    case GlyphCollection::CUSTOM:
        key += "_CUSTOM_";
        break;
    }
    if (useDistanceField)
        key += "df";
    return key + std::to_string(size);
}

template <typename Make>
FontAtlas* FontAtlasCache::findOrMake(const std::string& key, Make make)
{
    const auto found = s_atlasMap.find(key);
    if (found != s_atlasMap.end()) {
        // A hit adds a reference for the new caller, while a new atlas passes on the one from its
        // creation.
        found->second->retain();
        return found->second;
    }
    Font* font = make();
    if (!font)
        return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    // A failed creation stores nothing, so the next request tries again.
    if (atlas)
        s_atlasMap[key] = atlas;
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config)
{
    // The outline is tested again because the config's fields are public and may have changed
    // since its constructor ran.
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize < 1;
    int fontSize = config.fontSize;
    // At a content scale of 2 this gives 25 points. The requested size is dropped, so
    // distance-field labels of different sizes share one atlas.
    if (useDistanceField)
        fontSize = static_cast<int>(kDistanceFieldFontSize / Director::getInstance()->getContentScaleFactor());
    const std::string key =
        generateFontName(config.fontFilePath, fontSize, GlyphCollection::DYNAMIC, useDistanceField) + "_outline_"
        + std::to_string(config.outlineSize);
    return findOrMake(key, [&] {
        return FontFreeType::create(config.fontFilePath, fontSize, config.glyphs, config.customGlyphs,
                                    useDistanceField, config.outlineSize);
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset)
{
    const std::string key = generateFontName(fontFileName, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&] { return FontFNT::create(fontFileName, imageOffset); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile)
{
    const std::string key = generateFontName(plistFile, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&] { return FontCharMap::create(plistFile); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!texture)
        return nullptr;
    // The cell size and first character are part of the name, so one texture cut in two ways gets
    // two atlases.
    const std::string name =
        StringUtils::format("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    const std::string key = generateFontName(name, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&] { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap)
{
    const std::string key = generateFontName(charMapFile, 0, GlyphCollection::CUSTOM, false);
    return findOrMake(key, [&] { return FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap); });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas)
        return false;
    // The atlas does not know its key, so the entry is searched for by pointer.
    for (auto entry = s_atlasMap.begin(); entry != s_atlasMap.end(); ++entry) {
        if (entry->second != atlas)
            continue;
        // A count of one means the release below destroys the atlas; erasing first keeps a later
        // lookup from finding a dead pointer.
        if (atlas->getReferenceCount() == 1)
            s_atlasMap.erase(entry);
        atlas->release();
        return true;
    }
    return false;
}

} // namespace kiln
