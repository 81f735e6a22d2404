// A worker hired as a player meets one, from the main menu: the granary the
// first village puts up calls for a farmhand, so in the next village the
// workers button is lit; it opens the workers' shop on her, the buy pays
// her price (bought by touches where the purse is short), her notice shows
// and she jumps down onto the village's paths and walks there.
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "Village/PathWalker.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "game/support/GameEventLog.h"
#include "game/support/SecondVillageRoad.h"

namespace hired_worker_road {

constexpr int kFarmhand = 2130;

class HiredWorkerRoadTest : public gametest::SecondVillageRoad {
protected:
    static int walkersDressedAs(VillageScene* village, const std::string& graphics)
    {
        int count = 0;
        if (WalkerLaborOffice* office = village->GetLaborOffice())
            for (PathWalker* walker : office->GetBusyWalkers())
                count += walker->GetGraphicsName() == graphics ? 1 : 0;
        return count;
    }
};

TEST_F(HiredWorkerRoadTest, TheFirstVillagesGranaryOpensTheFarmhandWhoIsHiredFromTheWorkersButtonAndWalks)
{
    // The first village's work done puts up its granary (the great granary
    // and the bell tower stand over it), and the player goes on.
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    BottomBarButtonSprite* workers = bar->GetWorkersButton();
    ASSERT_NE(workers, nullptr);
    runFor(0.5);
    EXPECT_TRUE(workers->isEnabled()) << "the granary's farmhand lights the workers button";
    EXPECT_EQ(workers->getOpacity(), 255);
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const EntityDefinition* farmhand = store->GetEntityDefinition(kFarmhand);
    ASSERT_NE(farmhand, nullptr);
    ASSERT_TRUE(haveThePriceOf(village, farmhand));
    const int walkingBefore = walkersDressedAs(village, farmhand->graphicsName);
    const int hiredBefore = Profile::getInstance()->GetWorkerCount(kFarmhand);

    gametest::EventLog log({kORVEventCreateWorkerBoughtNotification});
    ShopPopup* shop = openWorkersShop(village);
    ASSERT_NE(shop, nullptr) << "the lit button opens the shop";
    EXPECT_EQ(shop->GetMode(), kShopModeWorkers);
    ASSERT_TRUE(selectEntity(shop, kFarmhand)) << "the farmhand is for hire there";
    const int gold = Profile::getInstance()->GetCurrencyAmount(farmhand->priceCurrency);
    MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->isVisible());
    tap(buy);
    runFor(0.5);
    EXPECT_EQ(village->FindPopup(ShopPopup::kType), nullptr) << "a worker hired closes the shop";
    EXPECT_EQ(Profile::getInstance()->GetWorkerCount(kFarmhand), hiredBefore + 1);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(farmhand->priceCurrency), gold - farmhand->GetPrice());
    EXPECT_EQ(log.count(kORVEventCreateWorkerBoughtNotification), 1) << "her notice";

    // The notice shows her, then she jumps down onto a path.
    for (int i = 0; i < 40 && walkersDressedAs(village, farmhand->graphicsName) <= walkingBefore; ++i)
        runFor(0.5);
    EXPECT_EQ(walkersDressedAs(village, farmhand->graphicsName), walkingBefore + 1) << "she walks the village";
    EXPECT_EQ(definition->GetEntityCount(kFarmhand), 1);
}

} // namespace hired_worker_road
