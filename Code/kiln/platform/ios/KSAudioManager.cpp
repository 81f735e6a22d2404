/*
 * Creates and runs the one shared audio manager, whose static state is guarded by a class lock.
 * sharedManager() builds it on first use, on the calling thread or on the one initAsynchronously()
 * starts, and init() then sets up session, engine and channels in that order. From there, control
 * arrives from outside: session interruptions, application notifications, a lost-context
 * notification and a per-frame callback that delivers music finish events. Interruption and
 * resignation are tracked by separate flags, so a resume without its matching start does nothing.
 */
#include "kiln/platform/ios/KSAudioManager.h"

#include <AL/alc.h>

#include <mutex>
#include <thread>

#include "Host/AudioPlayer.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/ios/KSSoundEngine.h"

namespace kiln {

namespace {

// Recursive, because initAsynchronously calls configure while holding it, and init or an observer
// of the initialised notification may call sharedManager again on the same thread.
std::recursive_mutex s_classLock;
KSAudioManager* s_sharedManager = nullptr;
KSAudioManagerState s_state = KSManagerStateUninitialised;
bool s_modeConfigured = false;
int s_configuredMode = KSAudioManager::kDefaultMode;
std::function<KSAudioManager*()> s_factory;
std::thread s_initialiser;
std::chrono::milliseconds s_activationRetryPause{500};
// Set on the thread that initAsynchronously starts.
thread_local bool t_initialisingInBackground = false;

} // namespace

KSAudioManager* KSAudioManager::sharedManager()
{
    std::lock_guard lock(s_classLock);
    if (!s_sharedManager) {
        const int mode = s_modeConfigured ? s_configuredMode : kDefaultMode;
        KSAudioManager* manager = s_factory ? s_factory() : new KSAudioManager();
        // Stored before init runs, so a nested sharedManager call during the setup gets this
        // instance and does not create a second one.
        s_sharedManager = manager;
        manager->init(mode);
        s_state = KSManagerStateInitialised;
        KSNotificationCenter::defaultCenter().postNotification(kKSN_AudioManagerInitialised);
    }
    return s_sharedManager;
}

KSAudioManagerState KSAudioManager::sharedManagerState()
{
    std::lock_guard lock(s_classLock);
    return s_state;
}

void KSAudioManager::configure(int mode)
{
    std::lock_guard lock(s_classLock);
    s_configuredMode = mode;
    s_modeConfigured = true;
}

void KSAudioManager::initAsynchronously(int mode)
{
    std::lock_guard lock(s_classLock);
    // The state never goes back to uninitialised, so s_initialiser is assigned at most once.
    // Assigning over a thread that is still joinable would terminate the process.
    if (s_state != KSManagerStateUninitialised)
        return;
    s_state = KSManagerStateInitialising;
    configure(mode);
    // The new thread waits in sharedManager until this method lets go of the lock. If another
    // thread gets there first, that one creates the manager and this one just finds it.
    s_initialiser = std::thread([] {
        t_initialisingInBackground = true;
        sharedManager();
    });
}

void KSAudioManager::end()
{
    // Joined before the lock is taken: the initialiser needs the same lock to finish, so waiting
    // for it with the lock held would deadlock.
    if (s_initialiser.joinable())
        s_initialiser.join();
    std::lock_guard lock(s_classLock);
    if (s_sharedManager) {
        s_sharedManager->release();
        s_sharedManager = nullptr;
    }
}

void KSAudioManager::setFactory(std::function<KSAudioManager*()> factory)
{
    std::lock_guard lock(s_classLock);
    s_factory = std::move(factory);
}

void KSAudioManager::setActivationRetryPause(std::chrono::milliseconds pause)
{
    s_activationRetryPause = pause;
}

bool KSAudioManager::init(int mode)
{
    host::AudioSession::shared().setDelegate(this);
    _mode = mode;
    _backgroundMusicCompletionListener = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    _audioSessionActive = false;
    _enabled = true;
    // A virtual call, which reaches a derived manager's setMode because init runs after
    // construction.
    setMode(mode);

    _soundEngine = new KSSoundEngine();
    for (int i = 0; i < kChannelCount; ++i)
        _audioSourceChannels.push_back(new KSLongAudioSource());
    // The music channel is a second pointer to channel 0, not another reference; the array's
    // reference is the one released in the destructor.
    _backgroundMusic = _audioSourceChannels[0];
    _backgroundMusic->setBackgroundMusic(true);
    _backgroundMusic->setDelegate(this);

    KSNotificationCenter::defaultCenter().addObserver(this, kKSN_BadAlContext, [this] { badAlContextHandler(); });
    if (Director* director = Director::getInstance()) {
        if (t_initialisingInBackground) {
            // The scheduler is the main thread's: hook the frames from there,
            // once this manager is the shared one (and if it still is).
            director->getScheduler()->performFunctionInKilnThread([] {
                std::lock_guard lock(s_classLock);
                if (s_sharedManager)
                    s_sharedManager->watchFrames();
            });
        } else {
            watchFrames();
        }
    }
    return true;
}

void KSAudioManager::watchFrames()
{
    Director* director = Director::getInstance();
    // Hooks the frames once; a later call finds _scheduler set and returns.
    if (_scheduler || !director)
        return;
    _scheduler = director->getScheduler();
    // Retained so that the destructor can still unschedule this manager, even if the director has
    // let go of its scheduler by then.
    _scheduler->retain();
    _scheduler->schedulePerFrame([](float) { host::AudioPlayer::deliverFinishEvents(); }, this, 0, false);
}

KSAudioManager::~KSAudioManager()
{
    if (_scheduler) {
        _scheduler->unscheduleUpdate(this);
        _scheduler->release();
    }
    // Null when init never ran. Inside a destructor the call below runs this class's
    // stopBackgroundMusic, not a derived override.
    if (_backgroundMusic)
        stopBackgroundMusic();
    // The channels' players live in the engine's OpenAL context: they go first.
    for (KSLongAudioSource* channel : _audioSourceChannels)
        channel->release();
    _audioSourceChannels.clear();
    _backgroundMusic = nullptr;
    safeRelease(_soundEngine);
    KSNotificationCenter::defaultCenter().removeObserver(this);
    audioSessionSetActive(false);
    // Another manager may have become the delegate since, and must not be cut off.
    if (host::AudioSession::shared().delegate() == this)
        host::AudioSession::shared().setDelegate(nullptr);
}

void KSAudioManager::setMode(int mode)
{
    _mode = mode;
    switch (mode) {
    case KSModeFxOnly:
        _audioSessionCategory = host::AudioSession::kCategoryAmbient;
        _willPlayBackgroundMusic = false;
        break;
    case KSModeFxPlusMusic:
        _audioSessionCategory = host::AudioSession::kCategorySoloAmbient;
        _willPlayBackgroundMusic = true;
        break;
    case KSModeMediaPlayback:
        _audioSessionCategory = host::AudioSession::kCategoryPlayback;
        _willPlayBackgroundMusic = true;
        break;
    case KSModePlayAndRecord:
        _audioSessionCategory = host::AudioSession::kCategoryPlayAndRecord;
        _willPlayBackgroundMusic = true;
        break;
    // The answer depends on the moment of the call: with other audio playing, the category is
    // ambient and music is held back; otherwise it is solo ambient and music may play. Calling
    // setMode again with the same mode can therefore change both.
    default: {
        const bool otherAudio = isOtherAudioPlaying();
        _audioSessionCategory = otherAudio ? host::AudioSession::kCategoryAmbient : host::AudioSession::kCategorySoloAmbient;
        _willPlayBackgroundMusic = !otherAudio;
        break;
    }
    }
    audioSessionSetCategory(_audioSessionCategory);
}

bool KSAudioManager::isOtherAudioPlaying() const
{
    return host::AudioSession::shared().otherAudioPlaying();
}

bool KSAudioManager::isDeviceMuted() const
{
    // An empty output route is taken to mean a muted device.
    return host::AudioSession::shared().route().empty();
}

bool KSAudioManager::audioSessionSetActive(bool active)
{
    // The flag changes only when the session accepts the request, so after a failure it still
    // holds the last state that took effect.
    if (!host::AudioSession::shared().setActive(active))
        return false;
    _audioSessionActive = active;
    return true;
}

bool KSAudioManager::audioSessionSetCategory(const std::string& category)
{
    return host::AudioSession::shared().setCategory(category);
}

KSLongAudioSource* KSAudioManager::audioSourceForChannel(int index) const
{
    if (index < 0 || index >= static_cast<int>(_audioSourceChannels.size()))
        return nullptr;
    return _audioSourceChannels[index];
}

KSLongAudioSource* KSAudioManager::audioSourceLoad(const std::string& path, int channel)
{
    KSLongAudioSource* source = audioSourceForChannel(channel);
    if (source)
        source->load(path);
    return source;
}

// ---- background music

void KSAudioManager::preloadBackgroundMusic(const std::string& path)
{
    _backgroundMusic->load(path);
}

void KSAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    _backgroundMusic->load(path);
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute)
        _backgroundMusic->play();
}

