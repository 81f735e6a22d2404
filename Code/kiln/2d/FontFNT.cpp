/*
 * Reads bitmap font descriptions in text or binary form and builds a label atlas from them.
 * FNTConfigLoadFile parses a file once and keeps the result in s_configurations; initWithFNTfile
 * picks the parser by the leading bytes, and both parsers fill the same character, kerning,
 * padding and image name fields. FontFNT holds a configuration and turns it into letter
 * definitions over a single page texture. A malformed field or block rejects the whole
 * description, while a missing text field keeps its default.
 */
#include "kiln/2d/FontFNT.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "kiln/2d/FontAtlas.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

// Parsed descriptions by .fnt file name; the cache holds a reference to each.
std::unordered_map<std::string, BMFontConfiguration*> s_configurations;

float contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

Texture2D* addImage(const std::string& path)
{
    return Director::getInstance()->getTextureCache()->addImage(path);
}

// ---- text form ----------------------------------------------------------------
// Lines of "key=value" words separated by spaces. A value that is present
// but is not a number of its field's range makes the description malformed.

// The text after "key=" up to the next space, when the line has the key as
// a word of its own.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key)
{
    // A match inside a longer word is passed over: looking for \"x=\" in \"max=5 x=3\" skips the
    // one in \"max=\" and returns \"3\".
    for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        if (at > 0 && line[at - 1] != ' ')
            continue;
        const size_t start = at + key.size();
        const size_t end = line.find(' ', start);
        return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    }
    return std::nullopt;
}

// The number that starts the text; what follows it (a "\r", say) is left
// in `rest`. False when there is none or it does not fit the type.
template <typename T>
bool parseNumber(std::string_view text, T& out, std::string_view* rest = nullptr)
{
    // from_chars stops at the first character that is not part of the number, so \"12\\r\" gives
    // 12. It skips no leading spaces, and an empty text is an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc())
        return false;
    if (rest)
        *rest = text.substr(static_cast<size_t>(end - text.data()));
    return true;
}

// The key's number into `out`, which keeps its value when the line lacks
// the key; false when the value is malformed.
template <typename T>
bool numberOf(std::string_view line, std::string_view key, T& out)
{
    const std::optional<std::string_view> value = valueOf(line, key);
    // A missing key counts as success, but a key with nothing after it does not.
    return !value || parseNumber(*value, out);
}

// A character id: font tools write their "invalid character" glyph as
// id=-1, which the block form stores as the 32-bit pattern 0xFFFFFFFF; a
// negative id is read as that same pattern, so both forms agree.
bool characterIdOf(std::string_view line, uint32_t& out)
{
    // 64 bits hold both -1 and 4294967295, which the cast below turns into the same 0xFFFFFFFF.
    // Starting from `out` keeps its value when the line has no id.
    int64_t id = out;
    if (!numberOf(line, "id=", id) || id < std::numeric_limits<int32_t>::min()
        || id > std::numeric_limits<uint32_t>::max())
        return false;
    out = static_cast<uint32_t>(id);
    return true;
}

bool startsWith(std::string_view line, std::string_view prefix)
{
    // substr stops at the end of the line, so a line shorter than the prefix simply compares
    // unequal.
    return line.substr(0, prefix.size()) == prefix;
}

// ---- binary form ----------------------------------------------------------------

uint16_t readU16(const unsigned char* p)
{
    // The low byte comes first, whatever the host's byte order: 0x34 0x12 reads as 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t readS16(const unsigned char* p)
{
    // The bytes 0xFE 0xFF read as 0xFFFE, which becomes -2.
    return static_cast<int16_t>(readU16(p));
}

uint32_t readU32(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
         | (static_cast<uint32_t>(p[3]) << 24);
}

enum BlockType : unsigned char { kInfo = 1, kCommon = 2, kPages = 3, kChars = 4, kKerningPairs = 5 };
constexpr size_t kHeaderSize = 4;
constexpr size_t kBlockHeaderSize = 5;
// A 4-byte id, seven 2-byte fields, the page at byte 18 and one last byte that is not read.
constexpr size_t kCharRecordSize = 20;
// Two 4-byte character ids and a 2-byte signed amount.
constexpr size_t kKerningRecordSize = 10;

} // namespace

