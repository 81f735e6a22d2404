// In a board scene: a chain that gains experience shows the rising amount
// where it ended, and collected pieces are lifted out of the board into the
// scene to play out their removal there.
#include <algorithm>

#include "Board/ExperienceDrop.h"
#include "BoardScene/BoardScene.h"
#include "game/boardscene/BoardSceneFixture.h"
#include "kiln/2d/Label.h"

using boardscenetest::BoardSceneFixture;

// The tests load the farm rules and the clover definition with known experience, enter the scene
// with clovers along the bottom row, and drag a chain over them. One frame later they walk the
// scene's direct children and tell rising drops from lifted pieces by dynamic type, reading
// amounts from the labels inside a drop. The rules and the definition are set before the scene is
// entered, and the children are searched before the clock runs on, because the drops are
// short-lived.
class DropOnBoardSceneTest : public BoardSceneFixture {};

TEST_F(DropOnBoardSceneTest, AChainThatGainsExperienceShowsItsAmountAndItsPiecesLeaveThroughTheScene)
{
    VillageRules* rules = farmRules({10, 10, 10, 10});
    rules->GrantsExperience = true;
    PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_NE(clover, nullptr);
    clover->resultExperience = 7;
    const int per = clover->GetChainLengthPerResult();
    ASSERT_GE(per, 1);
    ASSERT_LE(per, 6) << "the chain fits in a row";
    // Clovers fill exactly the length of one result and alternating kinds fill the rest, so no
    // further clover adjoins the chain. With a length of 3 the row reads "1 1 1 2 3 2".
    std::string bottom;
    for (int c = 0; c < 6; ++c)
        bottom += c < per ? "1 " : (c % 2 ? "2 " : "3 ");
    ASSERT_NE(enter(rules, BOARD_TYPE_FARM,
                    {"5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 2 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5", bottom}),
              nullptr);
    std::vector<std::pair<int, int>> chain;
    for (int c = 0; c < per; ++c)
        chain.emplace_back(c, 0);
    // Lengths of 1 and 2 pass the range check above but are too short to drag as a chain.
    if (per < 3)
        GTEST_SKIP() << "chains of clover need three";
    drag(chain);
    frame();

    ExperienceDrop* shown = nullptr;
    int lifted = 0;
    for (kiln::Node* child : _scene->getChildren()) {
        // Each collected piece shows its own experience too; the chain's
        // result shows its amount.
        if (auto* rising = dynamic_cast<ExperienceDrop*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), ExperienceDrop::kBoardSceneZOrder);
            // The label is a child of the drop's content node, not of the drop itself, so the
            // search goes one level deeper.
            for (kiln::Node* part : rising->GetContent()->getChildren())
                if (auto* label = dynamic_cast<kiln::Label*>(part); label && label->getString() == "+7")
                    shown = rising;
        }
        if (dynamic_cast<Puzzle*>(child)) {
            ++lifted;
            EXPECT_EQ(child->getLocalZOrder(), 110) << "removals play above the board";
        }
    }
    ASSERT_NE(shown, nullptr) << "the gained experience (+7) rises on the board";
    const kiln::Vec2 last = cellPoint(per - 1, 0);
    EXPECT_NEAR(shown->getPosition().x, last.x, 1.0) << "where the chain ended";
    EXPECT_EQ(lifted, per) << "each chained piece left the board for the scene";
    advance(3.0);
    for (kiln::Node* child : _scene->getChildren())
        EXPECT_EQ(dynamic_cast<ExperienceDrop*>(child), nullptr) << "gone after its time";
}

TEST_F(DropOnBoardSceneTest, EachResultOfAChainShowsItsExperienceUnderItsOwnStar)
{
    VillageRules* rules = farmRules({10, 10, 10, 10});
    rules->GrantsExperience = true;
    PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_NE(clover, nullptr);
    clover->resultExperience = 7;
    // The star cells below are fixed at columns 2 and 5, which holds only for a length of 3: six
    // clovers then give two results of 7.
    ASSERT_EQ(clover->GetChainLengthPerResult(), 3) << "a star every third clover";
    ASSERT_NE(enter(rules, BOARD_TYPE_FARM,
                    {"5 2 3 5 2 3", "2 3 5 2 3 5", "3 5 2 3 5 2", "5 2 3 5 2 3", "2 3 5 2 3 5", "1 1 1 1 1 1"}),
              nullptr);
    // The stars sit on the third and the sixth clover; the drops rise 30
    // points below them, one result's experience each.
    const std::vector<kiln::Vec2> stars = {cellPoint(2, 0), cellPoint(5, 0)};
    drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    frame();

    std::vector<kiln::Vec2> shown;
    for (kiln::Node* child : _scene->getChildren())
        if (auto* rising = dynamic_cast<ExperienceDrop*>(child))
            for (kiln::Node* part : rising->GetContent()->getChildren())
                if (auto* label = dynamic_cast<kiln::Label*>(part)) {
                    EXPECT_NE(label->getString(), "+14") << "never the whole chain's amount at a star";
                    // Positions are compared in world space, as the drop's own position is
                    // relative to the scene.
                    if (label->getString() == "+7")
                        shown.push_back(_scene->convertToWorldSpace(rising->getPosition()));
                }
    ASSERT_EQ(shown.size(), stars.size()) << "one drop per result";
    // Child order says nothing about left and right, so sorting by x pairs each drop with its
    // star.
    std::sort(shown.begin(), shown.end(), [](const kiln::Vec2& a, const kiln::Vec2& b) { return a.x < b.x; });
    for (size_t i = 0; i < stars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i].x, stars[i].x, 1.0);
        EXPECT_NEAR(shown[i].y, stars[i].y - 30, 1.0);
    }
    // A lower bound, because the collected pieces can bring experience of their own on top of the
    // 14.
    EXPECT_GE(_scene->GetExperienceGained(), 2 * 7) << "both results' experience is gained";
}
