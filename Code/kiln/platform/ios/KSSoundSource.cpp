/*
 * Controls one OpenAL source on behalf of a caller, talking to OpenAL directly by source id. The
 * engine is needed only to attach buffers, look up durations and take the source back on
 * destruction; its pointer may be null by then, so those paths test it. Gain calls depend on the
 * mute state, which diverts them to a stored value.
 */
#include "kiln/platform/ios/KSSoundSource.h"

#include <AL/alc.h>

#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/ios/KSSoundEngine.h"

namespace kiln {

KSSoundSource::KSSoundSource(ALuint sourceId, int sourceIndex, KSSoundEngine* engine)
    : _sourceId(sourceId)
    , _sourceIndex(sourceIndex)
    , _engine(engine)
{
    alGetSourcef(_sourceId, AL_GAIN, &_preMuteGain);
    alGetError();
}

KSSoundSource::~KSSoundSource()
{
    // A null engine has already been destroyed along with its groups, so there is nothing to hand
    // back.
    if (_engine)
        _engine->soundSourcePreRelease(this);
}

bool KSSoundSource::recordError()
{
    // alGetError also clears the error. The transport calls clear it beforehand too, so their
    // result reflects their own operation.
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

float KSSoundSource::pitch()
{
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    recordError();
    return value;
}

void KSSoundSource::setPitch(float pitch)
{
    alSourcef(_sourceId, AL_PITCH, pitch);
    recordError();
}

float KSSoundSource::gain()
{
    if (_mute)
        return _preMuteGain;
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    recordError();
    return value;
}

void KSSoundSource::setGain(float gain)
{
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    recordError();
}

float KSSoundSource::pan()
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    recordError();
    return x;
}

void KSSoundSource::setPan(float pan)
{
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    recordError();
}

bool KSSoundSource::looping()
{
    ALint value = AL_FALSE;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    recordError();
    return value == AL_TRUE;
}

void KSSoundSource::setLooping(bool looping)
{
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    recordError();
}

bool KSSoundSource::isPlaying()
{
    ALint state = AL_INITIAL;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    recordError();
    return state == AL_PLAYING;
}

// The engine stops the source if it is playing and does not restart it, so play() must follow.
bool KSSoundSource::setSoundId(int soundId)
{
    return _engine && _engine->soundSourceAttachToBuffer(this, soundId);
}

float KSSoundSource::durationInSeconds() const
{
    // The engine also returns -1 when the sound's buffer has since been unloaded.
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

bool KSSoundSource::play()
{
    if (!_enabled)
        return false;
    alGetError();
    alSourcePlay(_sourceId);
    if (recordError())
        return true;
    // A failed start with no current context is announced so that listeners can tell it from other
    // OpenAL errors.
    if (!alcGetCurrentContext())
        KSNotificationCenter::defaultCenter().postNotification(kKSN_BadAlContext);
    return false;
}

bool KSSoundSource::pause()
{
    alGetError();
    alSourcePause(_sourceId);
    return recordError();
}

bool KSSoundSource::stop()
{
    alGetError();
    alSourceStop(_sourceId);
    return recordError();
}

bool KSSoundSource::rewind()
{
    alGetError();
    alSourceRewind(_sourceId);
    return recordError();
}

void KSSoundSource::setMute(bool mute)
{
    if (mute == _mute)
        return;
    if (mute) {
        // Both calls must run before _mute is set, because afterwards gain() and setGain() use
        // only _preMuteGain. Muting at gain 0.6 stores 0.6 and sends 0; with the flag set first,
        // the 0 would overwrite the stored gain.
        _preMuteGain = gain();
        setGain(0.0f);
        _mute = true;
    } else {
        // Cleared first so that setGain reaches OpenAL again.
        _mute = false;
        setGain(_preMuteGain);
    }
}

void KSSoundSource::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    // Enabling again only lets play() work; it does not resume the stopped sound.
    if (!enabled)
        stop();
}

} // namespace kiln
