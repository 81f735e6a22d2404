// Armature files read in the background: the records and sprite sheets are
// registered on the main thread and agree with a read at once, a later file
// finds the armatures of an earlier one still on its way, and stopping the
// reader (on its own or with the director's purge) with reads outstanding
// joins the worker and calls nobody back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/SourcePaths.h"
#include "support/TempDir.h"
#include "ui/UIFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/studio/armature/AnimationData.h"
#include "kiln/studio/armature/ArmatureData.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/DataReaderHelper.h"
#include "kiln/studio/armature/FrameData.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace {

using namespace kilnstudio;

class ArmatureAsyncLoadTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        if (HasFatalFailure())
            return;
        searchIn({testsupport::fixturesFolder() / "studio" / "armature", _folder.path()});
        _mainThread = std::this_thread::get_id();
    }
    void TearDown() override
    {
        for (const std::string& path : _loaded)
            ArmatureDataManager::getInstance()->unloadConfigFile(path);
        ArmatureDataManager::getInstance()->unloadConfigFile("");
        UIFixture::TearDown();
    }

    // Asks for path in the background; the answer is recorded in order.
    void requestAsync(const std::string& path)
    {
        _loaded.push_back(path);
        ArmatureDataManager::getInstance()->loadConfigFileAsync(path, [this, path] {
            answers.push_back(path);
            onMainThread = onMainThread && std::this_thread::get_id() == _mainThread;
        });
    }

    void frameUntilAnswered(size_t count)
    {
        for (int i = 0; i < 600 && answers.size() < count; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(answers.size(), count);
    }

    void writeFile(const std::string& name, const std::string& text)
    {
        std::ofstream(_folder.path() / name) << text;
    }

    testsupport::TempDir _folder;
    std::thread::id _mainThread;
    std::vector<std::string> _loaded;
    std::vector<std::string> answers;
    bool onMainThread = true;
};

TEST_F(ArmatureAsyncLoadTest, RecordsAndSheetsAreRegisteredOnTheMainThreadInRequestOrder)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    requestAsync("hero.xml");
    requestAsync("jhero.ExportJson");
    // A path asked for again is answered after the first read is in.
    requestAsync("hero.xml");
    EXPECT_EQ(DataReaderHelper::getInstance()->getPendingCount(), 3);
    // Nothing reaches the data manager from the worker.
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager->getArmatureData("jhero"), nullptr);

    frameUntilAnswered(3);
    EXPECT_EQ(answers, (std::vector<std::string>{"hero.xml", "jhero.ExportJson", "hero.xml"}));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(DataReaderHelper::getInstance()->getPendingCount(), 0);

    // The same records a read at once gives: the XML file's under its own
    // path, the JSON file's under the empty path with its sprite sheet.
    ASSERT_NE(manager->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager->getConfigFileEntry("hero.xml").armatureNames, std::vector<std::string>{"hero"});
    EXPECT_NE(manager->getArmatureData("jhero"), nullptr);
    EXPECT_NE(manager->getTextureData("jhero_body"), nullptr);
    EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("jhero_arm.png"), nullptr);

    // The arm's frames were placed in its parent's frames on the worker,
    // from the armature read just before in the same file.
    MovementBoneData* arm = manager->getAnimationData("hero")->getMovement("walk")->getMovementBone("arm");
    ASSERT_NE(arm, nullptr);
    BaseData expected;
    expected.y = 20;
    BaseData parentPose;
    parentPose.x = 4;
    parentPose.y = -10;
    parentPose.skewX = 3.0f;
    TransformHelp::makeRelativeToParent(expected, parentPose);
    EXPECT_NEAR(arm->getFrame(1)->x, expected.x, 1e-3);
    EXPECT_NEAR(arm->getFrame(1)->y, expected.y, 1e-3);

    // A file that cannot be read still gets its answer.
    requestAsync("absent.xml");
    frameUntilAnswered(4);
    EXPECT_EQ(manager->getConfigFileEntry("absent.xml").armatureNames.size(), 0u);
}

TEST_F(ArmatureAsyncLoadTest, AnimationsFindTheArmatureOfAnEarlierFileStillOnItsWay)
{
    writeFile("split_bones.xml", R"(<skeleton version="1.5"><armatures><armature name="split">
        <b name="torso"/><b name="head" parent="torso"/></armature></armatures></skeleton>)");
    writeFile("split_moves.xml", R"(<skeleton version="1.5"><animations><animation name="split"><mov name="nod" dr="4">
        <b name="torso"><f x="10" dr="4"/></b><b name="head"><f x="10" dr="4"/></b>
        </mov></animation></animations></skeleton>)");
    // Both asked for before a single frame: the bones are not registered
    // when the worker reads the movements.
    requestAsync("split_bones.xml");
    requestAsync("split_moves.xml");
    frameUntilAnswered(2);
    MovementBoneData* head =
        ArmatureDataManager::getInstance()->getAnimationData("split")->getMovement("nod")->getMovementBone("head");
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->getFrame(0)->x, 0.0f, 1e-4) << "expressed in the torso's frame at x 10";
}

TEST_F(ArmatureAsyncLoadTest, StoppingTheReaderDropsItsAnswersAndForgetsTheUnreadFiles)
{
    requestAsync("hero.xml");
    // Long enough for the worker to finish; either way nothing may answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    DataReaderHelper::destroyInstance();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);

    // The file was never registered, so it is read again.
    ArmatureDataManager::getInstance()->loadConfigFile("hero.xml");
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);
}

TEST_F(ArmatureAsyncLoadTest, PurgeWithReadsOutstandingStopsTheWorker)
{
    // Distinct paths of one file, so that each is read.
    std::string path = "hero.xml";
    for (int i = 0; i < 40; ++i) {
        requestAsync(path);
        path = "./" + path;
    }
    _director->purgeDirector();
    EXPECT_EQ(kiln::Director::getInstance(), nullptr);
    EXPECT_TRUE(answers.empty());

    // A new director: the reader and the sheet helper start afresh, every
    // path reads again and sheets reach the new sprite-frame cache.
    kiln::Director::createInstance();
    _director = kiln::Director::getInstance();
    _director->setTimeSource(_clock.source());
    _glView = kiln::GLView::createWithEAGLView(_eaglView);
    _director->setOpenGLView(_glView);
    searchIn({testsupport::fixturesFolder() / "studio" / "armature"});
    EXPECT_EQ(DataReaderHelper::getInstance()->getPendingCount(), 0);
    requestAsync("hero.xml");
    requestAsync("jhero.ExportJson");
    frameUntilAnswered(2);
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);
    EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("jhero_arm.png"), nullptr);
}

} // namespace
