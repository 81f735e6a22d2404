// Texts by key in the player's language, language detection from the
// preferred languages, fonts and labels, placeholder village names, and the
// bundle's own string table.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Helpers/GameRandom.h"
#include "Host/UserDefaults.h"
#include "Localisation/LocalisationManager.h"
#include "Settings/Settings.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/Device.h"
#include "kiln/platform/FileUtils.h"
#include "rendering/DirectorGLFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The least that kiln accepts as an application. The tests that detect the language from the
// device keep one alive on the stack while the manager is made; its callbacks do nothing.
class TestApplication : public kiln::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Ten languages, two cells each: English main/alternative, German, ...
std::string row(const std::string& key, const std::vector<std::string>& cells)
{
    std::string text = key;
    // A row always gets twenty cells, with missing ones left empty, and cells past the twentieth
    // are dropped. Language n has its main text in cell 2n and its alternative in 2n + 1, counted
    // from 0. For example, row("a", {"x"}) gives "a|x" and nineteen more bars.
    for (size_t i = 0; i < 20; ++i)
        text += "|" + (i < cells.size() ? cells[i] : std::string());
    return text;
}

// Gives each test an empty bundle in a temporary folder and its own user defaults, with no
// settings or text manager left over. A test first writes its tables with write() or table() and
// then calls start(), because the manager reads the files when it is made.
class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to be there first, since an ofstream does not create directories.
        fs::create_directories(bundle.path() / "Config");
        // Replaces the whole search path, so the texts can come from nowhere but the temporary
        // bundle.
        kiln::FileUtils::getInstance()->setSearchPaths({bundle.path().string() + "/"});
        kiln::Application::setUserDefaults(&defaults);
        // Both are singletons that outlive a test, so leftovers of an earlier one would bring
        // along its language and texts.
        Settings::destroyForTests();
        LocalisationManager::destroyForTests();
    }
    void TearDown() override
    {
        LocalisationManager::destroyForTests();
        Settings::destroyForTests();
        // The application holds a plain pointer to a member of this fixture, so it must be taken
        // back before the fixture is destroyed.
        kiln::Application::setUserDefaults(nullptr);
        kiln::FileUtils::getInstance()->setSearchPaths({});
    }

    void write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps line ends as they are given, which the tests of the different line
        // ends depend on. The stream is a temporary and closes at the end of the statement, so the
        // file is complete before a manager reads it.
        std::ofstream(bundle.path() / name, std::ios::binary | std::ios::trunc) << text;
    }

    // Writes the text table that most tests share. Its rows cover the special cases: an empty
    // alternative, no texts at all, quote marks, capitals in the key, a repeated key, a row with a
    // single cell, and a text in English and Russian alone. The header always ends in a line feed,
    // the rows end in lineEnd, and the last row has no line end.
    void table(const std::string& lineEnd)
    {
        write("Config/stringdb.csv",
              "key|en|en_alt\n" + row("welcome", {"Hello", "Hi there", "Hallo", "Hallo"}) + lineEnd +
                  row("only_main", {"Main", "", "Haupt", ""}) + lineEnd + row("empty", {}) + lineEnd +
                  row("\"quoted\"", {"\"Say \"\"hi\"\"\"", ""}) + lineEnd + row("Upper_Key", {"Never found"}) +
                  lineEnd + row("welcome", {"Second row loses"}) + lineEnd + "short_row|Short" + lineEnd +
                  row("ru_only", {"Base", "", "", "", "", "", "", "", "", "", "", "", "", "", "Привет"}));
    }

    // Makes the settings, stores the language and only then makes the text manager, which takes
    // its language from the settings as it is created. -1 stands for no stored language and leads
    // to detection. Neither singleton is dropped here, so a test that calls this again destroys
    // the old manager first.
    LocalisationManager* start(int storedLanguage = 0)
    {
        Settings::create();
        Settings::getInstance()->miCurrentLanguage = storedLanguage;
        LocalisationManager::create();
        return LocalisationManager::getInstance();
    }

    testsupport::TempDir bundle{"marlwick-texts"};
    // Must stay above defaults, whose initialiser uses this path; members are made in the order in
    // which they are declared.
    testsupport::TempDir home{"marlwick-texts-home"};
    host::UserDefaults defaults{home.path() / host::UserDefaults::kFileName};
};

