#include "kiln/platform/Device.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/base/ConvertUTF.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/KLAccelerometerDispatcher.h"

namespace kiln {

namespace {

// ---- density ---------------------------------------------------------------

float screenScaleSetting()
{
    const char* value = std::getenv("MARLWICK_SCREEN_SCALE");
    if (!value || !*value)
        return 2.0f;
    char* end = nullptr;
    const float scale = std::strtof(value, &end);
    // A bad setting is the same as none: the game never runs on a screen of
    // scale 0.
    return (*end == '\0' && scale > 0.0f) ? scale : 2.0f;
}

int idiomSetting()
{
    const char* device = std::getenv("MARLWICK_DEVICE");
    if (!device || !*device || std::strcmp(device, "phone") == 0)
        return 0;
    return std::strcmp(device, "pad") == 0 ? 1 : 2;
}

// ---- fonts -----------------------------------------------------------------

// The fonts the game names, on machines without them: free fonts of the same
// character that the setup script installs.
struct FontAlias {
    const char* name;
    const char* family;
};
constexpr FontAlias kFontAliases[] = {
    {"Helvetica", "Liberation Sans"},
    {"HelveticaNeue", "Liberation Sans"},
    {"Helvetica Neue", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"ArialMT", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Thonburi", "FreeSans"},
    {"AmericanTypewriter", "FreeMono"},
    {"American Typewriter", "FreeMono"},
};

// The face a font name asks for: its last path component without extension,
// with a style after a dash ("Helvetica-Bold", "Arial-BoldItalicMT").
struct FontRequest {
    std::string family;
    bool bold = false;
    bool italic = false;
};

FontRequest parseFontName(const std::string& fontName)
{
    std::string name = fontName;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);

    FontRequest request;
    const size_t dash = name.find('-');
    request.family = name.substr(0, dash);
    if (dash != std::string::npos) {
        const std::string style = name.substr(dash + 1);
        request.bold = style.find("Bold") != std::string::npos;
        request.italic = style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
    }
    for (const FontAlias& alias : kFontAliases) {
        if (request.family == alias.name) {
            request.family = alias.family;
            break;
        }
    }
    return request;
}

struct FontFile {
    std::string path;
    int index = 0;
};

// Completes the pattern with the configuration's defaults and takes the
// file of the face fontconfig matches to it; the pattern is used up.
bool matchFontFile(FcPattern* pattern, FontFile& file)
{
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;

    FcChar8* path = nullptr;
    int index = 0;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            file.index = index;
    }
    FcPatternDestroy(match);
    return found;
}

// Asks fontconfig for the face. An empty family asks for the system's
// sans-serif; fontconfig answers a family it does not know with its default
// face, which is the system-font fallback.
bool findFontFile(const FontRequest& request, FontFile& file)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(request.family.empty() ? "sans-serif" : request.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return matchFontFile(pattern, file);
}

// Asks fontconfig for a face that has the character: the fallback for a
// letter the chosen face lacks (Chinese or Korean in a Latin face).
bool findFontFileFor(char32_t c, FontFile& file)
{
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(c));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    return matchFontFile(pattern, file);
}

// FreeType and the faces opened so far, for the whole process. Text is drawn
// on the main thread, but the lock keeps a stray caller from corrupting the
// shared library state.
class FontLibrary {
public:
    static FontLibrary& instance()
    {
        static FontLibrary library;
        return library;
    }

    std::mutex& mutex() { return _mutex; }

    FT_Face face(const std::string& fontName)
    {
        if (!_library)
            return nullptr;
        const auto cached = _facesByName.find(fontName);
        if (cached != _facesByName.end())
            return cached->second;

        FontFile file;
        FT_Face face = nullptr;
        if (findFontFile(parseFontName(fontName), file))
            face = openFace(file);
        if (!face && findFontFile(FontRequest{}, file))
            face = openFace(file);
        // Once per name: which face stands in for the phone's font.
        if (face)
            log("Device: font \"%s\" is drawn with %s", fontName.c_str(), file.path.c_str());
        else
            log("Device: no font for \"%s\"", fontName.c_str());
        _facesByName[fontName] = face;
        return face;
    }

