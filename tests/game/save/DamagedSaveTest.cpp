// Every kind of damage a player's save folder can hold, met at start-up:
// which files are there before and after, what the player is told, and which
// profile the game goes on with. The saves are made here: a profile of a
// known level in a container of ours, then damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "Challenges/RoyalQuestsManager.h"
#include "ProfileTestSupport.h"
#include "SaveTestSupport.h"
#include "Save/SaveContainer.h"
#include "Save/SaveFiles.h"

namespace {

using namespace profiletest;
using savetest::readBytes;
using savetest::writeBytes;
using Problem = CloudSaveManager::SaveProblem;

// What a file of the folder holds.
enum class Kind {
    Level9, Level8, Level7, Level3, // intact saves of a profile at that level
    LevelMinus5,                    // intact, with a level out of range
    NestedTimeManager,              // intact container, a document of 200,000 nested arrays
    CutProfile,                     // intact container, the profile cut short
    ArrayProfile,                   // intact container, the profile an array
    NoProfileInfo,                  // intact container, no "ProfileInfo"
    WrongTypeProfile,               // intact container, "Level" a text
    WrongTypeMember,                // intact container, the profile's crests a flag
    WrongTypeVillage,               // intact container, {"VillageDefinition": 3}
    NegativeCounts,                 // intact container, workers and tools owned below zero
    HugeLevel,                      // intact, a level and a level increase at the ends of int
    BitFlip,                        // Level9 with one bit flipped (its CRC fails)
    Garbage,                        // not a container at all
    Newer,                          // Level9 as a later game writes it
    Huge2MB, Huge50MB,              // Level9 followed by megabytes of zeros
    Directory, DeviceLink, Fifo,    // not a regular file
};

std::string container(const std::vector<std::pair<std::string, std::string>>& documents, uint32_t version = 1522)
{
    std::vector<unsigned char> a(SaveArchive::ARCHIVE_CAPACITY), b(SaveArchive::ARCHIVE_CAPACITY);
    int64_t size = 0;
    for (const auto& [name, text] : documents) {
        size = SaveArchive::rebuildArchiveWithEntry(a.data(), size, b.data(), SaveArchive::ARCHIVE_CAPACITY, name,
                                                    text.c_str(), -1);
        EXPECT_GT(size, 0) << name;
        a.swap(b);
    }
    std::vector<unsigned char> file = SaveContainer::encode(a.data(), static_cast<size_t>(size), version);
    return {file.begin(), file.end()};
}

std::string profileAt(int level)
{
    return "{\"ProfileInfo\": {\"Level\": " + std::to_string(level) + ", \"IsFreshStart\": false}}";
}

std::string saveAt(int level)
{
    return container({{"timeManager.orv", "{}"}, {"profile.orv", profileAt(level)}});
}

// The bytes of a regular-file kind, made once (every archive written is
// encrypted afresh, so two makings differ).
std::string makeBytes(Kind kind);
std::string bytesOf(Kind kind)
{
    static std::map<Kind, std::string> made;
    auto it = made.find(kind);
    if (it == made.end())
        it = made.emplace(kind, makeBytes(kind)).first;
    return it->second;
}

std::string makeBytes(Kind kind)
{
    switch (kind) {
    case Kind::Level9: return saveAt(9);
    case Kind::Level8: return saveAt(8);
    case Kind::Level7: return saveAt(7);
    case Kind::Level3: return saveAt(3);
    case Kind::LevelMinus5: return saveAt(-5);
    case Kind::NestedTimeManager:
        return container({{"timeManager.orv", std::string(200000, '[') + std::string(200000, ']')},
                          {"profile.orv", profileAt(9)}});
    case Kind::CutProfile: return container({{"profile.orv", profileAt(9).substr(0, 20)}});
    case Kind::ArrayProfile: return container({{"profile.orv", "[1, 2, 3]"}});
    case Kind::NoProfileInfo: return container({{"profile.orv", "{\"Level\": 9}"}});
    case Kind::WrongTypeProfile: return container({{"profile.orv", "{\"ProfileInfo\": {\"Level\": \"nine\"}}"}});
    case Kind::WrongTypeMember:
        return container({{"profile.orv", R"({"ProfileInfo": {"Level": 9, "UnlockedCrests": true}})"}});
    case Kind::WrongTypeVillage:
        return container({{"profile.orv", profileAt(9)}, {"VillageDefs/villageDefSave1.orv", R"({"VillageDefinition": 3})"}});
    case Kind::NegativeCounts:
        return container({{"profile.orv", R"({"ProfileInfo": {"Level": 9, "Workers": [{"WorkerID": 12, "Count": -5}],
                                            "ToolMap": [{"ToolID": 3, "Count": -1}]}})"}});
    case Kind::HugeLevel:
        return container({{"profile.orv", R"({"ProfileInfo": {"Level": 2147483647, "IsFreshStart": false,
                                            "ActiveVillageLevelIncrease": -2147483648}})"}});
    case Kind::BitFlip: {
        std::string s = bytesOf(Kind::Level9);
        s[s.size() / 2] ^= 0x10;
        return s;
    }
    case Kind::Garbage: return "this is no saved game";
    case Kind::Newer: return container({{"profile.orv", profileAt(9)}}, 1600);
    case Kind::Huge2MB: return bytesOf(Kind::Level9) + std::string(2u << 20, '\0');
    case Kind::Huge50MB: return bytesOf(Kind::Level9) + std::string(50u << 20, '\0');
    case Kind::Directory:
    case Kind::DeviceLink:
    case Kind::Fifo: break;
    }
    return {};
}

void make(const fs::path& file, Kind kind)
{
    switch (kind) {
    case Kind::Directory: fs::create_directories(file / "inside"); return;
    case Kind::DeviceLink: fs::create_symlink("/dev/zero", file); return;
    case Kind::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); return;
    default: writeBytes(file, bytesOf(kind)); return;
    }
}

