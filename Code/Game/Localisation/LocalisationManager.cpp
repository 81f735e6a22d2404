/*
 * Holds the texts and fonts of one language at a time and makes labels with them. create picks the
 * language, from the stored setting or else from the device, and then loads the string table and
 * the fonts. SetLanguage repeats both loads, because each depends on miCurrentLanguage. Texts are
 * read through Lookup, which lowers the key and always returns something to show; plural forms and
 * random village names only build or choose a key and then go the same way. The chosen language is
 * written back to Settings.
 */
#include "Localisation/LocalisationManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "Data/TableReader.h"
#include "Helpers/GameRandom.h"
#include "Host/UserDefaults.h"
#include "Settings/Settings.h"
#include "Profile/Profile.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/Application.h"
#include "kiln/renderer/Types.h"

namespace {

// Null until create has run and again after destroyForTests, so getInstance can return null.
LocalisationManager* gLocalisation = nullptr;

constexpr const char* kBaseFont = "AmericanTypewriter";
constexpr const char* kBaseFontRussian = "AmericanTypewriter-Condensed";
constexpr const char* kBoldFont = "AmericanTypewriter-CondensedBold";

struct FontRow {
    bool bold;
    int size;
};

// The place of a row is its FontConfigType value, as LoadFonts copies the rows by index. Moving a
// row gives another font to every label of that type.
constexpr FontRow kFontRows[kFontConfigCount] = {
    {false, 18}, {true, 18}, {false, 20}, {true, 20}, {false, 24}, {true, 24},
    {false, 30}, {true, 30}, {false, 40}, {true, 40}, {true, 65},
};

// Changes only A to Z, independent of the system's locale. The bytes of other letters in UTF-8
// stay as they are.
void lowerAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

// The label settings both ways of making a label share: premultiplied
// blending, and a sharper rendering on the big high-density screens.
void finishLabel(kiln::Label* label)
{
    label->setBlendFunc(kiln::BlendFunc::ALPHA_PREMULTIPLIED);
    label->setOpacityModifyRGB(true);
    // Without Settings the label keeps its normal rendering scale.
    const Settings* settings = Settings::getInstance();
    if (settings && settings->miScreenClass == 3 && (settings->miDeviceKind == 2 || settings->miDeviceKind == 3))
        label->setSystemFontRenderScale(2.f);
}

} // namespace

LocalisationManager::LocalisationManager()
{
    mEnabled.fill(true);
    // A disabled language is refused as a stored or chosen language, is skipped by
    // GetNextEnabledLanguage, and falls back to English when the device asks for it.
    mEnabled[kLanguageKorean] = false;
}

// Only the first call has an effect. The language has to be settled before the loads, which read
// their columns and font names by it.
void LocalisationManager::create()
{
    if (gLocalisation)
        return;
    gLocalisation = new LocalisationManager();
    Settings* settings = Settings::getInstance();
    // Without Settings the value is -1, which stands for nothing stored and leads to detection
    // without a log line.
    const int stored = settings ? settings->miCurrentLanguage : -1;
    if (stored >= 0 && stored < kSupportedLanguageCount && gLocalisation->IsLanguageEnabled(stored)) {
        gLocalisation->miCurrentLanguage = stored;
    } else {
        // A stored language the game cannot show (out of range, or one that
        // has since been disabled) is detected again instead of indexing
        // past the texts.
        if (stored != -1)
            kiln::log("LocalisationManager: stored language %d is not available, detecting the device's", stored);
        // Detection also writes its result to Settings, so an unavailable stored language is
        // replaced.
        gLocalisation->DetectLanguage();
    }
    gLocalisation->LoadStringDatabase(kStringDatabase);
    gLocalisation->LoadFonts();
}

LocalisationManager* LocalisationManager::getInstance()
{
    return gLocalisation;
}

void LocalisationManager::destroyForTests()
{
    delete gLocalisation;
    gLocalisation = nullptr;
}

bool LocalisationManager::IsLanguageEnabled(int language) const
{
    return language >= 0 && language < kSupportedLanguageCount && mEnabled[static_cast<size_t>(language)];
}

