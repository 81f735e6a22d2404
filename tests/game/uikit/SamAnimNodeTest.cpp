// The player node: drawing with key colours and mirroring (pixels read
// back), looping on the engine's clock, finish callbacks that replay or
// remove, pool growth, sprite reports and image replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/SamAnimNode.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Node.h"

using testsupport::Pixel;
using uikittest::SamFileBuilder;

namespace {

// The files store lengths in twips, 20 to a pixel, so sizes and translations below are written as
// pixels times kTwips: 200 * kTwips stores 4000 and comes back as a content width of 200.
constexpr int kTwips = 20;

// Tests write a small animation file, make a node from it through placed() and step the engine by
// hand with frame(). File coordinates run down from the top while screen probes run up from the
// bottom, so a sprite at file y 20..60 in a 100-pixel-high animation covers screen y 40..80.
class SamAnimNodeTest : public uikittest::UikitFixture {
protected:
    // 12 fps, 200 x 100 pixels, sections "01" 0..9 and "02" 10..19.
    // Object 1: white, green key, centred at (40, 60) on screen.
    // Object 2: white, blue key, centred at (140, 60).
    // Object 3: red, centred at (40, 20).
    std::string keyedAnimation()
    {
        // Records have to be appended in reading order: header, image count and images, frame
        // count, then one record per frame. The builder does not check a count against the entries
        // that follow it.
        SamFileBuilder f;
        // The first image is stored with a folder in its name, while the transform callback test
        // asks for it as plain "white_8x8.png".
        f.header(12, 0, 0, 200 * kTwips, 100 * kTwips).i16(2).image("Animations/white_8x8.png", 8, 8).image("red_8x8.png", 8, 8);
        f.i16(20);
        // Bits 0x02, 0x04 and 0x08 announce an add list, a move list and a section label, which
        // must follow in that order; each list starts with its own one-byte count.
        f.flags(0x02 | 0x04 | 0x08).u8(3).add(1, 0).add(2, 0).add(3, 1).u8(3);
        // Scale 5 makes the 8-pixel image 40 wide, so from (20, 20) it spans 20..60 both ways and
        // its centre lands at (40, 100 - 40 = 60) on screen. The pure green colour of the move is
        // what makes it a green key sprite.
        f.moveScaled(1, 5.0, 20 * kTwips, 20 * kTwips, 0, 255, 0, 255);
        f.moveScaled(2, 5.0, 120 * kTwips, 20 * kTwips, 0, 0, 255, 255);
        f.moveScaled(3, 5.0, 20 * kTwips, 60 * kTwips, 255, 255, 255, 255);
        f.str("01");
        // Frames without lists leave the objects as they stand, so all twenty frames show the same
        // picture and pixel checks do not depend on the frame reached. Each still needs its flags
        // byte, because 20 frames were announced.
        for (int i = 1; i < 20; ++i) {
            if (i == 10)
                f.flags(0x08).str("02");
            else
                f.flags(0);
        }
        return write(f, "keyed.sam");
    }

    // n objects of image 0 on one frame, one section "01".
    std::string manySprites(int n)
    {
        SamFileBuilder f;
        f.header(12, 0, 0, 200 * kTwips, 100 * kTwips).i16(1).image("white_8x8.png", 8, 8).i16(2);
        // The add count is a single byte, so n must stay within 255: 256 would be written as 0 and
        // the adds after it read as something else. Without a move list the sprites stay unscaled
        // at the file's origin.
        f.flags(0x02 | 0x08).u8(n);
        for (int i = 0; i < n; ++i)
            f.add(i, 0);
        f.str("01");
        // A second, empty frame stretches section "01" to frames 0..1.
        f.flags(0);
        return write(f, "many.sam");
    }

    // Anchor and position at zero make the node's bottom-left corner the screen's origin, so probe
    // coordinates can be worked out from the file alone.
    SamAnim::SamAnimNode* placed(const std::string& file)
    {
        SamAnim::SamAnimNode* node = SamAnim::SamAnimNode::create(file);
        // ASSERT_NE needs a function returning void, so a failure is only recorded here and null
        // is handed back; callers assert again before they use the node.
        EXPECT_NE(node, nullptr);
        if (node) {
            node->setAnchorPoint(kiln::Vec2(0, 0));
            node->setPosition(kiln::Vec2(0, 0));
        }
        return node;
    }
};

} // namespace

TEST_F(SamAnimNodeTest, CreateFailsForFilesThatDoNotLoad)
{
    EXPECT_EQ(SamAnim::SamAnimNode::create((_dir.path() / "none.sam").string()), nullptr);
    SamFileBuilder bad;
    // The last argument replaces the builder's default version of 1.
    bad.header(12, 0, 0, 20, 20, 2);
    EXPECT_EQ(SamAnim::SamAnimNode::create(write(bad, "v2.sam")), nullptr);
}

