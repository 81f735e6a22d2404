// Armature records and the XML description reader: the numbers the format
// gives (angle and axis conventions, blend modes, colour factors, frame
// indices), files read once and unloaded cleanly, and records in use kept
// alive.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/SourcePaths.h"
#include "ui/UIFixture.h"
#include "kiln/studio/armature/AnimationData.h"
#include "kiln/studio/armature/ArmatureData.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/ArmatureDisplayData.h"
#include "kiln/studio/armature/DataReaderHelper.h"
#include "kiln/studio/armature/FrameData.h"
#include "kiln/studio/armature/SpriteDisplayData.h"
#include "kiln/studio/armature/TextureData.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace {

using namespace kilnstudio;

constexpr float kPi = 3.14159265f;

TEST(ArmatureRecordsTest, DefaultsCopiesAndDifferences)
{
    FrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.tweened);
    EXPECT_EQ(frame.blendFunc.src, 770u);
    EXPECT_EQ(frame.blendFunc.dst, 771u);
    EXPECT_TRUE(MovementData().loop);
    EXPECT_EQ(TextureData().pivotX, 0.5f);
    EXPECT_FLOAT_EQ(ArmatureData().dataVersion, 0.1f);

    FrameData source;
    source.easingParams = {1, 2, 3};
    source.easingParamCount = 3;
    source.duration = 7;
    source.frameIndex = 40;
    source.eventName = "hit";
    // Set to a value other than the source's 40, so that a copied index would show.
    frame.frameIndex = 5;
    frame.copyFrom(&source);
    EXPECT_EQ(frame.easingParams, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(frame.duration, 7);
    EXPECT_EQ(frame.frameIndex, 5) << "the index is not copied";
    // The event name stays behind as well: the source has "hit", the copy has none.
    EXPECT_TRUE(frame.eventName.empty());
    // Copying onto itself keeps everything.
    frame.copyFrom(&frame);
    EXPECT_EQ(frame.easingParams.size(), 3u);
    EXPECT_EQ(frame.duration, 7);

    // The first row goes from 3 to -3, a difference of -6. With the limit on, a full turn is added
    // and the short way remains: -6 + 6.2831853 = 0.2831853. With it off, -6 stands. In the last
    // row the one extra rotation adds a full turn that the limit must not take away again.
    const struct {
        float fromSkew, toSkew;
        bool limit;
        float rotations;
        float expected;
    } cases[] = {
        {3.0f, -3.0f, true, 0, 0.2831853f},
        {3.0f, -3.0f, false, 0, -6.0f},
        {0.0f, 1.0f, true, 1, 1.0f + 2 * kPi},
    };
    for (const auto& c : cases) {
        BaseData from, to, difference;
        from.skewX = c.fromSkew;
        to.skewX = c.toSkew;
        to.tweenRotations = c.rotations;
        difference.setToDifference(&from, &to, c.limit);
        EXPECT_NEAR(difference.skewX, c.expected, 1e-5) << c.fromSkew << " to " << c.toSkew;
    }
    BaseData from, to, difference;
    // Colours are compared only once a record uses them. With the flag off on both sides the
    // difference stays 0 despite the 10; setting it on one side is enough to turn the comparison
    // on.
    to.r = 10;
    difference.setToDifference(&from, &to, false);
    EXPECT_FALSE(difference.useColor);
    EXPECT_EQ(difference.r, 0);
    from.useColor = true;
    difference.setToDifference(&from, &to, false);
    EXPECT_TRUE(difference.useColor);
    // Differences are signed: r starts at 255, so going to 10 gives -245.
    EXPECT_EQ(difference.r, 10 - 255);
}

TEST(ArmatureRecordsTest, ReplacingANameReleasesTheOldRecordOnly)
{
    ArmatureData armature;
    auto* first = new BoneData();
    first->name = "b";
    auto* second = new BoneData();
    second->name = "b";
    // The armature takes a reference of its own, bringing the count to 2; the retain below makes
    // it 3.
    armature.addBone(first);
    first->retain();  // a holder of our own
    armature.addBone(second);
    EXPECT_EQ(armature.getBone("b"), second);
    // Replacing the record gave up the armature's reference only, taking the count from 3 to 2.
    // The two releases that follow return the remaining ones, after which first must not be
    // touched.
    EXPECT_EQ(first->getReferenceCount(), 2u) << "our reference and the creator's";
    first->release();
    first->release();
    second->release();
    // By now the armature holds the only reference to this bone. Letting go of the old entry
    // before retaining the new one would destroy the very record being added.
    armature.addBone(armature.getBone("b")) /* the same record again is safe */;
    EXPECT_EQ(armature.getBone("b"), second);

    AnimationData animation;
    for (int i = 0; i < 2; ++i) {
        auto* movement = new MovementData();
        movement->name = "walk";
        animation.addMovement(movement);
        movement->release();
    }
    EXPECT_EQ(animation.getMovementCount(), 1);
    // The list of names grows with each add, even when the record replaces one of the same name,
    // so its length is not the number of movements.
    EXPECT_EQ(animation.movementNames.size(), 2u);
}

