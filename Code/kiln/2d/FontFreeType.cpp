/*
 * Opens a font file with FreeType and turns its characters into 8-bit images, metrics and kerning
 * for a font atlas. create builds the stroker first when an outline is wanted, then
 * createFontObject opens a face on the file's cached bytes; when either step fails the font is
 * deleted, and the destructor undoes whatever had been set up. getGlyphBitmap leaves an image in a
 * buffer the font owns, and renderCharAt writes such an image into an atlas page, first converting
 * it to a distance map when distance fields are on. The library handle, the byte cache and the
 * count of open fonts are shared by all fonts.
 */
#include "kiln/2d/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <unordered_map>

#include "kiln/2d/FontAtlas.h"
#include "kiln/base/Data.h"
#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/FileUtils.h"

namespace kiln {

namespace {

// One FreeType library serves every font. Fonts still open keep it open
// when a shut-down is asked for: their faces and strokers belong to it.
FT_Library s_library = nullptr;
bool s_shutdownPending = false;
// Runs from constructor to destructor, so a font whose create fails is counted too and uncounted
// again when it is deleted.
int s_openFonts = 0;

bool initFreeType()
{
    // The library opens on first use, and again after closeFreeType has reset the pointer. A
    // failed start leaves it null, so the next call tries once more.
    if (!s_library && FT_Init_FreeType(&s_library) != 0)
        s_library = nullptr;
    return s_library != nullptr;
}

void closeFreeType()
{
    // FT_Done_FreeType also destroys the faces that still belong to the library, so this may run
    // only when s_openFonts is 0; otherwise a later destructor would release its face a second
    // time.
    FT_Done_FreeType(s_library);
    s_library = nullptr;
    s_shutdownPending = false;
}

// A font file's bytes, shared by every face opened on it.
struct FontData {
    Data bytes;
    // Counts fonts, not faces: createFontObject raises it before the face is opened and the
    // destructor lowers it, erasing the entry at 0.
    int referenceCount = 0;
};
std::unordered_map<std::string, FontData> s_cacheFontData;

float contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

// Copies a rendered glyph into `out` as width x rows bytes of 8-bit
// coverage, whatever the bitmap's row pitch; a 1-bit bitmap becomes 0 or
// 255. False for other pixel modes.
bool copyCoverage(const FT_Bitmap& bitmap, std::vector<unsigned char>& out)
{
    const unsigned width = bitmap.width;
    const unsigned rows = bitmap.rows;
    out.assign(static_cast<size_t>(width) * rows, 0);
    // A blank glyph such as a space has no pixels; it succeeds here, before its pixel mode or
    // buffer is looked at.
    if (out.empty())
        return true;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    const int pitch = bitmap.pitch;
    // A negative pitch runs upwards: the top row is the last in memory.
    const unsigned char* top = pitch >= 0 ? bitmap.buffer : bitmap.buffer + static_cast<long>(-pitch) * (rows - 1);
    for (unsigned row = 0; row < rows; ++row) {
        // With a negative pitch this product steps back through memory, so the rows still come out
        // from top to bottom.
        const unsigned char* source = top + static_cast<long>(row) * pitch;
        unsigned char* target = out.data() + static_cast<size_t>(row) * width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(target, source, width);
        } else {
            // The leftmost pixel is the highest bit: column 10 is read from byte 1 with the mask
            // 0x80 >> 2, which is 0x20.
            for (unsigned column = 0; column < width; ++column)
                target[column] = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
        }
    }
    return true;
}

// ---- anti-aliased Euclidean distance transform --------------------------
// The distance of each pixel to the edge of a shape given as coverage
// (0 outside, 1 inside), using the coverage of edge pixels to place the edge
// within the pixel (Gustavson and Strand).

constexpr double kFar = 1000000.0;
constexpr double kEpsilon = 1e-3;

// The gradient of the coverage at edge pixels, from the 3 x 3 neighbourhood
// with square-root-of-2 weights, normalised.
void computeGradient(const std::vector<double>& img, int w, int h, std::vector<double>& gx, std::vector<double>& gy)
{
    // The outermost rows and columns keep a zero gradient, because their 3 x 3 neighbourhood would
    // reach outside the image. Pixels wholly inside or outside the shape keep zero as well.
    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const int k = y * w + x;
            if (img[k] <= 0.0 || img[k] >= 1.0)
                continue;
            gx[k] = -img[k - w - 1] - std::numbers::sqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] + std::numbers::sqrt2 * img[k + 1]
                  + img[k + w + 1];
            gy[k] = -img[k - w - 1] - std::numbers::sqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] + std::numbers::sqrt2 * img[k + w]
                  + img[k + w + 1];
            const double length = std::sqrt(gx[k] * gx[k] + gy[k] * gy[k]);
            if (length > 0.0) {
                gx[k] /= length;
                gy[k] /= length;
            }
        }
    }
}