TEST_F(LocalisationTest, LookupLowerCasesTheKeyAndFallsBack)
{
    table("\n");
    LocalisationManager* texts = start();
    // GetText lower-cases the string it is given, in place. That is why the tests pass variables
    // and use a fresh copy for each call.
    std::string key = "WeLcOmE";
    EXPECT_EQ(texts->GetText(key), "Hi there"); // alternative preferred until the player's sex is known
    EXPECT_EQ(key, "welcome");                  // lower-cased in place
    std::string missing = "Foo_Bar";
    // A key that is not in the table comes back as the text itself, in lower case.
    EXPECT_EQ(texts->GetText(missing), "foo_bar");
    struct Case {
        const char* key;
        bool male;
        const char* text;
        const char* mainText;
        const char* alternativeText;
    };
    // An empty alternative falls back to the main text, as in "only_main". A row without any text
    // gives the marker "!!NO_TEXT!!", unlike a missing row, which gives its key. Quote marks are
    // dropped altogether, so the doubled ones around "hi" leave no mark behind. "Upper_Key" cannot
    // be found by GetText, because the lookup is in lower case while the table keeps the capitals.
    for (const Case& c : {Case{"welcome", true, "Hello", "Hello", "Hi there"},
                          Case{"welcome", false, "Hi there", "Hello", "Hi there"},
                          Case{"only_main", false, "Main", "Main", "Main"},
                          Case{"empty", false, "!!NO_TEXT!!", "!!NO_TEXT!!", "!!NO_TEXT!!"},
                          Case{"quoted", true, "Say hi", "Say hi", "Say hi"},
                          Case{"upper_key", true, "upper_key", "upper_key", "upper_key"},
                          Case{"short_row", true, "Short", "Short", "Short"}}) {
        texts->SetPlayerSex(c.male);
        std::string k1 = c.key, k2 = c.key, k3 = c.key;
        EXPECT_EQ(texts->GetText(k1), c.text) << c.key;
        EXPECT_EQ(texts->GetMainText(k2), c.mainText) << c.key;
        EXPECT_EQ(texts->GetAlternativeText(k3), c.alternativeText) << c.key;
    }
    // HasText compares the key just as it is given, without lower-casing it, so it finds the row
    // that GetText cannot reach.
    EXPECT_TRUE(texts->HasText("Upper_Key"));
    EXPECT_FALSE(texts->HasText("upper_key"));
}

TEST_F(LocalisationTest, EveryLineEndingReadsTheSameTable)
{
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        table(lineEnd);
        // The table is read when the manager is made, so the new file counts only after the old
        // manager is gone.
        LocalisationManager::destroyForTests();
        LocalisationManager* texts = start();
        texts->SetPlayerSex(true);
        std::string key = "only_main";
        EXPECT_EQ(texts->GetText(key), "Main") << "line end " << int(lineEnd[0]) << " " << lineEnd[1];
        // This row closes the file without a line end and must be read all the same.
        std::string last = "ru_only";
        EXPECT_EQ(texts->GetText(last), "Base");
        // The table has eight rows after the header, and two of them share the key "welcome",
        // which leaves seven texts. The first row of a repeated key is the one that stays.
        EXPECT_EQ(texts->TextCount(), 7u); // the second "welcome" row loses
    }
}

// A line feed after the last row leaves an empty row: every language reads
// past it without a text for the empty key, and the last real row stays.
TEST_F(LocalisationTest, ALineFeedAfterTheLastRowAddsNoText)
{
    for (const char* lineEnd : {"\n", "\r\n"}) {
        write("Config/stringdb.csv", std::string("key|en|en_alt\n") + row("ru_only", {"Base", "", "", "", "", "", "", "", "", "", "", "", "", "", "Привет"}) + lineEnd);
        for (int language : {kLanguageEnglish, kLanguageRussian, kLanguageItalian}) {
            LocalisationManager::destroyForTests();
            LocalisationManager* texts = start(language);
            EXPECT_EQ(texts->TextCount(), 1u) << language;
            EXPECT_FALSE(texts->HasText("")) << language;
            std::string key = "ru_only";
            // The Italian cells of this row are empty, and the marker shows that no English text
            // steps in for them. The fallback goes from the alternative to the main text within
            // one language, not from one language to another.
            EXPECT_EQ(texts->GetText(key), language == kLanguageRussian ? "Привет" : language == kLanguageEnglish ? "Base" : "!!NO_TEXT!!") << language;
        }
    }
}

