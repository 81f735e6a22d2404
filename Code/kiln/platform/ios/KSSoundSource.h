#pragma once
// One OpenAL source held by a caller: the engine never hands it to another
// sound until this object goes. Every setter and getter goes straight to
// OpenAL and keeps the error it reports in lastError().
#include <AL/al.h>

#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSAudioProtocols.h"

namespace kiln {

class KSSoundEngine;

class KSSoundSource : public Ref, public KSAudioTransportProtocol, public KSAudioInterruptProtocol {
public:
    // Made by KSSoundEngine::soundSourceForSound.
    KSSoundSource(ALuint sourceId, int sourceIndex, KSSoundEngine* engine);
    // Hands the source back to its engine's groups.
    ~KSSoundSource() override;

    float pitch();
    void setPitch(float pitch);
    // While muted only the gain to restore is set and read.
    float gain();
    void setGain(float gain);
    // The source's x position.
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();
    int soundId() const { return _soundId; }
    // Attaches another loaded buffer; false for one the engine refuses.
    bool setSoundId(int soundId);
    // The buffer's length; -1 when the engine no longer has it.
    float durationInSeconds() const;
    ALenum lastError() const { return _lastError; }
    ALuint sourceId() const { return _sourceId; }

    // False while disabled; a failure with no OpenAL context current posts
    // "kKSN_BadAlContext".
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    // Disabling stops the source.
    void setEnabled(bool enabled) override;

private:
    friend class KSSoundEngine;

    bool recordError();

    ALenum _lastError = AL_NO_ERROR;
    ALuint _sourceId;
    int _sourceIndex;
    KSSoundEngine* _engine; // not retained; cleared if the engine goes first
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
};

} // namespace kiln
