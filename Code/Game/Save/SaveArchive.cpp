/*
 * Keeps named documents as encrypted zip entries in a memory buffer, and reads, checks, changes
 * and salvages such archives through libarchive. The entry points fetch one passphrase, built once
 * and cached, and fail when it is not there. A change does not edit in place:
 * rebuildArchiveWithChanges writes a whole new archive, first by copying the raw records of
 * unchanged entries (spliceChanges) and, where the layout does not allow that, by decoding and
 * re-encoding entry by entry (copyEntries). The two functions at the end do the same for an
 * archive in a file, and set a damaged file aside before replacing it.
 */
#include "Save/SaveArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <memory>

#include "Save/SaveFiles.h"
#include "Save/SaveLog.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/MessageBox.h"

#ifndef MARLWICK_SAVE_KEY
// The build may define its own value, but it must have kFlagLength characters or the static_assert
// in buildStatusFlag stops the build. Another value gives another passphrase, and entries
// encrypted under the earlier one then no longer decrypt.
#define MARLWICK_SAVE_KEY "Wm2-kiln-orv-st4tus!"
#endif

namespace {

// Key, resource file and passphrase all have this length, since buildStatusFlag combines them byte
// by byte.
constexpr size_t kFlagLength = 20;
constexpr size_t kChunk = 1024;

// The cached outcome of building the passphrase. built with an empty flag means the attempt was
// made and failed, which is a different state from not having tried yet.
struct StatusFlagState {
    bool built = false;
    std::string resourcePath; // empty: the bundle's resource
    std::optional<std::string> flag;
};

StatusFlagState& statusFlagState()
{
    // A function-local static is built on first use, so the passphrase can be asked for during
    // static initialisation elsewhere too.
    static StatusFlagState state;
    return state;
}

std::optional<std::string> buildStatusFlag(const std::string& resourcePath)
{
    static_assert(sizeof(MARLWICK_SAVE_KEY) - 1 == kFlagLength, "MARLWICK_SAVE_KEY must be 20 characters");
    const char* key = MARLWICK_SAVE_KEY;
    std::string path = resourcePath;
    if (path.empty())
        path = kiln::FileUtils::getInstance()->fullPathForFilename(SaveArchive::STATUS_FLAG_RESOURCE);
    // The cap is well above the expected 20 bytes, so a file that is somewhat too long still reads
    // and is then turned down by the exact size check below.
    SaveFiles::ReadResult resource = SaveFiles::readFile(path, 4096);
    if (resource.status != SaveFiles::ReadStatus::Ok || resource.bytes.size() != kFlagLength) {
        SAVE_TRACK_LOG("Error getting status flag metadata");
        // The game cannot open or write any save without it: say so instead
        // of quitting, and let the store refuse every save operation.
        kiln::MessageBox("A file the game needs to open your saved game is missing. Please reinstall the game; "
                         "your progress has not been touched.",
                         "Saved game unavailable");
        // getStatusFlag caches this empty result, so the message box shows once and not again at
        // every later save operation, until resetStatusFlag is called.
        return std::nullopt;
    }
    std::string flag(kFlagLength, '\0');
    // Printable, and never a zero byte, which would cut the passphrase short.
    for (size_t i = 0; i < kFlagLength; ++i)
        flag[i] = static_cast<char>(0x21 + ((static_cast<unsigned char>(key[i]) ^ resource.bytes[i]) % 94));
    // The bytes lie between 0x21 and 0x7e. For instance, where key and resource byte XOR to 200,
    // 200 % 94 is 12, and 0x21 + 12 gives 0x2d, a minus sign.
    return flag;
}

// Reader over a memory buffer. ok is false when it could not be opened.
class MemoryReader {
public:
    // Neither the buffer nor its size is copied: libarchive reads from data while the walk goes
    // on, so the buffer must outlive the reader and stay unchanged. Callers must check ok() before
    // next().
    MemoryReader(const unsigned char* data, int64_t size, const std::string& passphrase)
    {
        _a = archive_read_new();
        if (!_a)
            return;
        // The results are ORed together so that one test after the last call catches a failure of
        // any of them; the sum is no meaningful code, which is why the log asks libarchive for its
        // own error.
        int err = 0;
        err |= archive_read_support_format_zip(_a);
        err |= archive_read_support_filter_none(_a);
        // Tar and gzip are accepted for reading although MemoryWriter writes zip; an archive in
        // one of those forms becomes a zip at its first rebuild.
        err |= archive_read_support_format_tar(_a);
        err |= archive_read_support_filter_gzip(_a);
        err |= archive_read_add_passphrase(_a, passphrase.c_str());
        err |= archive_read_open_memory(_a, data, static_cast<size_t>(size));
        if (err != 0) {
            SAVE_TRACK_LOG("checkArchiveError (%d) %s", archive_errno(_a), archive_error_string(_a) ? archive_error_string(_a) : "");
            return;
        }
        _ok = true;
    }
    ~MemoryReader()
    {
        if (_a)
            archive_read_free(_a);
    }
    // A copy would hold the same libarchive handle, and the two destructors would free it twice.
    MemoryReader(const MemoryReader&) = delete;
    MemoryReader& operator=(const MemoryReader&) = delete;

