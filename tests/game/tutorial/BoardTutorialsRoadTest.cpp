// The farm's tutorials as a new player meets them: started as marlwick2
// starts, the first village reached through the main menu, the farm entered
// through its icon and the enter-field popup, the fields' lesson closed and
// the lines tapped away. The first harvested resource breathes in the stock
// until the player looks at it or chains on; the rake is pointed at until
// the player uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Helpers/GameRandom.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/FingerPointer.h"
#include "UI/EntityTableCell.h"
#include "UI/ConfirmationPopup.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/VillageInventoryInfoNode.h"
#include "game/support/ChainFinder.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/TutorialState.h"
#include "game/village/ShopRoad.h"

namespace board_tutorials_road {

constexpr int kRake = BoardInventoryNode::kTutorialTool;
constexpr uint32_t kFarmSeed = 1234;
// The second village's mine is entered through the cave's popup.
constexpr int kCavePopup = 4;

class BoardTutorialsRoadTest : public gametest::ShopRoad {
protected:
    // The new player's farm, with its lesson and lines out of the way. The
    // launch seeds the game's random source from the wall clock, so each
    // run would lay out another farm (other chains, harvests, achievements
    // and lessons on the way): the farm is drawn from a seed of our own.
    BoardScene* firstFarm()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        GameRandom::Seed(kFarmSeed);
        return intoTheFarm(village);
    }

    // Chains drawn on the farm, of clovers where the board shows them,
    // until the first clover met unlocks the rake; whether it did.
    bool meetTheFirstClover(BoardScene* farm)
    {
        Profile* profile = Profile::getInstance();
        for (int played = 0; played < 8 && !profile->IsToolUnlocked(kRake); ++played) {
            std::vector<std::pair<int, int>> chain = gametest::findChain(farm->GetBoard(), [](Puzzle* piece) {
                return piece->GetDefinition() && piece->GetDefinition()->id == 1;
            });
            if (chain.empty())
                chain = gametest::findChain(farm->GetBoard());
            if (chain.empty()) {
                ADD_FAILURE() << "the farm runs out of chains before a clover";
                return false;
            }
            playChain(farm->GetBoard(), chain);
            runFor(1.0);
            settle(farm);
        }
        return profile->IsToolUnlocked(kRake);
    }

    BoardScene* intoTheFarm(VillageScene* village)
    {
        BoardScene* farm = enterTheFarm(village);
        if (!farm)
            return nullptr;
        runFor(3.0);
        settle(farm);
        return farm;
    }

    // What shows itself first goes as the player sends it away.
    void settle(BoardScene* farm)
    {
        for (int i = 0; i < 4; ++i) {
            closeLessonPopup(farm);
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines();
        }
        waitForInput(farm->GetBoard());
    }

    // Plays chains (the player's lines tapped away between them) until the
    // condition holds; false when the board runs out of chains first.
    bool playUntil(BoardScene* farm, const std::function<bool()>& done, int chains = 6)
    {
        for (int played = 0; played < chains && !done(); ++played) {
            const std::vector<std::pair<int, int>> chain = gametest::findChain(farm->GetBoard(), [](Puzzle* piece) {
                return piece->GetDefinition() && piece->GetDefinition()->resourceId >= 0;
            });
            if (chain.empty())
                return false;
            playChain(farm->GetBoard(), chain);
            runFor(1.0);
            if (!done())
                settle(farm);
        }
        return done();
    }

    bool harvested(BoardScene* farm) { return farm->GetLastHarvestedResource() != -1; }

    // Back to the village through the back key and its question.
    VillageScene* leave(BoardScene* farm)
    {
        farm->OnBackButton(nullptr);
        runFor(1.0);
        auto* question = dynamic_cast<ConfirmationPopup*>(farm->FindPopup(20));
        if (!question) {
            ADD_FAILURE() << "the back key asks before leaving";
            return nullptr;
        }
        tap(question->GetConfirmButton());
        VillageScene* village = runUntil<VillageScene>(10.0);
        runFor(2.0);
        if (village && gametest::dialogLineWaiting())
            tapAwayDialogLines();
        return village;
    }

    static int toolIndex(BoardInventoryNode* inventory, int tool)
    {
        const auto& tools = inventory->GetTools();
        const auto it = std::find_if(tools.begin(), tools.end(),
                                     [tool](const EntityDefinition* each) { return each && each->id == tool; });
        return it == tools.end() ? -1 : static_cast<int>(it - tools.begin());
    }

