/*
 * Keeps a font's letter definitions and page textures, and for TrueType fonts packs new glyphs
 * into pages. prepareLetterDefinitions renders missing characters into a memory copy of the
 * current page, placing them left to right in lines, then uploads only the band of rows it
 * touched. When a page fills up, startNewPage uploads the rest of it, clears the buffer and opens
 * the next. The pen position, page index and buffer carry over from call to call, so later texts
 * continue where earlier ones stopped.
 */
#include "kiln/2d/FontAtlas.h"

#include <algorithm>

#include "kiln/2d/FontFreeType.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

namespace {

// Pages of an outlined font carry two bytes a pixel: outline, then glyph.
PixelFormat pageFormat(const FontFreeType& font)
{
    return font.getOutlineSize() > 0 ? PixelFormat::AI88 : PixelFormat::A8;
}

int bytesPerPixel(const FontFreeType& font)
{
    return font.getOutlineSize() > 0 ? 2 : 1;
}

} // namespace

FontAtlas::FontAtlas(Font& font)
    : _font(&font)
{
    // The font is called again whenever new characters are rendered, so it must live as long as
    // the atlas.
    _font->retain();
    // Only a TrueType font gets a page buffer and a first page here; for other fonts the line
    // height and pages are set from outside.
    const auto* freeType = dynamic_cast<const FontFreeType*>(_font);
    if (!freeType)
        return;
    _commonLineHeight = static_cast<float>(freeType->getFontMaxHeight());
    _fontAscender = freeType->getFontAscender();
    // A distance field spreads beyond the glyph on both sides, so width and height each grow by
    // twice the spread.
    if (freeType->isDistanceFieldEnabled())
        _letterPadding = 2 * FontFreeType::DistanceMapSpread;
    _currentPageData.assign(static_cast<size_t>(kPageSize) * kPageSize * bytesPerPixel(*freeType), 0);

    auto* texture = new Texture2D();
    texture->initWithData(_currentPageData.data(), static_cast<ssize_t>(_currentPageData.size()), pageFormat(*freeType),
                          kPageSize, kPageSize, Size(kPageSize, kPageSize));
    addTexture(texture, 0);
    // addTexture took its own reference, so the one from new is given back.
    texture->release();
}

FontAtlas::~FontAtlas()
{
    _font->release();
    releaseTextures();
}

void FontAtlas::releaseTextures()
{
    for (auto& [page, texture] : _atlasTextures)
        texture->release();
    _atlasTextures.clear();
}

void FontAtlas::addLetterDefinition(const FontLetterDefinition& letterDefinition)
{
    _fontLetterDefinitions[letterDefinition.letterCharUTF16] = letterDefinition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t letterCharUTF16, FontLetterDefinition& out) const
{
    const auto found = _fontLetterDefinitions.find(letterCharUTF16);
    if (found == _fontLetterDefinitions.end()) {
        // On a miss only this flag is written; the other fields of `out` keep what they held.
        out.validDefinition = false;
        return false;
    }
    out = found->second;
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, int pageIndex)
{
    // Retaining before the old texture is released keeps a texture alive when it is filed again
    // under its own page.
    texture->retain();
    Texture2D*& slot = _atlasTextures[pageIndex];
    if (slot)
        slot->release();
    slot = texture;
}

Texture2D* FontAtlas::getTexture(int pageIndex) const
{
    const auto found = _atlasTextures.find(pageIndex);
    return found == _atlasTextures.end() ? nullptr : found->second;
}

void FontAtlas::uploadRows(int fromRow, int toRow)
{
    Texture2D* page = getTexture(_currentPage);
    if (!page || toRow <= fromRow)
        return;
    // The buffer holds 512 rows, so this gives 512 bytes a row at one byte a pixel and 1024 at
    // two.
    const size_t rowBytes = _currentPageData.size() / kPageSize;
    page->updateWithData(_currentPageData.data() + static_cast<size_t>(fromRow) * rowBytes, 0, fromRow, kPageSize,
                         toRow - fromRow);
}

