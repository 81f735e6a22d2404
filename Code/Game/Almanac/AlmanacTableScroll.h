#pragma once
// Scrolling the almanac's lists: a reload that keeps the same distance from
// the top in view, and a scroll that brings a row to the top.
#include <sys/types.h>

#include "kiln/math/Geometry.h"

namespace kiln::extension {
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
} // namespace kiln::extension

// A vertical list filled from the top at the position, not yet added to its
// page; null when it cannot be made.
kiln::extension::TableView* CreateAlmanacTable(kiln::extension::TableViewDataSource* source,
                                               kiln::extension::TableViewDelegate* delegate, const kiln::Size& view,
                                               const kiln::Vec2& position);

// The list's free cell emptied (with cleanup), or a new cell; its index set.
kiln::extension::TableViewCell* TakeEmptyAlmanacCell(kiln::extension::TableView* table, ssize_t idx);
// Nothing without a list.
void ReloadAlmanacTableKeepingTop(kiln::extension::TableView* table);
// The list scrolled so that the row, whose top lies the distance below the
// list's top, comes to the top (never past the top); false (and nothing
// done) for a negative row or a list that fits its view.
bool ScrollAlmanacTableToRow(kiln::extension::TableView* table, int row, float distanceFromTop);