TEST_F(SamAnimNodeTest, SizeStateAndKeyScan)
{
    // No scene is run here: size, key scan and section choice have to work straight after create,
    // before any frame is drawn.
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize().width, 200.0f);
    EXPECT_EQ(node->getContentSize().height, 100.0f);
    EXPECT_EQ(node->GetPlayState(), 0);
    EXPECT_TRUE(node->HasGreenKeySprites());
    EXPECT_TRUE(node->HasBlueKeySprites());
    EXPECT_FALSE(node->PlaySection("", true));
    EXPECT_EQ(node->GetPlayState(), 0);
    EXPECT_TRUE(node->PlaySection("02", false));
    // Section "02" begins at the label on frame 10, so selecting it moves the node there at once,
    // without an update.
    EXPECT_EQ(node->GetCurrentFrame(), 10);
    EXPECT_EQ(node->GetCurrentSection(), "02");
}

TEST_F(SamAnimNodeTest, KeyColoursTintAndAreInvisibleUntilSet)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    ASSERT_TRUE(node->PlaySection("01", true));
    // The red sprite is the control: it proves the node is drawn, so black at the other two points
    // means hidden key sprites and not an empty frame.
    expectPixelsOfNextFrame({
        {40, 60, testsupport::kBlack, "green key before any colour: transparent"},
        {140, 60, testsupport::kBlack, "blue key before any colour: transparent"},
        {40, 20, testsupport::kRed, "plain sprite"},
    });
    node->SetSpriteColor(kiln::Color3B(255, 255, 0));
    node->SetSecondSpriteColor(kiln::Color3B(255, 0, 255));
    // A faded node keeps its key colours' full alpha.
    node->setOpacity(128);
    // At opacity 128 a faded yellow would read back at about half brightness; the full colour is
    // expected.
    expectPixelsOfNextFrame({
        {40, 60, testsupport::kYellow, "green key takes the first colour"},
        {140, 60, testsupport::kMagenta, "blue key takes the second colour"},
    });
}

TEST_F(SamAnimNodeTest, FlipXMirrorsAcrossTheNodeWidth)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    node->PlaySection("01", false);
    // Mirroring maps x to 200 - x, so the red sprite's centre moves from 40 to 160. Its span
    // 20..60 becomes 140..180, which leaves the old place empty.
    node->SetFlipX(true);
    expectPixelsOfNextFrame({
        {160, 20, testsupport::kRed, "mirrored sprite"},
        {40, 20, testsupport::kBlack, "original place empty"},
    });
}

TEST_F(SamAnimNodeTest, NothingIsDrawnForAnUnknownSectionUntilAKnownOnePlays)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    node->PlaySection("01", true);
    // The failed call also ends the display of "01", which was playing: an unknown name hides the
    // node instead of leaving the old section on screen.
    EXPECT_FALSE(node->PlaySection("nope", true));
    expectPixelsOfNextFrame({{40, 20, testsupport::kBlack, "unknown section: hidden"}});
    EXPECT_TRUE(node->PlaySection("02", true));
    expectPixelsOfNextFrame({{40, 20, testsupport::kRed, "known section: shown"}});
}

TEST_F(SamAnimNodeTest, LoopingSectionCallsBackEachTurnOnTheEngineClock)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    int turns = 0;
    std::vector<int> framesSeen;
    // The step loop below runs two seconds, which holds the turns at 0.75 s and 1.5 s; the third
    // would come at 2.25 s.
    ASSERT_TRUE(node->PlaySectionWithCallback("02", [&] { ++turns; }, true));
    // Section 10..19 at 12 fps turns every 9 frames: 0.75 s.
    for (int i = 0; i < 60 * 2; ++i) {
        frame(1.0 / 60);
        framesSeen.push_back(node->GetCurrentFrame());
    }
    EXPECT_EQ(turns, 2);
    for (int f : framesSeen) {
        EXPECT_GE(f, 10);
        // Reaching frame 19 ends the turn and wraps to frame 10 in the same update, so 18 is the
        // highest frame seen between updates.
        EXPECT_LE(f, 18) << "the last frame of a looping section is never shown";
    }
    EXPECT_EQ(node->GetPlayState(), 1);

    // The callback stays for later sections until cleared.
    ASSERT_TRUE(node->PlaySection("01", false));
    // One second covers the 0.75 s that "01" needs, and a section that does not loop ends just
    // once. It then rests on its last frame, 9, with play state 2 instead of the 1 seen while
    // looping.
    for (int i = 0; i < 60; ++i)
        frame(1.0 / 60);
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(node->GetPlayState(), 2);
    EXPECT_EQ(node->GetCurrentFrame(), 9);
    // An empty function clears the callback, so the count must stay at 3 after Resume.
    node->SetFinishCallback({});
    node->Resume();
    for (int i = 0; i < 30; ++i)
        frame(1.0 / 60);
    EXPECT_EQ(turns, 3);
}

