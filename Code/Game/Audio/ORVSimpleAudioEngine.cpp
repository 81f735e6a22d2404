/*
 * Carries out the sound calls with three parts built in order: the audio player, the sound engine
 * it owns, and a buffer manager on top of that engine. A missing part leaves the later ones null,
 * so calls test what they need and otherwise do nothing or return 0, false, null, -1 or a refused
 * id. An effect goes from path to buffer to source id, and the id's buffer is recorded so that its
 * duration can be found later. Music calls pass to the player.
 */
#include "Audio/ORVSimpleAudioEngine.h"

#include <algorithm>
#include <mutex>

#include "Audio/ORVAudioPlayerIOS.h"
#include "kiln/platform/ios/KSBufferManager.h"
#include "kiln/platform/ios/KSSoundEngine.h"
#include "kiln/platform/ios/KSSoundSource.h"

namespace {

// Covers only the making and deleting of gEngine; calls on the engine take no lock. A pointer from
// sharedEngine() must not be used after end().
std::mutex gClassLock;
ORVSimpleAudioEngine* gEngine = nullptr;

// True for the two ids that name no OpenAL source. They must not be recorded as effects or passed
// to the sound engine as sources.
bool isMarker(uint32_t id)
{
    return id == kiln::KS_SOUND_REFUSED || id == kiln::KS_NO_SOURCE;
}

} // namespace

ORVSimpleAudioEngine* ORVSimpleAudioEngine::sharedEngine()
{
    std::lock_guard lock(gClassLock);
    if (!gEngine)
        gEngine = new ORVSimpleAudioEngine();
    return gEngine;
}

void ORVSimpleAudioEngine::end()
{
    std::lock_guard lock(gClassLock);
    // Deleting null does nothing, so end() may be called without an engine or twice. Clearing the
    // pointer lets the next sharedEngine() build a new one.
    delete gEngine;
    gEngine = nullptr;
}

ORVSimpleAudioEngine::ORVSimpleAudioEngine()
{
    // Null when the engine's manager is of another class. The sound engine comes from the player,
    // so effects are then refused as well, not just music.
    mPlayer = ORVAudioPlayerIOS::sharedManager();
    if (mPlayer)
        mSoundEngine = mPlayer->soundEngine();
    if (mSoundEngine)
        mBufferManager = new kiln::KSBufferManager(mSoundEngine);
}

ORVSimpleAudioEngine::~ORVSimpleAudioEngine()
{
    // The buffers unload into the engine, which the audio manager owns.
    if (mBufferManager)
        mBufferManager->release();
    mBufferManager = nullptr;
    mSoundEngine = nullptr;
    mPlayer = nullptr;
    // Has to come last: ending the manager earlier would take away the sound engine while the
    // buffers still need it.
    kiln::KSAudioManager::end();
}

void ORVSimpleAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    if (mPlayer)
        mPlayer->preloadBackgroundMusic(path);
}

void ORVSimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    if (mPlayer)
        mPlayer->playBackgroundMusic(path, loop);
}

void ORVSimpleAudioEngine::playNextMusic(const std::string& path, bool loop, bool pauseOnStart)
{
    if (mPlayer)
        mPlayer->playNextMusic(path, loop, pauseOnStart);
}

void ORVSimpleAudioEngine::stopBackgroundMusic()
{
    if (mPlayer)
        mPlayer->stopBackgroundMusic();
}

void ORVSimpleAudioEngine::stopAllMusic()
{
    if (mPlayer)
        mPlayer->stopAllMusic();
}

void ORVSimpleAudioEngine::pauseBackgroundMusic()
{
    if (mPlayer)
        mPlayer->pauseBackgroundMusic();
}

void ORVSimpleAudioEngine::resumeBackgroundMusic()
{
    if (mPlayer)
        mPlayer->resumeBackgroundMusic();
}

void ORVSimpleAudioEngine::rewindBackgroundMusic()
{
    if (mPlayer)
        mPlayer->rewindBackgroundMusic();
}

bool ORVSimpleAudioEngine::willPlayBackgroundMusic() const
{
    return mPlayer && mPlayer->willPlayBackgroundMusic();
}

bool ORVSimpleAudioEngine::isBackgroundMusicPlaying() const
{
    return mPlayer && mPlayer->isBackgroundMusicPlaying();
}

void ORVSimpleAudioEngine::SetCurrentMusicToOpposite()
{
    if (mPlayer)
        mPlayer->SetCurrentMusicToOpposite();
}

void ORVSimpleAudioEngine::SetCurrentMusicVolume(float volume)
{
    if (mPlayer)
        mPlayer->SetCurrentMusicVolume(volume);
}

void ORVSimpleAudioEngine::SetNextMusicVolume(float volume)
{
    if (mPlayer)
        mPlayer->SetNextMusicVolume(volume);
}

float ORVSimpleAudioEngine::GetCurrentMusicVolume() const
{
    return mPlayer ? mPlayer->GetCurrentMusicVolume() : 0.f;
}

float ORVSimpleAudioEngine::GetNextMusicVolume() const
{
    return mPlayer ? mPlayer->GetNextMusicVolume() : 0.f;
}

