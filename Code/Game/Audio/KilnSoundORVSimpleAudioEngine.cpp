/*
 * Forwards the sound calls of the KilnSound facade to the global class of the same name, which
 * does the work. Calls that take a file name resolve it with fullPath first; calls that take an
 * effect id, a volume or nothing pass straight through. The facade keeps no state, so volumes,
 * playing state and effect ids are read from the engine at the time of the call.
 */
#include "Audio/KilnSoundORVSimpleAudioEngine.h"

#include "Audio/ORVSimpleAudioEngine.h"
#include "kiln/platform/FileUtils.h"

namespace KilnSound {

namespace {

::ORVSimpleAudioEngine* engine()
{
    // The leading :: is needed, because inside KilnSound the plain name means the facade class.
    // The engine is looked up on each call and not kept, so a call after its end() reaches a newly
    // made engine and not a deleted one.
    return ::ORVSimpleAudioEngine::sharedEngine();
}

// Preload, play and unload share this step, so one table name leads to one path and a preloaded
// effect is found again when it is played.
std::string fullPath(const std::string& file)
{
    return kiln::FileUtils::getInstance()->fullPathForFilename(file);
}

} // namespace

// The static is built on the first call, which C++11 makes thread-safe. Callers must not delete
// the pointer.
ORVSimpleAudioEngine* ORVSimpleAudioEngine::getInstance()
{
    // Lives for the process; it holds nothing.
    static ORVSimpleAudioEngine instance;
    return &instance;
}

void ORVSimpleAudioEngine::preloadBackgroundMusic(const std::string& file) { engine()->preloadBackgroundMusic(fullPath(file)); }
void ORVSimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) { engine()->playBackgroundMusic(fullPath(file), loop); }
// Loads the track into the channel that is not current. The caller then drives the fade through
// the two volume setters, and SetCurrentMusicToOpposite makes the new track the current one.
void ORVSimpleAudioEngine::playNextMusic(const std::string& file, bool loop, bool pauseOnStart)
{
    engine()->playNextMusic(fullPath(file), loop, pauseOnStart);
}
void ORVSimpleAudioEngine::SetCurrentMusicToOpposite() { engine()->SetCurrentMusicToOpposite(); }
void ORVSimpleAudioEngine::SetCurrentMusicVolume(float volume) { engine()->SetCurrentMusicVolume(volume); }
void ORVSimpleAudioEngine::SetNextMusicVolume(float volume) { engine()->SetNextMusicVolume(volume); }
float ORVSimpleAudioEngine::GetCurrentMusicVolume() { return engine()->GetCurrentMusicVolume(); }
float ORVSimpleAudioEngine::GetNextMusicVolume() { return engine()->GetNextMusicVolume(); }
void ORVSimpleAudioEngine::stopBackgroundMusic() { engine()->stopBackgroundMusic(); }
void ORVSimpleAudioEngine::stopAllMusic() { engine()->stopAllMusic(); }
void ORVSimpleAudioEngine::pauseBackgroundMusic() { engine()->pauseBackgroundMusic(); }
void ORVSimpleAudioEngine::resumeBackgroundMusic() { engine()->resumeBackgroundMusic(); }
void ORVSimpleAudioEngine::rewindBackgroundMusic() { engine()->rewindBackgroundMusic(); }
bool ORVSimpleAudioEngine::willPlayBackgroundMusic() { return engine()->willPlayBackgroundMusic(); }
bool ORVSimpleAudioEngine::isBackgroundMusicPlaying() { return engine()->isBackgroundMusicPlaying(); }
// Reads channel 0, which after a cross-fade need not be the channel heard; GetCurrentMusicVolume
// follows the current one.
float ORVSimpleAudioEngine::getBackgroundMusicVolume() { return engine()->backgroundMusicVolume(); }
void ORVSimpleAudioEngine::setBackgroundMusicVolume(float volume) { engine()->setBackgroundMusicVolume(volume); }
float ORVSimpleAudioEngine::getEffectsVolume() { return engine()->effectsVolume(); }
void ORVSimpleAudioEngine::setEffectsVolume(float volume) { engine()->setEffectsVolume(volume); }
// The result can be one of the engine's "no sound" markers. The pause, resume and stop calls
// ignore those, so callers may hand the id back unchecked.
unsigned ORVSimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    return engine()->playEffect(fullPath(file), loop, pitch, pan, gain);
}
float ORVSimpleAudioEngine::getEffectDurationForPath(const std::string& file)
{
    return engine()->getEffectDurationForPath(fullPath(file));
}
float ORVSimpleAudioEngine::getEffectDuration(unsigned effectId) { return engine()->getEffectDuration(effectId); }
void ORVSimpleAudioEngine::pauseEffect(unsigned effectId) { engine()->pauseEffect(effectId); }
void ORVSimpleAudioEngine::pauseAllEffects() { engine()->pauseAllEffects(); }
void ORVSimpleAudioEngine::resumeEffect(unsigned effectId) { engine()->resumeEffect(effectId); }
void ORVSimpleAudioEngine::resumeAllEffects() { engine()->resumeAllEffects(); }
void ORVSimpleAudioEngine::stopEffect(unsigned effectId) { engine()->stopEffect(effectId); }
void ORVSimpleAudioEngine::stopAllEffects() { engine()->stopAllEffects(); }
void ORVSimpleAudioEngine::preloadEffect(const std::string& file) { engine()->preloadEffect(fullPath(file)); }
void ORVSimpleAudioEngine::unloadEffect(const std::string& file) { engine()->unloadEffect(fullPath(file)); }

} // namespace KilnSound