// The distance from a pixel's centre to the edge crossing it, for the
// coverage a and the edge direction (gx, gy).
double edgeDistance(double gx, double gy, double a)
{
    // For an edge along an axis the covered part is a plain strip: coverage 0.25 puts the edge
    // 0.25 beyond the centre, and 0.75 gives -0.25, the centre being inside. This also catches a
    // gradient of (0, 0), which would otherwise divide by zero below.
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    // By symmetry every direction can be folded into the one octant where gx >= gy >= 0.
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy)
        std::swap(gx, gy);
    // The coverage up to which the edge cuts off only a corner triangle. For the direction (0.8,
    // 0.6) it is 0.375: below that the triangle's area gives the distance, from 0.375 to 0.625 the
    // distance is linear in the coverage, and above that the uncovered corner is the triangle.
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

// Holds the working state of one transform. distX and distY are a pixel's offset from the edge
// pixel it currently measures to, (0, 0) meaning itself. The image and gradients are held by
// reference and must outlive the object.
struct DistanceField {
    int w;
    int h;
    const std::vector<double>& img;
    const std::vector<double>& gx;
    const std::vector<double>& gy;
    std::vector<int> distX;
    std::vector<int> distY;
    std::vector<double> dist;

    // The distance of the pixel whose offset to the edge pixel nearest to
    // neighbour c would be (dx, dy); c's own offset is (cx, cy).
    double distanceVia(int c, int cx, int cy, int dx, int dy) const
    {
        // Undoes c's offset to find its edge pixel: with w = 10, c = 57 and the offset (2, 1),
        // that is pixel 45.
        const int closest = c - cx - cy * w;
        const double a = std::clamp(img[closest], 0.0, 1.0);
        // A neighbour that has not found the shape yet still points at itself, where the coverage
        // is 0. Reporting kFar keeps relax from spreading its empty result.
        if (a == 0.0)
            return kFar;
        const double di = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        // Away from the edge pixel, the direction to it stands in for the gradient. One pixel to
        // the side of an edge pixel with coverage 0.25 gives 1 + 0.25 = 1.25.
        const double df = di == 0.0 ? edgeDistance(gx[closest], gy[closest], a) : edgeDistance(dx, dy, a);
        return di + df;
    }

    // Takes neighbour c's nearest edge pixel for pixel i when that is closer
    // by more than the tolerance; (stepX, stepY) is i's position minus c's.
    bool relax(int i, int c, int stepX, int stepY)
    {
        const int dx = distX[c] + stepX;
        const int dy = distY[c] + stepY;
        const double candidate = distanceVia(c, distX[c], distY[c], dx, dy);
        // The margin also makes the sweeps in compute end: each accepted change lowers a distance
        // by more than kEpsilon, so rounding noise cannot keep them going.
        if (candidate >= dist[i] - kEpsilon)
            return false;
        distX[i] = dx;
        distY[i] = dy;
        dist[i] = candidate;
        return true;
    }

