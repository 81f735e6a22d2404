/*
 * Pulses a node's scale between two values without end. As in the opacity pulse, step drives only
 * a short intro whose call starts mpPulse on the node as a separate action. StopPulseOnItsNode,
 * which both pulses' destructors use, ends that action.
 */
#include "UI/CustomActions.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/Node.h"

PulsateScale* PulsateScale::create(float first, float second, float period)
{
    auto* action = new PulsateScale();
    action->mfFirst = first;
    action->mfSecond = second;
    action->mfPeriod = period;
    if (!action->init()) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PulsateScale::init()
{
    // The period covers a full round: with a period of 1, each of the two scalings takes 0.5
    // seconds.
    mpPulse = kiln::RepeatForever::create(kiln::EaseSineInOut::create(kiln::Sequence::create(
        kiln::ScaleTo::create(mfPeriod / 2, mfFirst), kiln::ScaleTo::create(mfPeriod / 2, mfSecond), nullptr)));
    mpPulse->retain();
    kiln::RepeatForever* pulse = mpPulse;
    mpIntro = kiln::Sequence::create(kiln::CallFunc::create([this, pulse] {
                                         if (_target)
                                             _target->runAction(pulse);
                                     }),
                                     nullptr);
    mpIntro->retain();
    return true;
}

PulsateScale::~PulsateScale()
{
    kiln::safeRelease(mpIntro);
    StopPulseOnItsNode(mpPulse);
}

PulsateScale* PulsateScale::clone() const
{
    return create(mfFirst, mfSecond, mfPeriod);
}

PulsateScale* PulsateScale::reverse() const
{
    return create(mfSecond, mfFirst, mfPeriod);
}

void PulsateScale::startWithTarget(kiln::Node* target)
{
    kiln::ActionInterval::startWithTarget(target);
    mpIntro->startWithTarget(target);
}

void PulsateScale::step(float dt)
{
    if (!mpIntro->isDone())
        mpIntro->step(dt);
}

// Stops the pulse on its node, then drops the creator's hold; that order keeps the pulse valid
// during stopAction. When our hold is the only one, nobody is running the pulse and the node it
// remembers may be gone, so the target is not touched.
void StopPulseOnItsNode(kiln::RepeatForever*& pulse)
{
    if (!pulse)
        return;
    // Our own hold is one count; a higher count is the action manager's,
    // which holds the node as long as it runs the repeat.
    if (pulse->getReferenceCount() > 1)
        if (kiln::Node* target = pulse->getTarget())
            target->stopAction(pulse);
    kiln::safeRelease(pulse);
}
