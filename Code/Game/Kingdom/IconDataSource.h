#pragma once
// The crest list of the coat-of-arms popup: every crest of the table, in
// the table's sort order, six to a row, with the crest the player has
// chosen in the popup.
#include <map>
#include <vector>

#include "kiln/extensions/TableView.h"

struct CrestDefinition;

class IconDataSource : public kiln::extension::TableViewDataSource {
public:
    explicit IconDataSource(const std::map<int, CrestDefinition*>& crests);

    kiln::Size cellSizeForTable(kiln::extension::TableView* table) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t index) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;

    const std::vector<CrestDefinition*>& GetCrests() const { return mCrests; }
    CrestDefinition* GetSelectedCrest() const { return mpSelected; }
    void SetSelectedCrest(CrestDefinition* crest) { mpSelected = crest; }

private:
    std::vector<CrestDefinition*> mCrests;
    CrestDefinition* mpSelected = nullptr;
};