TEST_F(SamAnimNodeTest, SkipNextAdvanceSwallowsOneLongFrame)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    node->PlaySection("01", false);
    node->SkipNextAdvance();
    // Half a second would advance 6 frames at 12 fps, but the whole step is dropped. The skip is
    // used up by it: the next 0.25 s counts in full and gives 0.25 * 12 = 3.
    frame(0.5);
    EXPECT_EQ(node->GetCurrentFrame(), 0);
    frame(0.25);
    EXPECT_EQ(node->GetCurrentFrame(), 3);
}

TEST_F(SamAnimNodeTest, FinishCallbackMayPlayAnotherSectionOrReplaceItself)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    std::vector<std::string> log;
    // The outer callback reaches log and node through its own captures, so it must stay alive
    // until its last line even though the nested call has already put another callback in its
    // place.
    ASSERT_TRUE(node->PlaySectionWithCallback(
        "01",
        [&] {
            log.push_back("end 01");
            // Replacing the callback that is running must not destroy it mid-call.
            node->PlaySectionWithCallback("02", [&] { log.push_back("end 02"); }, false);
            log.push_back("after replay");
        },
        false));
    for (int i = 0; i < 60 * 3; ++i)
        frame(1.0 / 60);
    // "after replay" before "end 02" shows that starting a section does not run its callback on
    // the spot; that comes from a later update, when "02" reaches its end.
    EXPECT_EQ(log, (std::vector<std::string>{"end 01", "after replay", "end 02"}));
    EXPECT_EQ(node->GetCurrentSection(), "02");
}

