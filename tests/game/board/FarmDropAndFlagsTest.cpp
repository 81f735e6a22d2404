// A farm piece falling in from above the screen stays hidden until it is on
// screen; and the village's chain rule that lets gas on warning into chains.
#include "MineBoardFixture.h"
#include "ToolAndObstacleFixture.h"

#include "kiln/base/Director.h"

using boardtest::FarmRuleFixture;
using boardtest::MineBoardFixture;

// The first test clears a whole column and follows its refills from above the screen until they
// have landed. The second asks the board for the required chain length of the same three gas
// pieces while their warning and the village's rule are switched on and off.
class FarmDropTest : public FarmRuleFixture {};

TEST_F(FarmDropTest, APieceFallingFromAboveTheScreenShowsOnlyOnceItIsOnScreen)
{
    play({"1 3 3 3 3", "1 3 3 3 3", "1 3 3 3 3", "1 3 3 3 3"});
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    const float top = 0.9f * kiln::Director::getInstance()->getWinSize().height;
    std::vector<Puzzle*> above;
    // Collected pieces can still be children of the board while their removal plays, so they are
    // filtered out and just the refills above the 90 percent line remain.
    for (kiln::Node* child : _board->getChildren())
        if (auto* piece = dynamic_cast<Puzzle*>(child); piece && !piece->IsRemoved() && piece->getPositionY() > top)
            above.push_back(piece);
    ASSERT_FALSE(above.empty()) << "the column's new pieces start above the board";
    for (Puzzle* piece : above)
        EXPECT_FALSE(piece->isVisible());
    advance(3.0);
    for (Puzzle* piece : above) {
        EXPECT_LE(piece->getPositionY(), top);
        EXPECT_TRUE(piece->isVisible());
    }
}

class ActiveGasRuleTest : public MineBoardFixture {
protected:
    // The board works with a raw pointer to these rules, so the fixture keeps them alive.
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(ActiveGasRuleTest, GasOnWarningJoinsChainsOnlyWhereTheVillagesChainRuleAllowsIt)
{
    _rules = makeMineRules(mineKinds(), 30);
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    ASSERT_TRUE(layOutMine({"36 36 36 11 11 11", "11 11 11 11 11 11", "13 13 13 13 13 13", "13 13 13 13 13 13",
                            "13 13 13 13 13 13", "13 13 13 13 13 13"}));
    // No kind takes gas into its chains here.
    PuzzleDefinition* gas = DefinitionsManager::getInstance()->GetPuzzleDefinition(36);
    gas->connections.puzzleIds.erase(36);
    std::vector<Puzzle*> chain = {_board->GetPuzzle(0, 5), _board->GetPuzzle(1, 5), _board->GetPuzzle(2, 5)};
    struct Case {
        bool warned;
        bool ruleAllows;
        int required;
    };
    // A required length of 1000 can never be met on 36 cells, so it stands for an impossible
    // chain. Of the four combinations, just a warning without the rule's permission gives it; the
    // others keep the ordinary 3.
    for (const Case& test : {Case{false, false, 3}, Case{true, false, 1000}, Case{true, true, 3}, Case{false, true, 3}}) {
        SCOPED_TRACE(testing::Message() << "warned " << test.warned << ", rule " << test.ruleAllows);
        for (Puzzle* piece : chain)
            piece->SetObstacleActive(test.warned);
        _rules->ChainRuleSwitch = test.ruleAllows;
        EXPECT_EQ(_board->GetRequiredChainLength(chain), test.required);
    }
}