void KSAudioManager::stopBackgroundMusic()
{
    _backgroundMusic->stop();
}

void KSAudioManager::pauseBackgroundMusic()
{
    _backgroundMusic->pause();
}

void KSAudioManager::resumeBackgroundMusic()
{
    if (!_willPlayBackgroundMusic || _mute)
        return;
    // Music that was stopped rather than paused is not started here.
    if (_backgroundMusic->paused())
        _backgroundMusic->resume();
}

void KSAudioManager::rewindBackgroundMusic()
{
    _backgroundMusic->rewind();
}

bool KSAudioManager::isBackgroundMusicPlaying() const
{
    return _backgroundMusic->isPlaying();
}

void KSAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener)
{
    _backgroundMusicCompletionListener = std::move(listener);
}

void KSAudioManager::ksAudioSourceDidFinishPlaying(KSLongAudioSource*)
{
    if (_backgroundMusicCompletionListener)
        _backgroundMusicCompletionListener();
}

// ---- mute and enable

void KSAudioManager::setMute(bool mute)
{
    // An unchanged value is not passed on, so a channel muted on its own stays muted when
    // setMute(false) meets an already unmuted manager.
    if (mute == _mute)
        return;
    _mute = mute;
    _soundEngine->setMute(mute);
    for (KSLongAudioSource* channel : _audioSourceChannels)
        channel->setMute(mute);
}

