#pragma once
// Our stand-in for the phone's cloud document storage: a folder whose
// "Documents/" subfolder is the app's container. Deterministic, able to fail
// on request, and recording every call, so that tests can drive it:
// - an identity token (empty: signed out) that tests change at will;
// - the container lookup runs on a worker thread and reports through the
//   poster it is given (the engine's main-thread queue) after an injectable
//   delay, or reports that no container was found;
// - per-file downloaded flags, conflict versions and "name N.ext" duplicates
//   that tests inject;
// - coordinated reads and writes that can be refused;
// - files move in and out as copy, fsync, rename.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host {

class CloudFolder {
public:
    using Poster = std::function<void(std::function<void()>)>;

    struct Version {
        std::filesystem::path path;
        int64_t modificationTime = 0;
    };

    // root: the folder standing in for the account's storage; the container
    // is root/"Documents" (made when the lookup finds it).
    explicit CloudFolder(std::filesystem::path root);
    // Waits for a lookup still running.
    ~CloudFolder();
    CloudFolder(const CloudFolder&) = delete;
    CloudFolder& operator=(const CloudFolder&) = delete;

    const std::filesystem::path& root() const { return _root; }
    std::filesystem::path documentsFolder() const { return _root / "Documents"; }

    // ---- the account
    void setIdentityToken(std::string token);
    std::string identityToken() const;
    bool signedIn() const { return !identityToken().empty(); }

    // ---- the container lookup
    void setContainerAvailable(bool available);
    void setLookupDelay(std::chrono::milliseconds delay);
    void setMainThreadPoster(Poster poster);
    // On a worker thread: after the delay, the container's path when it is
    // available and the account is signed in, else nothing; reported through
    // the poster (at once on the worker thread when there is none).
    void lookUpContainer(std::function<void(std::optional<std::filesystem::path>)> report);
    // Waits for the running lookup's worker to finish (its report may still be queued).
    void waitForLookup();

    // ---- downloads
    bool isDownloaded(const std::string& name) const;
    void setDownloaded(const std::string& name, bool downloaded);
    // False when a download cannot start (setDownloadFails).
    bool startDownloading(const std::string& name);
    void setDownloadFails(bool fails);

    // ---- conflict versions and duplicates
    std::filesystem::path addConflictVersion(const std::string& name, const std::string& bytes,
                                             int64_t modificationTime);
    // Unresolved versions of the file, newest first.
    std::vector<Version> conflictVersions(const std::string& name) const;
    void removeConflictVersions(const std::string& name);
    // Writes Documents/"<base> <number>.<ext>" with the bytes.
    std::filesystem::path injectDuplicate(const std::string& name, int number, const std::string& bytes);

    // ---- coordination
    void setRefuseCoordination(bool refuse);
    // Records the access; false when coordination is refused.
    bool coordinate(const std::string& kind, const std::filesystem::path& path);

    // ---- moving files: copy, fsync, rename over the target, fsync its folder
    bool copyInto(const std::filesystem::path& from, const std::filesystem::path& to);

    // ---- what was asked: every call above, in order (the queries included)
    void record(const std::string& call);
    std::vector<std::string> calls() const;
    void clearCalls();

private:
    std::filesystem::path _root;
    mutable std::mutex _mutex;
    std::string _token;
    bool _containerAvailable = true;
    std::chrono::milliseconds _lookupDelay{0};
    Poster _poster;
    std::thread _lookup;
    std::map<std::string, bool> _downloaded;
    bool _downloadFails = false;
    bool _refuseCoordination = false;
    std::map<std::string, std::vector<Version>> _versions;
    int _versionCounter = 0;
    // Queries are recorded too, hence mutable.
    mutable std::vector<std::string> _calls;
};

} // namespace host