    // The face that draws the character: the given one when it has it, else
    // the fallback fontconfig names for it (sized alike), else the given one
    // (its missing-glyph box).
    FT_Face faceFor(FT_Face primary, char32_t c)
    {
        if (!primary || FT_Get_Char_Index(primary, c) != 0 || c < 0x20)
            return primary;
        FT_Face fallback = nullptr;
        const auto known = _fallbacks.find(c);
        if (known != _fallbacks.end()) {
            fallback = known->second;
        } else {
            FontFile file;
            if (findFontFileFor(c, file))
                fallback = openFace(file);
            if (fallback && FT_Get_Char_Index(fallback, c) == 0)
                fallback = nullptr;
            _fallbacks[c] = fallback;
        }
        if (!fallback || fallback == primary)
            return primary;
        FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(std::max<long>(1, primary->size->metrics.y_ppem)));
        return fallback;
    }

private:
    FontLibrary()
    {
        if (FT_Init_FreeType(&_library) != 0)
            _library = nullptr;
    }

    ~FontLibrary()
    {
        for (auto& [key, face] : _facesByFile)
            FT_Done_Face(face);
        if (_library)
            FT_Done_FreeType(_library);
    }

    FT_Face openFace(const FontFile& file)
    {
        const std::string key = file.path + "#" + std::to_string(file.index);
        const auto opened = _facesByFile.find(key);
        if (opened != _facesByFile.end())
            return opened->second;
        FT_Face face = nullptr;
        if (FT_New_Face(_library, file.path.c_str(), file.index, &face) != 0)
            return nullptr;
        _facesByFile[key] = face;
        return face;
    }

    std::mutex _mutex;
    FT_Library _library = nullptr;
    std::map<std::string, FT_Face> _facesByFile;
    std::map<std::string, FT_Face> _facesByName;
    std::map<char32_t, FT_Face> _fallbacks;
};

// ---- layout ----------------------------------------------------------------

constexpr long kUnbounded = INT_MAX;

long ceil26_6(FT_Pos value)
{
    return (value + 63) >> 6;
}

struct Line {
    std::u32string text;
    FT_Pos width = 0; // 26.6
};

class TextLayout {
public:
    TextLayout(FontLibrary& library, FT_Face face) : _library(library), _face(face) {}

    FT_Pos kerning(char32_t previous, char32_t current) const
    {
        FT_Vector kerning{};
        if (!previous || !FT_HAS_KERNING(_face)
            || FT_Get_Kerning(_face, FT_Get_Char_Index(_face, previous), FT_Get_Char_Index(_face, current),
                              FT_KERNING_DEFAULT, &kerning) != 0)
            return 0;
        return kerning.x;
    }

    FT_Pos advance(char32_t c) const
    {
        FT_Face face = _library.faceFor(_face, c);
        return FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) == 0 ? face->glyph->advance.x : 0;
    }

    FT_Pos width(std::u32string_view text) const
    {
        FT_Pos total = 0;
        char32_t previous = 0;
        for (char32_t c : text) {
            total += kerning(previous, c) + advance(c);
            previous = c;
        }
        return total;
    }

    // Breaks one paragraph into lines no wider than maxWidth: at spaces where
    // it can, inside a word that is wider than a whole line.
    void wrap(std::u32string_view paragraph, long maxWidth, std::vector<Line>& lines) const
    {
        const FT_Pos limit = static_cast<FT_Pos>(maxWidth) * 64;
        std::u32string current;
        size_t start = 0;
        while (start <= paragraph.size()) {
            size_t end = paragraph.find(U' ', start);
            if (end == std::u32string_view::npos)
                end = paragraph.size();
            const std::u32string_view word = paragraph.substr(start, end - start);
            std::u32string candidate = current.empty() ? std::u32string(word) : current + U' ' + std::u32string(word);
            if (current.empty() || width(candidate) <= limit) {
                current = std::move(candidate);
            } else {
                pushLine(current, lines);
                current = word;
            }
            // A word too wide for any line is cut where it no longer fits.
            while (current.size() > 1 && width(current) > limit) {
                size_t fits = 1;
                while (fits < current.size() && width(std::u32string_view(current).substr(0, fits + 1)) <= limit)
                    ++fits;
                pushLine(current.substr(0, fits), lines);
                current.erase(0, fits);
            }
            start = end + 1;
        }
        pushLine(current, lines);
    }

