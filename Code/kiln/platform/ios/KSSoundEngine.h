#pragma once
// The sound-effect engine: the OpenAL device and context, a table of sound
// buffers (whole decoded files) indexed by sound id, and up to 32 OpenAL
// sources divided into source groups.
//
// A sound plays on a source of a group and its OpenAL source id is the handle
// of the playing sound. A group hands its sources out in rotation, so a full
// group cuts off the sound it started longest ago, unless it is marked
// non-interruptible, where a busy group refuses instead.
//
// Threads: everything is called on the main thread except buffer loading,
// which the asynchronous loader runs on a thread of its own. The buffer and
// source tables are guarded by one lock, so a background load (which may grow
// the table) never races a play or an unload.
#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSAsynchBufferLoader.h"
#include "kiln/platform/ios/KSAudioProtocols.h"

namespace kiln {

class KSSoundSource;

// The sound was not started: engine disabled or not working, buffer not
// loaded, group silenced, file not loadable.
inline constexpr uint32_t KS_SOUND_REFUSED = 0xFEEDBAB;
// No source could be had, or OpenAL failed to start it.
inline constexpr uint32_t KS_NO_SOURCE = 0xFEEDFAC;

struct KSBufferInfo {
    enum State : int32_t { kEmpty = 0, kLoaded = 1, kFailed = 2 };
    ALuint bufferId = 0;
    int32_t bufferState = kEmpty;
    ALenum format = 0;
    int32_t sizeInBytes = 0;
    int32_t frequencyInHertz = 0;
};

struct KSSourceInfo {
    bool usable = false;
    ALuint sourceId = 0;
    // The OpenAL buffer last attached, 0 for none.
    ALuint attachedBufferId = 0;
};

struct KSSourceGroup {
    int32_t startIndex = 0; // where the next search starts
    int32_t currentIndex = 0;
    int32_t totalSources = 0;
    // While set the group refuses to play (this is the flag's meaning).
    bool enabled = false;
    bool nonInterruptible = false;
    // Index in the source table times two, plus bit 0 when the source is held
    // by a KSSoundSource and never handed out.
    std::vector<int32_t> sourceStatuses;
};

class KSSoundEngine : public Ref, public KSAudioInterruptProtocol {
public:
    static constexpr int kMaxSources = 32;
    static constexpr int kInitialBufferTotal = 64;
    static constexpr int kBufferGrowStep = 16;
    static constexpr float kDefaultMixerSampleRate = 44100.0f;

    // The mixer rate of engines made afterwards.
    static void setMixerSampleRate(float sampleRate);
    static float mixerSampleRate();

    // Opens the default device. An engine whose device could not be opened
    // still exists, with functioning() false: it refuses to play and load.
    KSSoundEngine();
    ~KSSoundEngine() override;

    // The source count of each group; negative counts count 0. Refused
    // (false, the old groups kept) when the counts add up to more than
    // sourceTotal(). Existing groups' sounds are stopped first.
    bool defineSourceGroups(const std::vector<int>& sizes);
    bool defineSourceGroups(const int* sizes, int total);

    // The OpenAL source id of the started sound, KS_SOUND_REFUSED or KS_NO_SOURCE.
    uint32_t playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // A source of the group held for the caller (autoreleased), or null.
    KSSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    // Handles that are not this engine's sources are ignored.
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    // Only a paused source plays again.
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // True silences the group: its sounds stop and it refuses to play.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    // False for an id outside the groups.
    bool sourceGroupEnabled(int sourceGroupId) const;

    // Decodes the file (resolved against the bundle) into the slot.
    bool loadBuffer(int soundId, const std::string& filePath);
    // Grows the table as needed for the id. Null data marks the slot failed.
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq);
    // Stops and detaches the buffer from every source that holds it.
    bool unloadBuffer(int soundId);
    // Loads on a thread of its own; progress runs to 1 and ends with
    // "kKSN_AsynchLoadComplete", posted on that thread. The engine waits for
    // its loads to finish before it goes.
    void loadBuffersAsynchronously(const std::vector<KSBufferLoadRequest>& loadRequests);
    bool validateBufferId(int soundId) const;
    // -1 for an id that is not loaded.
    float bufferDurationInSeconds(int soundId) const;
    int32_t bufferSizeInBytes(int soundId) const;
    int32_t bufferFrequencyInHertz(int soundId) const;
    int32_t bufferTotal() const;

    // The listener's gain, or the gain to restore while muted.
    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    // Disabling stops every sound.
    void setEnabled(bool enabled) override;

    ALenum lastErrorCode() const { return _lastErrorCode; }
    bool functioning() const { return _functioning; }
    float asynchLoadProgress() const { return _asynchLoadProgress; }
    void setAsynchLoadProgress(float progress) { _asynchLoadProgress = progress; }
    bool getGainWorks() const { return _getGainWorks; }
    int sourceTotal() const { return _sourceTotal; }
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    ALCcontext* openALContext() const { return _context; }

    // The groups as they stand.
    const std::vector<KSSourceGroup>& sourceGroups() const { return _sourceGroups; }

private:
    friend class KSSoundSource;
    // Recursive: an upload unloads the slot's old buffer under the same lock.
    using Lock = std::lock_guard<std::recursive_mutex>;

    bool initOpenAL();
    void generateBuffers(int startIndex, int endIndex);
    void generateSources();
    void testGetGain();
    bool resizeBuffers(int increment);
    bool setUpSourceGroups(const std::vector<int>& sizes);
    bool redefineSourceGroups(const std::vector<int>& sizes);
    bool validGroup(int sourceGroupId) const;
    bool ownsSource(ALuint sourceId) const;
    // A source index, or KS_NO_SOURCE.
    uint32_t getSourceIndexForSourceGroup(int sourceGroupId);
    void lockSource(int sourceIndex, bool lock);
    bool soundSourceAttachToBuffer(KSSoundSource* soundSource, int soundId);
    void soundSourcePreRelease(KSSoundSource* soundSource);
    bool loaded(int soundId) const;
    void recordError() { _lastErrorCode = alGetError(); }

    std::vector<KSBufferInfo> _buffers;
    KSSourceInfo _sources[kMaxSources];
    std::vector<KSSourceGroup> _sourceGroups;
    ALCcontext* _context = nullptr;
    ALCdevice* _device = nullptr;
    float _preMuteGain = 1.0f;
    mutable std::recursive_mutex _mutexBufferLoad;
    // Serialises starting asynchronous loads.
    std::mutex _asynchLoadLock;
    std::vector<std::thread> _loaderThreads;
    // Sound sources still holding a source, told when the engine goes.
    std::set<KSSoundSource*> _soundSources;
    bool _mute = false;
    bool _enabled = false;
    std::atomic<ALenum> _lastErrorCode{AL_NO_ERROR};
    bool _functioning = false;
    std::atomic<float> _asynchLoadProgress{0.0f};
    bool _getGainWorks = false;
    int _sourceTotal = 0;
};

} // namespace kiln
