#pragma once
// The glyph images of one font (pages, each a texture) and one letter
// definition per character. A TrueType font's atlas renders glyphs on demand
// into 512 x 512 pages and opens a new page when the current one is full;
// the other fonts fill their atlas once, from their image.
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "kiln/2d/Font.h"
#include "kiln/base/Ref.h"

namespace kiln {

class Texture2D;

class FontAtlas : public Ref {
public:
    // Side of a TrueType atlas page, in pixels.
    static constexpr int kPageSize = 512;
    // The custom event a label listens to for its atlas's page textures
    // being purged; its user data is the atlas.
    static constexpr const char* CMD_PURGE_FONTATLAS = "__kl_FontAtlasPurgeTextures";

    // Retains the font. A TrueType font's atlas starts with an empty page 0.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;

    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Stores the definition under its character, replacing any earlier one.
    void addLetterDefinition(const FontLetterDefinition& letterDefinition);
    // A copy of the character's definition; false (and `out` marked
    // invalid) when the atlas has none.
    bool getLetterDefinitionForChar(char16_t letterCharUTF16, FontLetterDefinition& out) const;

    // Renders the text's characters that have no definition yet (TrueType
    // fonts only; false for other fonts) and uploads the rows it touched.
    bool prepareLetterDefinitions(const std::u16string& utf16String);

    // Retains the texture and files it as the page.
    void addTexture(Texture2D* texture, int pageIndex);
    // Null when there is no such page.
    Texture2D* getTexture(int pageIndex) const;
    const std::unordered_map<ssize_t, Texture2D*>& getTextures() const { return _atlasTextures; }
    // Releases every page.
    void releaseTextures();

    float getCommonLineHeight() const { return _commonLineHeight; }
    void setCommonLineHeight(float newHeight) { _commonLineHeight = newHeight; }

    Font* getFont() const { return _font; }

private:
    // Uploads rows [fromRow, toRow) of the page buffer to the current page.
    void uploadRows(int fromRow, int toRow);
    // Uploads what is left of the current page and opens the next one.
    void startNewPage(int fromRow);

    std::unordered_map<ssize_t, Texture2D*> _atlasTextures;
    std::unordered_map<char16_t, FontLetterDefinition> _fontLetterDefinitions;
    float _commonLineHeight = 0.0f;
    Font* _font = nullptr;

    int _currentPage = 0;
    // The pixels of the page being filled.
    std::vector<unsigned char> _currentPageData;
    float _currentPageOrigX = 0.0f;
    float _currentPageOrigY = 0.0f;
    float _letterPadding = 0.0f;
    int _fontAscender = 0;
};

} // namespace kiln
