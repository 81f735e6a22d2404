// Whatever happens to a dump (the process dying at any step, a failed write,
// fsync, close or rename, a full disk, an I/O error) and whatever happens to
// the files afterwards (cut short, bits flipped), the next start finds either
// the old or the new state: never a mix, never a silent new game over
// existing progress, and it can save again.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SaveTestSupport.h"

namespace {

using namespace savetest;
using Problem = CloudSaveManager::SaveProblem;

const char* const kDocuments[] = {"profile.orv", "Land/land1.orv", "Board/currBoard.orv", "timeManager.orv"};

constexpr int kNewGame = -1;
constexpr int kMixed = -2;

class SaveCrashSafety : public StoreTest {
protected:
    // Every document of one state carries the same generation, in one transaction.
    int writeState(int generation)
    {
        store->startSaveTransaction();
        int results = 1;
        for (const char* name : kDocuments) {
            std::string text = "{\"gen\":" + std::to_string(generation) + ",\"doc\":\"" + name + "\"}";
            // The profile is checked as the profile loads it.
            if (std::string(name) == "profile.orv")
                text = "{\"ProfileInfo\":" + text + "}";
            results &= write(name, text);
        }
        store->finishSaveTransaction();
        return results;
    }

    // The generation all documents agree on; kNewGame when none is there; kMixed otherwise.
    int readState()
    {
        std::set<int> generations;
        for (const char* name : kDocuments) {
            const std::string text = read(name);
            const size_t at = text.find("\"gen\":");
            if (text.empty())
                generations.insert(kNewGame);
            else if (at == std::string::npos || text.find(name) == std::string::npos)
                return kMixed;
            else
                generations.insert(std::stoi(text.substr(at + 6)));
        }
        return generations.size() == 1 ? *generations.begin() : kMixed;
    }

    void prepare(int generations)
    {
        restart();
        store->readSave("profile.orv");
        store->enableSaveDumping();
        for (int g = 1; g <= generations; ++g)
            ASSERT_EQ(writeState(g), 1);
    }

    // After any damage: the next start can still save and read back.
    void expectCanSaveAgain()
    {
        restart();
        readState();
        if (store->getSaveProblem() == Problem::Damaged)
            store->confirmStartOver();
        store->enableSaveDumping();
        ASSERT_EQ(writeState(99), 1);
        restart();
        EXPECT_EQ(readState(), 99);
    }
};

TEST_F(SaveCrashSafety, FaultAtEveryStepOfADumpLeavesTheOldOrTheNewState)
{
    struct Fault {
        const char* what;
        FaultOps::Mode mode;
        int error;
        bool shortWrite;
    };
    const Fault faults[] = {
        {"killed", FaultOps::Mode::Kill, 0, false},
        {"EIO", FaultOps::Mode::Fail, EIO, false},
        {"ENOSPC", FaultOps::Mode::Fail, ENOSPC, false},
        {"short write", FaultOps::Mode::Fail, ENOSPC, true},
    };
    int iteration = 0;
    for (const auto& fault : faults) {
        int steps = 0;
        std::set<std::string> kinds;
        for (int step = 0;; ++step) {
            SCOPED_TRACE(std::string(fault.what) + " at mutating call " + std::to_string(step));
            setHome(dir.path() / ("run" + std::to_string(iteration++)));
            prepare(2);
            FaultOps ops;
            ops.mode = fault.mode;
            ops.error = fault.error;
            ops.shortWrite = fault.shortWrite;
            ops.failAt = step;
            SaveFileOps::set(&ops);
            bool dumped = false;
            try {
                writeState(3);
                dumped = !store->isSaveArchiveChanged();
            } catch (const Killed&) {
            }
            SaveFileOps::set(nullptr);
            if (!ops.hit)
                break;
            ++steps;
            kinds.insert(ops.hitKind);
            restart();
            const int state = readState();
            EXPECT_TRUE(state == 2 || state == 3) << "state " << state;
            EXPECT_TRUE(problems.empty());
            if (dumped) {
                EXPECT_EQ(state, 3) << "a dump taken as written must be there";
            }
            expectCanSaveAgain();
        }
        // Every kind of step took part: the backups' rotation (a rename, the
        // old third generation's removal, generation 0 as a second name of
        // the container), the new container's write, sync, close and rename,
        // and the folder's sync.
        EXPECT_GE(steps, 10) << fault.what;
        EXPECT_EQ(kinds, (std::set<std::string>{"open", "write", "fsync", "close", "rename", "unlink", "link"}))
            << fault.what;
    }
}

TEST_F(SaveCrashSafety, TruncatedFilesNeverGiveAMixOrASilentNewGame)
{
    prepare(3); // main: 3, generation 0: 2, generation 1: 1
    const fs::path files[] = {saveFile(), backup(0), backup(1)};
    std::string pristine[3];
    for (int i = 0; i < 3; ++i)
        pristine[i] = readBytes(files[i]);
    const size_t size = pristine[0].size();
    const size_t lengths[] = {0, 1, 3, 7, 8, 12, 13, 14, 40, size / 2, size - 20, size - 1};

    // One file cut short at a time: the newest intact generation comes back.
    for (int which = 0; which < 3; ++which) {
        for (size_t length : lengths) {
            SCOPED_TRACE("file " + std::to_string(which) + " cut to " + std::to_string(length));
            for (int i = 0; i < 3; ++i)
                writeBytes(files[i], pristine[i]);
            writeBytes(files[which], pristine[which].substr(0, std::min(length, pristine[which].size() - 1)));
            restart();
            EXPECT_EQ(readState(), which == 0 ? 2 : 3);
            // Only a save that fell back to an older copy says so.
            EXPECT_EQ(problems, which == 0 ? std::vector<Problem>{Problem::UsingBackup} : std::vector<Problem>{});
        }
    }
    // All of them cut short: no silent new game; the player is told and nothing is written.
    for (size_t length : lengths) {
        SCOPED_TRACE("all cut to " + std::to_string(length));
        for (int i = 0; i < 3; ++i)
            writeBytes(files[i], pristine[i].substr(0, std::min(length, pristine[i].size() - 1)));
        fs::remove(backup(5)); // no generation at all is intact
        std::string before = readBytes(files[0]);
        restart();
        EXPECT_EQ(readState(), kNewGame);
        EXPECT_EQ(problems, std::vector<Problem>{Problem::Damaged});
        store->enableSaveDumping();
        EXPECT_EQ(writeState(7), 0);
        EXPECT_EQ(readBytes(files[0]), before);
    }
    for (int i = 0; i < 3; ++i)
        writeBytes(files[i], pristine[i]);
    expectCanSaveAgain();
}

TEST_F(SaveCrashSafety, FlippedBitsNeverGiveAMixOrASilentNewGame)
{
    prepare(3);
    const std::string pristine = readBytes(saveFile());
    const std::string gen0 = readBytes(backup(0));
    const std::string gen1 = readBytes(backup(1));
    std::vector<size_t> positions;
    for (size_t i = 0; i < 13; ++i)
        positions.push_back(i);
    for (size_t i = 13; i < pristine.size(); i += 13)
        positions.push_back(i);
    positions.push_back(pristine.size() - 1);
    int newerSeen = 0;
    for (size_t at : positions) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            std::string flipped = pristine;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            writeBytes(saveFile(), flipped);
            writeBytes(backup(0), gen0);
            writeBytes(backup(1), gen1);
            restart();
            const int state = readState();
            if (state == kNewGame && problems == std::vector<Problem>{Problem::NewerVersion}) {
                // A flip that raises the version number looks like a later
                // game's save: it is neither loaded nor overwritten.
                ASSERT_GE(at, 3u);
                ASSERT_LE(at, 6u);
                ++newerSeen;
                store->enableSaveDumping();
                EXPECT_EQ(writeState(8), 0);
                EXPECT_EQ(readBytes(saveFile()), flipped);
                continue;
            }
            EXPECT_TRUE(state == 3 || state == 2) << "state " << state;
            EXPECT_EQ(problems, state == 2 ? std::vector<Problem>{Problem::UsingBackup} : std::vector<Problem>{});
        }
    }
    EXPECT_GT(newerSeen, 0);
}

} // namespace

