/*
 * Checks the encrypted save archive: building it in memory entry by entry or with several changes
 * in one pass, and keeping it in a file of its own. The in-memory tests mostly go through a small
 * helper that feeds the last good buffer into the next rebuild, so a chain of changes runs as it
 * would on a growing save. Where a layout is needed that the code under test would not write, the
 * tests build it with libarchive or patch the bytes. Reading and writing depend on a passphrase
 * loaded from a resource, so the fixture puts the bundle in place before a test and drops any
 * substitute passphrase after it.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Save/SaveArchive.h"
#include "SaveTestSupport.h"

namespace {

using savetest::readBytes;
using savetest::writeBytes;

// An archive held in a full-capacity buffer, of which only the first size bytes count. A change is
// built in a second buffer and swapped in only on success, so a refused change leaves the previous
// archive and its size as they were. Copying the struct copies the bytes, which lets a test take
// two routes from the same start.
struct Archive {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(SaveArchive::ARCHIVE_CAPACITY);
    // Zero means no archive yet; the first put starts from that and creates one.
    int64_t size = 0;

    // The default length of -2 is this helper's own mark for "use the size of data". Any other
    // value is passed on, including -1, which stores the text with its ending zero byte: "{}" then
    // takes three bytes rather than two.
    bool put(const std::string& name, const std::string& data, int64_t length = -2)
    {
        std::vector<unsigned char> next(SaveArchive::ARCHIVE_CAPACITY);
        int64_t n = SaveArchive::rebuildArchiveWithEntry(bytes.data(), size, next.data(), SaveArchive::ARCHIVE_CAPACITY,
                                                         name, data.data(),
                                                         length == -2 ? static_cast<int64_t>(data.size()) : length);
        if (n < 0)
            return false;
        bytes.swap(next);
        size = n;
        return true;
    }
    bool remove(const std::string& name)
    {
        std::vector<unsigned char> next(SaveArchive::ARCHIVE_CAPACITY);
        int64_t n = SaveArchive::rebuildArchiveWithoutEntry(bytes.data(), size, next.data(),
                                                            SaveArchive::ARCHIVE_CAPACITY, name);
        if (n < 0)
            return false;
        bytes.swap(next);
        size = n;
        return true;
    }
    // Reading succeeds with empty text when the archive is sound but has no such entry, so the
    // check here concerns the archive, not the entry. Use names() or archiveHasEntry to tell a
    // missing entry from an empty one.
    std::string get(const std::string& name) const
    {
        std::string out;
        EXPECT_TRUE(SaveArchive::readMemoryArchive(bytes.data(), size, name, out));
        return out;
    }
    // value() throws when the names cannot be listed, which fails the test instead of passing for
    // an empty list.
    std::vector<std::string> names() const { return SaveArchive::entryNames(bytes.data(), size).value(); }
};

class SaveArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { savetest::useBuiltBundle(); }
    // Without this, a passphrase file chosen by one test would still be in use in the next.
    void TearDown() override { SaveArchive::resetStatusFlag(); }
};

TEST_F(SaveArchiveTest, EntryNamesAreNormalised)
{
    // Leading "./" and "/" are stripped again and again: ".//./Land/a.orv" loses "./", then "/",
    // then "./". A name that would end up empty stays whole, and "../", a "./" further in and a
    // leading dot of a file name are left alone.
    const std::pair<std::string, std::string> cases[] = {
        {"profile.orv", "profile.orv"},   {"./profile.orv", "profile.orv"}, {"/profile.orv", "profile.orv"},
        {".//./Land/a.orv", "Land/a.orv"}, {"./", "./"},                    {"/", "/"},
        {"../x.orv", "../x.orv"},          {"Board/./b.orv", "Board/./b.orv"}, {".hidden", ".hidden"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SaveArchive::normaliseEntryName(in), out) << in;
}

TEST_F(SaveArchiveTest, ReplaceKeepsOrderAndNamesMatchAfterNormalising)
{
    Archive a;
    ASSERT_TRUE(a.put("./first.orv", "1"));
    ASSERT_TRUE(a.put("Board/second.orv", "2"));
    ASSERT_TRUE(a.put("third.orv", "3"));
    // The leading slash must not make this a second entry: it replaces the one in the middle, in
    // place, although the longer data moves all that follows it.
    ASSERT_TRUE(a.put("/Board/second.orv", "two, longer than before"));
    EXPECT_EQ(a.names(), (std::vector<std::string>{"first.orv", "Board/second.orv", "third.orv"}));
    EXPECT_EQ(a.get("Board/second.orv"), "two, longer than before");
    ASSERT_TRUE(a.put("fourth.orv", "4"));
    EXPECT_EQ(a.names().back(), "fourth.orv");
    EXPECT_EQ(a.get("./first.orv"), "1");
    EXPECT_EQ(a.get("missing.orv"), "");
    EXPECT_TRUE(SaveArchive::archiveHasEntry(a.bytes.data(), a.size, "/third.orv"));
    ASSERT_TRUE(a.remove("./third.orv"));
    EXPECT_EQ(a.names(), (std::vector<std::string>{"first.orv", "Board/second.orv", "fourth.orv"}));
    EXPECT_TRUE(SaveArchive::allEntriesReadWhole(a.bytes.data(), a.size));
}

TEST_F(SaveArchiveTest, TextKeepsItsZeroByteAndTheArchiveIsEncrypted)
{
    Archive a;
    const std::string text = "{\"ProfileInfo\":{\"Gold\":12345}} plain words to look for";
    ASSERT_TRUE(a.put("profile.orv", text, -1));
    std::string back = a.get("profile.orv");
    ASSERT_EQ(back.size(), text.size() + 1);
    EXPECT_EQ(back.back(), '\0');
    EXPECT_EQ(back.substr(0, text.size()), text);
    std::string raw(a.bytes.begin(), a.bytes.begin() + a.size);
    EXPECT_EQ(raw.find("plain words"), std::string::npos);

    // Another passphrase cannot read it.
    testsupport::TempDir dir("marlwick-flag");
    // Twenty bytes is a length the passphrase loader accepts, so the reads below fail because the
    // passphrase differs and not because there is none.
    writeBytes(dir.path() / "flag.bin", std::string(20, 'x'));
    SaveArchive::resetStatusFlag((dir.path() / "flag.bin").string());
    std::string out;
    EXPECT_FALSE(SaveArchive::readMemoryArchive(a.bytes.data(), a.size, "profile.orv", out));
    EXPECT_FALSE(SaveArchive::allEntriesReadWhole(a.bytes.data(), a.size));
}

TEST_F(SaveArchiveTest, ResultsBeyondTheBufferAreRefused)
{
    Archive a;
    ASSERT_TRUE(a.put("small.orv", "x"));
    // Room for the old archive and 64 bytes more, so the up-front capacity check passes and the
    // refusal has to come while the new entry is being written. The 4096 bytes are random because
    // compressible data might shrink enough to fit.
    std::vector<unsigned char> tiny(static_cast<size_t>(a.size) + 64);
    std::mt19937 rng(3);
    std::string noise(4096, '\0');
    for (auto& ch : noise)
        ch = static_cast<char>(rng());
    EXPECT_EQ(SaveArchive::rebuildArchiveWithEntry(a.bytes.data(), a.size, tiny.data(),
                                                   static_cast<int64_t>(tiny.size()), "big.orv", noise.data(),
                                                   static_cast<int64_t>(noise.size())),
              -1);
    // A capacity below the old archive's size is refused at once.
    EXPECT_EQ(SaveArchive::rebuildArchiveWithEntry(a.bytes.data(), a.size, tiny.data(), a.size - 1, "x", "y", 1), -1);
}

TEST_F(SaveArchiveTest, InflatedEntriesAreCapped)
{
    // A small archive whose one entry inflates beyond the cap.
    auto flag = SaveArchive::getStatusFlag();
    // The passphrase is dereferenced below, so the test has to stop here if it did not load.
    ASSERT_TRUE(flag);
    std::vector<unsigned char> buffer(SaveArchive::ARCHIVE_CAPACITY);
    size_t used = 0;
    archive* w = archive_write_new();
    archive_write_set_format_zip(w);
    archive_write_set_options(w, "zip:encryption=zipcrypt");
    // The entry is encrypted with the passphrase the reader will use, which leaves the size as the
    // reason for the refusal.
    archive_write_set_passphrase(w, flag->c_str());
    ASSERT_EQ(archive_write_open_memory(w, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "bomb.orv");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0444);
    const int64_t big = SaveArchive::MAX_ENTRY_SIZE + 4096;
    archive_entry_set_size(e, big);
    ASSERT_EQ(archive_write_header(w, e), ARCHIVE_OK);
    // Zeros compress so well that an entry over the cap still fits the archive buffer. They go in
    // 64 KiB pieces, the last one cut to what remains, so that exactly the announced size is
    // written.
    std::string zeros(1 << 16, '\0');
    for (int64_t done = 0; done < big; done += static_cast<int64_t>(zeros.size()))
        archive_write_data(w, zeros.data(), static_cast<size_t>(std::min<int64_t>(big - done, 1 << 16)));
    archive_entry_free(e);
    // Closing writes the zip's directory, so the used size is final only after this.
    archive_write_close(w);
    archive_write_free(w);
    ASSERT_LT(used, buffer.size());
    std::string out;
    EXPECT_FALSE(SaveArchive::readMemoryArchive(buffer.data(), static_cast<int64_t>(used), "bomb.orv", out));
    // A refused read must not hand over the part inflated before the cap was reached.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(SaveArchive::allEntriesReadWhole(buffer.data(), static_cast<int64_t>(used)));
}

TEST_F(SaveArchiveTest, BareArchiveFileKeepsOtherEntriesAndKeepsDamagedFilesAside)
{
    testsupport::TempDir dir("marlwick-bare");
    const std::string path = (dir.path() / "stgs.orvsave").string();
    // The file does not exist yet; the first write creates it.
    ASSERT_TRUE(SaveArchive::writeEntryToFileArchive(path, "settings.orv", "{\"a\":1}", -1));
    ASSERT_TRUE(SaveArchive::writeEntryToFileArchive(path, "other.orv", "{\"b\":2}", -1));
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "./settings.orv"), std::string("{\"a\":1}") + '\0');
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "other.orv"), std::string("{\"b\":2}") + '\0');
    ASSERT_TRUE(SaveArchive::writeEntryToFileArchive(path, "settings.orv", "{\"a\":3}", -1));
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "settings.orv"), std::string("{\"a\":3}") + '\0');
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "other.orv"), std::string("{\"b\":2}") + '\0');

    // A file that is not a readable archive is kept aside before it is replaced.
    const std::string foreign = (dir.path() / "foreign.orvsave").string();
    writeBytes(foreign, "not an archive at all");
    EXPECT_TRUE(SaveArchive::writeEntryToFileArchive(foreign, "settings.orv", "{}", -1));
    EXPECT_EQ(readBytes(foreign + ".damaged0"), "not an archive at all");
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(foreign, "settings.orv"), std::string("{}") + '\0');

    // A damaged archive keeps its intact entries.
    std::string bytes = readBytes(path);
    // Entry names are stored readable even though the data is encrypted. The first match is the
    // name in the entry's own header, ahead of its data; the directory at the end of the zip
    // repeats it later.
    size_t at = bytes.find("other.orv");
    ASSERT_NE(at, std::string::npos);
    // XOR with a non-zero value is sure to change the byte. The place is 36 bytes past the end of
    // the nine-character name.
    bytes[at + 45] ^= 0x44; // inside the second entry's data
    writeBytes(path, bytes);
    ASSERT_TRUE(SaveArchive::writeEntryToFileArchive(path, "new.orv", "{\"c\":4}", -1));
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "settings.orv"), std::string("{\"a\":3}") + '\0');
    // The damaged entry is dropped from the rebuilt archive and then reads like a missing one; its
    // bytes survive only in the file kept aside.
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "other.orv"), "");
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive(path, "new.orv"), std::string("{\"c\":4}") + '\0');
    // The copy is the whole file as it was before the write. The number starts at 0 again because
    // it belongs to this path, not to the folder.
    EXPECT_EQ(readBytes(path + ".damaged0"), bytes);
    EXPECT_EQ(SaveArchive::readEntryFromFileArchive((dir.path() / "missing").string(), "x"), "");
}

TEST_F(SaveArchiveTest, MissingPassphraseResourceRefusesInsteadOfEndingTheProcess)
{
    SaveArchive::resetStatusFlag("/nonexistent/statusflag.bin");
    EXPECT_FALSE(SaveArchive::getStatusFlag());
    Archive a;
    EXPECT_FALSE(a.put("profile.orv", "x"));
    testsupport::TempDir dir("marlwick-flag");
    // One byte short of the twenty required.
    writeBytes(dir.path() / "short.bin", std::string(19, 'x'));
    SaveArchive::resetStatusFlag((dir.path() / "short.bin").string());
    EXPECT_FALSE(SaveArchive::getStatusFlag());
    SaveArchive::resetStatusFlag();
    ASSERT_TRUE(SaveArchive::getStatusFlag());
    EXPECT_EQ(SaveArchive::getStatusFlag()->size(), 20u);
    // The passphrase goes to libarchive as a C string, so a zero byte within it would cut it
    // short.
    EXPECT_EQ(SaveArchive::getStatusFlag()->find('\0'), std::string::npos);
}

TEST_F(SaveArchiveTest, ChangesInOnePassMatchApplyingThemOneByOne)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::optional<std::string>>> changes; // no data: remove
    };
    const Case cases[] = {
        {"replace the middle, add one", {{"b.orv", "B2"}, {"d.orv", "D"}}},
        {"remove the first, replace the last", {{"./a.orv", std::nullopt}, {"c.orv", "C2"}}},
        {"two new entries keep their order", {{"y.orv", "Y"}, {"x.orv", "X"}}},
        {"removing a missing entry changes nothing", {{"zz.orv", std::nullopt}}},
        {"everything removed", {{"a.orv", std::nullopt}, {"b.orv", std::nullopt}, {"c.orv", std::nullopt}}},
    };
    for (const Case& c : cases) {
        Archive base;
        ASSERT_TRUE(base.put("a.orv", "A") && base.put("b.orv", "B") && base.put("c.orv", "C"));
        // A copy, so both routes start from the same bytes.
        Archive stepwise = base;
        std::vector<SaveArchive::Change> changes;
        for (const auto& [name, data] : c.changes) {
            // Removing a name that is not there has to count as success, or the "zz.orv" case
            // would stop here.
            ASSERT_TRUE(data ? stepwise.put(name, *data) : stepwise.remove(name)) << c.what;
            // A list of changes is given names already normalised, whereas put and remove above
            // take them raw: "./a.orv" goes in as "a.orv".
            changes.push_back({SaveArchive::normaliseEntryName(name), data});
        }
        Archive onePass;
        onePass.size = SaveArchive::rebuildArchiveWithChanges(base.bytes.data(), base.size, onePass.bytes.data(),
                                                              SaveArchive::ARCHIVE_CAPACITY, changes);
        // Only a negative size is a failure; the last case legitimately leaves no entries.
        ASSERT_GE(onePass.size, 0) << c.what;
        ASSERT_EQ(onePass.names(), stepwise.names()) << c.what;
        for (const auto& name : stepwise.names())
            EXPECT_EQ(onePass.get(name), stepwise.get(name)) << c.what << ": " << name;
    }
}

TEST_F(SaveArchiveTest, EntrySizeBoundHoldsForIncompressibleData)
{
    // The store defers writes only while this bound says they fit: it must
    // never be below what an entry really adds, even for data that deflate
    // cannot shrink.
    std::mt19937 rng(5);
    // Lengths 0 and 1 leave almost nothing but the entry's fixed cost. A stored deflate block
    // holds at most 65535 bytes, so incompressible data of 70000 or 300000 bytes also pays for
    // several block headers.
    for (size_t length : {size_t(0), size_t(1), size_t(1000), size_t(70000), size_t(300000)}) {
        std::string noise(length, '\0');
        for (auto& ch : noise)
            ch = static_cast<char>(rng());
        Archive archive;
        // With one entry already there, the difference measured below leaves out what an archive
        // costs only once, such as its end record.
        ASSERT_TRUE(archive.put("first.orv", "{}"));
        const int64_t before = archive.size;
        // A zip stores the name both in the entry's header and in the directory, so these 36
        // characters cost 72 bytes that the bound has to cover.
        const std::string name = "VillageScenes/villageSceneSave12.orv";
        ASSERT_TRUE(archive.put(name, noise));
        EXPECT_LE(archive.size - before, SaveArchive::entrySizeBound(name, static_cast<int64_t>(length))) << length;
    }
}

} // namespace

namespace {

// A plain tar of the entries, as an older build may have left one.
std::vector<unsigned char> tarOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<unsigned char> out(SaveArchive::ARCHIVE_CAPACITY);
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    archive_write_add_filter_none(a);
    archive_write_open_memory(a, out.data(), out.size(), &used);
    for (const auto& [name, data] : entries) {
        archive_entry* e = archive_entry_new();
        // The name is stored as given, so "./c.orv" keeps its prefix here, unlike an entry written
        // through put.
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0444);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    // Closing adds the tar's end blocks, so the buffer may be cut to the used size only
    // afterwards.
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

} // namespace

// Unchanged entries are copied as they are stored where the archive is a zip
// laid out as ours are, and entry by entry otherwise: the same result either
// way, and the result takes further changes.
TEST_F(SaveArchiveTest, ArchivesOfEveryLayoutTakeChanges)
{
    Archive ours;
    ASSERT_TRUE(ours.put("a.orv", "A") && ours.put("b.orv", "B") && ours.put("./c.orv", "C"));
    Archive commented = ours;
    {
        // A zip comment after the end record: still a zip, not laid out as ours.
        const std::string comment = "written elsewhere";
        // A zip without a comment ends in a 22-byte end record, which begins with the letter P.
        unsigned char* end = commented.bytes.data() + commented.size - 22;
        ASSERT_EQ(end[0], 'P');
        // Bytes 20 and 21 of the end record hold the comment's length, low byte first. The comment
        // has 17 characters, so the high byte stays zero.
        end[20] = static_cast<unsigned char>(comment.size());
        std::copy(comment.begin(), comment.end(), commented.bytes.begin() + commented.size);
        commented.size += static_cast<int64_t>(comment.size());
        ASSERT_EQ(commented.get("b.orv"), "B");
    }
    Archive tar;
    {
        std::vector<unsigned char> bytes = tarOf({{"a.orv", "A"}, {"b.orv", "B"}, {"./c.orv", "C"}});
        std::copy(bytes.begin(), bytes.end(), tar.bytes.begin());
        tar.size = static_cast<int64_t>(bytes.size());
        ASSERT_EQ(tar.get("c.orv"), "C");
    }
    // One replacement, one removal and one addition, listed out of archive order. Only the c entry
    // is untouched, so it shows how unchanged entries are carried over.
    const std::vector<SaveArchive::Change> changes = {
        {"b.orv", std::string("B2")}, {"a.orv", std::nullopt}, {"d.orv", std::string("D")}};
    struct Case {
        const char* what;
        const Archive* base;
        const char* copiedName; // a copied entry keeps the name it is stored under
    };
    for (const auto& [what, base, copiedName] :
         {Case{"ours", &ours, "c.orv"}, Case{"with a comment", &commented, "c.orv"}, Case{"a tar", &tar, "./c.orv"}}) {
        Archive result;
        result.size = SaveArchive::rebuildArchiveWithChanges(base->bytes.data(), base->size, result.bytes.data(),
                                                             SaveArchive::ARCHIVE_CAPACITY, changes);
        ASSERT_GT(result.size, 0) << what;
        EXPECT_EQ(result.names(), (std::vector<std::string>{"b.orv", copiedName, "d.orv"})) << what;
        EXPECT_EQ(result.get("b.orv"), "B2") << what;
        EXPECT_EQ(result.get("c.orv"), "C") << what;
        EXPECT_EQ(result.get("d.orv"), "D") << what;
        EXPECT_TRUE(SaveArchive::allEntriesReadWhole(result.bytes.data(), result.size)) << what;
        // The result is ours: the next change copies the others as stored.
        ASSERT_TRUE(result.put("c.orv", "C2")) << what;
        // Replacing by the normalised name finds the tar's "./c.orv" too, and the entry keeps both
        // its place and its stored name.
        EXPECT_EQ(result.names(), (std::vector<std::string>{"b.orv", copiedName, "d.orv"})) << what;
        EXPECT_EQ(result.get("b.orv"), "B2") << what;
        EXPECT_EQ(result.get("c.orv"), "C2") << what;
    }
}
