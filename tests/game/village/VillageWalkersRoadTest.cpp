// The walkers of the first village as a new player finds them, from the main
// menu: one walker for every five free workers (rounded up), at most twenty
// walking and the rest waiting their turn; lower figures are drawn in front
// of higher ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Profile/Profile.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/GameRoad.h"

namespace {

class VillageWalkersRoadTest : public gametest::GameRoad {
protected:
    void onMenuShown() override { Profile::getInstance()->FreeWorkers = freeWorkers_; }

    int freeWorkers_ = 0;
};

TEST_F(VillageWalkersRoadTest, OneWalkerForEveryFiveFreeWorkersTwentyAtMostWalkAndLowerOnesStandInFront)
{
    struct Row {
        int freeWorkers;
        int walkers;
        size_t walking, waiting;
    };
    for (const Row& row : {Row{6, 2, 2, 0}, Row{14, 3, 3, 0}, Row{110, 22, 20, 2}}) {
        SCOPED_TRACE(row.freeWorkers);
        // A new player each time, who brings the free workers.
        quit();
        gametest::forgetTheSaves();
        freeWorkers_ = row.freeWorkers;
        VillageScene* village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        ASSERT_EQ(Profile::getInstance()->FreeWorkers, row.freeWorkers);
        WalkerLaborOffice* office = village->GetLaborOffice();
        ASSERT_NE(office, nullptr);
        EXPECT_EQ(office->CountBaseWalkers(), row.walkers);
        EXPECT_EQ(office->GetBusyCount(), row.walking);
        EXPECT_EQ(office->GetIdleCount(), row.waiting);

        // A while later the walkers are spread along the paths: of any two
        // standing apart, the lower is drawn in front.
        runFor(8.0);
        EXPECT_EQ(office->GetBusyCount(), row.walking) << "a walker that ends its walk makes room for the next";
        std::vector<PathWalker*> walkers(office->GetBusyWalkers().begin(), office->GetBusyWalkers().end());
        int pairs = 0;
        for (PathWalker* a : walkers)
            for (PathWalker* b : walkers) {
                if (a->getParent() != b->getParent() || a->getPositionY() + 2 >= b->getPositionY())
                    continue;
                ++pairs;
                EXPECT_GT(a->getLocalZOrder(), b->getLocalZOrder())
                    << "at y " << a->getPositionY() << " and " << b->getPositionY();
            }
        if (row.walking > 1) {
            EXPECT_GT(pairs, 0) << "walkers stand at different heights";
        }
    }
}

// How many walking figures show a legs frame of the sheets loaded now (the
// figures that wear a skirt have no legs frames).
int walkersOnTodaysLegsFrames(WalkerLaborOffice* office, int& legged)
{
    legged = 0;
    int current = 0;
    kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();
    for (PathWalker* walker : office->GetBusyWalkers()) {
        if (walker->WearsSkirt() || !walker->GetLegsSprite())
            continue;
        ++legged;
        kiln::Sprite* legs = walker->GetLegsSprite();
        char name[32];
        for (int i = 1; i <= 24; ++i) {
            std::snprintf(name, sizeof name, "legs_%04d.png", i);
            // The same picture of the same sheet: a sheet loaded again is a new
            // texture, though the driver may hand it the old one's number.
            kiln::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            if (frame && frame->getTexture() == legs->getTexture() && frame->getRect().equals(legs->getTextureRect())) {
                ++current;
                break;
            }
        }
    }
    return current;
}

TEST_F(VillageWalkersRoadTest, AfterTheGameIsQuitAndStartedAgainTheWalkersLegsShowTheNewSheetsFrames)
{
    freeWorkers_ = 14;
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    int legged = 0;
    EXPECT_EQ(walkersOnTodaysLegsFrames(village->GetLaborOffice(), legged), legged);
    // The quit lets the sheets go; the next start loads them again, and the
    // walkers' shared frames must be those, not the ones of the run before.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    const int current = walkersOnTodaysLegsFrames(village->GetLaborOffice(), legged);
    ASSERT_GT(legged, 0) << "a walker with legs is out";
    EXPECT_EQ(current, legged);
}

} // namespace