TEST_F(SamAnimNodeTest, NodeThatRemovesItselfSurvivesUntilItsUpdateIsOver)
{
    kiln::Node* holder = kiln::Node::create();
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    holder->addChild(node);
    runScene({holder});
    bool called = false;
    node->PlaySectionWithCallback(
        "01",
        [&] {
            called = true;
            // This drops the holder's reference while the node is still inside its own update.
            // After it the test no longer touches node and checks through holder instead.
            node->removeFromParentAndCleanup(true);
        },
        false);
    for (int i = 0; i < 60 * 2; ++i)
        frame(1.0 / 60);
    EXPECT_TRUE(called);
    EXPECT_EQ(holder->getChildrenCount(), 0);

    SamAnim::SamAnimNode* once = placed(keyedAnimation());
    holder->addChild(once);
    int calls = 0;
    once->SetFinishCallback([&] { ++calls; });
    // This call takes no callback, so the one set beforehand must still run, once, before the node
    // leaves its parent.
    ASSERT_TRUE(once->PlaySectionOnceAndRemove("02"));
    for (int i = 0; i < 60 * 2; ++i)
        frame(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(holder->getChildrenCount(), 0);
}

TEST_F(SamAnimNodeTest, PoolsGrowWhileDrawingWithoutMovingQueuedQuads)
{
    SamAnim::SamAnimNode* node = placed(manySprites(40));
    ASSERT_NE(node, nullptr);
    // The pool starts at 16 quads; forty sprites need it to double to 32 and then 64. Quads
    // already queued for the renderer must stay where they are while that happens.
    EXPECT_EQ(node->GetPoolSize(), 16u);
    runScene({node});
    node->PlaySection("01", true);
    // All forty sprites sit on each other at the top-left corner; the frame
    // is rendered after the pools have grown twice, reading every quad.
    expectPixelsOfNextFrame({{4, 96, Pixel{255, 255, 255, 255}, "sprites drawn from grown pools"}});
    EXPECT_EQ(node->GetPoolSize(), 64u);
}

TEST_F(SamAnimNodeTest, TransformCallbacksReportDrawnQuadsOrNull)
{
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    runScene({node});
    node->PlaySection("01", true);
    std::vector<size_t> whiteCounts;
    bool missingWasNull = false;
    node->SetSpriteTransformCallback("white_8x8.png",
                                     [&](std::string name, const std::vector<SamAnim::SamAnimTransformation>* quads) {
                                         EXPECT_EQ(name, "white_8x8.png");
                                         whiteCounts.push_back(quads ? quads->size() : 0);
                                         if (quads) {
                                             // The white image is drawn twice, by objects 1 and 2,
                                             // and entry 0 is object 1: left edge 20, bottom edge
                                             // 100 - 60 = 40, width 8 * 5 = 40. Both are reported
                                             // although no key colour is set and they are
                                             // invisible.
                                             EXPECT_FLOAT_EQ((*quads)[0].bl.x, 20.0f);
                                             EXPECT_FLOAT_EQ((*quads)[0].bl.y, 40.0f);
                                             EXPECT_FLOAT_EQ((*quads)[0].size.width, 40.0f);
                                         }
                                     });
    node->SetSpriteTransformCallback("nowhere.png",
                                     [&](std::string, const std::vector<SamAnim::SamAnimTransformation>* quads) {
                                         missingWasNull = quads == nullptr;
                                     });
    frame();
    ASSERT_FALSE(whiteCounts.empty());
    // The callback may have run for more than one frame, so the latest report is checked.
    EXPECT_EQ(whiteCounts.back(), 2u);
    EXPECT_TRUE(missingWasNull);
}

TEST_F(SamAnimNodeTest, ReplaceSpriteLooksOnlyAtTheNodesOwnImages)
{
    // Another cached animation draws "white_8x8.png"; ours only "red_8x8.png".
    SamAnim::SamAnimNode* other = placed(manySprites(1));
    SamFileBuilder f;
    // The image count is 1 and so is the frame count; the single frame places the red sprite
    // centred at (40, 20) on screen.
    f.header(12, 0, 0, 200 * kTwips, 100 * kTwips).i16(1).image("red_8x8.png", 8, 8).i16(1);
    f.flags(0x02 | 0x04 | 0x08).u8(1).add(1, 0).u8(1).moveScaled(1, 5.0, 20 * kTwips, 60 * kTwips).str("01");
    SamAnim::SamAnimNode* node = placed(write(f, "red.sam"));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(node, nullptr);
    runScene({node});
    node->PlaySection("01", true);

    const size_t before = SamAnim::CountSpriteImages();
    node->ReplaceSprite("white_8x8.png", "blue_8x8.png");
    EXPECT_EQ(SamAnim::CountSpriteImages(), before) << "no image of ours has that name";
    expectPixelsOfNextFrame({{40, 20, testsupport::kRed, "unchanged"}});

    // Part of a name is enough to match: "_8x8.png" finds "red_8x8.png".
    node->ReplaceSprite("_8x8.png", "blue_8x8.png");
    expectPixelsOfNextFrame({{40, 20, testsupport::kBlue, "replaced by the blue frame"}});
    // The image is still found under its name from the file, although it already shows the blue
    // frame.
    node->ReplaceSprite("red_8x8.png", "no_such_frame.png");
    expectPixelsOfNextFrame({{40, 20, testsupport::kBlack, "a missing replacement hides the image"}});
}

TEST_F(SamAnimNodeTest, TintShowsOnlyOnOpaqueSpritesAndTranslucentOnesKeepTheirAlpha)
{
    // Two white sprites tinted red, one opaque and one at alpha 128.
    SamFileBuilder f;
    f.header(12, 0, 0, 200 * kTwips, 100 * kTwips).i16(1).image("white_8x8.png", 8, 8).i16(1);
    f.flags(0x02 | 0x04 | 0x08).u8(2).add(1, 0).add(2, 0).u8(2);
    f.moveScaled(1, 5.0, 20 * kTwips, 20 * kTwips, 255, 0, 0, 255);
    f.moveScaled(2, 5.0, 120 * kTwips, 20 * kTwips, 255, 0, 0, 128);
    f.str("01");
    SamAnim::SamAnimNode* node = placed(write(f, "tint.sam"));
    ASSERT_NE(node, nullptr);
    runScene({node});
    node->PlaySection("01", true);
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{40, 60}, {140, 60}});
    // Both pixels are indexed below, so a short read has to stop the test here.
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], testsupport::kRed) << "opaque: tinted";
    // Translucent: drawn white at half alpha over black.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pixels[1][static_cast<size_t>(k)], 128, 2) << k;
}

TEST_F(SamAnimNodeTest, ShutdownOrderLeavesNoDanglingImages)
{
    // The application frees the sprite images before the last nodes go:
    // neither the cache nor a node's replacement may touch them again.
    SamAnim::SamAnimNode* node = placed(keyedAnimation());
    ASSERT_NE(node, nullptr);
    // The extra reference keeps the node alive past removeFromParent, so that it is destroyed by
    // the release below, after the sprite images are gone.
    node->retain();
    node->ReplaceSprite("red_8x8.png", "blue_8x8.png");
    runScene({node});
    node->PlaySection("01", true);
    SamAnim::DestroySpriteImages();
    // Only the sprite images were destroyed. The animation itself is still cached and can be
    // looked up, with its image pointers set to null.
    for (const SamAnim::AnimationImage& image : SamAnim::FindAnimationByKey(node->GetCursor().animationKey)->images)
        EXPECT_EQ(image.spriteImage, nullptr);
    // Drawing must cope with those null images, and the last frame checks that nothing of the
    // destroyed node is still in use.
    frame();
    node->removeFromParent();
    node->release();
    frame();
}
