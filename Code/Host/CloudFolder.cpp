/*
 * Simulates cloud storage on top of a local folder, with one mutex guarding the switches, the maps
 * and the call log. Setters change what later queries and lookups answer, and each call is logged
 * under that mutex. The mutex is not recursive, so methods either push to the log while holding it
 * or call record() before locking. The container lookup is the one piece of work on another
 * thread; it copies what it needs under the lock and reports with the lock released.
 */
#include "Host/CloudFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {

namespace {

// Flushes a file or a folder to disk through a descriptor opened just for that. The flags let the
// same code serve both, as a folder needs O_DIRECTORY.
bool syncPath(const fs::path& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    // close stands on the left of && so that it runs even after a failed fsync; the descriptor
    // would leak otherwise.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

} // namespace

CloudFolder::CloudFolder(fs::path root)
    : _root(std::move(root))
{
    // The error code keeps a folder that cannot be made from throwing out of the constructor.
    std::error_code error;
    fs::create_directories(_root, error);
}

CloudFolder::~CloudFolder()
{
    // Destroying a std::thread that is still joinable ends the program, and the worker also uses
    // this object's members.
    waitForLookup();
}

void CloudFolder::setIdentityToken(std::string token)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("setIdentityToken");
    _token = std::move(token);
}

std::string CloudFolder::identityToken() const
{
    std::lock_guard lock(_mutex);
    _calls.push_back("identityToken");
    return _token;
}

void CloudFolder::setContainerAvailable(bool available)
{
    std::lock_guard lock(_mutex);
    _calls.push_back(std::string("setContainerAvailable ") + (available ? "1" : "0"));
    _containerAvailable = available;
}

void CloudFolder::setLookupDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("setLookupDelay");
    _lookupDelay = delay;
}

void CloudFolder::setMainThreadPoster(Poster poster)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("setMainThreadPoster");
    _poster = std::move(poster);
}

void CloudFolder::lookUpContainer(std::function<void(std::optional<fs::path>)> report)
{
    // _lookup must not be joinable when it is assigned below, or std::thread terminates the
    // program. So lookups run one after another, and a second call blocks until the first worker
    // is done.
    waitForLookup();
    // Asked again from a report running on the worker itself: let that worker finish alone.
    if (_lookup.joinable())
        _lookup.detach();
    record("lookUpContainer");
    _lookup = std::thread([this, report = std::move(report)] {
        std::chrono::milliseconds delay;
        {
            // The delay is read once, so setLookupDelay during the sleep affects the next lookup
            // and not this one.
            std::lock_guard lock(_mutex);
            delay = _lookupDelay;
        }
        std::this_thread::sleep_for(delay);
        std::optional<fs::path> found;
        Poster poster;
        {
            // Availability and token are read after the sleep, so changes made meanwhile count:
            // with a delay of 50 ms, signing out after 20 ms makes this lookup report nothing.
            std::lock_guard lock(_mutex);
            if (_containerAvailable && !_token.empty())
                found = _root / "Documents";
            poster = _poster;
        }
        if (found) {
            std::error_code error;
            fs::create_directories(*found, error);
        }
        // The mutex is free by now, since the report may call back into this folder. The posted
        // function holds copies of report and path and no pointer to the folder.
        if (poster)
            poster([report, found] { report(found); });
        else
            report(found);
    });
}

void CloudFolder::waitForLookup()
{
    // A thread cannot join itself, so a call made from within a report on the worker returns at
    // once.
    if (_lookup.joinable() && _lookup.get_id() != std::this_thread::get_id())
        _lookup.join();
}

bool CloudFolder::isDownloaded(const std::string& name) const
{
    std::lock_guard lock(_mutex);
    _calls.push_back("isDownloaded " + name);
    auto it = _downloaded.find(name);
    // Files nobody said otherwise about are current.
    return it == _downloaded.end() || it->second;
}

void CloudFolder::setDownloaded(const std::string& name, bool downloaded)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("setDownloaded " + name + (downloaded ? " 1" : " 0"));
    _downloaded[name] = downloaded;
}

