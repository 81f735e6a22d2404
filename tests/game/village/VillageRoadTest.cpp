// The village as a player meets it, started as marlwick2 starts it: the
// loading steps, the main menu, Play, the hero and the intro end in the first
// village, which draws its ground, buildings and paths. The player drags the
// map to the fields, taps their icon, enters the farm, plays a chain, leaves
// the board and is back in the village; quit and started again, Continue
// leads to the village again.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <filesystem>
#include <functional>

#include "App/AppController.h"
#include "App/Loading.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/TimeFlowBar.h"
#include "Host/RefreshClock.h"
#include "Host/Window.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/Settings.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ChooseSexPopup.h"
#include "UI/ConfirmationPopup.h"
#include "Data/VillageDefinition.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/ScrollLayer.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "foundation/DirectorTestSupport.h"
#include "game/support/ChainFinder.h"
#include "game/support/GameRoad.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/ShowsText.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

using Pixel = gametest::FramePixel;

class VillageRoadTest : public gametest::GameRoad {
protected:
    std::vector<Pixel> pixelsAt(const std::vector<kiln::Vec2>& points)
    {
        std::vector<kiln::Vec2> inWindow;
        for (const kiln::Vec2& point : points)
            inWindow.push_back(toWindow(point));
        return gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), inWindow, [this] { frame(1e-6); });
    }

};

TEST_F(VillageRoadTest, APlayerReachesTheVillagePlaysItsFarmAndComesBackToIt)
{
    // 1. A new player: Play, the hero, the intro skipped: the first village.
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    runFor(0.6);
    auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
    ASSERT_NE(choice, nullptr);
    tap(choice->GetMaleFrame());
    for (int i = 0; i < 120 && menu->GetSkipState() != MainMenuScene::kSkipShown; ++i)
        frame();
    tap(menu->GetSkipItem());
    VillageScene* village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr) << "the intro ends in the first village";
    runFor(2.0);
    ASSERT_NE(village->GetVillageDefinition(), nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 1);
    EXPECT_TRUE(village->HasEntered());

    // 2. The village shows its buildings and paths: the town hall stands on
    // its slot and is drawn over the ground; walkers are on the paths.
    MapSlotDefinition* hallSlot = village->GetLayout().GetSlot(0);
    ASSERT_NE(hallSlot, nullptr);
    EXPECT_EQ(hallSlot->GetCurrentEntityId(), 118);
    kiln::Node* hall = hallSlot->graphics;
    ASSERT_NE(hall, nullptr);
    dragUntilShown(hall);
    ASSERT_TRUE(onScreen(hall)) << "the map is dragged by touch";
    const kiln::Vec2 hallPoint = hall->convertToWorldSpace(kiln::Vec2(hall->getContentSize().width / 2, 40));
    const std::vector<Pixel> withHall = pixelsAt({hallPoint});
    hall->setVisible(false);
    const std::vector<Pixel> withoutHall = pixelsAt({hallPoint});
    hall->setVisible(true);
    ASSERT_EQ(withHall.size(), 1u);
    ASSERT_EQ(withoutHall.size(), 1u);
    EXPECT_NE(withHall[0], withoutHall[0]) << "the town hall is drawn";
    EXPECT_GT(withoutHall[0][1], withoutHall[0][2]) << "over the green ground, not the clear colour";
    ASSERT_NE(village->GetLaborOffice(), nullptr) << "the labor office keeps the paths walked";
    ASSERT_FALSE(village->GetLayout().enabledPaths.empty());

    // 3. The player drags the map to the fields and taps their icon.
    kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
    ASSERT_NE(fields, nullptr);
    dragUntilShown(fields);
    ASSERT_TRUE(onScreen(fields));
    // A notice up (a challenge met on arrival) takes every touch until it
    // has gone by itself.
    letNoticesPass();
    tap(fields);
    runFor(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(village->FindPopup(3));
    ASSERT_NE(popup, nullptr) << "the fields icon opens the enter-field popup (" << noticeState(village) << ")";
    // The popup goes with the village it was opened in: its price is read
    // while it shows.
    const int price = popup->GetEnterPrice();
    ASSERT_GE(Profile::getInstance()->Gold, price) << "a new player can pay the first farm";
    const int goldBefore = Profile::getInstance()->Gold;
    tap(popup->GetEnterButton());
    popup = nullptr;
    auto* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetEntryMode(), 2) << "entered from the village";
    EXPECT_EQ(Profile::getInstance()->Gold, goldBefore - price);

    // 4. A chain on the farm.
    runFor(2.0);
    // The fields' lesson, said on the first entry, is closed with its OK.
    closeLessonPopup(board);
    waitForInput(board->GetBoard());
    ASSERT_EQ(board->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    const std::vector<std::pair<int, int>> chain = gametest::findChain(board->GetBoard());
    ASSERT_FALSE(chain.empty());
    const int movesBefore = board->GetTimeFlowBar()->GetMovesUsed();
    playChain(board->GetBoard(), chain);
    ASSERT_GT(board->GetTimeFlowBar()->GetMovesUsed(), movesBefore) << "the chain was played";
    // The first harvested resource's lesson: its line takes every touch
    // until the player taps it away; the slot it points at waits for a look.
    tapAwayDialogLines();
    EXPECT_FALSE(gametest::dialogLineWaiting());
    // The first resource's lesson, when the chain harvested one and nothing
    // else held the tutorial.
    const bool resourceLesson = TutorialManager::getInstance()->GetCurrentTutorial() == 27;

    // 5. Leaving the board through the back key and its question: its close
    // icon keeps the player on the board, its Leave goes back to the village.
    board->OnBackButton(nullptr);
    runFor(1.0);
    auto* question = dynamic_cast<ConfirmationPopup*>(board->FindPopup(20));
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetCancelButton(), nullptr);
    LocalisationManager* texts = LocalisationManager::getInstance();
    EXPECT_FALSE(gametest::showsText(question->GetCancelButton(), texts->GetText("_no"))) << "a close icon, no No";
    EXPECT_EQ(question->GetCancelButton()->getPosition(), question->GetCloseButtonPosition());
    tap(question->GetCancelButton());
    runFor(1.0);
    EXPECT_EQ(board->FindPopup(20), nullptr) << "closed";
    EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), board) << "still on the board";
    board->OnBackButton(nullptr);
    runFor(1.0);
    question = dynamic_cast<ConfirmationPopup*>(board->FindPopup(20));
    ASSERT_NE(question, nullptr) << "asked again";
    EXPECT_TRUE(gametest::showsText(question->GetConfirmButton(), texts->GetText("leave_ok_button")));
    tap(question->GetConfirmButton());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr) << "leaving the board returns to the village";
    runFor(2.0);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 1);
    EXPECT_EQ(village->GetPreviousSceneKind(), 3) << "the farm's scene kind";
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, -1);
    EXPECT_EQ(village->GetVillageDefinition()->GetBoardVisits(1), 1);
    // Leaving before the look ends that lesson: it is not asked for again.
    if (resourceLesson) {
        EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(27));
    }
    EXPECT_NE(TutorialManager::getInstance()->GetCurrentTutorial(), 27);
    quit();

    // 6. Started again, Continue leads to the village the player was in.
    menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Profile::getInstance()->IsFreshStart);
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 1);
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr) << "Continue opens the village";
    runFor(1.0);
    EXPECT_EQ(village->GetLayout().GetSlot(0)->entityHistory, std::vector<int>{118}) << "as it was left";
    EXPECT_EQ(village->GetVillageDefinition()->GetBoardVisits(1), 1);
}

} // namespace
