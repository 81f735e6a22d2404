// The `.sam` loader: header numbers, object ids, moves, sections, refusal of
// broken files, and the cache's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/AnimationCache.h"
#include "Animation/BufferReader.h"
#include "game/uikit/SamFileBuilder.h"
#include "support/TempDir.h"

using uikittest::SamFileBuilder;

namespace {

// Builds `.sam` files byte by byte in memory and checks what the loader makes of them. Most tests
// go from `SamFileBuilder` through `parse` to an `AnimationData`, whose header, images, frames and
// sections are then compared with values worked out by hand. The reader test feeds `BufferReader`
// directly, and the cache tests write files to a temporary folder because the cache finds
// animations by path. The cache is shared by the whole process, so the fixture resets it after
// each of its tests. Distances in a file are in twips, 20 to a pixel.
bool parse(const SamFileBuilder& file, SamAnim::AnimationData& out, std::string* reason = nullptr)
{
    return SamAnim::ParseAnimationBytes(file.bytes.data(), file.bytes.size(), "", false, out, reason);
}

// Two images, three frames: object 1 added, moved, then removed; one label.
SamFileBuilder smallValidFile()
{
    SamFileBuilder f;
    // The header takes the frame rate, then x, y, width and height in twips: 6180 / 20 = 309 and
    // 2060 / 20 = 103 pixels. The image count must match the `image` entries that follow, or the
    // loader would read the rest of the file out of step.
    f.header(24, -30, 40, 6180, 2060).i16(2).image("Animations/a_10x10.png", 10, 10).image("b.png", 4, 4);
    f.i16(3);
    // A frame record starts with its flags, and the parts follow in a fixed order: 0x02 brings a
    // count and that many adds, 0x08 a label string after them.
    f.flags(0x02 | 0x08).u8(1).add(1, 0).str("01");
    f.flags(0x04).u8(1).move(1, -20, 40);
    // Flag 0x01 brings a count and the ids to remove, each a plain 16-bit number without the flag
    // bits an add or move packs into its id.
    f.flags(0x01).u8(1).i16(1);
    return f;
}

class SamLoaderTest : public ::testing::Test {
protected:
    void TearDown() override { uikittest::ResetAnimationCaches(); }
};

} // namespace

// Tells truncation from the other roundings by a negative bound: -30 / 20 = -1.5 must give -1,
// where rounding down would give -2.
TEST_F(SamLoaderTest, HeaderGivesRateAndBoundsInWholePixelsTruncatedTowardZero)
{
    SamAnim::AnimationData data;
    ASSERT_TRUE(parse(smallValidFile(), data));
    EXPECT_EQ(data.frameRate, 24);
    EXPECT_EQ(data.boundsX, -1); // -30 twips
    EXPECT_EQ(data.boundsY, 2);
    EXPECT_EQ(data.width, 309);
    EXPECT_EQ(data.height, 103);
    // The index of the last frame, not the number of frames: three frames give 2.
    EXPECT_EQ(data.lastFrame, 2);
    ASSERT_EQ(data.images.size(), 2u);
    EXPECT_EQ(data.images[0].name, "Animations/a_10x10.png");
    EXPECT_FLOAT_EQ(data.images[0].matrix.at(0, 0), 1.0f);
}

// Column 2 of a matrix holds the translation, x in row 0 and y in row 1, so -100 and -60 twips
// become -5 and -3 pixels. The file has no frames at all, which the loader accepts.
TEST_F(SamLoaderTest, ImagePlacementIsInTwipsLikeEveryOtherDistance)
{
    SamFileBuilder f;
    f.header(12, 0, 0, 200, 200).i16(1).image("x.png", 10, 6, -100, -60).i16(0);
    SamAnim::AnimationData data;
    ASSERT_TRUE(parse(f, data));
    EXPECT_FLOAT_EQ(data.images[0].matrix.at(0, 2), -5.0f);
    EXPECT_FLOAT_EQ(data.images[0].matrix.at(1, 2), -3.0f);
}