    bool ok() const { return _ok; }
    archive* get() const { return _a; }

    // 1 an entry, 0 the end, -1 an error.
    int next(archive_entry*& entry)
    {
        int r = archive_read_next_header(_a, &entry);
        if (r == ARCHIVE_EOF)
            return 0;
        // Warnings count as errors here too, so an entry whose header reads with a complaint ends
        // the walk and makes the callers treat the archive as damaged.
        if (r != ARCHIVE_OK) {
            SAVE_TRACK_LOG("checkArchiveError (%d) %s", archive_errno(_a), archive_error_string(_a) ? archive_error_string(_a) : "");
            return -1;
        }
        return 1;
    }

    // The current entry's data, whole; false when it fails to read, is larger
    // than the cap, or is shorter or longer than its recorded size.
    bool readData(archive_entry* entry, std::string& out)
    {
        out.clear();
        char chunk[kChunk];
        while (true) {
            la_ssize_t n = archive_read_data(_a, chunk, sizeof chunk);
            if (n < 0) {
                SAVE_TRACK_LOG("checkArchiveError (%d) %s", archive_errno(_a), archive_error_string(_a) ? archive_error_string(_a) : "");
                return false;
            }
            if (n == 0)
                break;
            // Tested before the append, so out does not grow past the cap even when a small
            // compressed entry inflates to something huge.
            if (static_cast<int64_t>(out.size()) + n > SaveArchive::MAX_ENTRY_SIZE)
                return false;
            out.append(chunk, static_cast<size_t>(n));
        }
        // Catches data that ends early without a read error: an entry recorded as 1200 bytes that
        // yields 1000 is refused. An entry with no recorded size passes on its data alone. After a
        // false, out may hold a part of the data and must not be used.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) != static_cast<la_int64_t>(out.size()))
            return false;
        return true;
    }

private:
    archive* _a = nullptr;
    bool _ok = false;
};

// Writes into a growing buffer and copies the result into the caller's buffer
// at the end, so that running out of room never leaves libarchive in its
// fatal state (where it also forgets to free its compressor).
class MemoryWriter {
public:
    // The capacity is looked at in finish() alone. A writer meant for finishToBytes() can
    // therefore be given a null buffer and a capacity of 0, as spliceChanges does.
    MemoryWriter(unsigned char* buffer, int64_t capacity, const std::string& passphrase)
        : _buffer(buffer)
        , _capacity(capacity)
    {
        _a = archive_write_new();
        if (!_a)
            return;
        _err |= archive_write_set_format_zip(_a);
        _err |= archive_write_add_filter_none(_a);
        _err |= archive_write_set_options(_a, "zip:encryption=zipcrypt");
        _err |= archive_write_set_passphrase(_a, passphrase.c_str());
        // Without this libarchive pads the last block with zeros. The end record would then not be
        // the last thing in the buffer, where readZipLayout looks for it.
        _err |= archive_write_set_bytes_in_last_block(_a, 1);
        // libarchive keeps this pointer and hands it to sink, so the writer must stay at its
        // address while the archive is open; with copying deleted there is no move either.
        _err |= archive_write_open2(_a, this, nullptr, &MemoryWriter::sink, nullptr, nullptr);
        if (_err != 0)
            SAVE_TRACK_LOG("checkArchiveError (%d) %s", archive_errno(_a), archive_error_string(_a) ? archive_error_string(_a) : "");
    }
    ~MemoryWriter()
    {
        // Freeing an archive that was not closed closes it first, which may still call sink. That
        // works because _out is destroyed after this body has run.
        if (_a)
            archive_write_free(_a);
    }
    MemoryWriter(const MemoryWriter&) = delete;
    MemoryWriter& operator=(const MemoryWriter&) = delete;

    bool ok() const { return _a && _err == 0; }

    // Writes one entry with the header's attributes and the given bytes.
    void add(archive_entry* header, const char* data, size_t size)
    {
        // After the first failure further entries are ignored, so callers can add in a loop
        // without checking and learn of it from finish().
        if (!ok())
            return;
        // The header is changed here, so copiers pass a clone and not the entry that belongs to
        // their reader. The size must be set before the header is written, as the new data is
        // often longer or shorter than the old.
        archive_entry_set_size(header, static_cast<la_int64_t>(size));
        _err |= archive_write_header(_a, header);
        // A short write counts as a failure, since the entry would otherwise hold less than its
        // header says.
        if (_err == 0 && size > 0 && archive_write_data(_a, data, size) != static_cast<la_ssize_t>(size))
            _err |= ARCHIVE_FATAL;
        _err |= archive_write_finish_entry(_a);
    }

