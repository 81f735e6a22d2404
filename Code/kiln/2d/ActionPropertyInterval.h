#pragma once
// Interval actions that change one property of their target node over their
// duration: position (straight, jumping, along a Bezier path), rotation,
// scale, opacity, colour and the frame of a sprite. Each reads its starting
// value when it is started and writes the interpolated value in update;
// update does nothing without a target.
//
// The moves are stackable: each update first carries along whatever moved
// the node since the previous update (another action, game code), so two
// moves on one node add up.
#include <vector>

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Animation.h"
#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"
#include "kiln/math/Vec3.h"

namespace kiln {

class Sprite;
class SpriteFrame;

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Moves to an end position; the delta is taken at each start. Its reverse is
// MoveBy's, with the delta of its last start (a zero move before any start).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;

    Vec2 _endPosition;
};

// Moves by delta in the given number of parabolic jumps of the given height;
// t = 1 lands exactly on the delta. A negative number of jumps gives a jump
// of nothing.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;
    void initJumps(float duration, const Vec2& delta, float height, int jumps);

    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _previousPosition;
};

// Jumps to an end position; the delta is taken at each start, so a clone or
// a restart lands on the same end position (with a negative number of jumps,
// by a straight slide). No reverse.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    JumpTo() = default;

    Vec2 _endPosition;
};

// A cubic Bezier path: the end point and its two control points.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves along a Bezier path whose points are relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;

    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Moves along a Bezier path given in absolute points. No reverse.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);

    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    BezierTo() = default;

    BezierConfig _toConfig;
};

// Turns the rotation skews X and Y to an angle (degrees) the shortest way:
// the start angle is brought into -360..360 and the turn into -180..180. The
// end angle itself is not normalised. No reverse.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo() = default;

    float _endAngleX = 0.0f;
    float _startAngleX = 0.0f;
    float _diffAngleX = 0.0f;
    float _endAngleY = 0.0f;
    float _startAngleY = 0.0f;
    float _diffAngleY = 0.0f;
};

// Turns the rotation skews X and Y by angles (degrees), or the 3D rotation
// by a 3D angle.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy() = default;

    float _angleX = 0.0f;
    float _startAngleX = 0.0f;
    float _angleY = 0.0f;
    float _startAngleY = 0.0f;
    bool _is3D = false;
    Vec3 _angle3D;
    Vec3 _startAngle3D;
};

// Scales to end values on all three axes. No reverse.
class ScaleTo : public ActionInterval {
public:
    // Ends s on X, Y and Z.
    static ScaleTo* create(float duration, float s);
    // Ends sx, sy and 1 on Z.
    static ScaleTo* create(float duration, float sx, float sy);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    void initScale(float duration, float sx, float sy, float sz);

    float _startScaleX = 0.0f;
    float _startScaleY = 0.0f;
    float _startScaleZ = 0.0f;
    float _endScaleX = 0.0f;
    float _endScaleY = 0.0f;
    float _endScaleZ = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

// Multiplies the scale by factors: the end values hold the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy() = default;
};

// Fades the opacity to a value. The value in between is clamped to 0..255, so
// a progress outside 0..1 (back or elastic easing) holds at the limit. No
// reverse.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, GLubyte opacity);

    ~FadeTo() override;

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;

    // Makes fade the reverse of origin, which it keeps alive: when fade
    // starts, it heads back to the opacity origin started from.
    static void linkReverse(FadeTo* fade, const FadeTo* origin);
    // Takes the target opacity from the linked fade when there is one and it
    // has run, else uses the default, then starts.
    void startTowards(Node* target, GLubyte defaultOpacity);

    GLubyte _toOpacity = 0;
    GLubyte _fromOpacity = 0;
    // The fade this one was made as the reverse of; retained.
    FadeTo* _reverseOf = nullptr;
};

// Fades in to 255. Its reverse fades back out to where this one started.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    FadeIn() = default;
};

// Fades out to 0. Its reverse fades back in to where this one started.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    FadeOut() = default;
};

// Tints the colour to a value, each channel clamped to 0..255 as for FadeTo.
// No reverse.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);

    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo() = default;

    Color3B _to;
    Color3B _from;
};

// Plays an animation's frames on a sprite, its loops one after the other,
// for loops x the animation's duration. Each frame starts at its share of
// one loop; an update shows every frame whose start it has reached, so no
// frame is skipped on a slow frame and the last update shows all that remain.
// A frame with user information sends "KLAnimationFrameDisplayedNotification"
// each time it is shown, carrying an AnimationFrame::DisplayedEventInfo.
//
// The frame list of the animation must not change while an Animate built on
// it runs: the start times are taken at creation.
class Animate : public ActionInterval {
public:
    // The name of the event sent when a frame with user information is shown.
    static constexpr const char* FRAME_DISPLAYED_EVENT = "KLAnimationFrameDisplayedNotification";

    // Null for a null animation.
    static Animate* create(Animation* animation);

    ~Animate() override;

    // False for a null animation.
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);

    Animate* clone() const override;
    // Plays cloned frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    // Shows the sprite's previous frame again when the animation asks for it.
    void stop() override;
    void update(float t) override;

private:
    Animate() = default;

    // The target when it is a sprite; only sprites are animated.
    Sprite* targetSprite() const;

    // Where each frame starts, as a fraction of one loop.
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    // The frame the sprite showed when started, kept only when the
    // animation restores it; retained.
    SpriteFrame* _origFrame = nullptr;
    unsigned int _executedLoops = 0;
    Animation* _animation = nullptr;
    AnimationFrame::DisplayedEventInfo _frameDisplayedEventInfo;
};

} // namespace kiln
