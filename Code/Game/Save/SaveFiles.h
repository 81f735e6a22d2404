#pragma once
// Whole-file reads and crash-safe whole-file writes for the save store, all
// through SaveFileOps.
//
// A write never touches the target until the new bytes are on disk: they go
// to a temporary file beside it, written in a loop until complete, synced,
// closed (its result checked) and renamed over the target, and then the
// folder is synced so the rename itself survives a power cut. A target is
// never deleted first, so at every moment the target holds either its old or
// its new bytes.
#include <cstdint>
#include <string>
#include <vector>

class SaveFiles {
public:
    enum class ReadStatus {
        Ok,
        Missing,    // nothing at the path (ENOENT)
        Unreadable, // it exists but could not be read whole
        TooBig,     // larger than the cap: not read
    };

    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        int error = 0; // errno of the failing call
        std::vector<unsigned char> bytes;
    };

    // The name of the temporary file the writes go through, in the target's folder.
    static constexpr const char* TEMP_NAME = "__orvtmp";

    static ReadResult readFile(const std::string& path, uint64_t maxSize);
    static bool writeFileAtomically(const std::string& path, const unsigned char* data, size_t size);
    // Reads the source whole (up to maxSize) and writes it atomically to the target.
    static bool copyFileAtomically(const std::string& from, const std::string& to, uint64_t maxSize);
    // Renames (atomic on one file system) and syncs the target's folder.
    static bool renameDurably(const std::string& from, const std::string& to);
    // Something is at the path; false only for ENOENT-like answers.
    static bool exists(const std::string& path);
    // A second name for the file, sharing its bytes (nothing is copied or
    // synced: the caller's next folder sync makes the name durable). False
    // where the file system has no hard links, or the name is taken.
    static bool linkFile(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
    static std::string folderOf(const std::string& path);
    // Copies a file that cannot be used to path + ".damaged<n>" (the first
    // free n), so that a later write over it loses nothing; the copy's path
    // (an existing copy of the same bytes is not made again), or "" when none
    // could be made.
    static std::string keepAside(const std::string& path);
    // The same copy under another name: as + suffix + <n> (".newer" for a
    // save of a later game that must not be lost).
    static std::string keepCopy(const std::string& path, const std::string& as, const std::string& suffix);
    // The same by renaming the file (whatever it is: a folder, a file we may
    // not read); where it cannot be renamed, a copy as keepAside makes, else
    // "" and the file is left untouched.
    static std::string moveAside(const std::string& path);
    static constexpr int MAX_ASIDE = 100;
    static constexpr uint64_t MAX_ASIDE_SIZE = 64ull << 20;
};
