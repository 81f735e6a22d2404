// The rescue offered when a village's board has run out of moves: the farm
// and the sea are saved, the mine buys more moves, each at its own price
// and only when the player holds the runes. A table of board kinds, first
// and later finishes, and rune balances.
#include "Village/VillageScene.h"
#include "Data/EntityDefinition.h"
#include "Data/SeaBoardSettings.h"
#include "BoardSceneFixture.h"

#include "App/Loading.h"

namespace boardscenetest {
namespace {

struct RescueCase {
    const char* name;
    int boardType;  // 1 farm, 2 mine, 3 sea
    bool later;     // a finish after the first one of the same board
    bool enoughRunes;
    bool offered;
    int price;      // the runes asked
    bool saved;     // the result the scene reads when the popup has closed
    bool movesBought;
};

constexpr int kFarmPrice = 7;
constexpr int kMinePrice = 4;
constexpr int kSeaPrice = 9;

const RescueCase kCases[] = {
    {"FarmFirstPaid", 1, false, true, true, kFarmPrice, true, false},
    {"FarmFirstShort", 1, false, false, true, kFarmPrice, false, false},
    {"FarmLaterPaid", 1, true, true, true, kFarmPrice, true, false},
    {"FarmLaterShort", 1, true, false, true, kFarmPrice, false, false},
    {"MineFirstPaid", 2, false, true, true, kMinePrice, false, true},
    {"MineFirstShort", 2, false, false, true, kMinePrice, false, false},
    // Each finish of the same mine asks the first price once more.
    {"MineLaterPaid", 2, true, true, true, 2 * kMinePrice, false, true},
    {"MineLaterShort", 2, true, false, true, 2 * kMinePrice, false, false},
    {"SeaFirstPaid", 3, false, true, true, kSeaPrice, true, false},
    {"SeaFirstShort", 3, false, false, true, kSeaPrice, false, false},
    // The sea is rescued once; a later end keeps it without asking.
    {"SeaLaterPaid", 3, true, true, false, 0, true, false},
    {"SeaLaterShort", 3, true, false, false, 0, true, false},
};

class BoardRescueTest : public BoardSceneFixture, public testing::WithParamInterface<RescueCase> {
protected:
    BoardScene* enterBoard(int boardType)
    {
        BoardScene* scene = enterFromMenu(boardType);
        if (!scene)
            return nullptr;
        VillageRules* rules = scene->GetRules();
        if (!rules)
            return nullptr;
        if (rules->Farm) {
            rules->Farm->BoardSwitch = true;
            rules->Farm->SaveFieldsPrice = kFarmPrice;
        }
        if (rules->Mine) {
            rules->Mine->BoardSwitch = true;
            rules->Mine->MoreMovesPrice = kMinePrice;
        }
        if (rules->Sea) {
            rules->Sea->BoardSwitch = true;
            rules->Sea->SaveSeaPrice = kSeaPrice;
        }
        return scene;
    }

    // Spends every move but one, then ends the board as it ends itself.
    void runOutOfMoves(BoardScene* scene)
    {
        TimeFlowBar* bar = scene->GetTimeFlowBar();
        bar->ChangeMoves(bar->GetMovesLeft(), false);
        scene->ShowBoardFinishedPopup();
        advance(1.0);
    }
};

TEST_P(BoardRescueTest, TheRescueAsksItsPriceAndTheBoardFollowsTheDecision)
{
    const RescueCase& c = GetParam();
    // The shop that a short purse opens is drawn from the shared sheets,
    // which the loading has loaded long before any board.
    Loading::LoadGlobalAtlases();
    BoardScene* scene = enterBoard(c.boardType);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    Profile* profile = Profile::getInstance();
    if (c.later) {
        if (c.boardType == 2) {
            // The mine's first end, with more moves bought.
            profile->SetRunes(kMinePrice);
            runOutOfMoves(scene);
            auto* first = dynamic_cast<BoardFinishedPopup*>(scene->FindPopup(7));
            ASSERT_NE(first, nullptr);
            tap(centreOf(first->GetRescueButton()));
            advance(3.0);
            ASSERT_EQ(scene->FindPopup(7), nullptr);
        } else {
            // A board that went on after its first result (the sea's isle
            // moves) comes back with the count of results shown.
            scene->TryToAddPopup(7, new BoardFinishedData(scene, scene->GetRules(), 1, false), true);
            advance(1.0);
        }
    }
    if (!(c.later && c.boardType != 2))
        runOutOfMoves(scene);
    auto* finished = dynamic_cast<BoardFinishedPopup*>(scene->FindPopup(7));
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->IsRescueOffered(), c.offered);
    EXPECT_EQ(finished->GetRescuePrice(), c.price);
    // Its results are read after it has closed, as the scene reads them;
    // held till then (a popup leaves the scene's list as it is destroyed).
    finished->retain();
    const int runes = c.enoughRunes ? c.price + 3 : std::max(0, c.price - 1);
    profile->SetRunes(runes);
    if (c.offered)
        tap(centreOf(finished->GetRescueButton()));
    else
        tap(centreOf(finished->GetSkipButton()));
    advance(3.0);

    const bool paid = c.offered && c.enoughRunes;
    EXPECT_EQ(profile->Runes, paid ? runes - c.price : runes);
    const bool saved = finished->IsBoardSaved();
    const bool movesBought = finished->HasBoughtExtraMoves();
    const bool stillShown = finished->getParent() != nullptr;
    finished->release();
    EXPECT_EQ(stillShown, c.offered && !c.enoughRunes);
    if (c.offered && !c.enoughRunes) {
        // The offer of more runes opens over the results, which stay.
        EXPECT_NE(scene->FindPopup(7), nullptr);
        EXPECT_TRUE(scene->FindPopup(10) || scene->FindPopup(20)) << "the offer of more runes";
        EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), scene) << "the board stays";
        EXPECT_FALSE(BoardSave::HasBoardDocument(c.boardType, scene->GetVillageId(), false));
        return;
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(movesBought, c.movesBought);
    if (c.movesBought) {
        // The mine goes on and takes chains and tools as before.
        EXPECT_EQ(scene->FindPopup(7), nullptr);
        EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), scene) << "the board stays";
        EXPECT_GT(scene->GetTimeFlowBar()->GetMovesLeft(), 0);
        EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        EntityDefinition* pitchfork = DefinitionsManager::getInstance()->GetEntityDefinition(1042);
        ASSERT_NE(pitchfork, nullptr);
        EXPECT_TRUE(scene->CanUseTool(pitchfork, true)) << "tools are usable again";
        EXPECT_TRUE(drawAnyRun()) << "a chain is a move again";
        return;
    }
    // The board ends: a saved board waits in the village for the next visit.
    EXPECT_NE(sceneAfterTheBoard(), nullptr) << "back to the village";
    EXPECT_EQ(BoardSave::HasBoardDocument(c.boardType, 1, false), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardRescueTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RescueCase>& rescue) { return std::string(rescue.param.name); });

} // namespace
} // namespace boardscenetest
