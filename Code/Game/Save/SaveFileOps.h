#pragma once
// The file calls the save store makes, behind one replaceable object, so that
// tests can fail or cut off any single step of a write (a failed write, fsync,
// close or rename, a full disk, an I/O error, or the process dying there) and
// check what the next start finds. Every call reports like its POSIX
// namesake: -1 with errno set on failure.
#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

class SaveFileOps {
public:
    virtual ~SaveFileOps() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* buffer, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    // A second name for an existing file (a hard link).
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int fstat(int fd, struct stat* info);

    // The operations in use: the plain POSIX ones unless a test installed its own.
    static SaveFileOps& get();
    // Installs ops (not owned; null restores the plain ones).
    static void set(SaveFileOps* ops);
};