// Gives each test a freshly read hero.xml and takes its records out of the shared manager again,
// so that changes made by one test do not reach the next.
class ArmatureXmlTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({testsupport::fixturesFolder() / "studio" / "armature"});
        ArmatureDataManager::getInstance()->loadConfigFile("hero.xml");
    }
    void TearDown() override
    {
        // Without this the file would count as read, and the next SetUp would find the old records
        // instead of reading it again.
        ArmatureDataManager::getInstance()->unloadConfigFile("hero.xml");
        UIFixture::TearDown();
    }
};

TEST_F(ArmatureXmlTest, XmlGivesTheFormatsNumbers)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* armature = manager->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->bones.size(), 3u);
    BoneData* arm = armature->getBone("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parentName, "body");
    EXPECT_EQ(arm->zOrder, 2);
    ASSERT_EQ(arm->displays.size(), 2);
    // Displays are held through their base type, and the reader picks the class for each one. The
    // cast tells an armature shown inside the bone, here "sword", from a plain sprite.
    EXPECT_NE(dynamic_cast<ArmatureDisplayData*>(arm->displays.at(0)), nullptr);
    EXPECT_EQ(arm->displays.at(0)->displayName, "sword");
    EXPECT_NE(dynamic_cast<SpriteDisplayData*>(arm->displays.at(1)), nullptr);

    AnimationData* animation = manager->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    MovementData* walk = animation->getMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->duration, 8);
    EXPECT_EQ(walk->transitionFrames, 2);
    EXPECT_EQ(walk->tweenFrames, 8);
    EXPECT_TRUE(walk->loop);
    EXPECT_EQ(walk->easing, 0) << "NaN is linear";
    EXPECT_FALSE(animation->getMovement("idle")->loop);

    MovementBoneData* body = walk->getMovementBone("body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->delay, -0.5f);
    EXPECT_FLOAT_EQ(walk->getMovementBone("arm")->delay, -0.5f);
    ASSERT_EQ(body->frames.size(), 3) << "two frames and the repeated last pose";
    FrameData* first = body->getFrame(0);
    EXPECT_EQ(first->frameIndex, 0);
    EXPECT_FLOAT_EQ(first->y, -10.0f) << "y points down in the file";
    // The angle is stored in radians: 1.5707963 is 90 degrees.
    EXPECT_NEAR(first->skewX, 1.5707963f, 1e-6);
    EXPECT_NEAR(first->skewY, -1.5707963f, 1e-6);
    EXPECT_EQ(first->easing, 3) << "2 is stored as 3";
    EXPECT_EQ(first->blendFunc.src, 770u);
    EXPECT_EQ(first->blendFunc.dst, 1u);
    EXPECT_TRUE(first->useColor);
    EXPECT_EQ(first->a, 254);
    EXPECT_EQ(first->r, 127);
    EXPECT_EQ(first->g, 51);
    EXPECT_EQ(first->b, 254);
    EXPECT_EQ(first->eventName, "step");
    FrameData* second = body->getFrame(1);
    // A frame's index is the sum of the durations before it. The first frame lasts 3, so the
    // second starts at 3; it lasts 5, which gives the track its duration of 8.
    EXPECT_EQ(second->frameIndex, 3);
    EXPECT_EQ(second->easing, 1);
    EXPECT_EQ(second->blendFunc.src, 1u);
    EXPECT_EQ(second->blendFunc.dst, 771u);
    EXPECT_FLOAT_EQ(body->duration, 8.0f);
    FrameData* last = body->getFrame(2);
    // The repeated pose sits where the durations end, at 3 + 5 = 8, and takes over the x of 4 from
    // the frame before it.
    EXPECT_EQ(last->frameIndex, 8);
    EXPECT_FLOAT_EQ(last->x, 4.0f);
    // An index past the last frame gives null, so callers can probe without knowing the count.
    EXPECT_EQ(body->getFrame(3), nullptr);

    // The arm's frames are expressed in the space of the body frame that
    // covers their start: frame 0 in body frame 0, frame 1 (start 4) in
    // body frame 1 (frames 3 to 8).
    MovementBoneData* armTrack = walk->getMovementBone("arm");
    ASSERT_EQ(armTrack->frames.size(), 3);
    // Starts as the arm's own pose and is rewritten in place by makeRelativeToParent. The parent
    // pose is the one of body frame 1. As the expectation goes through that helper too, what is
    // pinned here is the choice of parent frame and the values fed in, not the helper's
    // arithmetic.
    BaseData expected;
    expected.y = 20;
    BaseData parentPose;
    parentPose.x = 4;
    parentPose.y = -10;
    parentPose.skewX = 3.0f;
    TransformHelp::makeRelativeToParent(expected, parentPose);
    EXPECT_NEAR(armTrack->getFrame(1)->x, expected.x, 1e-3);
    EXPECT_NEAR(armTrack->getFrame(1)->y, expected.y, 1e-3);
    EXPECT_EQ(armTrack->getFrame(1)->movementName, "swing");

    TextureData* texture = manager->getTextureData("body");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.75f);
    ASSERT_EQ(texture->contours.size(), 1);
    ASSERT_EQ(texture->contours.at(0)->vertices.size(), 3u);
    EXPECT_EQ(texture->contours.at(0)->vertices[2], kiln::Vec2(32, -16));
    TextureData* flat = manager->getTextureData("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->pivotX, 0.5f) << "a width of 0 keeps the default pivot";
    EXPECT_EQ(flat->pivotY, 0.5f);
}

