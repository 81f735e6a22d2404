#pragma once
// Plays one long sound file (music, ambience) on an OpenAL source of its own,
// in the OpenAL context that is current when it is made.
//
// The file is decoded whole to 16-bit PCM when the player is made. Loops: -1
// (any negative) repeats forever, 0 plays once, n plays n + 1 times. Stopping
// keeps the position, as pausing does; playing again goes on from there.
//
// The end of a file is noticed by polling: `deliverFinishEvents` (once per
// frame) tells the delegate of every player that ran out since the last call.
#include <AL/al.h>

#include <memory>
#include <string>

namespace host {

class AudioPlayer {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) = 0;
        // An audio-session interruption paused the player / has ended.
        virtual void audioPlayerBeginInterruption(AudioPlayer& player) = 0;
        virtual void audioPlayerEndInterruption(AudioPlayer& player) = 0;
    };

    // Null, with the reason in `error` when given, when the file cannot be
    // decoded or there is no current OpenAL context.
    static std::unique_ptr<AudioPlayer> createWithFile(const std::string& path, std::string* error = nullptr);
    ~AudioPlayer();

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Attaches the sound to the source, ready to start at the position.
    bool prepareToPlay();
    // Goes on from the position (a paused player from where it paused).
    bool play();
    void pause();
    // Stops, keeping the position.
    void stop();
    bool isPlaying() const;

    float volume() const { return _volume; }
    void setVolume(float volume);
    long numberOfLoops() const { return _numberOfLoops; }
    // Takes effect at once for endless loops, else from the next start.
    void setNumberOfLoops(long loops);

    // Seconds into the file (within the current pass when looping).
    double currentTime() const;
    // Clamped to the file's length.
    void setCurrentTime(double seconds);
    double duration() const { return _duration; }
    // The OpenAL source it plays on.
    ALuint sourceId() const { return _source; }

    void setDelegate(Delegate* delegate) { _delegate = delegate; }
    Delegate* delegate() const { return _delegate; }

    // Tells each player's delegate that its file ran out, once per end.
    static void deliverFinishEvents();
    // Called by the audio session as an interruption begins and ends.
    static void interruptAll();
    static void endInterruptionAll();

private:
    AudioPlayer() = default;

    bool sourceIs(ALint state) const;
    void attachForLoops();

    ALuint _source = 0;
    ALuint _buffer = 0;
    double _duration = 0.0;
    float _volume = 1.0f;
    long _numberOfLoops = 0;
    // Where play starts from when the source is not paused.
    double _position = 0.0;
    // Started and not stopped by a call: its source stopping means its end.
    bool _started = false;
    bool _interrupted = false;
    Delegate* _delegate = nullptr;
};

} // namespace host
