#pragma once
// Shared set-up of the save tests: a fresh store over a temporary documents
// folder, and a file-operations seam that counts, fails or "kills" any step.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "Save/SaveFileOps.h"
#include "Save/SaveGlobals.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/TempDir.h"

namespace savetest {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The bundle the passphrase resource is read from.
inline void useBuiltBundle()
{
    kiln::FileUtilsApple::fileLocations().setBundleFolder(MARLWICK_BUNDLE_DIR);
    kiln::FileUtils::getInstance()->purgeCachedEntries();
    SaveArchive::resetStatusFlag();
}

// Thrown by the seam to stand for the process dying at that call.
struct Killed {};

// Counts every call that changes the disk; at the chosen one it fails with an
// errno, or throws Killed.
class FaultOps : public SaveFileOps {
public:
    enum class Mode { None, Fail, Kill };

    Mode mode = Mode::None;
    int failAt = -1; // the 0-based mutating call to hit; -2 every one
    int error = EIO;
    // A short write instead of an error at the chosen write call.
    bool shortWrite = false;
    int calls = 0;
    int renames = 0;
    int links = 0;
    std::vector<std::string> renamedTo;
    bool hit = false;
    // The kind of call that was hit ("open", "write", "fsync", "close",
    // "rename", "unlink" or "link").
    std::string hitKind;
    // Reads of paths ending so fail with EIO.
    std::string failReadsOf;

    int open(const char* path, int flags, mode_t mode_) override
    {
        if (!failReadsOf.empty() && (flags & O_ACCMODE) == O_RDONLY && std::string(path).ends_with(failReadsOf)) {
            errno = EIO;
            return -1;
        }
        if ((flags & O_ACCMODE) != O_RDONLY && step("open"))
            return -1;
        return SaveFileOps::open(path, flags, mode_);
    }
    ssize_t write(int fd, const void* buffer, size_t size) override
    {
        if (step("write")) {
            if (shortWrite && size > 1)
                return SaveFileOps::write(fd, buffer, size / 2) > 0 ? 0 : -1;
            return -1;
        }
        return SaveFileOps::write(fd, buffer, size);
    }
    int fsync(int fd) override { return step("fsync") ? -1 : SaveFileOps::fsync(fd); }
    int close(int fd) override
    {
        int r = SaveFileOps::close(fd);
        if (step("close"))
            return -1;
        return r;
    }
    int rename(const char* from, const char* to) override
    {
        if (step("rename"))
            return -1;
        ++renames;
        renamedTo.emplace_back(to);
        return SaveFileOps::rename(from, to);
    }
    int unlink(const char* path) override { return step("unlink") ? -1 : SaveFileOps::unlink(path); }
    int link(const char* from, const char* to) override
    {
        if (step("link"))
            return -1;
        ++links;
        return SaveFileOps::link(from, to);
    }

private:
    bool step(const char* kind)
    {
        int n = calls++;
        if (mode == Mode::None || (n != failAt && failAt != -2))
            return false;
        hit = true;
        hitKind = kind;
        if (mode == Mode::Kill)
            throw Killed{};
        errno = error;
        return true;
    }
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useBuiltBundle();
        storage = 0;
        gSaveInitialized = true;
        gStaticConfigLoaded = true;
        restart();
    }
    void TearDown() override
    {
        SaveFileOps::set(nullptr);
        CloudSaveManager::destroyInstance();
        gSaveInitialized = false;
        gStaticConfigLoaded = false;
    }

    // A fresh process as far as the store can tell.
    CloudSaveManager* restart()
    {
        CloudSaveManager::destroyInstance();
        store = CloudSaveManager::getInstance();
        store->setWritablePath(home().string() + "/");
        store->setProblemHandler([this](CloudSaveManager::SaveProblem p) { problems.push_back(p); });
        store->setSelectedStorageAccess([this] { return storage; }, [this](int value) { storage = value; });
        problems.clear();
        return store;
    }

    // The documents folder of the "device": the temporary folder unless a test picks another.
    fs::path home() const { return _home.empty() ? dir.path() : _home; }
    void setHome(const fs::path& folder)
    {
        fs::create_directories(folder);
        _home = folder;
    }
    fs::path saveFile() const { return home() / "mw2.orvsave"; }
    fs::path backup(int generation) const { return home() / ("mw2.orvsave.bk" + std::to_string(generation)); }
    fs::path cacheFile() const { return home() / "cache.orvsave"; }

    int write(const std::string& name, const std::string& text, bool defer = false)
    {
        return store->writeSave(name, text.c_str(), -1, defer);
    }
    // The text of a document without its stored zero byte.
    std::string read(const std::string& name)
    {
        std::string bytes = store->readSave(name);
        if (!bytes.empty() && bytes.back() == '\0')
            bytes.pop_back();
        return bytes;
    }

    testsupport::TempDir dir{"marlwick-save"};
    CloudSaveManager* store = nullptr;
    std::vector<CloudSaveManager::SaveProblem> problems;
    // The settings value meSelectedSaveStorage, as the store sees it.
    int storage = 0;

private:
    fs::path _home;
};

} // namespace savetest
