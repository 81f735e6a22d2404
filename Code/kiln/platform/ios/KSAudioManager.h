#pragma once
// The process-wide audio manager: chooses the audio session's category from
// a mode, owns the sound-effect engine and two long-audio channels (channel 0
// plays the background music), applies mute and enable to all of them, and
// handles session interruptions, a lost OpenAL context and, when asked to,
// the application resigning and regaining the active state.
//
// The game derives its own manager: setFactory names the class that
// sharedManager makes, and init (not the constructor) does the setting up.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Host/AudioSession.h"
#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSAudioProtocols.h"
#include "kiln/platform/ios/KSLongAudioSource.h"

namespace kiln {

class KSSoundEngine;
class Scheduler;

enum KSAudioManagerMode {
    KSModeFxOnly = 0,
    KSModeFxPlusMusic = 1,
    KSModeFxPlusMusicIfNoOtherAudio = 2,
    KSModeMediaPlayback = 3,
    KSModePlayAndRecord = 4,
};

enum KSAudioManagerResignBehavior {
    KSResignNone = 0,
    KSResignStopAndResume = 1,
    KSResignStopAll = 2,
};

enum KSAudioManagerState {
    KSManagerStateUninitialised = 0,
    KSManagerStateInitialising = 1,
    KSManagerStateInitialised = 2,
};

class KSAudioManager : public Ref,
                       public KSLongAudioSourceDelegate,
                       public KSAudioInterruptProtocol,
                       public host::AudioSession::Delegate {
public:
    static constexpr int kChannelCount = 2;
    static constexpr int kDefaultMode = KSModeFxPlusMusicIfNoOtherAudio;
    // How often, and how far apart, a failed reactivation after an
    // interruption is tried again.
    static constexpr int kActivationRetries = 10;

    // Made on first call, in the configured mode (else mode 2), and then
    // "kKSN_AudioManagerInitialised" is posted.
    static KSAudioManager* sharedManager();
    static KSAudioManagerState sharedManagerState();
    // The mode of the next creation.
    static void configure(int mode);
    // Creates the shared manager on a thread of its own; nothing unless the
    // state is still uninitialised.
    static void initAsynchronously(int mode);
    // Destroys the shared instance (the state stays as it is).
    static void end();
    // What sharedManager makes (a plain KSAudioManager when unset).
    static void setFactory(std::function<KSAudioManager*()> factory);
    static void setActivationRetryPause(std::chrono::milliseconds pause);

    // Becomes the session's delegate, sets the mode, makes the sound engine
    // and the channels, and observes "kKSN_BadAlContext".
    virtual bool init(int mode);

    // Chooses the session category and whether music may play; any unknown
    // mode behaves as mode 2.
    virtual void setMode(int mode);
    int mode() const { return _mode; }
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool audioSessionActive() const { return _audioSessionActive; }

    // Null for an index that is not a channel.
    KSLongAudioSource* audioSourceForChannel(int index) const;
    KSLongAudioSource* audioSourceLoad(const std::string& path, int channel);

    virtual void preloadBackgroundMusic(const std::string& path);
    // Loads, then plays only when music may play and nothing is muted.
    virtual void playBackgroundMusic(const std::string& path, bool loop);
    virtual void stopBackgroundMusic();
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    // Called when the music file ends (not on each pass of a loop).
    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    // With autoHandle, observes the application's resign, become-active and
    // terminate notifications (once); the behaviour is stored either way.
    void setResignBehavior(int resignBehavior, bool autoHandle);
    int resignBehavior() const { return _resignBehavior; }
    virtual void applicationWillResignActive();
    virtual void applicationDidBecomeActive();
    virtual void applicationWillTerminate();

    void beginInterruption() override;
    void endInterruption() override;
    // Deactivates the session and leaves no OpenAL context current.
    virtual void audioSessionInterrupted();
    // Reactivates the session (tried up to 11 times, a pause apart) and makes
    // the engine's context current again whatever came of it.
    virtual void audioSessionResumed();
    bool interrupted() const { return _interrupted; }
    // A play failed for want of a context: resumes if interrupted.
    void badAlContextHandler();

    void ksAudioSourceDidFinishPlaying(KSLongAudioSource* source) override;

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    KSSoundEngine* soundEngine() const { return _soundEngine; }
    KSLongAudioSource* backgroundMusic() const { return _backgroundMusic; }

protected:
    KSAudioManager() = default;
    ~KSAudioManager() override;

    KSSoundEngine* _soundEngine = nullptr;
    KSLongAudioSource* _backgroundMusic = nullptr;
    std::vector<KSLongAudioSource*> _audioSourceChannels;
    std::string _audioSessionCategory;
    int _mode = kDefaultMode;
    std::function<void()> _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _enabled = true;
    bool _isObservingAppEvents = false;
    int _resignBehavior = KSResignNone;

private:
    // Has the music players' finish events delivered every frame, on the
    // main thread's scheduler.
    void watchFrames();

    // Music ends are polled once a frame on the director's scheduler.
    Scheduler* _scheduler = nullptr;
};

} // namespace kiln
