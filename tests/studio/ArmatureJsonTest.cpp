// The JSON form of armature descriptions: content scale, radians as they
// are, displays of every kind, format-version switches, sprite sheets loaded
// with the description, and colours kept in range.
#include <gtest/gtest.h>

#include <string>

#include "support/SourcePaths.h"
#include "ui/UIFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/ArmatureDisplayData.h"
#include "kiln/studio/armature/DataReaderHelper.h"
#include "kiln/studio/armature/ParticleDisplayData.h"
#include "kiln/studio/armature/SpriteDisplayData.h"

namespace {

using namespace kilnstudio;

constexpr float kJsonPi = 3.14159265f;

// Each test starts with the fixture description loaded into the one shared ArmatureDataManager and
// ends with it unloaded. The manager outlives the tests, so records left behind by one would be
// found by the next and could hide a failed load.
class ArmatureJsonTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // The search folder has to be set before the load below, because the description is named
        // relative to the studio fixtures folder.
        searchIn({testsupport::fixturesFolder() / "studio"});
        ArmatureDataManager::getInstance()->loadConfigFile("armature/jhero.ExportJson");
    }
    void TearDown() override
    {
        // The JSON form registers everything under the empty path.
        ArmatureDataManager::getInstance()->unloadConfigFile("");
        // The file's own path is unloaded as well, so nothing kept under either key reaches the
        // next test.
        ArmatureDataManager::getInstance()->unloadConfigFile("armature/jhero.ExportJson");
        UIFixture::TearDown();
    }
};

TEST_F(ArmatureJsonTest, JsonGivesTheFormatsNumbers)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* hero = manager->getArmatureData("jhero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->dataVersion, 0.1f) << "no version reads as 0.1";
    BoneData* body = hero->getBone("body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->x, 20.0f) << "content scale 2";
    EXPECT_FLOAT_EQ(body->skewX, 0.5f) << "radians as they are";
    // This assertion stops the test, so the at(0) to at(2) calls below cannot run past the end of
    // the list.
    ASSERT_EQ(body->displays.size(), 3);
    auto* skin = dynamic_cast<SpriteDisplayData*>(body->displays.at(0));
    ASSERT_NE(skin, nullptr);
    EXPECT_FLOAT_EQ(skin->skinData.x, 2.0f);
    EXPECT_FLOAT_EQ(skin->skinData.scaleX, 3.0f) << "scales are not scaled";
    EXPECT_FLOAT_EQ(skin->skinData.skewX, 1.0f) << "skin skews default to 1";
    // The cast checks which kind of display data the reader created. The name begins with
    // "armature/", the folder of the description itself, so the particle file can be found from
    // the same search path.
    auto* particle = dynamic_cast<ParticleDisplayData*>(body->displays.at(1));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->displayName, "armature/fx/fire.plist");
    // A display of a kind the reader does not know still takes its place in the list, as sprite
    // data with its type number and an empty name. Dropping it would shift the index of each
    // display after it, and key frames choose displays by index.
    auto* unknown = dynamic_cast<SpriteDisplayData*>(body->displays.at(2));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->displayType, 7);
    EXPECT_TRUE(unknown->displayName.empty());
    EXPECT_NE(dynamic_cast<ArmatureDisplayData*>(hero->getBone("arm")->displays.at(0)), nullptr);

    // Format 1.1 reads colours, kept within 0..255.
    BoneData* tinted = manager->getArmatureData("jhero_new")->getBone("tinted");
    ASSERT_NE(tinted, nullptr);
    EXPECT_TRUE(tinted->useColor);
    EXPECT_EQ(tinted->a, 128);
    EXPECT_EQ(tinted->r, 255);
    EXPECT_EQ(tinted->g, 0);

    // Animations read after the 0.1 armature: durations accumulate, "fi"
    // is ignored, angles unwrap, a last frame repeats, frame colours unread.
    MovementData* walk = manager->getAnimationData("jhero")->getMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->loop) << "the number 1 is not true";
    // The second movement is the counterpart: a reader that never set the loop flag would pass the
    // check above and fail here.
    EXPECT_TRUE(manager->getAnimationData("jhero")->getMovement("run")->loop);
    EXPECT_EQ(walk->easing, 2) << "no renumbering";
    EXPECT_FLOAT_EQ(walk->scale, 2.0f);
    MovementBoneData* track = walk->getMovementBone("body");
    ASSERT_NE(track, nullptr);
    EXPECT_FLOAT_EQ(track->delay, 0.5f);
    // Two described frames give three. The start indices are running sums of the durations: 0,
    // then 0 + 3 = 3, then 3 + 5 = 8, where the repeated last frame closes the track.
    ASSERT_EQ(track->frames.size(), 3);
    FrameData* first = track->getFrame(0);
    EXPECT_EQ(first->easingParamCount, 3);
    EXPECT_FLOAT_EQ(first->easingParams[2], 0.3f);
    EXPECT_EQ(first->eventName, "stomp");
    EXPECT_EQ(first->blendFunc.src, 1u);
    EXPECT_FALSE(first->tweened);
    EXPECT_FLOAT_EQ(first->x, 10.0f);
    EXPECT_NEAR(first->skewX, 3.0f - 2 * kJsonPi, 1e-4);
    EXPECT_EQ(track->getFrame(1)->frameIndex, 3);
    EXPECT_EQ(track->getFrame(2)->frameIndex, 8);
    // The armature of this name is format 1.1 and its bone colours were read above, yet its
    // animation follows the older layout. The layout of an animation is therefore not chosen by
    // the version of the armature with the same name.
    MovementBoneData* pose = manager->getAnimationData("jhero_new")->getMovement("pose")->getMovementBone("tinted");
    ASSERT_EQ(pose->frames.size(), 3);
    EXPECT_EQ(pose->getFrame(1)->frameIndex, 1) << "\"fi\" is not read below 0.3";
    EXPECT_FALSE(pose->getFrame(0)->useColor);

    TextureData* texture = manager->getTextureData("jhero_body");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.0f) << "a missing pivot reads 0";
    ASSERT_EQ(texture->contours.at(0)->vertices.size(), 3u);
    EXPECT_EQ(texture->contours.at(0)->vertices[0], kiln::Vec2(1, 1)) << "document order reversed";

    // The sheet is loaded; the list ends at its first null.
    EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("jhero_arm.png"), nullptr);
    // The entry is looked up under the empty path, as in TearDown, and not under the name of the
    // description file.
    const ConfigFileEntry& entry = manager->getConfigFileEntry("");
    ASSERT_EQ(entry.plistFiles.size(), 1u);
    EXPECT_EQ(entry.plistFiles[0], "armature/jhero_sheet.plist");
}