    void addNew(const std::string& name, const char* data, size_t size)
    {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0444);
        add(e, data, size);
        archive_entry_free(e);
    }

    // For a caller whose source could not be read: the writer itself is fine, but what it holds is
    // incomplete, and finish() must give -1 instead of a shortened archive.
    void fail() { _err |= ARCHIVE_FATAL; }

    // Closes the archive and hands its bytes out; nothing when anything failed.
    std::optional<std::vector<unsigned char>> finishToBytes()
    {
        if (!_a)
            return std::nullopt;
        // Closing writes the central directory through sink, so _out is complete only after this
        // call and its result counts like any other error.
        _err |= archive_write_close(_a);
        archive_write_free(_a);
        // Keeps the destructor from freeing the archive a second time, and makes a second finish
        // find nothing to hand out.
        _a = nullptr;
        if (_err != 0) {
            SAVE_TRACK_LOG("checkClosedArchiveError (%d)", _err);
            return std::nullopt;
        }
        return std::move(_out);
    }

    // Closes the archive: its size, or -1 when anything failed or it does not
    // fit the caller's buffer.
    int64_t finish()
    {
        if (!_a)
            return -1;
        _err |= archive_write_close(_a);
        archive_write_free(_a);
        _a = nullptr;
        if (_err != 0) {
            SAVE_TRACK_LOG("checkClosedArchiveError (%d)", _err);
            return -1;
        }
        // The caller's buffer is written only after this test, so on any failure it still holds
        // what it held before.
        if (static_cast<int64_t>(_out.size()) > _capacity)
            return -1;
        if (!_out.empty())
            std::memcpy(_buffer, _out.data(), _out.size());
        return static_cast<int64_t>(_out.size());
    }

private:
    static la_ssize_t sink(archive*, void* self, const void* data, size_t size)
    {
        auto* writer = static_cast<MemoryWriter*>(self);
        const auto* bytes = static_cast<const unsigned char*>(data);
        writer->_out.insert(writer->_out.end(), bytes, bytes + size);
        // Reporting the full size tells libarchive the block was taken; a smaller number would
        // make it offer the rest again.
        return static_cast<la_ssize_t>(size);
    }

    archive* _a = nullptr;
    int _err = 0;
    unsigned char* _buffer;
    int64_t _capacity;
    std::vector<unsigned char> _out;
};

// Copies oldArchive into writer, applying changes: for each change, the first
// entry of its (normalised) name is replaced by its data, or skipped when it
// removes. placed[i] tells whether change i met its entry.
void copyEntries(const unsigned char* oldArchive, int64_t oldSize, MemoryWriter& writer, const std::string& passphrase,
                 const std::vector<SaveArchive::Change>& changes, std::vector<bool>& placed)
{
    // Each change meets at most one entry. With old entries a, b, a and one change to a, the first
    // a is replaced while b and the second a are copied as they are. readMemoryArchive also takes
    // the first match, so it finds the new data.
    placed.assign(changes.size(), false);
    if (oldSize <= 0)
        return;
    MemoryReader reader(oldArchive, oldSize, passphrase);
    if (!reader.ok()) {
        writer.fail();
        return;
    }
    archive_entry* entry = nullptr;
    std::string bytes;
    int r;
    while ((r = reader.next(entry)) == 1) {
        const char* path = archive_entry_pathname(entry);
        size_t match = changes.size();
        if (path) {
            const std::string name = SaveArchive::normaliseEntryName(path);
            for (size_t i = 0; i < changes.size(); ++i)
                if (!placed[i] && changes[i].name == name) {
                    match = i;
                    break;
                }
        }
        if (match < changes.size()) {
            placed[match] = true;
            const SaveArchive::Change& change = changes[match];
            if (!change.data) {
                archive_read_data_skip(reader.get());
                continue;
            }
            archive_entry* clone = archive_entry_clone(entry);
            writer.add(clone, change.data->data(), change.data->size());
            archive_entry_free(clone);
            continue;
        }
        // One entry that does not read fails the whole copy. Leaving it out would quietly lose a
        // document; dropping unreadable entries is left to salvageArchive.
        if (!reader.readData(entry, bytes)) {
            writer.fail();
            return;
        }
        archive_entry* clone = archive_entry_clone(entry);
        writer.add(clone, bytes.data(), bytes.size());
        archive_entry_free(clone);
    }
    if (r < 0)
        writer.fail();
}

// The zip records of an archive as this program writes them: where each
// entry's local record (header, encrypted data, descriptor) lies and its
// central directory record. Copying an unchanged entry is then copying its
// bytes, instead of decrypting, inflating, deflating and encrypting it again,
// which was most of the cost of every dump.
struct ZipEntryRecord {
    // Kept as stored, not normalised, because it is compared byte for byte with the name in the
    // local header and reused for a replacement.
    std::string name;  // as stored
    size_t localBegin; // the local record: [localBegin, localEnd)
    size_t localEnd;
    size_t centralBegin; // the central directory record
    size_t centralEnd;
};

