/*
 * Checks a store of typed settings that lives in memory and is saved as one JSON object. Most
 * store tests follow the same path: build a store on a file in a temporary folder, change it, save
 * it by flush or by destruction, then read the file or build a second store on it. Others damage
 * the file, make the write fail or change the environment, which supplies languages and region
 * when the store has none. The environment and the file size limit belong to the whole process, so
 * they are put back after use.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Host/UserDefaults.h"
#include "host/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::UserDefaults;
using Strings = std::vector<std::string>;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string.
std::string readDefaultsFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The unnamed stream closes before the function returns, so a store built
// next sees the full text.
void writeFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Gives names without their folder, as a set because directory order is unspecified.
std::set<std::string> folderContents(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// GoogleTest builds a new fixture for each test, so each has its own folder object, and the file
// does not exist until a test writes it.
class UserDefaultsTest : public testing::Test {
protected:
    fs::path file() const { return _dir.path() / UserDefaults::kFileName; }

    testsupport::TempDir _dir{"defaults-test"};
};

TEST_F(UserDefaultsTest, EveryKindSurvivesAReload)
{
    // The two ends of the 64-bit range show that integers are not passed through a double, which
    // cannot hold 9223372036854775807 exactly.
    const int64_t big = std::numeric_limits<int64_t>::max();
    const int64_t small = std::numeric_limits<int64_t>::min();
    {
        UserDefaults defaults(file());
        defaults.setString("name", "Ælfgifu \"the\" miller\n");
        defaults.setString("empty", "");
        // The length is given because a plain C string would end at the NUL and store just "a".
        defaults.setString("with nul", std::string("a\0b", 3));
        defaults.setInteger("big", big);
        defaults.setInteger("small", small);
        defaults.setInteger("zero", 0);
        defaults.setDouble("tenth", 0.1);
        defaults.setDouble("whole", 2.0);
        // This is the smallest positive double, which would come back as 0 if too few digits or
        // too small a range were kept.
        defaults.setDouble("tiny", 5e-324);
        defaults.setBool("yes", true);
        defaults.setBool("no", false);
        defaults.setStringArray(UserDefaults::kLanguagesKey, {"pt-BR", "zh-Hant-TW", "en"});
        defaults.setStringArray("none", {});
        EXPECT_TRUE(defaults.flush());
    }
    // The first store is gone by now, so these answers can come only from the file.
    UserDefaults loaded(file());
    EXPECT_EQ(loaded.getString("name"), "Ælfgifu \"the\" miller\n");
    EXPECT_EQ(loaded.getString("empty"), "");
    EXPECT_EQ(loaded.getString("with nul"), std::string("a\0b", 3));
    EXPECT_EQ(loaded.getInteger("big"), big);
    EXPECT_EQ(loaded.getInteger("small"), small);
    EXPECT_EQ(loaded.getInteger("zero"), 0);
    EXPECT_EQ(loaded.getDouble("tenth"), 0.1);
    EXPECT_EQ(loaded.getDouble("whole"), 2.0);
    // The file therefore has to tell 2.0 from 2, or the kind would be lost on reload.
    EXPECT_EQ(loaded.getInteger("whole"), std::nullopt) << "a double stays a double";
    EXPECT_EQ(loaded.getDouble("tiny"), 5e-324);
    EXPECT_EQ(loaded.getBool("yes"), true);
    EXPECT_EQ(loaded.getBool("no"), false);
    EXPECT_EQ(loaded.getStringArray(UserDefaults::kLanguagesKey), (Strings{"pt-BR", "zh-Hant-TW", "en"}));
    // A stored empty list is an answer of its own, different from the nullopt given for an absent
    // key.
    EXPECT_EQ(loaded.getStringArray("none"), Strings{});
    EXPECT_EQ(loaded.preferredLanguages(), (Strings{"pt-BR", "zh-Hant-TW", "en"}));
}

TEST_F(UserDefaultsTest, GettersAnswerOnlyTheirOwnKind)
{
    // A getter gives nullopt both for a key of another kind and for an absent key; has tells the
    // two apart. No text is converted: "3" is not read as an integer.
    UserDefaults defaults(file());
    defaults.setInteger("count", 3);
    defaults.setString("text", "3");
    defaults.setStringArray("list", {"a"});
    EXPECT_EQ(defaults.getDouble("count"), 3.0) << "integers read as doubles";
    EXPECT_EQ(defaults.getString("count"), std::nullopt);
    EXPECT_EQ(defaults.getBool("count"), std::nullopt);
    EXPECT_EQ(defaults.getInteger("text"), std::nullopt);
    EXPECT_EQ(defaults.getStringArray("text"), std::nullopt);
    EXPECT_EQ(defaults.getString("list"), std::nullopt);
    EXPECT_EQ(defaults.getString("absent"), std::nullopt);
    EXPECT_FALSE(defaults.has("absent"));

    // A key may change kind, and go.
    defaults.setBool("count", true);
    EXPECT_EQ(defaults.getBool("count"), true);
    // The new value replaced the old one together with its kind; a key does not hold one value for
    // each kind.
    EXPECT_EQ(defaults.getInteger("count"), std::nullopt);
    defaults.remove("count");
    EXPECT_FALSE(defaults.has("count"));
}

TEST_F(UserDefaultsTest, ListWithOtherThanStringsIsNoStringArray)
{
    writeFile(file(), R"({"AppleLanguages": ["fr", 3], "nested": {"a": 1}})");
    UserDefaults defaults(file());
    // One number among the strings refuses the whole list; "fr" is not picked out of it.
    EXPECT_EQ(defaults.getStringArray("AppleLanguages"), std::nullopt);
    // With the variables that rank above LANG unset, LANG alone decides, so de-DE shows that the
    // unusable stored list was passed over.
    ScopedEnv env{{"LANGUAGE", nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", "de_DE.UTF-8"}};
    EXPECT_EQ(defaults.preferredLanguages(), Strings{"de-DE"});
    // Values of other kinds are kept through a write.
    defaults.setBool("changed", true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_NE(readDefaultsFile(file()).find("\"nested\""), std::string::npos);
}

// JSON has no number for NaN or infinity, so the setter turns them away before they can spoil the
// save. The refused NaN leaves the 0.5 stored before it, and the refused infinity creates no key.
TEST_F(UserDefaultsTest, NonFiniteDoubleIsRefusedAndTheRestStillSaves)
{
    {
        UserDefaults defaults(file());
        defaults.setDouble("volume", 0.5);
        testing::internal::CaptureStdout();
        defaults.setDouble("volume", std::nan(""));
        defaults.setDouble("far", std::numeric_limits<double>::infinity());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("volume"), std::string::npos) << log;
        EXPECT_TRUE(defaults.flush());
    }
    UserDefaults loaded(file());
    EXPECT_EQ(loaded.getDouble("volume"), 0.5);
    EXPECT_FALSE(loaded.has("far"));
}

TEST_F(UserDefaultsTest, WriteLeavesOnlyTheFile)
{
    UserDefaults defaults(file());
    EXPECT_TRUE(defaults.flush());
    EXPECT_FALSE(fs::exists(file())) << "nothing changed, nothing written";
    defaults.setString("a", "1");
    ASSERT_TRUE(defaults.flush());
    // The second flush has to replace a file that is already there, where the first one created
    // it.
    defaults.setString("a", "2");
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(folderContents(_dir.path()), std::set<std::string>{UserDefaults::kFileName});
    // The exact text fixes the layout: four spaces of indent and a newline at the end.
    EXPECT_EQ(readDefaultsFile(file()), "{\n    \"a\": \"2\"\n}\n");
}

TEST_F(UserDefaultsTest, DestructorSavesPendingChanges)
{
    // The unnamed store is destroyed at the end of this statement without a flush, so its
    // destructor has to write the 7 that the next store reads.
    UserDefaults(file()).setInteger("launches", 7);
    EXPECT_EQ(UserDefaults(file()).getInteger("launches"), 7);
}

TEST_F(UserDefaultsTest, MissingFolderIsMade)
{
    // Neither "a" nor "b" exists yet, so more than one level has to be made.
    const fs::path deep = _dir.path() / "a" / "b" / UserDefaults::kFileName;
    UserDefaults defaults(deep);
    defaults.setBool("x", true);
    EXPECT_TRUE(defaults.flush());
    EXPECT_TRUE(fs::exists(deep));
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheOldFileAndTheChanges)
{
    {
        UserDefaults defaults(file());
        defaults.setString("keep", "old");
        ASSERT_TRUE(defaults.flush());
    }
    const std::string before = readDefaultsFile(file());

    UserDefaults defaults(file());
    // At 64 KiB the value is far over the 4096 bytes allowed below, so the write has to fail
    // partway.
    defaults.setString("keep", std::string(64 * 1024, 'n'));
    // A file size limit makes the write fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Just the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again without privileges. With SIGXFSZ ignored, a write past the limit returns
    // an error, where the default action would end the test program.
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    testing::internal::CaptureStdout();
    const bool written = defaults.flush();
    const std::string log = testing::internal::GetCapturedStdout();
    // Limit and signal are put back before the checks, because the second flush and the tests
    // after this one write files too.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_NE(log.find("could not be written"), std::string::npos) << log;
    EXPECT_EQ(readDefaultsFile(file()), before);
    EXPECT_EQ(folderContents(_dir.path()), std::set<std::string>{UserDefaults::kFileName}) << "no temporary left";

    // Still pending: the next flush writes them.
    EXPECT_TRUE(defaults.flush());
    // Read through a new store, since the old one would answer from memory whether or not the file
    // was written.
    EXPECT_EQ(UserDefaults(file()).getString("keep"), std::string(64 * 1024, 'n'));
}

TEST_F(UserDefaultsTest, BadFilesAreMovedAsideAndTheStoreStartsEmpty)
{
    struct Case {
        const char* text;
        // A part of the message that must be logged, which tells broken JSON from valid JSON of
        // the wrong shape.
        const char* logged;
    };
    // An empty file is not valid JSON either, and a complete object followed by more text is
    // refused as a whole.
    const Case cases[] = {
        {"{\"broken\": ", "not valid JSON"},
        {"", "not valid JSON"},
        {"[\"a\", \"b\"]", "do not hold a JSON object"},
        {"{\"a\": 1} trailing", "not valid JSON"},
    };
    std::vector<std::string> asideNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(file(), c.text);
        testing::internal::CaptureStdout();
        UserDefaults defaults(file());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find(file().string()), std::string::npos) << log;
        // This matters for the last case, where "a" could be read before the trailing text:
        // nothing is salvaged from a bad file.
        EXPECT_FALSE(defaults.has("a"));
        EXPECT_FALSE(fs::exists(file()));

        defaults.setInteger("fresh", 1);
        // Flushing before the removal leaves the store with nothing pending. Otherwise its
        // destructor, which runs after the removal, would bring the file back.
        EXPECT_TRUE(defaults.flush());
        fs::remove(file());
    }
    // Each bad file is kept, none overwritten by the next.
    EXPECT_EQ(readDefaultsFile(_dir.path() / "UserDefaults.json.corrupt"), cases[0].text);
    // The first bad file takes the plain name and later ones count up from 1, so four files end at
    // -3.
    EXPECT_EQ(readDefaultsFile(_dir.path() / "UserDefaults.json.corrupt-1"), cases[1].text);
    EXPECT_EQ(readDefaultsFile(_dir.path() / "UserDefaults.json.corrupt-2"), cases[2].text);
    EXPECT_EQ(readDefaultsFile(_dir.path() / "UserDefaults.json.corrupt-3"), cases[3].text);
}

TEST_F(UserDefaultsTest, TheRegionComesFromTheLocaleSettingElseTheEnvironment)
{
    ScopedEnv env{{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", "de_AT.UTF-8"}};
    UserDefaults defaults(file());
    EXPECT_EQ(defaults.regionCode(), "AT");
    defaults.setString(UserDefaults::kLocaleKey, "fr_FR");
    EXPECT_EQ(defaults.regionCode(), "FR");
    // The middle part is a script and not a region, so the code has to look past "Hans" to find
    // CN.
    defaults.setString(UserDefaults::kLocaleKey, "zh-Hans-CN");
    EXPECT_EQ(defaults.regionCode(), "CN");
    defaults.setString(UserDefaults::kLocaleKey, "en");
    // LANG still says de_AT here, so an empty answer also shows that the environment is not asked
    // once a setting exists.
    EXPECT_EQ(defaults.regionCode(), "") << "a locale setting without a region means none";
    defaults.remove(UserDefaults::kLocaleKey);
    // This covers LANG alone and relies on the outer object keeping LC_ALL and LC_MESSAGES unset.
    ScopedEnv plain{{"LANG", "C.UTF-8"}};
    EXPECT_EQ(defaults.regionCode(), "");
    EXPECT_EQ(UserDefaults::regionOfLocale("pt_br"), "BR");
}

TEST(UserDefaultsLanguages, LocaleNamesBecomeLanguageIdentifiers)
{
    // The encoding after the dot and the modifier after the @ are dropped, the underscore becomes
    // a hyphen, and case is put right: ES_es gives es-ES. C and POSIX name no language and become
    // English, while text that is no locale name gives an empty string for the caller to pass
    // over.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"en_GB", "en-GB"},
        {"de", "de"},
        {"zh_TW.Big5", "zh-TW"},
        {"sr_RS@latin", "sr-RS"},
        {"fr_FR.UTF-8@euro", "fr-FR"},
        {"ES_es", "es-ES"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", ""},
        {"x", ""},
        {"english!", ""},
        {"en_G B", ""},
        {"/etc/passwd", ""},
    };
    for (const auto& [locale, identifier] : cases)
        EXPECT_EQ(UserDefaults::languageFromLocale(locale), identifier) << "locale '" << locale << "'";
}

TEST(UserDefaultsLanguages, EnvironmentDecidesWhenNoneAreStored)
{
    // A null pointer leaves the variable unset, and "" sets it to nothing; the cases expect the
    // same result from both.
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Strings expected;
    };
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, then English. LANGUAGE is a list split at
    // colons, so "nb_NO:nn:en" gives three languages. "::!!" holds no usable entry, so the choice
    // falls through to ko_KR. C in LC_ALL does count as a choice and gives English, although LANG
    // names pt_BR.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", {"pt-BR"}},
        {nullptr, nullptr, nullptr, "C", {"en"}},
        {nullptr, nullptr, nullptr, "POSIX", {"en"}},
        {nullptr, nullptr, nullptr, nullptr, {"en"}},
        {nullptr, nullptr, nullptr, "", {"en"}},
        {nullptr, nullptr, "fr_CA.UTF-8", "pt_BR.UTF-8", {"fr-CA"}},
        {nullptr, "de_AT", "fr_CA", "pt_BR", {"de-AT"}},
        {nullptr, "C", nullptr, "pt_BR", {"en"}},
        {"nb_NO:nn:en", "de_AT", nullptr, "pt_BR", {"nb-NO", "nn", "en"}},
        {"", nullptr, nullptr, "ja_JP.UTF-8", {"ja-JP"}},
        {"::!!", nullptr, nullptr, "ko_KR", {"ko-KR"}},
        {nullptr, nullptr, nullptr, "garbage!", {"en"}},
    };
    testsupport::TempDir dir("languages-test");
    for (const Case& c : cases) {
        ScopedEnv env{{"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        EXPECT_EQ(UserDefaults::languagesFromEnvironment(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
        // No file is ever written at this path, so the store has no languages of its own and must
        // give the environment's answer.
        EXPECT_EQ(UserDefaults(dir.path() / UserDefaults::kFileName).preferredLanguages(), c.expected);
    }
}

} // namespace
