/*
 * Wraps one host file player at a time and keeps the volume, mute, loop count and transport flags
 * beside it, so they hold even while there is no player. load() replaces the player and copies the
 * sound settings into it; the setters pass later changes on. The flags record what callers asked
 * for, while isPlaying() asks the player itself. The player reports back through the delegate
 * calls, which pass on the finish or play again after an interruption.
 */
#include "kiln/platform/ios/KSLongAudioSource.h"

#include "kiln/platform/ios/KSAudioManager.h"
#include "kiln/platform/ios/KSUtilities.h"

namespace kiln {

void KSLongAudioSource::load(const std::string& path)
{
    // The same path keeps its player, so the file is not reopened and the delegate hears of no
    // change.
    if (_state == kLoaded && path == _audioSourceFilePath) {
        pause();
        if (_audioSourcePlayer)
            _audioSourcePlayer->setCurrentTime(0.0);
        return;
    }
    _audioSourcePlayer.reset();
    _audioSourceFilePath = path;
    _audioSourcePlayer = host::AudioPlayer::createWithFile(KSUtilities::fullPathFromRelativePath(path));
    if (_audioSourcePlayer) {
        _audioSourcePlayer->prepareToPlay();
        _audioSourcePlayer->setDelegate(this);
        if (_delegate)
            _delegate->ksAudioSourceFileDidChange(this);
        // A new player knows nothing of earlier calls: with 0.5 set while muted it starts at 0,
        // and setMute(false) later raises it to 0.5.
        _audioSourcePlayer->setVolume(_mute ? 0.0f : _volume);
        _audioSourcePlayer->setNumberOfLoops(_numberOfLoops);
    }
    _state = kLoaded;
}

void KSLongAudioSource::play()
{
    if (!_enabled)
        return;
    _systemPaused = false;
    _paused = false;
    _stopped = false;
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

void KSLongAudioSource::stop()
{
    _paused = false;
    _stopped = true;
    if (_audioSourcePlayer)
        _audioSourcePlayer->stop();
}

void KSLongAudioSource::pause()
{
    _paused = true;
    if (_audioSourcePlayer)
        _audioSourcePlayer->pause();
}

void KSLongAudioSource::resume()
{
    // Only play() and rewind() clear the stopped flag, so one of them must come first after a
    // stop.
    if (_stopped)
        return;
    _paused = false;
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

void KSLongAudioSource::rewind()
{
    _paused = false;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setCurrentTime(0.0);
        _audioSourcePlayer->play();
    }
    _stopped = false;
}

bool KSLongAudioSource::isPlaying() const
{
    return _state != kNothingLoaded && _audioSourcePlayer && _audioSourcePlayer->isPlaying();
}

void KSLongAudioSource::setVolume(float volume)
{
    _volume = volume;
    if (_audioSourcePlayer && !_mute)
        _audioSourcePlayer->setVolume(volume);
}

void KSLongAudioSource::setNumberOfLoops(long loops)
{
    if (_audioSourcePlayer)
        _audioSourcePlayer->setNumberOfLoops(loops);
    _numberOfLoops = loops;
}

void KSLongAudioSource::setMute(bool mute)
{
    if (mute == _mute)
        return;
    if (_audioSourcePlayer)
        _audioSourcePlayer->setVolume(mute ? 0.0f : _volume);
    _mute = mute;
}

void KSLongAudioSource::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    if (!enabled) {
        pause();
        if (_audioSourcePlayer)
            _audioSourcePlayer->setCurrentTime(0.0);
    }
}

void KSLongAudioSource::audioPlayerDidFinishPlaying(host::AudioPlayer&, bool)
{
    if (_delegate)
        _delegate->ksAudioSourceDidFinishPlaying(this);
}

void KSLongAudioSource::audioPlayerBeginInterruption(host::AudioPlayer&)
{
}

void KSLongAudioSource::audioPlayerEndInterruption(host::AudioPlayer& player)
{
    if (_backgroundMusic && !KSAudioManager::sharedManager()->willPlayBackgroundMusic())
        return;
    player.play();
}

} // namespace kiln
