/*
 * Runs the save store against a local folder that plays the cloud, with a scheduler moved on by
 * hand so that lookups and waits take no real time. A test sets the identity token and storage,
 * calls authenticate() as the loading sequence would, then writes, spoils or replaces files on
 * either side and restarts with the same folder. Saves are told apart by ExpTotal, so the number
 * read back shows which one won. The rest covers the ranking of saves, a dump killed at each of
 * its steps, the return from the background, and the readers of village documents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Host/CloudFolder.h"
#include "Save/CloudSaveImplementationHost.h"
#include "Save/SaveContainer.h"
#include "Save/SaveHelper.h"
#include "SaveTestSupport.h"
#include "kiln/base/Scheduler.h"

namespace {

using namespace savetest;
using Problem = CloudSaveManager::SaveProblem;

// A container file holding the given documents (text), written as the store writes them.
void writeContainer(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& documents)
{
    // Each rebuild reads the archive from one buffer and writes the enlarged one to the other, and
    // the swap makes the result the input of the next round. The first round starts from size 0,
    // an empty archive. The store knows nothing of the file, so this can also stand for a change
    // made on another device.
    std::vector<unsigned char> archive(SaveArchive::ARCHIVE_CAPACITY);
    std::vector<unsigned char> next(SaveArchive::ARCHIVE_CAPACITY);
    int64_t size = 0;
    for (const auto& [name, text] : documents) {
        size = SaveArchive::rebuildArchiveWithEntry(archive.data(), size, next.data(), SaveArchive::ARCHIVE_CAPACITY,
                                                    name, text.c_str(), -1);
        // A failed assertion leaves this helper but not the test that called it, and it needs the
        // function to return void.
        ASSERT_GE(size, 0);
        archive.swap(next);
    }
    ASSERT_TRUE(SaveContainer::writeORVFile(path.string(), archive.data(), size, 1522));
}

// Takes the inner fields without braces: "ExpTotal":10 becomes {"ProfileInfo":{"ExpTotal":10}}.
std::string profile(const std::string& fields) { return "{\"ProfileInfo\":{" + fields + "}}"; }
// A document of the cache as the store checks it: JSON its owner reads.
std::string gifts(const std::string& note) { return "{\"FriendsIDsWithSeenPresents\":[\"" + note + "\"]}"; }

// Adds a cloud to the store fixture. The folder is shared and survives restarts, as an account
// would, while the store and its cloud object are replaced. storage is the player's choice: 0 for
// none yet, 1 for local, 2 for the cloud.
class CloudSave : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        scheduler = new kiln::Scheduler();
        cloudFolder = std::make_shared<host::CloudFolder>(dir.path() / "cloud");
        storage = 0;
        attachCloud();
    }
    void TearDown() override
    {
        // The base goes first, so the scheduler is still alive while the things that StoreTest
        // takes down may refer to it.
        StoreTest::TearDown();
        scheduler->release();
    }

    void attachCloud()
    {
        auto cloud = std::make_unique<CloudSaveImplementationHost>(cloudFolder, scheduler);
        // One second is ten updates of 0.1, which is what the timeout test counts on.
        cloud->setSyncTimeout(1.0f);
        // The pointer has to be taken before the move gives the object to the store. It is
        // borrowed, and it is valid until the store is restarted or gets another cloud.
        cloudImpl = cloud.get();
        store->setCloudSave(std::move(cloud));
        // Counts the request and runs the reset at once. It does not create a new store, so a test
        // that wants to see the next start calls restartWithCloud() afterwards.
        store->setRestartFromMainMenu([this](std::function<void()> reset) {
            ++restarts;
            reset();
        });
        store->setPauseHooks([this] { ++pauses; }, [this] { ++resumes; });
    }

    // The store of a new start, with the same cloud.
    void restartWithCloud()
    {
        // The new store starts without a cloud and without hooks, so they are attached again. The
        // counters are not reset and run on over restarts.
        restart();
        attachCloud();
    }

    // What the loading sequence does before the save is read.
    bool authenticate()
    {
        // Empty means no answer yet, which a plain bool could not tell from an answer of false.
        std::optional<bool> result;
        store->authenticateCloud([&](bool found) { result = found; });
        cloudFolder->waitForLookup();
        // The lookup itself is waited for above; the updates then give the scheduler up to 5
        // seconds of its own time to deliver the answer, and stop as soon as it is there.
        for (int i = 0; i < 50 && !result; ++i)
            scheduler->update(0.1f);
        EXPECT_TRUE(result.has_value());
        if (result && *result) {
            // A player without a choice is put in the cloud. One who chose it has the local save
            // moved there if the cloud has no file yet, and otherwise has conflicts settled. For a
            // local player, storage 1, nothing is done even though the cloud was found.
            if (storage == 0) {
                storage = 2;
                store->switchToCloudSave(false);
            } else if (storage == 2 && !store->isSaveFileInCloud()) {
                store->switchToCloudSave(false);
            } else if (storage == 2 && store->hasSaveFileConflicts()) {
                store->resolveCloudSaveConflicts();
            }
        }
        // Opened last, and also when no cloud was found: reads before this point could load a file
        // that the steps above are about to replace.
        gSaveInitialized = true;
        return result.value_or(false);
    }

    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            scheduler->update(0.1f);
    }

    fs::path cloudFile() const { return cloudFolder->documentsFolder() / "mw2.orvsave"; }

    kiln::Scheduler* scheduler = nullptr;
    std::shared_ptr<host::CloudFolder> cloudFolder;
    // Not owned; the store holds the object. Used to call single steps of the conflict handling
    // that the store runs as one.
    CloudSaveImplementationHost* cloudImpl = nullptr;
    int restarts = 0;
    int pauses = 0;
    int resumes = 0;
};

// No identity token is set, so the lookup answers false and the local path stays in use. The path
// is compared as text, which is why the "./" has to be in the expected value.
TEST_F(CloudSave, SignedOutDeviceStaysLocal)
{
    EXPECT_FALSE(authenticate());
    EXPECT_FALSE(store->isCloudEnabledForDevice());
    EXPECT_FALSE(store->isCloudEnabledForApp());
    EXPECT_EQ(store->getSaveFilePath(), (dir.path() / "./mw2.orvsave").string());
}

// With storage at 0 the first start that finds a cloud moves the save there byte for byte. The
// local file is kept, so what proves the later read is the recorded call: it must have gone
// through a coordinated read of the cloud file.
TEST_F(CloudSave, StartUpMovesTheLocalSaveIntoTheCloudAndReadsItThere)
{
    store->readSave("x");
    store->enableSaveDumping();
    write("profile.orv", profile("\"ExpTotal\":10"));
    const std::string local = readBytes(saveFile());

    restartWithCloud();
    cloudFolder->setIdentityToken("player-1");
    ASSERT_TRUE(authenticate());
    EXPECT_EQ(storage, 2);
    EXPECT_EQ(readBytes(cloudFile()), local);
    EXPECT_TRUE(fs::exists(saveFile())) << "the local copy stays";
    EXPECT_TRUE(store->usesCloud());

    cloudFolder->clearCalls();
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":10"));
    auto calls = cloudFolder->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "coordinate read mw2.orvsave"), calls.end());

    // Dumps go through the working copy, which ends equal to the file.
    store->enableSaveDumping();
    write("profile.orv", profile("\"ExpTotal\":11"));
    // The dump is made in the file ending in .nosync and then brought over to the cloud file. The
    // two must end equal, since a difference between them is taken for a conflict at the next
    // start.
    EXPECT_EQ(readBytes(cloudFile()), readBytes(cloudFile().string() + ".nosync"));
    EXPECT_FALSE(store->hasSaveFileConflicts());
}

// A refused coordination acts like a failed disk: the write returns 0, the cloud file keeps its
// bytes and the change stays pending in memory. The later dump has no new write to go on, only
// that pending mark.
TEST_F(CloudSave, RefusedCloudWriteKeepsTheFileAndThePendingChange)
{
    cloudFolder->setIdentityToken("player-1");
    storage = 2;
    ASSERT_TRUE(authenticate());
    store->readSave("x");
    store->enableSaveDumping();
    write("profile.orv", profile("\"ExpTotal\":1"));
    const std::string before = readBytes(cloudFile());
    cloudFolder->setRefuseCoordination(true);
    EXPECT_EQ(write("profile.orv", profile("\"ExpTotal\":2")), 0);
    EXPECT_EQ(readBytes(cloudFile()), before);
    EXPECT_TRUE(store->isSaveArchiveChanged());
    cloudFolder->setRefuseCoordination(false);
    EXPECT_TRUE(store->dumpSaveContentsToFile());
    restartWithCloud();
    ASSERT_TRUE(authenticate());
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":2"));
}

TEST_F(CloudSave, BestSaveRanking)
{
    // Stands for one file to rank. With documents it becomes a proper container, with raw bytes a
    // broken file, and with neither no file is made at all.
    struct Candidate {
        using Documents = std::vector<std::pair<std::string, std::string>>;
        Candidate() = default;
        Candidate(Documents d) : documents(std::move(d)) {}
        Candidate(Documents d, std::string r) : documents(std::move(d)), raw(std::move(r)) {}
        Documents documents; // empty: no file
        std::string raw;     // bytes instead of a container
    };
    struct Case {
        const char* what;
        std::vector<Candidate> candidates;
        int winner;
    };
    // Two challenges with counts 1 and 2, so this candidate has caravan progress where its rival
    // has none.
    const std::string caravan3 = "{\"Caravan\":{\"CaravanChallenges\":[{\"CurrentCount\":1},{\"CurrentCount\":2}]}}";
    // A value is compared only when those before it are equal: ExpTotal 50 beats 40 although the
    // loser has ObstacleIndex 9 against 1. On a full tie the later candidate wins, so the damaged
    // and missing ones are placed last on purpose: counted as zero progress they would tie with
    // ExpTotal 0 and win. A negative ExpTotal must not turn into a huge unsigned number.
    const Case cases[] = {
        {"in-app value decides first",
         {{{{"profile.orv", profile("\"InappsValueSum\":2.0,\"ExpTotal\":1")}}},
          {{{"profile.orv", profile("\"InappsValueSum\":1.0,\"ExpTotal\":900")}}}},
         0},
        {"equal in-app value: experience beats obstacles, caravans and constructions",
         {{{{"profile.orv", profile("\"ExpTotal\":50,\"ObstacleIndex\":1")}}},
          {{{"profile.orv", profile("\"ExpTotal\":40,\"ObstacleIndex\":9,\"ConstructionsInAllVillagesCount\":9")},
            {"CaravanChallenges.orv", caravan3}}}},
         0},
        {"an integer in-app value counts 0, a float counts",
         {{{{"profile.orv", profile("\"InappsValueSum\":5.0")}}}, {{{"profile.orv", profile("\"InappsValueSum\":5")}}}},
         0},
        {"caravan progress after obstacles",
         {{{{"profile.orv", profile("\"ExpTotal\":5")}, {"CaravanChallenges.orv", caravan3}}},
          {{{"profile.orv", profile("\"ExpTotal\":5")}}}},
         0},
        {"identical candidates: the later wins",
         {{{{"profile.orv", profile("\"ExpTotal\":5")}}}, {{{"profile.orv", profile("\"ExpTotal\":5")}}}},
         1},
        {"a damaged candidate ranks last, even when it is later",
         {{{{"profile.orv", profile("\"ExpTotal\":0")}}}, {{}, "orv\xF2\x05\0\0$garbage$PK"}},
         0},
        {"a missing candidate ranks last",
         {{{{"profile.orv", profile("\"ExpTotal\":0")}}}, {}},
         0},
        {"negative experience does not count",
         {{{{"profile.orv", profile("\"ExpTotal\":-5")}}}, {{{"profile.orv", profile("\"ExpTotal\":0")}}}},
         1},
    };
    // Runs on over all cases, so no path is used twice. The path of a missing candidate would
    // otherwise lead to a file left by an earlier case.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const auto& candidate : c.candidates) {
            fs::path path = dir.path() / ("candidate" + std::to_string(n++));
            if (!candidate.documents.empty())
                writeContainer(path, candidate.documents);
            else if (!candidate.raw.empty())
                writeBytes(path, candidate.raw);
            paths.push_back(path.string());
        }
        EXPECT_EQ(SaveHelper::getBestSaveIndex(paths), c.winner);
    }
}

// Settles the three kinds of conflict one by one, with progress rising from 10 to 70, 90 and 95 so
// that the winner of each step can be told. The steps return whether the cloud file was replaced:
// true when 90 comes in over 70, false when the duplicate has only 1.
TEST_F(CloudSave, ConflictVersionsDuplicatesAndWorkingCopyAreSettledByProgress)
{
    cloudFolder->setIdentityToken("player-1");
    storage = 2;
    writeContainer(saveFile(), {{"profile.orv", profile("\"ExpTotal\":10")}});
    ASSERT_TRUE(authenticate());
    ASSERT_TRUE(fs::exists(cloudFile()));

    // Versions: the older one has the most progress.
    const fs::path scratch = dir.path() / "scratch";
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":70")}});
    // The version with 70 carries the smaller time, 100 against 200, so picking the latest one
    // would give 20.
    cloudFolder->addConflictVersion("mw2.orvsave", readBytes(scratch), 100);
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":20")}});
    cloudFolder->addConflictVersion("mw2.orvsave", readBytes(scratch), 200);
    EXPECT_TRUE(store->hasSaveFileConflicts());
    EXPECT_TRUE(cloudImpl->resolveCloudFileConflict(cloudFile().string()));
    EXPECT_TRUE(cloudFolder->conflictVersions("mw2.orvsave").empty());
    EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, 70u);

    // Duplicates: "mw2 2.orvsave" is better; "MW2 3.orvsave" counts as a conflict only.
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":90")}});
    cloudFolder->injectDuplicate("mw2.orvsave", 2, readBytes(scratch));
    const fs::path upper = cloudFolder->documentsFolder() / "MW2 3.orvsave";
    writeBytes(upper, readBytes(scratch));
    // Deletes the duplicate it took, but leaves the one in capitals where it is. The conflict
    // check does count that one, so it is removed by hand before the later checks, which would
    // report a conflict because of it.
    EXPECT_TRUE(cloudImpl->resolveDuplicatedFileConflict(cloudFile().string()));
    EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, 90u);
    EXPECT_FALSE(fs::exists(cloudFolder->documentsFolder() / "mw2 2.orvsave"));
    EXPECT_TRUE(fs::exists(upper));
    EXPECT_TRUE(store->hasSaveFileConflicts());
    fs::remove(upper);

    // A worse duplicate is deleted and the file kept.
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":1")}});
    cloudFolder->injectDuplicate("mw2.orvsave", 4, readBytes(scratch));
    EXPECT_FALSE(cloudImpl->resolveDuplicatedFileConflict(cloudFile().string()));
    EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, 90u);

    // A missing working copy is a conflict that its step leaves alone.
    fs::remove(cloudFile().string() + ".nosync");
    EXPECT_TRUE(store->hasSaveFileConflicts());
    // With no working copy there is nothing to compare, so the step returns false and the file
    // stays. The full resolution below ends with no conflict left, which includes a working copy
    // equal to the file.
    EXPECT_FALSE(cloudImpl->resolveBackupFileConflict(cloudFile().string()));
    // A better working copy wins.
    writeContainer(cloudFile().string() + ".nosync", {{"profile.orv", profile("\"ExpTotal\":95")}});
    EXPECT_TRUE(store->resolveCloudSaveConflicts());
    EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, 95u);
    EXPECT_FALSE(store->hasSaveFileConflicts());
}

// A save written by a later game: its version number is past ours.
std::string asNewerGame(const std::string& container)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(container.data());
    // Asks the parser where the archive starts instead of assuming a header length, then encodes
    // the same archive as version 1600. The result is intact, so it can be turned down only for
    // its version.
    const auto parsed = SaveContainer::parse(bytes, container.size());
    std::vector<unsigned char> newer =
        SaveContainer::encode(bytes + parsed.payloadOffset, container.size() - parsed.payloadOffset, 1600);
    return {newer.begin(), newer.end()};
}

// A save that this game cannot read may be worth more to the player than the one it takes, so
// before such a file is replaced or deleted its bytes are kept in a file ending in .newer and a
// number.
TEST_F(CloudSave, ALaterGamesSaveNeverWinsAndIsNeverOverwrittenOrDeleted)
{
    const fs::path scratch = dir.path() / "scratch";
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":900")}});
    const std::string newer = asNewerGame(readBytes(scratch));

    // Ranking: the later game's save has more progress, but we cannot read
    // it; the older one is taken for this run.
    const fs::path older = dir.path() / "older";
    const fs::path later = dir.path() / "later";
    writeContainer(older, {{"profile.orv", profile("\"ExpTotal\":5")}});
    writeBytes(later, newer);
    EXPECT_TRUE(SaveHelper::readStats(later.string()).newer);
    EXPECT_FALSE(SaveHelper::readStats(older.string()).newer);
    // Checked in both orders, because on a tie the later candidate wins: a single order could pass
    // by position alone.
    EXPECT_EQ(SaveHelper::getBestSaveIndex({later.string(), older.string()}), 1);
    EXPECT_EQ(SaveHelper::getBestSaveIndex({older.string(), later.string()}), 0);

    cloudFolder->setIdentityToken("player-1");
    storage = 2;
    writeContainer(saveFile(), {{"profile.orv", profile("\"ExpTotal\":10")}});
    ASSERT_TRUE(authenticate());
    const fs::path kept0 = cloudFile().string() + ".newer0";

    // The cloud file is the later game's, a conflict version is ours: the
    // file is replaced for this run, a copy of it kept, the player told.
    writeBytes(cloudFile(), newer);
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":20")}});
    cloudFolder->addConflictVersion("mw2.orvsave", readBytes(scratch), 100);
    // Drops what the start reported, so the list compared below holds just what the resolution
    // adds.
    problems.clear();
    EXPECT_TRUE(store->resolveCloudSaveConflicts());
    EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, 20u);
    EXPECT_EQ(readBytes(kept0), newer);
    EXPECT_EQ(problems, std::vector<Problem>{Problem::NewerKept});

    // A duplicate from the later game is deleted only once a copy is kept
    // (the same bytes are not kept twice).
    cloudFolder->injectDuplicate("mw2.orvsave", 2, newer);
    writeContainer(scratch, {{"profile.orv", profile("\"ExpTotal\":3")}});
    writeBytes(scratch, asNewerGame(readBytes(scratch)));
    cloudFolder->injectDuplicate("mw2.orvsave", 3, readBytes(scratch));
    EXPECT_FALSE(cloudImpl->resolveDuplicatedFileConflict(cloudFile().string()));
    EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, 20u);
    EXPECT_FALSE(fs::exists(cloudFolder->documentsFolder() / "mw2 2.orvsave"));
    EXPECT_EQ(readBytes(kept0), newer);
    // Duplicate 2 has the same bytes as the copy in .newer0 and adds no file. Duplicate 3 differs,
    // so it gets the next number, and .newer2 must not exist. Both duplicates lose against 20,
    // although one of them was built from a save with 900.
    EXPECT_EQ(readBytes(cloudFile().string() + ".newer1"), readBytes(scratch));
    EXPECT_FALSE(fs::exists(cloudFile().string() + ".newer2"));
    // The call clears the mark as it returns it, so the player is told once for the kept copies.
    EXPECT_TRUE(cloudImpl->takeKeptNewerSave());
    EXPECT_FALSE(cloudImpl->takeKeptNewerSave()) << "told once";
}

// Whichever side wins, the loser is kept beside the local save: 50 against 10 and 10 against 50
// both end with 50 in the cloud and 10 kept. In the tie both have 30, so the numbers cannot show
// which side was taken.
TEST_F(CloudSave, MovingALocalSaveIntoAnOccupiedCloudKeepsTheBetterAndTheOtherAsBackup)
{
    struct Case {
        int local;
        int cloud;
        int expectedInCloud;
        int expectedKept;
    };
    const Case cases[] = {{50, 10, 50, 10}, {10, 50, 50, 10}, {30, 30, 30, 30}};
    cloudFolder->setIdentityToken("player-1");
    // Keeps authenticate() from moving or resolving anything, so the switch in the loop is the
    // first to bring the two files together.
    storage = 1;
    ASSERT_TRUE(authenticate());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + " local against " + std::to_string(c.cloud) + " in the cloud");
        writeContainer(saveFile(), {{"profile.orv", profile("\"ExpTotal\":" + std::to_string(c.local))}});
        writeContainer(cloudFile(), {{"profile.orv", profile("\"ExpTotal\":" + std::to_string(c.cloud))}});
        store->switchToCloudSave(false);
        EXPECT_EQ(SaveHelper::readStats(cloudFile().string()).totalExperience, static_cast<uint64_t>(c.expectedInCloud));
        const std::string kept = CloudSaveImplementationHost::replacedSavePath(store->getLocalSaveFilePath());
        EXPECT_EQ(SaveHelper::readStats(kept).totalExperience, static_cast<uint64_t>(c.expectedKept));
    }
}

// Repeats the same dump and stops it at call 0, 1, 2 and so on by an exception, which skips the
// rest as a killed process would. Another start must then read ExpTotal 2 or 3 and report no
// problem, so even falling back to a backup would fail here.
TEST_F(CloudSave, KillAtEveryStepOfACloudDumpLeavesTheOldOrTheNewSave)
{
    int steps = 0;
    for (int step = 0;; ++step) {
        SCOPED_TRACE("killed at mutating call " + std::to_string(step));
        const fs::path run = dir.path() / ("cloudrun" + std::to_string(step));
        setHome(run);
        cloudFolder = std::make_shared<host::CloudFolder>(run / "cloud");
        cloudFolder->setIdentityToken("player-1");
        storage = 2;
        restartWithCloud();
        ASSERT_TRUE(authenticate());
        store->readSave("x");
        store->enableSaveDumping();
        ASSERT_EQ(write("profile.orv", profile("\"ExpTotal\":1")), 1);
        // Two dumps come first, so a container, a backup and a working copy are in place and the
        // third dump goes through the rotation as well.
        ASSERT_EQ(write("profile.orv", profile("\"ExpTotal\":2")), 1);
        FaultOps ops;
        ops.mode = FaultOps::Mode::Kill;
        ops.failAt = step;
        SaveFileOps::set(&ops);
        try {
            write("profile.orv", profile("\"ExpTotal\":3"));
        } catch (const Killed&) {
        }
        // Taken out before the restart, which works on the files with the real operations again.
        SaveFileOps::set(nullptr);
        // The dump ended before reaching this call number, so all its steps have been covered.
        if (!ops.hit)
            break;
        ++steps;
        restartWithCloud();
        ASSERT_TRUE(authenticate());
        const std::string text = read("profile.orv");
        EXPECT_TRUE(text == profile("\"ExpTotal\":2") || text == profile("\"ExpTotal\":3")) << text;
        EXPECT_TRUE(problems.empty());
    }
    // Guards the loop itself: if the fault did not fire at all, the loop would end at step 0 and
    // the test would pass without a single kill.
    EXPECT_GE(steps, 12);
}

// Starts from a cloud player whose save is dumped and whose game has gone to the background, so
// that the next call is the return to the foreground.
class CloudForeground : public CloudSave {
protected:
    // A player in the cloud, in the game, with one dumped save.
    void playInCloud()
    {
        cloudFolder->setIdentityToken("player-1");
        storage = 2;
        ASSERT_TRUE(authenticate());
        store->readSave("x");
        store->enableSaveDumping();
        write("profile.orv", profile("\"ExpTotal\":10"));
        ASSERT_TRUE(fs::exists(cloudFile()));
        store->appDidEnterBackground();
    }
};

// The sign-out arrives while a transaction is open and 12 exists only in memory. The move to local
// has to write it out regardless of the transaction; the finish that comes after the switch must
// do no harm to that file.
TEST_F(CloudForeground, SignOutMovesACloudPlayerToLocalWithoutLosingAMove)
{
    playInCloud();
    // A move made in a transaction the background could not dump.
    store->startSaveTransaction();
    write("profile.orv", profile("\"ExpTotal\":11"));
    store->appDidEnterBackground();
    store->finishSaveTransaction();
    store->startSaveTransaction();
    write("profile.orv", profile("\"ExpTotal\":12"));
    cloudFolder->setIdentityToken("");
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(storage, 1);
    // The gate closes with the restart, so the game cannot use the old store before the loading
    // sequence has run again.
    EXPECT_FALSE(gSaveInitialized);
    store->finishSaveTransaction();
    // The next start reads the local container, which has the last move.
    restartWithCloud();
    EXPECT_FALSE(authenticate());
    EXPECT_FALSE(store->usesCloud());
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":12"));
}

// A change only the cache holds (a kept present, a board in progress),
// deferred by a transaction, outlives the switch to local and the restart.
TEST_F(CloudForeground, SignOutKeepsADeferredChangeOfTheCacheAlone)
{
    playInCloud();
    ASSERT_EQ(store->writeCache("giftManager.orv", gifts("kept").c_str(), -1), 1);
    store->startSaveTransaction();
    ASSERT_EQ(store->writeCache("giftManager.orv", gifts("kept twice").c_str(), -1), 1);
    cloudFolder->setIdentityToken("");
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(storage, 1);
    store->finishSaveTransaction();
    restartWithCloud();
    EXPECT_FALSE(authenticate());
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":10"));
    EXPECT_EQ(store->readCache("giftManager.orv"), gifts("kept twice") + '\0');
}

// At the main menu, before the game proper, writing waits; a switch begun
// there (either way) still keeps what changed in a save read from its
// container, in the save and in the cache alike. A first start's defaults,
// with nothing on the disk yet, make no save.
TEST_F(CloudForeground, ASwitchBegunAtTheMainMenuKeepsTheChangesOfASaveReadFromItsContainer)
{
    struct Case {
        const char* what;
        bool toCloud;
        bool cache;
    };
    // Each player on a device and a cloud account of their own.
    int device = 0;
    // A new home and a new cloud folder for each case, so a save left by one case is not found,
    // ranked or moved by the next.
    auto newDevice = [&] {
        ++device;
        setHome(dir.path() / ("device" + std::to_string(device)));
        cloudFolder = std::make_shared<host::CloudFolder>(dir.path() / ("cloud" + std::to_string(device)));
        restartWithCloud();
    };
    for (const Case& c : {Case{"to the cloud, the save", true, false}, Case{"to the cloud, the cache", true, true},
                          Case{"to local, the save", false, false}, Case{"to local, the cache", false, true}}) {
        SCOPED_TRACE(c.what);
        newDevice();
        // A player who has played, on the source the switch leaves.
        cloudFolder->setIdentityToken("player-1");
        // The side the player starts on, which is the opposite of where the switch leads.
        storage = c.toCloud ? 1 : 2;
        ASSERT_EQ(authenticate(), true);
        store->readSave("x");
        store->enableSaveDumping();
        write("profile.orv", profile("\"ExpTotal\":10"));
        ASSERT_EQ(store->writeCache("giftManager.orv", gifts("old").c_str(), -1), 1);
        store->appDidEnterBackground();

        // Started again: at the main menu the change waits in memory.
        restartWithCloud();
        ASSERT_TRUE(authenticate());
        ASSERT_EQ(read("profile.orv"), profile("\"ExpTotal\":10"));
        // The restart turned dumping off again, so the writes below return 0 and stay in memory.
        // Their results are ignored for that reason; what counts is whether the switch carries
        // them over.
        ASSERT_FALSE(store->isSaveDumpingEnabled());
        if (c.cache)
            store->writeCache("giftManager.orv", gifts("news").c_str(), -1);
        else
            write("profile.orv", profile("\"ExpTotal\":11"));
        // The counter runs on over the cases, so the increase is compared and not the total.
        const int before = restarts;
        store->toggleSaveSourceWithTransitionToMainMenu();
        EXPECT_EQ(restarts, before + 1);
        EXPECT_EQ(storage, c.toCloud ? 2 : 1);

        restartWithCloud();
        authenticate();
        EXPECT_EQ(store->usesCloud(), c.toCloud);
        // One of the two documents was changed and the other was not. Both are checked, because
        // the unchanged one has to arrive on the new side as well, with its old text.
        EXPECT_EQ(read("profile.orv"), profile(c.cache ? "\"ExpTotal\":10" : "\"ExpTotal\":11"));
        EXPECT_EQ(store->readCache("giftManager.orv"), gifts(c.cache ? "news" : "old") + '\0');
    }

    // A first start: no save anywhere, the cloud chosen by the start.
    newDevice();
    cloudFolder->setIdentityToken("player-2");
    storage = 0;
    ASSERT_TRUE(authenticate());
    EXPECT_EQ(read("profile.orv"), "");
    write("profile.orv", profile("\"ExpTotal\":0"));
    store->writeCache("giftManager.orv", gifts("defaults").c_str(), -1);
    store->toggleSaveSourceWithTransitionToMainMenu();
    EXPECT_EQ(storage, 1);
    EXPECT_FALSE(fs::exists(saveFile())) << "no save made of a first start's defaults";
    EXPECT_FALSE(fs::exists(cloudFile()));
    EXPECT_FALSE(fs::exists(cacheFile()));
}

// A sign-out that simply toggled the source would send this player from local to the cloud that
// has just gone away. Nothing may happen: no restart, and the gate stays open so the game carries
// on.
TEST_F(CloudForeground, SignOutNeverMovesALocalPlayerToTheCloud)
{
    cloudFolder->setIdentityToken("player-1");
    storage = 1;
    ASSERT_TRUE(authenticate());
    store->readSave("x");
    store->enableSaveDumping();
    write("profile.orv", profile("\"ExpTotal\":3"));
    cloudFolder->setIdentityToken("");
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(storage, 1);
    EXPECT_TRUE(gSaveInitialized);
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":3"));
}

TEST_F(CloudForeground, ChangeOnAnotherDeviceReloadsFromTheMainMenu)
{
    playInCloud();
    // Written straight to the cloud folder, past the store, as a sync from another device would
    // do.
    writeContainer(cloudFile(), {{"profile.orv", profile("\"ExpTotal\":500")}});
    cloudFolder->clearCalls();
    store->appWillEnterForeground();
    EXPECT_EQ(pauses, 1);
    // Pausing and resuming stay paired even when the check ends in a restart, or the game would
    // come back up paused.
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(storage, 2);
    auto calls = cloudFolder->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "addFilePresenter"), calls.end());
    restartWithCloud();
    ASSERT_TRUE(authenticate());
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":500"));
}

// Three returns to the foreground on one store: the first finds the file unchanged, the other two
// find files that cannot be taken. In none of them may the game restart, because the good save is
// the one in memory.
TEST_F(CloudForeground, UnchangedSaveCarriesOnAndDamagedBytesAreNotTaken)
{
    playInCloud();
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(resumes, 1);

    std::string damaged = readBytes(cloudFile());
    damaged[damaged.size() - 30] ^= 0x20;
    writeBytes(cloudFile(), damaged);
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(resumes, 2);
    EXPECT_NE(readBytes(cloudFile()), damaged) << "our good save is written back";
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":10"));
    EXPECT_EQ(readBytes(cloudFile().string() + ".damaged0"), damaged) << "and the damaged one kept";

    // A container intact by its CRC whose profile does not load is damaged
    // too, and is not rotated into the backups in place of a good generation.
    writeContainer(cloudFile(), {{"profile.orv", "[1, 2]"}});
    const std::string wrong = readBytes(cloudFile());
    const std::string gen0 = readBytes(backup(0));
    const std::string gen1 = readBytes(backup(1));
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 0);
    // The name ending in .damaged0 is already in use by the earlier file, so this one gets the
    // next number and both are kept.
    EXPECT_EQ(readBytes(cloudFile().string() + ".damaged1"), wrong);
    EXPECT_EQ(readBytes(backup(0)), gen0);
    EXPECT_EQ(readBytes(backup(1)), gen1);
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":10"));
}

TEST_F(CloudForeground, SameBytesUnderAnEarlierVersionCountAsChanged)
{
    playInCloud();
    std::string file = readBytes(cloudFile());
    // Byte 3 is the first after "orv" and the lowest of the version number: 1522 is 0x05F2, so F1
    // makes it 1521. A comparison of the archive or its CRC alone would see no change here.
    file[3] = static_cast<char>(0xF1); // 1521, CRC block unchanged
    writeBytes(cloudFile(), file);
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 1);
}

TEST_F(CloudSave, FailedCopyOfTheWorkingCopyIsReported)
{
    cloudFolder->setIdentityToken("player-1");
    storage = 2;
    ASSERT_TRUE(authenticate());
    // The cloud file's place is taken by a folder: the working copy cannot replace it.
    fs::create_directories(cloudFile());
    bool stepRan = false;
    EXPECT_FALSE(cloudImpl->writeFileCoordinatedThroughNosyncCopy(cloudFile().string(), [&](std::string path, bool ok) {
        stepRan = ok;
        return SaveContainer::writeORVFile(path, reinterpret_cast<const unsigned char*>("PK"), 2, 1522);
    }));
    EXPECT_TRUE(stepRan);
    EXPECT_TRUE(fs::is_directory(cloudFile()));
    // And a refused coordination hands the step no path.
    cloudFolder->setRefuseCoordination(true);
    // The start value tells a step that was called with an empty path from one that was not called
    // at all.
    std::string given = "unset";
    EXPECT_FALSE(cloudImpl->writeFileCoordinatedThroughNosyncCopy(cloudFile().string(), [&](std::string path, bool ok) {
        given = path;
        return ok;
    }));
    EXPECT_EQ(given, "");
}

// The deferred write leaves 20 in memory. Reloading the 500 from the cloud would throw that change
// away, so the check is skipped, but the pause is still ended by a resume.
TEST_F(CloudForeground, UnsavedChangesSkipTheReloadCheck)
{
    playInCloud();
    write("profile.orv", profile("\"ExpTotal\":20"), true);
    writeContainer(cloudFile(), {{"profile.orv", profile("\"ExpTotal\":500")}});
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

// The limit is the one second set in attachCloud(). After 5 ticks, 0.5 seconds, the wait goes on;
// 8 more make 1.3 and it gives up with one resume. Further ticks must not resume again, as the
// wait has to be gone from the scheduler.
TEST_F(CloudForeground, AWaitForTheCloudTimesOut)
{
    playInCloud();
    cloudFolder->setDownloaded("mw2.orvsave", false);
    store->appWillEnterForeground();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 0) << "still waiting";
    tick(5);
    EXPECT_EQ(resumes, 0);
    tick(8);
    EXPECT_EQ(resumes, 1) << "gave up after the time limit";
    EXPECT_EQ(restarts, 0);
    tick(5);
    EXPECT_EQ(resumes, 1);

    // A download that finishes in time carries on normally.
    cloudFolder->setDownloaded("mw2.orvsave", false);
    store->appWillEnterForeground();
    tick(3);
    cloudFolder->setDownloaded("mw2.orvsave", true);
    // One update is enough to notice the finished download, 0.4 seconds into the second wait and
    // well before its limit.
    tick(1);
    EXPECT_EQ(resumes, 2);
}

// Here the cloud was absent at the start and appears while the game is in the background. That
// change is what causes the switch: a local player who starts with the cloud already available
// stays local.
TEST_F(CloudForeground, CloudBecomingAvailableSwitchesALocalPlayerToTheCloud)
{
    storage = 1;
    EXPECT_FALSE(authenticate());
    store->readSave("x");
    store->enableSaveDumping();
    write("profile.orv", profile("\"ExpTotal\":4"));
    cloudFolder->setIdentityToken("player-1");
    store->appWillEnterForeground();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(storage, 2);
    restartWithCloud();
    ASSERT_TRUE(authenticate());
    EXPECT_EQ(read("profile.orv"), profile("\"ExpTotal\":4"));
}

} // namespace

namespace {

using namespace savetest;

using SaveHelperReaders = StoreTest;

// The readers take an archive buffer or, with a null pointer, the loaded save, and must agree for
// both. Documents that are missing or are not JSON give an empty history or an unlocked village,
// not an error.
TEST_F(SaveHelperReaders, VillageDocumentsOfAnArchiveOrOfTheLoadedSave)
{
    store->readSave("x");
    store->enableSaveDumping();
    // The history keeps numbers and skips the rest: "x" is left out and 7.0 becomes 7, which gives
    // 4, 7, 9.
    write("VillageDefs/villageDefSave3.orv", "{\"VillageDefinition\":{\"BuildingsHistory\":[4,\"x\",7.0,9]}}");
    write("VillageScenes/villageSceneSave3.orv", "{\"VillageInfo\":{\"VillageLocked\":true}}");
    write("VillageScenes/villageSceneSave4.orv", "{\"VillageInfo\":{\"VillageLocked\":1}}");
    write("VillageDefs/villageDefSave5.orv", "not json");
    // Null archive: the loaded save.
    EXPECT_EQ(SaveHelper::readVillageBuildingsHistory(3, nullptr, 0), (std::vector<int>{4, 7, 9}));
    EXPECT_TRUE(SaveHelper::isVillageLocked(3, nullptr, 0));
    EXPECT_FALSE(SaveHelper::isVillageLocked(4, nullptr, 0)) << "only the JSON value true locks";
    EXPECT_TRUE(SaveHelper::readVillageBuildingsHistory(5, nullptr, 0).empty());
    EXPECT_TRUE(SaveHelper::readVillageBuildingsHistory(6, nullptr, 0).empty());
    // The same from an archive buffer.
    const auto& bytes = store->saveArchiveBytes();
    // The length is passed separately from the buffer, since the store reports the archive's size
    // by its own call.
    const long size = static_cast<long>(store->saveArchiveSize());
    EXPECT_EQ(SaveHelper::readVillageBuildingsHistory(3, bytes.data(), size), (std::vector<int>{4, 7, 9}));
    EXPECT_FALSE(SaveHelper::isVillageLocked(7, bytes.data(), size));
}

} // namespace