// Gives a language the game can show: both an unknown device language and a disabled one end at
// English.
int LocalisationManager::LanguageOfDevice(kiln::LanguageType deviceLanguage) const
{
    int language = -1;
    switch (deviceLanguage) {
    case kiln::LanguageType::ENGLISH: language = kLanguageEnglish; break;
    case kiln::LanguageType::CHINESE: language = kLanguageChineseSimplified; break;
    case kiln::LanguageType::TRADITIONAL_CHINESE: language = kLanguageChineseTraditional; break;
    case kiln::LanguageType::FRENCH: language = kLanguageFrench; break;
    case kiln::LanguageType::ITALIAN: language = kLanguageItalian; break;
    case kiln::LanguageType::GERMAN: language = kLanguageGerman; break;
    case kiln::LanguageType::SPANISH: language = kLanguageSpanish; break;
    case kiln::LanguageType::RUSSIAN: language = kLanguageRussian; break;
    case kiln::LanguageType::KOREAN: language = kLanguageKorean; break;
    case kiln::LanguageType::POLISH: language = kLanguagePolish; break;
    default:
        kiln::log("Locale (%d) not supported, fallback to English", static_cast<int>(deviceLanguage));
        return kLanguageEnglish;
    }
    if (!IsLanguageEnabled(language)) {
        kiln::log("SupportedLanguage::%d not enabled, fallback to English", language);
        return kLanguageEnglish;
    }
    return language;
}

// English is the starting value and remains when the environment names no language. Of several,
// only the first is tried.
int LocalisationManager::DetectLanguage()
{
    kiln::LanguageType device = kiln::LanguageType::ENGLISH;
    if (kiln::Application* application = kiln::Application::getInstance()) {
        device = application->getCurrentLanguage();
    } else {
        // Before the application exists (tools, tests): the environment's.
        const std::vector<std::string> languages = host::UserDefaults::languagesFromEnvironment();
        if (!languages.empty())
            device = kiln::Application::languageOfIdentifier(languages.front());
    }
    miCurrentLanguage = LanguageOfDevice(device);
    if (Settings* settings = Settings::getInstance())
        settings->miCurrentLanguage = miCurrentLanguage;
    return miCurrentLanguage;
}

// Replaces all texts by those of the current language. With a language out of range the table
// stays empty, and Lookup then returns the keys themselves.
void LocalisationManager::LoadStringDatabase(const std::string& path)
{
    mTexts.clear();
    if (miCurrentLanguage < 0 || miCurrentLanguage >= kSupportedLanguageCount)
        return;
    // A row holds the key and then two cells for each language, its main and its alternative text.
    // Language 0 reads cells 1 and 2, language 3 reads cells 7 and 8.
    const size_t mainCell = static_cast<size_t>(2 * miCurrentLanguage + 1);
    // Rows end at LF, CR or CR LF alike, as in every table of the game.
    const std::vector<std::string> rows = SplitRows(ReadFileToString(path));
    // Row 0 holds the column headings and is skipped.
    for (size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> cells;
        SplitTokens('|', rows[i], cells, SplitMode::Exact);
        if (cells.empty())
            continue;
        // The key is stored as written, while Lookup searches in lower case, so keys in the table
        // have to be in lower case to be found.
        std::string key = RemoveCharacter(cells[0], '"');
        if (key.empty())
            continue;
        // A row short of the language's cells has no text for it rather
        // than reading past its cells.
        TextEntry entry;
        if (mainCell < cells.size())
            entry.mainText = RemoveCharacter(cells[mainCell], '"');
        if (mainCell + 1 < cells.size())
            entry.alternativeText = RemoveCharacter(cells[mainCell + 1], '"');
        // When a key appears twice, the first row stays and the later one is ignored.
        mTexts.emplace(std::move(key), std::move(entry));
    }
}

void LocalisationManager::LoadFonts()
{
    // Only the plain font differs for Russian; the bold one is the same for all languages.
    const char* base = miCurrentLanguage == kLanguageRussian ? kBaseFontRussian : kBaseFont;
    for (int i = 0; i < kFontConfigCount; ++i) {
        mFonts[static_cast<size_t>(i)].fontName = kFontRows[i].bold ? kBoldFont : base;
        mFonts[static_cast<size_t>(i)].fontSize = kFontRows[i].size;
        mFonts[static_cast<size_t>(i)].ttfConfig = kiln::TTFConfig();
    }
}

// Lowers the caller's string in place. A key without a row is returned itself, which makes it
// visible on the screen, and a row with no text gives kNoText. The two flags act alike: either one
// prefers the alternative text, and both fall back to the main text when there is none.
std::string LocalisationManager::Lookup(std::string& key, bool preferAlternative, bool alternativeOnly)
{
    lowerAscii(key);
    auto it = mTexts.find(key);
    if (it == mTexts.end())
        return key;
    const TextEntry& entry = it->second;
    if ((preferAlternative || alternativeOnly) && !entry.alternativeText.empty())
        return entry.alternativeText;
    if (!entry.mainText.empty())
        return entry.mainText;
    return kNoText;
}

std::string LocalisationManager::GetText(std::string& key)
{
    return Lookup(key, miUseAlternativeText == 1, false);
}

std::string LocalisationManager::GetText(const char* key)
{
    // The other GetText changes the string it is given, so it gets a copy; a null key is treated
    // as an empty one.
    std::string copy = key ? key : "";
    return GetText(copy);
}

std::string LocalisationManager::GetMainText(std::string& key)
{
    return Lookup(key, false, false);
}

