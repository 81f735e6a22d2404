/*
 * Pins down the save container: the tag "orv", a four-byte version, "$", a four-byte CRC of the
 * payload, "$", then the payload. Expected bytes are assembled by hand with le32 and
 * containerCrcOf, so encode and parse are checked against something other than each other. The
 * tests then go from memory to disk: write and read back, archive validation, and writes that fail
 * midway. Fault injection goes through the SaveFileOps hook, which outlives a single call and must
 * be reset after use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Save/Crc32.h"
#include "Save/SaveContainer.h"
#include "SaveTestSupport.h"

namespace {

using savetest::readBytes;
using savetest::writeBytes;
using Form = SaveContainer::Form;

// Shifting takes the bytes by value, so the result is the same whatever the host's byte order. The
// string may hold zero bytes, as le32(0) does, so it must be joined as a std::string and never
// passed on as a C string.
std::string le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

uint32_t containerCrcOf(const std::string& s)
{
    return ComputeCrc32(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// The space after \x04 ends the hex escape; an "a" directly behind it would be read as another hex
// digit. It is also the fifth payload byte, so a file without a CRC block has a space, not "$", at
// offset 12.
const std::string kPayload = "PK\x03\x04 an archive's bytes";

TEST(SaveContainer, ExactByteLayout)
{
    std::vector<unsigned char> file =
        SaveContainer::encode(reinterpret_cast<const unsigned char*>(kPayload.data()), kPayload.size(), 1522);
    std::string expected = std::string("orv") + le32(1522) + "$" + le32(containerCrcOf(kPayload)) + "$" + kPayload;
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
    // 1522 is 0x05F2, least significant byte first.
    EXPECT_EQ(file[3], 0xF2);
    EXPECT_EQ(file[4], 0x05);
}

TEST(SaveContainer, ProbeAndFormOfValidLegacyAndInvalidFiles)
{
    struct Case {
        const char* what;
        std::string bytes;
        Form form;
        // The version for a file that is intact, even one newer than 1522, and -1 for a damaged
        // one. A file with no readable header gives 0.
        int32_t probe;
        uint32_t version;
        // 3 + 4 + 1 = 8 without a CRC block, 8 + 4 + 1 = 13 with one, and 0 when the whole file
        // counts as payload. Damaged files report it too.
        size_t payloadOffset;
    };
    const std::string header1522 = std::string("orv") + le32(1522) + "$";
    const std::string header1521 = std::string("orv") + le32(1521) + "$";
    const std::string header1600 = std::string("orv") + le32(1600) + "$";
    // The CRC covers the payload alone, so the same block fits all three headers.
    const std::string goodCrc = le32(containerCrcOf(kPayload)) + "$";
    const std::string badCrc = le32(containerCrcOf(kPayload) ^ 1) + "$";
    // From 1522 on the CRC block is required; in 1521 it may be absent, but one that is present
    // must match. An empty payload is damaged even with a CRC field of 0, and five bytes are too
    // few for the 8-byte header, so the tag alone does not count.
    const Case cases[] = {
        {"current with its CRC", header1522 + goodCrc + kPayload, Form::Current, 1522, 1522, 13},
        {"current, CRC wrong", header1522 + badCrc + kPayload, Form::Damaged, -1, 1522, 13},
        {"current without a CRC block", header1522 + kPayload, Form::Damaged, -1, 1522, 8},
        {"current, header only", header1522 + le32(0) + "$", Form::Damaged, -1, 1522, 13},
        {"1521 without a CRC block", header1521 + kPayload, Form::Legacy, 1521, 1521, 8},
        {"1521 with a matching CRC", header1521 + goodCrc + kPayload, Form::Legacy, 1521, 1521, 13},
        {"1521 with a wrong CRC", header1521 + badCrc + kPayload, Form::Damaged, -1, 1521, 13},
        {"version 0", std::string("orv") + le32(0) + "$" + kPayload, Form::Legacy, 0, 0, 8},
        {"no magic: a bare archive", kPayload, Form::Legacy, 0, 0, 0},
        {"five bytes", "orv\x01\x02", Form::Legacy, 0, 0, 0},
        {"newer with a matching CRC", header1600 + goodCrc + kPayload, Form::Newer, 1600, 1600, 13},
        {"newer with a wrong CRC", header1600 + badCrc + kPayload, Form::Damaged, -1, 1600, 13},
        {"newer without a CRC block", header1600 + kPayload, Form::Damaged, -1, 1600, 8},
    };
    testsupport::TempDir dir("marlwick-container");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = SaveContainer::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(parsed.form, c.form);
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.payloadOffset, c.payloadOffset);
        const auto file = dir.path() / "probe.orvsave";
        writeBytes(file, c.bytes);
        EXPECT_EQ(SaveContainer::checkORVFileVersion(file.string()), c.probe);
    }
    EXPECT_EQ(SaveContainer::checkORVFileVersion((dir.path() / "missing").string()), -1);
}

TEST(SaveContainer, WriteThenReadGivesPayloadVersionAndCrc)
{
    testsupport::TempDir dir("marlwick-container");
    const std::string path = (dir.path() / "mw2.orvsave").string();
    ASSERT_TRUE(SaveContainer::writeORVFile(path, reinterpret_cast<const unsigned char*>(kPayload.data()),
                                            static_cast<int64_t>(kPayload.size()), 1522));
    EXPECT_EQ(SaveContainer::checkORVFileVersion(path), 1522);
    std::vector<unsigned char> buffer(64);
    uint32_t version = 0, crc = 0;
    int64_t size = SaveContainer::readORVFileToMemory(path, buffer.data(), 64, version, crc);
    // Must stop the test on a mismatch, because the next line uses size as an iterator offset and
    // -1 would point before the buffer.
    ASSERT_EQ(size, static_cast<int64_t>(kPayload.size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), kPayload);
    EXPECT_EQ(version, 1522u);
    EXPECT_EQ(crc, containerCrcOf(kPayload));
    // Too small a buffer, and a missing file.
    EXPECT_EQ(SaveContainer::readORVFileToMemory(path, buffer.data(), 4, version, crc), -1);
    // A missing file reads as 0, while a buffer too small gives -1; checkORVFileVersion reports -1
    // for a missing file.
    EXPECT_EQ(SaveContainer::readORVFileToMemory(path + "x", buffer.data(), 64, version, crc), 0);
    // No temporary file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "__orvtmp"));
}

TEST(SaveContainer, ValidArchiveNeedsItsCrcFromOurVersionOn)
{
    savetest::useBuiltBundle();
    std::vector<unsigned char> archive(1 << 16);
    int64_t size = SaveArchive::rebuildArchiveWithEntry(nullptr, 0, archive.data(), 1 << 16, "a.orv", "text", -1);
    ASSERT_GT(size, 0);
    // Only the first size bytes are the archive; the rest of the 64 KiB buffer must stay out of
    // the CRC.
    const uint32_t crc = ComputeCrc32(archive.data(), static_cast<size_t>(size));
    struct Case {
        uint32_t version;
        uint32_t crc;
        bool valid;
    };
    const Case cases[] = {{1522, crc, true}, {1522, crc ^ 1, false}, {1521, 0, true}, {0, 0, true}, {1600, crc ^ 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CloudSaveManager::isValidArchive(archive.data(), size, c.version, c.crc), c.valid) << c.version;
    // Version 1521 passes with a CRC of 0, as the table shows, so here only reading the entries
    // can reveal the flipped bit. This changes the archive in place and so has to follow the loop.
    archive[static_cast<size_t>(size) / 2] ^= 0x08;
    EXPECT_FALSE(CloudSaveManager::isValidArchive(archive.data(), size, 1521, 0)) << "entries must read back whole";
}

TEST(SaveContainer, FailedWriteLeavesTheTargetAsItWas)
{
    testsupport::TempDir dir("marlwick-container");
    const std::string path = (dir.path() / "mw2.orvsave").string();
    writeBytes(path, "the old container");
    const int errors[] = {EIO, ENOSPC};
    for (int error : errors) {
        for (int step = 0; step < 4; ++step) { // open, write, fsync, close of the temporary file
            // A new object for each step starts its call count at 0, which makes failAt line up
            // with step.
            savetest::FaultOps ops;
            ops.mode = savetest::FaultOps::Mode::Fail;
            ops.error = error;
            ops.failAt = step;
            SaveFileOps::set(&ops);
            bool ok = SaveContainer::writeORVFile(path, reinterpret_cast<const unsigned char*>(kPayload.data()),
                                                  static_cast<int64_t>(kPayload.size()), 1522);
            // Unhooks ops before it goes out of scope at the end of this iteration.
            SaveFileOps::set(nullptr);
            EXPECT_FALSE(ok) << "step " << step;
            EXPECT_EQ(readBytes(path), "the old container") << "step " << step;
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "__orvtmp")) << "step " << step;
        }
    }
    // A write that returns short once and then makes no progress fails too.
    savetest::FaultOps ops;
    ops.mode = savetest::FaultOps::Mode::Fail;
    ops.failAt = 1;
    // The write that is hit stores half of its bytes and returns 0 instead of -1, so checking for
    // a negative result alone would miss it. Later calls work normally again.
    ops.shortWrite = true;
    SaveFileOps::set(&ops);
    EXPECT_FALSE(SaveContainer::writeORVFile(path, reinterpret_cast<const unsigned char*>(kPayload.data()),
                                             static_cast<int64_t>(kPayload.size()), 1522));
    SaveFileOps::set(nullptr);
    EXPECT_EQ(readBytes(path), "the old container");
}

} // namespace
