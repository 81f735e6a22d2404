/*
 * Turns a progress value t into a property value and writes it to an audio object. modify() gets
 * the value from the interpolator and hands it to the virtual setTargetProperty(), which each
 * subclass maps to one setter of its target; stopTarget() is mapped the same way. Nothing here
 * keeps time, so the caller must reach t = 1 for the end value and the optional stop to happen.
 */
#include "kiln/platform/ios/KSPropertyModifiers.h"

#include <cmath>

#include "kiln/platform/ios/KSLongAudioSource.h"
#include "kiln/platform/ios/KSSoundEngine.h"
#include "kiln/platform/ios/KSSoundSource.h"

namespace kiln {

KSFloatInterpolator::KSFloatInterpolator(int interpolationType, float startVal, float endVal)
    : _start(startVal)
    , _end(endVal)
    , _interpolationType(interpolationType)
{
}

float KSFloatInterpolator::interpolate(float t) const
{
    if (t >= 1.0f)
        return _end;
    const float delta = _end - _start;
    switch (_interpolationType) {
    case KSInterpolationLinear:
        return _start + delta * t;
    case KSInterpolationSCurve: {
        // A smoothstep, flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625 of the change.
        const double td = t;
        return _start + delta * static_cast<float>(td * td * (3.0 - 2.0 * td));
    }
    case KSInterpolationExponential:
        // A rise starts slowly and a fall drops at once: at t = 0.5, 0 to 1 has reached about
        // 0.030, while 1 to 0 is already down to about 0.031. t = 0 is set apart because 2^-10 -
        // 0.001 is just below zero.
        if (_end > _start) {
            const float factor = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
            return _start + delta * factor;
        }
        return _start + delta * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

KSPropertyModifier::KSPropertyModifier(Ref* target, int interpolationType, float startVal, float endVal)
    : _target(target)
    , _interpolator(interpolationType, startVal, endVal)
    , _startValue(startVal)
    , _endValue(endVal)
{
    safeRetain(_target);
}

KSPropertyModifier::~KSPropertyModifier()
{
    safeRelease(_target);
}

void KSPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        setTargetProperty(_interpolator.interpolate(t));
        return;
    }
    // Completion is not remembered: each further call with t at 1 or more sets the end value, and
    // stops the target if asked, again.
    setTargetProperty(_endValue);
    if (_stopTargetWhenComplete)
        stopTarget();
}

void KSPropertyModifier::setStartValue(float value)
{
    // Held twice, here for the getter and in the interpolator for the curve, so both must change
    // together.
    _startValue = value;
    _interpolator.setStart(value);
}

void KSPropertyModifier::setEndValue(float value)
{
    _endValue = value;
    _interpolator.setEnd(value);
}

// ---- the modifiers of each kind of target


void KSLongAudioSourceFader::setTargetProperty(float value) { target()->setVolume(value); }
float KSLongAudioSourceFader::getTargetProperty() const { return target()->volume(); }
void KSLongAudioSourceFader::stopTarget() { target()->pause(); }

void KSSoundSourceFader::setTargetProperty(float value) { target()->setGain(value); }
float KSSoundSourceFader::getTargetProperty() const { return target()->gain(); }
void KSSoundSourceFader::stopTarget() { target()->stop(); }

void KSSoundSourcePanner::setTargetProperty(float value) { target()->setPan(value); }
float KSSoundSourcePanner::getTargetProperty() const { return target()->pan(); }
void KSSoundSourcePanner::stopTarget() { target()->stop(); }

void KSSoundSourcePitchBender::setTargetProperty(float value) { target()->setPitch(value); }
float KSSoundSourcePitchBender::getTargetProperty() const { return target()->pitch(); }
void KSSoundSourcePitchBender::stopTarget() { target()->stop(); }

void KSSoundEngineFader::setTargetProperty(float value) { target()->setMasterGain(value); }
float KSSoundEngineFader::getTargetProperty() const { return target()->masterGain(); }
void KSSoundEngineFader::stopTarget() { target()->stopAllSounds(); }

} // namespace kiln
