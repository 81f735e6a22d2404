/*
 * Forwards each file call to its POSIX namesake and holds the one pointer that decides which
 * object receives them.
 */
#include "Save/SaveFileOps.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
SaveFileOps gPlainOps;
SaveFileOps* gOps = &gPlainOps;
} // namespace

// O_CLOEXEC keeps save descriptors out of programs started by exec. The leading :: matters
// throughout: without it these methods would find themselves by name.
int SaveFileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
ssize_t SaveFileOps::read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t SaveFileOps::write(int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); }
int SaveFileOps::fsync(int fd) { return ::fsync(fd); }
int SaveFileOps::close(int fd) { return ::close(fd); }
int SaveFileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int SaveFileOps::unlink(const char* path) { return ::unlink(path); }
int SaveFileOps::link(const char* from, const char* to) { return ::link(from, to); }
int SaveFileOps::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }

SaveFileOps& SaveFileOps::get() { return *gOps; }
// SaveFiles fetches the object again within a single write, so swap it only between operations.
void SaveFileOps::set(SaveFileOps* ops) { gOps = ops ? ops : &gPlainOps; }