// Zip stores its numbers low byte first, so the bytes 34 12 (hex) read as 0x1234. Reading byte by
// byte works on any host byte order and at any alignment.
uint16_t le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const unsigned char* p)
{
    // Each byte is widened to uint32_t before it is shifted, as a top byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void put16(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The fixed part of each zip record. Names, extra fields and comments follow it and are added from
// the lengths it holds.
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;

// The records of a plain zip: no comment, no zip64, one disk, local records
// back to back from the start in central-directory order, each local header
// naming its entry. Anything else (a tar, a gzip, an archive of another
// writer laid out otherwise) gives nothing, and is copied the slow way.
std::optional<std::vector<ZipEntryRecord>> readZipLayout(const unsigned char* a, size_t size)
{
    if (!a || size < kEndRecordSize)
        return std::nullopt;
    // The end record is looked for only in the last 22 bytes. That is where it lies when the
    // archive has no comment and no padding.
    const unsigned char* end = a + size - kEndRecordSize;
    if (le32(end) != 0x06054b50 || le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 20) != 0)
        return std::nullopt;
    const uint32_t count = le16(end + 8);
    const uint32_t centralSize = le32(end + 12);
    const uint32_t centralOffset = le32(end + 16);
    // The values with all bits set mean that the real number stands in a zip64 record. The last
    // condition makes the central directory end exactly where the end record begins, with nothing
    // between them that a copy would lose.
    if (le16(end + 10) != count || count == 0xffff || centralSize == 0xffffffffu || centralOffset == 0xffffffffu ||
        static_cast<size_t>(centralOffset) + centralSize != size - kEndRecordSize)
        return std::nullopt;
    std::vector<ZipEntryRecord> entries;
    entries.reserve(count);
    size_t at = centralOffset;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kCentralHeaderSize > size - kEndRecordSize || le32(a + at) != 0x02014b50)
            return std::nullopt;
        const unsigned char* c = a + at;
        const size_t nameLength = le16(c + 28);
        // The fixed part plus name, extra field and comment: a 9-byte name, 24 bytes of extra
        // field and no comment make a record of 46 + 9 + 24 = 79 bytes.
        const size_t recordEnd = at + kCentralHeaderSize + nameLength + le16(c + 30) + le16(c + 32);
        const uint32_t compressed = le32(c + 20);
        const uint32_t local = le32(c + 42);
        if (recordEnd > size - kEndRecordSize || le16(c + 34) != 0 || compressed == 0xffffffffu ||
            le32(c + 24) == 0xffffffffu || local == 0xffffffffu)
            return std::nullopt;
        ZipEntryRecord e;
        e.name.assign(reinterpret_cast<const char*>(c + kCentralHeaderSize), nameLength);
        e.localBegin = local;
        e.centralBegin = at;
        e.centralEnd = recordEnd;
        entries.push_back(std::move(e));
        at = recordEnd;
    }
    if (at != size - kEndRecordSize)
        return std::nullopt;
    // Local records back to back: each ends where the next begins.
    size_t expected = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        ZipEntryRecord& e = entries[i];
        if (e.localBegin != expected)
            return std::nullopt;
        // A local record does not state its full length, as a data descriptor may follow its data.
        // Its end is therefore taken from where the next one begins, or from the central directory
        // for the last.
        e.localEnd = i + 1 < entries.size() ? entries[i + 1].localBegin : centralOffset;
        const unsigned char* l = a + e.localBegin;
        const unsigned char* c = a + e.centralBegin;
        if (e.localEnd <= e.localBegin || e.localEnd - e.localBegin < kLocalHeaderSize || le32(l) != 0x04034b50)
            return std::nullopt;
        const size_t nameLength = le16(l + 26);
        // The local extra field has its own length, which may differ from the central one, so it
        // is read here. With a 9-byte name, 28 bytes of extra field and 100 compressed bytes the
        // record needs at least 30 + 9 + 28 + 100 = 167 bytes; what is left over belongs to the
        // descriptor.
        const size_t header = kLocalHeaderSize + nameLength + le16(l + 28);
        if (nameLength != e.name.size() || e.localBegin + header + le32(c + 20) > e.localEnd ||
            std::memcmp(l + kLocalHeaderSize, e.name.data(), nameLength) != 0)
            return std::nullopt;
        expected = e.localEnd;
    }
    if (expected != centralOffset)
        return std::nullopt;
    // The list may be empty: a zip of an end record alone passes every test above and gives no
    // entries, which is not the same as giving nothing.
    return entries;
}

