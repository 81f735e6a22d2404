/*
 * Tracks one touch at a time over a set of items and activates the item under it on release. A
 * touch that begins on a usable item moves the state from WAITING to TRACKING_TOUCH; moves shift
 * the selection between items, and ending, cancelling or leaving the scene returns to WAITING. The
 * selected item and the state are shared by all these handlers.
 */
#include "kiln/2d/Menu.h"

#include <new>

#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/Touch.h"

namespace kiln {

Menu* Menu::create()
{
    return initAndAutorelease(new (std::nothrow) Menu());
}

Menu* Menu::create(const std::vector<MenuItem*>& items)
{
    return initAndAutorelease(new (std::nothrow) Menu(), [&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::init()
{
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    _enabled = true;

    // The menu covers the window with its origin at the window's centre, so
    // items are placed relative to the centre.
    const Size& window = Director::getInstance()->getWinSize();
    setContentSize(window);
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // In an 800 by 600 window the origin lands at (400, 300), so an item at (0, 0) sits in the
    // middle.
    setPosition(window.width / 2, window.height / 2);

    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);

    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // Set directly, before touch is enabled, so that the listener is built once with the right
    // mode.
    _touchMode = ONE_BY_ONE;
    _swallowsTouches = true;
    setTouchEnabled(true);
    return true;
}

std::string Menu::getDescription() const
{
    return StringUtils::format("<Menu | Tag = %d>", _tag);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Forgotten before removal so that later touch events cannot reach the removed item; tracking
    // itself goes on.
    if (child == _selectedItem)
        _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup)
{
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit()
{
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        // Without this reset, onTouchBegan would refuse touches after the menu returns.
        _state = State::WAITING;
    }
    Layer::onExit();
}

bool Menu::isShownWithAncestors() const
{
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    const Vec2 location = touch->getLocation();
    // Runs from last child to first, so the later of two overlapping items wins.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // In the item's own space its box starts at (0, 0) even when it is moved, scaled or
        // rotated; the edges count as inside.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    // A second touch is refused while one is tracked, as are touches while an ancestor is hidden.
    if (_state != State::WAITING || !_enabled || !isShownWithAncestors())
        return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem)
        return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    // Null once the touch slides off every item; sliding back on selects again.
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*)
{
    // The callback may remove this menu, or the item itself, from the scene.
    retain();
    // The local copy matters because the callback can clear _selectedItem through removeChild or
    // onExit.
    if (MenuItem* item = _selectedItem) {
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    // Reset after the callback, so a touch beginning during it is refused.
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    retain();
    if (_selectedItem)
        _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

} // namespace kiln