    static int current() { return TutorialManager::getInstance()->GetCurrentTutorial(); }
    static bool played(int type) { return TutorialManager::getInstance()->wasTutorialPlayed(type); }
};

// How the first resource's tutorial ends: the player looks at a stock slot,
// chains on, or leaves the board; each ends it as seen, the highlight gone.
struct FirstResourceEnding {
    const char* name;
    std::function<void(BoardTutorialsRoadTest&, BoardScene*)> act;
};

class FirstResourceTest : public BoardTutorialsRoadTest,
                          public testing::WithParamInterface<FirstResourceEnding> {
public:
    void lookAtTheSlot(BoardScene* farm)
    {
        VillageInventoryInfoNode* panel = farm->GetInventory()->GetInfoPanel();
        runFor(1.0); // the stock shows again after the chain's counters
        ASSERT_NE(panel->GetBackpack(), nullptr);
        const kiln::Vec2 slot = panel->GetBackpack()->GetSlotWorldPosition(farm->GetLastHarvestedResource());
        ASSERT_NE(slot, kiln::Vec2::ZERO);
        touch(&kiln::GLViewProtocol::handleTouchesBegin, slot);
        runFor(0.3);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, slot);
        runFor(0.3);
    }
    void chainOn(BoardScene* farm)
    {
        const std::vector<std::pair<int, int>> chain = gametest::findChain(farm->GetBoard());
        ASSERT_FALSE(chain.empty());
        playChain(farm->GetBoard(), chain);
    }
    void leaveTheBoard(BoardScene* farm) { EXPECT_NE(leave(farm), nullptr); }
};

TEST_P(FirstResourceTest, TheHarvestedResourceBreathesUntilThePlayerMovesOn)
{
    BoardScene* farm = firstFarm();
    ASSERT_NE(farm, nullptr);
    ASSERT_FALSE(played(27));
    ASSERT_TRUE(playUntil(farm, [&] { return harvested(farm) && (current() == 27 || played(27)); }))
        << "a chain of a kind the village keeps starts the tutorial (current " << current() << ")";
    ASSERT_EQ(current(), 27);
    VillageInventoryInfoNode* panel = farm->GetInventory()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetHighlightedResource(), farm->GetLastHarvestedResource());
    kiln::Node* slot = panel->GetBackpack()->GetSlotOfResource(farm->GetLastHarvestedResource());
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->getActionByTag(VillageInventoryInfoNode::kHighlightActionTag), nullptr) << "the slot breathes";
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the tutorial's line is said";
    tapAwayDialogLines();
    EXPECT_EQ(current(), 27) << "the line alone does not end it";

    GetParam().act(*this, farm);
    EXPECT_TRUE(played(27)) << GetParam().name;
    EXPECT_NE(current(), 27);
    // Left, the board and its panel are gone with the scene.
    if (kiln::Director::getInstance()->getRunningScene() != farm)
        return;
    EXPECT_EQ(slot->getActionByTag(VillageInventoryInfoNode::kHighlightActionTag), nullptr) << GetParam().name;
    EXPECT_EQ(panel->GetHighlightedResource(), -1);
    EXPECT_FLOAT_EQ(slot->getScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FirstResourceTest,
    testing::Values(
        FirstResourceEnding{"LooksAtTheSlot", [](BoardTutorialsRoadTest& road, BoardScene* farm) {
                                static_cast<FirstResourceTest&>(road).lookAtTheSlot(farm);
                            }},
        FirstResourceEnding{"ChainsOn", [](BoardTutorialsRoadTest& road, BoardScene* farm) {
                                static_cast<FirstResourceTest&>(road).chainOn(farm);
                            }},
        FirstResourceEnding{"LeavesTheBoard", [](BoardTutorialsRoadTest& road, BoardScene* farm) {
                                static_cast<FirstResourceTest&>(road).leaveTheBoard(farm);
                            }}),
    [](const testing::TestParamInfo<FirstResourceEnding>& ending) { return std::string(ending.param.name); });

