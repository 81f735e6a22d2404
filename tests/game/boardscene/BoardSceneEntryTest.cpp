// Entering a village's board: the bars and the side panel's background laid
// out beside the time bar, the back button asking before it leaves, the
// farm's calendar page flight holding back the start and the tutorials, the
// tutorials each board asks for, the achievements that count per board, and
// what leaving a kept board or buying mine moves tells the analytics.
#include "BoardSceneFixture.h"

#include <climits>
#include <cmath>

#include "BoardScene/BoardInventoryNode.h"
#include "Data/VillageDefinition.h"
#include "game/support/Analytics.h"
#include "game/support/TutorialState.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "game/support/WorldBox.h"
#include "rendering/Pixels.h"

namespace boardscenetest {
namespace {

class BoardSceneEntryTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        gametest::resetTutorials();
        markBoardTutorialsSeen();
    }
    // These tests watch the scene's own tutorials; the board's, asked for
    // as it waits for input, count as seen.
    static void markBoardTutorialsSeen()
    {
        for (int type : {13, 14, 27, 28, 30, 43, 47, 52, 53, 54})
            gametest::markTutorialsPlayed({type});
    }
    void TearDown() override
    {
        gametest::resetTutorials();
        BoardSceneFixture::TearDown();
    }

    // The first village's board of the type, on screen after one frame:
    // its entry has begun but nothing of it has run its course.
    BoardScene* enterVillageBoard(int boardType)
    {
        VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        if (!village)
            return nullptr;
        village->ActivateBoardPuzzles();
        if (!makeVillageScene(boardType, village))
            return nullptr;
        showBoardScene();
        kiln::Director* director = kiln::Director::getInstance();
        for (int i = 0; i < 10 && director->getRunningScene() != _scene; ++i)
            frame(1.0 / 60);
        frame(1.0 / 60);
        return _scene;
    }

    static kiln::Rect worldBox(kiln::Node* node) { return gametest::worldBox(node); }
    // The union of a node's drawn children's boxes (the bar's groups are
    // plain nodes without a size of their own).
    static void collectBoxes(kiln::Node* node, std::vector<kiln::Rect>& boxes)
    {
        if (!node->isVisible())
            return;
        if (node->getContentSize().width > 0 && node->getContentSize().height > 0)
            boxes.push_back(worldBox(node));
        for (kiln::Node* child : node->getChildren())
            collectBoxes(child, boxes);
    }
};

TEST_F(BoardSceneEntryTest, TheBarsAndTheSidePanelSitBesideTheTimeBar)
{
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        BoardScene* scene = enterVillageBoard(type);
        ASSERT_NE(scene, nullptr);
        TopBar* top = scene->GetTopBar();
        BottomMenuBar* bottom = scene->GetBottomMenuBar();
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(top->GetMode(), 2);
        EXPECT_EQ(top->GetInfluenceGroup(), nullptr) << "a board shows coins and runes only";
        EXPECT_EQ(top->GetExperienceGroup(), nullptr);
        EXPECT_EQ(bottom->GetAlmanacButton() != nullptr, true);
        EXPECT_EQ(bottom->GetStoreButton(), nullptr);

        // Nothing of the top bar lies on the time bar.
        const kiln::Rect bar = worldBox(scene->GetTimeFlowBar());
        std::vector<kiln::Rect> boxes;
        for (kiln::Node* element : top->GetVisibleParts())
            collectBoxes(element, boxes);
        ASSERT_FALSE(boxes.empty());
        for (const kiln::Rect& box : boxes)
            EXPECT_FALSE(box.intersectsRect(bar))
                << "top bar piece at " << box.origin.x << "," << box.origin.y << " size " << box.size.width << "x"
                << box.size.height << " meets the bar from x " << bar.origin.x;

        // The almanac's plate lies under its button, just below the bar.
        kiln::Node* plate = bottom->getParent()->getChildByTag(BoardScene::kAlmanacBackgroundTag);
        ASSERT_NE(plate, nullptr);
        const kiln::Vec2 expected = bottom->GetAlmanacButtonWorldPosition() + kiln::Vec2(16, 8);
        EXPECT_NEAR(plate->getPositionX(), expected.x, 0.01);
        EXPECT_NEAR(plate->getPositionY(), expected.y, 0.01);
        EXPECT_EQ(plate->getLocalZOrder(), bottom->getLocalZOrder() - 1);

        // The side panel's background: its top piece and planks up to it,
        // drawn in one batch behind the inventory.
        auto* panel = dynamic_cast<kiln::SpriteBatchNode*>(scene->getChildByTag(BoardScene::kSidePanelBackgroundTag));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getContentSize().width, scene->GetInventory()->getContentSize().width);
        EXPECT_EQ(panel->getContentSize().height, scene->GetInventory()->getContentSize().height);
        EXPECT_LT(panel->getLocalZOrder(), scene->GetInventory()->getLocalZOrder());
        const float H = static_cast<float>(_windowHeight);
        float headHeight = 0, plankHeight = 0;
        int planks = 0;
        for (kiln::Node* piece : panel->getChildren()) {
            if (piece->getLocalZOrder() == 2) {
                headHeight = piece->getContentSize().height;
                EXPECT_EQ(piece->getPositionY(), H);
            } else {
                plankHeight = piece->getContentSize().height;
                ++planks;
            }
        }
        ASSERT_GT(plankHeight, 0);
        EXPECT_EQ(planks, static_cast<int>(std::ceil((H - headHeight) / plankHeight)));
        advance(2.0);
    }
}

