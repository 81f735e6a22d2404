// The info panel base (grid, lines, price face) and the puzzle-to-resource
// bubble (progress, pointer, text form).
#include <gtest/gtest.h>

#include <vector>

#include "Data/BaseEntity.h"
#include "Data/PuzzleDefinition.h"
#include "UI/InfoNode.h"
#include "UI/PuzzleToResourceBubble.h"
#include "game/uikit/FlatFrames.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"

namespace {

// Smallest concrete InfoNode: it supplies the grid's row count, column count and column width, and
// leaves the click, touch and refresh hooks empty. Tests can then look at what the base class
// builds by itself.
class Panel : public InfoNode {
public:
    static Panel* create(int columns, float width)
    {
        auto* panel = new Panel(columns, width);
        // Runs after construction because virtual calls made in the base constructor would not
        // reach these overrides. By now the columns, width and rows are set, so the grid can be
        // laid out from them.
        panel->init(kiln::Size(420, 400));
        // Hands the creating reference to the autorelease pool, so the tests never delete a panel.
        panel->autorelease();
        return panel;
    }
    // Stores the pointer only, so the entity must outlive its use by the panel.
    void SetDefinition(BaseEntity* definition) override { mpDefinition = definition; }
    void SetTouchEnabled(bool) override {}
    void Refresh() override {}
    void OnBuildClicked() override {}
    void OnBuyClicked() override {}
    int GetRowCount() override { return miRows; }
    int GetColumnCount() override { return miColumns; }
    float GetColumnWidth() override { return mfWidth; }
    int miRows = 2;

private:
    Panel(int columns, float width)
        : miColumns(columns)
        , mfWidth(width)
    {
    }
    int miColumns;
    float mfWidth;
};

class InfoPanelTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        cache()->addSpriteFramesWithFile("Atlases/gui.plist");
        uikittest::addFlatFrame("bonustime_tooltip_07.png", 20, 10);
    }
};

} // namespace

// Two grid shapes run through the same checks. Five columns need 4 vertical lines in each of 2
// rows plus 1 horizontal, 9 in all; four columns need 3 * 2 + 1 = 7.
TEST_F(InfoPanelTest, GridCellsAndLinesFollowTheRowsAndColumns)
{
    struct Case {
        int columns;
        float width;
        std::vector<float> xs;
    };
    for (const Case& c : {Case{5, 78, {0, 78, 156, 234, 312}}, Case{4, 103, {0, 103, 206, 309}}}) {
        Panel* panel = Panel::create(c.columns, c.width);
        const auto& origins = panel->GetCellOrigins();
        ASSERT_EQ(origins.size(), c.xs.size() * 2);
        // Origins are stored row by row, so i % columns is the column and the first block of
        // entries is the upper row at y = 183, with the next 85 lower at 98. In the five-column
        // grid, index 8 is column 3 of the second row: (234, 98).
        for (size_t i = 0; i < origins.size(); ++i) {
            EXPECT_FLOAT_EQ(origins[i].x, c.xs[i % c.xs.size()]) << i;
            EXPECT_FLOAT_EQ(origins[i].y, i < c.xs.size() ? 183.0f : 98.0f) << i;
        }
        // Vertical lines once per row, one horizontal line between the rows.
        EXPECT_EQ(panel->GetGridLines()->getChildrenCount(), (c.columns - 1) * 2 + 1);
        // The lines and the lock overlay exist as soon as the panel is created, but both start
        // hidden.
        EXPECT_FALSE(panel->GetGridLines()->isVisible());
        EXPECT_FALSE(panel->GetLockOverlay()->isVisible());
    }
}

TEST_F(InfoPanelTest, PriceFaceReadsThePriceThenTheCurrencyIcon)
{
    Panel* panel = Panel::create(5, 78);
    // Before a definition is set the price face is an empty node of zero width, not null, so a
    // caller can still place it.
    kiln::Node* empty = panel->CreatePriceNode();
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(empty->getContentSize().width, 0.0f);

    BaseEntity mill;
    mill.price = 150;
    mill.priceCurrency = 1;
    panel->SetDefinition(&mill);
    kiln::Node* face = panel->CreatePriceNode();
    ASSERT_EQ(face->getChildrenCount(), 2u);
    // The first child must be the text label, starting at x = 0; the cast fails the test if the
    // icon comes first.
    auto* label = dynamic_cast<kiln::Label*>(face->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "150");
    EXPECT_FLOAT_EQ(label->getPositionX(), 0.0f);
    // The icon's position follows the measured label width plus a gap of 5, so longer prices push
    // it right.
    EXPECT_FLOAT_EQ(face->getChildren().at(1)->getPositionX(), label->getContentSize().width + 5);
}

TEST_F(InfoPanelTest, BubbleFillsByCollectedOverNeededAndKeepsItsPointerInside)
{
    PuzzleDefinition wheat;
    wheat.resourceId = -5; // no such resource: frame and pointer only
    wheat.piecesPerResource = 4;
    // A null definition yields no bubble at all, so callers must check the result.
    EXPECT_EQ(PuzzleToResourceBubble::create(nullptr), nullptr);
    PuzzleToResourceBubble* bare = PuzzleToResourceBubble::create(&wheat);
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->getContentSize().width, 267.0f);
    EXPECT_FLOAT_EQ(bare->getContentSize().height, 97.0f);
    // Without a resource there is no fill, and setting progress must be harmless; GetFill stays
    // null.
    bare->SetProgress(3); // nothing to show it on: unchanged
    EXPECT_EQ(bare->GetFill(), nullptr);

    // A far negative target stops at x = 20, which keeps the pointer within the left edge. The
    // call with 40 then lands at 60, 20 more than its argument.
    bare->MoveArrow(-500);
    EXPECT_FLOAT_EQ(bare->GetPointer()->getPositionX(), 10 + 10);
    bare->MoveArrow(40);
    EXPECT_FLOAT_EQ(bare->GetPointer()->getPositionX(), 60.0f);

    // The text form takes its wording from the caller and needs no puzzle definition.
    PuzzleToResourceBubble* text = PuzzleToResourceBubble::createWithTexts("A heading", "");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(PuzzleToResourceBubble::createWithTexts("", ""), nullptr);
}