// The lessons' own refusals. The game asks for a lesson only once its moment
// has come, so no touch makes it ask early: these tests ask themselves
// (playTutorial) at moments the game never asks at, with the lesson state
// set by hand so that nothing else holds the tutorial. They test the
// scripts' checks on the farm and village the road reaches, and claim no
// road of their own.
class BoardLessonRulesTest : public BoardTutorialsRoadTest {};

// Without a harvest, with a popup open, or away from a board, the first
// resource's tutorial declines and leaves nothing behind. The board, the
// harvest and the popup are the player's, by touches.
TEST_F(BoardLessonRulesTest, TheFirstResourceDeclinesUnlessItsMomentHasCome)
{
    BoardScene* farm = firstFarm();
    ASSERT_NE(farm, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    ASSERT_EQ(farm->GetLastHarvestedResource(), -1);
    gametest::resetTutorials();
    EXPECT_FALSE(manager->playTutorial(farm, 27)) << "nothing harvested yet";
    EXPECT_EQ(farm->GetInventory()->GetInfoPanel()->GetHighlightedResource(), -1);

    // Counted as seen, so that the harvest below does not start it.
    gametest::markTutorialsPlayed({27});
    ASSERT_TRUE(playUntil(farm, [&] { return harvested(farm); }));
    settle(farm);
    gametest::resetTutorials();
    // The back key asks whether to leave the board: a popup open.
    pressTheBackKey();
    runFor(1.0);
    auto* question = dynamic_cast<ConfirmationPopup*>(farm->FindPopup(20));
    ASSERT_TRUE(question && isTheLeaveQuestion(question)) << "the back key asks whether to leave";
    EXPECT_FALSE(manager->playTutorial(farm, 27)) << "a popup is open";
    // Stay: the question's cancel.
    ASSERT_NE(question->GetCancelButton(), nullptr);
    tap(question->GetCancelButton());
    runFor(1.0);
    ASSERT_EQ(farm->FindPopup(20), nullptr) << "the cancel closed the question";
    EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_FALSE(gametest::dialogLineWaiting());
    EXPECT_EQ(farm->GetInventory()->GetInfoPanel()->GetHighlightedResource(), -1);

    // The same moment on the board plays it.
    EXPECT_TRUE(manager->playTutorial(farm, 27));
    EXPECT_EQ(manager->GetCurrentTutorial(), 27);
}

// The first clover unlocks the rake and gives none; a player who can then
// pay for one (the farm's levels brought the coins) sees it pointed at on
// the next farm. The touch takes it up (bought on the spot) and uses it,
// which ends the tutorial and takes the finger away.
TEST_F(BoardTutorialsRoadTest, TheRakeIsPointedAtUntilThePlayerUsesIt)
{
    BoardScene* farm = firstFarm();
    ASSERT_NE(farm, nullptr);
    ASSERT_TRUE(meetTheFirstClover(farm));
    EXPECT_FALSE(played(11)) << "the lesson is asked on the way onto a board";
    // The farm played through, and more boards while the purse is short of
    // a rake: each entered short, the lesson waits.
    VillageScene* village = playTheBoardThrough(farm);
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    const EntityDefinition* rake = DefinitionsManager::getInstance()->GetEntityDefinition(kRake);
    ASSERT_NE(rake, nullptr);
    const int price = DefinitionsManager::getInstance()->GetBoardToolPrice(rake);
    ASSERT_TRUE(earnTheGoldFor(village, price));
    EXPECT_EQ(profile->GetToolCount(kRake), 0) << "no rake in hand: the coins for one";
    ASSERT_FALSE(played(11));
    // What the village asks first is answered (a level the last board
    // reached); a lesson may lead onto the farm itself.
    MWScene* at = answerTheVillage();
    if ((farm = dynamic_cast<BoardScene*>(at))) {
        runFor(3.0);
        settle(farm);
    } else {
        village = dynamic_cast<VillageScene*>(at);
        ASSERT_NE(village, nullptr);
        farm = intoTheFarm(village);
    }
    ASSERT_NE(farm, nullptr);
    BoardInventoryNode* inventory = farm->GetInventory();
    const int index = toolIndex(inventory, kRake);
    ASSERT_GE(index, 0) << "the first farm offers the rake";
    // The lesson came first; the rake's line was tapped away with the rest.
    EXPECT_TRUE(played(5));
    ASSERT_EQ(current(), 11);
    ASSERT_NE(inventory->GetFinger(), nullptr);
    EXPECT_EQ(inventory->GetPointedTool(), kRake);
    EXPECT_EQ(inventory->GetFinger()->GetAnimationType(), FingerPointer::kTap);
    EXPECT_EQ(inventory->GetFinger()->getParent(), static_cast<kiln::Node*>(inventory->GetToolCell(index)));
    EXPECT_TRUE(TutorialManager::getInstance()->GetDialogDisplayedCount(7, 0) == 1);

    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    tapAt(inventory->GetToolCellCentre(index));
    runFor(0.5);
    EXPECT_TRUE(played(11));
    EXPECT_EQ(inventory->GetFinger(), nullptr);
    EXPECT_EQ(inventory->GetPointedTool(), -1);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold - price) << "the rake bought on the spot";
    EXPECT_EQ(farm->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) << "and taken up";
}

