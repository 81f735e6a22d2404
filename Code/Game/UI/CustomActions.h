#pragma once
// The game's own actions: quadratic Bezier moves (relative and absolute),
// endless opacity and scale pulses, a sequence whose time can be slowed or
// frozen, a sound at a moment of a sequence, and the overlay shader's alpha.
#include <vector>

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"

// The empty action that pads a one-action sequence.
class ExtraAction : public kiln::FiniteTimeAction {
public:
    static ExtraAction* create();
    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float t) override;

private:
    ExtraAction() = default;
};

// Moves along t^2 end + 2t(1-t) control1 from where the node started; other
// movers of the same node add to it.
class QuadraticBezierBy : public kiln::ActionInterval {
public:
    static QuadraticBezierBy* create(const kiln::BezierConfig& config, float duration);
    QuadraticBezierBy* clone() const override;
    QuadraticBezierBy* reverse() const override;
    void startWithTarget(kiln::Node* target) override;
    void update(float t) override;

protected:
    QuadraticBezierBy() = default;
    bool initWithConfig(const kiln::BezierConfig& config, float duration);

    kiln::BezierConfig mConfig;
    kiln::Vec2 mStartPosition;
    kiln::Vec2 mPreviousPosition;
};

// The same move to points in the parent's space.
class QuadraticBezierTo : public QuadraticBezierBy {
public:
    static QuadraticBezierTo* create(const kiln::BezierConfig& config, float duration);
    QuadraticBezierTo* clone() const override;
    // Not supported: null.
    QuadraticBezierTo* reverse() const override;
    void startWithTarget(kiln::Node* target) override;

private:
    QuadraticBezierTo() = default;
    kiln::BezierConfig mAbsoluteConfig;
};

// Fades to the second opacity, then pulses between the two forever (0.4 s
// each way). Never done; removing it stops the pulse. It may outlive its
// node by a frame (it sits in the autorelease pool): its going stops the
// repeat it started only while that repeat still runs on a live node.
class PulsateOpacity : public kiln::ActionInterval {
public:
    static PulsateOpacity* create(GLubyte first, GLubyte second);
    ~PulsateOpacity() override;
    PulsateOpacity* clone() const override;
    PulsateOpacity* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(kiln::Node* target) override;
    void step(float dt) override;
    virtual bool init();

private:
    PulsateOpacity() = default;
    GLubyte miFirst = 0;
    GLubyte miSecond = 0;
    kiln::Sequence* mpIntro = nullptr;
    kiln::RepeatForever* mpPulse = nullptr;
};

// Pulses between two scales forever, half the period each way; goes like
// the opacity pulse does.
class PulsateScale : public kiln::ActionInterval {
public:
    static PulsateScale* create(float first, float second, float period);
    ~PulsateScale() override;
    PulsateScale* clone() const override;
    PulsateScale* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(kiln::Node* target) override;
    void step(float dt) override;
    virtual bool init();

private:
    PulsateScale() = default;
    float mfFirst = 1.0f;
    float mfSecond = 1.0f;
    float mfPeriod = 0.8f;
    kiln::Sequence* mpIntro = nullptr;
    kiln::RepeatForever* mpPulse = nullptr;
};

// A pulse's end: takes its repeat off its node while the action manager
// still runs it (the manager then holds the node too), and lets it go. A
// repeat the node's cleanup already took off is only let go: its node may be
// freed.
void StopPulseOnItsNode(kiln::RepeatForever*& pulse);

// A sequence stepped at mfTimeFlow times the frame time: 0 freezes it, 1
// runs it normally. Only the outermost sequence's flow counts.
class TimeFlowSequence : public kiln::Sequence {
public:
    static TimeFlowSequence* createWithTwoActions(kiln::FiniteTimeAction* one, kiln::FiniteTimeAction* two);
    static TimeFlowSequence* create(const std::vector<kiln::FiniteTimeAction*>& actions);
    void step(float dt) override;

    float mfTimeFlow = 1.0f;

private:
    TimeFlowSequence() = default;
};

// Plays a game sound once per start, at its first update.
class PlaySoundAction : public kiln::ActionInstant {
public:
    static PlaySoundAction* create(int soundId);
    PlaySoundAction* clone() const override;
    PlaySoundAction* reverse() const override;
    void startWithTarget(kiln::Node* target) override;
    void update(float t) override;

private:
    PlaySoundAction() = default;
    int miSoundId = 0;
    bool mbPlayed = false;
    bool mbLoop = false;
    float mfUnused = 0.0f;
    float mfPitch = 1.0f;
};

// Animates the alpha of the target's "u_overlayColor" (0, 0, 0, alpha).
class OverlayShaderOpacityAction : public kiln::ActionInterval {
public:
    static OverlayShaderOpacityAction* create(float from, float to, float duration);
    OverlayShaderOpacityAction* clone() const override;
    // Not supported: null.
    OverlayShaderOpacityAction* reverse() const override;
    void update(float t) override;

private:
    OverlayShaderOpacityAction() = default;
    float mfFrom = 0.0f;
    float mfTo = 0.0f;
};
