#pragma once
// The base of the game's list cells. A dying cell tells its data source
// first, so that no list keeps a pointer to a dead cell.
#include "kiln/2d/Node.h"

class TableCell;

class ITableCellDestructionListener {
public:
    virtual ~ITableCellDestructionListener() = default;
    virtual void OnTableCellDestroyed(TableCell* cell) = 0;
};

class TableCell : public kiln::Node {
public:
    ~TableCell() override;

    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() const { return mbSelected; }
    // A row that outlives its data source lets its cells forget it.
    void SetDestructionListener(ITableCellDestructionListener* listener) { mpDestructionListener = listener; }

protected:
    explicit TableCell(ITableCellDestructionListener* listener);

    ITableCellDestructionListener* mpDestructionListener = nullptr;
    bool mbSelected = false;
};
