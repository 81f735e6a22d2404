#pragma once
// A director with a GL view and a 2D projection (one point is one pixel),
// and a small bitmap font written for the label tests ("grid.fnt"), whose
// metrics make every letter position easy to work out by hand:
//
// - line height 20;
// - "a" to "h", "A" and "V": solid white images 8 x 16, x offset 1, y
//   offset 2, advance 10;
// - the ideographs U+4E00, U+4E8C, U+4E09: 18 x 16, offsets 1 and 2,
//   advance 20;
// - space: no image, advance 10;
// - one kerning pair, "A" then "V": -3.
//
// So in a one-line label the letter at pen position x has its top-left
// corner at (x + 1, 18), and a line of n Latin letters is 10 n wide.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"

namespace testsupport {

// Text pixels: white, and anything not black.
inline bool isWhite(const Pixel& p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

inline bool isLit(const Pixel& p)
{
    return p[0] > 16 || p[1] > 16 || p[2] > 16;
}

struct GridGlyph {
    unsigned int id;
    int width;
    int height;
    int xOffset;
    int yOffset;
    int xAdvance;
};

inline const std::vector<GridGlyph>& gridGlyphs()
{
    static const std::vector<GridGlyph> glyphs = [] {
        std::vector<GridGlyph> list;
        for (char c : std::string("abcdefghAV"))
            list.push_back({static_cast<unsigned char>(c), 8, 16, 1, 2, 10});
        for (unsigned int ideograph : {0x4E00u, 0x4E8Cu, 0x4E09u})
            list.push_back({ideograph, 18, 16, 1, 2, 20});
        list.push_back({' ', 0, 0, 0, 0, 10});
        return list;
    }();
    return glyphs;
}

// Writes grid.png and grid.fnt into the writable folder (once per run) and
// returns the description's full path.
inline std::string gridFontPath()
{
    static const std::string path = [] {
        constexpr int kWide = 128;
        constexpr int kHigh = 64;
        std::vector<unsigned char> pixels(kWide * kHigh * 4, 0);
        std::string fnt = "info face=\"Grid\" size=16 padding=0,0,0,0\n"
                          "common lineHeight=20 base=16 scaleW=128 scaleH=64 pages=1\n"
                          "page id=0 file=\"grid.png\"\n"
                          "chars count=14\n";
        // Each glyph gets a 20 x 20 cell, six to a row.
        int cell = 0;
        for (const GridGlyph& g : gridGlyphs()) {
            const int x = (cell % 6) * 20;
            const int y = (cell / 6) * 20;
            ++cell;
            for (int row = y; row < y + g.height; ++row) {
                for (int column = x; column < x + g.width; ++column) {
                    for (int channel = 0; channel < 4; ++channel)
                        pixels[(row * kWide + column) * 4 + channel] = 255;
                }
            }
            fnt += "char id=" + std::to_string(g.id) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
                " width=" + std::to_string(g.width) + " height=" + std::to_string(g.height) +
                " xoffset=" + std::to_string(g.xOffset) + " yoffset=" + std::to_string(g.yOffset) +
                " xadvance=" + std::to_string(g.xAdvance) + " page=0 chnl=15\n";
        }
        fnt += "kernings count=1\nkerning first=65 second=86 amount=-3\n";

        kiln::Image image;
        EXPECT_TRUE(image.initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kWide, kHigh, 8));
        EXPECT_TRUE(image.saveToFile("grid.png", false));
        const std::string folder = kiln::FileUtils::getInstance()->getWritablePath();
        std::ofstream(folder + "grid.fnt") << fnt;
        return folder + "grid.fnt";
    }();
    return path;
}

// A label whose layout results the tests can read, and whose
// break-anywhere switch (which the engine never sets) they can turn on.
class ProbeLabel : public kiln::Label {
public:
    static ProbeLabel* createWithBMFont(const std::string& text, unsigned int maxLineWidth = 0)
    {
        auto* label = new ProbeLabel();
        label->autorelease();
        EXPECT_TRUE(label->setBMFontFilePath(gridFontPath()));
        label->setMaxLineWidth(maxLineWidth);
        label->setString(text);
        return label;
    }

    void setBreakAnywhere(bool on) { _lineBreakWithoutSpaces = on; }
    const std::vector<LetterInfo>& letters() const { return _lettersInfo; }
    int shownLetters() const { return _limitShowCount; }
    // The text as laid out, with the line breaks wrapping inserted.
    const std::u16string& laidOutText() const { return _currentUTF16String; }
    // Where the letter's quad has its top-left corner.
    kiln::Vec2 letterTopLeft(size_t index) const { return _lettersInfo.at(index).position; }
};

class LabelFixture : public DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    // A char-map image of 10 x 10 cells coloured by column: red, green,
    // blue, white, repeated.
    kiln::Texture2D* cellTexture(int wide, int high)
    {
        const std::array<Pixel, 4> colours = {kRed, kGreen, kBlue, kWhite};
        std::vector<unsigned char> pixels;
        for (int row = 0; row < high; ++row) {
            for (int column = 0; column < wide; ++column) {
                const Pixel& colour = colours[(column / 10) % 4];
                pixels.insert(pixels.end(), colour.begin(), colour.end());
            }
        }
        auto* texture = new kiln::Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          kiln::PixelFormat::RGBA8888, wide, high,
                                          kiln::Size(static_cast<float>(wide), static_cast<float>(high))));
        texture->autorelease();
        return texture;
    }

    // "3210" from cellTexture(40, 10) (first character "0"), its bottom-left
    // corner at (100, 100).
    void expectCells3210()
    {
        expectPixelsOfNextFrame({
            {105, 105, kWhite, "3: the fourth cell"},
            {115, 105, kBlue, "2"},
            {125, 105, kGreen, "1"},
            {135, 105, kRed, "0"},
            {145, 105, kBlack, "past the text"},
        });
    }

    // A row of the next frame, from x fromX to toX.
    std::vector<Pixel> rowOfNextFrame(int y, int fromX, int toX)
    {
        std::vector<std::array<int, 2>> points;
        for (int x = fromX; x <= toX; ++x)
            points.push_back({x, y});
        return pixelsOfNextFrame(points);
    }

    // The number of draw calls of the next frame.
    size_t drawCallsOfNextFrame()
    {
        frame();
        return _director->getRenderer()->getDrawnBatches();
    }
};

} // namespace testsupport
