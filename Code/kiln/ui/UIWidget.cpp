/*
 * Gives every widget its touch, layout, focus and cloning behaviour, which subclasses shape
 * through virtual hooks. A size change ends in onSizeChanged, which sets the node's content size
 * and lays out the child widgets again, so one change at the top runs down the tree. A touch that
 * begins on the widget highlights it and is reported to the parent widget and then to the
 * observers; its end becomes either a release or a cancel. The focus lives in two statics shared
 * by all widgets and moves through dispatchFocusEvent.
 */
#include "kiln/ui/UIWidget.h"

#include <new>

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventFocus.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/ui/UILayout.h"

namespace kiln::ui {

// The widget that last gained the focus, which may be a layout; the second static skips layouts.
// Neither is retained, so the destructor clears them.
Widget* Widget::s_focusedWidget = nullptr;
Widget* Widget::s_realFocusedWidget = nullptr;

namespace {

// Focus searches hop between widgets and layouts; a tree that sends them
// round in a circle must still give an answer.
int s_focusSearchDepth = 0;
constexpr int kMaxFocusSearchDepth = 64;

// Counts nested focus searches by scope, so that every return path takes its own level off again.
struct FocusSearchGuard {
    FocusSearchGuard() { ++s_focusSearchDepth; }
    ~FocusSearchGuard() { --s_focusSearchDepth; }
    bool tooDeep() const { return s_focusSearchDepth > kMaxFocusSearchDepth; }
};

} // namespace

// Touch is on before init() runs. A virtual call in a constructor reaches this class's own
// version, so a subclass override of setTouchEnabled takes no part.
Widget::Widget()
{
    setName("default");
    onFocusChanged = [this](Widget* lost, Widget* gained) { onFocusChange(lost, gained); };
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
}

// The touch listener's lambdas hold this, so the listener is taken from the dispatcher first. Each
// layout parameter then gives back the reference taken in setLayoutParameter.
Widget::~Widget()
{
    setTouchEnabled(false);
    if (s_focusedWidget == this)
        s_focusedWidget = nullptr;
    if (s_realFocusedWidget == this)
        s_realFocusedWidget = nullptr;
    for (auto& entry : _layoutParameters)
        entry.second->release();
    _layoutParameters.clear();
}

Widget* Widget::create()
{
    return initAndAutorelease(new (std::nothrow) Widget());
}

bool Widget::init()
{
    if (!ProtectedNode::init())
        return false;
    initRenderer();
    _bright = true;
    _brightStyle = BrightStyle::NORMAL;
    onPressStateChangedToNormal();
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::onEnter()
{
    // Percent sizes and positions may have been set while there was no running parent to measure,
    // so they are settled before the base class enters.
    updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
}

// The flag changes even without a dispatcher, but then no listener is made. Otherwise the widget
// keeps its own reference to the listener, so that it can still name it to the dispatcher when
// touch is switched off.
void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (enabled) {
        if (!_eventDispatcher)
            return;
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

Widget* Widget::getChildByName(const std::string& name)
{
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->getName() == name)
            return widget;
    }
    return nullptr;
}

void Widget::setFlippedX(bool flippedX)
{
    _flippedX = flippedX;
    updateFlippedX();
}

void Widget::setFlippedY(bool flippedY)
{
    _flippedY = flippedY;
    updateFlippedY();
}

// The base version only relays, so a report climbs from widget to widget until an override keeps
// it or the parent is no widget.
void Widget::checkChildInfo(int handleState, Widget* sender, const Vec2& touchPoint)
{
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(handleState, sender, touchPoint);
}

Widget* Widget::getWidgetParent()
{
    return dynamic_cast<Widget*>(_parent);
}

// Unlike getWidgetParent, which looks one step up, this climbs past plain nodes until it finds a
// widget.
Widget* Widget::getAncestorWidget(Node* node)
{
    if (!node)
        return nullptr;
    for (Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(parent))
            return widget;
    }
    return nullptr;
}

Size Widget::parentSizeForPercent()
{
    if (Widget* parent = getWidgetParent())
        return parent->getSize();
    if (_parent)
        return _parent->getContentSize();
    return Size::ZERO;
}