// The changes applied by copying records: the new data is written (deflated
// and encrypted) on its own, and its records and the unchanged ones are laid
// out in the archive's order. -2 when either archive is not laid out as
// readZipLayout needs, so the caller copies entry by entry instead.
int64_t spliceChanges(const unsigned char* oldArchive, int64_t oldSize, unsigned char* newArchive,
                      int64_t newCapacity, const std::string& passphrase,
                      const std::vector<SaveArchive::Change>& changes)
{
    // Kept apart from -1, which is a real failure: rebuildArchiveWithChanges tries the slow way
    // after -2 but passes -1 on to its caller.
    constexpr int64_t kNotSpliceable = -2;
    std::vector<ZipEntryRecord> old;
    if (oldSize > 0) {
        auto layout = readZipLayout(oldArchive, static_cast<size_t>(oldSize));
        if (!layout)
            return kNotSpliceable;
        old = std::move(*layout);
    }
    // Which old entry each change meets: the first of its name still unmet.
    std::vector<int> target(changes.size(), -1);
    // The reverse of target, and also the mark that an entry is taken, so two changes of one name
    // meet the first and the second entry of that name, as they do in copyEntries.
    std::vector<int> changeOf(old.size(), -1);
    for (size_t j = 0; j < changes.size(); ++j)
        for (size_t i = 0; i < old.size(); ++i)
            if (changeOf[i] < 0 && SaveArchive::normaliseEntryName(old[i].name) == changes[j].name) {
                changeOf[i] = static_cast<int>(j);
                target[j] = static_cast<int>(i);
                break;
            }
    // The new data alone, in change order; a replacement keeps its entry's name.
    std::vector<unsigned char> fresh;
    std::vector<ZipEntryRecord> freshRecords;
    // Position of a change's record among the fresh ones, or -1 for a removal. Setting a, removing
    // b and setting c gives 0, -1, 1.
    std::vector<int> freshOf(changes.size(), -1);
    int written = 0;
    {
        MemoryWriter writer(nullptr, 0, passphrase);
        for (size_t j = 0; j < changes.size(); ++j) {
            if (!changes[j].data)
                continue;
            const std::string& name = target[j] >= 0 ? old[static_cast<size_t>(target[j])].name : changes[j].name;
            writer.addNew(name, changes[j].data->data(), changes[j].data->size());
            freshOf[j] = written++;
        }
        if (written > 0) {
            auto bytes = writer.finishToBytes();
            if (!bytes)
                return -1;
            fresh = std::move(*bytes);
            // The fresh archive goes through the same layout test as the old one, so its records
            // can be cut out in the same way, and their number must match for the positions in
            // freshOf to hold.
            auto layout = readZipLayout(fresh.data(), fresh.size());
            if (!layout || layout->size() != static_cast<size_t>(written))
                return kNotSpliceable;
            freshRecords = std::move(*layout);
        }
    }
    // Lay out the local records, then the central directory with each
    // record's new offset, then the end record.
    struct Placed {
        const unsigned char* archive;
        // Points into old or freshRecords, so neither vector may change once place has been
        // called.
        const ZipEntryRecord* record;
        size_t offset;
    };
    std::vector<Placed> placed;
    placed.reserve(old.size() + freshRecords.size());
    size_t offset = 0;
    auto place = [&](const unsigned char* archive, const ZipEntryRecord& record) {
        placed.push_back({archive, &record, offset});
        // Records are packed without gaps: lengths of 120, 80 and 200 bytes get the offsets 0, 120
        // and 200.
        offset += record.localEnd - record.localBegin;
    };
    // A replacement takes the place of the entry it replaces and a removed entry leaves no gap.
    // Changes that met no entry follow after the old ones, in change order.
    for (size_t i = 0; i < old.size(); ++i) {
        const int j = changeOf[i];
        if (j < 0)
            place(oldArchive, old[i]);
        else if (freshOf[static_cast<size_t>(j)] >= 0)
            place(fresh.data(), freshRecords[static_cast<size_t>(freshOf[static_cast<size_t>(j)])]);
        // else removed
    }
    for (size_t j = 0; j < changes.size(); ++j)
        if (target[j] < 0 && freshOf[j] >= 0)
            place(fresh.data(), freshRecords[static_cast<size_t>(freshOf[j])]);
    if (placed.size() >= 0xffff)
        return kNotSpliceable;
    size_t centralSize = 0;
    for (const Placed& p : placed)
        centralSize += p.record->centralEnd - p.record->centralBegin;
    const size_t total = offset + centralSize + kEndRecordSize;
    // The last check before anything is written, so a failure leaves newArchive untouched. The
    // limit of 32 bits is what the offset fields of a plain zip can hold.
    if (static_cast<int64_t>(total) > newCapacity || total > 0xffffffffu)
        return -1;
    unsigned char* out = newArchive;
    for (const Placed& p : placed) {
        const size_t length = p.record->localEnd - p.record->localBegin;
        std::memmove(out, p.archive + p.record->localBegin, length);
        out += length;
    }
    for (const Placed& p : placed) {
        const size_t length = p.record->centralEnd - p.record->centralBegin;
        std::memmove(out, p.archive + p.record->centralBegin, length);
        // The copied record still carries the offset from its source archive. Bytes 42 to 45 are
        // overwritten with the new one, or readers would look for the entry in the wrong place.
        const uint32_t local = static_cast<uint32_t>(p.offset);
        out[42] = static_cast<unsigned char>(local & 0xff);
        out[43] = static_cast<unsigned char>((local >> 8) & 0xff);
        out[44] = static_cast<unsigned char>((local >> 16) & 0xff);
        out[45] = static_cast<unsigned char>((local >> 24) & 0xff);
        out += length;
    }
    // The fields come to 4 + 2 + 2 + 2 + 2 + 4 + 4 + 2 = 22 bytes, the kEndRecordSize already
    // counted in total. The entry count appears twice, for this disk and for the whole archive.
    std::vector<unsigned char> endRecord;
    put32(endRecord, 0x06054b50);
    put16(endRecord, 0);
    put16(endRecord, 0);
    put16(endRecord, static_cast<uint32_t>(placed.size()));
    put16(endRecord, static_cast<uint32_t>(placed.size()));
    put32(endRecord, static_cast<uint32_t>(centralSize));
    put32(endRecord, static_cast<uint32_t>(offset));
    put16(endRecord, 0);
    std::memcpy(out, endRecord.data(), endRecord.size());
    return static_cast<int64_t>(total);
}

} // namespace

