#include "kiln/ui/UIListView.h"

#include <algorithm>
#include <new>

namespace kiln::ui {

ListView* ListView::create()
{
    return initAndAutorelease(new (std::nothrow) ListView());
}

Ref* ListView::createInstance()
{
    return create();
}

ListView::~ListView()
{
    _listViewEventListener = nullptr;
    _listViewEventSelector = nullptr;
    for (Widget* item : _items)
        item->release();
    _items.clear();
    safeRelease(_model);
}

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

void ListView::setItemModel(Widget* model)
{
    if (!model)
        return;
    model->retain();
    safeRelease(_model);
    _model = model;
}

void ListView::pushBackCustomItem(Widget* item)
{
    if (!item)
        return;
    item->retain();
    _items.push_back(item);
    remedyLayoutParameter(item);
    addChild(item);
    _refreshViewDirty = true;
}

Widget* ListView::getItem(ssize_t index) const
{
    if (index < 0 || index >= static_cast<ssize_t>(_items.size()))
        return nullptr;
    return _items[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const
{
    const auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : static_cast<ssize_t>(it - _items.begin());
}

void ListView::removeItem(ssize_t index)
{
    if (Widget* item = getItem(index))
        removeChild(item, true);
}

void ListView::removeAllItems()
{
    removeAllChildrenWithCleanup(true);
}

void ListView::removeChild(Node* child, bool cleanup)
{
    const auto it = std::find(_items.begin(), _items.end(), child);
    if (it != _items.end()) {
        Widget* item = *it;
        _items.erase(it);
        _refreshViewDirty = true;
        ScrollView::removeChild(item, cleanup);
        item->release();
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    std::vector<Widget*> items;
    items.swap(_items);
    _refreshViewDirty = true;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    for (Widget* item : items)
        item->release();
}

void ListView::setGravity(Gravity gravity)
{
    if (_gravity == gravity)
        return;
    _gravity = gravity;
    _refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin)
{
    if (_itemsMargin == margin)
        return;
    _itemsMargin = margin;
    _refreshViewDirty = true;
}

void ListView::setDirection(Direction direction)
{
    switch (direction) {
    case Direction::VERTICAL: setLayoutType(Type::VERTICAL); break;
    case Direction::HORIZONTAL: setLayoutType(Type::HORIZONTAL); break;
    default: return;
    }
    ScrollView::setDirection(direction);
}

void ListView::remedyLayoutParameter(Widget* item)
{
    using LinearGravity = LinearLayoutParameter::LinearGravity;
    if (_direction != Direction::VERTICAL && _direction != Direction::HORIZONTAL)
        return;
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LayoutParameter::Type::LINEAR));
    const bool isNew = !parameter;
    if (isNew)
        parameter = LinearLayoutParameter::create();
    const bool first = !_items.empty() && _items.front() == item;
    Margin margin;
    if (!first) {
        if (_direction == Direction::VERTICAL)
            margin = Margin(0.0f, _itemsMargin, 0.0f, 0.0f);
        else
            margin = Margin(_itemsMargin, 0.0f, 0.0f, 0.0f);
    }
    if (_direction == Direction::VERTICAL) {
        switch (_gravity) {
        case Gravity::LEFT: parameter->setGravity(LinearGravity::LEFT); break;
        case Gravity::RIGHT: parameter->setGravity(LinearGravity::RIGHT); break;
        case Gravity::CENTER_HORIZONTAL: parameter->setGravity(LinearGravity::CENTER_HORIZONTAL); break;
        default: break;
        }
    } else {
        switch (_gravity) {
        case Gravity::TOP: parameter->setGravity(LinearGravity::TOP); break;
        case Gravity::BOTTOM: parameter->setGravity(LinearGravity::BOTTOM); break;
        case Gravity::CENTER_VERTICAL: parameter->setGravity(LinearGravity::CENTER_VERTICAL); break;
        default: break;
        }
    }
    parameter->setMargin(margin);
    if (isNew)
        item->setLayoutParameter(parameter);
}

void ListView::updateInnerContainerSize()
{
    const size_t n = _items.size();
    const float gaps = n > 0 ? _itemsMargin * static_cast<float>(n - 1) : 0.0f;
    if (_direction == Direction::VERTICAL) {
        float total = gaps;
        for (Widget* item : _items)
            total += item->getSize().height;
        setInnerContainerSize(Size(_size.width, total));
    } else if (_direction == Direction::HORIZONTAL) {
        float total = gaps;
        for (Widget* item : _items)
            total += item->getSize().width;
        setInnerContainerSize(Size(total, _size.height));
    }
}

void ListView::refreshView()
{
    for (size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items[i];
        item->setLocalZOrder(static_cast<int>(i));
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
}

void ListView::sortAllChildren()
{
    ScrollView::sortAllChildren();
    if (_refreshViewDirty) {
        refreshView();
        _refreshViewDirty = false;
    }
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    _refreshViewDirty = true;
}

void ListView::selectedItemEvent(int state)
{
    const EventType type =
        state == static_cast<int>(TouchEventType::BEGAN) ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END;
    retain();
    if (_listViewEventListener && _listViewEventSelector)
        (_listViewEventListener->*_listViewEventSelector)(this, static_cast<int>(type));
    if (_listViewEventCallback)
        _listViewEventCallback(this, type);
    release();
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint)
{
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    if (handleState == static_cast<int>(TouchEventType::MOVED))
        return;
    for (Widget* widget = sender; widget; widget = widget->getWidgetParent()) {
        if (widget->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(widget);
            break;
        }
    }
    selectedItemEvent(handleState);
}

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model)
        return;
    for (Widget* item : model->_items) {
        if (Widget* copy = item->clone())
            pushBackCustomItem(copy);
    }
}

void ListView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model)
        return;
    ScrollView::copySpecialProperties(widget);
    setItemModel(model->_model);
    setItemsMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _listViewEventListener = model->_listViewEventListener;
    _listViewEventSelector = model->_listViewEventSelector;
    _listViewEventCallback = model->_listViewEventCallback;
}

} // namespace kiln::ui
