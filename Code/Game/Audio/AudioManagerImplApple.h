#pragma once
// The platform side of the audio manager: effects with a record of which
// instances of which table entry are playing, and the music with one-second
// cross-fades between the two music channels.
//
// The tables name ".aac" files (".caf" in some of the original data); this
// build decodes with libsndfile, so the bundle carries the same sounds as
// ".wav" and the names are mapped when a file is opened.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Audio/AudioManagerImpl.h"

class MusicUpdater;

class AudioManagerImplApple : public AudioManagerImpl {
public:
    AudioManagerImplApple();
    ~AudioManagerImplApple() override;

    // "name.aac" and "name.caf" become "name.wav"; other names stay.
    static std::string PlatformFileName(const std::string& tableFile);

    unsigned PlaySoundFile(AudioData* entry, bool loop, bool muted, float unused, float pitch) override;
    void PlayMusic(AudioData* entry, bool crossFade, bool pauseOnStart, bool loop) override;
    void StopSound(AudioData* entry) override;
    void StopSoundInstance(unsigned effectId) override;
    void StopAllSounds() override;
    void StopMusic(AudioData* entry) override;
    void StopAllMusic() override;
    void ApplyMusicVolume() override;
    void ApplySoundVolume() override;
    void OnSoundAdded(AudioData*) override {}
    void OnMusicAdded(AudioData*) override {}
    bool IsSoundPlaying(AudioData* entry) override;
    void ResumeMusic() override;
    void PauseMusic() override;
    void PauseLoopingSounds() override;
    void ResumeLoopingSounds() override;
    void PauseAllSounds() override;
    void ResumeAllSounds() override;

    AudioData* CurrentMusic() const { return mCurrentMusic; }
    MusicUpdater* GetMusicUpdater() const { return mMusicUpdater; }
    size_t RecordedInstances() const { return mEntryByInstance.size(); }
    bool IsLooping(unsigned effectId) const { return mLoopingInstances.count(effectId) != 0; }

private:
    struct Instance {
        AudioData* entry = nullptr;
        uint64_t serial = 0; // tells a reused OpenAL source id from the instance a timer was set for
    };

    void Forget(unsigned effectId, uint64_t serial);
    void Unrecord(unsigned effectId);
    void FinishCrossFade();

    MusicUpdater* mMusicUpdater = nullptr;
    AudioData* mCurrentMusic = nullptr;
    std::map<AudioData*, std::set<unsigned>> mInstancesByEntry;
    std::map<unsigned, Instance> mEntryByInstance;
    std::set<unsigned> mLoopingInstances;
    uint64_t mNextSerial = 1;
};