std::string LocalisationManager::GetAlternativeText(std::string& key)
{
    return Lookup(key, false, true);
}

// Searches for the key exactly as given. A caller has to lower it first, as GetTextForCount does.
bool LocalisationManager::HasText(const std::string& key) const
{
    return mTexts.count(key) != 0;
}

// Returns the ending of the key to look for, or nothing when the plain key already holds the right
// form. Russian gives "one" for 1 and 21, "few" for 22 and nothing for 5 or 11.
const char* LocalisationManager::PluralForm(int language, long long count)
{
    // Negative counts take the form of their size, so -1 reads like 1.
    const long long n = count < 0 ? -count : count;
    const long long units = n % 10;
    const long long tens = n % 100;
    // Endings 2 to 4 count as few, except for 12 to 14. The last two digits are tested so that 112
    // is excluded as well, while 102 and 122 are not.
    const bool fewEnding = units >= 2 && units <= 4 && (tens < 12 || tens > 14);
    switch (language) {
    case kLanguageRussian:
        if (units == 1 && tens != 11)
            return "one";
        return fewEnding ? "few" : "";
    case kLanguagePolish:
        // In Polish only 1 itself is singular: 21 gets the plain form here, whereas in Russian it
        // counts as one.
        if (n == 1)
            return "one";
        return fewEnding ? "few" : "";
    case kLanguageFrench:
        // French uses the singular for 0 too.
        return n <= 1 ? "one" : "";
    case kLanguageChineseSimplified:
    case kLanguageChineseTraditional:
    case kLanguageKorean:
        return "";
    default:
        return n == 1 ? "one" : "";
    }
}

// Tries the key with its plural ending first: "apple" with 22 in Russian looks for "apple_few". If
// the table has no such row the plain key is used, so a text needs extra rows only where its forms
// differ.
std::string LocalisationManager::GetTextForCount(const std::string& key, long long count)
{
    std::string lowered = key;
    lowerAscii(lowered);
    const char* form = PluralForm(miCurrentLanguage, count);
    if (*form) {
        std::string counted = lowered + "_" + form;
        if (HasText(counted))
            return GetText(counted);
    }
    return GetText(lowered);
}

// An unavailable language is ignored, and so is the current one, so this can't be used to force a
// reload. Labels that already exist are not changed here.
void LocalisationManager::SetLanguage(int language)
{
    if (language == miCurrentLanguage || !IsLanguageEnabled(language))
        return;
    miCurrentLanguage = language;
    if (Settings* settings = Settings::getInstance())
        settings->miCurrentLanguage = language;
    LoadStringDatabase(kStringDatabase);
    LoadFonts();
}

// Looks at up to nine languages after the current one, wrapping around at the end, and stays at
// the current one if none of them is enabled.
int LocalisationManager::GetNextEnabledLanguage() const
{
    for (int i = miCurrentLanguage + 1; i <= miCurrentLanguage + 9; ++i) {
        // The count is added and the remainder taken again because % keeps the sign in C++; a
        // negative current language would otherwise give a negative index.
        const int language = ((i % kSupportedLanguageCount) + kSupportedLanguageCount) % kSupportedLanguageCount;
        if (IsLanguageEnabled(language))
            return language;
    }
    return miCurrentLanguage;
}

const LocalisationManager::FontConfig& LocalisationManager::GetFontConfig(FontConfigType type) const
{
    // A type out of range takes the first row, the plain font of size 18, instead of reading past
    // the array.
    const int index = type >= 0 && type < kFontConfigCount ? type : 0;
    return mFonts[static_cast<size_t>(index)];
}

kiln::TTFConfig LocalisationManager::GetTTFConfig(FontConfigType type) const
{
    return GetFontConfig(type).ttfConfig;
}

