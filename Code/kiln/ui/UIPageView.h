#pragma once
// A horizontal row of pages, each a layout the size of the view, one shown
// at a time. A drag moves all pages with the finger; on release the view
// glides in 0.2 s to the next, the previous or the same page and then
// reports one page turn. A horizontal drag that starts on a widget inside a
// page turns the page and cancels that widget's press.
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UIScrollInterface.h"

namespace kiln::ui {

class PageView : public Layout, public UIScrollInterface {
public:
    enum class EventType { TURNING = 0 };
    enum class TouchDirection { LEFT = 0, RIGHT = 1 };
    using SEL_PageViewEvent = void (Ref::*)(Ref* sender, EventType type);
    using ccPageViewCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    static Ref* createInstance();
    ~PageView() override;

    std::string getDescription() const override { return "PageView"; }
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    void addPage(Layout* page);
    void scrollToPage(ssize_t index);
    ssize_t getCurPageIndex() const { return _curPageIdx; }
    const std::vector<Layout*>& getPages() const { return _pages; }
    Layout* getPage(ssize_t index) const;
    bool isAutoScrolling() const { return _isAutoScrolling; }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setLayoutType(Type) override {}
    Type getLayoutType() const override { return Type::ABSOLUTE; }
    void doLayout() override;

    void addEventListener(const ccPageViewCallback& callback) { _eventCallback = callback; }
    void addEventListener(Ref* target, SEL_PageViewEvent selector)
    {
        _pageViewEventListener = target;
        _pageViewEventSelector = selector;
    }

    void checkChildInfo(int handleState, Widget* sender, const Vec2& touchPoint) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    PageView() = default;

    void handlePressLogic(const Vec2& touchPoint) override;
    void handleMoveLogic(const Vec2& touchPoint) override;
    void handleReleaseLogic(const Vec2& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const Vec2& touchPoint) override;
    virtual bool scrollPages(float touchOffset);

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

private:
    void movePages(float offset);
    void updateBoundaryPages();
    void repositionPages();
    void pageTurningEvent();

    ssize_t _curPageIdx = 0;
    std::vector<Layout*> _pages;
    TouchDirection _touchMoveDir = TouchDirection::LEFT;
    float _touchStartLocation = 0.0f;
    Layout* _leftBoundaryChild = nullptr;
    Layout* _rightBoundaryChild = nullptr;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0.0f;
    float _autoScrollSpeed = 0.0f;
    TouchDirection _autoScrollDir = TouchDirection::LEFT;
    float _childFocusCancelOffset = 5.0f;
    Ref* _pageViewEventListener = nullptr;
    SEL_PageViewEvent _pageViewEventSelector = nullptr;
    ccPageViewCallback _eventCallback;
};

} // namespace kiln::ui
