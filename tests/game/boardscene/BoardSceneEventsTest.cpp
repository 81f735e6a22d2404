// What the board scene does with the board's events: the blocked notice,
// the last resource harvested, the few-moves warning.
#include "BoardSceneFixture.h"
#include "Profile/PuzzleDiscoveryPopupData.h"

#include "Board/Board.h"
#include "Data/CollectionDefinition.h"
#include "UI/ChestOpenedPopup.h"
#include "UI/ChestOpenedPopupData.h"
#include "Data/TreasureDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventListenerFunctional.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace boardscenetest {
namespace {

using BoardSceneEventsTest = BoardSceneFixture;

// The profile's experience and collection events carry what their listeners
// read: the total experience as a long long, the collection's board type as
// its group.
TEST_F(BoardSceneEventsTest, ExperienceAndCollectionEventsCarryTheirPayloads)
{
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    VillageDefinition* village = definitions->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(village->GetRules() && village->GetRules()->GrantsExperience);
    profile->CurrentVillageDefinition = village;
    std::vector<long long> totals;
    std::vector<std::pair<int, int>> collections;
    ORVEventListenerFunctional listener([&](ORVEventListenerFunctional*, const ORVEvent* event) {
        if (const auto* total = event->GetDataAs<ORVEventData<long long>>())
            totals.push_back(total->GetValue());
        if (const auto* pair = event->GetDataAs<ActionIntIntData>())
            collections.emplace_back(pair->mFirst, pair->mSecond);
        return false;
    });
    addEventListener(&listener, kORVEventGainedExperience);
    addEventListener(&listener, kORVEventCollectionCompleted);
    const uint64_t before = profile->ExpTotal;
    profile->GainExperience(25);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0], static_cast<long long>(before + 25));

    // Our chests are numbered as their boards; the group is the board type
    // whatever picture the chest has.
    ASSERT_FALSE(definitions->GetCollections().empty());
    CollectionDefinition* chosen = definitions->GetCollections().begin()->second.get();
    chosen->chestImageNumber = chosen->boardType + 7;
    for (int item = 0; item < 5; ++item)
        profile->SetCollectionItemFound(chosen->id, item, true);
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_EQ(collections[0], std::make_pair(chosen->id, chosen->boardType));
    removeEventListener(&listener, kORVEventGainedExperience);
    removeEventListener(&listener, kORVEventCollectionCompleted);
}

// A chest opened on the board: its popup over the board's middle, 30
// points down, made from its record only.
TEST_F(BoardSceneEventsTest, TheChestOpenedPopupSitsOverTheBoard)
{
    BoardScene* scene = enter(farmRules({4, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->TryToAddPopup(ChestOpenedPopup::kType, new ChestOpenedPopupData(nullptr, nullptr, -1, 0), false));
    TreasureDefinition treasure;
    treasure.rewardType = 1;
    treasure.rewardId = 2;
    treasure.amount = 5;
    ASSERT_TRUE(scene->TryToAddPopup(ChestOpenedPopup::kType, new ChestOpenedPopupData(&treasure, nullptr, -1, 0), false));
    auto* popup = dynamic_cast<ChestOpenedPopup*>(scene->GetTopPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->mbHideOtherPopups);
    EXPECT_EQ(popup->miShadowOpacity, 191);
    // The middle of what the board draws, as it is drawn: scaled from its corner.
    const Board* board = scene->GetBoard();
    ASSERT_LT(board->getScale(), 1.0f) << "the board is scaled to fit";
    const kiln::Rect drawn = board->GetDrawnBounds();
    const kiln::Vec2 centre = board->getParent()->convertToWorldSpace(
        board->getPosition() + kiln::Vec2(drawn.getMidX(), drawn.getMidY()) * board->getScale());
    EXPECT_NEAR(popup->getPositionX(), centre.x, 0.5f);
    EXPECT_NEAR(popup->getPositionY(), centre.y - 30, 0.5f);
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    EXPECT_NE(popup->getPosition(), kiln::Vec2(win.width / 2, win.height / 2)) << "not the window's centre";
    scene->ClosePopup(ChestOpenedPopup::kType);
    advance(1.0);

    // A kind found on the board is shown over the board's middle itself.
    PuzzleDefinition* found = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(found, 1, "Package"), false));
    MWPopup* discovery = scene->FindPopup(16);
    ASSERT_NE(discovery, nullptr);
    EXPECT_NEAR(discovery->getPositionX(), centre.x, 0.5f);
    EXPECT_NEAR(discovery->getPositionY(), centre.y, 0.5f);
    scene->ClosePopup(16);
    advance(1.0);
}

// What the shop's analytics are told of the board's village.
TEST_F(BoardSceneEventsTest, TheBoardNamesAClosedVillageAsClosed)
{
    VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    for (const auto& [state, said] : std::vector<std::pair<int, std::string>>{{1, "Village 1"}, {4, "Closed village 1"}}) {
        village->SetVillageState(state);
        ASSERT_EQ(village->GetVillageState(), state);
        BoardScene* scene = enterFromMenu(1);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetActiveVillageDesc(), said);
    }
}

TEST_F(BoardSceneEventsTest, TheBlockedNoticeAndTheLastHarvestedResource)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    dispatchEvent(new ORVEvent("Board Blocked", kORVEventBoardBlocked, nullptr));
    EXPECT_NE(scene->getChildByTag(BoardScene::kBlockedTextTag), nullptr);
    advance(1.0);
    EXPECT_EQ(scene->getChildByTag(BoardScene::kBlockedTextTag), nullptr) << "gone after its 0.7 s";

    EXPECT_EQ(scene->GetLastHarvestedResource(), -1);
    dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventResourceHarvested, new ActionIntIntData(7, 0)));
    EXPECT_EQ(scene->GetLastHarvestedResource(), -1) << "a count of 0 harvests nothing";
    dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventResourceHarvested, new ActionIntIntData(7, 2)));
    EXPECT_EQ(scene->GetLastHarvestedResource(), 7);

    // The few-moves warning shows only at 1 to 3 moves left.
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    for (const auto& [used, shown] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}, {4, true}, {5, false}}) {
        bar->SetData(used, 5, 0, 0, 0, 1, {5}, {1}, 1);
        scene->removeChildByTag(BoardScene::kWarningTag);
        dispatchEvent(new ORVEvent("3 Or Less Moves Left", kORVEvent3OrLessMovesLeft, nullptr));
        EXPECT_EQ(scene->getChildByTag(BoardScene::kWarningTag) != nullptr, shown) << used << " used of 5";
        // The warning is the seal of its number from the scene's sheet.
        if (auto* seal = dynamic_cast<kiln::Sprite*>(scene->getChildByTag(BoardScene::kWarningTag))) {
            kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                "end_farm" + std::to_string(5 - used) + ".png");
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(seal->getTextureRect().equals(frame->getRect())) << 5 - used << " left";
        } else {
            EXPECT_FALSE(shown) << "a shown warning is the seal, not a plain number";
        }
    }
}

} // namespace
} // namespace boardscenetest
