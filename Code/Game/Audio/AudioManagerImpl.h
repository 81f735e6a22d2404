#pragma once
// What the audio manager asks of the platform: effects by table entry, the
// music with cross-fades, volumes, pausing.
class AudioData;

class AudioManagerImpl {
public:
    virtual ~AudioManagerImpl() = default;

    // Starts one instance; the first float is passed through unused.
    virtual unsigned PlaySoundFile(AudioData* entry, bool loop, bool muted, float unused, float pitch) = 0;
    virtual void PlayMusic(AudioData* entry, bool crossFade, bool pauseOnStart, bool loop) = 0;
    // Every playing instance of the entry.
    virtual void StopSound(AudioData* entry) = 0;
    virtual void StopSoundInstance(unsigned effectId) = 0;
    virtual void StopAllSounds() = 0;
    virtual void StopMusic(AudioData* entry) = 0;
    virtual void StopAllMusic() = 0;
    virtual void ApplyMusicVolume() = 0;
    virtual void ApplySoundVolume() = 0;
    virtual void OnSoundAdded(AudioData* entry) = 0;
    virtual void OnMusicAdded(AudioData* entry) = 0;
    virtual bool IsSoundPlaying(AudioData* entry) = 0;
    virtual void ResumeMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void PauseLoopingSounds() = 0;
    virtual void ResumeLoopingSounds() = 0;
    virtual void PauseAllSounds() = 0;
    virtual void ResumeAllSounds() = 0;
};
