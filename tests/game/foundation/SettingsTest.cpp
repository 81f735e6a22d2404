// The player's settings: defaults, the document's round trip through the
// settings container, validation on load, and the device values.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Host/RunOptions.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "kiln/platform/FileUtils.h"
#include "Settings/DeviceInfo.h"
#include "Settings/Settings.h"
#include "support/TempDir.h"

namespace {

// Fixture that gives each test its own temporary folder and no Settings instance. Both singletons
// live as long as the process, so without the resets here one test's values and paths would show
// up in the next.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The save archives' key needs the bundle's status flag.
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        // The flag is forgotten only after the search path is set, so that the next use of it has
        // the bundle to read from.
        SaveArchive::resetStatusFlag();
        CloudSaveManager::getInstance()->setWritablePath(home.path().string() + "/");
        Settings::destroyForTests();
    }
    // Runs before the fixture's members are destroyed, so home still exists while the two
    // singletons go.
    void TearDown() override
    {
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
    }

    // Stands for a new start of the game: the old instance goes and another is created in its
    // place. Pointers from an earlier call dangle afterwards, so a test must not use them again. A
    // settings file already in the folder is taken in on the way, as the round-trip test relies
    // on, so values are the defaults only while no such file exists.
    static Settings* fresh()
    {
        Settings::destroyForTests();
        Settings::create();
        return Settings::getInstance();
    }

    testsupport::TempDir home{"marlwick-settings"};
};

TEST_F(SettingsTest, FirstLaunchHasTheDefaults)
{
    EXPECT_EQ(Settings::getInstance(), nullptr);
    Settings* s = fresh();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->miCurrentLanguage, -1);
    EXPECT_FLOAT_EQ(s->mfSfxLevel, 0.8f);
    EXPECT_FLOAT_EQ(s->mfMusicLevel, 0.5f);
    EXPECT_EQ(s->meSelectedSaveStorage, 0);
    EXPECT_EQ(s->meBatteryMode, 0);
    // One sum covers six modes: it is 0 when each is 0, provided none is negative.
    EXPECT_EQ(s->meNotificationVillageBonusDrop + s->meNotificationCastleBonusDrop +
                  s->meNotificationGiftMessengerRegenerated + s->meNotificationPlayReminder +
                  s->meNotificationDailyReward + s->meNotificationXPBonus,
              0);
    EXPECT_EQ(s->meCoppaMode, 0);
    EXPECT_TRUE(s->mbShowGPGCloudWarnings);
    // Having nothing saved yet is reported with its own result, apart from success and from a
    // damaged document.
    EXPECT_EQ(s->Load(), FileNotFound);
}

// Sets values that differ from the defaults wherever the first-launch test names one, so a member
// left out of the document would come back as its default and fail. The notification modes
// alternate between 1 and 2, so two neighbours swapped in the document would fail as well.
TEST_F(SettingsTest, SaveAndLoadRestoreEverySavedMember)
{
    Settings* s = fresh();
    s->miCurrentLanguage = 7;
    s->mfSfxLevel = 0.3f;
    s->mfOldSfxLevel = 0.1f;
    s->mfMusicLevel = 1.f;
    s->mfOldMusicLevel = 0.f;
    s->mbPictureShareEnabled = true;
    s->mbCloudBeingTurnedOffBefore = true;
    s->mbIsGermanUser = true;
    s->meSelectedSaveStorage = 2;
    s->meBatteryMode = 2;
    s->meNotificationVillageBonusDrop = 1;
    s->meNotificationCastleBonusDrop = 2;
    s->meNotificationGiftMessengerRegenerated = 1;
    s->meNotificationPlayReminder = 2;
    s->meNotificationDailyReward = 1;
    s->meNotificationXPBonus = 2;
    s->meCoppaMode = 2;
    s->mbShowGPGCloudWarnings = false;
    s->mbShowSaveLoginNotice = true; // not saved
    ASSERT_EQ(s->Save(), Success);
    EXPECT_TRUE(std::filesystem::exists(CloudSaveManager::getInstance()->getSettingsFilePath()));

    // No Load call follows: the saved values have to arrive through the new start alone. From here
    // on s is gone.
    Settings* t = fresh();
    EXPECT_EQ(t->miCurrentLanguage, 7);
    EXPECT_FLOAT_EQ(t->mfSfxLevel, 0.3f);
    EXPECT_FLOAT_EQ(t->mfOldSfxLevel, 0.1f);
    EXPECT_FLOAT_EQ(t->mfMusicLevel, 1.f);
    EXPECT_FLOAT_EQ(t->mfOldMusicLevel, 0.f);
    EXPECT_TRUE(t->mbPictureShareEnabled);
    EXPECT_TRUE(t->mbCloudBeingTurnedOffBefore);
    EXPECT_TRUE(t->mbIsGermanUser);
    EXPECT_EQ(t->meSelectedSaveStorage, 2);
    EXPECT_EQ(t->meBatteryMode, 2);
    EXPECT_EQ(t->meNotificationVillageBonusDrop, 1);
    EXPECT_EQ(t->meNotificationCastleBonusDrop, 2);
    EXPECT_EQ(t->meNotificationGiftMessengerRegenerated, 1);
    EXPECT_EQ(t->meNotificationPlayReminder, 2);
    EXPECT_EQ(t->meNotificationDailyReward, 1);
    EXPECT_EQ(t->meNotificationXPBonus, 2);
    EXPECT_EQ(t->meCoppaMode, 2);
    EXPECT_FALSE(t->mbShowGPGCloudWarnings);
    // It was true when Save ran, so false shows that the new instance began with its own value.
    EXPECT_FALSE(t->mbShowSaveLoginNotice);
}

