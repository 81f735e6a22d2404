/*
 * Declares a stateless singleton through which game code reaches music and effects. Music calls
 * work on a current and a next channel, effect calls on the ids that playEffect returns. The
 * constructor is protected and the calls are virtual, so a subclass can replace them while other
 * code goes through getInstance.
 */
#pragma once
// The game's sound facade: every call goes to the platform engine, file
// names first turned into full paths through the engine's file utilities.
#include <cstdint>
#include <string>

namespace KilnSound {

class ORVSimpleAudioEngine {
public:
    static ORVSimpleAudioEngine* getInstance();

    virtual ~ORVSimpleAudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& file);
    virtual void playBackgroundMusic(const std::string& file, bool loop);
    // With pauseOnStart the track is loaded but not started; the same happens while the player is
    // muted or may not play music.
    virtual void playNextMusic(const std::string& file, bool loop, bool pauseOnStart);
    // Swaps the two channel roles, and does nothing until playNextMusic has chosen a next channel.
    virtual void SetCurrentMusicToOpposite();
    virtual void SetCurrentMusicVolume(float volume);
    virtual void SetNextMusicVolume(float volume);
    virtual float GetCurrentMusicVolume();
    virtual float GetNextMusicVolume();
    virtual void stopBackgroundMusic();
    virtual void stopAllMusic();
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1, while the current and next volume setters pass their value on as given.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain);
    virtual float getEffectDurationForPath(const std::string& file);
    virtual float getEffectDuration(unsigned effectId);
    virtual void pauseEffect(unsigned effectId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned effectId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned effectId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const std::string& file);
    virtual void unloadEffect(const std::string& file);

protected:
    ORVSimpleAudioEngine() = default;
};

} // namespace KilnSound