private:
    void pushLine(const std::u32string& text, std::vector<Line>& lines) const
    {
        lines.push_back({text, width(text)});
    }

    FontLibrary& _library;
    FT_Face _face;
};

// ---- drawing ---------------------------------------------------------------

// One coverage channel, 0 to 255 per pixel.
struct Coverage {
    int width;
    int height;
    std::vector<uint8_t> values;

    Coverage(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0) {}

    void add(const FT_Bitmap& bitmap, int left, int top)
    {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= height)
                continue;
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + static_cast<int>(column);
                if (x < 0 || x >= width)
                    continue;
                uint8_t& target = values[static_cast<size_t>(y) * width + x];
                target = std::max(target, source[column]);
            }
        }
    }
};

// Renders one glyph, stroked when a stroker is given, into coverage with its
// origin at the pen position (26.6 horizontally, whole pixels vertically).
void drawGlyph(FT_Face face, FT_UInt glyphIndex, FT_Stroker stroker, FT_Pos penX, int baseline, Coverage& coverage)
{
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return;
    if (stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Glyph_Stroke(&glyph, stroker, 1);
    FT_Vector origin{penX & 63, 0};
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
        const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        coverage.add(bitmapGlyph->bitmap, static_cast<int>(penX >> 6) + bitmapGlyph->left,
                     baseline - bitmapGlyph->top);
    }
    FT_Done_Glyph(glyph);
}

uint8_t premultiply(uint8_t channel, int alpha)
{
    return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

bool decodeUTF8(const char* text, std::u32string& out)
{
    const size_t size = std::strlen(text);
    out.resize(size);
    const auto* source = reinterpret_cast<const UTF8*>(text);
    UTF32* target = out.data();
    if (ConvertUTF8toUTF32(&source, source + size, &target, target + size) != ConversionResult::ok)
        return false;
    out.resize(static_cast<size_t>(target - out.data()));
    return true;
}

} // namespace

int Device::dpiFor(float scale, int idiom)
{
    const int base = idiom == 1 ? 132 : idiom == 0 ? 163 : 160;
    return static_cast<int>(scale * static_cast<float>(base));
}

std::string Device::getFontFilePath(const std::string& fontName)
{
    FontFile file;
    if (findFontFile(parseFontName(fontName), file) || findFontFile(FontRequest{}, file))
        return file.path;
    return {};
}

int Device::getDPI()
{
    static const int dpi = dpiFor(screenScaleSetting(), idiomSetting());
    return dpi;
}

void Device::setAccelerometerEnabled(bool enabled)
{
    KLAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerEnabled(enabled);
}

void Device::setAccelerometerInterval(float seconds)
{
    KLAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(seconds);
}

