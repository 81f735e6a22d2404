// The list cell base: a dying cell tells its data source first.
#include <gtest/gtest.h>

#include "UI/TableCell.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/base/AutoreleasePool.h"

namespace {

class PlainCell : public TableCell {
public:
    static PlainCell* create(ITableCellDestructionListener* listener)
    {
        auto* cell = new PlainCell(listener);
        cell->init();
        cell->autorelease();
        return cell;
    }
    void SetSelected(bool selected) override { mbSelected = selected; }

private:
    using TableCell::TableCell;
};

// A data source remembering its selected cell, as the shop does.
class Source : public ITableCellDestructionListener {
public:
    void OnTableCellDestroyed(TableCell* cell) override
    {
        ++told;
        if (cell == selected)
            selected = nullptr;
    }
    TableCell* selected = nullptr;
    int told = 0;
};

class TableCellTest : public uikittest::UikitFixture {};

} // namespace

TEST_F(TableCellTest, ADyingSelectedCellClearsItsSourcesPointer)
{
    Source source;
    kiln::Node* row = kiln::Node::create();
    row->retain();
    PlainCell* kept = PlainCell::create(&source);
    PlainCell* chosen = PlainCell::create(&source);
    row->addChild(kept);
    row->addChild(chosen);
    // Only the row holds the cells from here on.
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    chosen->SetSelected(true);
    EXPECT_TRUE(chosen->IsSelected());
    source.selected = chosen;
    chosen->removeFromParent();
    EXPECT_EQ(source.selected, nullptr);
    EXPECT_EQ(source.told, 1);
    row->release();
    EXPECT_EQ(source.told, 2);

}
