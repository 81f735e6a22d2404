// The herald's taxes lines in a village: a touch on the line of every
// village's taxes takes the player to the kingdom map, where they are
// collected; a touch on one village's taxes line leaves the player where
// they are, and the line stays until a touch beside it.
#include <gtest/gtest.h>

#include "Kingdom/KingdomScene.h"
#include "Notifications/PNManager.h"
#include "Notifications/TaxesNotification.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"

namespace {

constexpr int kOneVillagesTaxes = 1005;

class TaxesNotificationTest : public gametest::GameRoad {
protected:
    // The line shown by itself over the village, open once the herald has
    // come in.
    TaxesNotification* showLine(VillageScene* village, int type)
    {
        TaxesNotification* notice = TaxesNotification::create(type, 1);
        if (!notice)
            return nullptr;
        village->addChild(notice);
        notice->Show(village);
        for (int i = 0; i < 300 && !notice->IsOpen(); ++i)
            frame();
        return notice->IsOpen() ? notice : nullptr;
    }
};

} // namespace

TEST_F(TaxesNotificationTest, ATouchOnEveryVillagesTaxesLineLeavesForTheKingdomAndOneVillagesStays)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();

    TaxesNotification* one = showLine(village, kOneVillagesTaxes);
    ASSERT_NE(one, nullptr);
    one->retain();
    tap(one);
    runFor(2.0);
    EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), village) << "one village's taxes lead nowhere";
    EXPECT_TRUE(one->IsOpen()) << "the line stays after a touch on it";
    one->Hide();
    runFor(2.0);
    one->release();

    TaxesNotification* all = showLine(village, PNManager::kHeraldAllTaxes);
    ASSERT_NE(all, nullptr);
    tap(all);
    EXPECT_NE(runUntil<KingdomScene>(15.0), nullptr) << "every village's taxes are collected on the map";
}