// The first village's farm grows its next piece up from a long chain: four
// clovers drawn by touches leave a haycock behind, as the farm's results are
// the village's from the start.
TEST_F(BoardTutorialsRoadTest, AChainOfFourCloversGrowsAHaycockOnTheFirstFarm)
{
    constexpr int clover = 1;
    constexpr int haycock = 2;
    BoardScene* farm = firstFarm();
    ASSERT_NE(farm, nullptr);
    Board* board = farm->GetBoard();
    ASSERT_LE(board->GetPiecesPerResult(clover), 4) << "four clovers make at least one haycock";
    const auto haycocks = [board] {
        int count = 0;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                if (Puzzle* piece = board->GetPuzzle(c, r); piece && piece->GetPuzzleId() == haycock)
                    ++count;
        return count;
    };
    // Four clovers in the order a finger passes them, through the board's own rule.
    const std::vector<std::pair<int, int>> cells = gametest::findChainOfKind(board, clover, 4);
    ASSERT_EQ(cells.size(), 4u) << "the seeded farm holds four clovers in a row a finger can draw";
    const int before = haycocks();

    playChain(board, cells);
    runFor(2.0);
    EXPECT_GT(haycocks(), before) << "the chain left a haycock behind";
}

// Asked for away from a board, the rake's tutorial declines (the game asks
// for it only on the way onto a farm), with no lesson current.
TEST_F(BoardLessonRulesTest, TheRakeDeclinesAwayFromABoard)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    gametest::resetTutorials();
    EXPECT_FALSE(TutorialManager::getInstance()->playTutorial(village, 11));
    EXPECT_FALSE(gametest::dialogLineWaiting());
    EXPECT_EQ(current(), TutorialManager::kNoTutorial);
}

// Meeting the first clover unlocks the rake without giving one. A player who
// quits in the middle of that farm and comes back finds the board asking for
// its lessons again: the rake's finger must not hold a board whose rake the
// player has none of and cannot pay for (the touch opened the shop's offer,
// and closing it brought the finger back for ever). The lesson waits in the
// queue and the board plays on.
TEST_F(BoardTutorialsRoadTest, BackOnTheFarmWithoutARakeTheBoardPlaysOn)
{
    BoardScene* farm = firstFarm();
    ASSERT_NE(farm, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(meetTheFirstClover(farm));
    ASSERT_EQ(profile->GetToolCount(kRake), 0) << "the clover unlocks the rake; it gives none";
    EXPECT_NE(current(), 11) << "the lesson is asked on the way onto a board";

    // Quit mid-board; the menu's Play leads back onto the same farm.
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    BoardScene* back = nullptr;
    for (int i = 0; i < 3 && !back; ++i) {
        if (auto* still = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene()))
            tap(still->GetStartItem());
        back = runUntil<BoardScene>(5.0);
    }
    ASSERT_NE(back, nullptr) << "the relaunch leads back onto the board";
    runFor(3.0);
    settle(back);

    BoardInventoryNode* inventory = back->GetInventory();
    ASSERT_GE(toolIndex(inventory, kRake), 0) << "the farm lists the unlocked rake";
    // The relaunch loaded another profile.
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetToolCount(kRake), 0);
    const EntityDefinition* rake = inventory->GetTools()[static_cast<size_t>(toolIndex(inventory, kRake))];
    EXPECT_LT(profile->GetCurrencyAmountForEntity(rake), DefinitionsManager::getInstance()->GetBoardToolPrice(rake))
        << "this player cannot pay for a rake";
    EXPECT_NE(current(), 11);
    EXPECT_EQ(inventory->GetPointedTool(), -1);
    EXPECT_EQ(shownFinger(back), nullptr);
    EXPECT_FALSE(back->FindPopup(10)) << "no shop offer on the way";
    EXPECT_FALSE(played(11)) << "the lesson is still to come";
    const std::vector<int>& queue = TutorialManager::getInstance()->GetQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), 11), queue.end());

    // The board takes the player's next chain.
    const std::vector<std::pair<int, int>> chain = gametest::findChain(back->GetBoard());
    ASSERT_FALSE(chain.empty());
    const int movesBefore = back->GetTimeFlowBar()->GetMovesLeft();
    playChain(back->GetBoard(), chain);
    runFor(1.0);
    EXPECT_LT(back->GetTimeFlowBar()->GetMovesLeft(), movesBefore);
}

