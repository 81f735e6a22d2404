// Cursors over cached animations: sections, advancing on time, and sampling
// of the current fractional frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/AnimationCursor.h"
#include "game/uikit/SamFileBuilder.h"
#include "support/TempDir.h"

using uikittest::SamFileBuilder;

namespace {

// Files are written to a temporary directory and opened through the real loader, then the cursor
// functions are called directly. No scene or engine clock takes part: tests pass the time step or
// set currentFrame by hand.
class SamCursorTest : public ::testing::Test {
protected:
    // The caches outlive a test, so they are emptied here to keep one test's animations from
    // reaching the next.
    void TearDown() override { uikittest::ResetAnimationCaches(); }

    // A second file in the same test needs its own name, since writing to the same path replaces
    // the first.
    std::string write(const SamFileBuilder& f, const std::string& name = "anim.sam")
    {
        const auto path = _dir.path() / name;
        f.writeTo(path);
        return path.string();
    }

    // 30 frames at 24 fps, sections "a" 0..9, "b" 10..19, "c" 20..24, "one" 25..25, "tail" 26..29.
    // Object 3 shows image 1 at x = 10 on frame 4 and 20 on frame 5 (pixels),
    // with alpha 255 then 0; on frame 6 it shows image 0.
    std::string timeline()
    {
        SamFileBuilder f;
        // Lengths are plain twips here, 20 to a pixel: a width of 2000 is 100 pixels, and the x
        // values 200 and 400 below are 10 and 20.
        f.header(24, 0, 0, 2000, 1000).i16(2).image("a.png", 8, 4).image("b.png", 6, 2).i16(30);
        for (int i = 0; i < 30; ++i) {
            int flags = 0;
            std::string label;
            if (i == 0 || i == 10 || i == 20 || i == 25 || i == 26) {
                flags |= 0x08;
                label = i == 0 ? "a" : i == 10 ? "b" : i == 20 ? "c" : i == 25 ? "one" : "tail";
            }
            if (i == 4) {
                // The object appears and gets its position in the same frame; the add list has to
                // be written before the move list.
                f.flags(flags | 0x02 | 0x04).u8(1).add(3, 1).u8(1).moveColour(3, 200, 0, 255, 255, 255, 255);
            } else if (i == 5) {
                f.flags(flags | 0x04).u8(1).moveColour(3, 400, 0, 255, 255, 255, 0);
            } else if (i == 6) {
                // Bit 0x01 announces a removal list, which comes before the adds. Removing object
                // 3 and adding it again is how its image changes from 1 to 0.
                f.flags(flags | 0x01 | 0x02).u8(1).i16(3).u8(1).add(3, 0);
            } else {
                f.flags(flags);
            }
            // The label closes the record, so it can only be written after the lists of the
            // branches above.
            if (flags & 0x08)
                f.str(label);
        }
        return write(f);
    }

    testsupport::TempDir _dir{"sam-cursor"};
};

// Returns the single item of the cursor's frame and fails the test if there is none or more than
// one. The walk's position is not part of the const cursor, so BeginDrawItems has to restart it
// before the first NextDrawItem.
SamAnim::DrawItem onlyItem(const SamAnim::AnimationCursor& cursor)
{
    SamAnim::BeginDrawItems();
    SamAnim::DrawItem item;
    EXPECT_TRUE(SamAnim::NextDrawItem(cursor, item));
    SamAnim::DrawItem extra;
    EXPECT_FALSE(SamAnim::NextDrawItem(cursor, extra));
    return item;
}

} // namespace

