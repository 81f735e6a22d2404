// The board's tool list as it grows while a board is played (a purchase
// makes more tools available): the rows the player was looking at stay where
// they were, whether the list was at its top or scrolled down.
#include "BoardSceneFixture.h"

#include "BoardScene/BoardInventoryNode.h"
#include "Data/EntityDefinition.h"
#include "kiln/extensions/TableView.h"

namespace boardscenetest {
namespace board_inventory_list {

class BoardInventoryListTest : public BoardSceneFixture {
protected:
    // How far the list is scrolled down from its first row.
    static float scrolledFromTop(kiln::extension::TableView* table)
    {
        const float content = table->getContainer()->getContentSize().height;
        return table->getContentOffset().y + content - table->getViewSize().height;
    }
};

TEST_F(BoardInventoryListTest, AGrownListKeepsTheRowsThePlayerWasLookingAt)
{
    BoardScene* scene = enterFromMenu(1);
    ASSERT_NE(scene, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    ASSERT_NE(inventory, nullptr);
    kiln::extension::TableView* table = inventory->GetTable();
    ASSERT_NE(table, nullptr);
    VillageRules* rules = scene->GetRules();
    ASSERT_NE(rules, nullptr);
    // A farm tool the purchase makes available.
    EntityDefinition* tool = nullptr;
    for (const auto& [id, candidate] : DefinitionsManager::getInstance()->GetTools())
        if (!tool && candidate && (candidate->category == 0 || candidate->category == 1))
            tool = candidate;
    ASSERT_NE(tool, nullptr);
    const std::vector<EntityDefinition*> offered = rules->AvailableTools;
    // Enough rows that the list scrolls.
    while (table->getContainer()->getContentSize().height < 2 * table->getViewSize().height) {
        rules->AvailableTools.push_back(tool);
        rules->AvailableTools.push_back(tool);
        inventory->RefreshList();
    }
    struct {
        const char* where;
        float down;
    } cases[] = {{"at the top", 0.0f}, {"scrolled down a little", 40.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const float content = table->getContainer()->getContentSize().height;
        table->setContentOffset(kiln::Vec2(0, table->getViewSize().height - content + c.down));
        ASSERT_NEAR(scrolledFromTop(table), c.down, 0.01f);
        rules->AvailableTools.push_back(tool);
        rules->AvailableTools.push_back(tool);
        inventory->RefreshList();
        ASSERT_GT(table->getContainer()->getContentSize().height, content) << "the list grew by a row";
        EXPECT_NEAR(scrolledFromTop(table), c.down, 0.01f);
    }
    rules->AvailableTools = offered;
}

} // namespace board_inventory_list
} // namespace boardscenetest