// Strips every leading "/" and "./", so "./a/b" and "/a/b" both become "a/b", while ".hidden" and
// "../a" stay as they are. A name made of nothing else, such as "./", is returned unchanged so
// that the result is not empty.
std::string SaveArchive::normaliseEntryName(const std::string& name)
{
    size_t i = 0;
    while (i < name.size()) {
        if (name[i] == '/')
            ++i;
        else if (name[i] == '.' && i + 1 < name.size() && name[i + 1] == '/')
            i += 2;
        else
            break;
    }
    if (i == name.size())
        return name;
    return name.substr(i);
}

std::optional<std::string> SaveArchive::getStatusFlag()
{
    StatusFlagState& state = statusFlagState();
    if (!state.built) {
        state.flag = buildStatusFlag(state.resourcePath);
        state.built = true;
    }
    return state.flag;
}

void SaveArchive::resetStatusFlag(const std::string& resourcePath)
{
    // The next getStatusFlag builds the passphrase again from this path, or from the bundle's
    // resource when it is empty. This is also the way to retry after a failed build.
    StatusFlagState& state = statusFlagState();
    state.built = false;
    state.flag.reset();
    state.resourcePath = resourcePath;
}

int64_t SaveArchive::rebuildArchiveWithEntry(const unsigned char* oldArchive, int64_t oldSize,
                                             unsigned char* newArchive, int64_t newCapacity, const std::string& name,
                                             const char* data, int64_t length)
{
    if ((oldSize > 0 && !oldArchive) || !newArchive || newCapacity < oldSize || !data || length < -1)
        return -1;
    auto flag = getStatusFlag();
    if (!flag)
        return -1;
    const std::string entryName = normaliseEntryName(name);
    // With -1 the data is a C string and its closing zero is stored as well, so "{}" becomes an
    // entry of 3 bytes and reads back with that zero at its end.
    const size_t size = length == -1 ? std::strlen(data) + 1 : static_cast<size_t>(length);
    if (static_cast<int64_t>(size) > MAX_ENTRY_SIZE)
        return -1;
    std::vector<Change> changes(1);
    changes[0].name = entryName;
    changes[0].data.emplace(data, size);
    return rebuildArchiveWithChanges(oldArchive, oldSize, newArchive, newCapacity, changes);
}

int64_t SaveArchive::rebuildArchiveWithoutEntry(const unsigned char* oldArchive, int64_t oldSize,
                                                unsigned char* newArchive, int64_t newCapacity,
                                                const std::string& name)
{
    if ((oldSize > 0 && !oldArchive) || !newArchive || newCapacity < oldSize)
        return -1;
    auto flag = getStatusFlag();
    if (!flag)
        return -1;
    if (oldSize <= 0)
        return 0; // nothing to remove from: stays empty
    std::vector<Change> changes(1);
    // data stays unset, which marks a removal. If no entry has this name, the archive is rebuilt
    // with the entries it had.
    changes[0].name = normaliseEntryName(name);
    return rebuildArchiveWithChanges(oldArchive, oldSize, newArchive, newCapacity, changes);
}

