#include "Save/SaveFiles.h"

#include <cerrno>
#include <fcntl.h>

#include "Save/SaveFileOps.h"

#include <vector>

namespace {

bool syncFolder(const std::string& folder)
{
    SaveFileOps& ops = SaveFileOps::get();
    int fd = ops.open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0)
        return false;
    bool ok = ops.fsync(fd) == 0;
    ok = (ops.close(fd) == 0) && ok;
    return ok;
}

} // namespace

std::string SaveFiles::folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

SaveFiles::ReadResult SaveFiles::readFile(const std::string& path, uint64_t maxSize)
{
    SaveFileOps& ops = SaveFileOps::get();
    ReadResult result;
    // Non-blocking: a named pipe or a device where a save should be must not
    // hang the game; what is not a regular file is refused below.
    int fd = ops.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        result.error = errno;
        result.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
        return result;
    }
    struct stat info {};
    if (ops.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = errno;
        result.status = ReadStatus::Unreadable;
        ops.close(fd);
        return result;
    }
    if (static_cast<uint64_t>(info.st_size) > maxSize) {
        result.status = ReadStatus::TooBig;
        ops.close(fd);
        return result;
    }
    // Read to the end, not to the size seen: a file that grew past the cap
    // while we read is refused rather than cut.
    result.bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    while (true) {
        if (got == result.bytes.size()) {
            if (got > maxSize) {
                result.status = ReadStatus::TooBig;
                result.bytes.clear();
                ops.close(fd);
                return result;
            }
            result.bytes.resize(got + 4096);
        }
        ssize_t n = ops.read(fd, result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = errno;
            result.status = ReadStatus::Unreadable;
            result.bytes.clear();
            ops.close(fd);
            return result;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ops.close(fd);
    if (got > maxSize) {
        result.status = ReadStatus::TooBig;
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(got);
    result.status = ReadStatus::Ok;
    return result;
}

bool SaveFiles::writeFileAtomically(const std::string& path, const unsigned char* data, size_t size)
{
    SaveFileOps& ops = SaveFileOps::get();
    const std::string temp = folderOf(path) + "/" + TEMP_NAME;
    int fd = ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = ops.write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0) { // no progress: the disk will not take more
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ops.fsync(fd) == 0;
    // Close reports errors of delayed writes on some file systems.
    ok = (ops.close(fd) == 0) && ok;
    if (!ok) {
        ops.unlink(temp.c_str());
        return false;
    }
    if (!renameDurably(temp, path)) {
        ops.unlink(temp.c_str());
        return false;
    }
    return true;
}

bool SaveFiles::renameDurably(const std::string& from, const std::string& to)
{
    if (SaveFileOps::get().rename(from.c_str(), to.c_str()) != 0)
        return false;
    // The rename has happened either way; a failed folder sync means it may
    // not survive a power cut, which the caller hears about as a failure.
    return syncFolder(folderOf(to));
}

bool SaveFiles::copyFileAtomically(const std::string& from, const std::string& to, uint64_t maxSize)
{
    ReadResult source = readFile(from, maxSize);
    if (source.status != ReadStatus::Ok)
        return false;
    return writeFileAtomically(to, source.bytes.data(), source.bytes.size());
}

bool SaveFiles::exists(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return true;
    return !(errno == ENOENT || errno == ENOTDIR);
}

bool SaveFiles::linkFile(const std::string& from, const std::string& to)
{
    return SaveFileOps::get().link(from.c_str(), to.c_str()) == 0;
}

bool SaveFiles::removeFile(const std::string& path)
{
    return SaveFileOps::get().unlink(path.c_str()) == 0 || errno == ENOENT;
}

namespace {

// A kept-aside copy that already holds exactly these bytes, or "".
std::string sameCopyAside(const std::string& path, const std::vector<unsigned char>& bytes,
                          const std::string& suffix = ".damaged")
{
    for (int n = 0; n < SaveFiles::MAX_ASIDE; ++n) {
        std::string aside = path + suffix + std::to_string(n);
        if (!SaveFiles::exists(aside))
            continue;
        SaveFiles::ReadResult kept = SaveFiles::readFile(aside, SaveFiles::MAX_ASIDE_SIZE);
        if (kept.status == SaveFiles::ReadStatus::Ok && kept.bytes == bytes)
            return aside;
    }
    return "";
}

std::string freeAsideName(const std::string& path, const std::string& suffix = ".damaged")
{
    for (int n = 0; n < SaveFiles::MAX_ASIDE; ++n) {
        std::string aside = path + suffix + std::to_string(n);
        if (!SaveFiles::exists(aside))
            return aside;
    }
    return "";
}

} // namespace

std::string SaveFiles::keepAside(const std::string& path)
{
    // A numbered copy per distinct damage: a second bad start never
    // overwrites the first copy, which may be the one worth rescuing, and
    // the same damage met again adds no copy.
    return keepCopy(path, path, ".damaged");
}

std::string SaveFiles::keepCopy(const std::string& path, const std::string& as, const std::string& suffix)
{
    ReadResult file = readFile(path, MAX_ASIDE_SIZE);
    if (file.status != ReadStatus::Ok)
        return "";
    if (std::string same = sameCopyAside(as, file.bytes, suffix); !same.empty())
        return same;
    std::string aside = freeAsideName(as, suffix);
    if (aside.empty() || !writeFileAtomically(aside, file.bytes.data(), file.bytes.size()))
        return "";
    return aside;
}

std::string SaveFiles::moveAside(const std::string& path)
{
    ReadResult file = readFile(path, MAX_ASIDE_SIZE);
    if (file.status == ReadStatus::Ok) {
        if (std::string same = sameCopyAside(path, file.bytes); !same.empty()) {
            // Kept already: this one is no longer needed where it is.
            if (removeFile(path))
                return same;
        }
    }
    std::string aside = freeAsideName(path);
    if (aside.empty() || !renameDurably(path, aside)) {
        // A read-only folder: a copy at least, where the file can be read.
        return file.status == ReadStatus::Ok ? keepAside(path) : std::string();
    }
    return aside;
}