// The asked size is remembered even while the renderer's size is in force, so that it can come
// back later. A running widget also derives its percent: 50 by 20 in a parent of 200 by 100 gives
// 0.25 and 0.2.
void Widget::setSize(const Size& size)
{
    _customSize = size;
    _size = _ignoreSize ? getVirtualRendererSize() : size;
    if (_running) {
        const Size parent = parentSizeForPercent();
        _sizePercent = Vec2(parent.width > 0 ? _customSize.width / parent.width : 0.0f,
                            parent.height > 0 ? _customSize.height / parent.height : 0.0f);
    }
    onSizeChanged();
}

// Before the widget runs, the percent is stored and the old custom size stays;
// updateSizeAndPosition works out the real size on entering if the size type is PERCENT.
void Widget::setSizePercent(const Vec2& percent)
{
    _sizePercent = percent;
    Size cSize = _customSize;
    if (_running) {
        const Size parent = parentSizeForPercent();
        cSize = Size(parent.width * percent.x, parent.height * percent.y);
    }
    _size = _ignoreSize ? getVirtualRendererSize() : cSize;
    _customSize = cSize;
    onSizeChanged();
}

void Widget::updateSizeAndPosition()
{
    updateSizeAndPosition(parentSizeForPercent());
}

// The type says which form is the master: ABSOLUTE keeps the units and refreshes the percent,
// PERCENT does the reverse. In a parent of 400 by 200, a percent size of 0.5 and 0.25 becomes 200
// by 50. A parent side of zero gives percent zero, not a division by zero.
void Widget::updateSizeAndPosition(const Size& parentSize)
{
    switch (_sizeType) {
    case SizeType::ABSOLUTE:
        _size = _ignoreSize ? getVirtualRendererSize() : _customSize;
        _sizePercent = Vec2(parentSize.width > 0 ? _customSize.width / parentSize.width : 0.0f,
                            parentSize.height > 0 ? _customSize.height / parentSize.height : 0.0f);
        break;
    case SizeType::PERCENT: {
        const Size cSize(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        _size = _ignoreSize ? getVirtualRendererSize() : cSize;
        _customSize = cSize;
        break;
    }
    }
    onSizeChanged();

    Vec2 p = getPosition();
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        if (parentSize.width <= 0 || parentSize.height <= 0)
            _positionPercent = Vec2::ZERO;
        else
            _positionPercent = Vec2(p.x / parentSize.width, p.y / parentSize.height);
        break;
    case PositionType::PERCENT:
        p = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(p);
}

// Keeps the percent in step with a move while running under a widget parent: x 50 in a parent 200
// wide gives 0.25. Otherwise the stored percent is left alone, which lets copyProperties set a
// position on a fresh copy without losing the copied percent.
void Widget::setPosition(const Vec2& position)
{
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            const Size parentSize = parent->getSize();
            if (parentSize.width > 0 && parentSize.height > 0)
                _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
            else
                _positionPercent = Vec2::ZERO;
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent)
{
    _positionPercent = percent;
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            const Size parentSize = parent->getSize();
            setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    if (_ignoreSize == ignore)
        return;
    _ignoreSize = ignore;
    _size = ignore ? getVirtualRendererSize() : _customSize;
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    _size = _ignoreSize ? size : _customSize;
    onSizeChanged();
}

// Each child widget lays itself out and ends in its own onSizeChanged. A plain node among the
// children stops the run for the widgets beneath it.
void Widget::onSizeChanged()
{
    setContentSize(_size);
    // A copy: a child's own size change must not disturb the walk.
    const std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition();
    }
}

// The boundaries lie in the parent's space and leave out scale and rotation: x 100, anchor 0.5 and
// width 40 give 80 on the left and 120 on the right.
float Widget::getLeftBoundary() const
{
    return getPosition().x - getAnchorPoint().x * _size.width;
}

float Widget::getBottomBoundary() const
{
    return getPosition().y - getAnchorPoint().y * _size.height;
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + _size.width;
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + _size.height;
}

// Converting the point into the widget's own space lets a plain rectangle test hold for a scaled
// or rotated widget.
bool Widget::hitTest(const Vec2& worldPoint)
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isAncestorsEnabled()
{
    for (Widget* ancestor = getAncestorWidget(this); ancestor; ancestor = getAncestorWidget(ancestor)) {
        if (!ancestor->isEnabled())
            return false;
    }
    return true;
}

