#pragma once
// The save store: every saved document of the game is an entry of one of two
// encrypted zip archives held in memory (the save and the cache), written to
// their container files after a change, at the end of a save transaction or
// scene transition, and when the app goes to the background. The settings
// document lives in a third archive that exists only on disk. The save
// container lives locally or in the cloud container and keeps two local
// backup generations (0 and 1) and a one-time long-term copy (5).
//
// No read or write error ends the process or deletes a container: a write
// that fails keeps the old file and reports failure; a save that exists but
// cannot be used is kept aside, the player is told, and nothing is written
// until they confirm a fresh start; a save written by a newer game is neither
// loaded nor overwritten.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Save/ICloudSave.h"
#include "Save/SaveArchive.h"
#include "Save/SaveContainer.h"

class CloudSaveManager {
public:
    // Why the save (or the cache) cannot be used right now.
    enum class SaveProblem {
        None,
        Damaged,           // files exist but none validates: kept aside, waiting for the player
        NewerVersion,      // written by a later game version: update the game
        Unreadable,        // exists but could not be read (I/O error, access refused): try again later
        PassphraseMissing, // the bundle's part of the passphrase is missing
        InstallDamaged,    // intact saves that no generation decrypts: the passphrase is wrong, reinstall
        // Notices that do not block: told once each.
        UsingBackup,       // the newest save could not be used; an earlier copy was loaded
        WriteFailed,       // progress is not reaching the disk (no space, read-only folder)
        WriteRecovered,    // it does again
        NewerKept,         // the cloud held a later game's save: kept, an older one is played for now
    };

    static constexpr int64_t ARCHIVE_CAPACITY = 1 << 20;
    static constexpr const char* SAVE_FILE_NAME = "mw2.orvsave";

    static CloudSaveManager* getInstance();
    // Tests and the shut-down path: drops the instance (the next getInstance builds a new one).
    static void destroyInstance();

    ~CloudSaveManager();
    CloudSaveManager(const CloudSaveManager&) = delete;
    CloudSaveManager& operator=(const CloudSaveManager&) = delete;

    // ---- documents
    std::string readSave(const std::string& name);
    // 0 nothing stored (refused or failed), 1 deferred or written.
    int writeSave(const std::string& name, const char* data, int64_t length, bool deferDump = false);
    int deleteFromSave(const std::string& name, bool deferDump = false);
    bool existsInSave(const std::string& name);
    std::string readCache(const std::string& name);
    int writeCache(const std::string& name, const char* data, int64_t length, bool deferDump = false);
    int deleteFromCache(const std::string& name, bool deferDump = false);
    bool existsInCache(const std::string& name);
    std::string readSettings(const std::string& name);
    bool writeSettings(const std::string& name, const char* data, int64_t length = -1);
    // Copies the settings file aside (once per distinct content) before a
    // document found damaged there is replaced by defaults.
    void keepSettingsAside() { keepAside(getSettingsFilePath()); }

    std::string getSaveFilePath();
    std::string getSaveFilePathForDump() { return getSaveFilePath(); }
    std::string getCacheFilePath() const { return mWritablePath + "./cache.orvsave"; }
    std::string getSettingsFilePath() const { return mWritablePath + "./stgs.orvsave"; }
    std::string getLocalSaveFilePath() const { return mWritablePath + "./mw2.orvsave"; }
    std::string getBackupFilePath(int generation) const;
    int getSaveORVFileVersion();
    static int getCurrentORVFileVersion() { return static_cast<int>(SaveContainer::CURRENT_VERSION); }
    static bool isCloudSaveSupported() { return true; }

