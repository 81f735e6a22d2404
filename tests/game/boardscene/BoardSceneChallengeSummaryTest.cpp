// The end of a caravan or royal-quest board: the challenge summary (popup
// 36) instead of the result popup, once, and closing it ends the board, with
// the finished event only when the moves are all used (or the quest's goal
// is reached); a board with nothing to sum up still ends.
#include "BoardSceneFixture.h"
#include "Kingdom/KingdomScene.h"
#include "game/support/TutorialState.h"

#include "Data/ChallengeDefinition.h"
#include "BoardScene/ChallengeSummaryPopupData.h"
#include "Challenges/ChallengeSummaryPopup.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Save/CloudSaveManager.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/Analytics.h"
#include "game/support/ChallengePlay.h"
#include "rendering/Pixels.h"

namespace boardscenetest {
namespace {

class BoardSceneChallengeSummaryTest : public BoardSceneFixture {
protected:
    // A challenge (of a kind nothing on the board counts) of the caravan
    // tier kCaravanTier, or of the village.
    static constexpr int kCaravanTier = 981;
    ChallengeDefinition* addChallenge(int id, int category, int target)
    {
        ChallengeDefinition* record = gametest::registerChallenge(id, category, kCaravanTier, 26, -1, target);
        EXPECT_NE(record, nullptr);
        return record;
    }
    ChallengeDefinition* addChallenge(int id, int category, int target, int current)
    {
        ChallengeDefinition* record = addChallenge(id, category, target);
        if (record)
            record->CurrentCount = current;
        return record;
    }
    VillageRules* rulesOf(int mode, std::array<int, 4> seasons)
    {
        VillageRules* rules = farmRules(seasons);
        rules->BoardMode = mode;
        return rules;
    }
    ChallengeSummaryPopup* summary() const
    {
        return dynamic_cast<ChallengeSummaryPopup*>(_scene->FindPopup(36));
    }
};

TEST_F(BoardSceneChallengeSummaryTest, ACaravanPlayedToItsEndShowsItsFirstChallengeOnceAndGoesBack)
{
    ChallengeDefinition* first = addChallenge(9001, 3, 12);
    ChallengeDefinition* second = addChallenge(9002, 3, 4);
    addChallenge(9003, 0, 4); // a village challenge is no caravan's
    ASSERT_NE(gametest::reachCaravanStop(kCaravanTier), nullptr);
    first->CurrentCount = 5;
    second->CurrentCount = 4;
    EventLog events({233, 234});
    BoardScene* scene = enter(rulesOf(3, {2, 0, 0, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    drag({{3, 0}, {4, 0}, {5, 0}});
    advance(4.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 2);
    EXPECT_EQ(scene->FindPopup(7), nullptr) << "a caravan has no result popup";
    ChallengeSummaryPopup* popup = summary();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetChallenge(), first);
    EXPECT_FALSE(popup->IsRoyalQuest());
    EXPECT_EQ(popup->GetCurrentCount(), 5);
    EXPECT_EQ(popup->GetObjectiveCount(), 12);
    EXPECT_EQ(scene->GetFinishedPopupCount(), 1);

    // Asked again while it is on top: counted, not opened twice.
    scene->ShowBoardFinishedPopup();
    EXPECT_EQ(scene->GetFinishedPopupCount(), 2);
    EXPECT_EQ(scene->GetPopupCount(), 1);

    // It is drawn over the board: its OK button stands out of its face.
    advance(0.5);
    ASSERT_NE(popup->GetOkButton(), nullptr);
    const kiln::Vec2 ok = centreOf(popup->GetOkButton());
    const kiln::Vec2 face = centreOf(popup) + kiln::Vec2(0, 120);
    const std::vector<testsupport::Pixel> shown = pixelsOfNextFrame(
        {{static_cast<int>(ok.x), static_cast<int>(ok.y)}, {static_cast<int>(face.x), static_cast<int>(face.y)}});
    EXPECT_NE(shown[0], shown[1]);

    scene->retain();
    tap(ok);
    EXPECT_NE(sceneAfterTheBoard<KingdomScene>(6.0), nullptr) << "a caravan's board goes back to the kingdom";
    EXPECT_EQ(scene->GetFinishCount(), 1);
    EXPECT_EQ(events.count(234), 1);
    // The kingdom counts no village's boards: only a village hears that a
    // board finished.
    EXPECT_EQ(events.count(233), 0);
    scene->release();
}

// A royal quest's board writes the quests as it starts and as it ends, with
// the board's own saves: a quit in between finds the quest as it was.
TEST_F(BoardSceneChallengeSummaryTest, ARoyalQuestsBoardSavesTheQuestsAsItStartsAndAsItEnds)
{
    auto saved = [] {
        std::string text = CloudSaveManager::getInstance()->readCache(RoyalQuestsManager::kDocumentName);
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    };
    RoyalQuestsManager* quests = ChallengeManager::getInstance()->GetRoyalQuestsManager();
    ASSERT_NE(quests, nullptr);
    ChallengeDefinition* quest = gametest::joinRoyalQuest(0, "rq_saved");
    ASSERT_NE(quest, nullptr);
    quest->targetCount = 10;
    gametest::setRoyalQuestProgress(2);
    BoardScene* scene = enter(rulesOf(4, {4, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(saved(), quests->DocumentText()) << "written as the board starts";

    gametest::setRoyalQuestProgress(7);
    scene->GetTimeFlowBar()->SetData(4, 4, 0, 0, 0, 1, {4}, {1}, 1);
    scene->ShowBoardFinishedPopup();
    ChallengeSummaryPopup* popup = summary();
    ASSERT_NE(popup, nullptr);
    advance(0.5);
    scene->retain();
    tap(centreOf(popup->GetOkButton()));
    advance(1.5);
    EXPECT_EQ(saved(), quests->DocumentText()) << "written as the board ends";
    EXPECT_NE(saved().find("rq_saved"), std::string::npos);
    scene->release();
}

TEST_F(BoardSceneChallengeSummaryTest, ARoyalQuestEndsAsFinishedWhenItsMovesOrItsGoalAreDone)
{
    struct Case {
        const char* what;
        int movesUsed;
        int progress;
        bool finished;
    };
    const Case cases[] = {
        {"moves all used, goal not reached", 4, 3, true},
        {"moves left, goal reached", 1, 10, true},
        {"moves left, goal not reached", 1, 9, false},
        {"moves all used, goal reached", 4, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each board of the quest is a play of its own: leaving the last
        // one ended that play.
        ChallengeDefinition* quest = gametest::joinRoyalQuest(0, "rq_harvest");
        ASSERT_NE(quest, nullptr);
        quest->targetCount = 10;
        EventLog events({233, 234});
        BoardScene* scene = enter(rulesOf(4, {4, 0, 0, 0}), 1);
        ASSERT_NE(scene, nullptr);
        scene->GetTimeFlowBar()->SetData(c.movesUsed, 4, 0, 0, 0, 1, {4}, {1}, 1);
        gametest::setRoyalQuestProgress(c.progress);
        gametest::openAnalytics();
        scene->ShowBoardFinishedPopup();
        const auto played = gametest::analyticsLines("Log Royal quest played Quest ID=rq_harvest ");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_NE(played[0].find("Coins spent=0;Runes spent=0;"), std::string::npos) << played[0];
        ChallengeSummaryPopup* popup = summary();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsRoyalQuest());
        EXPECT_EQ(popup->GetCurrentCount(), c.progress) << "the quest's own progress";
        advance(0.5);
        scene->retain();
        tap(centreOf(popup->GetOkButton()));
        EXPECT_NE(sceneAfterTheBoard(), nullptr) << "back to the player's village";
        EXPECT_EQ(events.count(234), 1);
        EXPECT_EQ(events.count(233), c.finished ? 1 : 0);
        scene->release();
    }
}

TEST_F(BoardSceneChallengeSummaryTest, ABoardWithNothingToSumUpStillEnds)
{
    // A caravan without challenges and a royal quest without its quest.
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        EventLog events({234});
        BoardScene* scene = enter(rulesOf(mode, {3, 0, 0, 0}), 1);
        ASSERT_NE(scene, nullptr);
        scene->retain();
        scene->ShowBoardFinishedPopup();
        EXPECT_EQ(summary(), nullptr);
        const kiln::Scene* back = mode == 3 ? static_cast<kiln::Scene*>(sceneAfterTheBoard<KingdomScene>(6.0))
                                            : static_cast<kiln::Scene*>(sceneAfterTheBoard());
        EXPECT_NE(back, nullptr) << "the kingdom after a caravan, the village after a royal quest";
        EXPECT_EQ(scene->GetFinishCount(), 1);
        EXPECT_EQ(events.count(234), 1);
        scene->release();
    }
}

TEST_F(BoardSceneChallengeSummaryTest, TheResultTierComesFromTheScore)
{
    struct Case {
        int current, objective;
        bool royalQuest;
        int tier;
        const char* text;
    };
    const Case cases[] = {
        {5, 5, false, 100, "social_finish_3"},
        {4, 5, false, 0, "caravan_tryagain"},
        {7, 5, false, 100, "social_finish_3"}, // beyond the goal still reaches it
        {0, 0, false, 100, "social_finish_3"}, // a goal of 0: no division by it
        {10, 100, true, 10, "social_finish_1"},
        {15, 100, true, 20, "social_finish_2"},
        {20, 100, true, 20, "social_finish_2"},
        {21, 100, true, 100, "social_finish_3"},
        {0, 0, true, 100, "social_finish_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.objective));
        const int tier = ChallengeSummaryPopup::ResultTierFor(c.current, c.objective, c.royalQuest);
        EXPECT_EQ(tier, c.tier);
        EXPECT_STREQ(ChallengeSummaryPopup::RibbonTextKeyFor(tier), c.text);
    }
}

TEST_F(BoardSceneChallengeSummaryTest, AReachedCaravanGoalCelebratesAMissedOneAsksToTryAgain)
{
    struct Case {
        int current;
        int tier;
        const char* text;
        bool celebrated; // influence badge, ribbon ends, particles
    };
    const Case cases[] = {{5, 100, "social_finish_3", true}, {4, 0, "caravan_tryagain", false}};
    int id = 9201;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ChallengeDefinition* challenge = addChallenge(id++, 3, 5, c.current);
        challenge->objectiveKind = 1;
        challenge->targetItem = -1;
        BoardScene* scene = enter(rulesOf(1, {6, 0, 0, 0}), 1);
        ASSERT_NE(scene, nullptr);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/puzzles.plist");
        ASSERT_TRUE(scene->TryToAddPopup(36, new ChallengeSummaryPopupData(challenge, false), false));
        ChallengeSummaryPopup* popup = summary();
        ASSERT_NE(popup, nullptr);
        advance(1.2);
        EXPECT_EQ(popup->GetResultTier(), c.tier);
        ASSERT_NE(popup->GetRibbonLabel(), nullptr);
        EXPECT_EQ(popup->GetRibbonLabel()->getString(), MWScene::GetText(c.text));
        EXPECT_EQ(popup->GetInfluenceBadge() != nullptr, c.celebrated);
        EXPECT_EQ(popup->GetRightRibbonAnimation() != nullptr, c.celebrated);
        EXPECT_EQ(popup->GetLeftRibbonAnimation() != nullptr, c.celebrated);
        if (c.celebrated)
            EXPECT_GE(popup->GetParticlesSpawned(), 2) << "every half second";
        else
            EXPECT_EQ(popup->GetParticlesSpawned(), 0);
        auto* icon = dynamic_cast<kiln::Sprite*>(popup->GetObjectiveIcon());
        ASSERT_NE(icon, nullptr);
        // A goal of any piece shows the plain group picture.
        const kiln::SpriteFrame* group =
            kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("puzzle_group_0_2.png");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(icon->getTexture(), group->getTexture());
        EXPECT_TRUE(icon->getTextureRect().equals(group->getRect()));
        scene->retain();
        tap(centreOf(popup->GetOkButton()));
        EXPECT_NE(sceneAfterTheBoard(), nullptr) << "OK ends the board";
        scene->release();
    }
}

TEST_F(BoardSceneChallengeSummaryTest, WithoutAChallengeNothingOpensAndWithoutASceneOkDoesNothing)
{
    BoardScene* scene = enter(rulesOf(1, {6, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->TryToAddPopup(36, new ChallengeSummaryPopupData(nullptr, false), false));
    EXPECT_EQ(summary(), nullptr);

    ChallengeDefinition* challenge = addChallenge(9301, 3, 5, 5);
    ChallengeSummaryPopup* loose = ChallengeSummaryPopup::create(nullptr, challenge, false);
    ASSERT_NE(loose, nullptr);
    loose->retain();
    loose->OnOkClicked(nullptr);
    EXPECT_EQ(loose->getParent(), nullptr) << "nothing to close it from";
    loose->release();
}

} // namespace
} // namespace boardscenetest

namespace boardscenetest {
namespace {

// A caravan whose goal is claimed ends with moves still left; a village's
// board takes no notice of a caravan's claim.
class CaravanClaimTest : public BoardSceneChallengeSummaryTest, public testing::WithParamInterface<int> {};

TEST_P(CaravanClaimTest, AClaimedCaravanEndsAtOnceAndAVillageBoardPlaysOn)
{
    const int mode = GetParam();
    ChallengeDefinition* goal = addChallenge(9001, 3, 12);
    ASSERT_NE(gametest::reachCaravanStop(kCaravanTier), nullptr);
    BoardScene* scene = enter(rulesOf(mode, {6, 0, 0, 0}), 1, kTwoChains);
    ASSERT_NE(scene, nullptr);
    // The board's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesLeft(), 5);
    // Met on the board (as the skip of the stop meets it): its notice shows
    // and claims it, which posts the caravan's claimed event the board hears.
    dispatchEvent(new ORVEvent("Force caravan challenge finish", kORVEventForceCaravanChallengeFinish,
                               new ORVEventData<ChallengeDefinition*>(goal)));
    letNoticesPass();
    EXPECT_FALSE(ChallengeManager::getInstance()->ClaimChallenge(goal)) << "claimed once only, by its notice";
    advance(1.0);
    if (mode == 3) {
        EXPECT_NE(summary(), nullptr) << "the caravan's summary, with moves left";
        EXPECT_EQ(scene->GetFinishedPopupCount(), 1);
        EXPECT_TRUE(scene->GetBoard()->IsFinishOnRelease());
    } else {
        EXPECT_EQ(scene->GetPopupCount(), 0);
        EXPECT_EQ(scene->GetFinishedPopupCount(), 0);
        EXPECT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }
}

INSTANTIATE_TEST_SUITE_P(CaravanAndVillage, CaravanClaimTest, testing::Values(3, 1));

// A caravan's sea whose goal is claimed while voyages and isles are left:
// its final choice lights the coin beside the ship, and once the ship has
// taken it the board ends with the caravan's summary (it went back to
// waiting for its isles, the final choice's dimming left on every piece, and
// no chain could start again).
TEST_F(BoardSceneChallengeSummaryTest, AClaimedCaravanSeaEndsAfterItsFinalChoiceThoughIslesAreLeft)
{
    ChallengeDefinition* goal = addChallenge(9001, 3, 12);
    ASSERT_NE(gametest::reachCaravanStop(kCaravanTier), nullptr);
    VillageRules* rules = seaRules();
    rules->BoardMode = 3;
    BoardScene* scene = enterSea(
        {
            "23 28 23 28 23 28",
            "28 23 28 23 28 23",
            "23 28 23 28 23 28",
            "28 23 28 23 28 23",
            "23 33 28 23 28 23",
            "38 23 23 28 23 28",
        },
        rules);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    bar->SetData(1, 3, 0, 0, 2, 1, {3}, {1}, -1);
    ASSERT_TRUE(scene->HasBonusIslandMovesLeft()) << "isles left on the caravan's sea";
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    dispatchEvent(new ORVEvent("Force caravan challenge finish", kORVEventForceCaravanChallengeFinish,
                               new ORVEventData<ChallengeDefinition*>(goal)));
    letNoticesPass();
    advance(1.0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_FINAL_COLLECTION) << "the coin waits beside the ship";
    drag({{0, 0}, {1, 1}});
    advance(8.0);
    EXPECT_NE(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << "the board ends, isles or not";
    EXPECT_NE(summary(), nullptr) << "the caravan's summary";
}

} // namespace
} // namespace boardscenetest
