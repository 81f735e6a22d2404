/*
 * Declares a layer driven by its owner's touch calls, with one state value that tells a tap, a
 * drag and an animation apart. Bounds are optional: until SetScrollBounds is called, the content's
 * own size and anchor define the scroll area.
 */
#pragma once
// Moves one large content node (the village map) under the finger: drag,
// glide after a flick, centre on a point, always covering the visible area.
// It registers no touch listener: its owner forwards its touches.
#include <functional>

#include "Helpers/Stopwatch.h"
#include "kiln/2d/Layer.h"

class ScrollLayer : public kiln::Layer {
public:
    // Each new touch goes back to kIdle. kDragging begins past the threshold, and kAnimating
    // covers both the glide and the centring move.
    enum State : int { kIdle = 0, kDragging = 1, kAnimating = 2 };

    static constexpr float kDragThreshold = 20.0f;
    static constexpr float kDoubleTapTime = 0.4f;
    static constexpr float kDoubleTapDistance = 10.0f;
    // A finger that has rested this many seconds or longer before lifting leaves no glide.
    static constexpr float kStillMovingTime = 0.05f;
    static constexpr float kGlideDuration = 0.6f;
    // Seconds of travel at the release speed, 0.21 in all: 1000 points a second carry the content
    // 210 points.
    static constexpr float kGlideTravel = 0.35f * 0.6f;

    static ScrollLayer* create(kiln::Node* content);
    bool init() override;

    void SetScrollBounds(const kiln::Vec2& origin, const kiln::Size& size);

    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchMoved(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchCancelled(kiln::Touch* touch, kiln::Event* event) override;

    void scrollToCenterOnPoint(kiln::Vec2 point, float duration);
    void update(float dt) override;
    void ClampToVisibleArea();

    kiln::Vec2 GetAreaPosition() const;
    kiln::Size GetAreaSize() const;
    kiln::Vec2 GetAreaAnchor() const;
    kiln::Vec2 GetContentOffset() const;

    int GetState() const { return mState; }
    kiln::Node* GetContent() const { return mpContent; }
    const kiln::Vec2& GetVelocity() const { return mVelocity; }
    // Called on each move of a drag, after clamping; glides and centring moves do not call it.
    void SetOnScrolledCallback(std::function<void()> callback) { mOnScrolled = std::move(callback); }
    void SetScrollEndedCallback(std::function<void()> callback) { mScrollEnded = std::move(callback); }

protected:
    explicit ScrollLayer(kiln::Node* content);

private:
    void SetAreaPosition(const kiln::Vec2& position);
    void AnimationEnded();

    bool mBoundsSet = false;
    kiln::Vec2 mBoundsOrigin;
    kiln::Size mBoundsSize;
    kiln::Node* mpContent = nullptr;
    int mState = kIdle;
    kiln::Vec2 mDragStartPosition;
    bool mHasPreviousTouch = false;
    double mPreviousTouchBeginTime = 0.0;
    // Becomes mPreviousTouchBeginTime when the touch ends, for the double tap test of the next
    // one.
    double mCurrentTouchBeginTime = 0.0;
    kiln::Vec2 mPreviousTouchStartPoint;
    kiln::Vec2 mVelocity;
    Stopwatch mDragStopwatch;
    // Seconds on mDragStopwatch, not a clock time.
    float mLastMoveTime = 0.0f;
    std::function<void()> mOnScrolled;
    std::function<void()> mScrollEnded;
};
