// What a chain released on the board scene yields: a chain whose only result
// is the present of a reached long-chain goal leaves the next group alone; a
// rune whose mineral the board does not know cannot be collected by length;
// the result's experience carries the player's experience bonus.
#include "BoardScene/NextCollectibleBubble.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Village/VillageScene.h"
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

namespace boardscenetest {
namespace {

constexpr int kResultRulesPresent = 245;
constexpr int kResultRulesBarley = 4;
constexpr int kResultRulesRune = 254;

class ChainResultRulesTest : public BoardSceneFixture {
protected:
    BoardScene* enterMine() { return enterFromMenu(2); }

    std::vector<std::unique_ptr<VillageRules>> _keptRules;
    std::vector<std::unique_ptr<FarmBoardSettings>> _keptFarms;
};

TEST_F(ChainResultRulesTest, APresentAloneDoesNotNameTheNextGroup)
{
    // Barley (four to a sheaf) leads to spelt; its long-chain goal is
    // reached, so the one result of four barleys is the present of spelt.
    VillageRules* rules = farmRules({30, 0, 0, 0}, {1, 2, 3, kResultRulesBarley, 5});
    rules->TracksDiscoveries = true;
    Profile* profile = Profile::getInstance();
    ASSERT_FALSE(profile->IsPuzzleUnlocked(9));
    profile->AddLongChainCount(kResultRulesBarley, 1000);
    BoardScene* scene = enter(rules, 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "4 4 4 4 3 2",
    });
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Board* board = scene->GetBoard();
    const int nextGroup = board->GetNextPuzzleGroup();
    ASSERT_NE(nextGroup, board->GetPuzzle(0, 0)->GetDefinition()->groupId);
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    advance(0.5);
    EXPECT_EQ(board->GetPuzzlesOfKind(kResultRulesPresent).size(), 1u) << "the goal's present is the result";
    advance(4.0);
    EXPECT_EQ(board->GetNextPuzzleGroup(), nextGroup) << "a present is no result of a group";
}

TEST_F(ChainResultRulesTest, ARuneWithoutItsMineralIsNotCollectedByLength)
{
    // Even where the rune's own minimum is short enough for the chain, only
    // its mineral's count decides, and without a mineral nothing counts.
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    PuzzleDefinition* rune = DefinitionsManager::getInstance()->GetPuzzleDefinition(kResultRulesRune);
    ASSERT_NE(rune, nullptr);
    rune->minChainLength = rune->minChainLengthBeforeResearch = 3;
    ASSERT_TRUE(layOut({
        "11 11 11 11 11 11", "11 11 11 11 11 11", "13 13 13 13 13 13",
        "13 13 13 13 13 13", "11 11 11 11 11 11", "254 13 13 13 11 11",
    }));
    advance(1.0);
    Board* board = scene->GetBoard();
    ASSERT_FALSE(board->GetMorphersTable().count(kResultRulesRune)) << "the snapshot knows no mineral for it";
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EventLog events({kORVEventCollectCancelled, kORVEventPuzzlesCollected});
    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(0, 0));
    for (int c = 1; c < 4; ++c) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(c, 0));
    }
    frame();
    ASSERT_EQ(board->GetChain().size(), 4u) << "the rune and three coals are drawn";
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(3, 0));
    advance(3.0);
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventCollectCancelled}));
    ASSERT_NE(board->GetPuzzle(0, 0), nullptr);
    EXPECT_EQ(board->GetPuzzle(0, 0)->GetPuzzleId(), kResultRulesRune);
    EXPECT_EQ(board->GetPuzzle(1, 0)->GetPuzzleId(), 13);
}

TEST_F(ChainResultRulesTest, TheResultsExperienceCarriesTheExperienceBonus)
{
    // Doubling every value (a bonus of 100 %) doubles the whole move's
    // experience only when the result's share is doubled too.
    std::vector<int> gained;
    for (const double bonus : {0.0, 1.0}) {
        SCOPED_TRACE(bonus);
        Profile::getInstance()->ExperienceBonus = bonus;
        // The scene replaced by the next keeps its rules until it is let go.
        _keptRules.push_back(std::move(_rules));
        _keptFarms.push_back(std::move(_farm));
        VillageRules* rules = farmRules({30, 0, 0, 0});
        rules->GrantsExperience = true;
        BoardScene* scene = enter(rules, 1, {
            "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 2 5",
        });
        ASSERT_NE(scene, nullptr);
        // The farm's first-visit lines take the touches until they are sent away.
        gametest::dismissNotices([this](double seconds) { advance(seconds); });
        const int before = scene->GetExperienceGained();
        drag({{0, 0}, {1, 0}, {2, 0}});
        advance(4.0);
        gained.push_back(scene->GetExperienceGained() - before);
    }
    const PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_GT(clover->resultExperience, 0) << "a clover's result earns experience";
    ASSERT_GT(gained[0], 0);
    EXPECT_EQ(gained[1], 2 * gained[0]);
}

TEST_F(ChainResultRulesTest, TheNextCollectibleBubbleNamesTheResultTheBoardMakes)
{
    // The clover's result, the haycock, is not in this farm's set; its
    // alternative, the sheaf, is.
    PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_EQ(clover->resultGroupId, 2);
    clover->alternativeResultGroupId = 5;
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}, {1, 3, 5}), 1, {
        "5 3 5 3 5 3", "3 5 3 5 3 5", "5 3 5 3 5 3", "3 5 3 5 3 5", "5 3 5 3 5 3", "1 1 1 3 5 3",
    });
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    ASSERT_NE(board->GetChainResultDefinition(clover), nullptr);
    EXPECT_EQ(board->GetChainResultDefinition(clover)->id, 5);

    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(0, 0));
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(1, 0));
    frame();
    advance(1.5);
    NextCollectibleBubble* bubble = scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr) << "a bubble shows over a held chain";
    ASSERT_NE(bubble->GetNext(), nullptr);
    EXPECT_EQ(bubble->GetNext()->id, 5) << "the bubble names the sheaf the chain will make";
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(1, 0));
    advance(1.0);
}

} // namespace
} // namespace boardscenetest
