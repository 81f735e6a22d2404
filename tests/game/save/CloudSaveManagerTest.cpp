/*
 * Drives the save store against real files in a test folder: documents are written, a dump puts
 * the archive on disk, a file is spoiled or blocked, and restart() then shows what a new start
 * reads. The store loads its archive on a read, holds changes in memory and dumps them when
 * dumping is enabled and no transaction is open. Return values, the problems list and the raw
 * bytes of the container and its backups are what the tests compare. Disk faults enter through the
 * static hook SaveFileOps::set, which has to go back to nullptr before its local object dies.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "SaveTestSupport.h"

namespace {

using namespace savetest;
using Problem = CloudSaveManager::SaveProblem;

using CloudSaveManagerStore = StoreTest;

// With dumping disabled a write returns 0, yet its text stays in memory: the read on the same
// store finds it, and under "./timeManager.orv" too, since a leading "./" names the same document.
// The explicit dump later writes that text without a second write.
TEST_F(CloudSaveManagerStore, FirstStartReadsNothingAndWritesNothingBeforeDumpingIsEnabled)
{
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(write("timeManager.orv", "{\"a\":1}"), 0) << "the dump is refused while disabled";
    EXPECT_FALSE(fs::exists(saveFile()));
    EXPECT_EQ(read("./timeManager.orv"), "{\"a\":1}");
    store->enableSaveDumping();
    EXPECT_TRUE(store->dumpSaveContentsToFile());
    ASSERT_TRUE(fs::exists(saveFile()));
    EXPECT_EQ(SaveContainer::checkORVFileVersion(saveFile().string()), 1522);

    restart();
    // readSave hands back the stored bytes, and this text was stored with its terminating zero, so
    // the expected string needs one more character. The read() helper compares without it.
    EXPECT_EQ(store->readSave("timeManager.orv"), std::string("{\"a\":1}") + '\0');
}

// gSaveInitialized is a gate in front of the whole store. A write refused here must not leave a
// pending change either, or a later dump would write data that was accepted before the save was
// ready.
TEST_F(CloudSaveManagerStore, WhileNotInitialisedNothingIsReadOrWritten)
{
    gSaveInitialized = false;
    EXPECT_EQ(write("timeManager.orv", "x"), 0);
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    EXPECT_FALSE(store->existsInSave("timeManager.orv"));
    EXPECT_FALSE(store->isSaveArchiveChanged());
}

// Save and scene transactions hold back the dump together. Over the script the number of open ones
// goes 1, 2, 1, 2, 1, 0, and the two kinds overlap rather than nest: the second finishSave comes
// while the scene is still open. Only the step that reaches 0 may put a file on disk.
TEST_F(CloudSaveManagerStore, WritesDeferAndDumpOnceAtTheOutermostEnd)
{
    // A read loads the archive, even when the name asked for does not exist. The tests do this
    // before writing because an archive that has not been loaded takes no writes.
    store->readSave("timeManager.orv");
    store->enableSaveDumping();
    struct Step {
        const char* action;
        bool fileExpectedAfter;
    };
    // Each row: what happens, and whether a dump has reached disk after it.
    const Step script[] = {
        {"startSave", false}, {"write", false},      {"startSave", false}, {"write", false},
        {"finishSave", false}, {"startScene", false}, {"write", false},     {"finishSave", false},
        {"finishScene", true},
    };
    // Installed in place of the real file operations to record them. It is a local object, so the
    // hook is reset below before it goes out of scope.
    FaultOps counting;
    SaveFileOps::set(&counting);
    for (const auto& step : script) {
        std::string a = step.action;
        if (a == "startSave")
            store->startSaveTransaction();
        else if (a == "finishSave")
            store->finishSaveTransaction();
        else if (a == "startScene")
            store->startSceneTransitionTransaction();
        else if (a == "finishScene")
            store->finishSceneTransitionTransaction();
        else
            EXPECT_EQ(write("timeManager.orv", "{\"n\":" + std::to_string(counting.calls) + "}"), 1);
        EXPECT_EQ(fs::exists(saveFile()), step.fileExpectedAfter) << "after " << a;
    }
    SaveFileOps::set(nullptr);
    int containerWrites = 0;
    // The container gets its name by a rename, so renames onto mw2.orvsave count the dumps.
    // Comparing the file name alone leaves out renames made for backups, which end in other names.
    for (const auto& to : counting.renamedTo)
        containerWrites += fs::path(to).filename() == "mw2.orvsave" ? 1 : 0;
    EXPECT_EQ(containerWrites, 1);
    EXPECT_EQ(store->getDeferredSaveCount(), 0);
    EXPECT_FALSE(store->isSaveArchiveChanged());

    // A deferred write outside any transaction waits for the next dump.
    EXPECT_EQ(write("timeManager.orv", "later", true), 1);
    restart();
    // The write returned 1 because it was accepted into memory. No dump ran before the restart, so
    // the new store reads the older text from disk.
    EXPECT_NE(read("timeManager.orv"), "later");
}

// A finish without a start must not push the count of open transactions below zero. Were it to go
// to -1, the next start would bring it back to 0 and the write inside that transaction would dump
// at once.
TEST_F(CloudSaveManagerStore, UnbalancedFinishDoesNotTurnDeferralOff)
{
    store->readSave("x");
    store->enableSaveDumping();
    store->finishSaveTransaction();
    store->startSaveTransaction();
    write("a.dat", "1");
    EXPECT_FALSE(fs::exists(saveFile()));
    store->finishSaveTransaction();
    EXPECT_TRUE(fs::exists(saveFile()));
}

// Going to the background is a moment to dump, but inside a transaction the documents may be half
// updated and must not reach disk together. The change is not dropped: the finish that follows
// writes it.
TEST_F(CloudSaveManagerStore, BackgroundInsideATransactionWritesNothing)
{
    store->readSave("x");
    store->enableSaveDumping();
    store->startSaveTransaction();
    write("a.dat", "1");
    store->appDidEnterBackground();
    EXPECT_FALSE(fs::exists(saveFile()));
    store->finishSaveTransaction();
    EXPECT_TRUE(fs::exists(saveFile()));
}

// Four dumps leave generation 3 in the container, 2 in backup 0 and 1 in backup 1, while
// generation 0 has dropped off the end. Backup 5 is not part of that rotation: it appears when a
// later start loads the save, as a copy of what backup 1 holds then.
TEST_F(CloudSaveManagerStore, BackupsRotateAndTheLongTermCopyIsMadeOnce)
{
    store->readSave("x");
    store->enableSaveDumping();
    std::string containers[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(write("timeManager.orv", "{\"gen\":" + std::to_string(i) + "}"), 1);
        containers[i] = readBytes(saveFile());
    }
    EXPECT_EQ(readBytes(backup(0)), containers[2]);
    EXPECT_EQ(readBytes(backup(1)), containers[1]);
    EXPECT_FALSE(fs::exists(backup(2)));
    EXPECT_FALSE(fs::exists(backup(5)));
    // A file in a slot the rotation does not use. Loading leaves the container's choice unaffected
    // by it, and the next dump clears it away.
    writeBytes(backup(2), "stray");
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"gen\":3}");
    EXPECT_EQ(readBytes(backup(5)), containers[1]);
    store->enableSaveDumping();
    write("timeManager.orv", "{\"gen\":4}");
    EXPECT_FALSE(fs::exists(backup(2)));
    restart();
    read("timeManager.orv");
    // By now backup 1 has moved on to generation 2, so an equal comparison with generation 1 shows
    // that this start did not make the long-term copy again.
    EXPECT_EQ(readBytes(backup(5)), containers[1]) << "generation 5 never changes";
}

// Generation 0 is the container's file under a second name where the file
// system has hard links, and a copy where it has none: the same backups
// either way, and writing the live container in place afterwards (as a
// sync tool might) never reaches them.
TEST_F(CloudSaveManagerStore, BackupsAreTheSameWithAndWithoutHardLinks)
{
    struct NoHardLinks : SaveFileOps {
        int link(const char*, const char*) override
        {
            // EPERM is what link() reports on a file system without hard links, so the store takes
            // its copying path although the disk under the test may support them.
            errno = EPERM;
            return -1;
        }
    };
    for (const bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "hard links" : "no hard links");
        // A separate folder for the two passes, so that generations written with links cannot be
        // mistaken for those written as copies.
        setHome(dir.path() / (hardLinks ? "links" : "copies"));
        restart();
        NoHardLinks noLinks;
        FaultOps counting;
        // The cast is needed because the two objects have different types derived from
        // SaveFileOps, and the conditional operator does not find their common base by itself.
        SaveFileOps::set(hardLinks ? static_cast<SaveFileOps*>(&counting) : &noLinks);
        store->readSave("x");
        store->enableSaveDumping();
        std::string containers[3];
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(write("timeManager.orv", "{\"gen\":" + std::to_string(i) + "}"), 1);
            containers[i] = readBytes(saveFile());
        }
        SaveFileOps::set(nullptr);
        EXPECT_EQ(readBytes(backup(0)), containers[1]);
        EXPECT_EQ(readBytes(backup(1)), containers[0]);
        if (hardLinks) {
            // Three dumps make two links: the first dump finds no container to back up.
            EXPECT_EQ(counting.links, 2) << "no copy of generation 0 was written";
        }
        // Overwrites the file under its existing name instead of renaming a new one over it. If
        // backup 0 still shared its file with the live container, these bytes would show up in the
        // backup as well.
        writeBytes(saveFile(), "scribbled over in place");
        EXPECT_EQ(readBytes(backup(0)), containers[1]);
        restart();
        EXPECT_EQ(read("timeManager.orv"), "{\"gen\":1}") << "the damaged container falls back to generation 0";
    }
}

// After three dumps the container holds generation 2 and the backups hold 1 and 0. One flipped bit
// in the middle of the file is enough to reject it, so generation 1 is loaded and the player is
// told UsingBackup.
TEST_F(CloudSaveManagerStore, DamagedContainerFallsBackToTheNewestGoodBackupAndKeepsACopy)
{
    store->readSave("x");
    store->enableSaveDumping();
    for (int i = 0; i < 3; ++i)
        write("timeManager.orv", "{\"gen\":" + std::to_string(i) + "}");
    std::string bad = readBytes(saveFile());
    bad[bad.size() / 2] ^= 0x40;
    writeBytes(saveFile(), bad);
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"gen\":1}");
    EXPECT_EQ(problems, std::vector<Problem>{Problem::UsingBackup});
    EXPECT_EQ(readBytes(dir.path() / "mw2.orvsave.damaged0"), bad);
    // The next write puts the restored save back in place, and the damaged
    // file does not push the good generations out.
    const std::string gen0 = readBytes(backup(0));
    const std::string gen1 = readBytes(backup(1));
    store->enableSaveDumping();
    // Dumps although nothing was written since the load: the restored save counts as something to
    // put back. The backups stay as they were, because rotating here would move the damaged
    // container into backup 0 and push generation 0 out.
    EXPECT_TRUE(store->dumpSaveContentsToFile());
    EXPECT_EQ(readBytes(backup(0)), gen0);
    EXPECT_EQ(readBytes(backup(1)), gen1);
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"gen\":1}");
}

// With the container and its backup both unusable, an empty result must not be taken for a first
// start, where the next write would replace the player's files. Both files are copied aside under
// their own names, and writes return 0 until confirmStartOver().
TEST_F(CloudSaveManagerStore, NoValidCandidateBlocksWritesUntilThePlayerConfirms)
{
    writeBytes(saveFile(), "orv garbage that is no save");
    writeBytes(backup(0), "more garbage");
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    ASSERT_EQ(problems, std::vector<Problem>{Problem::Damaged});
    EXPECT_TRUE(fs::exists(dir.path() / "mw2.orvsave.damaged0"));
    EXPECT_TRUE(fs::exists(dir.path() / "mw2.orvsave.bk0.damaged0"));
    store->enableSaveDumping();
    EXPECT_EQ(write("timeManager.orv", "{\"new\":1}"), 0);
    EXPECT_EQ(readBytes(saveFile()), "orv garbage that is no save");
    store->confirmStartOver();
    EXPECT_EQ(write("timeManager.orv", "{\"new\":1}"), 1);
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"new\":1}");
}

// Two dumps leave a good older save in backup 0. It must not be used: falling back would quietly
// set the player back and let the next dump replace the newer container. So the read gives
// nothing, writes return 0 and the file keeps its bytes.
TEST_F(CloudSaveManagerStore, NewerSaveIsNeitherLoadedNorOverwritten)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"v\":1}");
    write("timeManager.orv", "{\"v\":2}");
    // What a later game would write: its own version, a good CRC.
    std::string file = readBytes(saveFile());
    // The container's own header takes 13 bytes, and what follows is the archive. Encoding that
    // archive again under version 1600 gives a file that is intact but newer than 1522.
    std::string payload = file.substr(13);
    std::vector<unsigned char> newer =
        SaveContainer::encode(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), 1600);
    writeBytes(saveFile(), std::string(newer.begin(), newer.end()));
    const std::string before = readBytes(saveFile());
    restart();
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    EXPECT_EQ(problems, std::vector<Problem>{Problem::NewerVersion});
    store->enableSaveDumping();
    EXPECT_EQ(write("timeManager.orv", "{\"v\":3}"), 0);
    EXPECT_EQ(readBytes(saveFile()), before);
    EXPECT_EQ(store->getSaveORVFileVersion(), 1600);
}

// A disk that does not answer is a different case from a missing file: treating it as a first
// start would overwrite a good save. One dump means there is no backup to turn to.
TEST_F(CloudSaveManagerStore, UnreadableWithoutABackupIsToldApartFromMissingAndLeftAlone)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"v\":1}");
    const std::string before = readBytes(saveFile());
    restart();
    FaultOps ops;
    // Matches the container by the end of its path, so the fault hits this file and leaves the
    // rest of the folder readable.
    ops.failReadsOf = "/mw2.orvsave";
    SaveFileOps::set(&ops);
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    EXPECT_EQ(problems, std::vector<Problem>{Problem::Unreadable});
    store->enableSaveDumping();
    EXPECT_EQ(write("timeManager.orv", "{\"v\":9}"), 0) << "a never-loaded archive takes no writes";
    SaveFileOps::set(nullptr);
    EXPECT_EQ(readBytes(saveFile()), before);
    // Once the disk answers again, the newest save is there.
    EXPECT_EQ(read("timeManager.orv"), "{\"v\":1}");
}

// The file that is set aside is moved, not copied, which is why it no longer exists under its own
// name: a file that cannot be read, or is too large to take in, cannot be copied from memory. With
// it gone, the next dump has its place free.
TEST_F(CloudSaveManagerStore, UnreadableOrOversizedMainFallsToTheBackupAndIsMovedAsideWhole)
{
    for (bool oversized : {false, true}) {
        SCOPED_TRACE(oversized ? "oversized" : "unreadable");
        // The second pass starts from an empty folder, or the damaged0 file and the backups of the
        // first would be compared instead of its own.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        restart();
        store->readSave("x");
        store->enableSaveDumping();
        write("timeManager.orv", "{\"v\":1}");
        write("timeManager.orv", "{\"v\":2}");
        std::string before = readBytes(saveFile());
        if (oversized) {
            // Adds 2 MiB of padding behind a good container. The start of the file is still valid,
            // so it is the size alone that rules it out.
            before += std::string(2 << 20, 'z');
            writeBytes(saveFile(), before);
        }
        restart();
        FaultOps ops;
        if (!oversized)
            ops.failReadsOf = "/mw2.orvsave";
        SaveFileOps::set(&ops);
        EXPECT_EQ(read("timeManager.orv"), "{\"v\":1}");
        EXPECT_EQ(problems, std::vector<Problem>{Problem::UsingBackup}) << "told once, not at every read";
        SaveFileOps::set(nullptr);
        EXPECT_FALSE(fs::exists(saveFile()));
        EXPECT_EQ(readBytes(dir.path() / "mw2.orvsave.damaged0"), before) << "nothing of it is lost";
        store->enableSaveDumping();
        EXPECT_EQ(write("timeManager.orv", "{\"v\":3}"), 1);
        restart();
        EXPECT_EQ(read("timeManager.orv"), "{\"v\":3}");
    }
}

// A write that would make the archive too large is turned down before it takes effect in memory.
// Otherwise the document would seem to exist until the restart, and every later dump would fail on
// the same size.
TEST_F(CloudSaveManagerStore, WriteBeyondTheSizeLimitIsRefusedWithoutTouchingTheFile)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"keep\":1}");
    const std::string before = readBytes(saveFile());
    std::mt19937 rng(11);
    // Random bytes hardly compress, so 1100 KiB of them stay about that large in the archive,
    // where plain text of this length could shrink below the limit. The fixed seed gives the same
    // bytes on each run.
    std::string noise(1100 * 1024, '\0');
    for (auto& c : noise)
        c = static_cast<char>(rng());
    EXPECT_EQ(store->writeSave("big.orv", noise.data(), static_cast<int64_t>(noise.size())), 0);
    EXPECT_EQ(readBytes(saveFile()), before);
    EXPECT_FALSE(store->existsInSave("big.orv"));
    EXPECT_EQ(read("timeManager.orv"), "{\"keep\":1}");
}

// A full disk is unlike a refused write: 0 is returned, but the new text stays in memory and the
// archive stays marked as changed. That mark is what lets a later dump succeed without the
// document being written again.
TEST_F(CloudSaveManagerStore, FailedDumpKeepsTheOldFileAndIsRetried)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"v\":1}");
    const std::string before = readBytes(saveFile());
    FaultOps ops;
    ops.mode = FaultOps::Mode::Fail;
    ops.error = ENOSPC;
    ops.failAt = -2;
    SaveFileOps::set(&ops);
    EXPECT_EQ(write("timeManager.orv", "{\"v\":2}"), 0);
    SaveFileOps::set(nullptr);
    EXPECT_EQ(readBytes(saveFile()), before);
    EXPECT_TRUE(store->isSaveArchiveChanged());
    // A later dump without a new write still writes the pending change.
    EXPECT_TRUE(store->dumpSaveContentsToFile());
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"v\":2}");
}

TEST_F(CloudSaveManagerStore, DeleteRemovesOneDocumentAndKeepsTheRest)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("Board/currBoard.orv", "{}");
    write("timeManager.orv", "{\"p\":1}");
    EXPECT_TRUE(store->existsInSave("./Board/currBoard.orv"));
    EXPECT_EQ(store->deleteFromSave("Board/currBoard.orv"), 1);
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"p\":1}");
    EXPECT_FALSE(store->existsInSave("Board/currBoard.orv"));
}

// A valid container without documents is a proper save. If it were taken for damage, the load
// would go on to backup 0, which still holds the document, and bring back what was deleted.
TEST_F(CloudSaveManagerStore, DeletingTheLastDocumentLeavesAnEmptySaveNotADamagedOne)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"p\":1}");
    write("timeManager.orv", "{\"p\":2}"); // the backups hold the document
    EXPECT_EQ(store->deleteFromSave("timeManager.orv"), 1);
    restart();
    EXPECT_EQ(read("timeManager.orv"), "") << "the deleted document does not come back from a backup";
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(store->getSaveProblem(), Problem::None);
    EXPECT_FALSE(fs::exists(home() / "mw2.orvsave.damaged0")) << "nothing is kept aside";
    store->enableSaveDumping();
    EXPECT_EQ(write("timeManager.orv", "{\"p\":3}"), 1) << "and the game goes on saving";
}

TEST_F(CloudSaveManagerStore, WritesInsideATransactionReadBackAndReachDiskInOneDump)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"p\":0}");
    write("Board/prevBoard.orv", "{\"old\":1}");
    // Installed after the two writes above, so their dumps are not counted and the expected number
    // of container writes is exactly 1.
    FaultOps counting;
    SaveFileOps::set(&counting);
    store->startSaveTransaction();
    // Each row: the write or removal, then what reads see at once.
    struct Step {
        const char* name;
        const char* text; // null: remove
    };
    // The rows cover a document replaced under two spellings of its name, one removed and then
    // written anew, and one created and removed before any dump. Reads must follow the pending
    // changes, not the file, which still has the state from before the transaction.
    const Step steps[] = {
        {"timeManager.orv", "{\"p\":1}"},          {"Board/currBoard.orv", "{\"c\":1}"},
        {"./timeManager.orv", "{\"p\":2}"},        {"Board/prevBoard.orv", nullptr},
        {"Board/currBoard.orv", "{\"c\":2}"},  {"Board/prevBoard.orv", "{\"new\":1}"},
        {"tmp.orv", "{}"},                     {"tmp.orv", nullptr},
    };
    for (const Step& step : steps) {
        if (step.text) {
            EXPECT_EQ(write(step.name, step.text), 1) << step.name;
            EXPECT_EQ(read(step.name), step.text) << step.name;
            EXPECT_TRUE(store->existsInSave(step.name)) << step.name;
        } else {
            EXPECT_EQ(store->deleteFromSave(step.name), 1) << step.name;
            EXPECT_EQ(store->readSave(step.name), "") << step.name;
            EXPECT_FALSE(store->existsInSave(step.name)) << step.name;
        }
    }
    store->finishSaveTransaction();
    SaveFileOps::set(nullptr);
    int containerWrites = 0;
    for (const auto& to : counting.renamedTo)
        containerWrites += fs::path(to).filename() == "mw2.orvsave" ? 1 : 0;
    EXPECT_EQ(containerWrites, 1);

    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"p\":2}");
    EXPECT_EQ(read("Board/currBoard.orv"), "{\"c\":2}");
    EXPECT_EQ(read("Board/prevBoard.orv"), "{\"new\":1}");
    EXPECT_FALSE(store->existsInSave("tmp.orv"));
}

// The size is checked at the write although nothing goes to disk yet. Left to the dump at the end,
// the failure would also take down the earlier writes, and the caller of the oversized one would
// already have been told 1.
TEST_F(CloudSaveManagerStore, InsideATransactionAWriteBeyondTheSizeLimitIsStillRefusedAtTheWrite)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"keep\":1}");
    std::mt19937 rng(13);
    auto noise = [&](size_t n) {
        std::string s(n, '\0');
        for (auto& c : s)
            c = static_cast<char>(rng());
        return s;
    };
    // One block of 600 KiB fits the archive, two make 1200 KiB and do not. As random data they
    // cannot shrink below that sum.
    const std::string first = noise(600 * 1024);
    const std::string second = noise(600 * 1024);
    store->startSaveTransaction();
    EXPECT_EQ(store->writeSave("a.dat", first.data(), static_cast<int64_t>(first.size())), 1);
    EXPECT_EQ(write("timeManager.orv", "{\"keep\":2}"), 1);
    // Both would not fit: this one fails now, the earlier writes stay.
    EXPECT_EQ(store->writeSave("b.dat", second.data(), static_cast<int64_t>(second.size())), 0);
    EXPECT_FALSE(store->existsInSave("b.dat"));
    store->finishSaveTransaction();
    restart();
    // Written with an explicit length, the data comes back without an added zero, so it compares
    // equal as it is.
    EXPECT_EQ(store->readSave("a.dat"), first);
    EXPECT_EQ(read("timeManager.orv"), "{\"keep\":2}");
    EXPECT_FALSE(store->existsInSave("b.dat"));
}

// The cache is treated more leniently than the save: one bad entry is dropped and its neighbours
// are kept, where a save with a bad entry is refused as a whole.
TEST_F(CloudSaveManagerStore, DamagedCacheKeepsItsIntactEntries)
{
    store->enableSaveDumping();
    store->readCache("x");
    ASSERT_EQ(store->writeCache("royalQuests.orv", "{\"q\":1}", -1), 1);
    ASSERT_EQ(store->writeCache("giftManager.orv", std::string(2000, 'g').c_str(), -1), 1);
    ASSERT_EQ(store->writeCache("serverDataCache.orv", "{\"s\":3}", -1), 1);
    std::string file = readBytes(cacheFile());
    // Spoil the middle entry's data: a few bytes after its name in the local header.
    size_t at = file.find("giftManager.orv");
    ASSERT_NE(at, std::string::npos);
    for (size_t i = 40; i < 60; ++i)
        file[at + i] ^= 0x5A;
    writeBytes(cacheFile(), file);
    restart();
    EXPECT_EQ(store->readCache("royalQuests.orv"), std::string("{\"q\":1}") + '\0');
    EXPECT_EQ(store->readCache("serverDataCache.orv"), std::string("{\"s\":3}") + '\0');
    EXPECT_EQ(store->readCache("giftManager.orv"), "");
    EXPECT_TRUE(fs::exists(dir.path() / "cache.orvsave.damaged0"));
    // The archive in memory has one entry less than the file, so it counts as changed and a later
    // dump can replace the damaged file.
    EXPECT_TRUE(store->isCacheArchiveChanged());
}

// Settings are written without enableSaveDumping(), because they do not pass through the save's
// gate. Their file has no container header: it begins with PK, the mark of a ZIP archive.
TEST_F(CloudSaveManagerStore, SettingsLiveInTheirOwnBareArchive)
{
    EXPECT_EQ(store->readSettings("settings.orv"), "");
    EXPECT_TRUE(store->writeSettings("settings.orv", "{\"meSelectedSaveStorage\":1}"));
    EXPECT_EQ(store->readSettings("./settings.orv"), std::string("{\"meSelectedSaveStorage\":1}") + '\0');
    EXPECT_FALSE(fs::exists(saveFile()));
    std::string raw = readBytes(dir.path() / "stgs.orvsave");
    EXPECT_EQ(raw.substr(0, 2), "PK");
}

} // namespace

namespace {

using namespace savetest;
using Problem = CloudSaveManager::SaveProblem;

// Supplies the bytes from which older container layouts are put together by hand, since the store
// itself dumps in the current layout.
class CloudSaveManagerForms : public StoreTest {
protected:
    // The archive of a save with the given profile text, as the store holds it.
    std::string archiveWithProfile(const std::string& text)
    {
        store->readSave("x");
        store->enableSaveDumping();
        write("timeManager.orv", text);
        write("Land/land1.orv", "{\"l\":1}");
        // Cutting the 13 header bytes leaves the plain archive. The second of the two writes also
        // rotated the first dump into backup 0, so both files are removed; a leftover backup would
        // be loaded in place of a refused file.
        std::string payload = readBytes(saveFile()).substr(13);
        fs::remove(saveFile());
        fs::remove(backup(0));
        return payload;
    }
    // Lowest byte first, whatever the machine's own order: 1521 is 0x05F1 and becomes F1 05 00 00.
    static std::string le32(uint32_t v)
    {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    }
};

// These layouts carry no CRC over the whole file, so the load has to read back each entry to know
// that it is intact. In the damaged cases the bad entry is the land document, yet the intact
// profile is refused as well: half a save is not loaded.
TEST_F(CloudSaveManagerForms, LegacyFormsLoadOnlyWhenEveryEntryReadsBackWhole)
{
    const std::string payload = archiveWithProfile("{\"legacy\":1}");
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    };
    std::string spoiled = payload;
    spoiled[spoiled.find("land1.orv") + 45] ^= 0x11; // inside the second entry's data
    const Case cases[] = {
        {"1521 without a CRC block", "orv" + le32(1521) + "$" + payload, true},
        {"version 0", "orv" + le32(0) + "$" + payload, true},
        {"a bare archive", payload, true},
        {"1521 with a damaged entry", "orv" + le32(1521) + "$" + spoiled, false},
        {"a bare archive with a damaged entry", spoiled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the backups and set-aside copies of the previous case. A good backup left behind
        // would be loaded in the damaged cases and hide that the file was refused.
        for (const auto& entry : fs::directory_iterator(home()))
            fs::remove(entry.path());
        writeBytes(saveFile(), c.file);
        restart();
        EXPECT_EQ(read("timeManager.orv"), c.loads ? "{\"legacy\":1}" : "");
        EXPECT_EQ(problems.empty(), c.loads);
        if (c.loads) {
            // The next dump writes our own form.
            store->enableSaveDumping();
            EXPECT_TRUE(store->dumpSaveContentsToFile());
            EXPECT_EQ(SaveContainer::checkORVFileVersion(saveFile().string()), 1522);
            restart();
            EXPECT_EQ(read("timeManager.orv"), "{\"legacy\":1}");
        } else {
            // No dump ran, so the refused file must still have its exact bytes.
            EXPECT_EQ(readBytes(saveFile()), c.file);
        }
    }
}

// The damaged file is still on disk after the confirmation, because nothing has been written yet.
// The later read must therefore rely on the player's answer and not look at the file again, or it
// would report the same problem and block writes once more.
TEST_F(CloudSaveManagerForms, AfterConfirmingAFreshStartReadsDoNotBlockAgain)
{
    writeBytes(saveFile(), "orv damaged");
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    ASSERT_EQ(problems.size(), 1u);
    store->confirmStartOver();
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(store->getSaveProblem(), Problem::None);
}

TEST_F(CloudSaveManagerForms, MissingPassphraseResourceIsToldAndNothingIsWritten)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("timeManager.orv", "{\"kept\":1}");
    const std::string before = readBytes(saveFile());
    // No file exists at this path, so the next start has no passphrase. The container is intact
    // but cannot be opened, and it must be neither set aside nor overwritten.
    SaveArchive::resetStatusFlag("/nonexistent/flag.bin");
    restart();
    EXPECT_EQ(store->readSave("timeManager.orv"), "");
    EXPECT_EQ(problems, std::vector<Problem>{Problem::PassphraseMissing});
    store->enableSaveDumping();
    EXPECT_EQ(write("timeManager.orv", "{\"lost\":1}"), 0);
    EXPECT_EQ(readBytes(saveFile()), before);
    EXPECT_FALSE(fs::exists(dir.path() / "mw2.orvsave.damaged0")) << "a missing key is not a damaged save";
    // Puts the resource back. That the old text then reads shows the time without it cost nothing.
    useBuiltBundle();
    restart();
    EXPECT_EQ(read("timeManager.orv"), "{\"kept\":1}");
}

} // namespace
