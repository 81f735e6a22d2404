/*
 * Declares the widget base class, the enums its state is told in, and a tag search over widget
 * trees. Subclasses fill in the protected hooks for renderers, press looks, flips and cloning, and
 * the public methods call those hooks after updating the state. A size is held as laid out, as
 * asked for and as percent, and the size type says which of the last two is the master.
 */
#pragma once
// The base of every kiln::ui widget: a protected node whose renderers live in
// the protected list, with a bright/highlight/enabled state, a single-touch
// listener that respects enclosing clipping layouts and disabled ancestors,
// sizes and positions absolute or in percent of the parent, layout
// parameters, colour and opacity handed to renderers, flips, focus
// navigation and cloning.
#include <functional>
#include <map>
#include <string>

#include "kiln/2d/ProtectedNode.h"
#include "kiln/ui/UILayoutParameter.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Event;
class Touch;
} // namespace kiln

namespace kiln::ui {

class Layout;

// Where a widget's image name comes from.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

class Widget : public ProtectedNode {
public:
    enum class FocusDirection { LEFT = 0, RIGHT, UP, DOWN };
    // NONE is the value before init() has run; the code then moves between the other two.
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    // Passed on to checkChildInfo as plain ints, so the numbers matter to its overrides.
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class SizeType { ABSOLUTE = 0, PERCENT = 1 };
    enum class PositionType { ABSOLUTE = 0, PERCENT = 1 };

    using SEL_TouchEvent = void (Ref::*)(Ref* sender, TouchEventType type);
    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    ~Widget() override;

    std::string getDescription() const override { return "Widget"; }
    bool init() override;

    // Only stores the flag. It is read when a touch begins, for this widget and for widgets below
    // it, so a touch already under way goes on.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual Widget* getChildByName(const std::string& name);
    using Node::getChildByName;
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() { return _flippedY; }
    virtual void checkChildInfo(int handleState, Widget* sender, const Vec2& touchPoint);
    virtual void setSize(const Size& size);
    virtual void setSizePercent(const Vec2& percent);
    virtual const Size& getSize() const { return _size; }
    virtual bool hitTest(const Vec2& worldPoint);
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // True lets the renderer's size rule; false brings back the custom size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    virtual Node* getVirtualRenderer() { return this; }
    // The base answers with its present content size, so a plain widget that ignores its custom
    // size stays as large as it is.
    virtual const Size& getVirtualRendererSize() const { return _contentSize; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);

    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    BrightStyle getBrightStyle() const { return _brightStyle; }

    // Observers: the callback first, then the legacy object and member.
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    // The target is not retained, so it must stay alive for as long as it is set here.
    void addTouchEventListener(Ref* target, SEL_TouchEvent selector)
    {
        _touchEventListener = target;
        _touchEventSelector = selector;
    }

    Widget* getWidgetParent();
    static Widget* getAncestorWidget(Node* node);

    // Takes effect at the next updateSizeAndPosition; nothing is laid out here.
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    const Vec2& getSizePercent() const { return _sizePercent; }
    const Size& getCustomSize() const { return _customSize; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameter::Type type) const;

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return _widgetColor; }
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() const override { return _widgetOpacity; }

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    // Tells what the latest clipping test of a touch found, not the state at this moment.
    bool isAffectedByClipping() const { return _affectByClipping; }

    Widget* clone();

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;

    // Focus.
    bool isFocused() const { return _focused; }
    // Sets just this widget's flag. To move the focus use requestFocus, which also tells the loser
    // and leads to the statics being updated.
    void setFocused(bool focused) { _focused = focused; }
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    // Gives this widget the focus, telling the widget that had it.
    void requestFocus();
    static Widget* getCurrentFocusedWidget(bool nonLayout);
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);

    // The constructor fills this with onFocusChange, and a replacement takes over that work unless
    // the other widget's handler still does it.
    std::function<void(Widget*, Widget*)> onFocusChanged;
    // Comes before the search through the layouts; a null result lets that search go on.
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

protected:
    Widget();

    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void updateTextureColor() {}
    virtual void updateTextureOpacity() {}
    virtual void updateTextureRGBA() {}
    virtual void updateFlippedX() {}
    virtual void updateFlippedY() {}
    virtual Widget* createCloneInstance();
    // Called by copyProperties after the common state is copied and before the layout parameters
    // and the final layout, so that a subclass can add its own fields.
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    // Runs in visit() right before drawing, and not at all while the widget is hidden.
    virtual void adaptRenderers() {}

    void copyProperties(Widget* model);
    void updateContentSizeWithTextureSize(const Size& size);
    void updateColorToRenderer(Node* renderer);
    void updateOpacityToRenderer(Node* renderer);
    void updateRGBAToRenderer(Node* renderer);

    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();

    bool isAncestorsEnabled();
    bool isAncestorsVisible(Node* node);
    bool isClippingParentContainsPoint(const Vec2& point);
    Size parentSizeForPercent();

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    Ref* _touchEventListener = nullptr;
    SEL_TouchEvent _touchEventSelector = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    int _actionTag = 0;
    // The size in force: the renderer's or the custom one, depending on _ignoreSize.
    Size _size;
    // The size asked for, kept even while the renderer's size is in force.
    Size _customSize;
    bool _ignoreSize = false;
    bool _affectByClipping = false;
    SizeType _sizeType = SizeType::ABSOLUTE;
    Vec2 _sizePercent;
    PositionType _positionType = PositionType::ABSOLUTE;
    Vec2 _positionPercent;
    // Whether the latest touch to begin landed on the widget.
    bool _hitted = false;
    // Holds a reference of its own while touch is on; null when touch is off.
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Color3B _widgetColor = Color3B::WHITE;
    GLubyte _widgetOpacity = 255;
    bool _flippedX = false;
    bool _flippedY = false;
    // Keyed by layout type, with one retained parameter for each.
    std::map<int, LayoutParameter*> _layoutParameters;
    bool _focused = false;
    bool _focusEnabled = true;

    static Widget* s_focusedWidget;
    static Widget* s_realFocusedWidget;

    friend class Layout;
};

// Free helpers the studio readers use.
class Helper {
public:
    // Depth-first search of a widget tree for the first widget with the tag.
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

} // namespace kiln::ui
