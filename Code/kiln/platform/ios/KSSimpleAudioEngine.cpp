/*
 * Routes a small playback interface to the objects that do the work. Music calls go to the audio
 * manager. Effect calls turn a path into a buffer id through the buffer manager and play it on the
 * sound engine, which gives back the id that later stop, pause and resume calls take. One shared
 * instance ties these together, created on demand and taken down by end(). Since end() clears its
 * manager and engine pointers, an instance kept past that call must not be used for playback.
 */
#include "kiln/platform/ios/KSSimpleAudioEngine.h"

#include <mutex>

#include "kiln/platform/ios/KSAudioManager.h"
#include "kiln/platform/ios/KSBufferManager.h"
#include "kiln/platform/ios/KSSoundEngine.h"
#include "kiln/platform/ios/KSSoundSource.h"

namespace kiln {

namespace {

// Guards creation and teardown of the shared instance, not the playback calls. It is not
// recursive, and the constructor runs while it is held, so nothing the constructor reaches may
// call sharedEngine() or end().
std::mutex s_classLock;
SimpleAudioEngine* s_sharedEngine = nullptr;

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    std::lock_guard lock(s_classLock);
    if (!s_sharedEngine)
        s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

void SimpleAudioEngine::end()
{
    std::lock_guard lock(s_classLock);
    if (!s_sharedEngine)
        return;
    // The buffer manager unloads into the engine, so it goes before the
    // audio manager takes the engine down.
    safeRelease(s_sharedEngine->_bufferManager);
    s_sharedEngine->_audioManager = nullptr;
    s_sharedEngine->_soundEngine = nullptr;
    KSAudioManager::end();
    safeRelease(s_sharedEngine);
}

// Each member is built from the one before it. Members are initialised in the order the header
// declares them, so that order must stay: manager, engine, buffer manager.
SimpleAudioEngine::SimpleAudioEngine()
    : _audioManager(KSAudioManager::sharedManager())
    , _soundEngine(_audioManager->soundEngine())
    , _bufferManager(new KSBufferManager(_soundEngine))
{
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    safeRelease(_bufferManager);
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    _audioManager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath)
{
    playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    _audioManager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    _audioManager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    _audioManager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    _audioManager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    _audioManager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const
{
    return _audioManager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() const
{
    return _audioManager->willPlayBackgroundMusic();
}

uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    // The first use of a path loads the file here, so an effect that was not preloaded pays that
    // cost when it plays. This id names the buffer; the value returned below names the playing
    // source.
    const int soundId = _bufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
        return KS_SOUND_REFUSED;
    return _soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

// Here soundId is the value playEffect() returned, not the buffer id that goes by the same name
// there.
void SimpleAudioEngine::stopEffect(ALuint soundId)
{
    _soundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(ALuint soundId)
{
    _soundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(ALuint soundId)
{
    _soundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    _soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    _soundEngine->resumeAllSounds();
}

void SimpleAudioEngine::stopAllEffects()
{
    _soundEngine->stopAllSounds();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The id is dropped because only the loading matters: a later playEffect() with the same path
    // finds the buffer ready. A failed load is not reported to the caller.
    _bufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    _bufferManager->releaseBufferForFile(filePath);
}

KSSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    const int soundId = _bufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
        return nullptr;
    return _soundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::setMute(bool mute)
{
    // Compared with this object's own flag, not the manager's state, so a change made directly on
    // the manager is not noticed here.
    if (mute == _mute)
        return;
    _mute = mute;
    _audioManager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    _audioManager->setEnabled(enabled);
}

// No copy of either volume is kept here: music volume is read from and written to the manager's
// music channel, effects volume to the engine's master gain.
float SimpleAudioEngine::backgroundMusicVolume() const
{
    return _audioManager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    _audioManager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume() const
{
    return _soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    _soundEngine->setMasterGain(volume);
}

} // namespace kiln