TEST_F(ArmatureXmlTest, AnglesUnwrapAndBadValuesStayInRange)
{
    ArmatureLoadContext context;
    // The records are filed under this name even though no such file exists, which lets the unload
    // at the end remove them.
    context.fileName = "inline.xml";
    // The two kX values are 3 and -3 radians written in degrees. The first duration is the largest
    // int, so that adding the second one, 5, goes beyond the range.
    DataReaderHelper::getInstance()->readXmlDescription(R"(<s version="1.0"><animations><animation name="spin">
        <mov name="m"><b name="b"><f kX="171.88733853924697" dr="2147483647"/><f kX="-171.88733853924697" dr="5">
        <colorTransform a="999" aM="100" r="-50" rM="0"/></f></b></mov></animation></animations>
        <TextureAtlas><SubTexture name="odd" pX="1" width="0" height="nan"/></TextureAtlas></s>)",
                                                        context);
    AnimationData* spin = ArmatureDataManager::getInstance()->getAnimationData("spin");
    ASSERT_NE(spin, nullptr);
    MovementBoneData* track = spin->getMovement("m")->getMovementBone("b");
    // Two frames from the text plus the repeated last pose.
    ASSERT_EQ(track->frames.size(), 3);
    // From 3 to -3 the track would turn by 6 radians, more than half a circle. The earlier angle
    // is therefore moved by a full turn to about -3.283, which leaves a step of only 0.283 to its
    // neighbour.
    EXPECT_NEAR(track->getFrame(0)->skewX, 3.0f - 2 * kPi, 1e-4);
    EXPECT_NEAR(track->getFrame(1)->skewX, -3.0f, 1e-4);
    EXPECT_EQ(track->getFrame(1)->frameIndex, 2147483647) << "clamped, not wrapped";
    EXPECT_EQ(track->getFrame(1)->a, 255) << "clamped to 255";
    EXPECT_EQ(track->getFrame(1)->r, 0) << "clamped to 0";
    EXPECT_GE(track->duration, 2147483647.0f) << "summed wide";
    // The repeated pose would start at the largest int plus 5, so it is held at the limit like the
    // frame before it.
    EXPECT_EQ(track->getFrame(2)->frameIndex, 2147483647);
    TextureData* odd = ArmatureDataManager::getInstance()->getTextureData("odd");
    ASSERT_NE(odd, nullptr);
    // A pivot is a fraction of the texture's size. With pX 1 and a width of 0 there is nothing to
    // divide by, so the default stays.
    EXPECT_EQ(odd->pivotX, 0.5f);
    // The height is not a number; it must not carry over into the pivot.
    EXPECT_TRUE(std::isfinite(odd->pivotY));
    ArmatureDataManager::getInstance()->unloadConfigFile("inline.xml");
    EXPECT_EQ(ArmatureDataManager::getInstance()->getAnimationData("spin"), nullptr);
}

TEST_F(ArmatureXmlTest, FilesAreReadOnceAndUnloadWithoutFreeingDataInUse)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* held = manager->getArmatureData("hero");
    ASSERT_NE(held, nullptr);
    held->retain();  // an armature built from it holds it so
    // Read once: a second load changes nothing.
    manager->loadConfigFile("hero.xml");
    // A second read would have replaced the record. As held is still referenced, a new record
    // could not have the same address, so comparing pointers is conclusive.
    EXPECT_EQ(manager->getArmatureData("hero"), held);
    EXPECT_EQ(manager->getConfigFileEntry("hero.xml").armatureNames.size(), 1u);

    // Unloading removes the file's armature, animation and textures from the manager, but only
    // gives up the manager's references. The armature kept by held survives together with its
    // bones.
    manager->unloadConfigFile("hero.xml");
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager->getAnimationData("hero"), nullptr);
    EXPECT_EQ(manager->getTextureData("body"), nullptr);
    EXPECT_EQ(held->getBone("body")->name, "body") << "still alive for its holder";
    // Balances the retain above; held must not be used after this.
    held->release();

    // Forgotten on unload: the file reads again.
    manager->loadConfigFile("hero.xml");
    EXPECT_NE(manager->getArmatureData("hero"), nullptr);
    // Unknown extensions read nothing, whatever the case of the name.
    for (const char* name : {"hero.XML", "hero.txt", "hero"})
        manager->loadConfigFile(name);
    // The extension is matched with its case, so hero.XML is not taken for an XML file, and asking
    // for its entry gives an empty one.
    EXPECT_EQ(manager->getConfigFileEntry("hero.XML").armatureNames.size(), 0u);
    for (const char* name : {"hero.XML", "hero.txt", "hero"})
        manager->unloadConfigFile(name);
}

} // namespace
