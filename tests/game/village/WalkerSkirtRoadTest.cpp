// The workers' walkers as the player meets them, started as marlwick2
// starts it: the farmhand hired in the first village's shop walks the map
// in her skirt, as her row of the entity table says (the skirt swings, it
// never steps on the shared legs frames), at once and after a restart; the
// worker taken at the portal walks on legs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Shop/ShopPopup.h"
#include "UI/MWButton.h"
#include "Village/PathWalker.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/ForgetTheSaves.h"
#include "game/village/PortalRoad.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

class WalkerSkirtRoadTest : public gametest::PortalRoad {
protected:
    static void findWalkers(kiln::Node* node, std::vector<PathWalker*>& found)
    {
        if (auto* walker = dynamic_cast<PathWalker*>(node))
            found.push_back(walker);
        for (kiln::Node* child : node->getChildren())
            findWalkers(child, found);
    }

    // The walkers out on the map.
    static std::vector<PathWalker*> walkingFigures(VillageScene* village)
    {
        std::vector<PathWalker*> all;
        findWalkers(village, all);
        std::vector<PathWalker*> shown;
        for (PathWalker* walker : all)
            if (walker->isVisible())
                shown.push_back(walker);
        return shown;
    }
};

TEST_F(WalkerSkirtRoadTest, AHiredWorkerWhoseRowGivesASkirtWalksInItAndOneWithoutStepsOnLegs)
{
    const std::string farmhand = "worker_farmhand";
    struct Case {
        const char* road;
        bool skirt;
    };
    // The farmhand's row gives her a skirt; the portal's worker, who joins
    // the village's free workers, has none.
    for (const Case& c : {Case{"the farmhand hired in the shop", true}, Case{"a worker taken at the portal", false}}) {
        SCOPED_TRACE(c.road);
        quit();
        gametest::forgetTheSaves();
        VillageScene* village = nullptr;
        if (c.skirt) {
            constexpr int kFarmhand = 2130;
            village = reachTheFirstVillage();
            ASSERT_NE(village, nullptr);
            // The granary's and her wage's gold, brought by the farm.
            const EntityDefinition* wage = shopEntity(kFarmhand);
            ASSERT_EQ(wage->priceCurrency, CurrencyGold);
            ASSERT_TRUE(earnTheGoldFor(village, shopEntity(gametest::kGranary)->GetPrice() + wage->GetPrice()));
            // Offered for hire by the granary the player builds first.
            ASSERT_NE(buildTheGranary(village), nullptr);
            ShopPopup* shop = openWorkersShop(village);
            ASSERT_NE(shop, nullptr);
            ASSERT_TRUE(selectEntity(shop, kFarmhand));
            tap(shop->GetInfoPanel()->GetBuyButton());
            runFor(0.5);
            ASSERT_EQ(Profile::getInstance()->GetWorkerCount(kFarmhand), 1) << "hired";
        } else {
            village = buildThePortal();
            ASSERT_NE(village, nullptr);
            PortalPopup* portal = openPortal(village);
            ASSERT_NE(portal, nullptr);
            setBalance(shopEntity(PortalPopup::kPortalWorkerEntity)->priceCurrency,
                       Profile::getInstance()->GetPortalWorkerPrice());
            tap(portal->GetWorkerButton());
            runFor(0.6);
            ASSERT_EQ(Profile::getInstance()->WorkersFromPortalCount, 1) << "taken";
        }
        letNoticesPass();

        // A hired worker walks out at once; the portal's waits there until
        // the village comes back and picks it up.
        for (const char* when : {"at once", "after a restart"}) {
            SCOPED_TRACE(when);
            const bool restarted = std::string(when) != "at once";
            if (!restarted && !c.skirt)
                continue;
            if (restarted) {
                village = continueIntoTheVillage();
                ASSERT_NE(village, nullptr);
                runFor(4.0);
            }
            runFor(1.0);
            kiln::SpriteFrame* skirt =
                kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(farmhand + "_skirt.png");
            ASSERT_NE(skirt, nullptr) << "the walkers' sheet draws her skirt";
            const std::vector<PathWalker*> figures = walkingFigures(village);
            ASSERT_FALSE(figures.empty()) << "the worker walks the village";
            int farmhands = 0, skirted = 0;
            for (PathWalker* walker : figures) {
                kiln::Sprite* legs = walker->GetLegsSprite();
                EXPECT_TRUE(legs->isVisible());
                if (legs->isFrameDisplayed(skirt)) {
                    ++skirted;
                    EXPECT_TRUE(walker->WearsSkirt());
                } else {
                    EXPECT_FALSE(walker->WearsSkirt()) << walker->GetGraphicsName();
                    EXPECT_NE(legs->getSpriteFrame(), nullptr) << "steps on the legs frames";
                }
                farmhands += walker->GetGraphicsName() == farmhand;
            }
            EXPECT_EQ(farmhands, c.skirt ? 1 : 0);
            EXPECT_EQ(skirted, c.skirt ? 1 : 0) << "only the farmhand swings a skirt, every other figure steps";
        }
    }
}

} // namespace
