#include "kiln/platform/ios/FileUtilsApple.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <tinyxml2.h>

namespace kiln {

namespace fs = std::filesystem;
using tinyxml2::XMLElement;
using tinyxml2::XMLPrinter;

namespace {

constexpr const char* kXmlSpace = " \t\r\n";

// The bundle's copy of a resource: a regular file under the bundle folder.
std::string bundleResource(const std::string& relativePath)
{
    std::error_code error;
    const fs::path path = fs::absolute(FileUtilsApple::fileLocations().bundleFolder(), error) / relativePath;
    return !error && fs::is_regular_file(path, error) ? path.string() : std::string();
}

bool existsAt(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// ---- reading property lists

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kXmlSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kXmlSpace) - first + 1);
}

template <typename Number>
bool parseNumber(std::string_view text, Number& number)
{
    text = trimmed(text);
    // Apple writes infinities as "+infinity"; from_chars takes no plus sign.
    if constexpr (std::is_floating_point_v<Number>) {
        if (text.starts_with('+'))
            text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Converts one value element. False when it is not a valid property-list
// value, which refuses the whole file; a date or data element is valid but
// has no value kind, and leaves `out` NONE.
bool readValue(const XMLElement& element, Value& out)
{
    const std::string_view name = element.Name();
    const char* text = element.GetText();
    const std::string_view content = text ? text : "";
    out = Value();
    if (name == "string") {
        out = Value(std::string(content));
    } else if (name == "integer") {
        long long number = 0;
        if (!parseNumber(content, number))
            return false;
        out = Value(static_cast<int>(number));
    } else if (name == "real") {
        double number = 0;
        if (!parseNumber(content, number))
            return false;
        out = Value(number);
    } else if (name == "true" || name == "false") {
        out = Value(name == "true");
    } else if (name == "array") {
        ValueVector items;
        for (const XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            Value item;
            if (!readValue(*child, item))
                return false;
            if (item.getType() != Value::Type::NONE)
                items.push_back(std::move(item));
        }
        out = Value(std::move(items));
    } else if (name == "dict") {
        ValueMap entries;
        for (const XMLElement* key = element.FirstChildElement(); key; key = key->NextSiblingElement()) {
            const XMLElement* valueElement = key->NextSiblingElement();
            Value item;
            if (std::strcmp(key->Name(), "key") != 0 || !valueElement || !readValue(*valueElement, item))
                return false;
            if (item.getType() != Value::Type::NONE)
                entries[key->GetText() ? key->GetText() : ""] = std::move(item);
            key = valueElement;
        }
        out = Value(std::move(entries));
    } else if (name != "date" && name != "data") {
        return false;
    }
    return true;
}

// The top value of a property-list file: the one element inside <plist> (or
// a bare top element). NONE when the file is missing, is not well-formed XML
// or is not a valid property list.
Value readPropertyList(const Data& data)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (data.isNull()
        || document.Parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()))
               != tinyxml2::XML_SUCCESS)
        return {};
    const XMLElement* top = document.RootElement();
    if (top && std::strcmp(top->Name(), "plist") == 0) {
        const XMLElement* inner = top->FirstChildElement();
        top = inner && !inner->NextSiblingElement() ? inner : nullptr;
    }
    Value result;
    if (!top || !readValue(*top, result))
        return {};
    return result;
}

// ---- writing property lists

bool hasPropertyListForm(const Value& value)
{
    switch (value.getType()) {
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INT_KEY_MAP:
        return false;
    default:
        return true;
    }
}