// Measures the words at the wanted size, each on a line of its own, and scales the size down by
// the widest. The words of a text keep their order in the measured text, but its lines have
// nothing to do with the lines later drawn.
float LocalisationManager::FontSizeForWholeWords(const std::string& text, const std::string& fontName, float size,
                                                 unsigned int maxLineWidth)
{
    if (maxLineWidth == 0 || text.empty())
        return size;
    // The runs a line may not break: words between blanks, with every Han,
    // kana and hangul sign a run of its own (those lines break anywhere).
    std::u16string units;
    if (!kiln::StringUtils::UTF8ToUTF16(text, units))
        return size;
    std::u16string runs;
    bool open = false;
    for (char16_t unit : units) {
        const bool blank = kiln::StringUtils::isUnicodeSpace(unit);
        const bool cjk = kiln::StringUtils::isCJKUnicode(unit);
        // Signs that may break anywhere are left out of the measured text, because one sign alone
        // is not expected to fill a line. They still end the word before them.
        if (blank || cjk) {
            // Only the end of a word adds a line, so several blanks in a row don't leave empty
            // lines.
            if (open)
                runs += u'\n';
            open = false;
            continue;
        }
        runs += unit;
        open = true;
    }
    std::string probeText;
    // A text made only of blanks or of such signs has nothing to measure and keeps its size.
    if (runs.empty() || !kiln::StringUtils::UTF16ToUTF8(runs, probeText))
        return size;
    kiln::Label* probe = kiln::Label::createWithSystemFont(probeText, fontName, size, kiln::Size::ZERO,
                                                           kiln::TextHAlignment::LEFT, kiln::TextVAlignment::TOP);
    const float widest = probe ? probe->getContentSize().width : 0.0f;
    // Also covers a label that could not be made: its width counts as 0, so the size is kept and
    // the division below never sees a zero. Otherwise, size 30 with a widest word of 250 and a
    // limit of 195 gives 23.4 and so 23. The size never goes below 8 this way, even if the word is
    // then still too wide.
    if (widest <= static_cast<float>(maxLineWidth))
        return size;
    // A whole-number size, just small enough.
    return std::max(8.0f, std::floor(size * static_cast<float>(maxLineWidth) / widest));
}

// Takes the finished text, not a key. A maxLineWidth of 0 leaves the size of the font row
// unchanged.
kiln::Label* LocalisationManager::CreateLabel(const std::string& text, FontConfigType type,
                                              kiln::TextHAlignment alignment, unsigned int maxLineWidth)
{
    const FontConfig& font = GetFontConfig(type);
    // A word longer than the line is drawn smaller rather than broken in two.
    const float size = FontSizeForWholeWords(text, font.fontName, static_cast<float>(font.fontSize), maxLineWidth);
    kiln::Label* label = kiln::Label::createWithSystemFont(text, font.fontName, size, kiln::Size::ZERO,
                                                           kiln::TextHAlignment::LEFT, kiln::TextVAlignment::TOP);
    if (!label)
        return nullptr;
    label->setMaxLineWidth(maxLineWidth);
    // Sets the horizontal alignment only; the vertical one is read from the label and handed back.
    label->setAlignment(alignment, label->getVerticalAlignment());
    finishLabel(label);
    return label;
}

// Sets the row's full size without fitting it to the words, so a size that CreateLabel made
// smaller is lost here.
void LocalisationManager::ApplyFontConfig(kiln::Label* label, FontConfigType type)
{
    if (!label)
        return;
    const FontConfig& font = GetFontConfig(type);
    label->setSystemFontName(font.fontName);
    label->setSystemFontSize(static_cast<float>(font.fontSize));
    finishLabel(label);
}

// Picks a name not yet handed out and notes its id, so names repeat only after all have been used.
// The names file is read on every call, and without a usable row the result is empty.
std::string LocalisationManager::GetRandomPlaceholderVillageName()
{
    std::map<int, std::string> names;
    const std::vector<std::string> rows = SplitRows(ReadFileToString(kVillageNames));
    for (size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> cells;
        SplitTokens(',', rows[i], cells, SplitMode::Exact);
        int id = 0;
        // Each row needs a whole-number id and a key that isn't empty. Bad rows are logged and
        // skipped, and the rest still count.
        if (cells.size() < 2 || !ParseStrictInt(cells[0], id) || cells[1].empty()) {
            kiln::log("LocalisationManager: %s row %zu is not an id and a key; skipped", kVillageNames, i);
            continue;
        }
        names.emplace(id, cells[1]);
    }
    if (names.empty())
        return std::string();

    // The names handed out are the profile's; before the loading has made a
    // profile they are remembered here.
    static std::set<int> usedBeforeProfile;
    Profile* profile = Profile::getInstance();
    // A reference, so the id noted below goes straight into the profile's own set.
    std::set<int>& used = profile ? profile->UsedVillagesNamesIds : usedBeforeProfile;
    size_t usedHere = 0;
    // Counts only used ids that are still in the file. With names 1, 2 and 3 and the used ids 1, 2
    // and 9 this gives 2, so name 3 is still free; the plain size of the set would wrongly say
    // that all are used.
    for (int id : used)
        usedHere += names.count(id);
    if (usedHere < names.size()) {
        for (int id : used)
            names.erase(id);
    } else {
        kiln::log("LocalisationManager::GetRandomPlaceholderVillageName used all village names");
        // The names were not erased in this case, so the whole list is available again and the set
        // starts afresh.
        used.clear();
    }
    auto it = names.begin();
    // At least one name is left in both cases above, so the remainder never divides by zero.
    std::advance(it, GameRandom::Next() % static_cast<int>(names.size()));
    used.insert(it->first);
    // GetText lowers the string it is given, so it works on a copy of the key.
    std::string key = it->second;
    return GetText(key);
}