// The file is of that kind (a kept-aside file is the very thing that was there).
bool holds(const fs::path& file, Kind kind)
{
    switch (kind) {
    case Kind::Directory: return fs::is_directory(fs::symlink_status(file));
    case Kind::DeviceLink: return fs::is_symlink(fs::symlink_status(file)) && fs::read_symlink(file) == "/dev/zero";
    case Kind::Fifo: return fs::is_fifo(fs::symlink_status(file));
    default: return fs::is_regular_file(fs::symlink_status(file)) && readBytes(file) == bytesOf(kind);
    }
}

using Files = std::map<std::string, Kind>;

struct Case {
    const char* what;
    Files before;
    Files after;                // every file of the folder after the start, and what it holds
    std::vector<Problem> told;  // in order
    int level;                  // the profile the game goes on with; 0: none (the store is blocked)
    bool failReadsOfMain = false; // the disk refuses the main save (no permission: as root, simulated)
    bool damageStatusFlag = false;
};

const Files kIntact = {{"mw2.orvsave", Kind::Level9}, {"mw2.orvsave.bk0", Kind::Level8},
                       {"mw2.orvsave.bk1", Kind::Level7}, {"mw2.orvsave.bk5", Kind::Level3}};

Files with(Files files, std::initializer_list<std::pair<const std::string, Kind>> changes)
{
    for (const auto& [name, kind] : changes)
        files[name] = kind;
    return files;
}

Files without(Files files, std::initializer_list<std::string> names)
{
    for (const auto& name : names)
        files.erase(name);
    return files;
}

// The main save could not be used: it is moved aside whole and generation 0 is loaded.
Case mainFallsBack(const char* what, Kind main)
{
    return {what,
            with(kIntact, {{"mw2.orvsave", main}}),
            with(without(kIntact, {"mw2.orvsave"}), {{"mw2.orvsave.damaged0", main}}),
            {Problem::UsingBackup},
            8};
}

