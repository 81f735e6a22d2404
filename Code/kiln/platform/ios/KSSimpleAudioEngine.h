#pragma once
// The platform half of the simple sound interface: background music through
// the audio manager's music channel, and fire-and-forget effects on the
// manager's sound engine (group 0), each file loaded once into a buffer.
//
// Paths arrive already resolved by the engine half.
#include <AL/al.h>

#include <cstdint>
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSAudioProtocols.h"

namespace kiln {

class KSAudioManager;
class KSBufferManager;
class KSSoundEngine;
class KSSoundSource;

class SimpleAudioEngine : public Ref, public KSAudioInterruptProtocol {
public:
    // Made on first call; making it makes the audio manager if need be.
    static SimpleAudioEngine* sharedEngine();
    // Destroys the shared instance and the audio manager.
    static void end();

    void preloadBackgroundMusic(const std::string& filePath);
    // Loops.
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;

    // Pitch 1, pan 0, gain 1.
    uint32_t playEffect(const std::string& filePath, bool loop);
    // The OpenAL source id of the playing effect, KS_SOUND_REFUSED when the
    // file cannot be loaded (or the engine refuses), or KS_NO_SOURCE.
    uint32_t playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    // Stops the effect where it plays.
    void unloadEffect(const std::string& filePath);
    // A source of group 0 held for the caller (autoreleased), or null.
    KSSoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    KSAudioManager* audioManager() const { return _audioManager; }
    KSSoundEngine* soundEngine() const { return _soundEngine; }
    KSBufferManager* bufferManager() const { return _bufferManager; }

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine() override;

    // The shared audio manager and its engine are not owned here.
    KSAudioManager* _audioManager = nullptr;
    KSSoundEngine* _soundEngine = nullptr;
    KSBufferManager* _bufferManager = nullptr;
    bool _mute = false;
    bool _enabled = true;
};

} // namespace kiln
