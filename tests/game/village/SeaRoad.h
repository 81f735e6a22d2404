#pragma once
// The first sea of the third village as a player reaches it: the lesson's
// finger followed through the ship's boxes.
#include <string>
#include <vector>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "Data/EntityDefinition.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopPopup.h"
#include "game/support/SecondVillageRoad.h"
#include "UI/MWButton.h"
#include "kiln/2d/MenuItem.h"

namespace gametest {

class SeaRoad : public SecondVillageRoad {
protected:
    static constexpr int kThirdVillage = 3;
    static constexpr int kHarbourMastersHut = 130;

    // The building's cell found in the buildings shop (the player drags the
    // list up until it shows) and bought for gold.
    void buyFromTheList(VillageScene* village, int entity)
    {
        ShopPopup* shop = openBuildingsShop(village);
        ASSERT_NE(shop, nullptr);
        showEntity(shop, entity);
        std::string listed;
        for (EntityDefinition* each : shop->GetDataSource()->GetEntities())
            listed += std::to_string(each ? each->id : -1) + " ";
        ASSERT_TRUE(selectEntity(shop, entity)) << "the shop offers " << entity << " (lists " << listed << ")";
        tap(shop->GetInfoPanel()->GetBuyButton());
        runFor(1.0);
    }

    // The harbour master's hut bought and put up on the jetty the village
    // marks, each lesson line heard as it comes (the swipe's lesson, which
    // the build mode brings, has its say first), and the build's reward let
    // pass: the village asks for the ship's lesson once the build is over.
    void putUpTheHarbourMastersHut(VillageScene* village)
    {
        buyFromTheList(village, kHarbourMastersHut);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
        hearTheLines();
        MapSlotDefinition* jetty = markedSlot(village);
        ASSERT_NE(jetty, nullptr);
        placeOn(village, jetty);
        ASSERT_EQ(village->GetVillageDefinition()->GetEntityCount(kHarbourMastersHut), 1);
        hearTheLines();
        letTheRewardPass(village);
        hearTheLines();
    }

    // The third village as a player comes to it, its notices and lines let
    // pass, the hut's gold bought in the shop and the hut put up.
    VillageScene* theThirdVillageWithTheHarbourMastersHut()
    {
        VillageScene* village = reachALaterVillage(kThirdVillage);
        if (!village)
            return nullptr;
        letNoticesPass();
        hearTheLines();
        if (!buyGold(village, shopEntity(kHarbourMastersHut)->GetPrice()))
            return nullptr;
        putUpTheHarbourMastersHut(village);
        return HasFatalFailure() ? nullptr : village;
    }

    // The box under the ship popup's finger, tapped, and the tile the
    // loading popup offers first (the only one a guided first loading of an
    // empty village offers), tapped.
    void loadTheBoxUnderTheFinger(VillageScene* village, EnterSeaPopup* ship, int group)
    {
        const std::vector<kiln::MenuItemSprite*> boxes = ship->GetSlotItems(group);
        ASSERT_FALSE(boxes.empty());
        ASSERT_NE(ship->GetFinger(), nullptr) << "the finger shows a box of row " << group;
        ASSERT_EQ(ship->GetFinger()->getParent(), boxes.front());
        tap(boxes.front());
        runFor(1.0);
        auto* loading = dynamic_cast<EnterSeaResourceLoadPopup*>(village->FindPopup(EnterSeaResourceLoadPopup::kType));
        ASSERT_NE(loading, nullptr) << "the pointed box opens its loading";
        ASSERT_FALSE(loading->GetTiles().empty());
        kiln::MenuItemSprite* first = loading->GetTiles().front();
        ASSERT_TRUE(first->isEnabled()) << "the guided first loading offers a resource to load";
        tap(first);
        runFor(1.0);
        EXPECT_EQ(village->FindPopup(EnterSeaResourceLoadPopup::kType), nullptr);
        EXPECT_NE(ship->GetRecord(boxes.front())->resource, nullptr) << "the box is loaded";
    }

    // The ship's first sailing as the sea's lesson leads it: the sea's icon,
    // the box of the isles' row under the finger loaded, then the helm's,
    // each lesson line heard as it comes, and the ship's Go. The sea, or null
    // (a failure added).
    BoardScene* sailAsTheLessonLeads(VillageScene* village)
    {
        auto* ship = openFromMapIcon<EnterSeaPopup>(village, VillageScene::kSeaIconTag, EnterSeaPopup::kType,
                                                    "the sea's icon opens the ship");
        if (!ship)
            return nullptr;
        for (int group : {2, 1}) {
            hearTheLines();
            loadTheBoxUnderTheFinger(village, ship, group);
            if (testing::Test::HasFatalFailure())
                return nullptr;
        }
        if (!ship->GetGoButton()->isEnabled()) {
            ADD_FAILURE() << "both loads are on board";
            return nullptr;
        }
        tap(ship->GetGoButton());
        auto* sea = runUntil<BoardScene>(10.0);
        if (!sea || sea->GetBoardType() != 3) {
            ADD_FAILURE() << "the ship sails";
            return nullptr;
        }
        return sea;
    }
};

} // namespace gametest