// Every node on the way up counts here, whereas isAncestorsEnabled asks only the widgets.
bool Widget::isAncestorsVisible(Node* node)
{
    for (Node* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

// Finds the nearest clipping layout above and asks that one in turn, so the point must lie in each
// clipping layout found up the chain. The climb uses getWidgetParent and so ends at the first
// plain node. The flag records whether a clipping layout was found, whatever the answer.
bool Widget::isClippingParentContainsPoint(const Vec2& point)
{
    _affectByClipping = false;
    Widget* parent = getWidgetParent();
    Layout* clippingParent = nullptr;
    while (parent) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            clippingParent = layout;
            break;
        }
        parent = parent->getWidgetParent();
    }
    if (!clippingParent)
        return true;
    _affectByClipping = true;
    if (!clippingParent->hitTest(point))
        return false;
    return clippingParent->isClippingParentContainsPoint(point);
}

// Returning false leaves the touch to others, and then no move, end or cancel arrives for it. The
// clipping test keeps a part that is scrolled out of view from being pressed. On a hit the parent
// hears of it before the widget's own observers.
bool Widget::onTouchBegan(Touch* touch, Event*)
{
    _hitted = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        _touchBeganPosition = touch->getLocation();
        if (hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition))
            _hitted = true;
    }
    if (!_hitted)
        return false;
    setHighlighted(true);
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(static_cast<int>(TouchEventType::BEGAN), this, _touchBeganPosition);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    setHighlighted(hitTest(_touchMovePosition));
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(static_cast<int>(TouchEventType::MOVED), this, _touchMovePosition);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    // Read before it is cleared, because it decides the outcome: a finger inside at its last move
    // gives ENDED, one that had slid off gives CANCELED. The lift position itself is not tested.
    const bool highlighted = _highlighted;
    setHighlighted(false);
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(static_cast<int>(TouchEventType::ENDED), this, _touchEndPosition);
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch*, Event*)
{
    setHighlighted(false);
    cancelUpEvent();
}

namespace {

void raise(Widget* widget, const Widget::ccWidgetTouchCallback& callback, Ref* listener,
           Widget::SEL_TouchEvent selector, Widget::TouchEventType type)
{
    // Observers may drop the widget; keep it alive until both have run.
    widget->retain();
    if (callback)
        callback(widget, type);
    if (listener && selector)
        (listener->*selector)(widget, type);
    widget->release();
}

} // namespace

void Widget::pushDownEvent()
{
    raise(this, _touchEventCallback, _touchEventListener, _touchEventSelector, TouchEventType::BEGAN);
}

void Widget::moveEvent()
{
    raise(this, _touchEventCallback, _touchEventListener, _touchEventSelector, TouchEventType::MOVED);
}

void Widget::releaseUpEvent()
{
    raise(this, _touchEventCallback, _touchEventListener, _touchEventSelector, TouchEventType::ENDED);
}

void Widget::cancelUpEvent()
{
    raise(this, _touchEventCallback, _touchEventListener, _touchEventSelector, TouchEventType::CANCELED);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        _brightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    } else {
        onPressStateChangedToDisabled();
    }
}

// The hooks run only when the style really changes, so a finger moving inside the widget does not
// set the same picture again. A widget that is not bright keeps the disabled look, pressed or not.
void Widget::setHighlighted(bool highlighted)
{
    if (highlighted == _highlighted)
        return;
    _highlighted = highlighted;
    if (_bright) {
        if (_highlighted) {
            if (_brightStyle != BrightStyle::HIGHLIGHT) {
                _brightStyle = BrightStyle::HIGHLIGHT;
                onPressStateChangedToPressed();
            }
        } else if (_brightStyle != BrightStyle::NORMAL) {
            _brightStyle = BrightStyle::NORMAL;
            onPressStateChangedToNormal();
        }
    } else {
        onPressStateChangedToDisabled();
    }
}

// One parameter is kept per layout type, and a second of that type replaces the first. The new one
// is retained before the old one is released, so setting the same object twice cannot free it in
// between.
void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter)
        return;
    const int key = static_cast<int>(parameter->getLayoutType());
    parameter->retain();
    auto it = _layoutParameters.find(key);
    if (it != _layoutParameters.end()) {
        it->second->release();
        it->second = parameter;
    } else {
        _layoutParameters[key] = parameter;
    }
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameter::Type type) const
{
    auto it = _layoutParameters.find(static_cast<int>(type));
    return it == _layoutParameters.end() ? nullptr : it->second;
}

// The base hook does nothing; a subclass passes the colour on through updateColorToRenderer.
void Widget::setColor(const Color3B& color)
{
    _widgetColor = color;
    updateTextureColor();
}

