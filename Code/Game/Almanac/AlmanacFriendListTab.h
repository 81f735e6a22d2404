#pragma once
// The base of a friend's picture pages (puzzles, trophies): read-only, the
// page's title row over a list of rows of five pictures; a touched picture
// is explained by a bubble for 3 s, which a scroll, another touch or the
// page's end closes.
#include <memory>
#include <string>

#include "Almanac/AlmanacLeftTab.h"
#include "kiln/extensions/TableView.h"

class AlmanacSlotDataSource;
class AlmanacSlotRow;
class EntityBubble;

class AlmanacFriendListTab : public AlmanacLeftTab, public kiln::extension::TableViewDelegate {
public:
    ~AlmanacFriendListTab() override;

    void SetTabEnabled(bool) override {}
    void scrollViewDidScroll(kiln::extension::ScrollView*) override { CloseBubble(); }
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    EntityBubble* GetBubble() const { return mpBubble; }
    kiln::Node* GetHeader() const { return mpHeader; }

protected:
    AlmanacFriendListTab();
    // Node init, the title row and the list over the source (the page keeps
    // it); false when the node or the list cannot be made.
    bool InitList(const std::string& titleKey, const kiln::Size& size, std::unique_ptr<AlmanacSlotDataSource> source);
    void CloseBubble();
    // The bubble over the picture under the point of the row, replacing one
    // that is open.
    void ShowBubble(const std::string& title, const std::string& text, AlmanacSlotRow* row,
                    const kiln::Vec2& touchInRow);

    std::unique_ptr<AlmanacSlotDataSource> mpDataSource;

private:
    kiln::extension::TableView* mpTableView = nullptr;
    kiln::Node* mpHeader = nullptr;
    EntityBubble* mpBubble = nullptr;
};
