// The mine and the sea entered as a player enters them, started as
// marlwick2 starts it: in the miners' village, once the player has built its
// lift, the mine icon opens the enter-mine popup, food from the village's
// farm and bought moves fill the bar, and the mine starts with the moves
// chosen; back in the village, the sea icon opens the ship, its boxes are
// loaded with what the farm and the cave brought home, and the sea sails
// with the loads as its moves and isles. (The popup a shortfall of gold
// leaves as new is EnterMinePopupTest's: no touch brings a purse short of
// the moves' few coins.)
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <string>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/MineMovesBar.h"
#include "BoardScene/SeaLoadBar.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DefinitionsManager.h"
#include "Data/MineBoardSettings.h"
#include "Data/ResourceDefinition.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/ChooseSexPopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWLongPressMenuItemSprite.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "Notifications/PNManager.h"
#include "Village/VillageScene.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/VillageMapIcons.h"
#include "game/support/WorldBox.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

constexpr int kRoadBarley = 1;
constexpr int kRoadTurnips = 3;
constexpr int kRoadMinersVillage = 3;

class EnterMineAndSeaRoadTest : public gametest::SecondVillageRoad {
protected:
    // The map scrolled to the icon, then the icon touched where it shows.
    void tapMapIcon(VillageScene* village, int tag)
    {
        kiln::MenuItemSprite* icon = gametest::scrollToMapIcon(village, tag);
        ASSERT_NE(icon, nullptr);
        runFor(1.0);
        tap(icon);
        runFor(1.0);
    }

    void tapAndSettle(kiln::Node* node)
    {
        tap(node);
        runFor(1.0);
    }
};