TEST_F(LocalisationTest, LanguageChangesReloadTextsAndFonts)
{
    table("\n");
    LocalisationManager* texts = start(0);
    texts->SetPlayerSex(true);
    EXPECT_EQ(texts->GetFontConfig(kFontConfig18).fontName, "AmericanTypewriter");
    // SetLanguage stores the choice in the settings as well, and it loads the texts and fonts of
    // the new language without the manager being made again.
    texts->SetLanguage(kLanguageRussian);
    EXPECT_EQ(Settings::getInstance()->miCurrentLanguage, kLanguageRussian);
    std::string key = "ru_only";
    EXPECT_EQ(texts->GetText(key), "Привет");
    for (int type = 0; type < kFontConfigCount; ++type) {
        const auto& font = texts->GetFontConfig(static_cast<FontConfigType>(type));
        // Odd configuration numbers are the bold ones. kFontConfig65Bold is named besides, so it
        // counts as bold whatever its number is.
        const bool bold = type % 2 == 1 || type == kFontConfig65Bold;
        EXPECT_EQ(font.fontName, bold ? "AmericanTypewriter-CondensedBold" : "AmericanTypewriter-Condensed") << type;
    }
    EXPECT_EQ(texts->GetFontConfig(kFontConfig65Bold).fontSize, 65);
    // A disabled language changes nothing: the current language and its texts stay as they were.
    texts->SetLanguage(kLanguageKorean); // disabled: ignored
    EXPECT_EQ(texts->GetCurrentLanguage(), kLanguageRussian);

    struct Next {
        int from;
        int next;
    };
    // From 2 the next is 4, so a disabled language in between is passed over. 9 is the last and
    // goes round to 0.
    for (const Next& n : {Next{2, 4}, Next{9, 0}, Next{0, 1}}) {
        texts->SetLanguage(n.from);
        EXPECT_EQ(texts->GetNextEnabledLanguage(), n.next) << n.from;
    }
}

// The word after a count takes the form the language gives the count: one,
// few (Russian and Polish 2 to 4 but 12 to 14), or the general plural, which
// is the key's own text. "1 buildings in 1 villages" and Russian "в 1
// деревнях" were what one form for every count gave.
TEST_F(LocalisationTest, TheWordAfterACountTakesTheCountsForm)
{
    // An empty form stands for the general plural, for which the key is used without an ending.
    struct Case {
        int language;
        long long count;
        const char* form;
    };
    // Russian looks at the last digit and also at the last two: 21 takes "one" and 24 takes "few",
    // but 11, 12 and 111 take the general form. Polish uses "one" for 1 alone, so 21 is general
    // while 22 is "few". French counts 0 as "one". Chinese and Korean have a single form for every
    // count.
    for (const Case& c : {Case{kLanguageEnglish, 1, "one"}, Case{kLanguageEnglish, 0, ""},
                          Case{kLanguageEnglish, 2, ""}, Case{kLanguageEnglish, 21, ""},
                          Case{kLanguageGerman, 1, "one"}, Case{kLanguageFrench, 0, "one"},
                          Case{kLanguageFrench, 1, "one"}, Case{kLanguageFrench, 2, ""},
                          Case{kLanguageRussian, 1, "one"}, Case{kLanguageRussian, 21, "one"},
                          Case{kLanguageRussian, 11, ""}, Case{kLanguageRussian, 3, "few"},
                          Case{kLanguageRussian, 24, "few"}, Case{kLanguageRussian, 12, ""},
                          Case{kLanguageRussian, 5, ""}, Case{kLanguageRussian, 111, ""},
                          Case{kLanguagePolish, 1, "one"}, Case{kLanguagePolish, 21, ""},
                          Case{kLanguagePolish, 22, "few"}, Case{kLanguagePolish, 14, ""},
                          Case{kLanguageChineseSimplified, 1, ""}, Case{kLanguageKorean, 1, ""},
                          Case{kLanguageSpanish, 1, "one"}, Case{kLanguageItalian, 7, ""}})
        EXPECT_STREQ(LocalisationManager::PluralForm(c.language, c.count), c.form)
            << c.language << " " << c.count;

    // English in cells 1 and 2, Russian in cells 15 and 16.
    auto cells = [](const char* en, const char* ru) {
        std::vector<std::string> row(20);
        row[0] = en;
        row[14] = ru;
        return row;
    };
    // The row of a form has the key with an underscore and the form's name after it, such as
    // "village_one". "tool" has no such rows, so that the fallback can be tested.
    write("Config/stringdb.csv", "key|en\n" + row("village", cells("villages", "деревнях")) + "\n" +
                                     row("village_one", cells("village", "деревне")) + "\n" +
                                     row("village_few", cells("villages", "деревнях")) + "\n" +
                                     row("tool", cells("tools", "инструментов")));
    LocalisationManager* texts = start(kLanguageEnglish);
    texts->SetPlayerSex(true);
    EXPECT_EQ(texts->GetTextForCount("village", 1), "village");
    // The key is lower-cased here too, and 2 has no special form in English, so the plain row
    // "village" is used.
    EXPECT_EQ(texts->GetTextForCount("Village", 2), "villages");
    EXPECT_EQ(texts->GetTextForCount("tool", 1), "tools") << "no row of the form: the key's own text";
    texts->SetLanguage(kLanguageRussian);
    EXPECT_EQ(texts->GetTextForCount("village", 1), "деревне");
    // 21 takes the form "one" in Russian, so this text comes from "village_one" although the count
    // is far from 1.
    EXPECT_EQ(texts->GetTextForCount("village", 21), "деревне");
    EXPECT_EQ(texts->GetTextForCount("village", 5), "деревнях");
    EXPECT_EQ(texts->GetTextForCount("village", 3), "деревнях");
}

