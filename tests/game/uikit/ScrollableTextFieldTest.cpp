// Scrollable description texts: short blocks stand at the window's top,
// tall ones start with their first lines, and an empty heading keeps its room.
#include <gtest/gtest.h>

#include <string>

#include "UI/GenericDescriptionTextField.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/extensions/TableViewCell.h"

namespace {

// Lays out description fields in a 300 x 200 window and checks where the text block stands and how
// tall its cell becomes. `blockTop` walks from the field's table view to its container, first cell
// and block, then brings the block's top edge back into the field's coordinates. One test compares
// a short and a tall text by that edge, the other an empty heading with a filled one.
class ScrollableTextFieldTest : public uikittest::UikitFixture {
protected:
    // The top edge of the shown block, in the field's coordinates.
    static float blockTop(GenericDescriptionTextField* field)
    {
        kiln::extension::TableView* table = field->GetTableView();
        kiln::Node* container = table->getContainer();
        kiln::Node* cell = container->getChildren().at(0);
        kiln::Node* block = cell->getChildren().at(0);
        // y runs upward, so the top edge lies at the block's height, not at 0.
        const kiln::Vec2 top = block->convertToWorldSpace(kiln::Vec2(0, block->getContentSize().height));
        return field->convertToNodeSpace(top).y;
    }
};

} // namespace

TEST_F(ScrollableTextFieldTest, BlocksStartAtTheTopOfTheWindowWhateverTheirHeight)
{
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "A line of harvest lore that wraps. ";
    struct Case {
        std::string text;
        bool taller;
    };
    for (const Case& c : {Case{"Short.", false}, Case{longText, true}}) {
        GenericDescriptionTextField* field = GenericDescriptionTextField::create("Mill", c.text, kiln::Size(300, 200));
        ASSERT_NE(field, nullptr);
        runScene({field});
        // Makes sure each text really falls on its side of the window's height; otherwise both
        // cases could test the same layout.
        EXPECT_EQ(field->GetCellSize().height > 200, c.taller);
        EXPECT_FLOAT_EQ(field->GetCellSize().width, 300.0f);
        // The block starts 5 points below the window's top, at 195, whether it fits or has to
        // scroll.
        EXPECT_NEAR(blockTop(field), 200 - 5, 0.01f) << c.taller;
    }
}

TEST_F(ScrollableTextFieldTest, AnEmptyHeadingStillKeepsItsRoomAboveTheText)
{
    GenericDescriptionTextField* titled = GenericDescriptionTextField::create("Mill", "Grinds wheat.", kiln::Size(300, 200));
    GenericDescriptionTextField* bare = GenericDescriptionTextField::create("", "Grinds wheat.", kiln::Size(300, 200));
    kiln::Node* block = bare->CreateContentNode();
    kiln::Node* text = block->getChildren().at(0);
    EXPECT_GE(block->getContentSize().height, text->getContentSize().height + 3);
    EXPECT_GE(titled->GetCellSize().height, bare->GetCellSize().height);
    // Reloading keeps the one table view.
    kiln::extension::TableView* table = bare->GetTableView();
    bare->Reload();
    EXPECT_EQ(bare->GetTableView(), table);
}
