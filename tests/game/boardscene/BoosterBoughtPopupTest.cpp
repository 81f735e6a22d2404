// Popup 37: a bought booster's tools jump into a row and fly off on a touch.
#include "BoardScene/BoosterBoughtPopup.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

TEST(BoosterPositionsTest, ToolsLandInARowCentredOnTheAnimation)
{
    EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(0, 1, 300), 300);
    const float three[] = {95, 300, 505};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(i, 3, 300), three[i]) << i;
    EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(0, 2, 300), 197.5f);
    EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(1, 2, 300), 402.5f);
}

using BoosterBoughtPopupTest = BoardSceneFixture;

TEST_F(BoosterBoughtPopupTest, TheToolsLandThenATouchSendsThemAwayAndCloses)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    scene->TryToAddPopup(37, new BoosterBoughtData(2), false);
    auto* popup = dynamic_cast<BoosterBoughtPopup*>(scene->FindPopup(37));
    ASSERT_NE(popup, nullptr);
    advance(1.0);
    EXPECT_EQ(popup->GetState(), 1);
    tap(centreOf(popup));
    EXPECT_EQ(popup->GetState(), 1) << "a touch during the animation is ignored";
    advance(3.0);
    ASSERT_EQ(popup->GetState(), 2);
    ASSERT_EQ(popup->GetToolNodes().size(), 2u);
    const float cx = popup->getContentSize().width / 2;
    std::vector<float> xs;
    for (kiln::Node* node : popup->GetToolNodes())
        xs.push_back(node->getPositionX());
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], cx - 102.5f, 0.5f);
    EXPECT_NEAR(xs[1], cx + 102.5f, 0.5f);

    tap(centreOf(popup));
    EXPECT_EQ(popup->GetState(), 3);
    advance(1.5);
    EXPECT_EQ(scene->FindPopup(37), nullptr) << "closed when the last tool arrived";
}

TEST_F(BoosterBoughtPopupTest, AnEmptyBoosterClosesInsteadOfHoldingEveryTouch)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    scene->TryToAddPopup(37, new BoosterBoughtData(987654), false);
    ASSERT_NE(scene->FindPopup(37), nullptr);
    advance(4.0);
    EXPECT_EQ(scene->FindPopup(37), nullptr);
    EXPECT_EQ(scene->GetPopupCount(), 0);
}

} // namespace
} // namespace boardscenetest