    void compute()
    {
        const int n = w * h;
        distX.assign(n, 0);
        distY.assign(n, 0);
        dist.assign(n, 0.0);
        // Starting values: far for empty pixels, 0 for full ones, and the signed distance to the
        // edge for partly covered ones, negative when the centre lies inside.
        for (int i = 0; i < n; ++i) {
            if (img[i] <= 0.0)
                dist[i] = kFar;
            else if (img[i] < 1.0)
                dist[i] = edgeDistance(gx[i], gy[i], img[i]);
        }
        // The sweeps read neighbours on both axes without further checks, so they need at least
        // two columns and two rows.
        if (w < 2 || h < 2)
            return;

        // One downward and one upward pass may not carry the best edge pixel everywhere, so both
        // are repeated until a full round changes nothing.
        bool changed = true;
        while (changed) {
            changed = false;
            auto visit = [&](int i, std::initializer_list<std::array<int, 3>> neighbours) {
                // Pixels in the shape or with their centre on its edge are final and are never
                // given another edge pixel.
                if (dist[i] <= 0.0)
                    return;
                for (const auto& [c, stepX, stepY] : neighbours)
                    changed |= relax(i, c, stepX, stepY);
            };
            // Downwards: each row from its upper neighbours and the left, then
            // back from the right.
            for (int y = 1; y < h; ++y) {
                int i = y * w;
                visit(i, {{i - w, 0, 1}, {i - w + 1, -1, 1}});
                for (int x = 1; x < w - 1; ++x) {
                    ++i;
                    visit(i, {{i - 1, 1, 0}, {i - w - 1, 1, 1}, {i - w, 0, 1}, {i - w + 1, -1, 1}});
                }
                // The last column is handled apart because it has no upper right neighbour; i - w
                // + 1 would already be the first pixel of this row.
                ++i;
                visit(i, {{i - 1, 1, 0}, {i - w - 1, 1, 1}, {i - w, 0, 1}});
                for (i = y * w + w - 2; i >= y * w; --i)
                    visit(i, {{i + 1, -1, 0}});
            }
            // Upwards: each row from its lower neighbours and the right, then
            // back from the left.
            for (int y = h - 2; y >= 0; --y) {
                int i = y * w + w - 1;
                visit(i, {{i + w, 0, -1}, {i + w - 1, 1, -1}});
                for (int x = w - 2; x > 0; --x) {
                    --i;
                    visit(i, {{i + 1, -1, 0}, {i + w + 1, -1, -1}, {i + w, 0, -1}, {i + w - 1, 1, -1}});
                }
                --i;
                visit(i, {{i + 1, -1, 0}, {i + w + 1, -1, -1}, {i + w, 0, -1}});
                for (i = y * w + 1; i < y * w + w; ++i)
                    visit(i, {{i - 1, 1, 0}});
            }
        }
        // Negative values mark edge pixels whose centre is inside. They become 0 so that
        // makeDistanceMap, which subtracts the transform of the inverted image, does not count the
        // same depth twice.
        for (double& d : dist)
            d = std::max(d, 0.0);
    }
};

std::vector<double> distanceTransform(const std::vector<double>& img, int w, int h)
{
    std::vector<double> gx(img.size());
    std::vector<double> gy(img.size());
    computeGradient(img, w, h, gx, gy);
    DistanceField field{w, h, img, gx, gy, {}, {}, {}};
    field.compute();
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // vector would be copied.
    return std::move(field.dist);
}

} // namespace