TEST_F(BoardSceneEntryTest, TheBackButtonAsksBeforeTheBoardIsLeft)
{
    BoardScene* scene = enterVillageBoard(2);
    ASSERT_NE(scene, nullptr);
    advance(2.0);
    kiln::Menu* menu = scene->GetTopBar()->GetBackMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    EventLog events({233, 234});
    tap(centreOf(menu->getChildren().front()));
    advance(0.5);
    auto* confirmation = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(20));
    ASSERT_NE(confirmation, nullptr) << "the back button asks first";
    EXPECT_EQ(events.count(234), 0);
    // A second press while it asks opens nothing more.
    tap(centreOf(menu->getChildren().front()));
    advance(0.5);
    EXPECT_EQ(scene->GetPopupCount(), 1);
    // No stays on the board: the question closes and the board plays on.
    ASSERT_NE(confirmation->GetCancelButton(), nullptr) << "a back tapped by mistake can be taken back";
    tap(centreOf(confirmation->GetCancelButton()));
    advance(1.0);
    EXPECT_FALSE(scene->HasOpenPopups());
    EXPECT_EQ(scene->GetFinishCount(), 0);
    EXPECT_EQ(events.count(234), 0);
    EXPECT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    tap(centreOf(menu->getChildren().front()));
    advance(0.5);
    ASSERT_NE(scene->FindPopup(20), nullptr) << "and asks again at the next back";

    Profile::getInstance()->PlayerOnCaravan = true;
    EXPECT_TRUE(scene->OnBackButton(nullptr));
    EXPECT_EQ(scene->GetFinishCount(), 0) << "nothing is left while a popup is open";
    scene->HideAllPopups();
    advance(0.5);
    ASSERT_FALSE(scene->HasOpenPopups());
    // On a caravan the board is left at once, without its result.
    tap(centreOf(menu->getChildren().front()));
    EXPECT_EQ(scene->GetFinishCount(), 1);
    EXPECT_EQ(events.count(234), 1);
    EXPECT_EQ(events.count(233), 0);
    advance(1.0);
}

TEST_F(BoardSceneEntryTest, TheFarmsCalendarPageHoldsBackTheStartAndTheTutorials)
{
    BoardScene* scene = enterVillageBoard(1);
    ASSERT_NE(scene, nullptr);
    kiln::Node* calendar = scene->GetTimeFlowBar()->GetCalendarNode();
    ASSERT_NE(calendar, nullptr);
    kiln::Node* page = scene->getChildByTag(BoardScene::kCalendarFlightTag);
    ASSERT_NE(page, nullptr) << "a page flies as the farm is entered";
    EXPECT_TRUE(scene->IsCalendarFlightRunning());
    EXPECT_FALSE(calendar->isVisible()) << "the calendar waits for its page";
    EXPECT_EQ(page->getLocalZOrder(), scene->GetTimeFlowBar()->getLocalZOrder() + 1);
    EXPECT_EQ(gametest::tutorialResumes(), 0) << "the tutorials wait for the page";
    EXPECT_TRUE(gametest::tutorialRequests().empty());
    EXPECT_NE(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // The page lands on the calendar: it shows again, the page goes, and
    // what was held back runs once.
    advance(2.0);
    EXPECT_EQ(scene->getChildByTag(BoardScene::kCalendarFlightTag), nullptr);
    EXPECT_FALSE(scene->IsCalendarFlightRunning());
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(gametest::tutorialResumes(), 1);
    ASSERT_FALSE(gametest::tutorialRequests().empty());
    EXPECT_EQ(gametest::tutorialRequests().front(), 5);
    EXPECT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // The calendar is drawn over the cover that runs under it: a corner of
    // it shows its light paper, not the cover's dark wood.
    const kiln::Vec2 corner = calendar->convertToWorldSpace(kiln::Vec2(4, 4));
    const std::vector<testsupport::Pixel> pixels =
        pixelsOfNextFrame({{static_cast<int>(corner.x), static_cast<int>(corner.y)}});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_GT(pixels[0][0], 180) << "red " << int(pixels[0][0]);
    EXPECT_GT(pixels[0][1], 180) << "green " << int(pixels[0][1]);
}

TEST_F(BoardSceneEntryTest, EachBoardAsksForItsOwnTutorials)
{
    // The mine and the sea run their checks right after the entry.
    BoardScene* scene = enterVillageBoard(2);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildByTag(BoardScene::kCalendarFlightTag), nullptr);
    EXPECT_EQ(gametest::tutorialResumes(), 1);
    EXPECT_TRUE(gametest::tutorialRequests().empty()) << "the mine has no tutorial of its own";
    advance(1.0);

    // The sea's first tutorial, then its second, then none.
    for (const std::vector<int>& expected : {std::vector<int>{23}, std::vector<int>{23, 24}, std::vector<int>{23, 24}}) {
        scene = enterVillageBoard(3);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(gametest::tutorialRequests(), expected);
        // The player sees what was asked for.
        gametest::markTutorialsPlayed(gametest::tutorialRequests());
        advance(1.0);
    }
    EXPECT_EQ(gametest::tutorialResumes(), 4);

    // The farm: its own tutorial, the one for the clover when the clover
    // is there, and the almanac's first page flagged once the haycock is
    // known.
    gametest::resetTutorials();
    markBoardTutorialsSeen();
    Profile* profile = Profile::getInstance();
    profile->UnlockedPuzzles.insert(2);
    profile->SetAlmanacTabFlag(0, 0, false, false);
    scene = enterVillageBoard(1);
    ASSERT_NE(scene, nullptr);
    advance(2.0);
    std::vector<int> expected = {5};
    if (scene->GetRules()->IsPuzzleAvailable(1))
        expected.push_back(12);
    EXPECT_EQ(gametest::tutorialRequests(), expected);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(0, 0));
}

