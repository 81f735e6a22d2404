#pragma once
// The engine's simple sound interface: one background-music track and
// fire-and-forget effects. File names are resolved through the file
// utilities' search paths, then every call goes to the platform's sound
// classes. An effect is addressed by the handle playEffect returns.
#include <cstdint>
#include <string>

namespace KilnSound {

class SimpleAudioEngine {
public:
    // Made on the first call and kept for the whole run.
    static SimpleAudioEngine* getInstance();

    virtual ~SimpleAudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& filePath);
    virtual void playBackgroundMusic(const std::string& filePath, bool loop = false);
    virtual void stopBackgroundMusic();
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamped to 0..1.
    virtual void setEffectsVolume(float volume);

    // The playing effect's handle, or KS_SOUND_REFUSED (the file cannot be
    // loaded, sound is disabled) or KS_NO_SOURCE. A handle stays valid until
    // its source is handed to another sound.
    virtual uint32_t playEffect(const std::string& filePath, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f);
    virtual void pauseEffect(uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const std::string& filePath);
    virtual void unloadEffect(const std::string& filePath);

protected:
    SimpleAudioEngine() = default;
};

} // namespace KilnSound