TEST_F(EnterMineAndSeaRoadTest, TheMineAndTheSeaAreEnteredWithWhatThePlayerChose)
{
    VillageScene* village = reachALaterVillage(kRoadMinersVillage);
    ASSERT_NE(village, nullptr) << "the caravan's road leads into the miners' village";
    VillageDefinition* home = village->GetVillageDefinition();
    ASSERT_NE(home->Mine(), nullptr);
    ASSERT_NE(home->Sea(), nullptr);
    letNoticesPass();
    letTheRewardPass(village);

    // The village's stores filled as the player fills them: barley from the
    // farm and an ore from the cave (before the lift, the mine icon opens
    // the cave), turnips from the farm.
    const int ore = bringCargo(village, 2);
    ASSERT_NE(ore, 0);
    for (int visit = 0; visit < 3 && village && home->GetResourceQuantity(kRoadTurnips) < 2; ++visit) {
        village = harvest(village, kRoadTurnips, 2, 20);
        if (village)
            answerTheVillage(village);
    }
    ASSERT_NE(village, nullptr);
    ASSERT_GE(home->GetResourceQuantity(kRoadTurnips), 2) << "the farm brings turnips home";
    // The lift bought and built (what the village asks after the farm
    // answered first): the mine opens its popup from now on.
    village = dynamic_cast<VillageScene*>(answerTheVillage());
    ASSERT_NE(village, nullptr) << "the player stands in the village";
    letTheRewardPass(village);
    ASSERT_TRUE(haveThePriceOf(village, shopEntity(EnterMinePopup::kMineLiftEntity)));
    ASSERT_NE(buildFromTheShop(village, EnterMinePopup::kMineLiftEntity), nullptr);
    // The lift's line takes the next touch: the player reads it first.
    letNoticesPass();
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    // Quit and started again, Continue back into the village: no board has
    // been shown yet in this run.
    village = settleInto(continueIntoTheVillage());
    ASSERT_NE(village, nullptr);
    home = village->GetVillageDefinition();
    ASSERT_EQ(home->GetId(), kRoadMinersVillage) << "Continue leads back into the miners' village";
    ASSERT_EQ(home->GetEntityCount(EnterMinePopup::kMineLiftEntity), 1) << "the lift was kept";
    const int barley = home->GetResourceQuantity(kRoadBarley);
    const int turnips = home->GetResourceQuantity(kRoadTurnips);
    const int ores = home->GetResourceQuantity(ore);
    ASSERT_GE(barley, 2);
    Profile* profile = Profile::getInstance();
    const int maximum = home->Mine()->Moves;

    // 1. The mine icon, the popup: a barley, two turnips, then ten bought
    // moves. (The notices of the village go first: they take every touch.)
    // No board has been shown yet in this run: the food's pictures are found
    // all the same.
    letNoticesPass();
    testing::internal::CaptureStdout();
    tapMapIcon(village, VillageScene::kMineIconTag);
    const std::string opening = testing::internal::GetCapturedStdout();
    auto* mine = dynamic_cast<EnterMinePopup*>(village->FindPopup(EnterMinePopup::kType));
    ASSERT_NE(mine, nullptr) << "with its lift the village opens the enter-mine popup (" << noticeState(village) << ")";
    EXPECT_EQ(opening.find("no sprite frame"), std::string::npos) << "a picture is missing:\n" << opening;
    // The popup's lesson says its line first: the player reads it.
    tapAwayDialogLines(3.0);
    ASSERT_EQ(village->FindPopup(EnterMinePopup::kType), mine);
    ASSERT_NE(mine->GetTile(kRoadBarley), nullptr);
    EXPECT_EQ(mine->GetFoodAmount(kRoadBarley), barley);
    tapAndSettle(mine->GetTile(kRoadBarley));
    EXPECT_EQ(mine->GetFoodAmount(kRoadBarley), barley - 1);
    ASSERT_NE(mine->GetTile(kRoadTurnips), nullptr);
    tapAndSettle(mine->GetTile(kRoadTurnips));
    tapAndSettle(mine->GetTile(kRoadTurnips));
    EXPECT_EQ(mine->GetFoodAmount(kRoadTurnips), turnips - 2);
    const int fed = mine->GetMovesBar()->GetMoves();
    EXPECT_GT(fed, 0) << "the food fills the bar";
    const int goldBefore = profile->Gold;
    const int price = mine->GetMovesPrice();
    ASSERT_GE(goldBefore, price) << "the road's purse pays for the moves";
    tapAndSettle(mine->GetCoinButton());
    EXPECT_EQ(profile->Gold, goldBefore) << "the bought moves are only reserved";
    EXPECT_EQ(profile->PendingGoldChange, -price);
    const int moves = mine->GetMovesBar()->GetMoves();
    ASSERT_EQ(moves, std::min(maximum, fed + 10));
    tap(mine->GetGoButton());
    mine = nullptr;
    auto* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr) << "the go button leads into the mine";
    runFor(2.0);
    EXPECT_EQ(board->GetBoardType(), 2);
    EXPECT_EQ(board->GetEntryMode(), 2);
    EXPECT_EQ(board->GetTimeFlowBar()->GetMoveLimit(), moves) << "the visit has the moves chosen";
    EXPECT_EQ(profile->Gold, goldBefore - price);
    EXPECT_EQ(profile->PendingGoldChange, 0);
    EXPECT_EQ(home->GetResourceQuantity(kRoadTurnips), turnips - 2);
    EXPECT_EQ(home->GetResourceQuantity(kRoadBarley), barley - 1);
    EXPECT_EQ(home->Mine()->Moves, maximum) << "the village's mine keeps its maximum";

    // 2. Back in the village, the sea icon, the ship: barley and the ore go
    // on board.
    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr);
    answerTheVillage(village);
    tapMapIcon(village, VillageScene::kSeaIconTag);
    auto* sea = dynamic_cast<EnterSeaPopup*>(village->FindPopup(EnterSeaPopup::kType));
    ASSERT_NE(sea, nullptr) << "the sea icon opens the ship (" << noticeState(village) << ")";
    ASSERT_FALSE(sea->GetSlotItems(1).empty());
    ASSERT_FALSE(sea->GetSlotItems(2).empty());
    for (const auto& [group, resource] : {std::pair<int, int>{1, kRoadBarley}, std::pair<int, int>{2, ore}}) {
        tapAndSettle(sea->GetSlotItems(group).front());
        auto* loading = dynamic_cast<EnterSeaResourceLoadPopup*>(village->FindPopup(EnterSeaResourceLoadPopup::kType));
        ASSERT_NE(loading, nullptr) << "a box opens its loading popup";
        ASSERT_NE(loading->GetTile(resource), nullptr);
        tapAndSettle(loading->GetTile(resource));
    }
    const int farmLoad = static_cast<int>(sea->GetLoadBar()->GetFarmLoad());
    const int mineLoad = sea->GetLoadBar()->GetMineLoad();
    ASSERT_GE(farmLoad, 1);
    ASSERT_GE(mineLoad, 1);
    ASSERT_TRUE(sea->GetGoButton()->isEnabled());
    tap(sea->GetGoButton());
    sea = nullptr;
    board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr) << "the ship sails";
    runFor(2.0);
    EXPECT_EQ(board->GetBoardType(), 3);
    EXPECT_EQ(board->GetTimeFlowBar()->GetMoveLimit(), farmLoad);
    EXPECT_EQ(board->GetTimeFlowBar()->GetSecondaryLimit(), mineLoad);
    EXPECT_EQ(home->GetResourceQuantity(kRoadBarley), barley - 2);
    EXPECT_EQ(home->GetResourceQuantity(ore), ores - 1);
}

