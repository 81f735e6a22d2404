#pragma once
// The encrypted zip archives the save documents live in, held in memory:
// rebuilt with one entry replaced or removed, read one entry at a time, and
// checked whole. Written with libarchive's zip writer (traditional PKWARE
// encryption); read as zip or tar, plain or gzip, all with one passphrase.
//
// Entry names are compared after dropping leading "/" and "./" (a name made
// only of those stays as it is), so "profile.orv", "./profile.orv" and
// "/profile.orv" are one entry. New entries are stored under the shortened
// name; copied entries keep theirs, and keep their order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SaveArchive {
public:
    // The largest entry we inflate: a document far beyond any real one, small
    // enough that a crafted archive cannot exhaust memory.
    static constexpr int64_t MAX_ENTRY_SIZE = 16ll << 20;
    // Where the bundle's half of the passphrase lives.
    static constexpr const char* STATUS_FLAG_RESOURCE = "Save/statusflag.bin";

    static std::string normaliseEntryName(const std::string& name);

    // The passphrase (20 bytes), built once from the build-side key and the
    // bundle resource; nothing when the resource is missing or not 20 bytes
    // (then every archive operation fails, and the player is shown why).
    static std::optional<std::string> getStatusFlag();
    // Tests: build the passphrase again, from this resource path (empty: the bundle's).
    static void resetStatusFlag(const std::string& resourcePath = {});

    // The new archive's size, or -1 (a missing buffer, no passphrase, an
    // archive error, a result beyond newCapacity). length -1 stores text with
    // its terminating zero byte.
    static int64_t rebuildArchiveWithEntry(const unsigned char* oldArchive, int64_t oldSize, unsigned char* newArchive,
                                           int64_t newCapacity, const std::string& name, const char* data,
                                           int64_t length);
    static int64_t rebuildArchiveWithoutEntry(const unsigned char* oldArchive, int64_t oldSize,
                                              unsigned char* newArchive, int64_t newCapacity, const std::string& name);

    // One entry replaced (data: its bytes, any zero byte included) or removed
    // (no data); name already normalised.
    struct Change {
        std::string name;
        std::optional<std::string> data;
    };
    // Several changes in one pass: the same archive as applying them one by
    // one in order, as long as no two name the same entry (each replaces or
    // removes the first entry of its name; new entries go last, in order).
    static int64_t rebuildArchiveWithChanges(const unsigned char* oldArchive, int64_t oldSize,
                                             unsigned char* newArchive, int64_t newCapacity,
                                             const std::vector<Change>& changes);
    // The most one entry of this name and size can add to an archive this
    // program writes (its recompression of its own entries is the same size).
    static int64_t entrySizeBound(const std::string& name, int64_t size);

    // The entry's bytes into out ("" when there is no such entry); false on an
    // archive error or an entry beyond MAX_ENTRY_SIZE.
    static bool readMemoryArchive(const unsigned char* archive, int64_t size, const std::string& name,
                                  std::string& out);
    static bool archiveHasEntry(const unsigned char* archive, int64_t size, const std::string& name);
    // The archive opens and every entry reads back whole (size as recorded,
    // checksums intact). An archive without entries passes only with
    // allowEmpty: callers allow it where a CRC already vouches for the bytes.
    // With check, every entry must also pass it (name as stored, its bytes);
    // badEntry then names the first that did not.
    static bool allEntriesReadWhole(const unsigned char* archive, int64_t size, bool allowEmpty = false,
                                    const std::function<bool(const std::string&, const std::string&)>& check = {},
                                    std::string* badEntry = nullptr);
    // The names of the entries, in order; nothing on error.
    static std::optional<std::vector<std::string>> entryNames(const unsigned char* archive, int64_t size);
    // A new archive of the entries that read back whole (and pass keep, when
    // given), in order; their names in salvaged. -1 when not even that could
    // be built.
    static int64_t salvageArchive(const unsigned char* oldArchive, int64_t oldSize, unsigned char* newArchive,
                                  int64_t newCapacity, std::vector<std::string>* salvaged,
                                  const std::function<bool(const std::string&, const std::string&)>& keep = {});

    // One entry of a bare archive file (no header): replaced through a
    // rebuild in memory and an atomic write of the whole file. A file that
    // exists but is damaged is first kept aside whole, and its entries that
    // still read back whole are carried over; one the disk will not give us
    // is not written over (false).
    static bool writeEntryToFileArchive(const std::string& path, const std::string& name, const char* data,
                                        int64_t length);
    static std::string readEntryFromFileArchive(const std::string& path, const std::string& name);

    // Capacity of one in-memory archive.
    static constexpr int64_t ARCHIVE_CAPACITY = 1 << 20;
};