// The menus ask for the phone's typewriter face; here fontconfig must answer
// with the setup script's typewriter stand-in (FreeMono, Courier's kin), bold
// where the row is bold, in every script the texts use. The names and the
// files are logged for whoever checks the faces by eye.
TEST_F(LocalisationTest, EveryMenuFontIsDrawnWithTheTypewriterStandIn)
{
    table("\n");
    LocalisationManager* texts = start(0);
    // English and Russian are enough to reach both sets of font names, the normal and the
    // condensed typewriter.
    for (const int language : {kLanguageEnglish, kLanguageRussian}) {
        texts->SetLanguage(language);
        for (int type = 0; type < kFontConfigCount; ++type) {
            const std::string name = texts->GetFontConfig(static_cast<FontConfigType>(type)).fontName;
            // Only the file name is compared, so it does not matter in which folder the machine
            // keeps its fonts.
            const std::string file = fs::path(kiln::Device::getFontFilePath(name)).filename().string();
            std::printf("language %i, font configuration %i: \"%s\" -> %s\n", language, type, name.c_str(),
                        file.c_str());
            const bool bold = type % 2 == 1 || type == kFontConfig65Bold;
            EXPECT_EQ(file, bold ? "FreeMonoBold.ttf" : "FreeMono.ttf") << name;
        }
    }
}

TEST_F(LocalisationTest, FirstStartDetectsTheLanguageFromThePreferredLanguages)
{
    table("\n");
    // Has to be alive while the language is detected, and so is made before the first start().
    TestApplication application;
    struct Case {
        const char* preferred;
        int language;
    };
    // The region after the language is ignored, so "de-DE" is German, but for Chinese the script
    // decides between traditional and simplified. A disabled language such as Korean and ones the
    // game does not have, such as Japanese or Dutch, end in English.
    for (const Case& c : {Case{"de-DE", kLanguageGerman}, Case{"ru", kLanguageRussian}, Case{"ko-KR", kLanguageEnglish},
                          Case{"ja", kLanguageEnglish}, Case{"nl-NL", kLanguageEnglish},
                          Case{"zh-Hant", kLanguageChineseTraditional}, Case{"zh-Hans-CN", kLanguageChineseSimplified},
                          Case{"pl-PL", kLanguagePolish}, Case{"pt-BR", kLanguageEnglish}}) {
        defaults.setStringArray(host::UserDefaults::kLanguagesKey, {c.preferred, "en"});
        LocalisationManager::destroyForTests();
        // With -1 stored, the manager has to ask the device.
        EXPECT_EQ(start(-1)->GetCurrentLanguage(), c.language) << c.preferred;
        // The detected language is written back to the settings.
        EXPECT_EQ(Settings::getInstance()->miCurrentLanguage, c.language) << c.preferred;
        // The settings now hold the detected language, so they are dropped before the next case
        // stores its -1.
        Settings::destroyForTests();
    }
}

