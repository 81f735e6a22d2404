#pragma once
// A scroll view that arranges item widgets in one column or row, separated
// by a margin and aligned by a gravity, sizes its inner container to fit
// them and reports which item a touch presses and releases.
#include "kiln/ui/UIScrollView.h"

namespace kiln::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT = 0, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using SEL_ListViewEvent = void (Ref::*)(Ref* sender, int event);
    using ccListViewCallback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    static Ref* createInstance();
    ~ListView() override;

    std::string getDescription() const override { return "ListView"; }
    bool init() override;
    void sortAllChildren() override;

    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    void pushBackCustomItem(Widget* item);
    const std::vector<Widget*>& getItems() const { return _items; }
    Widget* getItem(ssize_t index) const;
    ssize_t getIndex(Widget* item) const;
    void setGravity(Gravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setDirection(Direction direction) override;
    void refreshView();
    // Taking an item's widget out of the list (through these or through
    // removeChild) also takes it out of the items, so that the list neither
    // keeps room for it nor lays it out again.
    void removeItem(ssize_t index);
    void removeAllItems();
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void addEventListener(const ccListViewCallback& callback) { _listViewEventCallback = callback; }
    void addEventListener(Ref* target, SEL_ListViewEvent selector)
    {
        _listViewEventListener = target;
        _listViewEventSelector = selector;
    }
    using ScrollView::addEventListener;

protected:
    ListView() = default;

    void interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint) override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

private:
    void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();
    void selectedItemEvent(int state);

    Widget* _model = nullptr;
    std::vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0.0f;
    Ref* _listViewEventListener = nullptr;
    SEL_ListViewEvent _listViewEventSelector = nullptr;
    ccListViewCallback _listViewEventCallback;
    ssize_t _curSelectedIndex = 0;
    bool _refreshViewDirty = true;
};

} // namespace kiln::ui
