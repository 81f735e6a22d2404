/*
 * Turns an image cut into equal cells into a font whose character codes count up cell by cell. The
 * create overloads narrow down to the texture one: a property list yields an image path and cell
 * size, and a path yields a texture. createFontAtlas then writes one definition per cell and
 * shares the font's texture as the only page, with no rendering on demand.
 */
#include "kiln/2d/FontCharMap.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/base/Director.h"
#include "kiln/base/Value.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

float contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

Texture2D* addImage(const std::string& path)
{
    return Director::getInstance()->getTextureCache()->addImage(path);
}

} // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    const size_t slash = fullPath.rfind('/');
    // The slash stays on the folder, so the image name can be appended directly.
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);

    ValueMap dict = files->getValueMapFromFile(fullPath);
    const std::string imagePath = folder + dict["textureFilename"].asString();
    const float scale = contentScaleFactor();
    // The list gives pixels and the font wants points: 32 at a scale of 2 becomes 16. The fraction
    // is cut off, so 1 pixel at that scale becomes 0 and create returns null.
    const auto width = static_cast<int>(static_cast<float>(dict["itemWidth"].asInt()) / scale);
    const auto height = static_cast<int>(static_cast<float>(dict["itemHeight"].asInt()) / scale);
    return create(imagePath, width, height, dict["firstChar"].asInt());
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    if (itemWidth <= 0 || itemHeight <= 0)
        return nullptr;
    Texture2D* texture = addImage(charMapFile);
    return texture ? create(texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    // Cells need a size: the grid is cut by dividing by it.
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
        return nullptr;
    return autoreleased(new FontCharMap(texture, itemWidth, itemHeight, startCharMap));
}

FontCharMap::FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
    : _texture(texture)
    , _mapStartChar(startCharMap)
    , _itemWidth(itemWidth)
    , _itemHeight(itemHeight)
{
    _texture->retain();
}

FontCharMap::~FontCharMap()
{
    _texture->release();
}

FontAtlas* FontCharMap::createFontAtlas()
{
    auto* atlas = new FontAtlas(*this);
    const Size size = _texture->getContentSize();
    // Cutting off the fraction drops partial cells: a width of 100 with cells of 16 gives 6
    // columns.
    const auto rows = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    const auto columns = static_cast<int>(size.width / static_cast<float>(_itemWidth));
    atlas->setCommonLineHeight(static_cast<float>(_itemHeight));

    FontLetterDefinition letter;
    letter.width = static_cast<float>(_itemWidth);
    letter.height = static_cast<float>(_itemHeight);
    letter.validDefinition = true;
    // The advance is kept in pixels, unlike the cell size, so it is scaled back up.
    letter.xAdvance = static_cast<int>(static_cast<float>(_itemWidth) * contentScaleFactor());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With a first character of 48 and 10 columns, row 1, column 2 holds 48 + 10 + 2 = 60.
            letter.letterCharUTF16 = static_cast<char16_t>(_mapStartChar + row * columns + column);
            letter.U = static_cast<float>(_itemWidth * column);
            letter.V = static_cast<float>(_itemHeight * row);
            atlas->addLetterDefinition(letter);
        }
    }
    // The atlas takes its own reference, so the texture outlives whichever of font and atlas goes
    // first.
    atlas->addTexture(_texture, 0);
    return atlas;
}

std::unique_ptr<int[]> FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                     int& outNumLetters) const
{
    outNumLetters = static_cast<int>(text.size());
    if (text.empty())
        return nullptr;
    // make_unique zeroes the array, which is the result wanted here.
    return std::make_unique<int[]>(text.size());
}

} // namespace kiln
