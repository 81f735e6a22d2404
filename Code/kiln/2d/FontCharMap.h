#pragma once
// The font of a character map: an image laid out as a grid of equal cells,
// one glyph per cell, row after row from the top left, whose codes run on
// from a first character.
#include <memory>
#include <string>

#include "kiln/2d/Font.h"

namespace kiln {

class Texture2D;

class FontCharMap : public Font {
public:
    // From a property list: "textureFilename" (beside the list), "itemWidth"
    // and "itemHeight" (pixels) and "firstChar". Null when the image cannot
    // be loaded or a cell size is not positive.
    static FontCharMap* create(const std::string& plistFile);
    // Cell sizes in points. Null when the image cannot be loaded or a cell
    // size is not positive.
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    ~FontCharMap() override;

    // One definition per whole cell, the texture as page 0; the line height
    // is the cell height.
    FontAtlas* createFontAtlas() override;
    // All zeros.
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                            int& outNumLetters) const override;

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    Texture2D* _texture; // retained
    int _mapStartChar;
    int _itemWidth;
    int _itemHeight;
};

} // namespace kiln
