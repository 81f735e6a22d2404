#pragma once
// The data source of a colour table: the colours in rows of the table's
// width, the selected colour framed, and an add-colour cell after the last
// colour while a colour sold in the shop is not yet owned.
#include <vector>

#include "kiln/extensions/TableView.h"
#include "kiln/math/Color.h"

struct ColorDefinition;

class ColorDataSource : public kiln::extension::TableViewDataSource {
public:
    // Mode 0 lists building colours, 1 coat-of-arms colours; ownership of a
    // sold colour is looked up in the list of that mode.
    ColorDataSource(std::vector<ColorDefinition*> colours, int mode);

    void SetColors(std::vector<ColorDefinition*> colours);
    // Whether a colour the shop sells is still missing from the mode's list.
    void RefreshAddCell();

    kiln::Size cellSizeForTable(kiln::extension::TableView* table) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t index) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;

    const kiln::Color3B& GetSelectedColor() const { return mSelectedColour; }
    void SetSelectedColor(const kiln::Color3B& colour) { mSelectedColour = colour; }
    bool HasAddCell() const { return mbHasAddCell; }
    int GetMode() const { return miMode; }
    const std::vector<ColorDefinition*>& GetColors() const { return mColours; }

private:
    std::vector<ColorDefinition*> mColours;
    kiln::Color3B mSelectedColour = kiln::Color3B::WHITE;
    bool mbHasAddCell = false;
    int miMode = 0;
};