    // ---- the container and archive operations under the names the rest of
    // the game knows them by (SaveContainer and SaveArchive do the work)
    static bool writeORVFile(const std::string& path, const unsigned char* payload, int64_t size, int32_t version)
    {
        return SaveContainer::writeORVFile(path, payload, size, version);
    }
    static int64_t readORVFileToMemory(const std::string& path, unsigned char* buffer, int64_t capacity,
                                       uint32_t& version, uint32_t& crc)
    {
        return SaveContainer::readORVFileToMemory(path, buffer, capacity, version, crc);
    }
    static int32_t checkORVFileVersion(const std::string& path) { return SaveContainer::checkORVFileVersion(path); }
    // The archive opens and every entry reads back whole, and from version
    // 1522 on the CRC matches.
    static bool isValidArchive(const unsigned char* buffer, int64_t size, uint32_t version, uint32_t crc);
    // One entry's bytes; "" for a missing entry or a damaged archive (logged).
    static std::string readMemoryArchive(const unsigned char* buffer, int64_t size, const std::string& name);
    static bool archiveHasEntry(const unsigned char* buffer, int64_t size, const std::string& name);
    // Whether a document of the save can be loaded by its owner: every
    // document is one JSON object (within the depth limit), and the profile
    // one the profile can load. A save with any other is damaged.
    static bool isUsableDocument(const std::string& name, const std::string& bytes);
    static bool copyFile(const std::string& from, const std::string& to);
    static bool fileExists(const std::string& path);

    // ---- problems the player must hear about
    SaveProblem getSaveProblem() const { return mSaveProblem; }
    SaveProblem getCacheProblem() const { return mCacheProblem; }
    // Called once per problem found; the default shows a message box.
    void setProblemHandler(std::function<void(SaveProblem)> handler) { mProblemHandler = std::move(handler); }
    // The player chose to start over after a damaged save: the kept-aside
    // copies stay where they are, and the store starts from an empty save.
    void confirmStartOver();

    // ---- dumps and transactions
    bool dumpSaveContentsToFile();
    void enableSaveDumping();
    bool isSaveDumpingEnabled() const { return mbSaveDumpingEnabled; }
    void startSaveTransaction();
    void finishSaveTransaction();
    void startSceneTransitionTransaction();
    void finishSceneTransitionTransaction();
    bool isInSceneTransitionTransaction() const { return mbInSceneTransition; }
    void appDidEnterBackground();
    int getDeferredSaveCount() const { return miDeferredSaveCount; }
    // Runs fn once every write to the save made so far is in its container on
    // the disk: at once when none waits, else after the dump that writes
    // them (a failed or held-back dump keeps it waiting). A run that ends
    // first never runs it.
    void runWhenSaveWritten(std::function<void()> fn);
    bool isSaveArchiveChanged() const { return mbSaveArchiveChanged; }
    bool isCacheArchiveChanged() const { return mbCacheArchiveChanged; }

    // ---- cloud
    void authenticateCloud(std::function<void(bool)> callback);
    bool isCloudEnabledForDevice();
    bool isCloudEnabledForApp();
    bool isSaveFileInCloud();
    bool hasSaveFileConflicts();
    bool resolveCloudSaveConflicts();
    // Moves the local save into the cloud; with overwrite false an existing
    // cloud save is ranked against it and the loser kept as a local backup.
    void switchToCloudSave(bool overwrite);
    // Switches between local and cloud storage and restarts from the main menu.
    void toggleSaveSourceWithTransitionToMainMenu();
    // Switches to the given storage (1 local, 2 cloud) and restarts from the main menu.
    void switchSaveSourceWithTransitionToMainMenu(int targetStorage);
    void appWillEnterForeground();
    bool usesCloud() const;

    // ---- what the rest of the game provides
    // The settings value meSelectedSaveStorage (0 not chosen, 1 local, 2 cloud);
    // without these, Settings' own member (saved after a change).
    void setSelectedStorageAccess(std::function<int()> get, std::function<void(int)> set);
    // Replaces the running scene by the cloud transition whose factory calls
    // resetSaveSide, then resets the dynamic game state and returns a new
    // main menu. Without one, resetSaveSide runs at once.
    void setRestartFromMainMenu(std::function<void(std::function<void()> resetSaveSide)> restart)
    {
        mRestartFromMainMenu = std::move(restart);
    }
    // Pausing the game while the foreground check waits for the cloud.
    void setPauseHooks(std::function<void()> pause, std::function<void()> resume);

