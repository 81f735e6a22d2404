/*
 * Forwards music and effect calls to the iOS sound engine and keeps no playback state of its own.
 * Calls that take a file name first resolve it to a full path, and the two volume setters limit
 * their value; everything else passes through unchanged.
 */
#include "kiln/audio/SimpleAudioEngine.h"

#include <algorithm>

#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/KSSimpleAudioEngine.h"

namespace KilnSound {

namespace {

kiln::SimpleAudioEngine* platform()
{
    return kiln::SimpleAudioEngine::sharedEngine();
}

// Preloading, playing and unloading all resolve names here, so the platform engine gets full paths
// throughout and a name must resolve the same way each time to mean the same sound.
std::string fullPath(const std::string& filePath)
{
    return kiln::FileUtils::getInstance()->fullPathForFilename(filePath);
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    // Created on first use, which C++ makes thread-safe for a local static, and never deleted, so
    // the pointer stays valid until the process ends.
    static SimpleAudioEngine* instance = new SimpleAudioEngine();
    return instance;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    platform()->preloadBackgroundMusic(fullPath(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    platform()->playBackgroundMusic(fullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    platform()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    platform()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    platform()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    platform()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return platform()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return platform()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return platform()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // Out-of-range volumes are limited, not refused: 1.5 becomes 1 and -0.2 becomes 0.
    platform()->setBackgroundMusicVolume(std::clamp(volume, 0.0f, 1.0f));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return platform()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    platform()->setEffectsVolume(std::clamp(volume, 0.0f, 1.0f));
}

// The returned id is what pauseEffect, resumeEffect and stopEffect take. Pitch, pan and gain are
// not clamped here, unlike the volumes.
uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    return platform()->playEffect(fullPath(filePath), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(uint32_t soundId)
{
    platform()->pauseEffect(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    platform()->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(uint32_t soundId)
{
    platform()->resumeEffect(soundId);
}

void SimpleAudioEngine::resumeAllEffects()
{
    platform()->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(uint32_t soundId)
{
    platform()->stopEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    platform()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    platform()->preloadEffect(fullPath(filePath));
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    platform()->unloadEffect(fullPath(filePath));
}

} // namespace KilnSound