void KSAudioManager::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    _soundEngine->setEnabled(enabled);
    for (KSLongAudioSource* channel : _audioSourceChannels)
        channel->setEnabled(enabled);
}

// ---- interruptions and the OpenAL context

void KSAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void KSAudioManager::endInterruption()
{
    audioSessionResumed();
}

void KSAudioManager::audioSessionInterrupted()
{
    if (_interrupted)
        return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        // Reading the error discards it, so that it is not blamed on a later call.
        alGetError();
    }
}

void KSAudioManager::audioSessionResumed()
{
    if (!_interrupted)
        return;
    _interrupted = false;
    // The first attempt plus ten retries make at most 11 tries. With the default 500 ms pause, a
    // session that keeps refusing blocks the calling thread for about 5 seconds.
    for (int retry = 0; !audioSessionSetActive(true) && retry < kActivationRetries; ++retry)
        std::this_thread::sleep_for(s_activationRetryPause);
    if (!alcGetCurrentContext()) {
        alcMakeContextCurrent(_soundEngine->openALContext());
        alGetError();
    }
}

void KSAudioManager::badAlContextHandler()
{
    // Both conditions are needed: without an interruption audioSessionResumed would do nothing,
    // and with a context current the failure has another cause.
    if (_interrupted && !alcGetCurrentContext())
        audioSessionResumed();
}

// ---- the application's activity

void KSAudioManager::setResignBehavior(int resignBehavior, bool autoHandle)
{
    // The flag keeps a second call from adding the observers again, which leaves later calls free
    // to change just the behaviour.
    if (!_isObservingAppEvents && autoHandle) {
        auto& center = KSNotificationCenter::defaultCenter();
        center.addObserver(this, kUIApplicationWillResignActiveNotification, [this] { applicationWillResignActive(); });
        center.addObserver(this, kUIApplicationDidBecomeActiveNotification, [this] { applicationDidBecomeActive(); });
        center.addObserver(this, kUIApplicationWillTerminateNotification, [this] { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = resignBehavior;
}

void KSAudioManager::applicationWillResignActive()
{
    _resigned = true;
    // Goes straight to the session and leaves _audioSessionCategory alone;
    // applicationDidBecomeActive brings the mode's category back through setMode.
    audioSessionSetCategory(host::AudioSession::kCategoryAmbient);
    switch (_resignBehavior) {
    case KSResignStopAll:
        for (KSLongAudioSource* channel : _audioSourceChannels)
            channel->stop();
        break;
    case KSResignStopAndResume:
        for (KSLongAudioSource* channel : _audioSourceChannels) {
            if (channel->isPlaying()) {
                channel->setSystemPaused(true);
                // Read while the channel is still playing, ahead of the stop() below.
                channel->setSystemPauseLocation(channel->audioSourcePlayer()->currentTime());
            } else {
                // Clears a mark left by an earlier resignation, so a channel that is silent now is
                // not started on return.
                channel->setSystemPaused(false);
            }
            channel->stop();
        }
        break;
    default:
        break;
    }
}

void KSAudioManager::applicationDidBecomeActive()
{
    if (!_resigned)
        return;
    _resigned = false;
    // Must come before the check below, since it decides _willPlayBackgroundMusic afresh. If other
    // audio started meanwhile in mode 2, the channels stay stopped.
    setMode(_mode);
    if (_resignBehavior != KSResignStopAndResume || !_willPlayBackgroundMusic)
        return;
    for (KSLongAudioSource* channel : _audioSourceChannels) {
        if (channel->systemPaused()) {
            // Cleared before playing, so one resignation restarts a channel once.
            channel->setSystemPaused(false);
            channel->play();
        }
    }
}

void KSAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

} // namespace kiln