    // ---- set-up and tests
    // The folder the local containers live in, ending in "/".
    void setWritablePath(std::string path) { mWritablePath = std::move(path); }
    const std::string& getWritablePath() const { return mWritablePath; }
    void setCloudSave(std::unique_ptr<ICloudSave> cloud) { mpCloudSave = std::move(cloud); }
    ICloudSave* getCloudSave() const { return mpCloudSave.get(); }
    bool isSaveArchiveLoaded() const { return mSaveState == ArchiveState::Loaded; }
    // The save archive with every write so far applied (builds it when writes are pending).
    const std::vector<unsigned char>& saveArchiveBytes()
    {
        flushPending(false);
        return mSaveArchive;
    }
    int64_t saveArchiveSize()
    {
        flushPending(false);
        return miSaveMemoryArchiveUsed;
    }

private:
    enum class ArchiveState { NotLoaded, Loaded, Blocked };

    // Writes not yet built into an archive: a move writes several documents,
    // and rebuilding (re-encrypting) the whole archive for each was most of
    // its cost. They are built in one pass before the archive is dumped or
    // handed out; reads and existence tests look here first.
    struct PendingWrites {
        std::vector<SaveArchive::Change> changes; // at most one per name
        int64_t bound = 0;                        // the most they can add to the archive
        // The archive bytes are our writer's own, so that rebuilding them
        // keeps every copied entry's size and the bound holds.
        bool ownBuild = true;
    };

    CloudSaveManager();

    void performFileRead(const std::string& path, const ICloudSave::ReadStep& step);
    bool performFileWrite(const std::string& path, const ICloudSave::WriteStep& step);

    void loadSaveArchive();
    void loadCacheArchive();
    void keepLongTermBackup();
    void keepAside(const std::string& path);
    void moveAside(const std::string& path);
    void tellPlayer(SaveProblem notice);
    void reportProblem(SaveProblem problem, bool cache);
    // Writes the save archive over target, after rotating the backups from it;
    // throughStorage: through the save storage's access (the cloud's coordination).
    bool writeSaveContainerWithBackups(const std::string& target, bool throughStorage);
    bool rotateBackups(const std::string& target, const std::vector<unsigned char>& current);
    // Builds the pending writes into the archive; false (logged, writes kept
    // pending) when the rebuild fails.
    bool flushPending(bool cache);
    void dropPending(bool cache, bool ownBuild);
    // Reads of a pending entry: true with out set when the name has one.
    bool pendingEntry(bool cache, const std::string& name, std::optional<std::string>& out) const;
    int writeToArchive(bool cache, const std::string& name, const char* data, int64_t length, bool remove,
                       bool deferDump);
    void resetSaveSide(int targetStorage);
    void restartFromMainMenu(int targetStorage);
    void onForegroundSynced(bool synced);
    int selectedStorage() const;
    void setSelectedStorage(int value);

    std::unique_ptr<ICloudSave> mpCloudSave;
    bool mbCloudEnabledOnDevice = false;
    bool mbCloudEnabledForApp = false;
    bool mbInSceneTransition = false;
    int32_t miSaveTransactionDepth = 0;
    int32_t miDeferredSaveCount = 0;
    bool mbSaveDumpingEnabled = false;
    bool mbSaveArchiveChanged = false;
    bool mbCacheArchiveChanged = false;
    std::vector<unsigned char> mSaveArchive;
    std::vector<unsigned char> mCacheArchive;
    std::vector<unsigned char> mTempArchive;
    int64_t miSaveMemoryArchiveUsed = 0;
    int64_t miCacheMemoryArchiveUsed = 0;
    PendingWrites mSavePending;
    std::vector<std::function<void()>> mWhenSaveWritten;
    PendingWrites mCachePending;

    ArchiveState mSaveState = ArchiveState::NotLoaded;
    ArchiveState mCacheState = ArchiveState::NotLoaded;
    SaveProblem mSaveProblem = SaveProblem::None;
    SaveProblem mCacheProblem = SaveProblem::None;
    std::string mWritablePath;
    std::function<void(SaveProblem)> mProblemHandler;
    std::function<int()> mGetSelectedStorage;
    std::function<void(int)> mSetSelectedStorage;
    std::function<void(std::function<void()>)> mRestartFromMainMenu;
    std::function<void()> mPause;
    std::function<void()> mResume;
    bool mRestartPending = false;
    // A first start found no save at all: reads look again until the first write.
    bool mSaveMissingOnDisk = false;
    // The last dump failed and the player was told.
    bool mWriteFailing = false;
};
