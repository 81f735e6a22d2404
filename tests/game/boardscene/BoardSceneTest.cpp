// The board scene: its kinds, refusing what cannot be a board, a farm played
// to its end by touch with its result popup and the way back, and a board
// left in the middle resuming after a restart.
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

#include "Data/ChallengeDefinition.h"
#include "game/support/ChallengePlay.h"

#include "rendering/Pixels.h"

namespace boardscenetest {
namespace {

TEST(BoardSceneKindsTest, BoardTypesAndRulesIndexesGiveSceneKinds)
{
    struct Case {
        int value;
        int kind;
    };
    for (const Case& c : {Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{4, 2}, Case{0, -1}, Case{5, -1}, Case{-1, -1}})
        EXPECT_EQ(BoardScene::SceneKindForBoardType(c.value), c.kind) << c.value;
    for (const Case& c : {Case{0, -1}, Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{4, 2}, Case{5, -1}, Case{-7, -1}})
        EXPECT_EQ(BoardScene::SceneKindForRulesIndex(c.value), c.kind) << c.value;
}

TEST(BoardSceneKindsTest, FewMovesWarningOnlyAtOneToThreeMovesLeft)
{
    for (int left : {-1, 0, 4, 10})
        EXPECT_FALSE(BoardScene::ShowsFewMovesWarning(left)) << left;
    for (int left : {1, 2, 3})
        EXPECT_TRUE(BoardScene::ShowsFewMovesWarning(left)) << left;
}

TEST(BoardSceneKindsTest, BoardTypeNamesForAnalytics)
{
    EXPECT_EQ(BoardScene::GetBoardTypeName(0), "any");
    EXPECT_EQ(BoardScene::GetBoardTypeName(1), "Farm");
    EXPECT_EQ(BoardScene::GetBoardTypeName(2), "Mine");
    EXPECT_EQ(BoardScene::GetBoardTypeName(3), "Sea");
    EXPECT_EQ(BoardScene::GetBoardTypeName(4), "invalid");
    EXPECT_EQ(BoardScene::GetBoardTypeName(9), "none");
}

using BoardSceneTest = BoardSceneFixture;

TEST_F(BoardSceneTest, NullRulesAndUnknownBoardTypesMakeNoScene)
{
    EXPECT_EQ(BoardScene::createWithRules(1, -1, nullptr, -1), nullptr);
    VillageRules* rules = farmRules({3, 0, 0, 0});
    for (int type : {0, 4, 7, -1})
        EXPECT_EQ(BoardScene::createWithRules(type, -1, rules, -1), nullptr) << type;
    EXPECT_EQ(TimeFlowBar::GetCurrent(), nullptr);
}

TEST_F(BoardSceneTest, FarmPlayedByTouchToItsResultAndBack)
{
    EventLog events({kORVEventPuzzlesMoveDone, kORVEventSeasonChanged, kORVEvent3OrLessMovesLeft, 233, 234});
    BoardScene* scene = enter(farmRules({1, 0, 1, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSceneKind(), 3);
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TimeFlowBar::GetCurrent(), bar);
    EXPECT_EQ(bar->GetMoveLimit(), 2);
    EXPECT_EQ(bar->GetSeasonIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(bar->GetCurrentSeason(), 1);
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, 1);
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    // A board below its record ends with its plain title (the record's look
    // is AVillageBoardsBestExperienceIsItsRecord's).
    Profile::getInstance()->BoardHighscore[1] = 1000000;

    // The farm's chain of the kind the tutorial teaches brings its line: it
    // takes every touch until the player taps it away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });

    // Something is drawn where the pieces are.
    const kiln::Vec2 piece = cellPoint(2, 2);
    const std::vector<testsupport::Pixel> before =
        pixelsOfNextFrame({{static_cast<int>(piece.x), static_cast<int>(piece.y)}});
    EXPECT_GT(int(before[0][0]) + before[0][1] + before[0][2], 0);

    drag({{0, 0}, {1, 0}, {2, 0}});
    bool warned = false;
    for (int i = 0; i < 60; ++i) {
        frame(0.05);
        warned = warned || scene->getChildByTag(BoardScene::kWarningTag) != nullptr;
    }
    EXPECT_TRUE(warned) << "one move left is warned";
    EXPECT_EQ(bar->GetMovesUsed(), 1);
    EXPECT_EQ(bar->GetMovesLeft(), 1);
    EXPECT_EQ(bar->GetCurrentSeason(), 3);
    EXPECT_GT(scene->GetPuzzlesCollected(), 0);
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    drag({{3, 0}, {4, 0}, {5, 0}});
    advance(4.0);
    EXPECT_EQ(bar->GetMovesUsed(), 2);
    MWPopup* popup = scene->FindPopup(7);
    ASSERT_NE(popup, nullptr) << "the result popup opens when the moves run out";
    auto* finished = dynamic_cast<BoardFinishedPopup*>(popup);
    ASSERT_NE(finished, nullptr);
    EXPECT_FALSE(finished->IsRescueOffered());
    // The result popup is drawn over the board: its middle is no longer the
    // pieces' picture.
    advance(0.5);
    const kiln::Vec2 middle = centreOf(finished);
    const kiln::Vec2 button = centreOf(finished->GetSkipButton());
    const std::vector<testsupport::Pixel> shown = pixelsOfNextFrame(
        {{static_cast<int>(middle.x), static_cast<int>(middle.y)}, {static_cast<int>(button.x), static_cast<int>(button.y)}});
    EXPECT_GT(int(shown[0][0]) + shown[0][1] + shown[0][2], 0);
    EXPECT_NE(shown[0], shown[1]) << "the button stands out of the popup's face";
    EXPECT_EQ(events.count(kORVEventPuzzlesMoveDone), 2);
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 2);

    scene->retain();
    tap(centreOf(finished->GetSkipButton()));
    EXPECT_NE(sceneAfterTheBoard(), nullptr) << "back to the player's village";
    EXPECT_EQ(scene->GetFinishCount(), 1);
    EXPECT_EQ(events.count(234), 1);
    EXPECT_EQ(events.count(233), 1) << "the village heard that the board finished";
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, -1);
    // The board is over: nothing resumes it, and no village board is kept.
    BoardSave current(false, false);
    current.Load();
    EXPECT_TRUE(current.Cleared);
    EXPECT_FALSE(BoardSave::HasBoardDocument(1, BoardScene::kNoVillageId, false));
    scene->release();
}

// A village board's score is the experience it gave; the result popup
// announces a new best, and only village boards keep records.
TEST_F(BoardSceneTest, AVillageBoardsBestExperienceIsItsRecord)
{
    BoardScene* scene = enter(farmRules({1, 0, 1, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::getInstance();
    struct Step {
        int mode;
        int experience;
        bool record;
        int stored;
    };
    const Step steps[] = {
        {1, 40, true, 40},  // the first score is a record
        {1, 40, false, 40}, // the same again is not
        {1, 12, false, 40}, // nor a lower one
        {3, 90, false, 40}, // a caravan keeps no records
        {1, 41, true, 41},
    };
    for (const Step& step : steps) {
        _rules->BoardMode = step.mode;
        scene->RestoreCounters(step.experience, 0, 0, 0, 0);
        EXPECT_EQ(scene->IsNewBoardRecord(), step.record) << step.mode << " " << step.experience;
        EXPECT_EQ(profile->BoardHighscore[1], step.stored) << step.mode << " " << step.experience;
    }
    _rules->BoardMode = 1;
}

TEST_F(BoardSceneTest, SecondFinishIsIgnored)
{
    EventLog events({233, 234});
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    scene->retain();
    scene->Finish(false, 0, false);
    scene->Finish(true, 0, false);
    scene->OnBackButton(nullptr);
    EXPECT_NE(sceneAfterTheBoard(), nullptr);
    EXPECT_EQ(scene->GetFinishCount(), 1);
    EXPECT_EQ(events.count(233), 1);
    EXPECT_EQ(events.count(234), 1);
    EXPECT_FALSE(BoardSave::HasBoardDocument(1, BoardScene::kNoVillageId, false)) << "the second call kept nothing";
    scene->release();
}

TEST_F(BoardSceneTest, BoardLeftMidwayResumesWithItsPiecesAndCounters)
{
    BoardScene* scene = enter(farmRules({4, 0, 0, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 1);
    const std::vector<int> pieces = scene->GetBoard()->GetPuzzleIds();
    const int collected = scene->GetPuzzlesCollected();

    // Quit: the scene goes without finishing; a new process reads the store.
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();
    GameRandom::Seed(99);

    BoardScene* again = enter(_rules.get(), 1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsResumed());
    EXPECT_EQ(again->GetBoard()->GetPuzzleIds(), pieces);
    EXPECT_EQ(again->GetTimeFlowBar()->GetMovesUsed(), 1);
    EXPECT_EQ(again->GetTimeFlowBar()->GetMoveLimit(), 4);
    EXPECT_EQ(again->GetPuzzlesCollected(), collected);
}

TEST_F(BoardSceneTest, AnotherBoardKindDoesNotResumeTheSavedOne)
{
    BoardScene* scene = enter(farmRules({4, 0, 0, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    Profile::getInstance()->CurrentBoard = 2;
    BoardScene* again = enter(_rules.get(), 1);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsResumed());
    EXPECT_EQ(again->GetTimeFlowBar()->GetMovesUsed(), 0);
}

// Whether the move snapshot of an archive (the save's, or the cache's) is
// one a board could resume.
bool resumableSnapshotIn(bool cache)
{
    BoardSave current(false, cache);
    return current.Load() == Success && !current.Cleared;
}

// A royal quest's board left midway resumes from its own snapshot, kept in
// the cache archive, whatever board the profile names: it leaves the
// profile's board, caravan and kingdom flags, and the save archive, alone.
TEST_F(BoardSceneTest, ARoyalQuestsBoardResumesItsOwnSnapshotWhateverBoardTheProfileNames)
{
    Profile* profile = Profile::getInstance();
    profile->CurrentBoard = 2;
    profile->PlayerOnKingdom = true;
    ASSERT_NE(gametest::joinRoyalQuest(), nullptr) << "a quest of the tables is played";
    VillageRules* rules = farmRules({4, 0, 0, 0});
    rules->BoardMode = 4;
    BoardScene* scene = enter(rules, 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    const std::vector<int> pieces = scene->GetBoard()->GetPuzzleIds();
    EXPECT_TRUE(resumableSnapshotIn(true)) << "the quest's move is in the cache archive";
    EXPECT_FALSE(resumableSnapshotIn(false)) << "and not in the save archive";
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();

    BoardScene* again = enter(_rules.get(), 1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsResumed());
    EXPECT_EQ(again->GetBoard()->GetPuzzleIds(), pieces);
    EXPECT_EQ(again->GetTimeFlowBar()->GetMovesUsed(), 1);
    EXPECT_EQ(profile->CurrentBoard, 2);
    EXPECT_TRUE(profile->PlayerOnKingdom);
}

// A village's board left midway is no quest's board: a royal quest's board
// entered meanwhile starts afresh and leaves it alone, and the village's
// board resumes after it.
TEST_F(BoardSceneTest, AVillagesBoardLeftMidwayIsNeitherAQuestsBoardNorTouchedByOne)
{
    BoardScene* scene = enter(farmRules({4, 0, 0, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    const std::vector<int> pieces = scene->GetBoard()->GetPuzzleIds();
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();

    ASSERT_NE(gametest::joinRoyalQuest(), nullptr) << "a quest of the tables is played";
    _rules->BoardMode = 4;
    BoardScene* quest = enter(_rules.get(), 1);
    ASSERT_NE(quest, nullptr);
    EXPECT_FALSE(quest->IsResumed()) << "the village's snapshot is not the quest's";
    EXPECT_EQ(quest->GetTimeFlowBar()->GetMovesUsed(), 0);
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, 1) << "the village's board is still the current one";

    _rules->BoardMode = 1;
    BoardScene* again = enter(_rules.get(), 1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsResumed());
    EXPECT_EQ(again->GetBoard()->GetPuzzleIds(), pieces);
    EXPECT_EQ(again->GetTimeFlowBar()->GetMovesUsed(), 1);
}

} // namespace
} // namespace boardscenetest
