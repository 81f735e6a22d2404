// The book's lesson (the story challenges, type 42) locks every touch but
// the bar's book button. A new player may open the shop (or the fields'
// entrance) while the influence counter's lesson waits, which ends that
// lesson and brings the book's: its lines wait for the popup to go, the
// carved signpost may be bought and placed meanwhile (the build mode slides
// the bar and its book button away, and no lock may hold while the button
// is gone), and a board never waits for the village's book. Played by
// touches on both phone screens, from the main menu on.
#include <gtest/gtest.h>

#include <string>

#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DialogDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageInventoryInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/WorldBox.h"
#include "game/tutorial/FirstSessionPlay.h"
#include "kiln/base/EventListenerTouch.h"

namespace book_lesson_lock_road {

constexpr int kInfluenceLesson = 46;
constexpr int kBookLesson = 42;
constexpr int kBookLessonDialog = 3;
constexpr int kCarvedSignpost = 169;
constexpr int kFirstResourceLesson = 27;

class BookLessonLockPlay : public gametest::FirstSessionPlay {
protected:
    // The lessons lead the player from the ship to the camp; the camp's
    // herald has spoken, and the influence counter's lesson is current.
    VillageScene* upToTheInfluenceLesson()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        if (!stepUntil(90, [] { return currentTutorial() == kInfluenceLesson && !gametest::dialogLineWaiting(); })) {
            ADD_FAILURE() << "the lessons led to the influence counter's; " << seen();
            return nullptr;
        }
        return village;
    }

    static kiln::EventListenerTouchOneByOne* lockOf(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? bar->GetForcingListener() : nullptr;
    }

    // The board's own lessons on arrival sent away as the player sends
    // them, until the board waits for a chain.
    void sendTheBoardsLessonsAway(BoardScene* board)
    {
        for (int i = 0; i < 3; ++i) {
            closeLessonPopup(board);
            tapAwayDialogLines(2.0);
        }
        waitForInput(board->GetBoard());
    }

    // A chain the board shows, drawn: whether the board took it (a move
    // was spent).
    bool playAChain(BoardScene* board)
    {
        const std::vector<std::pair<int, int>> chain = gametest::findChain(board->GetBoard());
        if (chain.empty())
            return false;
        const int movesBefore = board->GetTimeFlowBar()->GetMovesLeft();
        playChain(board->GetBoard(), chain);
        return board->GetTimeFlowBar()->GetMovesLeft() < movesBefore;
    }
};

class BookLessonLockRoadTest : public BookLessonLockPlay, public ::testing::WithParamInterface<kiln::Size> {
protected:
    void SetUp() override
    {
        launchScreen_ = GetParam();
        BookLessonLockPlay::SetUp();
    }
};

// On the first village's farm, on the first phone's screen.
class FirstHarvestSlotRoadTest : public BookLessonLockPlay {};

TEST_P(BookLessonLockRoadTest, ASignpostBoughtWhileTheBookLessonWaitsIsPlacedAndTheLessonGoesOn)
{
    VillageScene* village = upToTheInfluenceLesson();
    ASSERT_NE(village, nullptr);

    // The player opens the buildings shop instead: the influence lesson
    // ends, and the book's lesson waits for the shop to go (its lines point
    // at the bar's book, which the shop covers).
    ShopPopup* shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr);
    runFor(1.0);
    EXPECT_EQ(currentTutorial(), kBookLesson) << seen();
    EXPECT_FALSE(gametest::dialogLineWaiting()) << "no line over the shop";

    // The carved signpost bought in the open shop: the build mode slides the
    // bar away; nothing locks the touches meanwhile.
    ASSERT_TRUE(selectEntity(shop, kCarvedSignpost)) << "the shop offers the carved signpost";
    tap(shop->GetInfoPanel()->GetBuyButton());
    runFor(1.0);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_TRUE(lockOf(village) == nullptr || !lockOf(village)->isEnabled())
        << "no lock while the book's button is slid away";
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr);
    placeOn(village, slot);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode) << "the taps on the spot placed it";
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kCarvedSignpost), 1);

    // The bar back, the lesson's lines come, spoken clear of the book's
    // button they lead to; then the lock holds and leads into the book.
    runFor(1.0);
    auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
    ASSERT_NE(line, nullptr) << "the book's lines, once the build is done (" << noticeState(village) << ")";
    ASSERT_NE(line->GetDialog(), nullptr);
    EXPECT_EQ(line->GetDialog()->GetId(), kBookLessonDialog);
    runFor(1.0);
    kiln::Node* book = village->GetBottomMenuBar()->GetAlmanacButton();
    ASSERT_NE(book, nullptr);
    for (kiln::Node* part : {line->GetBubble(), line->GetSpeaker()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(gametest::worldBox(part).intersectsRect(gametest::worldBox(book)))
            << "the line covers the book's button";
    }
    tapAwayDialogLines();
    letNoticesPass();
    ASSERT_NE(lockOf(village), nullptr) << "the book's lesson locks the touches to the book";
    EXPECT_TRUE(lockOf(village)->isEnabled()) << "the book's button shows";
    EXPECT_EQ(currentTutorial(), kBookLesson);

    // The bot plays the rest of the session: the book, the farm, the village.
    ASSERT_TRUE(playOn());
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kBookLesson)) << seen();
}

