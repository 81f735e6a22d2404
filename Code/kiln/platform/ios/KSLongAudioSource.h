#pragma once
// A long sound (music, ambience) played by the host's file player rather than
// decoded into an effect buffer: one file at a time, with a volume, a loop
// count, mute and enable, and the caller's pause and stop remembered.
#include <string>

#include "Host/AudioPlayer.h"
#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSAudioProtocols.h"

namespace kiln {

class KSLongAudioSource;

// Both calls are optional: the defaults do nothing.
class KSLongAudioSourceDelegate {
public:
    virtual ~KSLongAudioSourceDelegate() = default;
    virtual void ksAudioSourceDidFinishPlaying(KSLongAudioSource* source) {}
    virtual void ksAudioSourceFileDidChange(KSLongAudioSource* source) {}
};

class KSLongAudioSource : public Ref, public KSAudioInterruptProtocol, public host::AudioPlayer::Delegate {
public:
    enum State { kNothingLoaded = 0, kLoaded = 1 };

    KSLongAudioSource() = default;
    ~KSLongAudioSource() override = default;

    // The file already loaded is paused at its start instead. A file that
    // cannot be opened leaves the source without a player: transport calls
    // then do nothing and isPlaying() is false.
    virtual void load(const std::string& path);
    // Nothing while disabled.
    virtual void play();
    virtual void stop();
    virtual void pause();
    // Nothing after stop().
    virtual void resume();
    // Back to the start, playing.
    virtual void rewind();
    virtual bool isPlaying() const;

    float volume() const { return _volume; }
    // Reaches the player unless muted.
    void setVolume(float volume);
    long numberOfLoops() const { return _numberOfLoops; }
    // -1 endless, 0 once.
    void setNumberOfLoops(long loops);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    // Disabling pauses at the start; enabling does not play.
    void setEnabled(bool enabled) override;

    host::AudioPlayer* audioSourcePlayer() const { return _audioSourcePlayer.get(); }
    const std::string& audioSourceFilePath() const { return _audioSourceFilePath; }
    KSLongAudioSourceDelegate* delegate() const { return _delegate; }
    // Not retained.
    void setDelegate(KSLongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    bool paused() const { return _paused; }
    bool stopped() const { return _stopped; }
    bool systemPaused() const { return _systemPaused; }
    void setSystemPaused(bool systemPaused) { _systemPaused = systemPaused; }
    double systemPauseLocation() const { return _systemPauseLocation; }
    void setSystemPauseLocation(double seconds) { _systemPauseLocation = seconds; }
    State state() const { return _state; }

    // The player's calls.
    void audioPlayerDidFinishPlaying(host::AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(host::AudioPlayer& player) override;
    // Plays again; a music channel only when the audio manager lets music play.
    void audioPlayerEndInterruption(host::AudioPlayer& player) override;

protected:
    std::unique_ptr<host::AudioPlayer> _audioSourcePlayer;
    std::string _audioSourceFilePath;
    long _numberOfLoops = 0;
    float _volume = 1.0f;
    KSLongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    bool _systemPaused = false;
    double _systemPauseLocation = 0.0;
    State _state = kNothingLoaded;
};

} // namespace kiln