Data Device::getTextureDataForText(const char* text, const FontDefinition& definition, TextAlign align, int& width,
                                   int& height, bool& hasPremultipliedAlpha)
{
    Data result;
    std::u32string codePoints;
    if (!text || definition.fontSize <= 0)
        return result;
    if (!decodeUTF8(text, codePoints)) {
        log("Device: text is not well-formed UTF-8");
        return result;
    }

    FontLibrary& library = FontLibrary::instance();
    const std::lock_guard<std::mutex> lock(library.mutex());
    FT_Face face = library.face(definition.fontName);
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(definition.fontSize)) != 0)
        return result;

    // Measure: lines split at "\n", each wrapped inside the constraint.
    const auto constraint = [](float dimension) {
        return dimension >= 1.0f && dimension < static_cast<float>(kUnbounded) ? static_cast<long>(dimension)
                                                                               : kUnbounded;
    };
    const long maxWidth = constraint(definition.dimensions.width);
    const long maxHeight = constraint(definition.dimensions.height);

    const TextLayout layout(library, face);
    std::vector<Line> lines;
    for (size_t start = 0;;) {
        const size_t end = codePoints.find(U'\n', start);
        layout.wrap(std::u32string_view(codePoints).substr(start, end - start), maxWidth, lines);
        if (end == std::u32string::npos)
            break;
        start = end + 1;
    }
    const long lineHeight = std::max<long>(1, ceil26_6(face->size->metrics.height));
    const long ascender = ceil26_6(face->size->metrics.ascender);
    // Lines that do not fit in a bounded height are dropped, as a clipped
    // text box would; the first line always stays.
    if (maxHeight != kUnbounded) {
        const size_t fitting = std::max<long>(1, maxHeight / lineHeight);
        if (lines.size() > fitting)
            lines.resize(fitting);
    }
    FT_Pos widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    const long textWidth = ceil26_6(widest);
    const long textHeight = lineHeight * static_cast<long>(lines.size());

    // The stroke is centred on the outline: the margin keeps its outer half.
    const int margin = definition.strokeEnabled ? static_cast<int>(std::ceil(definition.strokeSize)) : 0;
    // A taller box keeps its height so that the vertical alignment shows.
    const long boxHeight = maxHeight != kUnbounded ? std::max(textHeight, maxHeight) : textHeight;
    const long bitmapWidth = textWidth + 2L * margin;
    const long bitmapHeight = boxHeight + 2L * margin;
    // Nothing to draw (an empty text) makes no bitmap.
    if (textWidth <= 0)
        return result;
    // The sizes travel as 16-bit values: a larger bitmap would come out with
    // a wrapped, wrong size.
    if (bitmapWidth > SHRT_MAX || bitmapHeight > SHRT_MAX) {
        log("Device: text bitmap of %ldx%ld refused", bitmapWidth, bitmapHeight);
        return result;
    }

    const int vertical = static_cast<int>(align) >> 4;
    const int horizontal = static_cast<int>(align) & 0x0F;
    const long slack = boxHeight - textHeight;
    const long yOffset = vertical == 1 ? 0 : vertical == 3 ? slack / 2 : slack;

    FT_Stroker stroker = nullptr;
    if (margin > 0 && FT_Stroker_New(face->glyph->library, &stroker) == 0)
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(definition.strokeSize * 32.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);

    Coverage fill(static_cast<int>(bitmapWidth), static_cast<int>(bitmapHeight));
    Coverage stroke(fill.width, fill.height);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const FT_Pos slackX = static_cast<FT_Pos>(textWidth) * 64 - line.width;
        FT_Pos pen = static_cast<FT_Pos>(margin) * 64 + (horizontal == 2 ? slackX : horizontal == 3 ? slackX / 2 : 0);
        const int baseline = margin + static_cast<int>(yOffset + lineHeight * static_cast<long>(i) + ascender);
        char32_t previous = 0;
        for (char32_t c : line.text) {
            pen += layout.kerning(previous, c);
            FT_Face drawn = library.faceFor(face, c);
            const FT_UInt glyph = FT_Get_Char_Index(drawn, c);
            if (stroker)
                drawGlyph(drawn, glyph, stroker, pen, baseline, stroke);
            drawGlyph(drawn, glyph, nullptr, pen, baseline, fill);
            pen += layout.advance(c);
            previous = c;
        }
    }
    if (stroker)
        FT_Stroker_Done(stroker);

    // Fill over stroke, premultiplied, bytes R, G, B, A.
    const size_t pixels = fill.values.size();
    auto* bytes = static_cast<unsigned char*>(std::malloc(pixels * 4));
    if (!bytes)
        return result;
    const Color3B& fillColor = definition.fontFillColor;
    const Color3B& strokeColor = definition.strokeColor;
    for (size_t p = 0; p < pixels; ++p) {
        const int fa = fill.values[p];
        const int sa = stroke.values[p] * (255 - fa) / 255;
        unsigned char* out = bytes + p * 4;
        out[0] = static_cast<unsigned char>(premultiply(fillColor.r, fa) + premultiply(strokeColor.r, sa));
        out[1] = static_cast<unsigned char>(premultiply(fillColor.g, fa) + premultiply(strokeColor.g, sa));
        out[2] = static_cast<unsigned char>(premultiply(fillColor.b, fa) + premultiply(strokeColor.b, sa));
        out[3] = static_cast<unsigned char>(fa + sa);
    }
    result.fastSet(bytes, static_cast<ssize_t>(pixels * 4));

    width = static_cast<int>(bitmapWidth);
    height = static_cast<int>(bitmapHeight);
    hasPremultipliedAlpha = true;
    return result;
}

} // namespace kiln