TEST_F(LocalisationTest, StoredLanguageIsKeptOrCheckedAgainstTheDevice)
{
    table("\n");
    TestApplication application;
    defaults.setStringArray(host::UserDefaults::kLanguagesKey, {"it-IT"});
    // The device prefers Italian, but a stored language that the game can show wins over it.
    EXPECT_EQ(start(kLanguageSpanish)->GetCurrentLanguage(), kLanguageSpanish);
    LocalisationManager::destroyForTests();
    Settings::destroyForTests();
    // A stored language the game cannot show is detected again.
    EXPECT_EQ(start(kLanguageKorean)->GetCurrentLanguage(), kLanguageItalian);
}

TEST_F(LocalisationTest, MissingTableGivesTheKeys)
{
    // Neither table exists in the empty bundle. The manager still starts: texts come back as their
    // keys in lower case, and a village name comes back as an empty string.
    LocalisationManager* texts = start();
    std::string key = "Mm_Start";
    EXPECT_EQ(texts->GetText(key), "mm_start");
    EXPECT_EQ(texts->GetRandomPlaceholderVillageName(), "");
}

TEST_F(LocalisationTest, PlaceholderVillageNamesAreNotRepeatedUntilAllAreUsed)
{
    table("\n");
    // The last row has no line break after it and still counts; a row whose id
    // is not a number is skipped; rows end at any line break.
    write("Config/village_names.csv", "id,key\r\n1,welcome\n2,only_main\r3,quoted\r\nx,empty\r\n4,short_row\r\n5,ru_only");
    // The names file holds keys of the text table, which is why both files are written before the
    // manager is made. Five of its six rows count, those with the ids 1 to 5.
    LocalisationManager* texts = start();
    texts->SetPlayerSex(true);
    // A new player's profile (no save store is ready: nothing is read) keeps
    // the names handed out.
    Profile::create();
    // A reference into the profile, so the ids that the manager adds can be seen here without
    // asking again.
    std::set<int>& used = Profile::getInstance()->UsedVillagesNamesIds;
    // Leaves the ids 3, 4 and 5 free, whose keys are "quoted", "short_row" and "ru_only".
    used = {1, 2};
    // A fixed seed makes the draws the same in each run.
    GameRandom::Seed(3);
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i)
        seen.insert(texts->GetRandomPlaceholderVillageName());
    // Three draws that fill a set of three texts cannot have repeated one. The order of the draws
    // is left open.
    EXPECT_EQ(seen, (std::set<std::string>{"Say hi", "Short", "Base"}));
    EXPECT_EQ(used, (std::set<int>{1, 2, 3, 4, 5}));
    // All five used: the set starts over and any name may come.
    const std::string again = texts->GetRandomPlaceholderVillageName();
    EXPECT_FALSE(again.empty());
    // The used ids were cleared and then the new one was added, which leaves exactly one.
    EXPECT_EQ(used.size(), 1u);
    // The fixture's TearDown drops only the texts and the settings, so this test has to drop the
    // profile and the save manager itself.
    Profile::destroy();
    CloudSaveManager::destroyInstance();
}

// Labels need the director and a GL context.
class LocalisationLabelTest : public testsupport::DirectorGLFixture {
protected:
    // The texts and settings go first, while the director and its GL context still exist; the base
    // class takes those down last.
    void TearDown() override
    {
        LocalisationManager::destroyForTests();
        Settings::destroyForTests();
        DirectorGLFixture::TearDown();
    }
};

