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
    ReleasePulsedNode(mpPulsedNode, mpPulse);
    kiln::safeRelease(mpPulse);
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
    HoldPulsedNode(mpPulsedNode, target);
    mpIntro->startWithTarget(target);
}

void PulsateScale::step(float dt)
{
    if (!mpIntro->isDone())
        mpIntro->step(dt);
}

void HoldPulsedNode(kiln::Node*& held, kiln::Node* node)
{
    if (held == node)
        return;
    kiln::safeRetain(node);
    kiln::safeRelease(held);
    held = node;
}

void ReleasePulsedNode(kiln::Node*& held, kiln::RepeatForever* pulse)
{
    // Only the node we hold: the repeat's own target may be long freed.
    if (held && pulse)
        held->stopAction(pulse);
    kiln::safeRelease(held);
    held = nullptr;
}
