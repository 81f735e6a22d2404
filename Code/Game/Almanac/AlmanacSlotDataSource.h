#pragma once
// The list of a friend's pictures (puzzles, trophies): the ids, five to a
// row of 440 x 90.
#include <vector>

#include "kiln/extensions/TableView.h"

class AlmanacSlotRow;

class AlmanacSlotDataSource : public kiln::extension::TableViewDataSource {
public:
    explicit AlmanacSlotDataSource(std::vector<int> ids) : mvIds(std::move(ids)) {}

    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override;
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView*, ssize_t) override { return kiln::Size(440, 90); }
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    const std::vector<int>& GetIds() const { return mvIds; }

protected:
    virtual AlmanacSlotRow* CreateRow(ssize_t idx) = 0;

private:
    std::vector<int> mvIds;
};