TEST_F(SamCursorTest, AdvancingThroughASection)
{
    SamAnim::AnimationCursor cursor = SamAnim::OpenCursor(timeline());
    ASSERT_TRUE(cursor.valid);
    EXPECT_EQ(cursor.frameRate, 24.0f);
    EXPECT_EQ(cursor.width, 100.0f);
    ASSERT_TRUE(SamAnim::SelectSection(cursor, "a"));

    struct Step {
        const char* what;
        float from;
        float dt;
        float expectedFrame;
        int expectedEnded; // -1: untouched
    };
    // Steps written as n / 24 advance n frames. Section "a" ends on reaching frame 9, and any
    // overshoot is held there: 2 + 29 = 31 still gives 9. From 3.2 to 3.9 the whole frame number
    // stays 3, so the flag is not written at all.
    const std::vector<Step> steps = {
        {"0.1 s from 0", 0.0f, 0.1f, 2.4f, 0},
        {"8.9 to 9.1 ends", 8.9f, 0.2f / 24.0f, 9.0f, 1},
        {"3.2 to 3.9 stays", 3.2f, 0.7f / 24.0f, 3.9f, -1},
        {"2 past 30 ends", 2.0f, 29.0f / 24.0f, 9.0f, 1},
        {"dt 0", 5.5f, 0.0f, 5.5f, -1},
    };
    for (const Step& step : steps) {
        // One cursor serves all the steps; its section stays selected and only the position is set
        // anew.
        cursor.currentFrame = step.from;
        bool ended = false;
        int sentinel = 7;
        // ended starts false; "untouched" is seen through a second flag run.
        SamAnim::AdvanceCursor(cursor, step.dt, ended);
        EXPECT_NEAR(cursor.currentFrame, step.expectedFrame, 1e-4) << step.what;
        if (step.expectedEnded >= 0) {
            EXPECT_EQ(ended, step.expectedEnded == 1) << step.what;
        }
        // Untouched means a preset true survives.
        cursor.currentFrame = step.from;
        bool preset = true;
        SamAnim::AdvanceCursor(cursor, step.dt, preset);
        if (step.expectedEnded == -1) {
            EXPECT_TRUE(preset) << step.what;
        }
        (void)sentinel;
    }
}