// The fields' entrance opened while the influence counter's lesson waits:
// the book's lesson waits behind it, and the player who goes on to the farm
// finds the board free (no line, no lock on the village's book); the
// lesson comes back in the village.
TEST_P(BookLessonLockRoadTest, TheBookLessonWaitsOffTheBoardWhenThePlayerGoesToTheFarm)
{
    VillageScene* village = upToTheInfluenceLesson();
    ASSERT_NE(village, nullptr);
    EnterFieldPopup* entrance = openTheFarmsEntrance(village);
    ASSERT_NE(entrance, nullptr);
    runFor(1.0);
    EXPECT_EQ(currentTutorial(), kBookLesson) << seen();
    EXPECT_FALSE(gametest::dialogLineWaiting()) << "no line over the fields' entrance";
    tap(entrance->GetEnterButton());
    auto* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr);
    runFor(3.0);
    EXPECT_NE(currentTutorial(), kBookLesson) << "the village's lesson holds no place on the board";
    BottomMenuBar* bar = board->GetBottomMenuBar();
    EXPECT_TRUE(!bar || !bar->GetForcingListener()) << "no lock on the board's touches";
    sendTheBoardsLessonsAway(board);
    EXPECT_TRUE(playAChain(board)) << "the board takes the player's chain";
    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    const std::vector<int> queue = TutorialManager::getInstance()->GetQueue();
    EXPECT_TRUE(currentTutorial() == kBookLesson || std::find(queue.begin(), queue.end(), kBookLesson) != queue.end())
        << "the book's lesson comes back in the village; " << seen();
}

// The first harvest's lesson asks to touch the harvest's slot in the stock:
// the touch reaches the stock, shows what the resource makes and ends the
// lesson.
TEST_F(FirstHarvestSlotRoadTest, TouchingTheHarvestsSlotShowsWhatItMakes)
{
    VillageScene* village = upToTheInfluenceLesson();
    ASSERT_NE(village, nullptr);
    EnterFieldPopup* entrance = openTheFarmsEntrance(village);
    ASSERT_NE(entrance, nullptr);
    runFor(1.0);
    tap(entrance->GetEnterButton());
    auto* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr);
    runFor(3.0);
    sendTheBoardsLessonsAway(board);
    for (int i = 0; i < 10 && board->GetLastHarvestedResource() == -1; ++i)
        ASSERT_TRUE(playAChain(board)) << "the board takes the player's chain";
    ASSERT_NE(board->GetLastHarvestedResource(), -1) << "a chain brought a harvest";
    for (int i = 0; i < 50 && currentTutorial() != kFirstResourceLesson; ++i)
        runFor(0.1);
    ASSERT_EQ(currentTutorial(), kFirstResourceLesson) << "the first harvest's lesson; " << seen();
    tapAwayDialogLines();
    VillageInventoryInfoNode* panel = board->GetInventory()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetBackpack(), nullptr);
    const kiln::Vec2 slot = panel->GetBackpack()->GetSlotWorldPosition(board->GetLastHarvestedResource());
    touch(&kiln::GLViewProtocol::handleTouchesBegin, slot);
    runFor(0.3);
    EXPECT_NE(panel->GetResourceBubble(), nullptr) << "the slot's bubble shows";
    touch(&kiln::GLViewProtocol::handleTouchesEnd, slot);
    runFor(0.3);
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kFirstResourceLesson));
    // The lesson over, the board takes the next chain.
    tapAwayDialogLines(2.0);
    waitForInput(board->GetBoard());
    EXPECT_TRUE(playAChain(board)) << "the board takes the chain after the lesson; " << seen();
}

std::string screenName(const ::testing::TestParamInfo<kiln::Size>& info)
{
    return std::to_string(static_cast<int>(info.param.width)) + "x" + std::to_string(static_cast<int>(info.param.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, BookLessonLockRoadTest,
                         ::testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)), screenName);

} // namespace book_lesson_lock_road