int64_t SaveArchive::rebuildArchiveWithChanges(const unsigned char* oldArchive, int64_t oldSize,
                                               unsigned char* newArchive, int64_t newCapacity,
                                               const std::vector<Change>& changes)
{
    // The names in changes are compared as given with normalised entry names, so they must come
    // normalised. A change named "./a" would miss a stored "./a", which compares as "a", and be
    // added beside it.
    if ((oldSize > 0 && !oldArchive) || !newArchive || newCapacity < oldSize)
        return -1;
    auto flag = getStatusFlag();
    if (!flag)
        return -1;
    // Sizes are checked for the whole set first, so the changes are applied together or not at
    // all.
    for (const Change& change : changes)
        if (change.data && static_cast<int64_t>(change.data->size()) > MAX_ENTRY_SIZE)
            return -1;
    bool adds = false;
    for (const Change& change : changes)
        adds = adds || change.data.has_value();
    if (oldSize <= 0 && !adds)
        return 0; // nothing to remove from: stays empty
    // The old archive must not be the buffer written (records are moved).
    if (oldSize <= 0 || oldArchive + oldSize <= newArchive || newArchive + newCapacity <= oldArchive) {
        const int64_t spliced = spliceChanges(oldArchive, oldSize, newArchive, newCapacity, *flag, changes);
        if (spliced != -2)
            return spliced;
    }
    // Overlapping buffers do no harm on this path: the writer gathers everything in its own memory
    // and fills newArchive after the old archive has been read to its end.
    MemoryWriter writer(newArchive, newCapacity, *flag);
    std::vector<bool> placed;
    copyEntries(oldArchive, oldSize, writer, *flag, changes, placed);
    for (size_t i = 0; i < changes.size(); ++i)
        if (!placed[i] && changes[i].data)
            writer.addNew(changes[i].name, changes[i].data->data(), changes[i].data->size());
    return writer.finish();
}

int64_t SaveArchive::entrySizeBound(const std::string& name, int64_t size)
{
    // Deflate's worst case (stored blocks) plus the encryption header, the
    // local header, data descriptor and central directory record with their
    // extra fields, and the end records: generous on every count.
    return size + size / 1024 + 64 + 2 * static_cast<int64_t>(name.size()) + 512;
}

bool SaveArchive::readMemoryArchive(const unsigned char* archive, int64_t size, const std::string& name,
                                    std::string& out)
{
    out.clear();
    // An empty archive is a good one without entries, so this succeeds with an empty out. The same
    // holds for an entry that is not there; archiveHasEntry tells a missing entry from an empty
    // one.
    if (size < 1)
        return true;
    if (!archive)
        return false;
    auto flag = getStatusFlag();
    if (!flag)
        return false;
    const std::string entryName = normaliseEntryName(name);
    MemoryReader reader(archive, size, *flag);
    if (!reader.ok())
        return false;
    archive_entry* entry = nullptr;
    int r;
    while ((r = reader.next(entry)) == 1) {
        const char* path = archive_entry_pathname(entry);
        if (path && normaliseEntryName(path) == entryName) {
            if (!reader.readData(entry, out)) {
                out.clear();
                return false;
            }
            return true;
        }
    }
    // The entry was not met. That is an answer only if the walk reached the end; after a read
    // error the entry may lie beyond the damage.
    return r == 0;
}

bool SaveArchive::archiveHasEntry(const unsigned char* archive, int64_t size, const std::string& name)
{
    // Every failure gives false here, so false does not prove the entry is absent. True says that
    // its header was met, not that its data reads.
    if (size < 1 || !archive)
        return false;
    auto flag = getStatusFlag();
    if (!flag)
        return false;
    const std::string entryName = normaliseEntryName(name);
    MemoryReader reader(archive, size, *flag);
    if (!reader.ok())
        return false;
    archive_entry* entry = nullptr;
    while (reader.next(entry) == 1) {
        const char* path = archive_entry_pathname(entry);
        if (path && normaliseEntryName(path) == entryName)
            return true;
    }
    return false;
}

std::optional<std::vector<std::string>> SaveArchive::entryNames(const unsigned char* archive, int64_t size)
{
    std::vector<std::string> names;
    if (size < 1)
        return names;
    auto flag = getStatusFlag();
    if (!archive || !flag)
        return std::nullopt;
    MemoryReader reader(archive, size, *flag);
    if (!reader.ok())
        return std::nullopt;
    archive_entry* entry = nullptr;
    int r;
    // An entry without a name is listed as an empty string, so the list keeps one element per
    // entry, in archive order and with names as stored.
    while ((r = reader.next(entry)) == 1)
        names.emplace_back(archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "");
    if (r < 0)
        return std::nullopt;
    return names;
}

bool SaveArchive::allEntriesReadWhole(const unsigned char* archive, int64_t size, bool allowEmpty,
                                      const std::function<bool(const std::string&, const std::string&)>& check,
                                      std::string* badEntry)
{
    if (size < 1 || !archive)
        return false;
    auto flag = getStatusFlag();
    if (!flag)
        return false;
    MemoryReader reader(archive, size, *flag);
    if (!reader.ok())
        return false;
    archive_entry* entry = nullptr;
    std::string bytes;
    int r;
    int count = 0;
    while ((r = reader.next(entry)) == 1) {
        // The data is read even when there is no check, as damage inside an entry shows only when
        // it is decrypted and inflated. badEntry is left alone in this case; it is set when check
        // refuses an entry.
        if (!reader.readData(entry, bytes))
            return false;
        const char* name = archive_entry_pathname(entry);
        if (check && !check(name ? name : "", bytes)) {
            if (badEntry)
                *badEntry = name ? name : "";
            return false;
        }
        ++count;
    }
    // An archive that ends properly but holds no entries passes only with allowEmpty. One of zero
    // bytes was already refused above, whatever allowEmpty says.
    return r == 0 && (count > 0 || allowEmpty);
}

