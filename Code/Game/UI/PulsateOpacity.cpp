/*
 * Fades a node to the second opacity, then gives it an endless pulse between the two values. This
 * action steps only mpIntro; the intro's closing call runs mpPulse on the node as an action of its
 * own, which goes on until the destructor stops it.
 */
#include "UI/CustomActions.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/Node.h"

PulsateOpacity* PulsateOpacity::create(GLubyte first, GLubyte second)
{
    auto* action = new PulsateOpacity();
    action->miFirst = first;
    action->miSecond = second;
    if (!action->init()) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PulsateOpacity::init()
{
    // Begins with the first value because the intro leaves the node at the second: with 255 and
    // 100 each 0.8 second round goes 100, 255, 100.
    mpPulse = kiln::RepeatForever::create(kiln::EaseSineInOut::create(kiln::Sequence::create(
        kiln::FadeTo::create(0.4f, miFirst), kiln::FadeTo::create(0.4f, miSecond), nullptr)));
    mpPulse->retain();
    kiln::RepeatForever* pulse = mpPulse;
    mpIntro = kiln::Sequence::create(kiln::FadeTo::create(0.3f, miSecond), kiln::CallFunc::create([this, pulse] {
                                         if (_target)
                                             _target->runAction(pulse);
                                     }),
                                     nullptr);
    mpIntro->retain();
    return true;
}

PulsateOpacity::~PulsateOpacity()
{
    kiln::safeRelease(mpIntro);
    StopPulseOnItsNode(mpPulse);
}

PulsateOpacity* PulsateOpacity::clone() const
{
    return create(miFirst, miSecond);
}

PulsateOpacity* PulsateOpacity::reverse() const
{
    return create(miSecond, miFirst);
}

void PulsateOpacity::startWithTarget(kiln::Node* target)
{
    // The base call sets _target, which the intro's lambda reads when it launches the pulse.
    kiln::ActionInterval::startWithTarget(target);
    mpIntro->startWithTarget(target);
}

void PulsateOpacity::step(float dt)
{
    if (!mpIntro->isDone())
        mpIntro->step(dt);
}
