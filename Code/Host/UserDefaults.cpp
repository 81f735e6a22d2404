/*
 * Stores the player's settings as one JSON object, held in memory and written back to a file. The
 * constructor loads the file, the setters change memory and mark it dirty, and flush, which the
 * destructor also calls, writes only when something changed. A file that cannot be used is renamed
 * and the settings start empty. Getters return nothing when a key is missing or holds another
 * type, so callers choose their own default. The language and region queries look at stored
 * settings first and then at the environment's locale variables.
 */
#include "Host/UserDefaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Host/AtomicFile.h"
#include "Host/Log.h"
#include "kiln/base/JsonText.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Refers to the key's characters without copying them, which is enough for a lookup. A name that
// stays in the document must be copied instead, as set does.
rapidjson::Value::StringRefType keyRef(const std::string& key)
{
    return rapidjson::StringRef(key.data(), key.size());
}

// "pt_BR.UTF-8" → {"pt", "BR"}: the codeset and modifier go, the rest splits
// at underscores.
std::vector<std::string> localeParts(const std::string& locale)
{
    // Without a '.' or '@', find_first_of gives npos and substr keeps the whole name. An empty
    // locale yields no parts at all.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    std::stringstream stream(name);
    for (std::string part; std::getline(stream, part, '_');)
        parts.push_back(part);
    return parts;
}

bool isLetters(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
}

bool isLettersOrDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace

UserDefaults::UserDefaults(fs::path file)
    : _file(std::move(file))
{
    // Lookups and AddMember need an object, and a new document is null. This must come before
    // load, which leaves the values alone when there is no usable file.
    _values.SetObject();
    load();
}

UserDefaults::~UserDefaults()
{
    // The last chance to save. A failure here is only logged, so code that must know the outcome
    // calls flush itself.
    flush();
}

void UserDefaults::load()
{
    std::error_code error;
    if (!fs::exists(_file, error))
        return;
    std::ifstream in(_file, std::ios::binary);
    std::string text;
    if (in.is_open())
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        moveAside(std::string("they cannot be read: ") + std::strerror(errno));
        return;
    }
    // Parsed into a document of its own, so a failure halfway leaves the empty object in place.
    // Full precision makes doubles come back exactly as they were stored.
    rapidjson::Document parsed;
    kiln::parseJson<rapidjson::kParseFullPrecisionFlag>(parsed, text.data(), text.size());
    if (parsed.HasParseError()) {
        moveAside(std::string("they are not valid JSON (") + rapidjson::GetParseError_En(parsed.GetParseError())
                  + " at offset " + std::to_string(parsed.GetErrorOffset()) + ")");
        return;
    }
    if (!parsed.IsObject()) {
        moveAside("they do not hold a JSON object");
        return;
    }
    // Swaps the allocator along with the contents, so the loaded values keep the memory they live
    // in. The dirty flag stays off, as memory and file now agree.
    _values.Swap(parsed);
}

void UserDefaults::moveAside(const std::string& reason)
{
    // Never overwrite an earlier casualty: it may be the one with the data.
    fs::path aside = _file.string() + ".corrupt";
    std::error_code error;
    // Tries ".corrupt", then ".corrupt-1", ".corrupt-2" and so on until a name is free.
    for (int n = 1; fs::exists(aside, error); ++n)
        aside = _file.string() + ".corrupt-" + std::to_string(n);
    fs::rename(_file, aside, error);
    if (error)
        host::log("user defaults %s are ignored, as %s; moving them aside to %s failed: %s", _file.c_str(),
                  reason.c_str(), aside.c_str(), error.message().c_str());
    else
        host::log("user defaults %s are ignored, as %s; kept as %s, starting empty", _file.c_str(),
                  reason.c_str(), aside.c_str());
}

const rapidjson::Value* UserDefaults::find(const std::string& key) const
{
    auto it = _values.FindMember(keyRef(key));
    return it == _values.MemberEnd() ? nullptr : &it->value;
}