// Each stored frame is the whole display list at that moment, not just the changes, so the frames
// can be checked one by one: one object, the same object moved, none.
TEST_F(SamLoaderTest, ObjectsAddedMovedAndRemovedFrameByFrame)
{
    SamAnim::AnimationData data;
    ASSERT_TRUE(parse(smallValidFile(), data));
    ASSERT_EQ(data.frames.size(), 3u);
    ASSERT_EQ(data.frames[0].size(), 1u);
    // Never moved yet: identity matrix, white.
    EXPECT_FLOAT_EQ(data.frames[0][0].matrix.at(0, 2), 0.0f);
    EXPECT_EQ(data.frames[0][0].color, (SamAnim::TintColor{255, 255, 255, 255}));
    ASSERT_EQ(data.frames[1].size(), 1u);
    EXPECT_FLOAT_EQ(data.frames[1][0].matrix.at(0, 2), -1.0f);
    EXPECT_FLOAT_EQ(data.frames[1][0].matrix.at(1, 2), 2.0f);
    EXPECT_TRUE(data.frames[2].empty());
}

// In a move entry the upper bits of the id's high byte are flags for the fields that follow, so
// the id has fewer bits there than in an add. Were bit 2 kept, the move would look for id 5 * 256
// + 5 = 1285, find nothing, and leave x at 0 instead of 200 / 20 = 10.
TEST_F(SamLoaderTest, ObjectIdBitsOfAddAndMoveEntries)
{
    SamFileBuilder f;
    f.header(12, 0, 0, 200, 200).i16(1).image("x.png", 1, 1).i16(2);
    // Add: high byte 0xF9 keeps bits 0..2 only: id 256 + 5.
    f.flags(0x02).u8(1).u8(5).u8(0xF9).u8(0);
    // Move: high byte 0x05 keeps bits 0..1 only: id 256 + 5 again (bit 2 ignored).
    f.flags(0x04).u8(1).u8(5).u8(0x05).i16(200).i16(0);
    SamAnim::AnimationData data;
    ASSERT_TRUE(parse(f, data));
    ASSERT_EQ(data.frames[0].size(), 1u);
    EXPECT_EQ(data.frames[0][0].id, 261);
    EXPECT_FLOAT_EQ(data.frames[1][0].matrix.at(0, 2), 10.0f);
}