TEST_F(BoardSceneEntryTest, AFreshBoardCountsItsAchievementsFromNothingAResumedOneGoesOn)
{
    AchievementManager* achievements = AchievementManager::getInstance();
    struct Case {
        int id, type;
        bool done;
        int scoreAfterFreshBoard;
    };
    const Case cases[] = {{9001, 1010, false, 0}, {9002, 1041, false, 0}, {9003, 1043, true, 6},
                          {9004, 1025, false, 6}, {9005, 1013, false, 0}};
    for (const Case& c : cases) {
        auto* record = new AchievementDefinition();
        record->id = c.id;
        record->type = c.type;
        record->parameter = c.id;
        record->IsDone = c.done;
        record->CurrentScore = 6;
        record->Highscore = 6;
        ASSERT_TRUE(achievements->AddAchievement(record));
    }
    achievements->BuildIndexes();
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1,
                              {"2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5",
                               "1 1 1 2 2 2"});
    ASSERT_NE(scene, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(achievements->GetAchievementDefinition(c.id)->CurrentScore, c.scoreAfterFreshBoard) << c.id;
        EXPECT_EQ(achievements->GetAchievementDefinition(c.id)->Highscore, 6) << "the best stays " << c.id;
    }

    // Counts made on the board, one move played, then a restart: the board
    // resumes and its counts go on.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    for (const Case& c : cases)
        achievements->GetAchievementDefinition(c.id)->CurrentScore = 4;
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();
    scene = enter(_rules.get(), 1);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->IsResumed());
    for (const Case& c : cases)
        EXPECT_EQ(achievements->GetAchievementDefinition(c.id)->CurrentScore, 4) << c.id;
}

TEST_F(BoardSceneEntryTest, AKeptFarmOrSeaAndBoughtMineMovesAreReported)
{
    struct Case {
        int boardType;
        bool keep;
        const char* event;
    };
    for (const Case& c : {Case{1, true, "Log Farm saved Village ID=1 "}, Case{1, false, nullptr},
                          Case{2, true, nullptr}, Case{3, true, "Log Sea saved Village ID=1 "}}) {
        SCOPED_TRACE(testing::Message() << "board " << c.boardType << (c.keep ? " kept" : " left"));
        BoardScene* scene = enterVillageBoard(c.boardType);
        ASSERT_NE(scene, nullptr);
        advance(0.5);
        gametest::openAnalytics();
        if (c.boardType == 2) {
            // Mine moves: given back for nothing they are not reported;
            // bought, with their price and count.
            scene->AddExtraMoves(5, 0);
            EXPECT_TRUE(gametest::analyticsLines("Log Mine extra moves").empty());
            scene->AddExtraMoves(5, 12);
            const auto lines = gametest::analyticsLines("Log Mine extra moves Village ID=1 ");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("Number of moves=5;"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("Cost runes=12;"), std::string::npos) << lines[0];
        }
        const int runes = Profile::getInstance()->GetCurrencyAmount(CurrencyRunes);
        scene->Finish(c.keep, 7, false);
        const auto saved = gametest::analyticsLines("Log Farm saved");
        const auto savedSea = gametest::analyticsLines("Log Sea saved");
        if (!c.event) {
            EXPECT_TRUE(saved.empty());
            EXPECT_TRUE(savedSea.empty());
        } else {
            const auto lines = gametest::analyticsLines(c.event);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(saved.size() + savedSea.size(), 1u);
            EXPECT_NE(lines[0].find("Cost in runes=7;"), std::string::npos) << lines[0];
            const int price = c.boardType == 1 ? scene->GetRules()->GetSaveFieldsPrice()
                                               : scene->GetRules()->GetSaveSeaPrice();
            EXPECT_NE(lines[0].find("Runes balance=" + std::to_string(price + runes) + ";"), std::string::npos)
                << lines[0];
        }
        advance(1.0);
    }
}

} // namespace
} // namespace boardscenetest
