#include "kiln/ui/UIPageView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kiln/base/Touch.h"

namespace kiln::ui {

namespace {

constexpr float kPageGlideSeconds = 0.2f;

} // namespace

PageView* PageView::create()
{
    return initAndAutorelease(new (std::nothrow) PageView());
}

Ref* PageView::createInstance()
{
    return create();
}

PageView::~PageView()
{
    _pageViewEventListener = nullptr;
    _pageViewEventSelector = nullptr;
    for (Layout* page : _pages)
        page->release();
    _pages.clear();
}

bool PageView::init()
{
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

Layout* PageView::getPage(ssize_t index) const
{
    if (index < 0 || index >= static_cast<ssize_t>(_pages.size()))
        return nullptr;
    return _pages[static_cast<size_t>(index)];
}

void PageView::updateBoundaryPages()
{
    if (_pages.empty()) {
        _leftBoundaryChild = nullptr;
        _rightBoundaryChild = nullptr;
        return;
    }
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
}

void PageView::addPage(Layout* page)
{
    if (!page || std::find(_pages.begin(), _pages.end(), page) != _pages.end())
        return;
    if (!page->getSize().equals(_size))
        page->setSize(_size);
    const auto before = static_cast<float>(_pages.size());
    page->setPosition(Vec2(_size.width * (before - static_cast<float>(_curPageIdx)), 0.0f));
    page->retain();
    _pages.push_back(page);
    Layout::addChild(page);
    updateBoundaryPages();
}

void PageView::repositionPages()
{
    if (_pages.empty()) {
        _curPageIdx = 0;
        return;
    }
    const auto count = static_cast<ssize_t>(_pages.size());
    if (_curPageIdx >= count)
        _curPageIdx = count - 1;
    if (_curPageIdx < 0)
        _curPageIdx = 0;
    for (ssize_t i = 0; i < count; ++i)
        _pages[static_cast<size_t>(i)]->setPosition(
            Vec2(static_cast<float>(i - _curPageIdx) * _size.width, 0.0f));
}

void PageView::removeChild(Node* child, bool cleanup)
{
    auto it = std::find(_pages.begin(), _pages.end(), child);
    if (it != _pages.end()) {
        Layout* page = *it;
        const auto removedIndex = static_cast<ssize_t>(it - _pages.begin());
        _pages.erase(it);
        // The boundary pages and the page index must never point past the
        // list: the next touch or glide reads them. The remaining pages
        // close the gap so that the shown page stays in place.
        if (removedIndex < _curPageIdx)
            --_curPageIdx;
        updateBoundaryPages();
        repositionPages();
        if (_pages.empty())
            _isAutoScrolling = false;
        Layout::removeChild(page, cleanup);
        page->release();
        return;
    }
    Layout::removeChild(child, cleanup);
}

void PageView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    std::vector<Layout*> pages;
    pages.swap(_pages);
    updateBoundaryPages();
    _curPageIdx = 0;
    _isAutoScrolling = false;
    Layout::removeAllChildrenWithCleanup(cleanup);
    for (Layout* page : pages)
        page->release();
}

void PageView::doLayout()
{
    _doLayoutDirty = false;
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    _rightBoundary = _size.width;
    for (Layout* page : _pages)
        page->setSize(_size);
    repositionPages();
}

void PageView::movePages(float offset)
{
    for (Layout* page : _pages)
        page->setPosition(Vec2(page->getPosition().x + offset, page->getPosition().y));
}

bool PageView::scrollPages(float touchOffset)
{
    if (_pages.empty() || !_leftBoundaryChild || !_rightBoundaryChild)
        return false;
    float realOffset = touchOffset;
    if (_touchMoveDir == TouchDirection::LEFT) {
        if (_rightBoundaryChild->getRightBoundary() + touchOffset <= _rightBoundary) {
            realOffset = _rightBoundary - _rightBoundaryChild->getRightBoundary();
            movePages(realOffset);
            return false;
        }
    } else if (_touchMoveDir == TouchDirection::RIGHT) {
        if (_leftBoundaryChild->getLeftBoundary() + touchOffset >= _leftBoundary) {
            realOffset = _leftBoundary - _leftBoundaryChild->getLeftBoundary();
            movePages(realOffset);
            return false;
        }
    }
    movePages(realOffset);
    return true;
}

void PageView::scrollToPage(ssize_t index)
{
    if (index < 0 || index >= static_cast<ssize_t>(_pages.size()))
        return;
    _curPageIdx = index;
    const float x = _pages[static_cast<size_t>(index)]->getPosition().x;
    _autoScrollDistance = -x;
    _autoScrollSpeed = std::fabs(x) / kPageGlideSeconds;
    _autoScrollDir = x < 0 ? TouchDirection::RIGHT : TouchDirection::LEFT;
    _isAutoScrolling = true;
}

void PageView::update(float dt)
{
    if (!_isAutoScrolling)
        return;
    bool ended = false;
    const float step = _autoScrollSpeed * dt;
    if (_autoScrollDir == TouchDirection::LEFT) {
        if (_autoScrollDistance + step >= 0.0f) {
            scrollPages(_autoScrollDistance);
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
            ended = true;
        } else {
            _autoScrollDistance += step;
            scrollPages(-step);
        }
    } else if (_autoScrollDir == TouchDirection::RIGHT) {
        if (_autoScrollDistance - step <= 0.0f) {
            scrollPages(_autoScrollDistance);
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
            ended = true;
        } else {
            _autoScrollDistance -= step;
            scrollPages(step);
        }
    }
    if (ended)
        pageTurningEvent();
}

void PageView::pageTurningEvent()
{
    retain();
    if (_pageViewEventListener && _pageViewEventSelector)
        (_pageViewEventListener->*_pageViewEventSelector)(this, EventType::TURNING);
    if (_eventCallback)
        _eventCallback(this, EventType::TURNING);
    release();
}

void PageView::handlePressLogic(const Vec2& touchPoint)
{
    _touchStartLocation = convertToNodeSpace(touchPoint).x;
}

void PageView::handleMoveLogic(const Vec2& touchPoint)
{
    const float x = convertToNodeSpace(touchPoint).x;
    const float offset = x - _touchStartLocation;
    _touchStartLocation = x;
    if (offset < 0)
        _touchMoveDir = TouchDirection::LEFT;
    else if (offset > 0)
        _touchMoveDir = TouchDirection::RIGHT;
    scrollPages(offset);
}

void PageView::handleReleaseLogic(const Vec2&)
{
    if (_pages.empty())
        return;
    Layout* current = getPage(_curPageIdx);
    if (!current)
        return;
    const float x = current->getPosition().x;
    const float w = _size.width;
    const auto count = static_cast<ssize_t>(_pages.size());
    if (x <= -0.5f * w) {
        if (_curPageIdx >= count - 1)
            scrollPages(-x);
        else
            scrollToPage(_curPageIdx + 1);
    } else if (x >= 0.5f * w) {
        if (_curPageIdx <= 0)
            scrollPages(-x);
        else
            scrollToPage(_curPageIdx - 1);
    } else {
        scrollToPage(_curPageIdx);
    }
}

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (_hitted)
        handlePressLogic(touch->getLocation());
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    handleMoveLogic(_touchMovePosition);
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(static_cast<int>(TouchEventType::MOVED), this, _touchMovePosition);
    moveEvent();
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(_touchEndPosition);
}

void PageView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void PageView::checkChildInfo(int handleState, Widget* sender, const Vec2& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

void PageView::interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint)
{
    switch (static_cast<TouchEventType>(handleState)) {
    case TouchEventType::BEGAN: handlePressLogic(touchPoint); break;
    case TouchEventType::MOVED:
        if (std::fabs(sender->getTouchBeganPosition().x - touchPoint.x) > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touchPoint);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED: handleReleaseLogic(touchPoint); break;
    }
}

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model)
        return;
    Layout::copySpecialProperties(widget);
    _eventCallback = model->_eventCallback;
    _pageViewEventListener = model->_pageViewEventListener;
    _pageViewEventSelector = model->_pageViewEventSelector;
}

void PageView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model)
        return;
    for (Layout* page : model->_pages)
        addPage(dynamic_cast<Layout*>(page->clone()));
}

} // namespace kiln::ui
