/*
 * Advances a playback position by elapsed time and turns it into a progress fraction. play starts
 * a phase, update moves it on and calls handleProgress, which a subclass overrides to act on phase
 * ends. Nothing advances while _durationFrames is below 1, and play does not set it.
 */
#include "kiln/studio/armature/ProcessBase.h"

#include <cmath>

namespace kilnstudio {

void ProcessBase::play(int transitionFrames, int /*tweenFrames*/, int /*loop*/, int easing)
{
    _paused = false;
    _completed = false;
    _playing = true;
    _framePosition = 0.0f;
    _phaseFrames = transitionFrames;
    _defaultEasing = easing;
}

void ProcessBase::pause()
{
    _paused = true;
    _playing = false;
}

void ProcessBase::resume()
{
    _paused = false;
    _playing = true;
}

void ProcessBase::stop()
{
    _completed = true;
    _playing = false;
}

void ProcessBase::update(float dt)
{
    if (_completed || _paused || dt > 1.0f || _durationFrames < 1)
        return;
    if (_phaseFrames <= 0) {
        _progress = 1.0f;
        _framePosition = 0.0f;
    } else {
        _framePosition += _rateScale * (dt / _frameInterval);
        // Taken before the wrap, so a phase end shows as 1 or more: 6 frames into a 4-frame phase
        // give progress 1.5 and position 2.
        _progress = _framePosition / static_cast<float>(_phaseFrames);
        _framePosition = std::fmod(_framePosition, static_cast<float>(_phaseFrames));
    }
    handleProgress();
}

int ProcessBase::getCurrentFrameIndex()
{
    const double index = static_cast<double>(_progress) * (_durationFrames - 1);
    // Casting NaN or a value too large for int is undefined, so those become frame 0.
    _currentFrameIndex = std::isfinite(index) && std::fabs(index) < 2e9 ? static_cast<int>(index) : 0;
    return _currentFrameIndex;
}

void ProcessBase::gotoFrame(int frameIndex)
{
    if (_loopState == LoopBlendThenRepeat)
        _loopState = LoopRepeating;
    else if (_loopState == LoopBlendThenOnce)
        _loopState = LoopOnce;
    _currentFrameIndex = frameIndex;
    _phaseFrames = _mainPhaseFrames;
}

} // namespace kilnstudio
