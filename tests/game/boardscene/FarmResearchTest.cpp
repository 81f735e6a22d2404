// Research on the farm: pieces of a kind being researched that a chain
// collects on a farm board add their research points (the listener reads
// the one collection record every board posts).
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

namespace boardscenetest {
namespace {

constexpr int kSpelt = 9;

using FarmResearchTest = BoardSceneFixture;

TEST_F(FarmResearchTest, AChainOfAKindInResearchAddsItsPoints)
{
    Profile* profile = Profile::getInstance();
    const PuzzleDefinition* spelt = DefinitionsManager::getInstance()->GetPuzzleDefinition(kSpelt);
    ASSERT_NE(spelt, nullptr);
    profile->SetPuzzleResearchState(kSpelt, 1);
    profile->SetPuzzleResearchProgress(kSpelt, 0);
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "9 9 9 5 2 5",
    });
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(4.0);
    EXPECT_TRUE(scene->GetBoard()->GetPuzzlesOfKind(kSpelt).size() < 3u) << "the chain was collected";
    EXPECT_EQ(profile->GetPuzzleResearchProgress(spelt), 3) << "one point per piece collected";
}

} // namespace
} // namespace boardscenetest
