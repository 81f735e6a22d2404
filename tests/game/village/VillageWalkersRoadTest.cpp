// The walkers of the first village as a new player finds them, from the main
// menu: one walker for every five free workers (rounded up), at most twenty
// walking and the rest waiting their turn; lower figures are drawn in front
// of higher ones.
#include <gtest/gtest.h>

#include <vector>

#include "Profile/Profile.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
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

} // namespace