TEST_F(LocalisationLabelTest, LabelsRenderAtScaleTwoOnlyOnBigHighDensityScreens)
{
    Settings::create();
    Settings::getInstance()->miCurrentLanguage = kLanguageEnglish;
    LocalisationManager::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    struct Case {
        int screenClass;
        int deviceKind;
        float renderScale;
    };
    // Scale 2 needs both conditions at once: screen class 3 and device kind 2 or 3. The last two
    // cases each fail one of them and stay at scale 1.
    for (const Case& c : {Case{3, 2, 2.f}, Case{3, 3, 2.f}, Case{3, 1, 1.f}, Case{1, 3, 1.f}}) {
        // Changed after the manager was made, and still it counts for the next label, because the
        // screen values are read whenever a label is created.
        Settings::getInstance()->miScreenClass = c.screenClass;
        Settings::getInstance()->miDeviceKind = c.deviceKind;
        kiln::Label* label = texts->CreateLabel("Hello", kFontConfig24Bold, kiln::TextHAlignment::CENTER, 300);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getSystemFontRenderScale(), c.renderScale) << c.screenClass << "/" << c.deviceKind;
        EXPECT_EQ(label->getSystemFontName(), "AmericanTypewriter-CondensedBold");
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24.f);
        EXPECT_EQ(label->getTextAlignment(), kiln::TextHAlignment::CENTER);
        EXPECT_EQ(label->getMaxLineWidth(), 300u);
        EXPECT_TRUE(label->getBlendFunc() == kiln::BlendFunc::ALPHA_PREMULTIPLIED);
        // Applying another configuration changes the face and the size of an existing label, but
        // keeps its line width of 300.
        texts->ApplyFontConfig(label, kFontConfig40);
        EXPECT_EQ(label->getSystemFontName(), "AmericanTypewriter");
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 40.f);
        EXPECT_EQ(label->getMaxLineWidth(), 300u);
    }
}

// The bundle's own tables: every key the start-up, menus, options and intro
// ask for has a text in English, German and Russian, and every village name
// has a text.
TEST(BundleTextsTest, FoundationKeysHaveTextsInEnglishGermanAndRussian)
{
    // Reads the real bundle instead of a temporary one. This test has no fixture, so it clears the
    // singletons itself at its beginning and its end.
    kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
    // A key that the start-up, menus, options or intro begin to use should be added here. Keep
    // them in lower case: a missing key comes back lower-cased, and with capitals it would differ
    // from the original and pass the check below.
    const std::vector<std::string> keys = {
        "ok_button", "cancel_button", "mm_start", "_continue", "_skip", "mm_welcome", "mm_loading", "mm_options", "mm_audio",
        "mm_language", "mm_notifications", "mm_privacy", "mm_icloud", "mm_fb_login", "mm_fb_logout",
        "mm_notif1_2", "mm_notif3", "mm_notif4", "mm_notif5", "mm_notif6_7", "mm_en", "mm_de", "mm_pl", "mm_ko",
        "mm_fr", "mm_zh_hans", "mm_zh_hant", "mm_ru", "mm_es", "mm_it", "vanto_text", "sq_warning", "gpgs_signin",
        "gpgs_signout", "gpgs_cloudsave", "gpgs_login_failed", "gpgs_off_h", "gpgs_off_t2", "gpg_save_login_h",
        "gpg_save_login_t", "cloud_off_h", "cloud_off_t1", "cloud_off_t2", "cloud_choose_storage_title_on",
        "cloud_choose_storage_title_off", "cloud_choose_storage_question_on", "cloud_choose_storage_question_off",
        "underage_iap_message", "underage_iap_yes_button", "underage_iap_no_button", "shared_content_title",
        "shared_content_1", "shared_content_7", "popup_update_h", "popup_update_t", "popup_update_b",
        "popup_barrier1_h", "popup_barrier1_t", "no_influence_h", "no_influence_t", "tut_popup_1_h",
        "tut_popup_4_t", "intro_01", "intro_07"};
    Settings::destroyForTests();
    LocalisationManager::destroyForTests();
    Settings::create();
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageRussian, kLanguageItalian}) {
        Settings::getInstance()->miCurrentLanguage = language;
        // The language is taken from the settings when the manager is made, so each language gets
        // a new manager.
        LocalisationManager::destroyForTests();
        LocalisationManager::create();
        LocalisationManager* texts = LocalisationManager::getInstance();
        texts->SetPlayerSex(true);
        // A copy of each key, not a reference, because GetText writes into the string it is given.
        for (std::string key : keys) {
            const std::string original = key;
            const std::string text = texts->GetText(key);
            // The two checks catch different gaps. A missing row gives the key back, while a row
            // without a text in this language gives kNoText.
            EXPECT_NE(text, original) << language << ": " << original;
            EXPECT_NE(text, LocalisationManager::kNoText) << language << ": " << original;
        }
        // One known word per language shows that the texts come from the right column and not
        // merely from some filled one.
        std::string ok = "cancel_button";
        if (language == kLanguageGerman) {
            EXPECT_EQ(texts->GetText(ok), "Abbrechen");
        } else if (language == kLanguageRussian) {
            EXPECT_EQ(texts->GetText(ok), "Отмена");
        }
        // A name whose text is missing would come back as its key, which begins with
        // "village_name". Twelve random draws are taken as a sample in each language.
        for (int i = 0; i < 12; ++i)
            EXPECT_FALSE(texts->GetRandomPlaceholderVillageName().starts_with("village_name")) << i;
    }
    LocalisationManager::destroyForTests();
    Settings::destroyForTests();
}

} // namespace

