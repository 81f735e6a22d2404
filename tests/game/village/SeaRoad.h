#pragma once
// The first sea of the third village as a player reaches it: the harbour
// master's hut bought in the buildings shop and put up on the jetty, the
// lesson's finger followed through the ship's boxes, then Go.
#include <vector>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "game/village/ShopRoad.h"
#include "kiln/2d/MenuItem.h"

namespace gametest {

class SeaRoad : public ShopRoad {
protected:
    static constexpr int kThirdVillage = 3;
    static constexpr int kHarbourMastersHut = 130;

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

    // The hut bought and put up, the lesson's lines heard, the ship loaded
    // where its finger points and sailed: the sea's board, or null (with a
    // failure).
    BoardScene* sailTheFirstSea(VillageScene* village)
    {
        letNoticesPass();
        hearTheLines();
        buyBuilding(village, kHarbourMastersHut);
        if (village->GetInteractionMode() != VillageScene::kBuildMode) {
            ADD_FAILURE() << "the hut bought (gold " << Profile::getInstance()->Gold << ")";
            return nullptr;
        }
        hearTheLines();
        MapSlotDefinition* jetty = markedSlot(village);
        if (!jetty) {
            ADD_FAILURE() << "the jetty takes the hut";
            return nullptr;
        }
        placeOn(village, jetty);
        hearTheLines();
        letTheRewardPass(village);
        hearTheLines();
        auto* ship = openFromMapIcon<EnterSeaPopup>(village, VillageScene::kSeaIconTag, EnterSeaPopup::kType,
                                                    "the sea's icon opens the ship");
        if (!ship)
            return nullptr;
        onTheShip(village, ship);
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
        return runUntil<BoardScene>(10.0);
    }

    // The ship's popup as it opens, before anything is loaded.
    virtual void onTheShip(VillageScene*, EnterSeaPopup*) {}
};

} // namespace gametest