bool UserDefaults::has(const std::string& key) const
{
    return find(key) != nullptr;
}

std::optional<std::string> UserDefaults::getString(const std::string& key) const
{
    const rapidjson::Value* value = find(key);
    if (!value || !value->IsString())
        return std::nullopt;
    return std::string(value->GetString(), value->GetStringLength());
}

std::optional<int64_t> UserDefaults::getInteger(const std::string& key) const
{
    const rapidjson::Value* value = find(key);
    // A number stored as a double does not count, even a whole one: 5.0 is written as "5.0" and
    // gives nothing here. The other way round works, as getDouble accepts integers.
    if (!value || !value->IsInt64())
        return std::nullopt;
    return value->GetInt64();
}

std::optional<double> UserDefaults::getDouble(const std::string& key) const
{
    const rapidjson::Value* value = find(key);
    if (!value || !value->IsNumber())
        return std::nullopt;
    return value->GetDouble();
}

std::optional<bool> UserDefaults::getBool(const std::string& key) const
{
    const rapidjson::Value* value = find(key);
    if (!value || !value->IsBool())
        return std::nullopt;
    return value->GetBool();
}

std::optional<std::vector<std::string>> UserDefaults::getStringArray(const std::string& key) const
{
    const rapidjson::Value* value = find(key);
    if (!value || !value->IsArray())
        return std::nullopt;
    std::vector<std::string> strings;
    for (const rapidjson::Value& item : value->GetArray()) {
        // One item that is no string rejects the whole list rather than shortening it. An empty
        // array is valid and gives an empty list.
        if (!item.IsString())
            return std::nullopt;
        strings.emplace_back(item.GetString(), item.GetStringLength());
    }
    return strings;
}

// Takes over the value: RapidJSON assignment and AddMember move it and leave the caller's null.
// Strings and arrays inside it must therefore come from this document's allocator, as the setters
// arrange. Marks the settings dirty even if the new value equals the old.
void UserDefaults::set(const std::string& key, rapidjson::Value& value)
{
    auto it = _values.FindMember(keyRef(key));
    if (it != _values.MemberEnd()) {
        it->value = value;
    } else {
        // Copies the key, since the caller's string may be gone long before the document is.
        rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), _values.GetAllocator());
        _values.AddMember(name, value, _values.GetAllocator());
    }
    _dirty = true;
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    rapidjson::Value json(value.data(), static_cast<rapidjson::SizeType>(value.size()), _values.GetAllocator());
    set(key, json);
}

void UserDefaults::setInteger(const std::string& key, int64_t value)
{
    rapidjson::Value json(value);
    set(key, json);
}

void UserDefaults::setDouble(const std::string& key, double value)
{
    // JSON has no form for infinity or NaN, and the writer would stop at one, leaving the output
    // cut off. The old value, if there is one, stays.
    if (!std::isfinite(value)) {
        host::log("user default %s not set: %g cannot be stored", key.c_str(), value);
        return;
    }
    rapidjson::Value json(value);
    set(key, json);
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    rapidjson::Value json(value);
    set(key, json);
}

void UserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value)
{
    auto& allocator = _values.GetAllocator();
    rapidjson::Value json(rapidjson::kArrayType);
    for (const std::string& item : value)
        json.PushBack(rapidjson::Value(item.data(), static_cast<rapidjson::SizeType>(item.size()), allocator),
                      allocator);
    set(key, json);
}

void UserDefaults::remove(const std::string& key)
{
    // EraseMember keeps the order of the remaining members, so the file's layout holds steady.
    // Removing a missing key causes no write.
    if (_values.EraseMember(keyRef(key)))
        _dirty = true;
}

bool UserDefaults::flush()
{
    if (!_dirty)
        return true;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    _values.Accept(writer);
    std::error_code error;
    // An error here is not checked, because the write that follows fails and is logged if the
    // directory is missing.
    fs::create_directories(_file.parent_path(), error);
    if (!writeFileAtomically(_file, std::string(buffer.GetString(), buffer.GetSize()) + "\n")) {
        host::log("user defaults could not be written to %s: %s", _file.c_str(), std::strerror(errno));
        return false;
    }
    // Cleared only after a successful write, so a failed flush is tried again by the next one.
    _dirty = false;
    return true;
}