template <typename Real>
std::string realText(Real number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number > 0 ? "+infinity" : "-infinity";
    // The shortest text that reads back as the same number.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

void writeElement(XMLPrinter& printer, const char* name, const std::string& text)
{
    printer.OpenElement(name);
    // tinyxml2 reads a text of white space alone as no text at all; inside a
    // CDATA section it survives.
    const bool onlySpace = !text.empty() && text.find_first_not_of(kXmlSpace) == std::string::npos;
    printer.PushText(text.c_str(), onlySpace);
    printer.CloseElement();
}

void writeValue(XMLPrinter& printer, const Value& value);

void writeDict(XMLPrinter& printer, const ValueMap& map)
{
    std::vector<const ValueMap::value_type*> entries;
    for (const auto& entry : map) {
        if (hasPropertyListForm(entry.second))
            entries.push_back(&entry);
    }
    // Sorted keys give the same file for the same map.
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    printer.OpenElement("dict");
    for (const auto* entry : entries) {
        writeElement(printer, "key", entry->first);
        writeValue(printer, entry->second);
    }
    printer.CloseElement();
}

void writeValue(XMLPrinter& printer, const Value& value)
{
    switch (value.getType()) {
    case Value::Type::INTEGER:
        writeElement(printer, "integer", std::to_string(value.asInt()));
        break;
    case Value::Type::FLOAT:
        writeElement(printer, "real", realText(value.asFloat()));
        break;
    case Value::Type::DOUBLE:
        writeElement(printer, "real", realText(value.asDouble()));
        break;
    case Value::Type::BOOLEAN:
        printer.OpenElement(value.asBool() ? "true" : "false");
        printer.CloseElement();
        break;
    case Value::Type::STRING:
        writeElement(printer, "string", value.asString());
        break;
    case Value::Type::VECTOR:
        printer.OpenElement("array");
        for (const Value& item : value.asValueVector()) {
            if (hasPropertyListForm(item))
                writeValue(printer, item);
        }
        printer.CloseElement();
        break;
    case Value::Type::MAP:
        writeDict(printer, value.asValueMap());
        break;
    default:
        break;
    }
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Writes the file through a temporary one in the same folder, flushed to disk
// and then renamed over the target, so the target is either the old file or
// the complete new one, never a torn mix.
bool replaceFile(const std::string& fullPath, std::string_view contents)
{
    if (fullPath.empty())
        return false;
    std::string temporary = fullPath + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = writeAll(fd, contents) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), fullPath.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace

host::FileLocations& FileUtilsApple::fileLocations()
{
    static host::FileLocations locations;
    return locations;
}

bool FileUtilsApple::createDirectory(const std::string& path)
{
    if (path.empty() || existsAt(path))
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    return !error;
}

bool FileUtilsApple::removeFile(const std::string& path)
{
    // symlink_status, so that a link is removed itself, even a dangling one.
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return false;
    fs::remove_all(path, error);
    return !error;
}

std::string FileUtilsApple::getWritablePath()
{
    fs::path documents = fileLocations().documentsFolder();
    std::error_code error;
    if (fs::path absolute = fs::absolute(documents, error); !error)
        documents = std::move(absolute);
    // Appending an empty name ends the path in "/".
    return (documents / "").string();
}

ValueMap FileUtilsApple::getValueMapFromFile(const std::string& filename)
{
    Value top = readPropertyList(getDataFromFile(filename));
    return top.getType() == Value::Type::MAP ? std::move(top.asValueMap()) : ValueMap();
}

ValueVector FileUtilsApple::getValueVectorFromFile(const std::string& filename)
{
    Value top = readPropertyList(getDataFromFile(filename));
    return top.getType() == Value::Type::VECTOR ? std::move(top.asValueVector()) : ValueVector();
}

bool FileUtilsApple::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    XMLPrinter printer;
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.PushUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    writeDict(printer, dict);
    printer.CloseElement();
    // CStrSize counts the terminating zero.
    return replaceFile(fullPath, std::string_view(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)));
}

bool FileUtilsApple::isFileExistInternal(const std::string& path)
{
    if (path.empty())
        return false;
    return isAbsolutePath(path) ? existsAt(path) : !bundleResource(path).empty();
}

std::string FileUtilsApple::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename)
{
    if (filename.empty())
        return {};
    if (isAbsolutePath(directory)) {
        // Search paths end in "/", so the two join as they are.
        std::string path = directory + filename;
        return existsAt(path) ? path : std::string();
    }
    return bundleResource((fs::path(directory) / filename).string());
}

} // namespace kiln
