/*
 * Wraps a save archive in its "orv" header and unwraps it again. Writing goes through encode,
 * which builds the whole file in memory, and then one atomic write. Both readers load the file
 * whole through SaveFiles and let parse decide where the payload starts; parse also judges what
 * kind of file it is. No state is kept between calls.
 */
#include "Save/SaveContainer.h"

#include <climits>
#include <cstring>

#include "Save/Crc32.h"
#include "Save/SaveFiles.h"
#include "kiln/base/Log.h"

namespace {

// Works byte by byte because the header's numbers sit at odd places such as offset 3, and the file
// must read the same on any byte order.
uint32_t readLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void writeLE32(unsigned char* p, uint32_t v)
{
    // Lowest byte first: 1522 (0x5F2) is stored as F2 05 00 00.
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

SaveContainer::Parsed SaveContainer::parse(const unsigned char* bytes, size_t size)
{
    Parsed p;
    // The size test comes first, so neither memcmp nor the header reads below can run past a short
    // or empty file.
    if (size < LEGACY_HEADER_SIZE || std::memcmp(bytes, "orv", 3) != 0) {
        p.form = Form::Legacy;
        p.payloadOffset = 0;
        return p;
    }
    p.version = readLE32(bytes + 3);
    p.payloadOffset = LEGACY_HEADER_SIZE;
    // Needs all 13 bytes present, which also keeps the subtraction for payloadSize from wrapping.
    if (p.version != 0 && size >= HEADER_SIZE && bytes[12] == '$') {
        p.hasCrcBlock = true;
        p.crc = readLE32(bytes + 8);
        p.payloadOffset = HEADER_SIZE;
    }
    const unsigned char* payload = bytes + p.payloadOffset;
    const size_t payloadSize = size - p.payloadOffset;
    const bool crcMatches = p.hasCrcBlock && bytes[7] == '$' && ComputeCrc32(payload, payloadSize) == p.crc;
    if (p.version > CURRENT_VERSION) {
        // Trust a newer version number only when the CRC vouches for the file;
        // otherwise it is just as likely a damaged header of ours.
        p.form = crcMatches ? Form::Newer : Form::Damaged;
    } else if (p.version == CURRENT_VERSION) {
        // An empty payload counts as damage here even when its CRC matches.
        p.form = (crcMatches && payloadSize > 0) ? Form::Current : Form::Damaged;
    } else if (p.hasCrcBlock && p.crc != 0) {
        // A stored CRC of 0 in an older version is taken as no checksum, so such a file is Legacy
        // without a comparison.
        p.form = crcMatches ? Form::Legacy : Form::Damaged;
    } else {
        p.form = Form::Legacy;
    }
    return p;
}

std::vector<unsigned char> SaveContainer::encode(const unsigned char* payload, size_t size, uint32_t version)
{
    std::vector<unsigned char> out(HEADER_SIZE + size);
    std::memcpy(out.data(), "orv", 3);
    writeLE32(out.data() + 3, version);
    out[7] = '$';
    // Covers the payload only; a changed version field does not alter the CRC.
    const uint32_t crc = ComputeCrc32(payload, size);
    kiln::log("remainder is 0x%X", crc);
    writeLE32(out.data() + 8, crc);
    out[12] = '$';
    if (size > 0)
        std::memcpy(out.data() + HEADER_SIZE, payload, size);
    return out;
}

bool SaveContainer::writeORVFile(const std::string& path, const unsigned char* payload, int64_t size, int32_t version)
{
    if (size < 0 || (size > 0 && payload == nullptr) || version < 0)
        return false;
    std::vector<unsigned char> file = encode(payload, static_cast<size_t>(size), static_cast<uint32_t>(version));
    return SaveFiles::writeFileAtomically(path, file.data(), file.size());
}

int64_t SaveContainer::readORVFileToMemory(const std::string& path, unsigned char* buffer, int64_t capacity,
                                           uint32_t& version, uint32_t& crc)
{
    if (buffer == nullptr || capacity < 0)
        return -1;
    // The cap allows for the longest header. A file with a shorter one or none can pass it and
    // still not fit: with capacity 100, a bare 110-byte file is under 113 but is refused by the
    // payload check below.
    SaveFiles::ReadResult file = SaveFiles::readFile(path, static_cast<uint64_t>(capacity) + HEADER_SIZE);
    switch (file.status) {
    case SaveFiles::ReadStatus::Missing:
        kiln::log("CloudSaveManager::readORVFileToMemory file not opened. errno=%d", file.error);
        return 0;
    case SaveFiles::ReadStatus::TooBig:
        kiln::log("CloudSaveManager::readORVFileToMemory file to big to read into memory");
        return -1;
    case SaveFiles::ReadStatus::Unreadable:
        kiln::log("CloudSaveManager::readORVFileToMemory did read different number of bytes than it should have");
        return -1;
    case SaveFiles::ReadStatus::Ok:
        break;
    }
    kiln::log("CloudSaveManager::readORVFileToMemory fileSize=%d", static_cast<int>(file.bytes.size()));
    Parsed p = parse(file.bytes.data(), file.bytes.size());
    version = p.version;
    crc = p.crc;
    const size_t payloadSize = file.bytes.size() - p.payloadOffset;
    if (payloadSize > static_cast<uint64_t>(capacity)) {
        kiln::log("CloudSaveManager::readORVFileToMemory file to big to read into memory");
        return -1;
    }
    if (payloadSize > 0)
        std::memcpy(buffer, file.bytes.data() + p.payloadOffset, payloadSize);
    return static_cast<int64_t>(payloadSize);
}

int32_t SaveContainer::checkORVFileVersion(const std::string& path)
{
    SaveFiles::ReadResult file = SaveFiles::readFile(path, MAX_FILE_SIZE);
    if (file.status != SaveFiles::ReadStatus::Ok)
        return -1;
    kiln::log("CloudSaveManager::readORVFileToMemory fileSize=%d", static_cast<int>(file.bytes.size()));
    const auto& b = file.bytes;
    // Without the "$" at offset 7 the file counts as headerless and gives 0, before parse could
    // call it damaged.
    if (b.size() < LEGACY_HEADER_SIZE || std::memcmp(b.data(), "orv", 3) != 0 || b[7] != '$')
        return 0;
    Parsed p = parse(b.data(), b.size());
    if (p.version == 0)
        return 0;
    switch (p.form) {
    case Form::Current:
    case Form::Newer:
    case Form::Legacy:
        // Capped, since a larger value would turn negative as int32_t and look like an error.
        return p.version > 0x7FFFFFFFu ? INT32_MAX : static_cast<int32_t>(p.version);
    case Form::Damaged:
        return -1;
    }
    return -1;
}