// The ship as the sea icon opens it: the small chart at the left of the load
// strip stays in the strip's panel, clear of both rows of boxes, and every
// box stands on the hull.
TEST_F(EnterMineAndSeaRoadTest, TheLoadStripsChartStaysInItsPanelClearOfTheShipsBoxes)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr) << "the intro ends in the first village";
    ASSERT_NE(village->GetVillageDefinition()->Sea(), nullptr);
    letNoticesPass();
    tapMapIcon(village, VillageScene::kSeaIconTag);
    auto* sea = dynamic_cast<EnterSeaPopup*>(village->FindPopup(EnterSeaPopup::kType));
    ASSERT_NE(sea, nullptr) << "the sea icon opens the ship";
    runFor(1.0);

    SeaLoadBar* bar = sea->GetLoadBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetMap(), nullptr);
    ASSERT_NE(bar->getParent(), nullptr);
    const kiln::Rect chart = gametest::worldBox(bar->GetMap());
    const kiln::Rect strip = gametest::worldBox(bar->getParent());
    ASSERT_GT(chart.size.height, 0.0f);
    EXPECT_TRUE(strip.containsPoint(chart.origin) && strip.containsPoint(kiln::Vec2(chart.getMaxX(), chart.getMaxY())))
        << "the chart (" << chart.getMinX() << "," << chart.getMinY() << " to " << chart.getMaxX() << ","
        << chart.getMaxY() << ") in its strip (" << strip.getMinX() << "," << strip.getMinY() << " to "
        << strip.getMaxX() << "," << strip.getMaxY() << ")";
    const kiln::Rect hull = gametest::worldBox(sea->GetShipBar());
    for (int group : {1, 2}) {
        const std::vector<kiln::MenuItemSprite*> boxes = sea->GetSlotItems(group);
        ASSERT_FALSE(boxes.empty());
        for (kiln::MenuItemSprite* box : boxes) {
            const kiln::Rect at = gametest::worldBox(box);
            SCOPED_TRACE("row " + std::to_string(group) + ", box at " + std::to_string(at.getMinX()) + "," +
                         std::to_string(at.getMinY()) + " to " + std::to_string(at.getMaxX()) + "," +
                         std::to_string(at.getMaxY()));
            EXPECT_FALSE(chart.intersectsRect(at)) << "the chart covers the box";
            EXPECT_FALSE(strip.intersectsRect(at)) << "the strip covers the box";
            EXPECT_TRUE(hull.containsPoint(at.origin) && hull.containsPoint(kiln::Vec2(at.getMaxX(), at.getMaxY())))
                << "the box stands on the hull";
        }
    }
}

// Whether a sprite under the node shows the frame.
bool showsFrame(kiln::Node* node, kiln::SpriteFrame* frame)
{
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(node); sprite && sprite->isVisible() && sprite->isFrameDisplayed(frame))
        return true;
    for (kiln::Node* child : node->getChildren())
        if (showsFrame(child, frame))
            return true;
    return false;
}

class ShipAfterARestartRoadTest : public gametest::SecondVillageRoad {};