TEST_F(SamCursorTest, OneFrameSectionEndsOnTheTickThatCrossesTheNextFrame)
{
    SamAnim::AnimationCursor cursor = SamAnim::OpenCursor(timeline());
    ASSERT_TRUE(SamAnim::SelectSection(cursor, "one"));
    EXPECT_EQ(cursor.currentFrame, 25.0f);
    bool ended = false;
    // With first and last frame both 25, reaching the last frame cannot mark the end. 25.5 is
    // still inside; 26.1 crosses into frame 26, which ends the section and puts the cursor back on
    // 25.
    SamAnim::AdvanceCursor(cursor, 0.5f / 24.0f, ended);
    EXPECT_FALSE(ended);
    SamAnim::AdvanceCursor(cursor, 0.6f / 24.0f, ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(cursor.currentFrame, 25.0f);
}

TEST_F(SamCursorTest, SamplingInterpolatesPositionAndAlphaButNotAcrossImages)
{
    SamAnim::AnimationCursor cursor = SamAnim::OpenCursor(timeline());
    ASSERT_TRUE(SamAnim::SelectSection(cursor, "a"));

    // Image b is 6 x 2: centring adds (3, 1) after the object's own matrix.
    cursor.currentFrame = 4.25f;
    SamAnim::DrawItem item = onlyItem(cursor);
    // A quarter of the way from 10 to 20 is 12.5, and the centring offset of 3 is added after
    // that.
    EXPECT_FLOAT_EQ(item.matrix.at(0, 2), 12.5f + 3.0f);
    EXPECT_FLOAT_EQ(item.matrix.at(1, 2), 1.0f);

    cursor.currentFrame = 4.5f;
    item = onlyItem(cursor);
    // Halfway from 255 to 0 is 127.5, which rounds up to 128.
    EXPECT_EQ(item.color.a, 128);
    EXPECT_EQ(item.color.r, 255);

    // Frame 5 -> 6 changes the image of object 3: no interpolation.
    cursor.currentFrame = 5.75f;
    item = onlyItem(cursor);
    // Frame 5 is used unblended: x stays 20, with image b's offset, and alpha stays 0. A fully
    // transparent object still yields an item.
    EXPECT_FLOAT_EQ(item.matrix.at(0, 2), 20.0f + 3.0f);
    EXPECT_EQ(item.color.a, 0);
}

TEST_F(SamCursorTest, UnknownSectionInvalidatesUntilAKnownOneIsSelected)
{
    SamAnim::AnimationCursor cursor = SamAnim::OpenCursor(timeline());
    ASSERT_TRUE(SamAnim::SelectSection(cursor, "a"));
    // Object 3 is visible on frame 4, so the empty walk below comes from the failed selection and
    // not from an empty frame.
    cursor.currentFrame = 4.0f;
    EXPECT_FALSE(SamAnim::SelectSection(cursor, "nope"));
    EXPECT_FALSE(cursor.valid);
    SamAnim::BeginDrawItems();
    SamAnim::DrawItem item;
    EXPECT_FALSE(SamAnim::NextDrawItem(cursor, item));
    // An invalid cursor can still be asked about its sections. Names are case-sensitive, and
    // selecting a known one makes the cursor valid again at that section's first frame.
    EXPECT_TRUE(SamAnim::CursorHasSection(cursor, "b"));
    EXPECT_FALSE(SamAnim::CursorHasSection(cursor, "B"));
    EXPECT_TRUE(SamAnim::SelectSection(cursor, "b"));
    EXPECT_TRUE(cursor.valid);
    EXPECT_EQ(cursor.currentFrame, 10.0f);
}

TEST_F(SamCursorTest, EmptyAnimationsAndStrayFramesNeverIndexOutsideTheFrameList)
{
    // No frames at all: the cursor opens, ends its empty section, draws nothing.
    SamFileBuilder empty;
    empty.header(24, 0, 0, 200, 200).i16(0).i16(0);
    SamAnim::AnimationCursor cursor = SamAnim::OpenCursor(write(empty, "empty.sam"));
    ASSERT_TRUE(cursor.valid);
    SamAnim::DrawItem item;
    SamAnim::BeginDrawItems();
    EXPECT_FALSE(SamAnim::NextDrawItem(cursor, item));
    bool ended = false;
    // With no frames there is nothing to advance through, so the section reports its end. The walk
    // is repeated afterwards, because the new position must not index the empty list either.
    SamAnim::AdvanceCursor(cursor, 1.0f, ended);
    EXPECT_TRUE(ended);
    SamAnim::BeginDrawItems();
    EXPECT_FALSE(SamAnim::NextDrawItem(cursor, item));

    // A frame number past the end (a hand-moved cursor) draws nothing.
    SamAnim::AnimationCursor other = SamAnim::OpenCursor(timeline());
    other.currentFrame = 4000.0f;
    SamAnim::BeginDrawItems();
    EXPECT_FALSE(SamAnim::NextDrawItem(other, item));
    // A negative frame number is covered by the same rule.
    other.currentFrame = -3.0f;
    SamAnim::BeginDrawItems();
    EXPECT_FALSE(SamAnim::NextDrawItem(other, item));
}

TEST_F(SamCursorTest, ImageIndexOutsideTheTableGivesAnItemWithoutImage)
{
    SamFileBuilder f;
    // The table holds only image 0, while the object asks for image 7.
    f.header(24, 0, 0, 200, 200).i16(1).image("a.png", 4, 4).i16(1).flags(0x02).u8(1).add(1, 7);
    SamAnim::AnimationCursor cursor = SamAnim::OpenCursor(write(f, "stray.sam"));
    ASSERT_TRUE(cursor.valid);
    SamAnim::DrawItem item = onlyItem(cursor);
    // The item is still handed out, so whoever draws it has to check spriteImage for null. Its x
    // stays 0 because without an image there is no size to centre by.
    EXPECT_EQ(item.spriteImage, nullptr);
    EXPECT_FLOAT_EQ(item.matrix.at(0, 2), 0.0f);
}

TEST(SamMatrixTest, ProductsAndLerps)
{
    SamAnim::AffineMatrix a;
    a.at(0, 0) = 2.0f;
    a.at(0, 2) = 5.0f;
    SamAnim::AffineMatrix b;
    b.at(1, 1) = 3.0f;
    b.at(0, 2) = 1.0f;
    b.at(1, 2) = 4.0f;
    // The product applies b first and then a. The other order would give 5 + 1 = 6 for the x
    // translation instead of 7.
    const SamAnim::AffineMatrix p = SamAnim::AffineMatrix::MultiplyAffine(a, b);
    EXPECT_FLOAT_EQ(p.at(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(p.at(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(p.at(0, 2), 7.0f); // 5 + 2 x 1
    EXPECT_FLOAT_EQ(p.at(1, 2), 4.0f);
    // Entries that were not set come from the identity, so (0, 0) blends 2 and 1 to 1.5, and x
    // blends 5 and 1 to 3.
    const SamAnim::AffineMatrix l = SamAnim::AffineMatrix::Lerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(l.at(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(l.at(0, 2), 3.0f);
    // Halves round up in each channel: 127.5 becomes 128 and 0.5 becomes 1.
    EXPECT_EQ(SamAnim::TintColor::Lerp({0, 0, 0, 255}, {255, 100, 1, 0}, 0.5f), (SamAnim::TintColor{128, 50, 1, 128}));
}
