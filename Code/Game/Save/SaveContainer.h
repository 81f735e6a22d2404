#pragma once
// The container file around a save or cache archive:
//   "orv", version (uint32 LE), "$", CRC-32 of the payload (uint32 LE), "$", payload
// and the earlier forms still read: no CRC block (payload at offset 8),
// version 0 (payload at 8), and a bare archive without "orv" (read whole).
#include <cstdint>
#include <string>
#include <vector>

class SaveContainer {
public:
    static constexpr uint32_t CURRENT_VERSION = 1522;
    static constexpr size_t HEADER_SIZE = 13;
    static constexpr size_t LEGACY_HEADER_SIZE = 8;

    enum class Form {
        Current, // our version with a matching CRC: the archive may be used
        Legacy,  // an earlier form: usable only once every entry reads back whole
        Newer,   // written by a later game: never loaded, never overwritten
        Damaged, // claims our version but its CRC block is missing or wrong
    };

    struct Parsed {
        Form form = Form::Damaged;
        uint32_t version = 0;
        uint32_t crc = 0; // as stored; 0 without a CRC block
        bool hasCrcBlock = false;
        size_t payloadOffset = 0;
    };

    static Parsed parse(const unsigned char* bytes, size_t size);
    static std::vector<unsigned char> encode(const unsigned char* payload, size_t size, uint32_t version);

    // Writes the container atomically (temporary file beside the target,
    // synced, renamed over it); false leaves the target as it was.
    static bool writeORVFile(const std::string& path, const unsigned char* payload, int64_t size, int32_t version);
    // The payload of the container at path copied into buffer: its size,
    // -1 when it is too big for the capacity or cannot be read, 0 when the
    // file cannot be opened. version and crc are set only when a file was read.
    static int64_t readORVFileToMemory(const std::string& path, unsigned char* buffer, int64_t capacity,
                                       uint32_t& version, uint32_t& crc);
    // The version of the container at path: -1 when it cannot be opened, is
    // too big, or fails its CRC; 0 for headerless and version-0 files; else
    // the version (a version above 1521 only with a matching CRC).
    static int32_t checkORVFileVersion(const std::string& path);

    // The largest container we read: the 1 MiB archive and its header.
    static constexpr uint64_t MAX_FILE_SIZE = (1u << 20) + HEADER_SIZE;
};