std::vector<Case> cases()
{
    return {
        {"all intact", kIntact, kIntact, {}, 9},
        mainFallsBack("a document nested 200,000 deep", Kind::NestedTimeManager),
        mainFallsBack("the profile cut short", Kind::CutProfile),
        mainFallsBack("the profile an array", Kind::ArrayProfile),
        mainFallsBack("no ProfileInfo", Kind::NoProfileInfo),
        mainFallsBack("a member of the wrong type", Kind::WrongTypeProfile),
        mainFallsBack("a list of the profile a flag", Kind::WrongTypeMember),
        mainFallsBack("a village document of the wrong type", Kind::WrongTypeVillage),
        mainFallsBack("workers and tools owned below zero", Kind::NegativeCounts),
        mainFallsBack("a flipped bit", Kind::BitFlip),
        mainFallsBack("a directory", Kind::Directory),
        mainFallsBack("2 MB", Kind::Huge2MB),
        mainFallsBack("50 MB", Kind::Huge50MB),
        mainFallsBack("a link to a device", Kind::DeviceLink),
        mainFallsBack("a named pipe", Kind::Fifo),
        {"no permission", kIntact,
         with(without(kIntact, {"mw2.orvsave"}), {{"mw2.orvsave.damaged0", Kind::Level9}}), {Problem::UsingBackup}, 8,
         true},
        {"only the long-term copy is intact",
         with(kIntact, {{"mw2.orvsave", Kind::Garbage}, {"mw2.orvsave.bk0", Kind::CutProfile},
                        {"mw2.orvsave.bk1", Kind::BitFlip}}),
         {{"mw2.orvsave.damaged0", Kind::Garbage}, {"mw2.orvsave.bk0.damaged0", Kind::CutProfile},
          {"mw2.orvsave.bk1.damaged0", Kind::BitFlip}, {"mw2.orvsave.bk5", Kind::Level3}},
         {Problem::UsingBackup}, 3},
        {"nothing intact: kept aside, the player asked",
         {{"mw2.orvsave", Kind::Garbage}, {"mw2.orvsave.bk0", Kind::ArrayProfile}},
         {{"mw2.orvsave", Kind::Garbage}, {"mw2.orvsave.bk0", Kind::ArrayProfile},
          {"mw2.orvsave.damaged0", Kind::Garbage}, {"mw2.orvsave.bk0.damaged0", Kind::ArrayProfile}},
         {Problem::Damaged}, 0},
        {"unreadable without a backup: left alone, try later", {{"mw2.orvsave", Kind::Level9}},
         {{"mw2.orvsave", Kind::Level9}}, {Problem::Unreadable}, 0, true},
        {"the bundle's passphrase file damaged: reinstall, nothing set aside", kIntact, kIntact,
         {Problem::InstallDamaged}, 0, false, true},
        {"written by a newer game", with(kIntact, {{"mw2.orvsave", Kind::Newer}}),
         with(kIntact, {{"mw2.orvsave", Kind::Newer}}), {Problem::NewerVersion}, 0},
        {"a level of -5 is clamped", {{"mw2.orvsave", Kind::LevelMinus5}}, {{"mw2.orvsave", Kind::LevelMinus5}}, {},
         1},
        {"a level at the end of int is clamped to the highest", {{"mw2.orvsave", Kind::HugeLevel}},
         {{"mw2.orvsave", Kind::HugeLevel}}, {}, Profile::kMaxLevel},
    };
}

// Refuses reads of the main save as a folder without permission would.
class RefusingOps : public SaveFileOps {
public:
    int open(const char* path, int flags, mode_t mode) override
    {
        if ((flags & O_ACCMODE) == O_RDONLY && std::string(path).ends_with("/mw2.orvsave")) {
            errno = EACCES;
            return -1;
        }
        return SaveFileOps::open(path, flags, mode);
    }
};

