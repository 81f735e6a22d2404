#pragma once
// An audio platform that plays nothing and records which table entries the
// audio manager started, so tests can see the game's clicks and sounds.
#include <vector>

#include "Audio/AudioData.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioManagerImpl.h"

namespace uikittest {

class RecordingAudio : public AudioManagerImpl {
public:
    std::vector<AudioData*>* played;
    explicit RecordingAudio(std::vector<AudioData*>* log) : played(log) {}

    unsigned PlaySoundFile(AudioData* entry, bool, bool, float, float) override
    {
        played->push_back(entry);
        return static_cast<unsigned>(played->size());
    }
    void PlayMusic(AudioData*, bool, bool, bool) override {}
    void StopSound(AudioData*) override {}
    void StopSoundInstance(unsigned) override {}
    void StopAllSounds() override {}
    void StopMusic(AudioData*) override {}
    void StopAllMusic() override {}
    void ApplyMusicVolume() override {}
    void ApplySoundVolume() override {}
    void OnSoundAdded(AudioData*) override {}
    void OnMusicAdded(AudioData*) override {}
    bool IsSoundPlaying(AudioData*) override { return false; }
    void ResumeMusic() override {}
    void PauseMusic() override {}
    void PauseLoopingSounds() override {}
    void ResumeLoopingSounds() override {}
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}
};

// Installs a recording audio manager with the given sound ids for one test.
class ScopedRecordingAudio {
public:
    explicit ScopedRecordingAudio(std::initializer_list<int> ids)
    {
        AudioManager::createWithImplementation(new RecordingAudio(&played));
        for (int id : ids)
            AudioManager::getInstance()->AddSound(id, "sound_" + std::to_string(id) + ".wav", 100.0f);
    }
    ~ScopedRecordingAudio() { AudioManager::destroy(); }

    // How many times the sound of the id was started.
    int count(int id) const
    {
        const auto* variants = AudioManager::getInstance()->SoundVariants(id);
        int n = 0;
        for (AudioData* entry : played)
            if (variants)
                for (const auto& variant : *variants)
                    n += variant.get() == entry ? 1 : 0;
        return n;
    }

    std::vector<AudioData*> played;
};

} // namespace uikittest
