// The end of a touch on the board, let go or cancelled, reports the distance
// the player has traced to the game service.
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"
#include "game/support/SocialSimulations.h"

namespace boardscenetest {
namespace {

using ChainTouchEndTest = BoardSceneFixture;

TEST_F(ChainTouchEndTest, LettingGoOrLosingTheTouchReportsTheDistanceTraced)
{
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 2 5",
    });
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Profile* profile = Profile::getInstance();
    const std::string prefix = "reportScore mw2.leaderboard.distance ";
    gametest::forgetSocialServices();
    gametest::signInToGameCenter();
    const size_t before = gametest::gameCenterCalls(prefix).size(); // the sign-in reports too

    drag({{0, 0}, {1, 0}, {2, 0}});
    std::vector<std::string> reported = gametest::gameCenterCalls(prefix);
    ASSERT_EQ(reported.size(), before + 1) << "the touch's end reports";
    EXPECT_EQ(reported.back(), prefix + std::to_string(profile->TotalDistanceTraced));
    advance(4.0);

    // A touch the system takes away reports too.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(3, 1));
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesCancel, cellPoint(3, 1));
    frame();
    reported = gametest::gameCenterCalls(prefix);
    EXPECT_EQ(reported.size(), before + 2);
    gametest::forgetSocialServices();
}

} // namespace
} // namespace boardscenetest
