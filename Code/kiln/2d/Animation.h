#pragma once
// Frame animations: a timed list of sprite frames that the Animate action
// plays on a sprite. Each animation frame lasts a number of delay units; one
// delay unit lasts the same number of seconds for the whole animation.
//
// An animation keeps its frames and a frame keeps its sprite frame, so an
// animation stays playable after its sprite frames leave the sprite-frame
// cache.
#include "kiln/2d/Action.h"
#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"

namespace kiln {

class Node;
class SpriteFrame;

class AnimationFrame : public Ref, public Clonable {
public:
    // What the "KLAnimationFrameDisplayedNotification" event carries as its
    // user data when Animate shows a frame with user information.
    struct DisplayedEventInfo {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    ~AnimationFrame() override;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    // Shows its own clone of the sprite frame.
    AnimationFrame* clone() const override;

private:
    AnimationFrame() = default;

    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

class Animation : public Ref, public Clonable {
public:
    // One frame of one delay unit, without user information, per sprite
    // frame.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

    // Seconds for one pass: total delay units x delay per unit.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }

    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    // Also recounts the total delay units, which stay the sum over the frames.
    void setFrames(const Vector<AnimationFrame*>& frames);
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    // Whether Animate shows the sprite's previous frame again when it stops.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }

    // Shares the animation frames with this one.
    Animation* clone() const override;

private:
    Animation() = default;

    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

} // namespace kiln