float ORVSimpleAudioEngine::backgroundMusicVolume() const
{
    // Tied to channel 0, whichever role it has. After one cross-fade the track heard is on channel
    // 1, and its volume comes from GetCurrentMusicVolume.
    return mPlayer && mPlayer->backgroundMusic() ? mPlayer->backgroundMusic()->volume() : 0.f;
}

void ORVSimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // Values outside the range are pulled in: 1.5 sets 1 and -0.2 sets 0.
    if (mPlayer && mPlayer->backgroundMusic())
        mPlayer->backgroundMusic()->setVolume(std::clamp(volume, 0.f, 1.f));
}

float ORVSimpleAudioEngine::effectsVolume() const
{
    return mSoundEngine ? mSoundEngine->masterGain() : 0.f;
}

void ORVSimpleAudioEngine::setEffectsVolume(float volume)
{
    if (mSoundEngine)
        mSoundEngine->setMasterGain(std::clamp(volume, 0.f, 1.f));
}

uint32_t ORVSimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    if (!mSoundEngine || !mBufferManager)
        return kiln::KS_SOUND_REFUSED;
    // The same request as in preloadEffect, so an effect can be played without a preload. -1 means
    // that the file gave no buffer.
    const int buffer = mBufferManager->bufferForFile(path, true);
    if (buffer == -1)
        return kiln::KS_SOUND_REFUSED;
    const uint32_t id = mSoundEngine->playSound(buffer, 0, pitch, pan, gain, loop);
    // Source ids are reused, so a new effect overwrites the record of the earlier one. If source 5
    // played buffer 2 and now plays buffer 7, getEffectDuration(5) gives the length of buffer 7.
    if (!isMarker(id))
        mBufferOfEffect[id] = buffer;
    return id;
}

float ORVSimpleAudioEngine::getEffectDurationForPath(const std::string& path)
{
    if (!mSoundEngine || !mBufferManager)
        return -1.f;
    // Passes false where playEffect passes true. Callers must test for -1 before they use the
    // result as a time.
    const int buffer = mBufferManager->bufferForFile(path, false);
    return buffer == -1 ? -1.f : mSoundEngine->bufferDurationInSeconds(buffer);
}

float ORVSimpleAudioEngine::getEffectDuration(uint32_t effectId) const
{
    // Stopping an effect does not erase its record, so its id can still be found here afterwards.
    // Marker ids are never recorded and give -1.
    auto it = mBufferOfEffect.find(effectId);
    if (!mSoundEngine || it == mBufferOfEffect.end())
        return -1.f;
    return mSoundEngine->bufferDurationInSeconds(it->second);
}

void ORVSimpleAudioEngine::pauseEffect(uint32_t effectId)
{
    // playEffect may have returned a marker, which must not reach the sound engine as a source;
    // resumeEffect and stopEffect filter it in the same way.
    if (mSoundEngine && !isMarker(effectId))
        mSoundEngine->pauseSound(effectId);
}

void ORVSimpleAudioEngine::resumeEffect(uint32_t effectId)
{
    if (mSoundEngine && !isMarker(effectId))
        mSoundEngine->resumeSound(effectId);
}

void ORVSimpleAudioEngine::stopEffect(uint32_t effectId)
{
    if (mSoundEngine && !isMarker(effectId))
        mSoundEngine->stopSound(effectId);
}

void ORVSimpleAudioEngine::pauseAllEffects()
{
    if (mSoundEngine)
        mSoundEngine->pauseAllSounds();
}

void ORVSimpleAudioEngine::resumeAllEffects()
{
    if (mSoundEngine)
        mSoundEngine->resumeAllSounds();
}

void ORVSimpleAudioEngine::stopAllEffects()
{
    if (mSoundEngine)
        mSoundEngine->stopAllSounds();
}

void ORVSimpleAudioEngine::preloadEffect(const std::string& path)
{
    // The buffer id is not needed here: playEffect asks for it again by path. A file that gives no
    // buffer is not reported at this point.
    if (mBufferManager)
        mBufferManager->bufferForFile(path, true);
}

void ORVSimpleAudioEngine::unloadEffect(const std::string& path)
{
    if (mBufferManager)
        mBufferManager->releaseBufferForFile(path);
}

kiln::KSSoundSource* ORVSimpleAudioEngine::soundSourceForFile(const std::string& path)
{
    if (!mSoundEngine || !mBufferManager)
        return nullptr;
    const int buffer = mBufferManager->bufferForFile(path, true);
    // Nothing is recorded in mBufferOfEffect here, so getEffectDuration does not learn of a source
    // obtained this way. The result is null when the file has no buffer.
    return buffer == -1 ? nullptr : mSoundEngine->soundSourceForSound(buffer, 0);
}

void ORVSimpleAudioEngine::setMute(bool mute)
{
    // Compared with this object's own flag, which starts as false, and not with the player's
    // state; a repeated value is not passed on.
    if (mute == mMute)
        return;
    mMute = mute;
    if (mPlayer)
        mPlayer->setMute(mute);
}

void ORVSimpleAudioEngine::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    // Kept even without a player, so enabled() reports the last value asked for.
    mEnabled = enabled;
    if (mPlayer)
        mPlayer->setEnabled(enabled);
}
