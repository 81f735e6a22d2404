#pragma once
// A fixed window onto a block of text that may be taller than the window.
// Subclasses build the block as one node; a vertical table view of one cell
// clips it and lets the player drag it.
#include "kiln/2d/Node.h"
#include "kiln/extensions/TableView.h"

class ScrollableTextField : public kiln::Node,
                            public kiln::extension::TableViewDataSource,
                            public kiln::extension::TableViewDelegate {
public:
    virtual bool init(const kiln::Size& viewSize);
    void tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell*, kiln::Vec2) override {}
    // A new autoreleased node of the field's texts, laid out upwards from
    // (0, 0), whose content size is the block's size.
    virtual kiln::Node* CreateContentNode() = 0;
    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return mCellSize; }
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t index) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override { return 1; }

    void Reload();

    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const kiln::Size& GetCellSize() const { return mCellSize; }

protected:
    ScrollableTextField() = default;

    kiln::Size mViewSize;
    kiln::Size mCellSize;
    kiln::extension::TableView* mpTableView = nullptr;
};