// A fresh launch, Continue into the second village and straight to its
// ship, before anything else has shown a resource (the barley it takes
// brought home from the farm before the quit): the box's popup shows each
// resource's picture on its tile, and a loaded box shows the picture over
// its load.
TEST_F(ShipAfterARestartRoadTest, TheShipsGoodsShowTheirPicturesRightAfterContinue)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), 2);
    ASSERT_NE(village->GetVillageDefinition()->Sea(), nullptr);
    if (village->GetVillageDefinition()->GetResourceQuantity(kRoadBarley) < 1)
        village = harvest(village, kRoadBarley, 1, 12);
    ASSERT_NE(village, nullptr);
    ASSERT_GE(village->GetVillageDefinition()->GetResourceQuantity(kRoadBarley), 1) << "the farm brings barley home";
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), 2) << "Continue leads back into the second village";
    closeTheOffers(village);
    letNoticesPass();
    kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSeaIconTag);
    ASSERT_NE(icon, nullptr);
    dragUntilShown(icon);
    tap(icon);
    runFor(1.0);
    auto* sea = dynamic_cast<EnterSeaPopup*>(village->FindPopup(EnterSeaPopup::kType));
    ASSERT_NE(sea, nullptr) << "the sea icon opens the ship";
    ASSERT_FALSE(sea->GetSlotItems(1).empty());
    tap(sea->GetSlotItems(1).front());
    runFor(1.0);
    auto* loading = dynamic_cast<EnterSeaResourceLoadPopup*>(village->FindPopup(EnterSeaResourceLoadPopup::kType));
    ASSERT_NE(loading, nullptr) << "a box opens its loading popup";
    int tiles = 0;
    for (ResourceDefinition* resource : EnterSeaResourceLoadPopup::CollectCandidates(1)) {
        kiln::MenuItemSprite* tile = loading->GetTile(resource->GetId());
        if (!tile)
            continue;
        SCOPED_TRACE(resource->iconName);
        kiln::SpriteFrame* picture = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(resource->iconName);
        ASSERT_NE(picture, nullptr) << "the resource's picture is loaded";
        EXPECT_TRUE(showsFrame(tile, picture)) << "the tile shows the resource";
        ++tiles;
    }
    EXPECT_GE(tiles, 1);
    ASSERT_NE(loading->GetTile(kRoadBarley), nullptr);
    tap(loading->GetTile(kRoadBarley));
    runFor(1.0);
    kiln::Node* content = sea->GetSlotItems(1).front()->getChildByTag(EnterSeaPopup::kSlotContentTag);
    ASSERT_NE(content, nullptr) << "the box is loaded";
    kiln::SpriteFrame* barley =
        kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            DefinitionsManager::getInstance()->GetResourceDefinition(kRoadBarley)->iconName);
    ASSERT_NE(barley, nullptr);
    EXPECT_TRUE(showsFrame(content, barley)) << "the loaded box shows the barley";
}

// The first village has no lift: its mine icon opens the cave's popup,
// whose picture of the lift stands above its text, clear of it and of the
// title, so that the text can be read.
TEST_F(EnterMineAndSeaRoadTest, TheCavesPictureStandsAboveItsTextInsideThePopup)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapMapIcon(village, VillageScene::kMineIconTag);
    auto* cave = dynamic_cast<EnterCavePopup*>(village->FindPopup(4));
    ASSERT_NE(cave, nullptr) << "the mine icon opens the cave's popup (" << noticeState(village) << ")";
    ASSERT_NE(cave->GetText(), nullptr);
    ASSERT_NE(cave->GetPicture(), nullptr) << "the popup shows the lift";
    runFor(1.0);
    const kiln::Rect text = gametest::worldBox(cave->GetText());
    const kiln::Rect picture = gametest::worldBox(cave->GetPicture());
    const kiln::Rect popup = gametest::worldBox(cave);
    EXPECT_GE(picture.getMinY(), text.getMaxY()) << "the picture covers the text";
    EXPECT_LE(picture.getMaxY(), popup.getMaxY() - 13) << "the picture stands out of the frame";
    EXPECT_GT(picture.size.height, 40.0f) << "the picture can still be seen";
    tap(cave->GetCloseButton());
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(4), nullptr) << "its close button leads back to the village";
}

} // namespace