// ---- BMFontConfiguration ---------------------------------------------------------

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    auto* configuration = new BMFontConfiguration();
    if (!configuration->initWithFNTfile(fntFile)) {
        // The object has not been handed to the autorelease pool yet, so it is deleted directly.
        delete configuration;
        return nullptr;
    }
    return autoreleased(configuration);
}

bool BMFontConfiguration::initWithFNTfile(const std::string& fntFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fntFile);
    // The parsers work on views into this buffer, so it has to stay alive until they return;
    // whatever they keep is copied out.
    const Data data = files->getDataFromFile(fullPath);
    if (data.isNull())
        return false;
    const auto* bytes = data.getBytes();
    const auto size = static_cast<size_t>(data.getSize());
    // The image is named relative to the description's own folder.
    if (size >= 3 && std::memcmp(bytes, "BMF", 3) == 0)
        return parseBinaryConfigFile(bytes, size, fullPath);
    return parseConfigFile(std::string_view(reinterpret_cast<const char*>(bytes), size), fullPath);
}

void BMFontConfiguration::addCharacter(const BMFontDef& definition)
{
    // A repeated id replaces the earlier definition.
    _fontDefDictionary[definition.charID] = definition;
    _characterSet.insert(definition.charID);
}

bool BMFontConfiguration::parseConfigFile(std::string_view contents, const std::string& fntFile)
{
    while (!contents.empty()) {
        // Without a final newline the rest of the text is the last line. A carriage return stays
        // on the line and is ignored after a number.
        const size_t end = contents.find('\n');
        const std::string_view line = contents.substr(0, end);
        contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);

        bool wellFormed = true;
        // The order of the tests matters: \"chars count=95\" also starts with \"char\" and would
        // be stored as a character if it were not caught first. Lines that match no prefix are
        // skipped.
        if (startsWith(line, "info face"))
            wellFormed = parseInfoArguments(line);
        else if (startsWith(line, "common lineHeight"))
            wellFormed = parseCommonArguments(line);
        else if (startsWith(line, "page id"))
            wellFormed = parseImageFileName(line, fntFile);
        else if (startsWith(line, "chars c"))
            continue;
        else if (startsWith(line, "char"))
            wellFormed = parseCharacterDefinition(line);
        else if (startsWith(line, "kerning first"))
            wellFormed = parseKerningEntry(line);
        if (!wellFormed)
            return false;
    }
    return true;
}

bool BMFontConfiguration::parseInfoArguments(std::string_view line)
{
    const std::optional<std::string_view> padding = valueOf(line, "padding=");
    if (!padding)
        return true;
    // top,right,bottom,left
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    std::string_view rest = *padding;
    // Reads one number and moves `rest` past it. A comma must follow every number but the last,
    // and text after the last is ignored.
    auto next = [&](int32_t& value, bool last) {
        if (!parseNumber(rest, value, &rest))
            return false;
        if (last)
            return true;
        if (!startsWith(rest, ","))
            return false;
        rest.remove_prefix(1);
        return true;
    };
    if (!(next(top, false) && next(right, false) && next(bottom, false) && next(left, true)))
        return false;
    // \"1,2,3,4\" is read as top 1, right 2, bottom 3 and left 4, and stored as {4, 1, 2, 3}.
    _padding = {left, top, right, bottom};
    return true;
}

bool BMFontConfiguration::parseCommonArguments(std::string_view line)
{
    // Zero or a negative height passes here; createFontAtlas turns it down later.
    return numberOf(line, "lineHeight=", _commonHeight);
}

bool BMFontConfiguration::parseImageFileName(std::string_view line, const std::string& fntFile)
{
    // Characters are drawn from the first page only.
    int32_t pageID = 0;
    // A line without an id counts as page 0.
    if (!numberOf(line, "id=", pageID))
        return false;
    if (pageID != 0)
        return true;
    // The name is taken from between the quotes rather than with valueOf, which would cut it at
    // the first space.
    const size_t open = line.find('"');
    // With no opening quote, `close` becomes npos too, so one test covers both missing quotes. The
    // image name is then left as it was.
    const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos)
        return true;
    const std::string imageFile(line.substr(open + 1, close - open - 1));
    _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(imageFile, fntFile);
    return true;
}

