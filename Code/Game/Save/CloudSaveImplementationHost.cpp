/*
 * Keeps the save in a cloud folder and settles which copy wins when there are several.
 * authenticate has to find the container first: it fills mContainerPath, and while that is empty
 * the moves, lookups and conflict checks do nothing or answer false. resolveCloudSaveConflicts
 * compares the cloud file with its conflict versions, numbered duplicates and working copy, and
 * copies a later game's save aside before it can be overwritten. Replacing or deleting a cloud
 * file asks mFolder to coordinate first, and a refusal leaves that file alone. A download is
 * awaited on a scheduler timer, so syncCloud may finish after it has returned.
 */
#include "Save/CloudSaveImplementationHost.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <utility>

#include "Save/CloudSaveManager.h"
#include "Save/SaveContainer.h"
#include "Save/SaveFiles.h"
#include "Save/SaveHelper.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace fs = std::filesystem;

namespace {

// True only when both files were read and their bytes match. A missing, unreadable or oversized
// file therefore counts as different, even from another such file.
bool sameContents(const std::string& a, const std::string& b)
{
    auto fa = SaveFiles::readFile(a, SaveContainer::MAX_FILE_SIZE);
    auto fb = SaveFiles::readFile(b, SaveContainer::MAX_FILE_SIZE);
    return fa.status == SaveFiles::ReadStatus::Ok && fb.status == SaveFiles::ReadStatus::Ok && fa.bytes == fb.bytes;
}

// Makes a file name match literally inside a pattern: "a.b" becomes "a\.b", so its dot no longer
// stands for just any character. In the replacement text, $& is the matched character and the
// backslash before it is plain text.
std::string regexEscape(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

} // namespace

CloudSaveImplementationHost::CloudSaveImplementationHost(std::shared_ptr<host::CloudFolder> folder,
                                                         kiln::Scheduler* scheduler)
    : mFolder(std::move(folder))
    , mScheduler(scheduler)
{
    mFolder->record("construct");
}

// The flag is cleared first, so a lookup result that is delivered from here on returns before it
// touches a member. Then the download timers go, since their closures hold this object's pointer,
// and last the lookup is waited for.
CloudSaveImplementationHost::~CloudSaveImplementationHost()
{
    *mAlive = false;
    if (kiln::Scheduler* s = scheduler())
        s->unscheduleAllForTarget(this);
    mFolder->waitForLookup();
}

std::unique_ptr<CloudSaveImplementationHost> CloudSaveImplementationHost::createDefault()
{
    fs::path home = kiln::FileUtilsApple::fileLocations().homeFolder();
    return std::make_unique<CloudSaveImplementationHost>(std::make_shared<host::CloudFolder>(home / "iCloud"));
}

// Looked up at each call and not stored, so a director that appears after construction is still
// found. The result can be null, and callers have to check it.
kiln::Scheduler* CloudSaveImplementationHost::scheduler() const
{
    if (mScheduler)
        return mScheduler;
    kiln::Director* director = kiln::Director::getInstance();
    return director ? director->getScheduler() : nullptr;
}

void CloudSaveImplementationHost::removeFilePresenter()
{
    if (mContainerPath.empty())
        return;
    mPresenterRegistered = false;
    mFolder->record("removeFilePresenter");
}

void CloudSaveImplementationHost::addFilePresenter()
{
    if (mContainerPath.empty())
        return;
    mPresenterRegistered = true;
    mFolder->record("addFilePresenter");
}

bool CloudSaveImplementationHost::isCloudAvailable() { return mFolder->signedIn(); }
bool CloudSaveImplementationHost::hasCloudContainer() { return !mContainerPath.empty(); }
std::string CloudSaveImplementationHost::getCloudDocumentsPath() { return mContainerPath; }

// Without the container check, the path for an empty mContainerPath would be "/" + name, a file at
// the root of the disk.
bool CloudSaveImplementationHost::fileExistsInCloud(const std::string& name)
{
    return !mContainerPath.empty() && SaveFiles::exists(mContainerPath + "/" + name);
}

// Finds the numbered copies of a file beside it. For "slot.dat" the pattern is "slot \d+\.dat",
// which takes "slot 2.dat" but neither "slot.dat" nor "slot2.dat". The whole name has to match, so
// "slot 2.dat.nosync" is left out as well.
std::vector<std::string> CloudSaveImplementationHost::duplicatesOf(const std::string& name, bool ignoreCase) const
{
    std::vector<std::string> found;
    if (mContainerPath.empty())
        return found;
    fs::path file(name);
    std::string ext = file.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    auto flags = std::regex::ECMAScript | (ignoreCase ? std::regex::icase : std::regex::ECMAScript);
    std::regex pattern(regexEscape(file.stem().string()) + R"( \d+\.)" + regexEscape(ext), flags);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(mContainerPath, error)) {
        std::string leaf = entry.path().filename().string();
        if (!leaf.empty() && leaf[0] != '.' && std::regex_match(leaf, pattern))
            found.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting gives callers the same candidate order for the
    // same files. It compares text, which puts "slot 10.dat" before "slot 2.dat".
    std::sort(found.begin(), found.end());
    return found;
}

// Looks for the three kinds of conflict that resolveCloudSaveConflicts works through: versions
// held by the folder, numbered duplicates, and a working copy that differs from the file.
bool CloudSaveImplementationHost::hasFileConflicts(const std::string& name)
{
    if (mContainerPath.empty())
        return false;
    if (!mFolder->conflictVersions(name).empty())
        return true;
    if (!duplicatesOf(name, true).empty())
        return true;
    const std::string path = mContainerPath + "/" + name;
    return !sameContents(path, path + ".nosync");
}

bool CloudSaveImplementationHost::isFileDownloaded(const std::string& name)
{
    bool downloaded = mFolder->isDownloaded(name);
    kiln::log("  downloadingStatus: %s fileUrl: %s", downloaded ? "current" : "notDownloaded", name.c_str());
    return downloaded;
}

// Reports whether a container was found, not whether the save was downloaded: once the container
// is there, the result of syncCloud is ignored and the callback gets true. That call comes only
// after the sync has ended, which can take as long as the sync timeout.
void CloudSaveImplementationHost::authenticate(std::function<void(bool)> callback)
{
    kiln::log("CloudSaveImplementationHost::authenticate");
    kiln::Scheduler* s = scheduler();
    if (s)
        mFolder->setMainThreadPoster([s](std::function<void()> f) { s->performFunctionInKilnThread(f); });
    // The closure holds the flag weakly, so it can tell that this object is gone without keeping
    // anything of it alive.
    std::weak_ptr<bool> alive = mAlive;
    mFolder->lookUpContainer([this, alive, callback](std::optional<fs::path> found) {
        if (alive.expired() || !*alive.lock())
            return;
        if (!found) {
            kiln::log("  error acquiring URL for ubiquity container");
            mContainerPath.clear();
            if (callback)
                callback(false);
            return;
        }
        kiln::log("  succesfully acquired URL for ubiquity container");
        // From this assignment on the cloud counts as usable for the other methods; it has to come
        // before syncCloud, which gives up on an empty path.
        mContainerPath = found->string();
        mPresenterRegistered = true;
        syncCloud([callback](bool) {
            if (callback)
                callback(true);
        });
    });
}

// Calls completion with true once the save is on this device. The callback must not be empty, as
// it is called unchecked. It runs before this method returns if the file is already here or the
// wait cannot start, and otherwise later from the timer. If this object is destroyed during the
// wait, the timer is removed and completion is not called.
void CloudSaveImplementationHost::syncCloud(std::function<void(bool)> completion)
{
    kiln::log("CloudSaveImplementationHost::syncCloud");
    if (mContainerPath.empty()) {
        kiln::log("  iCloud container not available.");
        completion(false);
        return;
    }
    const std::string name = CloudSaveManager::SAVE_FILE_NAME;
    if (isFileDownloaded(name)) {
        completion(true);
        return;
    }
    if (!mFolder->startDownloading(name)) {
        kiln::log("    error: download could not start");
        completion(false);
        return;
    }
    kiln::Scheduler* s = scheduler();
    if (!s) {
        completion(false);
        return;
    }
    // Each wait has its own key, so two waits never share one timer.
    const std::string key = "cloudSync" + std::to_string(++mSyncCounter);
    // Shared, because the scheduled closure cannot change its own by-value captures and copies of
    // it must all add to the same total.
    auto waited = std::make_shared<float>(0.0f);
    s->schedule(
        [this, s, key, waited, completion, name](float dt) {
            *waited += dt;
            // The file is checked before the time, so a download that completes on the very tick
            // that reaches the limit still counts as done. With the default limit of 30 s and a
            // tick each 0.1 s, that is about 300 checks.
            const bool done = isFileDownloaded(name);
            if (!done && *waited < mSyncTimeout)
                return;
            if (!done)
                kiln::log("CloudSaveImplementationHost::syncCloud gave up after %.1f s", static_cast<double>(*waited));
            // Copied to a local because unscheduling may destroy this closure together with its
            // captures; done is a local for the same purpose.
            auto finish = completion;
            s->unschedule(key, this);
            finish(done);
        },
        this, SYNC_POLL_INTERVAL, false, key);
}

// The step runs exactly once, before this returns. On a refusal it gets an empty path and false,
// so the caller learns of the failure through the step itself.
void CloudSaveImplementationHost::readFileCoordinated(const std::string& path, const ReadStep& step)
{
    if (!mFolder->coordinate("read", path)) {
        kiln::log("    coordinatorError: refused");
        step("", false);
        return;
    }
    step(path, true);
}

void CloudSaveImplementationHost::writeFileCoordinated(const std::string& path, const WriteStep& step)
{
    if (!mFolder->coordinate("write", path)) {
        kiln::log("    coordinatorError: refused");
        step("", false);
        return;
    }
    step(path, true);
}

// The step writes only the working copy beside the file, and the file is replaced just when the
// step reports success. If the step fails, the cloud file stays as it was. If the final copy
// fails, the new bytes are still in the working copy, where resolveBackupFileConflict can pick
// them up.
bool CloudSaveImplementationHost::writeFileCoordinatedThroughNosyncCopy(const std::string& path,
                                                                         const WriteStep& step)
{
    if (!mFolder->coordinate("write", path)) {
        kiln::log("    coordinatorError: refused");
        step("", false);
        return false;
    }
    const std::string workingCopy = path + ".nosync";
    if (!step(workingCopy, true))
        return false;
    if (!SaveFiles::copyFileAtomically(workingCopy, path, SaveContainer::MAX_FILE_SIZE)) {
        kiln::log("   workingcopy copy error");
        return false;
    }
    return true;
}

bool CloudSaveImplementationHost::replaceFileWith(const std::string& from, const std::string& file)
{
    if (!mFolder->coordinate("read", from) || !mFolder->coordinate("write", file)) {
        kiln::log("    coordinatorError: refused");
        return false;
    }
    // A damaged file replaced by a better copy is kept aside first.
    const SaveHelper::BestSaveStats replaced = SaveHelper::readStats(file);
    // A later game's save is not kept here, because each resolver has already copied it through
    // keepNewerCandidates before calling this.
    if (!replaced.readable && !replaced.newer && SaveFiles::exists(file))
        kiln::log("    damaged file kept as %s", SaveFiles::keepAside(file).c_str());
    return SaveFiles::copyFileAtomically(from, file, SaveContainer::MAX_FILE_SIZE);
}

bool CloudSaveImplementationHost::keepNewerCandidates(const std::vector<std::string>& candidates,
                                                      const std::string& path)
{
    // Stops at the first copy that fails. Copies made before that stay on disk, and mKeptNewer
    // stays set for them.
    for (const std::string& candidate : candidates) {
        if (!SaveHelper::readStats(candidate).newer)
            continue;
        const std::string kept = SaveFiles::keepCopy(candidate, path, NEWER_SUFFIX);
        kiln::log("  a later game's save %s kept as %s", candidate.c_str(), kept.c_str());
        if (kept.empty())
            return false;
        mKeptNewer = true;
    }
    return true;
}

// Reads and clears the flag in one go, so a kept save is reported once and not again at the next
// call.
bool CloudSaveImplementationHost::takeKeptNewerSave()
{
    return std::exchange(mKeptNewer, false);
}

// True only when the file at path was replaced. False covers no versions, the present file being
// the best, and a failure alike.
bool CloudSaveImplementationHost::resolveCloudFileConflict(const std::string& path)
{
    kiln::log("CloudSaveImplementationHost::resolveCloudFileConflict %s", path.c_str());
    const std::string name = fs::path(path).filename().string();
    auto versions = mFolder->conflictVersions(name);
    if (versions.empty())
        return false;
    std::vector<std::string> candidates;
    for (size_t i = 0; i < versions.size(); ++i) {
        candidates.push_back(versions[i].path.string());
        kiln::log("  %i) %s", static_cast<int>(i), candidates.back().c_str());
    }
    // The present file goes in last, so its index equals versions.size(). With two versions, 0 and
    // 1 are theirs and a best index of 2 means the file stays as it is.
    candidates.push_back(path);
    kiln::log("  %li) %s", static_cast<long>(versions.size()), path.c_str());
    if (!keepNewerCandidates(candidates, path))
        return false;
    int best = SaveHelper::getBestSaveIndex(candidates);
    kiln::log("  bestIndex: %li", static_cast<long>(best));
    bool replaced = false;
    if (best >= 0 && static_cast<size_t>(best) < versions.size()) {
        replaced = replaceFileWith(candidates[static_cast<size_t>(best)], path);
        if (!replaced) {
            // Keep the versions: nothing is settled until the better one is in place.
            kiln::log("CloudSaveImplementationHost::resolveCloudFileConflict could not replace the file");
            return false;
        }
    }
    // Reached only after a winning version has been copied over the file or no version was chosen,
    // so the bytes of a winner are not dropped before they are in place.
    mFolder->removeConflictVersions(name);
    return replaced;
}

// Works as resolveCloudFileConflict does, with numbered files in place of the folder's versions:
// the duplicates take the first indices, the file itself the last, and a failed replacement leaves
// all duplicates where they are.
bool CloudSaveImplementationHost::resolveDuplicatedFileConflict(const std::string& path)
{
    kiln::log("CloudSaveImplementationHost::resolveDuplicatedFileConflict %s", path.c_str());
    auto duplicates = duplicatesOf(fs::path(path).filename().string(), false);
    if (duplicates.empty())
        return false;
    std::vector<std::string> candidates = duplicates;
    for (size_t i = 0; i < duplicates.size(); ++i)
        kiln::log("  %i) %s", static_cast<int>(i), duplicates[i].c_str());
    candidates.push_back(path);
    kiln::log("  %li) %s", static_cast<long>(duplicates.size()), path.c_str());
    if (!keepNewerCandidates(candidates, path))
        return false;
    int best = SaveHelper::getBestSaveIndex(candidates);
    kiln::log("  bestIndex: %ld", static_cast<long>(best));
    bool replaced = false;
    if (best >= 0 && static_cast<size_t>(best) < duplicates.size()) {
        replaced = replaceFileWith(candidates[static_cast<size_t>(best)], path);
        if (!replaced) {
            kiln::log("CloudSaveImplementationHost::resolveDuplicatedFileConflict could not replace the file");
            return false;
        }
    }
    for (const auto& duplicate : duplicates) {
        // A duplicate that cannot be deleted is only logged. It stays a candidate and is compared
        // again the next time conflicts are resolved.
        if (!mFolder->coordinate("delete", duplicate) || !SaveFiles::removeFile(duplicate))
            kiln::log("    deleteError: %s", duplicate.c_str());
    }
    kiln::log("  Finished.");
    return replaced;
}

// Handles a working copy whose bytes never reached the cloud file. After a successful replacement
// both hold the same bytes, so a repeated call finds nothing to do.
bool CloudSaveImplementationHost::resolveBackupFileConflict(const std::string& path)
{
    kiln::log("CloudSaveImplementationHost::resolveBackupFileConflict %s", path.c_str());
    const std::string workingCopy = path + ".nosync";
    if (!SaveFiles::exists(path) || !SaveFiles::exists(workingCopy) || sameContents(path, workingCopy))
        return false;
    int best = SaveHelper::getBestSaveIndex({workingCopy, path});
    kiln::log("  bestIndex: %ld", static_cast<long>(best));
    // Index 0 is the working copy; with any other result the cloud file stays. Only the cloud file
    // is checked for a later game's save, since it is the only one about to be overwritten.
    if (best != 0 || !keepNewerCandidates({path}, path))
        return false;
    return replaceFileWith(workingCopy, path);
}

bool CloudSaveImplementationHost::resolveCloudSaveConflicts()
{
    kiln::log("CloudSaveImplementationHost::resolveCloudSaveConflicts");
    if (mContainerPath.empty())
        return false;
    const std::string path = mContainerPath + "/" + CloudSaveManager::SAVE_FILE_NAME;
    bool replaced = resolveCloudFileConflict(path);
    // Each step is called on the left of ||, so an earlier replacement does not skip it. The order
    // matters too: duplicates meet the winner among the versions, and the working copy meets the
    // winner of both.
    replaced = resolveDuplicatedFileConflict(path) || replaced;
    replaced = resolveBackupFileConflict(path) || replaced;
    kiln::log("CloudSaveImplementationHost::resolveCloudSaveConflicts FINISHED. wasFileReplaced=%d", replaced ? 1 : 0);
    return replaced;
}

bool CloudSaveImplementationHost::moveFileToCloud(const std::string& localPath, bool overwrite)
{
    kiln::log("CloudSaveImplementationHost::moveFileToCloud");
    if (mContainerPath.empty())
        return false;
    const std::string name = fs::path(localPath).filename().string();
    const std::string destination = mContainerPath + "/" + name;
    if (!overwrite && SaveFiles::exists(destination)) {
        // Two saves: keep the one with more progress in the cloud and the
        // other beside the local save, so neither is lost.
        int best = SaveHelper::getBestSaveIndex({destination, localPath});
        const std::string kept = replacedSavePath(localPath);
        // Index 1 is the local save. The chain below copies the cloud save aside before it
        // overwrites it, and stops at the first failure, so the cloud file is not touched unless
        // its copy exists.
        if (best == 1) {
            if (!keepNewerCandidates({destination}, destination))
                return false;
            bool ok = SaveFiles::copyFileAtomically(destination, kept, SaveContainer::MAX_FILE_SIZE) &&
                      mFolder->coordinate("write", destination) && mFolder->copyInto(localPath, destination);
            kiln::log("  ubiquitous result: %d", ok ? 1 : 0);
            return ok;
        }
        bool ok = SaveFiles::copyFileAtomically(localPath, kept, SaveContainer::MAX_FILE_SIZE);
        kiln::log("  cloud save kept, local save kept aside: %d", ok ? 1 : 0);
        return true;
    }
    // Reached when the caller asked to overwrite or the cloud has no such file, so there is
    // nothing to compare or keep.
    bool ok = mFolder->coordinate("write", destination) && mFolder->copyInto(localPath, destination);
    if (ok)
        mFolder->setDownloaded(name, true);
    kiln::log("  ubiquitous result: %d", ok ? 1 : 0);
    return ok;
}

bool CloudSaveImplementationHost::moveFileFromCloud(const std::string& localPath, bool overwrite)
{
    kiln::log("CloudSaveImplementationHost::moveFileFromCloud");
    if (mContainerPath.empty())
        return false;
    // Without overwrite an existing local save wins unseen: the two are not compared, and false is
    // returned with both files unchanged.
    if (!overwrite && SaveFiles::exists(localPath))
        return false;
    const std::string source = mContainerPath + "/" + fs::path(localPath).filename().string();
    bool ok = mFolder->coordinate("read", source) && mFolder->copyInto(source, localPath);
    kiln::log("  ubiquitous result: %d", ok ? 1 : 0);
    return ok;
}

void CloudSaveImplementationHost::deleteCloud()
{
    kiln::log("CloudSaveImplementationHost::deleteCloud");
    if (mContainerPath.empty()) {
        kiln::log("  iCloud container not available.");
        return;
    }
    std::error_code error;
    // Removes more than the save itself: working copies, numbered duplicates and kept ".newer"
    // copies in the container go too. Only names that begin with a dot are spared. A failure is
    // logged and the loop goes on to the next entry.
    for (const auto& entry : fs::directory_iterator(mContainerPath, error)) {
        if (entry.path().filename().string().starts_with("."))
            continue;
        bool ok = mFolder->coordinate("delete", entry.path()) && SaveFiles::removeFile(entry.path().string());
        kiln::log("  deleteResult: %d, path: %s", ok ? 1 : 0, entry.path().c_str());
    }
}

std::string CloudSaveImplementationHost::getDebugInfoString()
{
    kiln::log("CloudSaveImplementationHost::getDebugInfoString");
    if (mContainerPath.empty())
        return "ERROR";
    const std::string name = CloudSaveManager::SAVE_FILE_NAME;
    std::string info = "container=" + mContainerPath;
    info += " signedIn=" + std::string(isCloudAvailable() ? "1" : "0");
    info += " exists=" + std::string(fileExistsInCloud(name) ? "1" : "0");
    info += " downloaded=" + std::string(mFolder->isDownloaded(name) ? "1" : "0");
    info += " conflictVersions=" + std::to_string(mFolder->conflictVersions(name).size());
    // Counted without regard to case, as hasFileConflicts does, so this number explains its
    // answer.
    info += " duplicates=" + std::to_string(duplicatesOf(name, true).size());
    return info;
}

void CloudSaveImplementationHost::printDebugInfo()
{
    kiln::log("CloudSaveImplementationHost::printDebugInfo");
    if (mContainerPath.empty()) {
        kiln::log("  iCloud container not available.");
        return;
    }
    kiln::log("  resourceDict = %s", getDebugInfoString().c_str());
}