class DamagedSaves : public ProfileTest {
protected:
    void TearDown() override
    {
        SaveFileOps::set(nullptr);
        ProfileTest::TearDown();
    }
    fs::path folder() const { return home.path(); }
    void clearFolder()
    {
        Profile::destroy();
        CloudSaveManager::destroyInstance();
        fs::remove_all(folder());
        fs::create_directories(folder());
    }
    // A start of the game: the store reads the save, then the profile loads.
    void start()
    {
        Profile::destroy();
        CloudSaveManager::destroyInstance();
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->setWritablePath(folder().string() + "/");
        saves->setSelectedStorageAccess([] { return 1; }, [](int) {});
        saves->setProblemHandler([this](Problem p) { told.push_back(p); });
        saves->enableSaveDumping();
        saves->readSave(Profile::kDocumentName);
        store().LoadLevels();
        Profile::create();
    }
    Files folderNow() const
    {
        Files now;
        for (const auto& entry : fs::directory_iterator(folder()))
            now.emplace(entry.path().filename().string(), Kind::Garbage);
        return now;
    }
    void damageStatusFlag()
    {
        writeBytes(bundle.path() / "Save/statusflag.bin", std::string(20, 'x'));
        SaveArchive::resetStatusFlag();
    }

    std::vector<Problem> told;
};

TEST_F(DamagedSaves, EachDamageFallsToTheNewestIntactCopyKeepsWhatItReplacedAndTellsThePlayer)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        clearFolder();
        for (const auto& [name, kind] : c.before)
            make(folder() / name, kind);
        if (c.damageStatusFlag)
            damageStatusFlag();
        RefusingOps refusing;
        if (c.failReadsOfMain)
            SaveFileOps::set(&refusing);
        told.clear();
        start();
        SaveFileOps::set(nullptr);

        EXPECT_EQ(told, c.told);
        Profile* profile = Profile::getInstance();
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        if (c.level > 0) {
            EXPECT_TRUE(saves->isSaveArchiveLoaded());
            EXPECT_TRUE(Profile::IsLoaded());
            EXPECT_EQ(profile->Level, c.level);
        } else {
            EXPECT_FALSE(saves->isSaveArchiveLoaded()) << "nothing may be written over what is there";
        }
        Files names;
        for (const auto& [name, kind] : c.after) {
            names.emplace(name, kind);
            EXPECT_TRUE(holds(folder() / name, kind)) << name;
        }
        std::set<std::string> expected, found;
        for (const auto& [name, kind] : c.after)
            expected.insert(name);
        for (const auto& [name, kind] : folderNow())
            found.insert(name);
        EXPECT_EQ(found, expected);

        // The next start meets the same folder and adds nothing to it.
        if (c.damageStatusFlag || c.failReadsOfMain) {
            if (c.damageStatusFlag) {
                fs::copy_file(fs::path(MARLWICK_BUNDLE_DIR) / "Save/statusflag.bin", bundle.path() / "Save/statusflag.bin",
                              fs::copy_options::overwrite_existing);
                SaveArchive::resetStatusFlag();
            }
            continue;
        }
        told.clear();
        start();
        found.clear();
        for (const auto& [name, kind] : folderNow())
            found.insert(name);
        found.erase("mw2.orvsave.bk5"); // the long-term copy may be made now
        std::set<std::string> expectedAgain = expected;
        expectedAgain.erase("mw2.orvsave.bk5");
        EXPECT_EQ(found, expectedAgain) << "a second start keeps no second copy of the same damage";
    }
}

// However damaged the folder, a start and a few saves leave at least as many
// intact generations of the player's profile as there were.
TEST_F(DamagedSaves, NoDamageEverLeavesFewerIntactGenerations)
{
    auto intactGenerations = [&] {
        int count = 0;
        for (const char* name : {"mw2.orvsave", "mw2.orvsave.bk0", "mw2.orvsave.bk1", "mw2.orvsave.bk5"}) {
            const fs::path file = folder() / name;
            if (!fs::is_regular_file(fs::symlink_status(file)))
                continue;
            const std::string bytes = readBytes(file);
            const auto parsed =
                SaveContainer::parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            if (parsed.form != SaveContainer::Form::Current)
                continue;
            const auto* payload = reinterpret_cast<const unsigned char*>(bytes.data()) + parsed.payloadOffset;
            const int64_t size = static_cast<int64_t>(bytes.size() - parsed.payloadOffset);
            // Intact as the store judges it: every document loads.
            if (SaveArchive::allEntriesReadWhole(payload, size, false, CloudSaveManager::isUsableDocument))
                ++count;
        }
        return count;
    };
    for (const Case& c : cases()) {
        if (c.damageStatusFlag || c.failReadsOfMain || c.what == std::string("written by a newer game"))
            continue; // nothing is written in these: the folder stays as it was (checked above)
        SCOPED_TRACE(c.what);
        clearFolder();
        for (const auto& [name, kind] : c.before)
            make(folder() / name, kind);
        const int before = intactGenerations();
        told.clear();
        start();
        if (CloudSaveManager::getInstance()->getSaveProblem() == Problem::Damaged) {
            CloudSaveManager::getInstance()->confirmStartOver();
            Profile::getInstance()->Save();
        }
        for (int i = 0; i < 4; ++i) {
            Profile::getInstance()->AddGold(1, "test");
            Profile::getInstance()->Save();
            EXPECT_GE(intactGenerations(), before) << "after save " << i;
        }
        start();
        EXPECT_GE(intactGenerations(), before);
    }
}