namespace {

using namespace savetest;

using OtherContainersCutShort = StoreTest;

TEST_F(OtherContainersCutShort, CacheAndSettingsKeepWhatIsWholeAndCanBeWrittenAgain)
{
    store->enableSaveDumping();
    store->readCache("x");
    const std::string cacheDocs[] = {"royalQuests.orv", "giftManager.orv", "serverDataCache.orv"};
    for (const auto& name : cacheDocs)
        ASSERT_EQ(store->writeCache(name, ("{\"doc\":\"" + name + "\"}").c_str(), -1), 1);
    ASSERT_TRUE(store->writeSettings("settings.orv", "{\"meBatteryMode\":2}"));
    ASSERT_TRUE(store->writeSettings("other.orv", "{\"x\":1}"));
    const std::string cache = readBytes(cacheFile());
    const fs::path settingsFile = home() / "stgs.orvsave";
    const std::string settings = readBytes(settingsFile);

    for (size_t length = 0; length < cache.size(); length += cache.size() / 23 + 1) {
        SCOPED_TRACE("cache cut to " + std::to_string(length));
        writeBytes(cacheFile(), cache.substr(0, length));
        restart();
        for (const auto& name : cacheDocs) {
            std::string text = store->readCache(name);
            EXPECT_TRUE(text.empty() || text == "{\"doc\":\"" + name + "\"}" + '\0') << name;
        }
        store->enableSaveDumping();
        EXPECT_EQ(store->writeCache("royalQuests.orv", "{\"again\":1}", -1), 1);
        restart();
        EXPECT_EQ(store->readCache("royalQuests.orv"), std::string("{\"again\":1}") + '\0');
    }
    for (size_t length = 0; length < settings.size(); length += settings.size() / 23 + 1) {
        SCOPED_TRACE("settings cut to " + std::to_string(length));
        writeBytes(settingsFile, settings.substr(0, length));
        std::string text = store->readSettings("settings.orv");
        EXPECT_TRUE(text.empty() || text == std::string("{\"meBatteryMode\":2}") + '\0');
        EXPECT_TRUE(store->writeSettings("settings.orv", "{\"meBatteryMode\":1}"));
        EXPECT_EQ(store->readSettings("settings.orv"), std::string("{\"meBatteryMode\":1}") + '\0');
    }
}

} // namespace
