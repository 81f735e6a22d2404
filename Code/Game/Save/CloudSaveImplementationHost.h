#pragma once
// The cloud side of the save store on this host: the cloud folder stand-in
// (host::CloudFolder) in place of the phone's document storage. Coordinated
// accesses run their step before they return; the container lookup reports
// on the engine's main-thread queue; the wait for a download is a 0.1 s
// timer on the scheduler that gives up after a time limit.
#include <memory>
#include <string>

#include "Host/CloudFolder.h"
#include "Save/ICloudSave.h"

namespace kiln {
class Scheduler;
}

class CloudSaveImplementationHost : public ICloudSave {
public:
    static constexpr float SYNC_POLL_INTERVAL = 0.1f;
    static constexpr float DEFAULT_SYNC_TIMEOUT = 30.0f;

    // scheduler: where the download wait ticks and the lookup reports (null:
    // the director's, when there is one).
    CloudSaveImplementationHost(std::shared_ptr<host::CloudFolder> folder, kiln::Scheduler* scheduler = nullptr);
    ~CloudSaveImplementationHost() override;

    // The stand-in for this player's account: home folder + "/iCloud", signed out.
    static std::unique_ptr<CloudSaveImplementationHost> createDefault();

    void setSyncTimeout(float seconds) { mSyncTimeout = seconds; }
    // Where a local save that lost to the cloud's (or the cloud save that
    // lost to the local one) is kept when a local save moves into the cloud.
    static std::string replacedSavePath(const std::string& localPath) { return localPath + ".replaced"; }
    host::CloudFolder& folder() { return *mFolder; }

    void removeFilePresenter() override;
    void addFilePresenter() override;
    bool isCloudAvailable() override;
    bool hasCloudContainer() override;
    std::string getCloudDocumentsPath() override;
    bool fileExistsInCloud(const std::string& name) override;
    bool hasFileConflicts(const std::string& name) override;
    bool isFileDownloaded(const std::string& name) override;
    void authenticate(std::function<void(bool)> callback) override;
    bool moveFileToCloud(const std::string& localPath, bool overwrite) override;
    bool moveFileFromCloud(const std::string& localPath, bool overwrite) override;
    bool resolveCloudSaveConflicts() override;
    void syncCloud(std::function<void(bool)> completion) override;
    void readFileCoordinated(const std::string& path, const ReadStep& step) override;
    void writeFileCoordinated(const std::string& path, const WriteStep& step) override;
    bool writeFileCoordinatedThroughNosyncCopy(const std::string& path, const WriteStep& step) override;
    void deleteCloud() override;
    void printDebugInfo() override;
    std::string getDebugInfoString() override;

    // The three steps of resolveCloudSaveConflicts.
    bool resolveCloudFileConflict(const std::string& path);
    bool resolveDuplicatedFileConflict(const std::string& path);
    bool resolveBackupFileConflict(const std::string& path);
    bool takeKeptNewerSave() override;
    // Where a save of a later game met among the candidates is kept: beside
    // the cloud file, as path + ".newer<n>".
    static constexpr const char* NEWER_SUFFIX = ".newer";

private:
    kiln::Scheduler* scheduler() const;
    std::vector<std::string> duplicatesOf(const std::string& name, bool ignoreCase) const;
    bool replaceFileWith(const std::string& from, const std::string& file);

    std::shared_ptr<host::CloudFolder> mFolder;
    kiln::Scheduler* mScheduler;
    std::string mContainerPath;
    bool mPresenterRegistered = false;
    bool mKeptNewer = false;
    // A copy of every candidate a later game wrote, before any is replaced or
    // deleted; false when one could not be kept (then nothing is settled).
    bool keepNewerCandidates(const std::vector<std::string>& candidates, const std::string& path);
    float mSyncTimeout = DEFAULT_SYNC_TIMEOUT;
    // Guards callbacks of a lookup or wait still pending when we go away.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    int mSyncCounter = 0;
};