bool CloudFolder::startDownloading(const std::string& name)
{
    // record() takes the mutex itself and has to finish before the lock below; swapping the two
    // lines would deadlock.
    record("startDownloading " + name);
    std::lock_guard lock(_mutex);
    return !_downloadFails;
}

void CloudFolder::setDownloadFails(bool fails)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("setDownloadFails");
    _downloadFails = fails;
}

fs::path CloudFolder::addConflictVersion(const std::string& name, const std::string& bytes, int64_t modificationTime)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("addConflictVersion " + name);
    fs::path folder = _root / ".versions" / name;
    std::error_code error;
    fs::create_directories(folder, error);
    // The counter is shared by all names and is not reset when versions are removed, so within one
    // object no path is handed out twice: two versions of one file get 1 and 2, and the next
    // file's first gets 3.
    fs::path path = folder / std::to_string(++_versionCounter);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    _versions[name].push_back({path, modificationTime});
    return path;
}

std::vector<CloudFolder::Version> CloudFolder::conflictVersions(const std::string& name) const
{
    std::lock_guard lock(_mutex);
    _calls.push_back("conflictVersions " + name);
    auto it = _versions.find(name);
    if (it == _versions.end())
        return {};
    std::vector<Version> versions = it->second;
    // Stable, so versions of equal age keep the order they were added in: times 5, 9, 5 come out
    // as 9, first 5, second 5. The copy is sorted, not the stored list.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const Version& a, const Version& b) { return a.modificationTime > b.modificationTime; });
    return versions;
}

void CloudFolder::removeConflictVersions(const std::string& name)
{
    record("removeConflictVersions " + name);
    std::lock_guard lock(_mutex);
    auto it = _versions.find(name);
    if (it == _versions.end())
        return;
    std::error_code error;
    for (const auto& version : it->second)
        fs::remove(version.path, error);
    _versions.erase(it);
}

fs::path CloudFolder::injectDuplicate(const std::string& name, int number, const std::string& bytes)
{
    record("injectDuplicate " + name + " " + std::to_string(number));
    fs::path file(name);
    // "save.dat" with number 2 becomes "save 2.dat".
    fs::path path = documentsFolder() / (file.stem().string() + " " + std::to_string(number) + file.extension().string());
    std::error_code error;
    fs::create_directories(documentsFolder(), error);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

void CloudFolder::setRefuseCoordination(bool refuse)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("setRefuseCoordination");
    _refuseCoordination = refuse;
}

bool CloudFolder::coordinate(const std::string& kind, const fs::path& path)
{
    std::lock_guard lock(_mutex);
    _calls.push_back("coordinate " + kind + " " + path.filename().string());
    // A refused access is in the log as well, because the call is recorded before the answer is
    // worked out.
    return !_refuseCoordination;
}

bool CloudFolder::copyInto(const fs::path& from, const fs::path& to)
{
    record("copyInto " + to.filename().string());
    // The temporary file sits in the target's own folder because rename works only within one file
    // system.
    const fs::path temp = to.parent_path() / (".incoming-" + to.filename().string());
    std::error_code error;
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, error)) {
        fs::remove(temp, error);
        return false;
    }
    // The data is flushed before the rename, so that the target's name does not come to stand for
    // bytes not yet on disk. Until the rename succeeds the old target is untouched.
    if (!syncPath(temp, O_RDONLY) || ::rename(temp.c_str(), to.c_str()) != 0) {
        fs::remove(temp, error);
        return false;
    }
    // Flushing the folder makes the rename itself durable. A false from here comes after the
    // target has been replaced, unlike the earlier ones.
    return syncPath(to.parent_path(), O_RDONLY | O_DIRECTORY);
}

void CloudFolder::record(const std::string& call)
{
    std::lock_guard lock(_mutex);
    _calls.push_back(call);
}

std::vector<std::string> CloudFolder::calls() const
{
    std::lock_guard lock(_mutex);
    return _calls;
}

void CloudFolder::clearCalls()
{
    std::lock_guard lock(_mutex);
    _calls.clear();
}

} // namespace host
