#pragma once
// The player's small settings store: named strings, integers, doubles,
// booleans and string lists, kept as one JSON object in a file of the
// documents folder ("UserDefaults.json").
//
// Changes stay in memory until `flush` (or the destructor) writes them. The
// write is atomic: the old file stays whole until the new one is complete on
// disk. A file that cannot be read or parsed is moved aside, kept for a look,
// and the store starts empty.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace host {

class UserDefaults {
public:
    static constexpr const char* kFileName = "UserDefaults.json";
    // The player's preferred languages, most preferred first ("en-GB", "pt-BR").
    static constexpr const char* kLanguagesKey = "AppleLanguages";

    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::filesystem::path& file() const { return _file; }

    // Each getter is empty when the key is absent or holds another kind of
    // value; getDouble also reads integers.
    bool has(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    std::optional<int64_t> getInteger(const std::string& key) const;
    std::optional<double> getDouble(const std::string& key) const;
    std::optional<bool> getBool(const std::string& key) const;
    std::optional<std::vector<std::string>> getStringArray(const std::string& key) const;

    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, int64_t value);
    // JSON has no infinities or NaN: such a value is refused with a log line.
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void setStringArray(const std::string& key, const std::vector<std::string>& value);
    void remove(const std::string& key);

    // Writes the store when it has changed. False, with a log line, when the
    // file could not be written; the changes are then still pending.
    bool flush();

    // "AppleLanguages" when it is set, else the languages of the environment.
    std::vector<std::string> preferredLanguages() const;

    // The player's region, as the phone's locale gives it: the region of the
    // "AppleLocale" setting ("de_DE" or "de-DE") when it is set (a setting
    // without a region means none), else of LC_ALL, LC_MESSAGES or LANG (the
    // first one set); two capital letters, empty when there is none.
    static constexpr const char* kLocaleKey = "AppleLocale";
    std::string regionCode() const;
    static std::string regionOfLocale(const std::string& locale);

    // The languages named by LANGUAGE, LC_ALL, LC_MESSAGES or LANG (the first
    // one set), as identifiers such as "pt-BR"; {"en"} for the C locale or none.
    static std::vector<std::string> languagesFromEnvironment();
    // One locale name as a language identifier: "pt_BR.UTF-8" gives "pt-BR",
    // "C" and "POSIX" give "en"; empty when the name is not a locale.
    static std::string languageFromLocale(const std::string& locale);

private:
    void load();
    void moveAside(const std::string& reason);
    void set(const std::string& key, rapidjson::Value& value);
    const rapidjson::Value* find(const std::string& key) const;

    std::filesystem::path _file;
    rapidjson::Document _values;
    bool _dirty = false;
};

} // namespace host