void Widget::setOpacity(GLubyte opacity)
{
    _widgetOpacity = opacity;
    updateTextureOpacity();
}

void Widget::updateColorToRenderer(Node* renderer)
{
    if (renderer)
        renderer->setColor(_widgetColor);
}

void Widget::updateOpacityToRenderer(Node* renderer)
{
    if (renderer)
        renderer->setOpacity(_widgetOpacity);
}

void Widget::updateRGBAToRenderer(Node* renderer)
{
    updateColorToRenderer(renderer);
    updateOpacityToRenderer(renderer);
}

// clone() makes its copy through this, so a subclass must override it to be cloned as its own
// type.
Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

Widget* Widget::clone()
{
    Widget* made = createCloneInstance();
    if (!made)
        return nullptr;
    made->copyProperties(this);
    made->copyClonedWidgetChildren(this);
    return made;
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    const std::vector<Node*> children = model->getChildren();
    for (Node* child : children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone())
                addChild(copy);
        }
    }
}

// The sizes are written directly, since their setters would derive them anew and lay out each
// time; they take effect in the one onSizeChanged at the end. Touch, brightness, flips and colour
// go through setters so that the listener and the renderer hooks follow.
void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    _localZOrder = model->getLocalZOrder();
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    _ignoreSize = model->_ignoreSize;
    _size = model->_size;
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    _touchEventCallback = model->_touchEventCallback;
    _touchEventListener = model->_touchEventListener;
    _touchEventSelector = model->_touchEventSelector;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    copySpecialProperties(model);
    for (auto& entry : model->_layoutParameters)
        setLayoutParameter(entry.second->clone());
    onSizeChanged();
}

// Focus ---------------------------------------------------------------------

Widget* Widget::getCurrentFocusedWidget(bool nonLayout)
{
    return nonLayout ? s_realFocusedWidget : s_focusedWidget;
}

// A layout that gains the focus becomes the focused widget but leaves the non-layout one as it
// was.
void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus)
{
    if (widgetLostFocus)
        widgetLostFocus->setFocused(false);
    if (widgetGetFocus) {
        widgetGetFocus->setFocused(true);
        s_focusedWidget = widgetGetFocus;
        if (!dynamic_cast<Layout*>(widgetGetFocus))
            s_realFocusedWidget = widgetGetFocus;
    }
}

// The loser named by the caller counts only if it has the focus; otherwise the recorded focused
// widget takes its place. Both handlers get the same pair, and running the default one twice ends
// in the same state. The event goes out last, after the handlers.
void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    Widget* lost = nullptr;
    if (widgetLoseFocus)
        lost = widgetLoseFocus->isFocused() ? widgetLoseFocus : s_focusedWidget;
    if (widgetGetFocus == lost)
        return;
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(lost, widgetGetFocus);
    if (lost && lost->onFocusChanged)
        lost->onFocusChanged(lost, widgetGetFocus);
    if (Director* director = Director::getInstance()) {
        if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
            EventFocus event(lost, widgetGetFocus);
            dispatcher->dispatchEvent(&event);
        }
    }
}

void Widget::requestFocus()
{
    if (this == s_focusedWidget)
        return;
    dispatchFocusEvent(s_focusedWidget, this);
}

// The widget's own hook is asked first, and a widget it names gets the focus at once. Failing
// that, a focused widget, or one asked about a widget that cannot take the focus, hands the search
// to its parent layout, or else to the current widget if that is a layout. Getting the current
// widget back means the focus stays.
Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    FocusSearchGuard guard;
    if (guard.tooDeep() || !current)
        return current;
    if (onNextFocusedWidget && onNextFocusedWidget(direction)) {
        Widget* next = onNextFocusedWidget(direction);
        dispatchFocusEvent(this, next);
        return next;
    }
    if (isFocused() || !current->isFocusEnabled()) {
        if (auto* layout = dynamic_cast<Layout*>(_parent))
            return layout->findNextFocusedWidget(direction, current);
        if (auto* layout = dynamic_cast<Layout*>(current))
            return layout->findNextFocusedWidget(direction, current);
        return current;
    }
    return current;
}

// Helper --------------------------------------------------------------------

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    if (!root)
        return nullptr;
    if (root->getActionTag() == tag)
        return root;
    // A plain node among the children ends the search on its branch, widgets below it included.
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seekActionWidgetByActionTag(widget, tag))
                return found;
        }
    }
    return nullptr;
}

} // namespace kiln::ui