void FontAtlas::startNewPage(int fromRow)
{
    // This must come before the buffer is cleared and the page index moves on, because uploadRows
    // reads both.
    uploadRows(fromRow, kPageSize);
    _currentPageOrigX = 0;
    _currentPageOrigY = 0;
    std::fill(_currentPageData.begin(), _currentPageData.end(), 0);
    ++_currentPage;

    // Pages keep a texture's default linear filtering.
    auto* texture = new Texture2D();
    // The unchecked cast relies on the only caller, prepareLetterDefinitions, having tested the
    // font's type.
    const auto& font = static_cast<const FontFreeType&>(*_font);
    texture->initWithData(_currentPageData.data(), static_cast<ssize_t>(_currentPageData.size()), pageFormat(font),
                          kPageSize, kPageSize, Size(kPageSize, kPageSize));
    addTexture(texture, _currentPage);
    texture->release();
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& utf16String)
{
    auto* font = dynamic_cast<FontFreeType*>(_font);
    if (!font)
        return false;
    if (utf16String.empty())
        return true;

    const float scale = Director::getInstance()->getContentScaleFactor();
    const float adjust = _letterPadding / 2;
    // Pixel rows from the baseline down to the line's bottom.
    const int base = static_cast<int>(_commonLineHeight - static_cast<float>(_fontAscender));
    // Rows above this one were uploaded by earlier calls and are not touched again.
    int startY = static_cast<int>(_currentPageOrigY);
    // Glyphs may reach below the line height (outlines, distance fields,
    // tall accents): the upload covers the lowest row written as well.
    int lowestRow = 0;
    bool added = false;

    for (const char16_t unit : utf16String) {
        // This also skips repeats within the text, since each definition is stored before the next
        // unit is looked at.
        if (_fontLetterDefinitions.count(unit))
            continue;
        FontLetterDefinition definition;
        definition.letterCharUTF16 = unit;
        long bitmapWidth = 0;
        long bitmapHeight = 0;
        Rect rect;
        int xAdvance = 0;
        const unsigned char* bitmap = font->getGlyphBitmap(unit, bitmapWidth, bitmapHeight, rect, xAdvance);
        definition.xAdvance = xAdvance;
        const float width = rect.size.width + _letterPadding;
        const float height = rect.size.height + _letterPadding;

        // A glyph bigger than a page could never be placed; it counts as
        // one without an image.
        if (bitmap && width <= kPageSize && height <= kPageSize) {
            definition.validDefinition = true;
            definition.width = width;
            definition.height = height;
            definition.offsetX = adjust + rect.origin.x;
            definition.offsetY = static_cast<float>(_fontAscender) + rect.origin.y - adjust;
            // Without padding, a line height of 20, an ascender of 15 and a 12-row glyph starting
            // 12 above the baseline give 5 - (12 - 12) = 5 rows below the image.
            definition.clipBottom = static_cast<int>(static_cast<float>(base) - (adjust + height + rect.origin.y));

            bool wrapped = false;
            // At x 500 a glyph 20 wide would end at 520, past 512, so it moves to the start of the
            // next line.
            if (_currentPageOrigX + width > kPageSize) {
                _currentPageOrigY += _commonLineHeight;
                _currentPageOrigX = 0;
                wrapped = true;
            }
            // The page is full when no further line fits, or when this glyph
            // would reach past its bottom.
            if ((wrapped && _currentPageOrigY + _commonLineHeight >= kPageSize)
                || _currentPageOrigY + height > kPageSize) {
                startNewPage(startY);
                startY = 0;
                lowestRow = 0;
            }
            const int x = static_cast<int>(_currentPageOrigX);
            const int y = static_cast<int>(_currentPageOrigY);
            font->renderCharAt(_currentPageData.data(), x, y, bitmap, bitmapWidth, bitmapHeight);
            lowestRow = std::max(lowestRow, y + static_cast<int>(height));

            definition.textureID = _currentPage;
            // Page position and size become points, so pixel 100 at a scale of 2 is stored as 50;
            // offsets and advance stay in pixels.
            definition.U = _currentPageOrigX / scale;
            definition.V = _currentPageOrigY / scale;
            definition.width /= scale;
            definition.height /= scale;
            // The extra pixel leaves a gap, so linear filtering at one glyph's edge does not blend
            // in its neighbour.
            _currentPageOrigX += width + 1;
        } else {
            // Without an image, an advance alone makes the definition valid. It is stored either
            // way, so the character is not rendered again.
            definition.validDefinition = xAdvance != 0;
            _currentPageOrigX += 1;
        }
        addLetterDefinition(definition);
        added = true;
    }

    if (added) {
        // With the pen line at row 60, a line height of 30 and a glyph reaching row 95, the band
        // ends at 95 rather than 90.
        const int bandEnd = std::max(static_cast<int>(_currentPageOrigY + _commonLineHeight), lowestRow);
        uploadRows(startY, std::min(bandEnd, static_cast<int>(kPageSize)));
    }
    return true;
}

} // namespace kiln
