#pragma once
// Moving one float property of an audio object (a long source's volume, a
// sound source's gain, pan or pitch, the engine's master gain) from a start
// value to an end value along a curve. The caller drives it: modify(t) for t
// running from 0 to 1; at 1 the end value is set and, when asked, the target
// is stopped.
#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSLongAudioSource.h"
#include "kiln/platform/ios/KSSoundEngine.h"
#include "kiln/platform/ios/KSSoundSource.h"

namespace kiln {

enum KSInterpolationType {
    KSInterpolationLinear = 0,
    KSInterpolationSCurve = 1,
    KSInterpolationExponential = 2,
};

class KSFloatInterpolator {
public:
    KSFloatInterpolator(int interpolationType, float startVal, float endVal);

    // The end value from t = 1 on; no clamping below 0. An unknown type gives 0.
    float interpolate(float t) const;

    float start() const { return _start; }
    void setStart(float start) { _start = start; }
    float end() const { return _end; }
    void setEnd(float end) { _end = end; }
    int interpolationType() const { return _interpolationType; }
    void setInterpolationType(int type) { _interpolationType = type; }

private:
    float _start;
    float _end;
    int _interpolationType;
};

// The base sets, reads and stops nothing.
class KSPropertyModifier : public Ref {
public:
    // The target is retained.
    KSPropertyModifier(Ref* target, int interpolationType, float startVal, float endVal);
    ~KSPropertyModifier() override;

    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float value);
    float endValue() const { return _endValue; }
    void setEndValue(float value);
    int interpolationType() const { return _interpolator.interpolationType(); }
    void setInterpolationType(int type) { _interpolator.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }

protected:
    virtual void setTargetProperty(float value) {}
    virtual float getTargetProperty() const { return 0.0f; }
    virtual void stopTarget() {}

    Ref* _target;

private:
    KSFloatInterpolator _interpolator;
    float _startValue;
    float _endValue;
    bool _stopTargetWhenComplete = false;
};

// A modifier whose target is of one class.
template <typename Target>
class KSTargetPropertyModifier : public KSPropertyModifier {
public:
    KSTargetPropertyModifier(Target* target, int interpolationType, float startVal, float endVal)
        : KSPropertyModifier(target, interpolationType, startVal, endVal)
    {
    }

protected:
    Target* target() const { return static_cast<Target*>(_target); }
};

// Volume; pauses (not stops) the source at the end.
class KSLongAudioSourceFader : public KSTargetPropertyModifier<KSLongAudioSource> {
public:
    using KSTargetPropertyModifier::KSTargetPropertyModifier;

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() const override;
    void stopTarget() override;
};

class KSSoundSourceFader : public KSTargetPropertyModifier<KSSoundSource> {
public:
    using KSTargetPropertyModifier::KSTargetPropertyModifier;

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() const override;
    void stopTarget() override;
};

class KSSoundSourcePanner : public KSTargetPropertyModifier<KSSoundSource> {
public:
    using KSTargetPropertyModifier::KSTargetPropertyModifier;

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() const override;
    void stopTarget() override;
};

class KSSoundSourcePitchBender : public KSTargetPropertyModifier<KSSoundSource> {
public:
    using KSTargetPropertyModifier::KSTargetPropertyModifier;

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() const override;
    void stopTarget() override;
};

// Master gain; stops every sound at the end.
class KSSoundEngineFader : public KSTargetPropertyModifier<KSSoundEngine> {
public:
    using KSTargetPropertyModifier::KSTargetPropertyModifier;

protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() const override;
    void stopTarget() override;
};

} // namespace kiln
