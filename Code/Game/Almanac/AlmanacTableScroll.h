#pragma once
// Scrolling the almanac's lists: a reload that keeps the same distance from
// the top in view, and a scroll that brings a row to the top.
namespace kiln::extension {
class TableView;
}

// Nothing without a list.
void ReloadAlmanacTableKeepingTop(kiln::extension::TableView* table);
// The list scrolled so that the row, whose top lies the distance below the
// list's top, comes to the top (never past the top); false (and nothing
// done) for a negative row or a list that fits its view.
bool ScrollAlmanacTableToRow(kiln::extension::TableView* table, int row, float distanceFromTop);