// The tool description's lesson (type 30) belongs to the second village's
// first farm: a touch-and-hold finger on the rake until the stock shows a
// tool's description.
class SecondFarmTutorialsRoadTest : public gametest::SecondVillageRoad {
protected:
    static constexpr int kGoldForTheCave = 1000;

    // The second village as the first village's player reaches it: the
    // rake the first village's clovers unlocked listed among the player's
    // tools, the farm not visited yet; and gold for the cave bought in the
    // shop.
    VillageScene* secondVillageWithARake()
    {
        VillageScene* village = reachTheSecondVillage();
        if (!village)
            return nullptr;
        EXPECT_TRUE(Profile::getInstance()->IsToolUnlocked(kRake)) << "the first village's farm unlocked the rake";
        EXPECT_EQ(village->GetVillageDefinition()->farmVisits, 0) << "the farm not visited yet";
        if (!buyGold(village, kGoldForTheCave))
            return nullptr;
        return village;
    }

    BoardScene* secondFarm() { return intoTheFarm(secondVillageWithARake()); }

    // The rake touched and held in the farm's tools, as the player asks
    // for a tool's description.
    void holdTheRake(BoardInventoryNode* inventory)
    {
        const int index = toolIndex(inventory, kRake);
        ASSERT_GE(index, 0) << "the farm lists the rake";
        const kiln::Vec2 at = inventory->GetToolCellCentre(index);
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        runFor(0.6);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        runFor(0.5);
    }

    static int toolIndex(BoardInventoryNode* inventory, int tool)
    {
        const auto& tools = inventory->GetTools();
        const auto it = std::find_if(tools.begin(), tools.end(),
                                     [tool](const EntityDefinition* each) { return each && each->id == tool; });
        return it == tools.end() ? -1 : static_cast<int>(it - tools.begin());
    }

    BoardScene* intoTheFarm(VillageScene* village)
    {
        BoardScene* farm = village ? enterTheFarm(village) : nullptr;
        if (!farm)
            return nullptr;
        runFor(3.0);
        // The lines said before the tool description's own are heard one
        // by one (another lesson's line may lead straight into it).
        for (int i = 0; i < 12 && current() != 30; ++i) {
            closeLessonPopup(farm);
            auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
            if (line && !line->IsHidden() && !line->IsBusy())
                tap(line->GetBubble());
            runFor(0.5);
        }
        return farm;
    }

    static int current() { return TutorialManager::getInstance()->GetCurrentTutorial(); }
    static bool played(int type) { return TutorialManager::getInstance()->wasTutorialPlayed(type); }
};

TEST_F(SecondFarmTutorialsRoadTest, TheToolDescriptionIsToldOnTheFirstVisitAndEndsWithADescription)
{
    BoardScene* farm = secondFarm();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->GetVillageDefinition()->GetId(), 2);
    ASSERT_EQ(current(), 30) << "the farm's first visit tells it";
    BoardInventoryNode* inventory = farm->GetInventory();
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the lesson's line is said";
    tapAwayDialogLines();
    ASSERT_NE(inventory->GetFinger(), nullptr);
    EXPECT_EQ(inventory->GetPointedTool(), kRake);
    EXPECT_EQ(inventory->GetFinger()->GetAnimationType(), FingerPointer::kTouchAndHold);
    EXPECT_EQ(current(), 30) << "the line alone does not end it";
    // The player looks at the rake: its description shows.
    holdTheRake(inventory);
    EXPECT_TRUE(played(30));
    EXPECT_EQ(inventory->GetFinger(), nullptr);
}