TEST_F(SettingsTest, DocumentKeepsItsMemberOrder)
{
    const std::string text = fresh()->ToJson();
    // The first key also has to be past 0, which holds because the opening brace comes before it.
    size_t last = 0;
    for (const char* key : {"miCurrentLanguage", "mfSfxLevel", "mfOldSfxLevel", "mfMusicLevel", "mfOldMusicLevel",
                            "mbPictureShareEnabled", "meSelectedSaveStorage", "meBatteryMode",
                            "meNotificationVillageBonusDrop", "meNotificationCastleBonusDrop",
                            "meNotificationGiftMessengerRegenerated", "meNotificationPlayReminder",
                            "meNotificationDailyReward", "meNotificationXPBonus", "meCoppaMode",
                            "mbCloudBeingTurnedOffBefore", "mbShowGPGCloudWarnings", "mbIsGermanUser"}) {
        const size_t at = text.find(std::string("\"") + key + "\"");
        // Has to stop the test: npos is the largest size_t, so a missing key would pass the order
        // check below and then fail each later key.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // Pins the line break and the four-space indent. The number is matched only by its beginning,
    // so further digits of the float after 0.8 are accepted.
    EXPECT_NE(text.find("\n    \"mfSfxLevel\": 0.8"), std::string::npos) << text;
}

// Levels and modes are treated differently when out of range: a level of 4.5 is clamped to 1,
// while a mode of 7 is dropped and the start value stays. Each member is judged alone, so in the
// last row storage 3 is refused and coppa 1 still taken.
TEST_F(SettingsTest, LoadTakesOnlyValuesOfTheRightKindAndRange)
{
    struct Case {
        const char* json;
        float sfx;
        int coppa;
        int language;
        int battery;
        int storage;
    };
    // Start values: sfx 0.8, coppa 0, language -1, battery 0, storage 0.
    const Case cases[] = {
        {R"({"mfSfxLevel": 1})", 0.8f, 0, -1, 0, 0},                // an integer is not a level
        {R"({"mfSfxLevel": 1.0})", 1.f, 0, -1, 0, 0},
        {R"({"mfSfxLevel": 4.5})", 1.f, 0, -1, 0, 0},               // clamped
        {R"({"mfSfxLevel": -0.5})", 0.f, 0, -1, 0, 0},
        {R"({"meCoppaMode": "2"})", 0.8f, 0, -1, 0, 0},             // a string is not a mode
        {R"({"meCoppaMode": 2})", 0.8f, 2, -1, 0, 0},
        {R"({"meCoppaMode": 7})", 0.8f, 0, -1, 0, 0},               // no such mode
        {R"({"miCurrentLanguage": 9})", 0.8f, 0, 9, 0, 0},
        {R"({"miCurrentLanguage": 10})", 0.8f, 0, -1, 0, 0},        // no such language
        {R"({"miCurrentLanguage": -2})", 0.8f, 0, -1, 0, 0},
        {R"({"meBatteryMode": 3000000000})", 0.8f, 0, -1, 0, 0},    // past 32 bits
        {R"({"meSelectedSaveStorage": 3, "meCoppaMode": 1})", 0.8f, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // A new instance for each row, since a document changes only the members it names and the
        // previous row's values would otherwise remain.
        Settings* s = fresh();
        // Refused or clamped values still count as Success; only the members tell what was taken.
        EXPECT_EQ(s->FromJson(c.json), Success) << c.json;
        EXPECT_FLOAT_EQ(s->mfSfxLevel, c.sfx) << c.json;
        EXPECT_EQ(s->meCoppaMode, c.coppa) << c.json;
        EXPECT_EQ(s->miCurrentLanguage, c.language) << c.json;
        EXPECT_EQ(s->meBatteryMode, c.battery) << c.json;
        EXPECT_EQ(s->meSelectedSaveStorage, c.storage) << c.json;
    }
}

TEST_F(SettingsTest, BrokenDocumentsLeaveTheValues)
{
    Settings* s = fresh();
    s->meBatteryMode = 2;
    EXPECT_EQ(s->FromJson(""), FileNotFound);
    EXPECT_EQ(s->FromJson("{\"meBatteryMode\": 1"), Failure);
    EXPECT_EQ(s->FromJson("[1, 2]"), Failure);
    // 2 is neither the default 0 nor the 1 in the cut document, so this rules out both a reset and
    // a half-applied read.
    EXPECT_EQ(s->meBatteryMode, 2);
}

TEST_F(SettingsTest, ADamagedOrOutOfRangeDocumentIsKeptAsideBeforeTheDefaultsReplaceIt)
{
    struct Case {
        const char* what;
        std::string json;
        // Broader than a Failure from FromJson: an out-of-range mode or level parses with Success,
        // yet its document is kept aside too.
        bool keptAside;
    };
    const Case cases[] = {
        {"intact", R"({"meCoppaMode": 1})", false},
        {"cut short", R"({"meBatteryMode": 1)", true},
        {"an array", "[1, 2]", true},
        {"nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']'), true},
        {"a mode out of range", R"({"meCoppaMode": 7})", true},
        {"a level out of range", R"({"mfSfxLevel": 4.5})", true},
    };
    CloudSaveManager* store = CloudSaveManager::getInstance();
    const std::string file = store->getSettingsFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder. A copy left by the row before would make the exists check
        // pass for a row that kept nothing; remove does not mind a file that is absent.
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".damaged0");
        ASSERT_TRUE(store->writeSettings("settings.orv", c.json.c_str(), -1));
        // The first start keeps the damaged document and writes what it
        // holds; the next start finds that and keeps nothing more.
        for (int start = 0; start < 2; ++start) {
            Settings* s = fresh();
            s->Load();
            // The document is read twice per start, once in fresh and once here, and the first
            // start must still report the damage after the second read.
            EXPECT_EQ(s->LastLoadFoundDamage(), c.keptAside && start == 0);
            // Replaces the damaged document with values in range, which is why the second start
            // finds nothing wrong.
            EXPECT_EQ(s->Save(), Success);
        }
        EXPECT_EQ(std::filesystem::exists(file + ".damaged0"), c.keptAside);
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged1"));
        if (c.keptAside) {
            // The copy must hold the damaged text unchanged, including the terminating null that
            // is stored with the entry.
            EXPECT_EQ(SaveArchive::readEntryFromFileArchive(file + ".damaged0", "settings.orv"), c.json + '\0');
        }
    }
}

TEST_F(SettingsTest, FailedWriteIsReported)
{
    // The settings container cannot be written where a folder blocks its name.
    std::filesystem::create_directories(CloudSaveManager::getInstance()->getSettingsFilePath());
    Settings* s = fresh();
    s->meBatteryMode = 2;
    EXPECT_EQ(s->Save(), Failure);
}

TEST_F(SettingsTest, DeviceValues)
{
    struct Machine {
        const char* name;
        int performanceClass;
    };
    // The whole name counts, not its beginning: iPod4,1 gives 2 and iPod4,2 gives 4. A name that
    // is no device model, x86_64, also gets 4.
    for (const Machine& m : {Machine{"iPod4,1", 2}, Machine{"iPod4,2", 4}, Machine{"iPhone7,2", 4},
                             Machine{"iPad3,4", 3}, Machine{"iPhone3,1", 2}, Machine{"iPad2,5", 2},
                             Machine{"iPhone5,2", 3}, Machine{"x86_64", 4}}) {
        EXPECT_EQ(DeviceInfo::PerformanceClassOf(m.name), m.performanceClass) << m.name;
    }
    using Idiom = DeviceInfo::Idiom;
    EXPECT_EQ(DeviceInfo::DeviceKindOf(Idiom::Pad, 1024, 768), 3);
    EXPECT_EQ(DeviceInfo::DeviceKindOf(Idiom::Phone, 414, 736), 2);
    // The same screen as the line above turned on its side and without an idiom, still kind 2.
    EXPECT_EQ(DeviceInfo::DeviceKindOf(Idiom::None, 736, 414), 2);
    EXPECT_EQ(DeviceInfo::DeviceKindOf(Idiom::Phone, 320, 568), 1);
    EXPECT_EQ(DeviceInfo::ScreenClassOf(3.f), 3);
    EXPECT_EQ(DeviceInfo::ScreenClassOf(2.f), 3);
    EXPECT_EQ(DeviceInfo::ScreenClassOf(1.f), 1);

    std::string error;
    auto options = host::RunOptions::parse({"--device-machine", "iPhone5,1", "--device-scale", "3",
                                            "--device-idiom", "phone", "--device-screen", "414x736"},
                                           error);
    // Stops before the host values are changed, so there is nothing to restore. The checks after
    // the change are EXPECT, which lets the test reach the restoring line even when one fails.
    ASSERT_TRUE(options) << error;
    // The host values are static and outlive this test, so they are kept here and put back at the
    // end.
    const DeviceInfo::HostValues before = DeviceInfo::GetHostValues();
    DeviceInfo::SetHostValues(*options);
    Settings* s = fresh();
    // Works from the host values set just before: iPhone5,1 gives performance class 3, a 414x736
    // phone gives kind 2, and scale 3 gives screen class 3.
    s->UpdateDeviceInfo();
    EXPECT_EQ(s->miDevicePerformanceClass, 3);
    EXPECT_EQ(s->miDeviceKind, 2);
    EXPECT_EQ(s->miScreenClass, 3);
    DeviceInfo::SetHostValues(before);
}

} // namespace