// The cache's documents are checked as the save's are: one that does not load
// is left behind (the container kept aside as it was), the others stay, and
// the launch goes on.
TEST_F(DamagedSaves, ACacheDocumentThatDoesNotLoadIsSetAsideAndTheLaunchGoesOn)
{
    const struct {
        const char* what;
        std::string quests;
    } cases[] = {
        {"200,000 opening brackets", std::string(200000, '[')},
        {"nested 200,000 deep", std::string(200000, '[') + std::string(200000, ']')},
        {"the royal quests of the wrong kind", R"({"RoyalQuests": 3})"},
    };
    const std::string gifts = R"({"FriendGiftMap": [["friend", 4]]})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearFolder();
        make(folder() / "mw2.orvsave", Kind::Level9);
        const std::string cache = container({{"royalQuests.orv", c.quests}, {"giftManager.orv", gifts}});
        writeBytes(folder() / "cache.orvsave", cache);
        start();
        ASSERT_TRUE(Profile::IsLoaded());
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        EXPECT_EQ(ChallengeManager::getInstance()->GetRoyalQuestsManager()->Load(), 1) << "a fresh state";
        EXPECT_EQ(saves->readCache("giftManager.orv"), gifts + '\0');
        EXPECT_EQ(readBytes(folder() / "cache.orvsave.damaged0"), cache) << "kept aside as it was";
        // The next dump writes the cache without it; the next launch finds nothing amiss.
        saves->writeCache("serverDataCache.orv", "{}", -1);
        start();
        EXPECT_EQ(CloudSaveManager::getInstance()->readCache("royalQuests.orv"), "");
        EXPECT_FALSE(fs::exists(folder() / "cache.orvsave.damaged1"));
    }
}

TEST_F(DamagedSaves, AFailingWriteIsToldOnceAndItsRecoveryToo)
{
    clearFolder();
    make(folder() / "mw2.orvsave", Kind::Level9);
    start();
    ASSERT_TRUE(Profile::IsLoaded());
    savetest::FaultOps full;
    full.mode = savetest::FaultOps::Mode::Fail;
    full.failAt = -2;
    full.error = ENOSPC;
    SaveFileOps::set(&full);
    for (int i = 0; i < 3; ++i) {
        Profile::getInstance()->AddGold(1, "test");
        Profile::getInstance()->Save();
    }
    EXPECT_EQ(told, std::vector<Problem>{Problem::WriteFailed}) << "once, not at every write";
    SaveFileOps::set(nullptr);
    Profile::getInstance()->AddGold(1, "test");
    Profile::getInstance()->Save();
    EXPECT_EQ(told, (std::vector<Problem>{Problem::WriteFailed, Problem::WriteRecovered}));
    const int gold = Profile::getInstance()->Gold;
    start();
    EXPECT_EQ(Profile::getInstance()->Gold, gold);
}

TEST_F(DamagedSaves, ANamedPipeAsTheSettingsIsRefusedWithoutBlocking)
{
    clearFolder();
    make(folder() / "stgs.orvsave", Kind::Fifo);
    start();
    EXPECT_EQ(CloudSaveManager::getInstance()->readSettings("settings.orv"), "");
}

} // namespace
