/*
 * Fills a uniquely named sibling of the target and renames it over the target only after every
 * byte is written, synced and closed, so a failure before that point leaves the old content
 * untouched.
 */
#include "Host/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

bool writeAllToFile(int fd, const char* data, size_t size)
{
    // write may take fewer bytes than asked: if 4 of 10 go out, the next round sends 6 from data +
    // 4.
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text)
{
    // mkstemp fills in the X's in place, so afterwards this string names the temporary file for
    // the rename or the unlink.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool ok = writeAllToFile(fd, text.data(), text.size()) && fsync(fd) == 0;
    // The close and the unlink below can overwrite errno, so the first failure's value is kept.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(pattern.c_str(), file.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        errno = savedErrno;
        return false;
    }
    // The rename itself is durable once the folder is synced.
    int folder = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace host
