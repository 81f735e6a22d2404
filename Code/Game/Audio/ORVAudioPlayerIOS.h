#pragma once
// The game's audio manager: the engine's, with two music channels (0 and 1)
// so that a new music can fade in on one while the old fades out on the
// other. The current channel is the one heard; the background-music calls
// work on it, whichever it is.
#include <string>

#include "kiln/platform/ios/KSAudioManager.h"

class ORVLongAudioSource;

class ORVAudioPlayerIOS : public kiln::KSAudioManager {
public:
    // The shared manager, made as an ORVAudioPlayerIOS in mode 2 on first use.
    // Null when the engine's shared manager was already made as another class.
    static ORVAudioPlayerIOS* sharedManager();
    // The shared one when it exists, without making it.
    static ORVAudioPlayerIOS* existingManager();

    ~ORVAudioPlayerIOS() override;
    bool init(int mode) override;

    // Loads the file into the channel that is not heard, to fade it in.
    void playNextMusic(const std::string& path, bool loop, bool pauseAtStart);
    void stopAllMusic();
    void SetCurrentMusicToOpposite();
    void SetCurrentMusicVolume(float volume);
    void SetNextMusicVolume(float volume);
    float GetCurrentMusicVolume() const;
    float GetNextMusicVolume() const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void beginInterruption() override;
    void endInterruption() override;

    kiln::KSLongAudioSource* currentMusicChannel() const { return mpCurrentMusicChannel; }
    kiln::KSLongAudioSource* nextMusicChannel() const { return mpNextMusicChannel; }
    kiln::KSLongAudioSource* secondBackgroundMusic() const { return mpSecondBackgroundMusic; }

private:
    kiln::KSLongAudioSource* mpCurrentMusicChannel = nullptr;
    kiln::KSLongAudioSource* mpNextMusicChannel = nullptr;
    kiln::KSLongAudioSource* mpSecondBackgroundMusic = nullptr;
};
