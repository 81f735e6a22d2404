/*
 * Holds the current application object, starts the main loop once launching succeeds, and answers
 * questions about language, region and device. Language queries start from the first preferred
 * identifier in the user defaults, cut it to its leading component, and then either map that to a
 * LanguageType or copy two letters of it. Defaults and URL opening go through accessors that
 * prefer an installed replacement over a standard object built on first use. The shared pointers
 * are plain statics with no locking.
 */
#include "kiln/platform/Application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Host/FileLocations.h"
#include "Host/UrlOpener.h"
#include "Host/UserDefaults.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace kiln {

namespace {

Application* s_sharedApplication = nullptr;
// Replacements are borrowed, never deleted here, so each must outlive its use; setting null brings
// the standard object back.
host::UserDefaults* s_userDefaults = nullptr;
host::UrlOpener* s_urlOpener = nullptr;

host::UserDefaults& userDefaults()
{
    if (s_userDefaults)
        return *s_userDefaults;
    // Built only when first needed with no replacement installed, then kept until the program
    // exits.
    static host::UserDefaults standard(host::FileLocations().documentsFolder() / host::UserDefaults::kFileName);
    return standard;
}

host::UrlOpener& urlOpener()
{
    if (s_urlOpener)
        return *s_urlOpener;
    static host::UrlOpener standard;
    return standard;
}

// Only the text is lowered, so the part must already be lower case: "hk" is found in "zh-HK", but
// "HK" would never match.
bool containsIgnoringCase(const std::string& text, const char* part)
{
    const auto it = std::search(text.begin(), text.end(), part, part + std::strlen(part),
                                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != text.end();
}

struct LanguageCode {
    const char* code;
    LanguageType language;
};

constexpr LanguageCode kLanguageCodes[] = {
    {"en", LanguageType::ENGLISH},    {"fr", LanguageType::FRENCH},    {"it", LanguageType::ITALIAN},
    {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},   {"nl", LanguageType::DUTCH},
    {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},    {"ja", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE}, {"ar", LanguageType::ARABIC},
    {"nb", LanguageType::NORWEGIAN},  {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},
};

} // namespace

Application::Application()
{
    s_sharedApplication = this;
}

Application::~Application()
{
    // A later instance may have taken the slot; destroying an earlier one must not clear it.
    if (s_sharedApplication == this)
        s_sharedApplication = nullptr;
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

int Application::run()
{
    // When launching reports false the loop is not started, yet the result is still 0.
    if (applicationDidFinishLaunching())
        KLDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void Application::setAnimationInterval(double interval)
{
    KLDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

std::string Application::languageCodeOf(const std::string& identifier)
{
    // The language is the identifier's first component ("zh" of "zh-Hant-TW",
    // "pt" of "pt_BR").
    return identifier.substr(0, identifier.find_first_of("-_@."));
}

LanguageType Application::languageOfIdentifier(const std::string& identifier)
{
    const std::string code = languageCodeOf(identifier);
    if (code == "zh") {
        // A traditional script or region anywhere in the identifier decides,
        // even under the simplified script (zh-Hans-HK).
        for (const char* traditional : {"hant", "hk", "tw", "mo"}) {
            if (containsIgnoringCase(identifier, traditional))
                return LanguageType::TRADITIONAL_CHINESE;
        }
        return LanguageType::CHINESE;
    }
    // The match is exact: "pt_BR" is cut to "pt" and gives PORTUGUESE, while a code not in the
    // table, such as "sv", falls through to English.
    for (const LanguageCode& entry : kLanguageCodes) {
        if (code == entry.code)
            return entry.language;
    }
    return LanguageType::ENGLISH;
}

std::string Application::preferredLanguage()
{
    const std::vector<std::string> languages = userDefaults().preferredLanguages();
    return languages.empty() ? "en" : languages.front();
}

LanguageType Application::getCurrentLanguage()
{
    return languageOfIdentifier(preferredLanguage());
}

const char* Application::getCurrentLanguageCode()
{
    // Shared by all calls: the returned pointer stays valid, but the next call overwrites its
    // text.
    static char code[3];
    const std::string language = languageCodeOf(preferredLanguage());
    std::strncpy(code, language.c_str(), 2);
    // strncpy adds no terminator when it copies two full characters, as for "en".
    code[2] = '\0';
    return code;
}

ApplicationProtocol::Platform Application::getTargetPlatform()
{
    // An unset variable, or a value other than "pad", means iPhone.
    const char* device = std::getenv("MARLWICK_DEVICE");
    return device && std::strcmp(device, "pad") == 0 ? Platform::IPAD : Platform::IPHONE;
}

bool Application::openURL(const std::string& url)
{
    if (url.empty())
        return false;
    return urlOpener().open(url);
}

std::string Application::getCurrentRegionCode()
{
    return userDefaults().regionCode();
}

void Application::setUserDefaults(host::UserDefaults* defaults)
{
    s_userDefaults = defaults;
}

void Application::setUrlOpener(host::UrlOpener* opener)
{
    s_urlOpener = opener;
}

} // namespace kiln
