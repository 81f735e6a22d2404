/*
 * Builds the reference-counted data that Animate plays. A frame ties a sprite frame to a delay and
 * user information, and an animation holds a list of such frames with its timing. The create
 * functions pass their arguments to the init methods, which go through setSpriteFrame and
 * setFrames so that reference counts and the delay total are kept in one place each.
 */
#include "kiln/2d/Animation.h"

#include "kiln/2d/SpriteFrame.h"

namespace kiln {

// AnimationFrame

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* frame = new AnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    return autoreleased(frame);
}

AnimationFrame::~AnimationFrame()
{
    safeRelease(_spriteFrame);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    // Retaining first keeps the frame alive when the one already held is passed in again.
    safeRetain(frame);
    safeRelease(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const
{
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

// Animation

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    Vector<AnimationFrame*> animationFrames;
    animationFrames.reserve(frames.size());
    // With one unit per frame, delay is the seconds each frame lasts: 4 frames at 0.25 give a pass
    // of 1 second.
    for (SpriteFrame* spriteFrame : frames)
        animationFrames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
    return create(animationFrames, delay, loops);
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    auto* animation = new Animation();
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    return autoreleased(animation);
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(frames);
    return true;
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
    // The total is summed only here, so frames need their final delays before they are passed in.
    _totalDelayUnits = 0.0f;
    for (const AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
}

Animation* Animation::clone() const
{
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    // create takes no restore flag, so without this line the copy would fall back to false.
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

} // namespace kiln