// ---- creation --------------------------------------------------------------

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline)
{
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    // _outlineSize is set by the constructor, and the stroker needs the library, so it has to be
    // open before createFontObject would open it.
    if (font->_outlineSize > 0) {
        if (!initFreeType() || FT_Stroker_New(s_library, &font->_stroker) != 0) {
            font->_stroker = nullptr;
            delete font;
            return nullptr;
        }
        // The radius is in 1/64 pixel, like the glyph outlines it is applied to: an outline of 2
        // at a content scale of 2 is 4 pixels, passed as 256.
        FT_Stroker_Set(font->_stroker, static_cast<FT_Fixed>(font->_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    font->setCurrentGlyphCollection(glyphs, customGlyphs);
    if (!font->createFontObject(fontName, fontSize)) {
        delete font;
        return nullptr;
    }
    return autoreleased(font);
}

// An outline takes precedence: asking for both turns the distance field off, so renderCharAt never
// has to combine them.
FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled && outline <= 0)
{
    ++s_openFonts;
    if (outline > 0)
        _outlineSize = static_cast<float>(outline) * contentScaleFactor();
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize)
{
    auto cached = s_cacheFontData.find(fontName);
    if (cached == s_cacheFontData.end()) {
        Data bytes = FileUtils::getInstance()->getDataFromFile(fontName);
        if (bytes.isNull())
            return false;
        cached = s_cacheFontData.emplace(fontName, FontData{std::move(bytes), 0}).first;
    }
    // The count and _fontName change together, since the destructor uses a non-empty _fontName as
    // the sign that it holds a reference. From here on a plain return false is enough, because
    // create deletes the font.
    ++cached->second.referenceCount;
    _fontName = fontName;

    if (!initFreeType())
        return false;
    FT_Face face = nullptr;
    const Data& bytes = cached->second.bytes;
    // FreeType reads the buffer in place and does not copy it, so the cache entry must stay alive
    // for as long as the face does.
    if (FT_New_Memory_Face(s_library, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &face) != 0)
        return false;
    _fontRef = face;
    // In 1/64 point; at 72 dpi a point is a pixel. Size 24 at a content scale of 2 gives 3072,
    // which is 48 pixels.
    const auto size = static_cast<FT_F26Dot6>(fontSize * 64.0 * contentScaleFactor());
    return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && FT_Set_Char_Size(face, size, size, 72, 72) == 0;
}

// The order matters: the stroker and face go while the library is open, the face goes before the
// bytes it reads, and the library is closed last. Each part is checked because a failed create
// also ends here.
FontFreeType::~FontFreeType()
{
    if (_stroker)
        FT_Stroker_Done(_stroker);
    if (_fontRef)
        FT_Done_Face(_fontRef);
    if (!_fontName.empty()) {
        const auto cached = s_cacheFontData.find(_fontName);
        if (cached != s_cacheFontData.end() && --cached->second.referenceCount == 0)
            s_cacheFontData.erase(cached);
    }
    if (--s_openFonts == 0 && s_shutdownPending)
        closeFreeType();
}

// With fonts still open this only records the request, and the destructor of the last one carries
// it out. Fonts made in the meantime delay it further. Does nothing when the library is not open.
void FontFreeType::shutdownFreeType()
{
    if (!s_library)
        return;
    if (s_openFonts > 0)
        s_shutdownPending = true;
    else
        closeFreeType();
}

FontAtlas* FontFreeType::createFontAtlas()
{
    auto* atlas = new FontAtlas(*this);
    // A dynamic collection has no fixed text to prepare, so its atlas starts without letters. For
    // the others, a null collection counts as empty text, and text that is not valid UTF-8
    // prepares nothing.
    if (_usedGlyphs != GlyphCollection::DYNAMIC) {
        const char* glyphs = getCurrentGlyphCollection();
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(glyphs ? glyphs : "", utf16))
            atlas->prepareLetterDefinitions(utf16);
    }
    return atlas;
}

// ---- metrics and kerning ----------------------------------------------------

int FontFreeType::getFontMaxHeight() const
{
    // The size metrics are in 1/64 pixel and hold the scale set by FT_Set_Char_Size, so they are
    // meaningful only once createFontObject has succeeded.
    return static_cast<int>(_fontRef->size->metrics.height >> 6);
}

int FontFreeType::getFontAscender() const
{
    return static_cast<int>(_fontRef->size->metrics.ascender / 64);
}

int FontFreeType::getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const
{
    const FT_UInt first = FT_Get_Char_Index(_fontRef, firstChar);
    const FT_UInt second = FT_Get_Char_Index(_fontRef, secondChar);
    // Glyph index 0 means the face lacks the character; such a pair gets no kerning.
    if (!first || !second)
        return 0;
    FT_Vector kerning{};
    if (FT_Get_Kerning(_fontRef, first, second, FT_KERNING_DEFAULT, &kerning) != 0)
        return 0;
    return static_cast<int>(kerning.x >> 6);
}

std::unique_ptr<int[]> FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                      int& outNumLetters) const
{
    if (!_fontRef)
        return nullptr;
    outNumLetters = static_cast<int>(text.size());
    if (text.empty())
        return nullptr;
    auto kernings = std::make_unique<int[]>(text.size());
    // The kerning of a pair goes on its second character, so entry 0 stays 0; FontFNT puts it on
    // the first. A face without kerning data gives all zeros, not null.
    if (FT_HAS_KERNING(_fontRef)) {
        for (size_t i = 1; i < text.size(); ++i)
            kernings[i] = getHorizontalKerningForChars(text[i - 1], text[i]);
    }
    return kernings;
}

// ---- glyph images -------------------------------------------------------------

