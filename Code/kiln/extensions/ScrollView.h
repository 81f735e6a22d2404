#pragma once
// A window onto one larger node, the container, that the finger moves: the
// content is clipped to the view rectangle (by the GL scissor box), glides on
// after a flick, is pulled at a third of the finger's pace past its bounds
// and springs back into them, and can be pinched on the container's scale.
// A delegate hears of every change of position and zoom.
//
// The view claims touches without swallowing them, so that buttons inside a
// list still see them. Anything added to the view goes into its container.
#include <vector>

#include "kiln/2d/Layer.h"
#include "kiln/renderer/CustomCommand.h"

namespace kiln {
class EventListenerTouchOneByOne;
}

namespace kiln::extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every non-animated change of the content offset, every frame of
    // an animated one, and when an animated one ends.
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    // After every change of zoom, before the matching offset change.
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

class ScrollView : public Layer {
public:
    enum class Direction : int {
        // The table view's "no direction remembered yet".
        NONE = -1,
        HORIZONTAL = 0,
        VERTICAL = 1,
        BOTH = 2,
    };

    // Past its bounds the content may be pulled this share of the view.
    static constexpr float kInsetRatio = 0.2f;
    // A finger must move this far (inches) before the content follows.
    static constexpr float kMoveInches = 7.0f / 160.0f;
    // Each glide frame keeps this share of the last step.
    static constexpr float kDeaccelerateRate = 0.95f;
    // The finger's movement counted while the content is past its bounds.
    static constexpr float kBoundsDamping = 0.35f;
    // The glide ends once its step is this small on both axes.
    static constexpr float kDeaccelerateMinDistance = 1.0f;
    // Animated offset changes (and the spring back) take this long.
    static constexpr float kBounceDuration = 0.15f;

    // A new layer serves as the container when none is given. Null when the
    // layer cannot be made.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    static ScrollView* create();

    ~ScrollView() override;
    ScrollView(const ScrollView&) = delete;
    ScrollView& operator=(const ScrollView&) = delete;

    // 200 x 200, a container of its own.
    bool init() override;
    bool initWithViewSize(Size viewSize, Node* container = nullptr);

    // Content offset: the container's position.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    // Moves there in the time, without clamping; the delegate hears every
    // frame.
    void setContentOffsetInDuration(Vec2 offset, float duration);

    // The container's scale, within the zoom limits, about the pinch's
    // centre (or the view's centre).
    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    float getMinScale() const { return _minScale; }
    float getMaxScale() const { return _maxScale; }

    // The container's offsets at its two ends.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Off also drops the touches held and any gesture under way.
    void setTouchEnabled(bool enabled);
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    Size getViewSize() const { return _viewSize; }
    // Also the node's own content size (the container keeps its size).
    void setViewSize(Size size);
    Node* getContainer() const { return _container; }
    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    // The touches held, oldest first.
    const std::vector<Touch*>& getTouches() const { return _touches; }

    // Lets a tween drive the zoom; the key is not used.
    virtual void updateTweenAction(float value, const std::string& key);

    // The view rectangle in world space (scales of the parent chain
    // included, rotation not).
    Rect getViewRect() const;

    // The container's size (setting it also updates the glide limits).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    // Leaving the scene drops the touches held: their ends go nowhere.
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ScrollView();

    // Settles the content back inside its bounds.
    void relocateContainer(bool animated);
    // One glide frame.
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void updateInset();
    void forgetTouches();

    void beforeDraw();
    void onBeforeDraw();
    void afterDraw();
    void onAfterDraw();

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    Node* _container = nullptr;
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    bool _bounceable = false;
    bool _clippingToBounds = false;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0.0f;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 1.0f;
    float _maxScale = 1.0f;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

} // namespace kiln::extension