// Every language's name, in every font the game sets, is drawn with real
// letters: each of its characters renders otherwise than a code point that no
// font has (the empty box), read back from the drawn bitmap.
TEST(BundleTextsTest, EveryLanguagesNameIsDrawnWithLetters)
{
    kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
    Settings::destroyForTests();
    LocalisationManager::destroyForTests();
    Settings::create();
    LocalisationManager::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Draws a text and returns its width, height and raw pixels as one string. Two results are
    // equal only if the bitmaps have the same size and the same bytes, so a plain comparison of
    // strings is enough.
    auto render = [](const std::string& text, const std::string& font) {
        kiln::FontDefinition definition;
        definition.fontName = font;
        // One size serves for all configurations, since the test asks whether the face has the
        // letters, not how large they are drawn.
        definition.fontSize = 30;
        int width = 0, height = 0;
        bool premultiplied = false;
        const kiln::Data data =
            kiln::Device::getTextureDataForText(text.c_str(), definition, kiln::Device::TextAlign::TOP_LEFT, width,
                                                height, premultiplied);
        // The bytes are copied with their length, because pixel data contains zeros and would be
        // cut short as a C string.
        std::string pixels(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
        return std::to_string(width) + "x" + std::to_string(height) + ":" + pixels;
    };
    const std::vector<FontConfigType> fonts = {kFontConfig24, kFontConfig30, kFontConfig30Bold, kFontConfig40Bold};
    const char* const keys[] = {"mm_en", "mm_de", "mm_pl", "mm_ko", "mm_fr",
                                "mm_zh_hans", "mm_zh_hant", "mm_ru", "mm_es", "mm_it"};
    for (FontConfigType type : fonts) {
        const std::string font = texts->GetFontConfig(type).fontName;
        // U+0378 is not assigned to any character in Unicode, so it shows what a font draws when
        // it has no letter. It is drawn once per font, as the box can look different in each.
        const std::string box = render("\u0378", font);
        // The size in front takes only a few characters, as in "18x30:", so a longer string means
        // that there are pixels too. With an empty bitmap the comparisons below would prove
        // nothing.
        ASSERT_GT(box.size(), 10u) << font << ": the empty box draws something";
        for (const char* key : keys) {
            const std::string name = texts->GetText(key);
            ASSERT_NE(name, LocalisationManager::kNoText) << key;
            // One UTF-8 character at a time.
            for (size_t i = 0; i < name.size();) {
                // The first byte of a UTF-8 character tells its length: below 0xC0 it is one byte
                // here, from 0xC0 two, from 0xE0 three and from 0xF0 four. A Cyrillic letter that
                // starts with 0xD0 is thus cut out as two bytes, and a Chinese one that starts
                // with 0xE4 as three.
                size_t length = 1;
                const unsigned char lead = static_cast<unsigned char>(name[i]);
                if (lead >= 0xF0)
                    length = 4;
                else if (lead >= 0xE0)
                    length = 3;
                else if (lead >= 0xC0)
                    length = 2;
                const std::string character = name.substr(i, length);
                // Moves on before the test for a space, since the continue would otherwise come
                // back to the same character forever.
                i += length;
                if (character == " ")
                    continue;
                // Compared character by character, because a single missing letter would go
                // unnoticed in a bitmap of the whole name.
                EXPECT_NE(render(character, font), box) << key << " '" << name << "': '" << character << "' in "
                                                        << font << " is an empty box";
            }
        }
    }
    LocalisationManager::destroyForTests();
    Settings::destroyForTests();
}