const unsigned char* FontFreeType::getGlyphBitmap(char16_t theChar, long& outWidth, long& outHeight, Rect& outRect,
                                                  int& xAdvance)
{
    // A failure clears the size and the advance but leaves the rectangle's origin as the caller
    // passed it.
    auto fail = [&]() -> const unsigned char* {
        outWidth = 0;
        outHeight = 0;
        outRect.size = Size::ZERO;
        xAdvance = 0;
        return nullptr;
    };
    if (!_fontRef)
        return fail();
    const FT_UInt glyphIndex = FT_Get_Char_Index(_fontRef, theChar);
    if (!glyphIndex)
        return fail();
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING;
    if (_distanceFieldEnabled)
        flags |= FT_LOAD_NO_AUTOHINT;
    if (FT_Load_Glyph(_fontRef, glyphIndex, flags) != 0)
        return fail();

    // The slot is reused by the next FT_Load_Glyph, and the outline pass below loads the glyph
    // again. The pixels, the sizes and the advance are therefore all taken from it first.
    const FT_GlyphSlot slot = _fontRef->glyph;
    std::vector<unsigned char> glyph;
    if (!copyCoverage(slot->bitmap, glyph))
        return fail();
    const long glyphWidth = slot->bitmap.width;
    const long glyphHeight = slot->bitmap.rows;
    // bitmap_top counts upwards from the baseline while the rectangle's y runs downwards: a glyph
    // reaching 20 pixels above the baseline gets y = -20.
    outRect.setRect(static_cast<float>(slot->bitmap_left), static_cast<float>(-slot->bitmap_top),
                    static_cast<float>(glyphWidth), static_cast<float>(glyphHeight));
    xAdvance = static_cast<int>(slot->advance.x >> 6);
    outWidth = glyphWidth;
    outHeight = glyphHeight;

    if (_outlineSize <= 0) {
        _glyphImage = std::move(glyph);
        // The pointer belongs to the font and holds until the next call replaces _glyphImage. A
        // blank glyph returns null too, but unlike a failure it keeps its advance.
        return _glyphImage.empty() ? nullptr : _glyphImage.data();
    }

    long box[4];
    std::vector<unsigned char> outline;
    if (!getGlyphBitmapWithOutline(theChar, outline, box))
        return fail();
    // The box is in 1/64 pixel and already lies on whole pixels, so the shift loses nothing: from
    // -128 to 1280 is 1408, or 22 pixels.
    const long outlineWidth = (box[2] - box[0]) >> 6;
    const long outlineHeight = (box[3] - box[1]) >> 6;
    const long blendWidth = std::max(outlineWidth, glyphWidth);
    const long blendHeight = std::max(outlineHeight, glyphHeight);

    // First byte of each pixel: the outline; second: the glyph, both centred.
    _glyphImage.assign(static_cast<size_t>(blendWidth * blendHeight * 2), 0);
    // Writes one image into every second byte, starting at its channel. A glyph 22 wide in a blend
    // 26 wide starts at column 2, so its first pixel in the top row of the blend would be byte 5.
    auto place = [&](const std::vector<unsigned char>& image, long width, long height, int channel) {
        const long left = (blendWidth - width) / 2;
        const long top = (blendHeight - height) / 2;
        for (long row = 0; row < height; ++row)
            for (long column = 0; column < width; ++column)
                _glyphImage[static_cast<size_t>(((top + row) * blendWidth + left + column) * 2 + channel)] =
                    image[static_cast<size_t>(row * width + column)];
    };
    place(outline, outlineWidth, outlineHeight, 0);
    place(glyph, glyphWidth, glyphHeight, 1);

    // Replaces the plain glyph's rectangle, as the stroked shape starts further left and higher.
    outRect.setRect(static_cast<float>(box[0] >> 6), static_cast<float>(-(box[3] >> 6)),
                    static_cast<float>(blendWidth), static_cast<float>(blendHeight));
    // Makes room for the stroke on both sides: an advance of 20 with a 4 pixel outline becomes 28.
    xAdvance = static_cast<int>(2 * _outlineSize + static_cast<float>(xAdvance));
    outWidth = blendWidth;
    outHeight = blendHeight;
    return _glyphImage.empty() ? nullptr : _glyphImage.data();
}

