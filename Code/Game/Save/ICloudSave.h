#pragma once
// The save store's only door to the cloud documents container. One
// implementation per platform (CloudSaveImplementationHost here). All calls
// come on the main thread; asynchronous answers come back on it too.
#include <functional>
#include <string>

class ICloudSave {
public:
    // A coordinated access hands the step the path to use and whether access
    // was granted (an empty path with false when it was refused). For a write
    // the step returns whether it wrote what it meant to.
    using ReadStep = std::function<void(std::string path, bool ok)>;
    using WriteStep = std::function<bool(std::string path, bool ok)>;

    virtual ~ICloudSave() = default;

    virtual void removeFilePresenter() = 0;
    virtual void addFilePresenter() = 0;
    // A cloud identity (a signed-in account) is present now.
    virtual bool isCloudAvailable() = 0;
    // The app's container was found at the last authentication.
    virtual bool hasCloudContainer() = 0;
    virtual std::string getCloudDocumentsPath() = 0;
    virtual bool fileExistsInCloud(const std::string& name) = 0;
    virtual bool hasFileConflicts(const std::string& name) = 0;
    virtual bool isFileDownloaded(const std::string& name) = 0;
    // Looks the container up off the main thread; the callback gets whether
    // it was found, on the main thread, after the cloud file is up to date.
    virtual void authenticate(std::function<void(bool)> callback) = 0;
    // Moves a local file into the container (under its own name). With
    // overwrite false an existing cloud file is ranked against it: the better
    // save becomes the cloud file and the other is kept as a local backup.
    // True when the cloud then holds a save.
    virtual bool moveFileToCloud(const std::string& localPath, bool overwrite) = 0;
    virtual bool moveFileFromCloud(const std::string& localPath, bool overwrite) = 0;
    // Settles conflict versions, duplicates and the working copy by keeping
    // the best save; true when the cloud file was replaced.
    virtual bool resolveCloudSaveConflicts() = 0;
    // Whether a save of a later game was met (and a copy of it kept) since
    // the last call; the player is told.
    virtual bool takeKeptNewerSave() { return false; }
    // Brings the cloud save file up to date; the completion gets false when
    // that did not happen in time (or there is no container).
    virtual void syncCloud(std::function<void(bool)> completion) = 0;
    virtual void readFileCoordinated(const std::string& path, const ReadStep& step) = 0;
    virtual void writeFileCoordinated(const std::string& path, const WriteStep& step) = 0;
    // The step writes the working copy (the path with ".nosync" added), which
    // then replaces the file; false when the step or that replacement failed.
    virtual bool writeFileCoordinatedThroughNosyncCopy(const std::string& path, const WriteStep& step) = 0;
    virtual void deleteCloud() = 0;
    virtual void printDebugInfo() = 0;
    virtual std::string getDebugInfoString() = 0;
};