std::vector<std::string> UserDefaults::preferredLanguages() const
{
    // A stored list wins even if it is empty; the environment counts only when there is no valid
    // list.
    if (auto languages = getStringArray(kLanguagesKey))
        return *languages;
    return languagesFromEnvironment();
}

std::vector<std::string> UserDefaults::languagesFromEnvironment()
{
    // Goes from the strongest variable to the weakest and stops at the first that yields a usable
    // language. LANGUAGE="de:en_GB" gives "de" and "en-GB"; if none of its entries can be read,
    // LC_ALL is tried next.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // LANGUAGE alone may list several, separated by colons.
        std::vector<std::string> languages;
        std::stringstream stream(value);
        for (std::string locale; std::getline(stream, locale, ':');) {
            std::string language = languageFromLocale(locale);
            if (!language.empty())
                languages.push_back(language);
            if (std::strcmp(name, "LANGUAGE") != 0)
                break;
        }
        if (!languages.empty())
            return languages;
    }
    return {"en"};
}

std::string UserDefaults::regionCode() const
{
    // A stored locale decides even when it names no region, and the result is then empty. The same
    // holds for the first variable below that is set: LANG is not asked when LC_ALL is "C".
    if (std::optional<std::string> locale = getString(kLocaleKey))
        return regionOfLocale(*locale);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return regionOfLocale(value);
    }
    return {};
}

std::string UserDefaults::regionOfLocale(const std::string& locale)
{
    // Both the POSIX form (de_DE) and the phone's identifiers (de-DE).
    std::string posix = locale;
    // languageFromLocale splits at underscores only, so "zh-Hant-TW" becomes "zh_Hant_TW" first.
    // It comes back with hyphens and normalised case, and the loop below picks "TW".
    std::replace(posix.begin(), posix.end(), '-', '_');
    const std::string identifier = languageFromLocale(posix);
    std::stringstream stream(identifier);
    std::string part;
    bool first = true;
    while (std::getline(stream, part, '-')) {
        // The first part is skipped because a language such as "pt" also has two letters. Scripts
        // are too long to match, and a numeric area such as "419" fails the letter test, so
        // "es-419" has no region.
        if (!first && part.size() == 2 && isLetters(part))
            return part; // already in capitals
        first = false;
    }
    return {};
}

// Builds a hyphenated identifier, so "pt_BR.UTF-8" becomes "pt-BR". Returns an empty string for a
// locale it cannot read, which callers treat as no language.
std::string UserDefaults::languageFromLocale(const std::string& locale)
{
    std::vector<std::string> parts = localeParts(locale);
    if (parts.empty())
        return {};
    // Has to come before the length check, which would refuse the single letter "C". "C.UTF-8"
    // also ends up here, as its codeset is already gone.
    if (parts.size() == 1 && (parts[0] == "C" || parts[0] == "POSIX"))
        return "en";
    std::string& language = parts[0];
    if (language.size() < 2 || language.size() > 3 || !isLetters(language))
        return {};
    std::string identifier;
    for (char c : language)
        identifier += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string part = parts[i];
        // An empty part fails too, so "en__US" is refused as a whole.
        if (!isLettersOrDigits(part))
            return {};
        // Regions are written in capitals ("BR"), scripts capitalised ("Hant").
        for (size_t c = 0; c < part.size(); ++c) {
            const auto ch = static_cast<unsigned char>(part[c]);
            // Four characters are taken as a script and keep only the first capital, so "HANT"
            // becomes "Hant". Other lengths go to capitals throughout, and digits stay as they
            // are.
            part[c] = static_cast<char>(part.size() == 4 && c > 0 ? std::tolower(ch) : std::toupper(ch));
        }
        identifier += "-" + part;
    }
    return identifier;
}

} // namespace host