// Entries have no length of their own: where one ends follows from its flags alone. One field read
// too many or too few would shift each entry after it, so the checks on object 2, the last entry,
// also prove that the two before it were consumed exactly.
TEST_F(SamLoaderTest, MoveFieldsAreReadByTheirFlags)
{
    SamFileBuilder f;
    f.header(12, 0, 0, 200, 200).i16(1).image("x.png", 1, 1).i16(2);
    f.flags(0x02).u8(2).add(1, 0).add(2, 0);
    f.flags(0x04).u8(3);
    // Matrix and rotation both set: only the matrix is read, then a long translation.
    f.u8(1).u8(0x10 | 0x40 | 0x08).i32(2 * 65536).i32(65536).i32(0).i32(65536).i32(-20).i32(40);
    // An id not on the display list: read and ignored.
    f.u8(9).u8(0x20).i16(1).i16(1).u8(1).u8(2).u8(3).u8(4);
    // Rotation by 1570 thousandths, short translation.
    f.u8(2).u8(0x40).i16(1571).i16(20).i16(-20);
    SamAnim::AnimationData data;
    ASSERT_TRUE(parse(f, data));
    ASSERT_EQ(data.frames[1].size(), 2u);
    const SamAnim::AffineMatrix& m1 = data.frames[1][0].matrix;
    // Matrix values are 16.16 fixed point: 2 * 65536 reads as 2.0. The long translation is in
    // twips as well, -20 giving -1 pixel.
    EXPECT_FLOAT_EQ(m1.at(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(m1.at(0, 1), -1.0f); // stored as -b
    EXPECT_FLOAT_EQ(m1.at(0, 2), -1.0f);
    EXPECT_FLOAT_EQ(m1.at(1, 2), 2.0f);
    const SamAnim::AffineMatrix& m2 = data.frames[1][1].matrix;
    // 1571 thousandths of a radian is just over a quarter turn, with a cosine of about -0.0002,
    // hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(m2.at(0, 0), 0.0f, 1e-3);
    EXPECT_NEAR(m2.at(0, 1), 1.0f, 1e-3);
    EXPECT_NEAR(m2.at(1, 0), -1.0f, 1e-3);
    EXPECT_FLOAT_EQ(m2.at(0, 2), 1.0f);
    EXPECT_FLOAT_EQ(m2.at(1, 2), -1.0f);
}

// A section runs up to the frame before the next label: labels at 0 and 10 in 25 frames give 0 to
// 9 and 10 to 24. Frames before the first label belong to no section, as frames 0 to 2 in the "one
// label late" case.
TEST_F(SamLoaderTest, LabelsBecomeSections)
{
    // A frame record carries at most one label, so sections never share a
    // first frame; the last label's section runs to the last frame.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> labels;
        int frames;
        std::vector<SamAnim::AnimationSection> expected;
    };
    const std::vector<Case> cases = {
        {"two labels", {{"01", 0}, {"02", 10}}, 25, {{"01", 0, 9}, {"02", 10, 24}}},
        {"one label late", {{"3", 3}}, 25, {{"3", 3, 24}}},
        {"label on the last frame", {{"a", 0}, {"end", 9}}, 10, {{"a", 0, 8}, {"end", 9, 9}}},
        {"no labels", {}, 5, {}},
    };
    for (const Case& c : cases) {
        SamFileBuilder f;
        f.header(12, 0, 0, 200, 200).i16(0).i16(c.frames);
        // One record is written for each frame, even when nothing happens in it, because the
        // loader expects as many records as the frame count says.
        for (int i = 0; i < c.frames; ++i) {
            const std::string* label = nullptr;
            for (const auto& entry : c.labels)
                if (entry.second == i)
                    label = &entry.first;
            if (label)
                f.flags(0x08).str(*label);
            else
                f.flags(0);
        }
        SamAnim::AnimationData data;
        ASSERT_TRUE(parse(f, data)) << c.what;
        ASSERT_EQ(data.sections.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(data.sections[i].name, c.expected[i].name) << c.what;
            EXPECT_EQ(data.sections[i].firstFrame, c.expected[i].firstFrame) << c.what;
            EXPECT_EQ(data.sections[i].lastFrame, c.expected[i].lastFrame) << c.what;
        }
    }
}

TEST(SamBufferReaderTest, StringLengthOf0x8000IsEmptyAndConsumesNothing)
{
    // The length is little-endian, so 0x00 0x80 is 0x8000. The cast is needed because 0x80 does
    // not fit a signed `char` and braces refuse the narrowing.
    const char bytes[] = {0x00, static_cast<char>(0x80), 0x07, 0x00};
    SamAnim::BufferReader reader;
    reader.AssignBytes(bytes, 4);
    EXPECT_EQ(reader.ReadCountedString(), "");
    EXPECT_EQ(reader.ReadInt16LE(), 7);
    EXPECT_FALSE(reader.Overran());
    // Reading past the end gives 0 and raises a flag that callers have to ask for. The value alone
    // cannot tell a missing byte from a real zero.
    EXPECT_EQ(reader.ReadUInt8(), 0);
    EXPECT_TRUE(reader.Overran());
}

// Each file breaks one rule, and the loader must both return false and give a reason. A count
// larger than the data is the common pattern: the file promises more entries than its bytes can
// hold.
TEST_F(SamLoaderTest, BrokenFilesAreRefused)
{
    struct Case {
        const char* what;
        SamFileBuilder file;
    };
    std::vector<Case> cases;
    {
        SamFileBuilder f;
        f.u8('S').u8('A').u8('M').u8('.').i32(1);
        cases.push_back({"bad magic", f});
    }
    {
        SamFileBuilder f;
        // The last argument is the version. The rest is a complete file without images or frames,
        // so the version is the one thing to object to.
        f.header(12, 0, 0, 20, 20, 2).i16(0).i16(0);
        cases.push_back({"version 2", f});
    }
    {
        SamFileBuilder f;
        f.header(12, 0, 0, 20, 20).i16(30000);
        cases.push_back({"image count beyond the file", f});
    }
    {
        SamFileBuilder f;
        f.header(12, 0, 0, 20, 20).i16(0).i16(500).flags(0);
        cases.push_back({"frame count beyond the file", f});
    }
    {
        SamFileBuilder f;
        f.header(12, 0, 0, 20, 20).i16(0).i16(1).flags(0x02).u8(200).add(1, 0);
        cases.push_back({"add count beyond the file", f});
    }
    {
        SamFileBuilder f;
        f.header(12, 0, 0, 20, 20).i16(0).i16(1).flags(0x08).i16(400).u8('a');
        cases.push_back({"label longer than the file", f});
    }
    {
        // 2048 objects copied into 32767 frames: a 40 kB file asking for
        // tens of millions of stored objects.
        SamFileBuilder f;
        f.header(12, 0, 0, 20, 20).i16(1).image("x.png", 1, 1).i16(32767);
        // An add count is a single byte, so one frame adds at most 255 objects. Nine such frames
        // offer 9 * 255 = 2295 ids, more than the 2048 that the eleven id bits can tell apart.
        f.flags(0x02).u8(255);
        for (int id = 0; id < 255; ++id)
            f.add(id, 0);
        for (int k = 1; k < 9; ++k) {
            // more adds on the following frames reach the full 2048 ids
            f.flags(0x02).u8(255);
            for (int id = 0; id < 255; ++id)
                f.add(k * 255 + id, 0);
        }
        // Empty records cost hardly anything in the file, yet each repeats the full display list
        // in memory: 2048 objects over 32758 frames would be about 67 million. The records add up
        // to the 32767 announced, so the frame count itself is honest.
        for (int i = 9; i < 32767; ++i)
            f.flags(0);
        cases.push_back({"too many stored objects", f});
    }
    {
        SamFileBuilder f = smallValidFile();
        // The valid file stays at the front and only padding follows, one byte over the limit, so
        // the size alone must cause the refusal.
        f.bytes.resize(SamAnim::kMaxAnimationFileSize + 1);
        cases.push_back({"oversized file", f});
    }
    for (const Case& c : cases) {
        SamAnim::AnimationData data;
        std::string reason;
        EXPECT_FALSE(parse(c.file, data, &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

// The hardest cut is the last one: it drops only the high byte of the removed id 1, which is 0,
// the very value the reader returns past the end. The data would come out right, so the loader has
// to look at the overrun flag to refuse it.
TEST_F(SamLoaderTest, EveryTruncationOfAValidFileIsRefused)
{
    const SamFileBuilder whole = smallValidFile();
    for (size_t size = 0; size < whole.bytes.size(); ++size) {
        SamAnim::AnimationData data;
        EXPECT_FALSE(SamAnim::ParseAnimationBytes(whole.bytes.data(), size, "", false, data)) << size;
    }
}

TEST_F(SamLoaderTest, CacheParsesOncePerExactPathAndKeepsNothingOfAFailure)
{
    testsupport::TempDir dir("sam-cache");
    const auto good = dir.path() / "good.sam";
    const auto bad = dir.path() / "bad.sam";
    smallValidFile().writeTo(good);
    SamFileBuilder broken = smallValidFile();
    // Cuts the count and the id off the last record, leaving its flags to announce a removal that
    // is not there.
    broken.bytes.resize(broken.bytes.size() - 3);
    broken.writeTo(bad);

    // The counter is compared with its value here instead of with a fixed number, so the test does
    // not depend on what was parsed before.
    const size_t before = SamAnim::CountParsedAnimationFiles();
    SamAnim::AnimationData* first = SamAnim::FindAnimation(good.string());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SamAnim::FindAnimation(good.string()), first);
    EXPECT_EQ(SamAnim::CountParsedAnimationFiles(), before + 1);

    // Another spelling of the same file is another key: parsed again.
    const std::string other = (dir.path() / "." / "good.sam").string();
    SamAnim::AnimationData* second = SamAnim::FindAnimation(other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(SamAnim::GetAnimationKey(other), SamAnim::GetAnimationKey(good.string()));

    EXPECT_EQ(SamAnim::FindAnimation(bad.string()), nullptr);
    EXPECT_EQ(SamAnim::GetAnimationKey(bad.string()), SamAnim::kNoAnimation);
    EXPECT_EQ(SamAnim::FindAnimation((dir.path() / "missing.sam").string()), nullptr);

    // A failed file is tried again once it is mended.
    smallValidFile().writeTo(bad);
    EXPECT_NE(SamAnim::FindAnimation(bad.string()), nullptr);
}

// Only the key is carried over the destruction, since the pointers the cache gave out end with it.
// A holder of an old key gets null, and as the reloaded file has a new key, the old one cannot
// come to mean another animation.
TEST_F(SamLoaderTest, KeysAreNotReusedAfterTheCacheIsDestroyed)
{
    testsupport::TempDir dir("sam-keys");
    const auto good = dir.path() / "good.sam";
    smallValidFile().writeTo(good);
    ASSERT_NE(SamAnim::FindAnimation(good.string()), nullptr);
    const SamAnim::AnimationKey old = SamAnim::GetAnimationKey(good.string());
    SamAnim::DestroyAnimations();
    EXPECT_EQ(SamAnim::FindAnimationByKey(old), nullptr);
    ASSERT_NE(SamAnim::FindAnimation(good.string()), nullptr);
    EXPECT_NE(SamAnim::GetAnimationKey(good.string()), old);
}