bool BMFontConfiguration::parseCharacterDefinition(std::string_view line)
{
    BMFontDef definition;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int32_t page = 0;
    // The chain stops at the first malformed field, and nothing has been stored by then. Absent
    // fields keep their defaults.
    if (!(characterIdOf(line, definition.charID) && numberOf(line, "x=", x) && numberOf(line, "y=", y)
          && numberOf(line, "width=", width) && numberOf(line, "height=", height)
          && numberOf(line, "xoffset=", definition.xOffset) && numberOf(line, "yoffset=", definition.yOffset)
          && numberOf(line, "xadvance=", definition.xAdvance) && numberOf(line, "page=", page)))
        return false;
    // Characters on other pages would be drawn from the wrong image.
    if (page != 0)
        return true;
    definition.rect.setRect(x, y, width, height);
    addCharacter(definition);
    return true;
}

bool BMFontConfiguration::parseKerningEntry(std::string_view line)
{
    int32_t first = 0;
    int32_t second = 0;
    int32_t amount = 0;
    if (!(numberOf(line, "first=", first) && numberOf(line, "second=", second) && numberOf(line, "amount=", amount)))
        return false;
    // The casts turn an id of -1 into 0xFFFFFFFF, the pattern a binary record holds, so both forms
    // build equal keys.
    _kerningDictionary[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] = amount;
    return true;
}