// The back key answered Leave while the rake is pointed at (the line heard,
// the description not yet looked at): the player is back in the village,
// and the lesson waits to be told on a later first farm. The same farm
// entered again has been visited: the lesson is not told there.
TEST_F(SecondFarmTutorialsRoadTest, TheBackKeyLeavesTheFarmWhileTheToolDescriptionIsPointedAt)
{
    BoardScene* farm = secondFarm();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(current(), 30) << "the farm's first visit tells it";
    ASSERT_TRUE(gametest::dialogLineWaiting());
    tapAwayDialogLines();
    ASSERT_NE(farm->GetInventory()->GetFinger(), nullptr);

    VillageScene* village = leaveTheBoard(farm);
    ASSERT_NE(village, nullptr) << "the back key's Leave goes off the board";
    runFor(2.0);
    EXPECT_FALSE(played(30));
    const std::vector<int>& queue = TutorialManager::getInstance()->GetQueue();
    EXPECT_TRUE(current() == 30 || std::find(queue.begin(), queue.end(), 30) != queue.end())
        << "the lesson waits for a later farm";

    // Visited before: the farm does not tell it again.
    farm = intoTheFarm(village);
    ASSERT_NE(farm, nullptr);
    EXPECT_GE(farm->GetVillageDefinition()->farmVisits, 1);
    EXPECT_NE(current(), 30);
    EXPECT_FALSE(played(30));
    EXPECT_EQ(farm->GetInventory()->GetFinger(), nullptr);
}

// The mine (or the sea) entered before the second village's first farm: the
// fields' tool lesson asks to hold a rake the mine does not show, so it is
// not told there (it could never end, and would hold back the board's own
// lessons); it waits and is told on the first farm.
TEST_F(SecondFarmTutorialsRoadTest, TheToolDescriptionWaitsOffTheFieldsForTheFirstFarm)
{
    VillageScene* village = secondVillageWithARake();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    // What the game is asked for from here on.
    TutorialManager::getInstance()->ClearRequestLog();
    kiln::MenuItemSprite* cave = village->GetMapIcon(VillageScene::kMineIconTag);
    ASSERT_NE(cave, nullptr);
    dragUntilShown(cave);
    tap(cave);
    runFor(1.0);
    auto* popup = dynamic_cast<EnterCavePopup*>(village->FindPopup(kCavePopup));
    ASSERT_NE(popup, nullptr) << "the second village's mine icon opens the cave (" << noticeState(village) << ")";
    tap(popup->GetEnterButton());
    BoardScene* mine = runUntil<BoardScene>(10.0);
    ASSERT_NE(mine, nullptr);
    runFor(3.0);
    ASSERT_EQ(mine->GetBoardType(), 2);
    waitForInput(mine->GetBoard());
    runFor(1.0);
    EXPECT_NE(current(), 30) << "no lesson the mine cannot end";
    EXPECT_FALSE(TutorialManager::getInstance()->IsDialogSectionQueued(116, 0));
    // The mine's own lessons speak and are heard; none is about a rake.
    for (int i = 0; i < 8 && (gametest::dialogLineWaiting() || mine->GetTopPopup()); ++i) {
        if (PNManager* notices = PNManager::getInstance())
            if (auto* line = dynamic_cast<DialogNotification*>(notices->GetCurrentNotification());
                line && line->GetDialog()) {
                EXPECT_NE(line->GetDialog()->GetId(), 116) << "no line about a rake on the mine";
            }
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        else
            closeLessonPopup(mine);
        runFor(0.5);
        EXPECT_NE(current(), 30);
    }
    EXPECT_EQ(mine->GetInventory()->GetFinger(), nullptr);
    // Not even asked for: the mine's moves leave it for the farm.
    const std::vector<int> asked = gametest::tutorialRequests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 30), 0) << "the mine does not ask for the fields' lesson";
    EXPECT_FALSE(played(30)) << "the lesson waits";

    village = leaveTheBoard(mine);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    BoardScene* farm = intoTheFarm(village);
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(current(), 30) << "told on the first farm";
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    ASSERT_NE(farm->GetInventory()->GetFinger(), nullptr);
    EXPECT_EQ(farm->GetInventory()->GetPointedTool(), kRake);
}

} // namespace board_tutorials_road