// Feeds two almost equal descriptions straight to the reader, changing the version number, so that
// a difference in the result comes from the version alone and not from a fixture file.
TEST_F(ArmatureJsonTest, FormatVersionsSwitchTheLayout)
{
    // Each description gets a context of its own, so nothing kept in the context by one reading
    // can affect the next.
    ArmatureLoadContext context;
    DataReaderHelper::getInstance()->readJsonDescription(R"({
        "armature_data": [{"name": "v03", "version": 0.3}],
        "animation_data": [{"name": "v03", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b",
            "frame_data": [{"fi": 4, "dr": 9, "kX": 3.0, "color": {"r": 1}}, {"fi": 12, "kX": -3.0}]}]}]}]})",
                                                         context);
    MovementBoneData* track =
        ArmatureDataManager::getInstance()->getAnimationData("v03")->getMovement("m")->getMovementBone("b");
    ASSERT_EQ(track->frames.size(), 2) << "no repeated frame from 0.3 on";
    EXPECT_EQ(track->getFrame(0)->frameIndex, 4);
    // The document says 9, so the 1 is the value a frame has when no duration is read.
    EXPECT_EQ(track->getFrame(0)->duration, 1) << "\"dr\" is not read from 0.3 on";
    // With no durations read there is nothing to add up, and the track's own duration stays 0.
    EXPECT_FLOAT_EQ(track->duration, 0.0f);
    // The step from 3.0 to -3.0 is 6.0, more than half a turn. Taking a full turn off the first
    // angle gives 3.0 - 6.2832 = -3.2832, only 0.2832 away from -3.0, so a tween takes the short
    // way round.
    EXPECT_NEAR(track->getFrame(0)->skewX, 3.0f - 2 * kJsonPi, 1e-4) << "below 1.0 angles still unwrap";

    ArmatureLoadContext later;
    DataReaderHelper::getInstance()->readJsonDescription(R"({
        "armature_data": [{"name": "v11", "version": 1.1}],
        "animation_data": [{"name": "v11", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b",
            "frame_data": [{"fi": 0, "kX": 3.0, "color": {"r": 1}}, {"fi": 2, "kX": -3.0}]}]}]}]})",
                                                         later);
    track = ArmatureDataManager::getInstance()->getAnimationData("v11")->getMovement("m")->getMovementBone("b");
    ASSERT_EQ(track->frames.size(), 2);
    EXPECT_FLOAT_EQ(track->getFrame(0)->skewX, 3.0f) << "no unwrapping from 1.0 on";
    // One channel in the colour object is enough to switch the frame's colour on; the same object
    // was ignored in the fixture's older animations.
    EXPECT_TRUE(track->getFrame(0)->useColor);
    EXPECT_EQ(track->getFrame(0)->r, 1);

    // Broken and mistyped documents add nothing and never fail.
    for (const char* text : {"", "{", "[1,2]", R"({"armature_data": 5, "animation_data": [null, 3, "x"]})"}) {
        ArmatureLoadContext broken;
        // No expectation follows: the check is that each call returns. The texts are an empty one,
        // an object cut short, an array as the root, and members of the wrong type with null, a
        // number and a string where objects belong.
        DataReaderHelper::getInstance()->readJsonDescription(text, broken);
    }
}

} // namespace
