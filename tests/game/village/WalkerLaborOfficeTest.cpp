// The labor office: base walkers by the profile's free workers, at most
// twenty walking with the rest waiting, idle walkers leaving first, spawned
// workers walking at once, pausing, and the wipeout.
#include "../boardscene/BoardSceneFixture.h"

#include <climits>


#include "Village/PathWalker.h"
#include "Village/VillageLayout.h"
#include "Village/WalkerLaborOffice.h"
#include "VillageFiles.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

class WalkerLaborOfficeTest : public boardscenetest::BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/walkers.plist");
        ASSERT_TRUE(layout.Parse(villagetest::bundleFile("Villages/village_01.json"), "village_01.json"));
        kiln::Scene* scene = kiln::Scene::create();
        map = kiln::Node::create();
        scene->addChild(map);
        kiln::Director::getInstance()->runWithScene(scene);
    }
    Profile& profile() { return *Profile::getInstance(); }
    WalkerLaborOffice* open(int freeWorkers)
    {
        profile().FreeWorkers = freeWorkers;
        office = WalkerLaborOffice::create(map, &layout, DefinitionsManager::getInstance()->GetVillageDefinition(1));
        return office;
    }
    VillageLayout layout;
    kiln::Node* map = nullptr;
    WalkerLaborOffice* office = nullptr; // autoreleased; the map keeps the walkers
};

// No more base walkers than twice the twenty that walk at once, however many
// free workers (the count once overflowed near the int's end).
TEST(WalkerCountTest, OneBaseWalkerForEveryFiveFreeWorkersRoundedUpAndCapped)
{
    const int cases[][2] = {{0, 0}, {-3, 0}, {1, 1}, {5, 1}, {6, 2}, {11, 3}, {100, 20}, {125, 25}, {196, 40},
                            {1000, 40}, {INT_MAX, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(WalkerLaborOffice::BaseWalkersFor(c[0]), c[1]) << c[0];
}

TEST_F(WalkerLaborOfficeTest, TwentyWalkTheRestWaitAndEachEndLetsTheNextGo)
{
    ASSERT_NE(open(125), nullptr);
    office->retain();
    EXPECT_EQ(office->CountBaseWalkers(), 25);
    EXPECT_EQ(office->GetBusyCount(), 20u);
    EXPECT_EQ(office->GetIdleCount(), 5u);
    for (PathWalker* walker : office->GetBusyWalkers())
        EXPECT_TRUE(walker->isVisible());
    advance(120.0, 0.25);
    EXPECT_EQ(office->GetBusyCount(), 20u) << "finished walkers queue behind the waiting ones";
    EXPECT_EQ(office->GetIdleCount(), 5u);

    // A spawned worker walks even when twenty are busy.
    office->spawnWorker(nullptr, 0, 0);
    EXPECT_EQ(office->GetBusyCount(), 21u);
    office->release();
}

TEST_F(WalkerLaborOfficeTest, FewerFreeWorkersSendIdleBaseWalkersAwayFirst)
{
    ASSERT_NE(open(110), nullptr); // 22 base walkers: 20 walk, 2 wait
    office->retain();
    ASSERT_EQ(office->GetIdleCount(), 2u);
    profile().FreeWorkers = 100; // 20
    office->UpdateWalkerCount();
    EXPECT_EQ(office->GetIdleCount(), 0u);
    EXPECT_EQ(office->GetBusyCount(), 20u) << "the walking ones stay";
    EXPECT_EQ(office->CountBaseWalkers(), 20);

    profile().FreeWorkers = 95; // 19: one walking walker leaves when its walk ends
    office->UpdateWalkerCount();
    EXPECT_EQ(office->CountBaseWalkers(), 20);
    advance(200.0, 0.25);
    EXPECT_EQ(office->CountBaseWalkers(), 19);

    profile().FreeWorkers = 105; // 21: two more walk at once, past the twenty
    office->UpdateWalkerCount();
    EXPECT_EQ(office->CountBaseWalkers(), 21);
    EXPECT_EQ(office->GetBusyCount(), 21u);
    office->release();
}

TEST_F(WalkerLaborOfficeTest, HaltingAndTheWipeout)
{
    ASSERT_NE(open(15), nullptr);
    office->retain();
    advance(0.5);
    PathWalker* walker = *office->GetBusyWalkers().begin();
    dispatchEvent(new ORVEvent("Halt", kORVEventHaltAnimations));
    const kiln::Vec2 there = walker->getPosition();
    advance(1.0);
    EXPECT_EQ(walker->getPosition(), there);
    dispatchEvent(new ORVEvent("Resume", kORVEventResumeAnimations));
    advance(1.0);
    EXPECT_NE(walker->getPosition(), there);

    int done = 0;
    ASSERT_TRUE(office->wipeout([&] { ++done; }));
    EXPECT_TRUE(office->IsWipeoutRunning());
    EXPECT_FALSE(office->wipeout(nullptr)) << "one at a time";
    EXPECT_TRUE(walker->IsWorking());
    advance(1.5);
    EXPECT_FALSE(walker->IsWorking()) << "the walking beat";
    advance(60.0, 0.25);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(office->IsWipeoutRunning());
    for (PathWalker* busy : office->GetBusyWalkers())
        EXPECT_FALSE(busy->IsWorking());
    office->release();

    // A village without a stream has no wipeout.
    VillageLayout dry;
    ASSERT_TRUE(dry.Parse(villagetest::bundleFile("Villages/village_02.json"), "village_02.json"));
    WalkerLaborOffice* plain = WalkerLaborOffice::create(map, &dry, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->wipeout(nullptr));
}

} // namespace
