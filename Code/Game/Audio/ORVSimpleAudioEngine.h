#pragma once
// The platform side of the game's sound: effects on the engine's OpenAL
// sound engine (group 0, each file buffered once) and music through the
// game's two-channel audio manager. Paths arrive already resolved.
#include <AL/al.h>

#include <cstdint>
#include <map>
#include <string>

namespace kiln {
class KSBufferManager;
class KSSoundEngine;
class KSSoundSource;
} // namespace kiln

class ORVAudioPlayerIOS;

class ORVSimpleAudioEngine {
public:
    // Made on first call (with the audio manager if need be).
    static ORVSimpleAudioEngine* sharedEngine();
    // Takes the engine and the audio manager down.
    static void end();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void playNextMusic(const std::string& path, bool loop, bool pauseOnStart);
    void stopBackgroundMusic();
    void stopAllMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;
    void SetCurrentMusicToOpposite();
    void SetCurrentMusicVolume(float volume);
    void SetNextMusicVolume(float volume);
    float GetCurrentMusicVolume() const;
    float GetNextMusicVolume() const;
    // Channel 0's volume.
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    // The sound engine's master gain.
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    // The OpenAL source of the effect, or the engine's "no sound" markers
    // (KS_SOUND_REFUSED for a file without buffer or a refusing engine,
    // KS_NO_SOURCE when every source is busy).
    uint32_t playEffect(const std::string& path, bool loop, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    // -1 for a file without buffer.
    float getEffectDurationForPath(const std::string& path);
    // -1 for an id that plays no known buffer.
    float getEffectDuration(uint32_t effectId) const;
    void pauseEffect(uint32_t effectId);
    void resumeEffect(uint32_t effectId);
    void stopEffect(uint32_t effectId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    kiln::KSSoundSource* soundSourceForFile(const std::string& path);

    bool mute() const { return mMute; }
    void setMute(bool mute);
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);

    ORVAudioPlayerIOS* audioPlayer() const { return mPlayer; }
    kiln::KSSoundEngine* soundEngine() const { return mSoundEngine; }

private:
    ORVSimpleAudioEngine();
    ~ORVSimpleAudioEngine();

    ORVAudioPlayerIOS* mPlayer = nullptr;
    kiln::KSSoundEngine* mSoundEngine = nullptr;
    kiln::KSBufferManager* mBufferManager = nullptr;
    bool mMute = false;
    bool mEnabled = true;
    // Which buffer each started effect plays, for its duration.
    std::map<uint32_t, int> mBufferOfEffect;
};
