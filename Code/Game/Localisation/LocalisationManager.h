#pragma once
// Texts in the player's language and the fonts to show them with. The texts
// come from "Config/stringdb.csv" (a main form and an alternative form for a
// female player per language), the placeholder village names from
// "Config/village_names.csv". Main thread only.
#include <array>
#include <map>
#include <string>

#include "kiln/2d/FontAtlasCache.h"
#include "kiln/base/FontDefinition.h"
#include "kiln/platform/ApplicationProtocol.h"

namespace kiln {
class Label;
}

enum SupportedLanguage : int {
    kLanguageEnglish = 0,
    kLanguageGerman = 1,
    kLanguagePolish = 2,
    kLanguageKorean = 3, // no texts: never chosen
    kLanguageFrench = 4,
    kLanguageChineseSimplified = 5,
    kLanguageChineseTraditional = 6,
    kLanguageRussian = 7,
    kLanguageSpanish = 8,
    kLanguageItalian = 9,
    kSupportedLanguageCount = 10,
};

enum FontConfigType : int {
    kFontConfig18 = 0,
    kFontConfig18Bold = 1,
    kFontConfig20 = 2,
    kFontConfig20Bold = 3,
    kFontConfig24 = 4,
    kFontConfig24Bold = 5,
    kFontConfig30 = 6,
    kFontConfig30Bold = 7,
    kFontConfig40 = 8,
    kFontConfig40Bold = 9,
    kFontConfig65Bold = 10,
    kFontConfigCount = 11,
};

class LocalisationManager {
public:
    static constexpr const char* kStringDatabase = "Config/stringdb.csv";
    static constexpr const char* kVillageNames = "Config/village_names.csv";
    static constexpr const char* kNoText = "!!NO_TEXT!!";

    struct TextEntry {
        std::string mainText;
        std::string alternativeText;
    };

    struct FontConfig {
        std::string fontName;
        int fontSize = 0;
        kiln::TTFConfig ttfConfig; // always the engine's defaults
    };

    static void create();
    static LocalisationManager* getInstance();
    // Tests only: the manager otherwise lives until the process ends.
    static void destroyForTests();

    // The key is lower-cased in place (ASCII letters only); a key the table
    // does not hold comes back as itself, lower-cased.
    std::string GetText(std::string& key);
    std::string GetText(const char* key);
    std::string GetMainText(std::string& key);
    std::string GetAlternativeText(std::string& key);
    // Exactly as given, no lower-casing.
    bool HasText(const std::string& key) const;

    // The form a language gives the word after a count: "one" (English,
    // German, Spanish, Italian, Polish and Russian 1, French 0 and 1;
    // Russian 21, 31 ... too), "few" (Russian and Polish 2 to 4, 22 to 24 ...
    // but not 12 to 14), or empty for the general plural (Chinese and Korean
    // have no other).
    static const char* PluralForm(int language, long long count);
    // The text of the key that follows a count: the key + "_" + the count's
    // form when the table holds that row, else the key's own text (the
    // general plural).
    std::string GetTextForCount(const std::string& key, long long count);

    void SetLanguage(int language);
    int GetNextEnabledLanguage() const;
    int GetCurrentLanguage() const { return miCurrentLanguage; }
    bool IsLanguageEnabled(int language) const;
    // Male players get the main texts, the others the alternative ones.
    void SetPlayerSex(bool male) { miUseAlternativeText = male ? 0 : 1; }
    bool UsesAlternativeText() const { return miUseAlternativeText == 1; }

    // A system-font label of the configuration; autoreleased; null when the
    // engine cannot make it.
    kiln::Label* CreateLabel(const std::string& text, FontConfigType type, kiln::TextHAlignment alignment,
                             unsigned int maxLineWidth);
    void ApplyFontConfig(kiln::Label* label, FontConfigType type);
    // The font size at which every word of the text fits a line of
    // maxLineWidth (CJK text may break anywhere); the size itself when it does
    // or when nothing wraps (maxLineWidth 0).
    static float FontSizeForWholeWords(const std::string& text, const std::string& fontName, float size,
                                       unsigned int maxLineWidth);
    kiln::TTFConfig GetTTFConfig(FontConfigType type) const;
    const FontConfig& GetFontConfig(FontConfigType type) const;

    // A name for a new village not handed out before, as a text of the
    // current language; empty when there are no names.
    std::string GetRandomPlaceholderVillageName();

    // The device's language as a SupportedLanguage (English for the others),
    // with its log lines; a language that is not enabled gives English.
    int DetectLanguage();
    int LanguageOfDevice(kiln::LanguageType deviceLanguage) const;
    void LoadStringDatabase(const std::string& path);
    void LoadFonts();

    size_t TextCount() const { return mTexts.size(); }

private:
    LocalisationManager();

    std::string Lookup(std::string& key, bool preferAlternative, bool alternativeOnly);

    std::array<bool, kSupportedLanguageCount> mEnabled{};
    int miUseAlternativeText = 1;
    int miCurrentLanguage = -1;
    std::map<std::string, TextEntry> mTexts;
    std::array<FontConfig, kFontConfigCount> mFonts;
};
