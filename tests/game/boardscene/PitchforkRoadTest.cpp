// The pitchfork on the first village's farm as a new player meets it,
// started as marlwick2 starts and played by touches: the first farm brings
// the clover and, with it, the farm's tools, which its side panel lists from
// the next farm on. There the pitchfork, touched in the panel (bought with
// the gold the player has when none is owned) and then on two pieces, swaps
// them and gives the experience its description promises ("+3" and a star),
// to the player and to the board's count.
#include <string>
#include <utility>
#include <vector>

#include "Board/ExperienceDrop.h"
#include "BoardScene/BoardInventoryNode.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageRules.h"
#include "Helpers/GameRandom.h"
#include "game/support/ChainFinder.h"
#include "game/support/KingdomRoad.h"
#include "kiln/2d/Label.h"

namespace pitchfork_road {

constexpr int kPitchfork = 1042;
constexpr uint32_t kFarmSeed = 1234;

class PitchforkRoadTest : public gametest::KingdomRoad {
protected:
    // What shows itself over the farm goes as the player sends it away.
    void settle(BoardScene* farm)
    {
        runFor(3.0);
        for (int i = 0; i < 3; ++i) {
            closeLessonPopup(farm);
            clearTheWay(farm);
        }
        waitForInput(farm->GetBoard());
    }

    // The pieces the tool offers now.
    static std::vector<std::pair<int, int>> offered(Board* board)
    {
        std::vector<std::pair<int, int>> cells;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                if (Puzzle* piece = board->GetPuzzle(c, r); piece && piece->GetVisualState() == Puzzle::ToolTarget)
                    cells.emplace_back(c, r);
        return cells;
    }

    // The texts of the experience drops rising in the scene.
    static std::vector<std::string> drops(BoardScene* scene)
    {
        std::vector<std::string> texts;
        for (kiln::Node* child : scene->getChildren())
            if (auto* drop = dynamic_cast<ExperienceDrop*>(child))
                for (kiln::Node* part : drop->GetContent()->getChildren())
                    if (auto* label = dynamic_cast<kiln::Label*>(part))
                        texts.push_back(label->getString());
        return texts;
    }
};

TEST_F(PitchforkRoadTest, UsedByTouchesOnTheFirstFarmItSwapsTwoPiecesAndGivesItsExperience)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    GameRandom::Seed(kFarmSeed);

    // The first farm: a chain, and back to the village.
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    settle(farm);
    const std::vector<std::pair<int, int>> chain = gametest::findHarvestChain(farm->GetBoard());
    ASSERT_FALSE(chain.empty()) << "the first farm shows a chain";
    playChain(farm->GetBoard(), chain);
    settle(farm);
    village = leaveTheBoard(farm);
    ASSERT_NE(village, nullptr);
    answerPopupsAndLines(village);

    // The next farm lists the tools the clover opened.
    farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    settle(farm);
    Board* board = farm->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT) << noticeState(farm);
    ASSERT_TRUE(board->GetVillageRules()->GrantsExperience) << "the village's farm grants experience";
    EntityDefinition* pitchfork = DefinitionsManager::getInstance()->GetEntityDefinition(kPitchfork);
    ASSERT_NE(pitchfork, nullptr);
    const int promised = pitchfork->GetExperienceWithBonus();
    ASSERT_GT(promised, 0) << "the pitchfork's description shows its stars";

    BoardInventoryNode* inventory = farm->GetInventory();
    const std::vector<EntityDefinition*>& tools = inventory->GetTools();
    int index = -1;
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i] == pitchfork)
            index = static_cast<int>(i);
    ASSERT_GE(index, 0) << "the farm's side panel lists the pitchfork (" << tools.size() << " tools listed)";
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(farm->CanUseTool(pitchfork, true))
        << "gold " << profile->Gold << ", pitchforks " << profile->GetToolCount(kPitchfork);

    const uint64_t total = profile->ExpTotal;
    const int gained = farm->GetExperienceGained();
    tapAt(inventory->GetToolCellCentre(index));
    runFor(0.3);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) << "the pitchfork waits for two pieces";
    const std::vector<std::pair<int, int>> first = offered(board);
    ASSERT_FALSE(first.empty());
    const auto a = first.front();
    const int kindA = board->GetPuzzle(a.first, a.second)->GetPuzzleId();
    tapAt(cellPoint(board, a));
    frame();
    const std::vector<std::pair<int, int>> second = offered(board);
    ASSERT_FALSE(second.empty()) << "a second piece to swap with";
    const auto b = second.front();
    const int kindB = board->GetPuzzle(b.first, b.second)->GetPuzzleId();
    ASSERT_NE(kindA, kindB) << "the pitchfork swaps pieces of different kinds";
    tapAt(cellPoint(board, b));
    runFor(0.6);
    EXPECT_EQ(drops(farm), std::vector<std::string>{"+" + std::to_string(promised)}) << "its stars rise on the board";
    runFor(3.0);
    waitForInput(board);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(board->GetPuzzle(a.first, a.second)->GetPuzzleId(), kindB) << "swapped";
    EXPECT_EQ(board->GetPuzzle(b.first, b.second)->GetPuzzleId(), kindA);
    EXPECT_EQ(profile->ExpTotal, total + static_cast<uint64_t>(promised)) << "the player has the pitchfork's stars";
    EXPECT_EQ(farm->GetExperienceGained(), gained + promised) << "and the board counts them";
}

} // namespace pitchfork_road
