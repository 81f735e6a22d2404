/*
 * Loads a GUI description by name and returns the widget tree built from it.
 * createWidgetFromFile() resolves the path, stores its directory, parses the text and hands the
 * document to one of two properties readers. WidgetPropertiesReader::readWidgetTree() reports the
 * design size back through recordDesignSize() under the name the caller passed, not the resolved
 * path, so getDesignSize() must be asked with that same name. The stored directory always belongs
 * to the latest call with a non-null name, even if that file failed to parse.
 */
#include "kiln/studio/GUIReader.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "kiln/platform/FileUtils.h"
#include "kiln/studio/ObjectFactory.h"
#include "kiln/studio/WidgetPropertiesReader0250.h"
#include "kiln/studio/WidgetPropertiesReader0300.h"
#include "kiln/ui/UIWidget.h"
#include "kiln/base/JsonText.h"

namespace kilnstudio {

namespace {

// atoi's reading (blanks, sign, digits up to the first other character),
// saturating instead of overflowing.
int64_t parsePart(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value never passes INT_MAX * 10 + 9 and the int64_t cannot
        // overflow. "99999999999" gives 2147483647.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return negative ? -value : value;
}

} // namespace

GUIReader* GUIReader::getInstance()
{
    static GUIReader* const instance = new GUIReader();
    return instance;
}

GUIReader::GUIReader()
{
    // The factory registers every widget and reader name when it is made;
    // asking for it here makes sure that has happened before a file is read.
    ObjectFactory::getInstance();
}

int GUIReader::parseVersionNumber(const std::string& version) const
{
    if (version.size() < 7)
        return 0;
    std::string rest = version;
    int64_t parts[4] = {};
    for (int64_t& part : parts) {
        const size_t dot = rest.find('.');
        if (dot != std::string::npos) {
            part = parsePart(rest.substr(0, dot));
            rest = rest.substr(dot + 1);
        } else {
            // With no dot left, the remaining text is read again for each further part, one
            // character shorter each time. "1.2.345" gives the parts 1, 2, 345 and 34, so 1000 +
            // 200 + 3450 + 34 = 4684.
            part = parsePart(rest);
            if (!rest.empty())
                rest.pop_back();
        }
    }
    // Each part lies within plus or minus INT_MAX, so the sum stays below 1111 times that and fits
    // int64_t before it is clamped.
    const int64_t sum = parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

void GUIReader::recordDesignSize(const std::string& fileName, const kiln::Size& size)
{
    // Width and height are two entries of one flat map: "ui.json" is stored under "ui.jsonwidth"
    // and "ui.jsonheight".
    _fileDesignSizes[fileName + "width"] = kiln::Value(size.width);
    _fileDesignSizes[fileName + "height"] = kiln::Value(size.height);
}

kiln::Size GUIReader::getDesignSize(const std::string& fileName) const
{
    const auto width = _fileDesignSizes.find(fileName + "width");
    const auto height = _fileDesignSizes.find(fileName + "height");
    if (width == _fileDesignSizes.end() || height == _fileDesignSizes.end())
        return kiln::Size::ZERO;
    return kiln::Size(width->second.asFloat(), height->second.asFloat());
}

kiln::ui::Widget* GUIReader::createWidgetFromFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    const std::string name = fileName;
    const std::string fullPath = kiln::FileUtils::getInstance()->fullPathForFilename(name);
    // The slash is kept, so "a/b/ui.json" gives "a/b/" and resource names can be appended
    // directly. A path without a slash gives an empty directory.
    const size_t slash = fullPath.rfind('/');
    _filePath = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);

    const std::string content = kiln::FileUtils::getInstance()->getStringFromFile(fullPath);
    JsonDocument document;
    if (!kiln::parseJson(document, content, kMaxDescriptionDepth))
        return nullptr;

    const char* version = DictionaryHelper::getInstance()->readString(document, "version");
    // The deleter calls release() instead of delete, so the reader's reference is given up however
    // the function is left.
    std::unique_ptr<WidgetPropertiesReader, void (*)(WidgetPropertiesReader*)> reader(
        nullptr, [](WidgetPropertiesReader* r) { r->release(); });
    if (version && parseVersionNumber(version) >= 250)
        reader.reset(new WidgetPropertiesReader0300());
    else
        reader.reset(new WidgetPropertiesReader0250());
    return reader->readWidgetTree(document, _filePath, name);
}

} // namespace kilnstudio
