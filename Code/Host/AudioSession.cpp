/*
 * Each category or activation request is logged before anything is decided. It then either uses up
 * one pending failure and changes nothing, or takes effect. An interruption reaches the players
 * before the delegate when it begins, and the delegate before the players when it ends.
 */
#include "Host/AudioSession.h"

#include "Host/AudioPlayer.h"

namespace host {

AudioSession& AudioSession::shared()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(const std::string& category)
{
    _categoryRequests.push_back(category);
    if (_categoryFailures > 0) {
        --_categoryFailures;
        return false;
    }
    _category = category;
    return true;
}

bool AudioSession::setActive(bool active)
{
    _activationRequests.push_back(active);
    if (_activationFailures > 0) {
        --_activationFailures;
        return false;
    }
    _active = active;
    return true;
}

void AudioSession::beginInterruption()
{
    if (_interrupted)
        return;
    _interrupted = true;
    _active = false;
    AudioPlayer::interruptAll();
    if (_delegate)
        _delegate->beginInterruption();
}

void AudioSession::endInterruption()
{
    if (!_interrupted)
        return;
    // _active stays false here. A successful setActive(true), made for instance by the delegate,
    // has to turn it on before the players are told.
    _interrupted = false;
    if (_delegate)
        _delegate->endInterruption();
    AudioPlayer::endInterruptionAll();
}

void AudioSession::reset()
{
    _category = kCategorySoloAmbient;
    _route = "Speaker";
    _active = false;
    _otherAudioPlaying = false;
    _interrupted = false;
    _activationFailures = 0;
    _categoryFailures = 0;
    _categoryRequests.clear();
    _activationRequests.clear();
}

} // namespace host
