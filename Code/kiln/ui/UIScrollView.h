/*
 * Takes touches by two routes: the view's own onTouch overrides, and checkChildInfo with
 * interceptTouchEvent for a touch that belongs to a child widget. The press, move and release
 * handlers take a bare point instead of a Touch, so they do not depend on which route brought it.
 * Glide and bounce carry their state between frames in the private members, with update(dt) as the
 * per-frame entry. Listeners come in two forms, a member function pointer on a target and a
 * std::function, each with its own slot.
 */
#pragma once
// The scrolling container: its children live in an inner container layout
// that a drag moves, that glides on after a flick and can bounce back from
// the edges. A drag that starts on a child button scrolls the view once it
// has moved past a small threshold, taking the button's highlight away.
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UIScrollInterface.h"

namespace kiln::ui {

class ScrollView : public Layout, public UIScrollInterface {
public:
    // The values combine as bits: VERTICAL (1) | HORIZONTAL (2) gives BOTH (3). Keep that relation
    // when adding a value.
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    // Numbered from 0 in this order, so SCROLLING is 4 and BOUNCE_RIGHT is 8. The selector form of
    // the listener receives a plain int, so reordering the names changes what such a listener
    // sees.
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
    };
    using SEL_ScrollViewEvent = void (Ref::*)(Ref* sender, int event);
    using ccScrollViewCallback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "ScrollView"; }
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // All three overloads are redeclared together: in C++, overriding just one would hide the
    // others from calls made through a ScrollView.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    // A default argument is taken from the static type of the caller's pointer, not from the
    // override that runs, so this one has to agree with the base declaration.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    std::vector<Node*>& getChildren() override;
    const std::vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Widget* getChildByName(const std::string& name) override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    // Only stores the value: the container stays where it is, and a glide or bounce in progress is
    // not stopped here.
    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    virtual bool scrollChildren(float touchOffsetX, float touchOffsetY);
    virtual void endRecordSlidAction();

    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return _innerContainer; }
    // Sets the flag alone; _bouncing is left as it is, so isBouncing() can still be true just
    // after bouncing is switched off.
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    bool isAutoScrolling() const { return _autoScroll; }
    bool isBouncing() const { return _bouncing; }

    // One slot: a second call replaces the first callback, and an empty std::function clears it.
    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }
    // Leaves the std::function slot untouched. The target is kept as a raw pointer without a
    // retain, so the caller must keep it alive for as long as it is registered.
    void addEventListener(Ref* target, SEL_ScrollViewEvent selector)
    {
        _scrollViewEventListener = target;
        _scrollViewEventSelector = selector;
    }

    void checkChildInfo(int handleState, Widget* sender, const Vec2& touchPoint) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    // Protected, so outside code obtains a view through create() or createInstance(), while
    // subclasses can still construct the base.
    ScrollView() = default;

    void handlePressLogic(const Vec2& touchPoint) override;
    void handleMoveLogic(const Vec2& touchPoint) override;
    void handleReleaseLogic(const Vec2& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint) override;

    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void scrollEvent(EventType type);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;

private:
    void moveChildren(float offsetX, float offsetY);
    bool bounceScrollChildren(float touchOffsetX, float touchOffsetY);
    void checkBounceBoundary();
    bool checkNeedBounce();
    void stopAutoScroll();
    void stopBounce();
    void startAutoScroll(const Vec2& direction, float speed);

    Vec2 _touchBeganPoint;
    Vec2 _touchMovedPoint;
    Vec2 _touchEndedPoint;
    Vec2 _touchMovingPoint;
    Vec2 _autoScrollDir;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _bounceTopBoundary = 0.0f;
    float _bounceBottomBoundary = 0.0f;
    float _bounceLeftBoundary = 0.0f;
    float _bounceRightBoundary = 0.0f;
    bool _autoScroll = false;
    float _autoScrollAddUpTime = 0.0f;
    float _autoScrollOriginalSpeed = 0.0f;
    float _autoScrollAcceleration = -1000.0f;
    bool _isAutoScrollSpeedAttenuated = false;
    bool _bePressed = false;
    float _slidTime = 0.0f;
    Vec2 _moveChildPoint;
    // How far a drag that began on a child button may go before the view takes it over: with 5, a
    // move of 3 stays a press on the button, a move of 8 scrolls.
    float _childFocusCancelOffset = 5.0f;
    // One flag per edge, so that two can be set together, such as left and top when a view with
    // direction BOTH is pulled past a corner.
    bool _leftBounceNeeded = false;
    bool _topBounceNeeded = false;
    bool _rightBounceNeeded = false;
    bool _bottomBounceNeeded = false;
    bool _bounceEnabled = false;
    bool _bouncing = false;
    Vec2 _bounceDir;
    float _bounceOriginalSpeed = 0.0f;
    bool _inertiaScrollEnabled = true;
    Ref* _scrollViewEventListener = nullptr;
    SEL_ScrollViewEvent _scrollViewEventSelector = nullptr;
    ccScrollViewCallback _eventCallback;
};

} // namespace kiln::ui