bool BMFontConfiguration::parseBinaryConfigFile(const unsigned char* bytes, size_t size, const std::string& fntFile)
{
    // "BMF" and a version byte, then blocks of a type byte, a 32-bit payload
    // size and the payload. A block that claims more bytes than there are,
    // or too few for the fields it must hold, makes the file malformed.
    if (size < kHeaderSize)
        return false;
    size_t offset = kHeaderSize;
    while (offset < size) {
        if (size - offset < kBlockHeaderSize)
            return false;
        const unsigned char type = bytes[offset];
        const size_t blockSize = readU32(bytes + offset + 1);
        offset += kBlockHeaderSize;
        // Comparing with what is left avoids a sum that could wrap: with a 32-bit size_t, offset
        // 20 plus a claimed size of 0xFFFFFFFF would come to 19 and pass.
        if (blockSize > size - offset)
            return false;
        const unsigned char* block = bytes + offset;
        // Moving on before the payload is read lets block types not handled below be skipped by
        // their size.
        offset += blockSize;

        switch (type) {
        case kInfo:
            // The padding sits in bytes 7 to 10 as top, right, bottom, left, so 11 bytes are the
            // least that will do. It is stored left first, as in the text form.
            if (blockSize < 11)
                return false;
            _padding = {block[10], block[7], block[8], block[9]};
            break;
        case kCommon:
            if (blockSize < 2)
                return false;
            _commonHeight = readU16(block);
            break;
        case kPages: {
            // The first of the zero-terminated names is page 0's image.
            const auto* terminator = static_cast<const unsigned char*>(std::memchr(block, 0, blockSize));
            // The search is limited to the block; without a terminator the name has no known end.
            if (!terminator)
                return false;
            const std::string imageFile(reinterpret_cast<const char*>(block), terminator - block);
            _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(imageFile, fntFile);
            break;
        }
        case kChars:
            // Only whole records are read: a block of 50 bytes gives two characters, and the last
            // 10 bytes are ignored.
            for (size_t record = 0; record + kCharRecordSize <= blockSize; record += kCharRecordSize) {
                const unsigned char* r = block + record;
                // Characters on other pages would be drawn from the wrong image.
                if (r[18] != 0)
                    continue;
                BMFontDef definition;
                definition.charID = readU32(r);
                definition.rect.setRect(readU16(r + 4), readU16(r + 6), readU16(r + 8), readU16(r + 10));
                // Offsets and advance are signed, since a glyph may start left of the pen; the
                // image rectangle above is unsigned.
                definition.xOffset = readS16(r + 12);
                definition.yOffset = readS16(r + 14);
                definition.xAdvance = readS16(r + 16);
                addCharacter(definition);
            }
            break;
        case kKerningPairs:
            for (size_t record = 0; record + kKerningRecordSize <= blockSize; record += kKerningRecordSize) {
                const unsigned char* r = block + record;
                // A repeated pair keeps the last amount.
                _kerningDictionary[kerningKey(readU32(r), readU32(r + 4))] = readS16(r + 8);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile)
{
    // The key is the name as given, not the resolved path.
    const auto cached = s_configurations.find(fntFile);
    if (cached != s_configurations.end())
        return cached->second;
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    // A failed load is not remembered, so the next call reads the file again.
    if (configuration) {
        // The configuration is autoreleased; without this reference the map would be left with a
        // dangling pointer.
        configuration->retain();
        s_configurations[fntFile] = configuration;
    }
    return configuration;
}

// ---- FontFNT ------------------------------------------------------------------------

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = FNTConfigLoadFile(fntFilePath);
    // Loading the image here makes a missing one fail before a font exists; createFontAtlas asks
    // for it again by the same name.
    if (!configuration || !addImage(configuration->getAtlasName()))
        return nullptr;
    // The offset comes in pixels and is kept in points: 10 at a scale of 2 becomes 5.
    const float scale = contentScaleFactor();
    return autoreleased(new FontFNT(configuration, Vec2(imageOffset.x / scale, imageOffset.y / scale)));
}

void FontFNT::purgeCachedData()
{
    // Living fonts hold their own reference, so their configurations survive the purge; later
    // requests parse the file anew.
    for (auto& [file, configuration] : s_configurations)
        configuration->release();
    s_configurations.clear();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration)
    , _imageOffset(imageOffset)
{
    _configuration->retain();
}

FontFNT::~FontFNT()
{
    _configuration->release();
}

FontAtlas* FontFNT::createFontAtlas()
{
    if (_configuration->getFontDefDictionary().empty() || _configuration->getCharacterSet().empty()
        || _configuration->getCommonHeight() <= 0)
        return nullptr;

    auto* atlas = new FontAtlas(*this);
    atlas->setCommonLineHeight(static_cast<float>(_configuration->getCommonHeight()));
    const float scale = contentScaleFactor();
    // An id of 0x10041 cut to 16 bits would be 0x0041 and take the place of the letter A, hence
    // the range test.
    for (const auto& [id, fontDef] : _configuration->getFontDefDictionary()) {
        // A label looks letters up by UTF-16 unit: characters beyond them
        // would otherwise stand in for the unit their code wraps to.
        if (id > std::numeric_limits<char16_t>::max())
            continue;
        // The image rectangle is converted to points, while offsets and advance below stay in
        // pixels, as a letter definition expects.
        const Rect rect(fontDef.rect.origin.x / scale, fontDef.rect.origin.y / scale, fontDef.rect.size.width / scale,
                        fontDef.rect.size.height / scale);
        FontLetterDefinition letter;
        letter.letterCharUTF16 = static_cast<char16_t>(id);
        letter.offsetX = fontDef.xOffset;
        letter.offsetY = fontDef.yOffset;
        letter.U = rect.origin.x + _imageOffset.x;
        letter.V = rect.origin.y + _imageOffset.y;
        letter.width = rect.size.width;
        letter.height = rect.size.height;
        letter.textureID = 0;
        letter.validDefinition = true;
        letter.xAdvance = fontDef.xAdvance;
        atlas->addLetterDefinition(letter);
    }

    Texture2D* texture = addImage(_configuration->getAtlasName());
    if (!texture) {
        // This gives back the only reference, so the atlas is destroyed and lets go of the font.
        atlas->release();
        return nullptr;
    }
    atlas->addTexture(texture, 0);
    return atlas;
}

int FontFNT::getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const
{
    const auto& kerning = _configuration->getKerningDictionary();
    const auto found = kerning.find(BMFontConfiguration::kerningKey(firstChar, secondChar));
    // A pair that is not listed has no kerning.
    return found == kerning.end() ? 0 : found->second;
}

std::unique_ptr<int[]> FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const
{
    outNumLetters = static_cast<int>(text.size());
    if (text.empty())
        return nullptr;
    // Entry i holds the kerning between units i and i + 1. The last unit has no successor and
    // keeps the zero from make_unique: three units give two looked-up values and a 0.
    auto kernings = std::make_unique<int[]>(text.size());
    for (size_t i = 0; i + 1 < text.size(); ++i)
        kernings[i] = getHorizontalKerningForChars(text[i], text[i + 1]);
    return kernings;
}

} // namespace kiln
