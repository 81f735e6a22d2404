#pragma once
// The game's sound and music service. Code names sounds (1..183) and music
// (1..12) by id; "Config/sound.csv" and "Config/music.csv" give each id one
// or more variants, and every play picks one at random. The sound and music
// volumes come from the settings and decide whether each is enabled; every
// request goes to the platform implementation. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioData.h"
#include "Audio/AudioManagerImpl.h"

class AudioManager {
public:
    static constexpr int kMaxSoundId = 183;
    static constexpr int kMaxMusicId = 12;
    static constexpr const char* kSoundTable = "Config/sound.csv";
    static constexpr const char* kMusicTable = "Config/music.csv";

    // Makes the instance over the platform implementation, then takes the
    // settings' music and sound levels.
    static void create();
    // The same over another implementation (tests); the manager owns it.
    static void createWithImplementation(AudioManagerImpl* implementation);
    static AudioManager* getInstance();
    static void destroy();

    void AddSound(int id, const std::string& fileName, float volume);
    void AddMusic(int id, const std::string& fileName, float volume);
    // Reads a table with the tables' row rules: any line break ends a row,
    // row 0 is a header, cells are id, file name, volume in percent, and a
    // row short of cells repeats the previous row's values for them. Rows
    // added: the count.
    int LoadSoundTable(const std::string& resourcePath = kSoundTable);
    int LoadMusicTable(const std::string& resourcePath = kMusicTable);

    // The effect id, or -1 when nothing was started.
    int PlaySound(int id, bool loop = false, float unused = 0.f, float pitch = 1.f);
    // Plays a sound once through the game's manager, when there is one.
    static void PlaySoundIfAny(int id);
    void PlayMusic(int id, bool crossFade, bool loop);
    void StopSound(int id);
    bool IsSoundPlaying(int id);
    void StopAllSounds();

    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return mSoundVolume; }
    float GetMusicVolume() const { return mMusicVolume; }
    bool IsSoundEnabled() const { return mSoundEnabled; }
    bool IsMusicEnabled() const { return mMusicEnabled; }

    // A variant at random; an id with one variant takes no draw from the
    // game's chance.
    AudioData* PickSoundVariant(int id);
    AudioData* PickMusicVariant(int id);
    const std::vector<std::unique_ptr<AudioData>>* SoundVariants(int id) const;
    const std::vector<std::unique_ptr<AudioData>>* MusicVariants(int id) const;

    AudioManagerImpl* GetImplementation() const { return mImplementation.get(); }

    ~AudioManager();

private:
    explicit AudioManager(AudioManagerImpl* implementation);
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    using Variants = std::map<int, std::vector<std::unique_ptr<AudioData>>>;
    static AudioData* Pick(Variants& table, int id);
    int LoadTable(const std::string& resourcePath, bool music);

    Variants mSounds;
    Variants mMusic;
    float mSoundVolume = 1.f;
    float mMusicVolume = 1.f;
    std::unique_ptr<AudioManagerImpl> mImplementation;
    bool mMusicEnabled = true;
    bool mSoundEnabled = true;
};
