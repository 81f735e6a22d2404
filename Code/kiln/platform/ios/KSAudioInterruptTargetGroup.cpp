/*
 * Passes mute and enabled changes on to a list of members, holding one reference per entry for
 * those that are Ref objects. The group implements the same protocol as its members, so one group
 * can be a member of another.
 */
#include "kiln/platform/ios/KSAudioInterruptTargetGroup.h"

namespace kiln {

namespace {

void retainTarget(KSAudioInterruptProtocol* target)
{
    // The protocol itself has no reference count, so the cast finds the Ref side, or null for a
    // target without one.
    safeRetain(dynamic_cast<Ref*>(target));
}

void releaseTarget(KSAudioInterruptProtocol* target)
{
    if (auto* ref = dynamic_cast<Ref*>(target))
        ref->release();
}

} // namespace

KSAudioInterruptTargetGroup::KSAudioInterruptTargetGroup()
{
    _children.reserve(32);
}

KSAudioInterruptTargetGroup::~KSAudioInterruptTargetGroup()
{
    for (KSAudioInterruptProtocol* child : _children)
        releaseTarget(child);
}

void KSAudioInterruptTargetGroup::addAudioInterruptTarget(KSAudioInterruptProtocol* target)
{
    if (!target)
        return;
    target->setMute(_mute);
    target->setEnabled(_enabled);
    retainTarget(target);
    _children.push_back(target);
}

void KSAudioInterruptTargetGroup::removeAudioInterruptTarget(KSAudioInterruptProtocol* target)
{
    const auto removed = std::erase(_children, target);
    // One release for each entry erased: a target added twice was retained twice.
    for (size_t i = 0; i < removed; ++i)
        releaseTarget(target);
}

void KSAudioInterruptTargetGroup::setMute(bool mute)
{
    if (mute == _mute)
        return;
    _mute = mute;
    for (KSAudioInterruptProtocol* child : _children)
        child->setMute(mute);
}

void KSAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    for (KSAudioInterruptProtocol* child : _children)
        child->setEnabled(enabled);
}

} // namespace kiln