int64_t SaveArchive::salvageArchive(const unsigned char* oldArchive, int64_t oldSize, unsigned char* newArchive,
                                    int64_t newCapacity, std::vector<std::string>* salvaged,
                                    const std::function<bool(const std::string&, const std::string&)>& keep)
{
    auto flag = getStatusFlag();
    if (!flag || !newArchive)
        return -1;
    MemoryWriter writer(newArchive, newCapacity, *flag);
    if (oldArchive && oldSize > 0) {
        MemoryReader reader(oldArchive, oldSize, *flag);
        archive_entry* entry = nullptr;
        std::string bytes;
        // Walk as far as the archive lets us; what reads whole is kept.
        while (reader.ok() && reader.next(entry) == 1) {
            // An entry that does not read is passed over and the walk goes on, but a header that
            // does not read ends it, as the place of the next entry is then unknown.
            if (!reader.readData(entry, bytes))
                continue;
            const char* name = archive_entry_pathname(entry);
            if (keep && !keep(name ? name : "", bytes))
                continue;
            archive_entry* clone = archive_entry_clone(entry);
            writer.add(clone, bytes.data(), bytes.size());
            archive_entry_free(clone);
            // Names are appended to what the list already holds, before the new archive is
            // finished. They count only if the result is not -1.
            if (salvaged && archive_entry_pathname(entry))
                salvaged->emplace_back(archive_entry_pathname(entry));
        }
    }
    // With nothing to keep this is still a valid zip without entries, so the size returned is
    // above 0.
    return writer.finish();
}

bool SaveArchive::writeEntryToFileArchive(const std::string& path, const std::string& name, const char* data,
                                          int64_t length)
{
    SaveFiles::ReadResult old = SaveFiles::readFile(path, static_cast<uint64_t>(ARCHIVE_CAPACITY));
    if (old.status == SaveFiles::ReadStatus::Unreadable)
        return false; // it may be fine once the disk answers: do not write over it
    std::vector<unsigned char> base;
    if (old.status == SaveFiles::ReadStatus::Ok && !old.bytes.empty() &&
        !allEntriesReadWhole(old.bytes.data(), static_cast<int64_t>(old.bytes.size()))) {
        // A damaged file: kept aside whole, and its intact entries carried over.
        if (SaveFiles::keepAside(path).empty())
            return false;
        base.resize(static_cast<size_t>(ARCHIVE_CAPACITY));
        int64_t salvaged = salvageArchive(old.bytes.data(), static_cast<int64_t>(old.bytes.size()), base.data(),
                                          ARCHIVE_CAPACITY, nullptr);
        // When the salvage fails too, the new archive starts empty and holds just the entry being
        // written; the old content remains in the file kept aside.
        base.resize(salvaged < 0 ? 0 : static_cast<size_t>(salvaged));
    } else if (old.status == SaveFiles::ReadStatus::TooBig) {
        if (SaveFiles::keepAside(path).empty())
            return false;
    } else if (old.status == SaveFiles::ReadStatus::Ok) {
        // Reached with an intact archive or an empty file. A status none of the branches handles
        // leaves base empty, and a new archive is begun.
        base = std::move(old.bytes);
    }
    // A buffer apart from base, so that rebuildArchiveWithChanges can take the faster path, which
    // needs the old and the new archive not to overlap.
    std::vector<unsigned char> rebuilt(static_cast<size_t>(ARCHIVE_CAPACITY));
    int64_t size = rebuildArchiveWithEntry(base.data(), static_cast<int64_t>(base.size()), rebuilt.data(),
                                           ARCHIVE_CAPACITY, name, data, length);
    if (size < 0)
        return false;
    return SaveFiles::writeFileAtomically(path, rebuilt.data(), static_cast<size_t>(size));
}

std::string SaveArchive::readEntryFromFileArchive(const std::string& path, const std::string& name)
{
    SaveFiles::ReadResult file = SaveFiles::readFile(path, static_cast<uint64_t>(ARCHIVE_CAPACITY));
    // A missing or unreadable file, a damaged archive, a missing entry and an empty entry all give
    // the same empty string, so callers cannot tell them apart from the result.
    if (file.status != SaveFiles::ReadStatus::Ok)
        return "";
    std::string out;
    if (!readMemoryArchive(file.bytes.data(), static_cast<int64_t>(file.bytes.size()), name, out))
        return "";
    return out;
}
