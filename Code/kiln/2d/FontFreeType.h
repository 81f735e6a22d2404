#pragma once
// A TrueType (or any FreeType-readable) font at one pixel size, rendered
// glyph by glyph into its atlas pages: plain 8-bit coverage, coverage with
// an outline drawn by FreeType's stroker (two channels: outline, glyph), or
// a signed distance field that labels scale smoothly. A font file's bytes
// are read once and shared by every size opened from it.
#include <memory>
#include <string>
#include <vector>

#include "kiln/2d/Font.h"
#include "kiln/math/Geometry.h"

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace kiln {

class FontFreeType : public Font {
public:
    // Pixels of distance field around each side of a distance-field glyph.
    static constexpr int DistanceMapSpread = 3;

    // An autoreleased font, or null when the file cannot be read or FreeType
    // refuses it. The outline is in points; above 0 it wins over the
    // distance field.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled = false, int outline = 0);

    // Closes the FreeType library; when fonts are still open it closes as
    // the last of them goes. The next font opens it again.
    static void shutdownFreeType();

    ~FontFreeType() override;

    // Fills the atlas with the glyph collection's text unless it is DYNAMIC.
    FontAtlas* createFontAtlas() override;
    // A pair's kerning goes on its second character; the first entry is 0.
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                            int& outNumLetters) const override;
    // Line height and ascender in pixels.
    int getFontMaxHeight() const override;
    virtual int getFontAscender() const;

    int getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const;

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    // In pixels; 0 without an outline.
    float getOutlineSize() const { return _outlineSize; }

    // The glyph's image: outWidth x outHeight bytes of coverage, or with an
    // outline as many two-byte pixels (outline coverage, glyph coverage).
    // outRect is its box from the pen position (y down from the baseline).
    // Null, with an empty box and no advance, when the font has no image for
    // the character. The bytes stay valid until the next glyph is asked for.
    const unsigned char* getGlyphBitmap(char16_t theChar, long& outWidth, long& outHeight, Rect& outRect,
                                        int& xAdvance);
    // Copies a glyph image from getGlyphBitmap into a page buffer at
    // (posX, posY); page rows are FontAtlas::kPageSize pixels long. A
    // distance-field glyph takes its spread on every side as well: the
    // caller makes room for (width + 6) x (height + 6) pixels.
    void renderCharAt(unsigned char* dest, int posX, int posY, const unsigned char* bitmap, long bitmapWidth,
                      long bitmapHeight) const;

    // The signed distance field of a width x height coverage image:
    // (width + 6) x (height + 6) bytes, 128 on the edge, rising inwards. The
    // image sits 3 pixels in from every side.
    static std::vector<unsigned char> makeDistanceMap(const unsigned char* image, long width, long height);

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool createFontObject(const std::string& fontName, int fontSize);
    // The stroked outline's coverage (width x rows bytes) and its box in
    // 26.6 units; false when FreeType cannot stroke the glyph.
    bool getGlyphBitmapWithOutline(char16_t theChar, std::vector<unsigned char>& out, long (&outBox)[4]);

    FT_FaceRec_* _fontRef = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0.0f;
    // The last glyph image handed out.
    std::vector<unsigned char> _glyphImage;
};

} // namespace kiln
