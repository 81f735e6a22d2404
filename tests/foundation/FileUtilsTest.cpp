/*
 * Checks how FileUtils turns names into paths, reads files and zip entries, vets relative names
 * and manages folders, by running it on real files. Most tests reach it through the fixture's
 * _files pointer, with read-only samples found by inBundle() and throwaway files written under
 * inScratch(). A relative name goes through the lookup dictionary, then through each search path
 * combined with each resolution folder, and a hit is cached. Several tests therefore delete a file
 * after finding it: whatever still answers for that name must be the cache. The zip tests build an
 * archive, change chosen bytes in it and expect a null buffer with a size of zero. Tests that
 * replace the shared instance or change process-wide state have to put _files or that state right
 * again before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <minizip/zip.h>

#include "fixtures/files/FilesFixture.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

namespace fs = std::filesystem;
using filestest::FilesFixture;
using filestest::readText;
using filestest::writeText;
using kiln::FileUtils;
using kiln::FileUtilsApple;
using Strings = std::vector<std::string>;

// Gives these tests a suite name of their own. GoogleTest wants one fixture class per suite, so
// the tests written with plain TEST, which need no fixture, use other suite names.
class FileUtilsTest : public FilesFixture {};

// ---- resolving names

TEST_F(FileUtilsTest, StartsWithTheBundleRootOnly)
{
    // The empty entry stands for the bundle root itself. Both lists hold one from the start, so a
    // plain name such as "a.txt" has exactly one place to be looked for.
    EXPECT_EQ(_files->getSearchPaths(), Strings{""});
    EXPECT_EQ(_files->getSearchResolutionsOrder(), Strings{""});
    EXPECT_EQ(_files->fullPathForFilename("Config/entities.csv"), inBundle("Config/entities.csv"));
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), inBundle("a.txt"));
}

TEST_F(FileUtilsTest, EmptyAbsoluteAndMissingNames)
{
    EXPECT_EQ(_files->fullPathForFilename(""), "");
    // Absolute names come back as they are, found or not.
    EXPECT_EQ(_files->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_EQ(_files->fullPathForFilename("/etc/../etc/hostname"), "/etc/../etc/hostname");
    // Missing relative names too; so does a folder, which is no resource.
    EXPECT_EQ(_files->fullPathForFilename("no-such.png"), "no-such.png");
    EXPECT_EQ(_files->fullPathForFilename("Config"), "Config");
    EXPECT_EQ(_files->fullPathForFilename("Config/"), "Config/");
}

TEST_F(FileUtilsTest, SearchPathsOutrankResolutionDirectories)
{
    // With these settings "b.txt" is tried as extra/hd/b.txt, extra/b.txt, hd/b.txt and b.txt, and
    // the first file that exists wins. The search path is the outer loop and the resolution folder
    // the inner one; swapping them would change which file a name gives.
    _files->setSearchPaths({"extra"});
    _files->setSearchResolutionsOrder({"hd"});
    struct Case {
        const char* name;
        const char* found; // relative to the bundle
    } cases[] = {
        {"a.txt", "extra/a.txt"},                       // extra/a.txt beats a.txt
        {"b.txt", "extra/b.txt"},                       // extra/ is searched whole before hd/ at the root
        {"c.txt", "hd/c.txt"},                          // within the root, hd/ comes first
        {"Config/entities.csv", "Config/hd/entities.csv"}, // the resolution folder sits under the name's folder
        {"Config/only-sd.csv", "Config/only-sd.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_files->fullPathForFilename(c.name), inBundle(c.found)) << c.name;
}

// Records every directory asked for and finds nothing.
class RecordingFileUtils : public FileUtilsApple {
public:
    // This object is built directly rather than obtained from getInstance(), so the constructor
    // runs init() itself.
    RecordingFileUtils() { init(); }
    // An empty result means "not here", so the search goes on to its next candidate and the whole
    // order is recorded. The bar marks where the directory ends and the file name begins.
    std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& filename) override
    {
        tried.push_back(directory + "|" + filename);
        return {};
    }
    Strings tried;
};

TEST(FileUtilsSearchOrderTest, DirectoriesAreTriedSearchPathFirst)
{
    RecordingFileUtils files;
    files.setSearchPaths({"a"});
    files.setSearchResolutionsOrder({"hd"});
    // The name splits into folder "x/" and file "y.png". Search paths {"a/", ""} times resolutions
    // {"hd/", ""} give four directories, each built as search path, then the name's folder, then
    // resolution: "a/" + "x/" + "hd/" comes first.
    EXPECT_EQ(files.fullPathForFilename("x/y.png"), "x/y.png");
    EXPECT_EQ(files.tried, (Strings{"a/x/hd/|y.png", "a/x/|y.png", "x/hd/|y.png", "x/|y.png"}));
    // Not found is not cached: the next call searches again.
    files.tried.clear();
    EXPECT_FALSE(files.isFileExist("x/y.png"));
    // A remembered miss would leave the list empty here; four entries show the full search ran
    // again.
    EXPECT_EQ(files.tried.size(), 4u);
}

TEST_F(FileUtilsTest, SetSearchPathsKeepsTheRootLast)
{
    // Entries gain a trailing slash if they lack one, so they can be put straight in front of a
    // name. The empty root entry is appended when the list has none; one that is given keeps its
    // place, so {"", "after/"} searches the root first and gets no second root.
    struct Case {
        Strings given;
        Strings stored;
    } cases[] = {
        {{"res"}, {"res/", ""}},
        {{""}, {""}},
        {{"a", "/abs/b"}, {"a/", "/abs/b/", ""}},
        {{"", "after/"}, {"", "after/"}},
        {{}, {""}},
    };
    for (const Case& c : cases) {
        _files->setSearchPaths(c.given);
        EXPECT_EQ(_files->getSearchPaths(), c.stored);
    }
}

TEST_F(FileUtilsTest, SetSearchResolutionsOrderKeepsAnEmptyEntry)
{
    // The same rule as for search paths: slashes are completed, and an empty entry is added at the
    // end unless one was given. Without it, files lying outside any resolution folder could not be
    // found.
    struct Case {
        Strings given;
        Strings stored;
    } cases[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "sd"}, {"", "sd/"}},
        {{"hd/", "sd"}, {"hd/", "sd/", ""}},
        {{}, {""}},
    };
    for (const Case& c : cases) {
        _files->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(_files->getSearchResolutionsOrder(), c.stored);
    }
    // Setting an empty list leaves {""}, and each add then appends at the end: "ipad" becomes
    // "ipad/", and "" is stored a second time. Unlike the setter, adding does not look for an
    // empty entry already present.
    _files->setSearchResolutionsOrder({});
    _files->addSearchResolutionsOrder("ipad");
    _files->addSearchResolutionsOrder("");
    EXPECT_EQ(_files->getSearchResolutionsOrder(), (Strings{"", "ipad/", ""}));
}

TEST_F(FileUtilsTest, MissingNameIsFoundOnceItExists)
{
    // An absolute folder serves as a search path too, which lets the test create files while it
    // runs without touching the bundle.
    _files->setSearchPaths({_scratch.path().string()});
    EXPECT_EQ(_files->fullPathForFilename("later.txt"), "later.txt");
    writeText(inScratch("later.txt"), "now");
    EXPECT_EQ(_files->fullPathForFilename("later.txt"), inScratch("later.txt"));
    EXPECT_EQ(_files->getStringFromFile("later.txt"), "now");
}

TEST_F(FileUtilsTest, FoundNamesStayCachedUntilPurged)
{
    _files->setSearchPaths({_scratch.path().string()});
    writeText(inScratch("gone.txt"), "x");
    // This lookup is what fills the cache, so it must come before the file is removed.
    ASSERT_TRUE(_files->isFileExist("gone.txt"));
    fs::remove(inScratch("gone.txt"));

    // Both operations answer from the one cache.
    EXPECT_TRUE(_files->isFileExist("gone.txt"));
    EXPECT_EQ(_files->fullPathForFilename("gone.txt"), inScratch("gone.txt"));

    _files->purgeCachedEntries();
    EXPECT_FALSE(_files->isFileExist("gone.txt"));
    EXPECT_EQ(_files->fullPathForFilename("gone.txt"), "gone.txt");
}

TEST_F(FileUtilsTest, WhichChangesEmptyTheCache)
{
    // Each row is one change and whether it drops the cached names. Adding a resolution does not,
    // so a name found earlier keeps its path even if the new folder would now be searched for it.
    struct Case {
        const char* what;
        std::function<void(FileUtils*)> change;
        bool empties;
    } cases[] = {
        {"purge", [](FileUtils* f) { f->purgeCachedEntries(); }, true},
        {"search paths", [this](FileUtils* f) { f->setSearchPaths({_scratch.path().string()}); }, true},
        {"resolutions", [](FileUtils* f) { f->setSearchResolutionsOrder({}); }, true},
        {"lookup dictionary", [](FileUtils* f) { f->setFilenameLookupDictionary({}); }, true},
        {"added resolution", [](FileUtils* f) { f->addSearchResolutionsOrder("hd"); }, false},
    };
    for (const Case& c : cases) {
        // Setting the search paths drops what the previous round cached, so the lookup below
        // really searches and caches afresh. The "search paths" row sets this same list again,
        // which shows that even an unchanged list empties the cache.
        _files->setSearchPaths({_scratch.path().string()});
        writeText(inScratch("cached.txt"), "x");
        ASSERT_TRUE(_files->isFileExist("cached.txt"));
        fs::remove(inScratch("cached.txt"));
        c.change(_files);
        // The file is gone from disk by now, so true can only come from the cache.
        EXPECT_EQ(_files->isFileExist("cached.txt"), !c.empties) << c.what;
    }
}

TEST_F(FileUtilsTest, IsFileExist)
{
    EXPECT_TRUE(_files->isFileExist("Config/entities.csv"));
    EXPECT_FALSE(_files->isFileExist("Config/missing.csv"));
    EXPECT_FALSE(_files->isFileExist(""));
    // A folder in the bundle is no resource; an absolute folder exists.
    EXPECT_FALSE(_files->isFileExist("Config"));
    EXPECT_TRUE(_files->isFileExist(_scratch.path().string()));
    EXPECT_TRUE(_files->isFileExist(inBundle("a.txt")));
    EXPECT_FALSE(_files->isFileExist(inScratch("missing")));
}

TEST_F(FileUtilsTest, AbsolutePathDetection)
{
    // A leading slash is what counts. "~/a" is relative like "./a": the tilde gets no special
    // meaning.
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/", true}, {"/a/b.png", true}, {"", false}, {"a/b.png", false}, {"./a", false}, {"../a", false}, {"~/a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_files->isAbsolutePath(c.path), c.absolute) << c.path;
}

// ---- the lookup dictionary

TEST_F(FileUtilsTest, LookupDictionaryRenamesBeforeTheSearch)
{
    // The dictionary gives a replacement name, not a finished path. "Config/entities.csv" is still
    // searched for, and reading by the alias takes the same route.
    _files->setFilenameLookupDictionary({{"alias.csv", kiln::Value("Config/entities.csv")}});
    EXPECT_EQ(_files->fullPathForFilename("alias.csv"), inBundle("Config/entities.csv"));
    EXPECT_EQ(_files->getStringFromFile("alias.csv"), "id,name\n1,well\n");
    // Names without an entry are searched as they are.
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), inBundle("a.txt"));
}

TEST_F(FileUtilsTest, FullPathFromRelativeFile)
{
    // The result is the folder part of the second name, up to its last slash, followed by the
    // first name after the dictionary lookup. So "old.png" becomes "new.png" and lands behind
    // "/abs/fonts/". Nothing is searched for and ".." is not folded away, as the last row shows.
    _files->setFilenameLookupDictionary({{"old.png", kiln::Value("new.png")}});
    struct Case {
        const char* name;
        const char* relativeTo;
        const char* expected;
    } cases[] = {
        {"glyphs.png", "fonts/title.fnt", "fonts/glyphs.png"},
        {"glyphs.png", "title.fnt", "glyphs.png"},
        {"old.png", "/abs/fonts/title.fnt", "/abs/fonts/new.png"},
        // Bundle files may name their neighbours through "..".
        {"../images/glyphs.png", "fonts/title.fnt", "fonts/../images/glyphs.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_files->fullPathFromRelativeFile(c.name, c.relativeTo), c.expected) << c.name;
}

TEST_F(FileUtilsTest, LoadsOnlyVersionOneLookupFiles)
{
    _files->loadFilenameLookupDictionaryFromFile("lookup/version1.plist");
    EXPECT_EQ(_files->fullPathForFilename("alias.csv"), inBundle("Config/entities.csv"));

    // Neither of these changes the dictionary, nor empties the cache.
    _files->setSearchPaths({_scratch.path().string()});
    writeText(inScratch("cached.txt"), "x");
    ASSERT_TRUE(_files->isFileExist("cached.txt"));
    // With the file removed, a later true from isFileExist() proves that the load left the cache
    // alone. The search paths had to be set before the file was cached, since setting them empties
    // it.
    fs::remove(inScratch("cached.txt"));
    for (const char* file : {"lookup/version2.plist", "lookup/no-filenames.plist", "plist/malformed.plist",
                             "lookup/missing.plist"}) {
        _files->loadFilenameLookupDictionaryFromFile(file);
        // The bundle is still reachable here because setSearchPaths() appended the root behind the
        // scratch folder.
        EXPECT_EQ(_files->fullPathForFilename("alias.csv"), inBundle("Config/entities.csv")) << file;
        EXPECT_TRUE(_files->isFileExist("cached.txt")) << file;
    }
}

// ---- reading whole files

TEST_F(FileUtilsTest, ReadsTextUpToTheFirstZeroByte)
{
    // The explicit length of 5 is needed: built from the literal alone, the string would end at
    // the zero byte and hold just "ab".
    writeText(inScratch("nul.txt"), std::string("ab\0cd", 5));
    EXPECT_EQ(_files->getStringFromFile(inScratch("nul.txt")), "ab");

    // Data carries its size, so the zero byte and what follows survive. Binary content has to be
    // read this way and not through getStringFromFile().
    const kiln::Data data = _files->getDataFromFile(inScratch("nul.txt"));
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), 5), std::string("ab\0cd", 5));
}

TEST_F(FileUtilsTest, UnreadableFilesGiveEmptyResults)
{
    writeText(inScratch("empty.txt"), "");
    // An empty name, an empty file, a missing file and a folder all give the same result, so a
    // caller cannot tell an empty file from a missing one by it.
    for (const std::string& name : {std::string(), inScratch("empty.txt"), inScratch("missing.txt"),
                                    _scratch.path().string(), std::string("no-such.txt")}) {
        EXPECT_EQ(_files->getStringFromFile(name), "") << name;
        const kiln::Data data = _files->getDataFromFile(name);
        EXPECT_EQ(data.getBytes(), nullptr) << name;
        EXPECT_EQ(data.getSize(), 0) << name;
        // Starting from 99 shows that the call itself writes 0 on failure, and does not merely
        // leave the caller's variable alone.
        ssize_t size = 99;
        EXPECT_EQ(_files->getFileData(name, "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
}

TEST_F(FileUtilsTest, GetFileDataHandsOverABuffer)
{
    ssize_t size = 0;
    unsigned char* bytes = _files->getFileData("Config/only-sd.csv", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), "id\n");
    // The buffer belongs to the caller and is released with free(), not delete[]. It is read by
    // its size, with no reliance on a closing zero.
    std::free(bytes);
}

// ---- zip entries

struct ZipEntry {
    std::string name;
    std::string contents;
    int method; // 0 stored, Z_DEFLATED packed
};

// Returns void because the ASSERT macros leave the function with a plain return, which a function
// with a result would not allow.
void makeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    // APPEND_STATUS_CREATE starts a new archive over whatever is at the path, which is how a test
    // gets an intact archive back after patching it.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info {};
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                      entry.method ? Z_BEST_COMPRESSION : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.contents.data(), static_cast<unsigned>(entry.contents.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory, so the archive is not complete until this has
    // succeeded.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Copies the bytes rather than casting the pointer, since header fields can sit at unaligned
// offsets. The caller must make sure that four bytes exist at the offset.
uint32_t read32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4); // little-endian, as is this machine
    return value;
}

uint16_t read16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// Overwrites in place and never changes the length, so offsets found earlier stay valid.
void write32(std::string& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// Offsets of an entry's local header and central directory header.
struct EntryHeaders {
    size_t local = std::string::npos;
    size_t central = std::string::npos;
};

// Tries every position for a header signature followed by the wanted name, which starts 30 bytes
// into a local header and 46 into a central one. Comparing the stored name length as well keeps
// "a.txt" from matching an entry called "a.txt.bak". An offset that is not found stays npos.
EntryHeaders findEntry(const std::string& zip, const std::string& name)
{
    EntryHeaders found;
    // The bound keeps every access below inside the string: compare() throws when its start lies
    // past the end, and at + 46 is the furthest start used.
    for (size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && zip.compare(at + 30, name.size(), name) == 0
            && read16(zip, at + 26) == name.size())
            found.local = at;
        if (zip.compare(at, 4, "PK\x01\x02") == 0 && zip.compare(at + 46, name.size(), name) == 0
            && read16(zip, at + 28) == name.size())
            found.central = at;
    }
    return found;
}

class ZipEntryTest : public FilesFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so GoogleTest will not run that one unless it
        // is called here.
        FilesFixture::SetUp();
        makeArchive();
    }

    void makeArchive()
    {
        // One entry for each storage method. The long run of one letter packs well, and the
        // different ending shows that the last bytes come out too: 4000 + 3 = 4003.
        makeZip(_zip, {{"stored.txt", "kept as it is", 0}, {"dir/packed.txt", std::string(4000, 'w') + "end", Z_DEFLATED}});
    }

    // Copies the buffer into a string and frees it, so callers own nothing. "<null>" keeps a
    // refused entry apart from one that is merely empty; free() accepts the null pointer.
    std::string read(const std::string& entry, ssize_t* size)
    {
        unsigned char* bytes = _files->getFileDataFromZip(_zip, entry, size);
        std::string text = bytes ? std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(*size)) : "<null>";
        std::free(bytes);
        return text;
    }

    // Rewrites the archive with a change to one entry's bytes.
    void patch(const std::string& entry, const std::function<void(std::string&, const EntryHeaders&)>& change)
    {
        std::string bytes = readText(_zip);
        const EntryHeaders headers = findEntry(bytes, entry);
        // An npos offset must stop here, before the change uses it as an index.
        ASSERT_NE(headers.local, std::string::npos);
        ASSERT_NE(headers.central, std::string::npos);
        change(bytes, headers);
        writeText(_zip, bytes);
    }

    // Initialised while the fixture is constructed, after its FilesFixture base but before
    // SetUp(), so inScratch() has to work by then.
    std::string _zip = inScratch("pack.zip");
};

TEST_F(ZipEntryTest, ReadsStoredAndPackedEntries)
{
    ssize_t size = 0;
    EXPECT_EQ(read("stored.txt", &size), "kept as it is");
    EXPECT_EQ(size, 13);
    EXPECT_EQ(read("dir/packed.txt", &size), std::string(4000, 'w') + "end");
    EXPECT_EQ(size, 4003);
}

TEST_F(ZipEntryTest, MissingArchiveOrEntryGivesNull)
{
    // Whatever is wrong, be it the archive or the entry, the caller sees the same null and zero
    // size.
    struct Case {
        std::string archive;
        std::string entry;
    } cases[] = {
        {"", "stored.txt"},
        {inScratch("missing.zip"), "stored.txt"},
        {_scratch.path().string(), "stored.txt"},
        {_zip, "STORED.TXT"}, // names match case-sensitively
        {_zip, "missing.txt"},
        {inBundle("a.txt"), "stored.txt"}, // not a zip at all
    };
    for (const Case& c : cases) {
        ssize_t size = 99;
        EXPECT_EQ(_files->getFileDataFromZip(c.archive, c.entry, &size), nullptr) << c.archive << " " << c.entry;
        EXPECT_EQ(size, 0);
    }
}

TEST_F(ZipEntryTest, EntryShorterThanItsHeaderSaysIsRefused)
{
    // Both headers claim 16 more bytes than the entry holds: the read comes up
    // short, and the partial bytes must not pass for the whole entry.
    for (const char* entry : {"stored.txt", "dir/packed.txt"}) {
        makeArchive();
        patch(entry, [](std::string& bytes, const EntryHeaders& at) {
            // These are the uncompressed sizes in the two headers: "stored.txt" goes from 13 to
            // 29, "dir/packed.txt" from 4003 to 4019. Both change together so that the headers
            // still agree, and the missing 16 bytes are the remaining sign of trouble.
            write32(bytes, at.local + 22, read32(bytes, at.local + 22) + 16);
            write32(bytes, at.central + 24, read32(bytes, at.central + 24) + 16);
        });
        ssize_t size = 99;
        EXPECT_EQ(read(entry, &size), "<null>") << entry;
        EXPECT_EQ(size, 0) << entry;
    }
}

TEST_F(ZipEntryTest, CorruptEntryIsRefused)
{
    for (const char* entry : {"stored.txt", "dir/packed.txt"}) {
        // Rebuilding for each round means that only the entry under test is damaged.
        makeArchive();
        // Flip the entry's first data byte.
        patch(entry, [entry](std::string& bytes, const EntryHeaders& at) {
            // The data follows the fixed 30 bytes, the name and the extra field. For "stored.txt",
            // first in the archive and without an extra field, that is 0 + 30 + 10 + 0 = 40.
            const size_t data = at.local + 30 + std::strlen(entry) + read16(bytes, at.local + 28);
            // In the stored entry this turns "kept" into "Kept". The length stays 13, so a check
            // of the size alone would let it through.
            bytes[data] = static_cast<char>(bytes[data] ^ 0x20);
        });
        ssize_t size = 99;
        EXPECT_EQ(read(entry, &size), "<null>") << entry;
        EXPECT_EQ(size, 0) << entry;
    }
    // The untouched entry of a damaged archive still reads.
    ssize_t size = 0;
    // The last round rebuilt the archive and changed only "dir/packed.txt".
    EXPECT_EQ(read("stored.txt", &size), "kept as it is");
}

// ---- names from outside the bundle

TEST(SafeRelativeNameTest, RefusesNamesThatLeaveTheirFolder)
{
    // A name is refused if it is empty, starts with a slash, holds a zero byte or has a component
    // that is exactly "..". Dots within a longer component, as in "..hidden" or "...", are fine.
    // "a/.." is refused although it climbs no higher than its start: the components are judged one
    // by one, not added up. A zero byte matters because C file calls stop there and would see "a"
    // for "a\0b".
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"save.plist", true},
        {"saves/slot1.plist", true},
        {"a/./b", true},
        {"..hidden", true},
        {"a..b/c..", true},
        {"x/...", true},
        {"with space.txt", true},
        {"", false},
        {"/etc/passwd", false},
        {"/", false},
        {"..", false},
        {"../x", false},
        {"a/../../b", false},
        {"a/..", false},
        {"a//../b", false},
        {std::string("a\0b", 3), false},
        {std::string("\0", 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::isSafeRelativeName(c.name), c.safe) << "'" << c.name << "'";
}

TEST(SafeRelativeNameTest, JoinsOnlySafeNames)
{
    // The slash between folder and name is added only when missing. An empty result means refusal,
    // so callers must check for it before using the path.
    EXPECT_EQ(FileUtils::joinSafeRelativeName("/w", "a.txt"), "/w/a.txt");
    EXPECT_EQ(FileUtils::joinSafeRelativeName("/w/", "saves/a.txt"), "/w/saves/a.txt");
    EXPECT_EQ(FileUtils::joinSafeRelativeName("/w/", "../a.txt"), "");
    EXPECT_EQ(FileUtils::joinSafeRelativeName("/w/", "/a.txt"), "");
    // An empty folder is refused too; joining it with a slash would give "/a.txt", at the root of
    // the file system.
    EXPECT_EQ(FileUtils::joinSafeRelativeName("", "a.txt"), "");
}

// ---- the writable folder

TEST_F(FileUtilsTest, WritablePathIsTheDocumentsFolder)
{
    const std::string writable = _files->getWritablePath();
    ASSERT_FALSE(writable.empty());
    EXPECT_EQ(writable.back(), '/');
    // The closing / "" gives the expected path a trailing slash, without which the two would
    // differ: path comparison counts the empty last component. MARLWICK_HOME must be set, as
    // getenv() gives null otherwise.
    EXPECT_EQ(fs::path(writable), fs::absolute(fs::path(std::getenv("MARLWICK_HOME")) / "Documents") / "");
    EXPECT_TRUE(fs::is_directory(writable));
}

TEST_F(FileUtilsTest, CreatesAndRemovesFolders)
{
    // The save code asks for its folder as the writable path plus "./".
    const std::string nested = inScratch("saves/slot/./");
    // Missing parents are created along the way, here both "saves" and "slot".
    EXPECT_TRUE(_files->createDirectory(nested));
    EXPECT_TRUE(fs::is_directory(inScratch("saves/slot")));
    // True means that the folder was newly made, so false does not by itself mean that there is no
    // folder.
    EXPECT_FALSE(_files->createDirectory(nested)); // already there
    EXPECT_FALSE(_files->createDirectory(""));

    writeText(inScratch("file"), "x");
    EXPECT_FALSE(_files->createDirectory(inScratch("file")));
    EXPECT_FALSE(_files->createDirectory(inScratch("file/below"))); // a file stands in the way

    writeText(inScratch("saves/slot/game.plist"), "x");
    // Removes a folder with everything in it, including the file written just above.
    EXPECT_TRUE(_files->removeFile(inScratch("saves")));
    EXPECT_FALSE(fs::exists(inScratch("saves")));
    EXPECT_FALSE(_files->removeFile(inScratch("saves")));
    EXPECT_TRUE(_files->removeFile(inScratch("file")));
    EXPECT_FALSE(_files->removeFile(""));

    // A link goes itself, even a dangling one; what it pointed at stays.
    writeText(inScratch("target"), "x");
    fs::create_symlink(inScratch("target"), inScratch("link"));
    // fs::exists() follows links and reports false for this one, so a removal that relied on it
    // would wrongly find nothing to remove.
    fs::create_symlink(inScratch("nowhere"), inScratch("dangling"));
    EXPECT_TRUE(_files->removeFile(inScratch("link")));
    EXPECT_TRUE(_files->removeFile(inScratch("dangling")));
    EXPECT_TRUE(fs::exists(inScratch("target")));
}

TEST_F(FileUtilsTest, DestroyInstanceStartsOver)
{
    _files->setSearchPaths({"extra"});
    FileUtils::destroyInstance();
    // The pointer must be fetched again, because the one held before destroyInstance() does not
    // refer to the new instance.
    _files = FileUtils::getInstance();
    EXPECT_EQ(_files, FileUtils::getInstance());
    EXPECT_EQ(_files->getSearchPaths(), Strings{""});
}

TEST_F(FileUtilsTest, PopupNotifyIsProcessWide)
{
    EXPECT_TRUE(_files->isPopupNotify());
    _files->setPopupNotify(false);
    FileUtils::destroyInstance();
    _files = FileUtils::getInstance();
    EXPECT_FALSE(_files->isPopupNotify());
    // The flag outlives the instance, as the check above shows, so it is set back to its initial
    // true for tests that run later in this process.
    _files->setPopupNotify(true);
}

} // namespace