// Renders the glyph's silhouette widened by the stroker's radius and gives its box in 1/64 pixel.
// It overwrites the face's glyph slot and needs _stroker to be set.
bool FontFreeType::getGlyphBitmapWithOutline(char16_t theChar, std::vector<unsigned char>& out, long (&outBox)[4])
{
    const FT_UInt glyphIndex = FT_Get_Char_Index(_fontRef, theChar);
    // Stroking works on vector outlines, so embedded bitmaps are refused, and a glyph that still
    // has no outline fails.
    if (FT_Load_Glyph(_fontRef, glyphIndex, FT_LOAD_NO_BITMAP) != 0
        || _fontRef->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_fontRef->glyph, &glyph) != 0)
        return false;
    // Keeps only the outer border, which fills to a solid shape that also covers the glyph itself.
    // On success the call frees the unstroked glyph and replaces the pointer, so one FT_Done_Glyph
    // is enough on either path.
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) != 0 || glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        FT_Done_Glyph(glyph);
        return false;
    }
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    FT_BBox box{};
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
    outBox[0] = box.xMin;
    outBox[1] = box.yMin;
    outBox[2] = box.xMax;
    outBox[3] = box.yMax;
    const long width = (box.xMax - box.xMin) >> 6;
    const long rows = (box.yMax - box.yMin) >> 6;
    out.assign(static_cast<size_t>(width * rows), 0);
    bool rendered = true;
    if (!out.empty()) {
        FT_Bitmap target{};
        target.width = static_cast<unsigned>(width);
        target.rows = static_cast<unsigned>(rows);
        // A positive pitch equal to the width stores the rows from the top without gaps, the
        // layout that place in getGlyphBitmap reads.
        target.pitch = static_cast<int>(width);
        target.buffer = out.data();
        target.pixel_mode = FT_PIXEL_MODE_GRAY;
        target.num_grays = 256;
        FT_Raster_Params params{};
        params.target = &target;
        params.source = outline;
        params.flags = FT_RASTER_FLAG_AA;
        // The bitmap's lower left corner is the origin, so the shape is moved there first. The box
        // was saved before this and keeps the position relative to the baseline.
        FT_Outline_Translate(outline, -box.xMin, -box.yMin);
        rendered = FT_Outline_Render(s_library, outline, &params) == 0;
    }
    FT_Done_Glyph(glyph);
    return rendered;
}

// Pages are kPageSize pixels wide, with two bytes per pixel for outlined fonts and one otherwise.
// The position must leave room for the whole image, as no bounds are checked here.
void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, const unsigned char* bitmap,
                                long bitmapWidth, long bitmapHeight) const
{
    const long pageWidth = FontAtlas::kPageSize;
    if (_distanceFieldEnabled) {
        const std::vector<unsigned char> map = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        // These sizes must match those makeDistanceMap uses. The map is larger than the glyph by
        // DistanceMapSpread on each side, and (posX, posY) is the corner of the map, not of the
        // glyph.
        const long mapWidth = bitmapWidth + 2 * DistanceMapSpread;
        const long mapHeight = bitmapHeight + 2 * DistanceMapSpread;
        for (long row = 0; row < mapHeight; ++row)
            std::memcpy(dest + (posY + row) * pageWidth + posX, map.data() + row * mapWidth,
                        static_cast<size_t>(mapWidth));
    } else if (_outlineSize > 0) {
        for (long row = 0; row < bitmapHeight; ++row)
            std::memcpy(dest + ((posY + row) * pageWidth + posX) * 2, bitmap + row * bitmapWidth * 2,
                        static_cast<size_t>(bitmapWidth * 2));
    } else {
        for (long row = 0; row < bitmapHeight; ++row)
            std::memcpy(dest + (posY + row) * pageWidth + posX, bitmap + row * bitmapWidth,
                        static_cast<size_t>(bitmapWidth));
    }
}

// Surrounds the glyph with an empty margin, so that the distances have room to fall off outside
// the shape.
std::vector<unsigned char> FontFreeType::makeDistanceMap(const unsigned char* image, long width, long height)
{
    const int w = static_cast<int>(width) + 2 * DistanceMapSpread;
    const int h = static_cast<int>(height) + 2 * DistanceMapSpread;
    std::vector<double> coverage(static_cast<size_t>(w) * h, 0.0);
    for (long row = 0; row < height; ++row)
        for (long column = 0; column < width; ++column)
            coverage[(row + DistanceMapSpread) * w + column + DistanceMapSpread] = image[row * width + column] / 255.0;

    // The first transform measures from outside to the shape, the second, on the inverted
    // coverage, from inside to its border. Each is 0 where the other applies, so their difference
    // is a signed distance.
    const std::vector<double> outside = distanceTransform(coverage, w, h);
    for (double& value : coverage)
        value = 1.0 - value;
    const std::vector<double> inside = distanceTransform(coverage, w, h);

    // 128 is the edge and each pixel of distance is worth 16 steps, higher inside. A point 1.25
    // pixels outside gives 108; from 8 pixels on, the value stays at 0 outside and 255 inside.
    std::vector<unsigned char> map(coverage.size());
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<unsigned char>(std::clamp((outside[i] - inside[i]) * -16.0 + 128.0, 0.0, 255.0));
    return map;
}

} // namespace kiln
