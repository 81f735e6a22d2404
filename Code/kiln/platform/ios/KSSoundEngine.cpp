/*
 * Plays sound effects through one OpenAL context, using a table of buffers indexed by sound id and
 * a fixed array of sources shared out among groups. The constructor opens the device, creates the
 * buffer and source names and puts all sources in one group. A load fills a slot of the buffer
 * table; a play then checks that slot, picks a source from the group by rotation, attaches the
 * buffer and returns the OpenAL source id. A source can instead be held by a KSSoundSource, which
 * marks it in its group's status list until that object is destroyed. Loads, unloads and plays
 * take the same recursive lock, since loads may come from loader threads.
 */
#include "kiln/platform/ios/KSSoundEngine.h"

#include <algorithm>
#include <numeric>

#include "kiln/platform/ios/KSAsynchBufferLoader.h"
#include "kiln/platform/ios/KSAudioLoaders.h"
#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/ios/KSSoundSource.h"
#include "kiln/platform/ios/KSUtilities.h"

namespace kiln {

namespace {

float s_mixerSampleRate = KSSoundEngine::kDefaultMixerSampleRate;
bool s_mixerSampleRateSet = false;

// Seconds per byte, times the frequency, by buffer format.
float durationFactor(ALenum format)
{
    // The factor is one over the bytes per sample frame: a 16-bit stereo frame takes 4 bytes,
    // hence 0.25. An unlisted format gives 0, and so a duration of 0.
    switch (format) {
    case AL_FORMAT_MONO8:
        return 1.0f;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        return 0.5f;
    case AL_FORMAT_STEREO16:
        return 0.25f;
    default:
        return 0.0f;
    }
}

} // namespace

void KSSoundEngine::setMixerSampleRate(float sampleRate)
{
    // Only initOpenAL reads the rate, so an engine that already exists keeps the rate its context
    // was created with.
    s_mixerSampleRate = sampleRate;
    s_mixerSampleRateSet = true;
}

float KSSoundEngine::mixerSampleRate()
{
    return s_mixerSampleRate;
}

KSSoundEngine::KSSoundEngine()
{
    // The table needs its size before initOpenAL, which generates one OpenAL buffer for each slot
    // present.
    _buffers.resize(kInitialBufferTotal);
    if (!initOpenAL()) {
        _functioning = false;
        return;
    }
    // One group over all sources lets group 0 play before defineSourceGroups has been called.
    setUpSourceGroups({_sourceTotal});
    _functioning = true;
    _preMuteGain = masterGain();
    _mute = false;
    _enabled = true;
    testGetGain();
}

bool KSSoundEngine::initOpenAL()
{
    _context = nullptr;
    if (!s_mixerSampleRateSet)
        setMixerSampleRate(kDefaultMixerSampleRate);
    _device = alcOpenDevice(nullptr);
    if (!_device)
        return false;
    // The mixer runs at the chosen rate: OpenAL Soft takes it as the
    // context's output frequency.
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(s_mixerSampleRate), 0};
    _context = alcCreateContext(_device, attributes);
    if (_context) {
        alcMakeContextCurrent(_context);
        // OpenAL calls act on the current context, so names can be generated only after
        // alcMakeContextCurrent. The end index is inclusive, here 63.
        generateBuffers(0, static_cast<int>(_buffers.size()) - 1);
        generateSources();
    }
    alGetError();
    return true;
}

KSSoundEngine::~KSSoundEngine()
{
    // Loader threads hold a pointer to this engine, so they must finish before anything is torn
    // down. No lock is held while joining, so a loader waiting for _mutexBufferLoad can still get
    // it.
    for (std::thread& loader : _loaderThreads)
        loader.join();
    // Sound sources outliving the engine keep their object but lose the engine.
    for (KSSoundSource* soundSource : _soundSources)
        soundSource->_engine = nullptr;
    // Without a context there are no sources or buffers to free, only the device if it was opened.
    if (!_context) {
        if (_device)
            alcCloseDevice(_device);
        return;
    }
    // Our objects live in our context: it must be current to free them, also
    // during an interruption, which leaves no context current.
    alcMakeContextCurrent(_context);
    stopAllSounds();
    _sourceGroups.clear();
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source.
    for (int i = 0; i < _sourceTotal; ++i) {
        alSourcei(_sources[i].sourceId, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[i].sourceId);
        recordError();
    }
    for (KSBufferInfo& buffer : _buffers)
        alDeleteBuffers(1, &buffer.bufferId);
    _buffers.clear();
    // The context is released as current before it is destroyed, and destroyed before the device
    // closes, since a device with a context left on it cannot be closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

// Both indices are inclusive. A failure marks just its own slot, because alGetError also clears
// the error before the next slot is tried.
void KSSoundEngine::generateBuffers(int startIndex, int endIndex)
{
    if (_buffers.empty() || endIndex < startIndex)
        return;
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        KSBufferInfo& slot = _buffers[i];
        alGenBuffers(1, &slot.bufferId);
        slot.bufferState = alGetError() == AL_NO_ERROR ? KSBufferInfo::kEmpty : KSBufferInfo::kFailed;
    }
}

// Finds out how many sources OpenAL grants by creating them until one fails or kMaxSources is
// reached. The usable ones fill the table from index 0 without gaps, which is why other loops can
// run up to _sourceTotal without testing usable.
void KSSoundEngine::generateSources()
{
    _sourceTotal = 0;
    alGetError();
    while (_sourceTotal < kMaxSources) {
        KSSourceInfo& source = _sources[_sourceTotal];
        alGenSources(1, &source.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            source.usable = false;
            break;
        }
        alSourcei(source.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR)
            break;
        source.usable = true;
        source.attachedBufferId = 0;
        ++_sourceTotal;
    }
    for (int i = _sourceTotal; i < kMaxSources; ++i)
        _sources[i].usable = false;
}

void KSSoundEngine::testGetGain()
{
    if (_sourceTotal == 0)
        return;
    const ALuint source = _sources[0].sourceId;
    // Writing 0 and then 0.7 means that a read of 0.7 can only reflect the last write. Source 0 is
    // left at that gain, but playSound and soundSourceForSound set the gain of a source they take.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    _getGainWorks = gain == 0.7f;
}

bool KSSoundEngine::resizeBuffers(int increment)
{
    const int first = static_cast<int>(_buffers.size());
    // Growing the vector can move its slots, so no KSBufferInfo reference may be kept across this
    // call. Only the added slots get new buffers; the old ones keep their names and contents.
    _buffers.resize(_buffers.size() + increment);
    generateBuffers(first, static_cast<int>(_buffers.size()) - 1);
    return true;
}

// ---- source groups

bool KSSoundEngine::setUpSourceGroups(const std::vector<int>& sizes)
{
    // Sources are dealt out in table order, each to one group, with the held bit clear. Sizes {2,
    // 3} give statuses {0, 2} and {4, 6, 8}, that is sources 0 and 1, then 2, 3 and 4. The total
    // must already be known to fit _sourceTotal.
    _sourceGroups.assign(sizes.size(), KSSourceGroup());
    int next = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        KSSourceGroup& group = _sourceGroups[i];
        group.totalSources = std::max(sizes[i], 0);
        for (int j = 0; j < group.totalSources; ++j)
            group.sourceStatuses.push_back((next++) << 1);
    }
    return true;
}

bool KSSoundEngine::redefineSourceGroups(const std::vector<int>& sizes)
{
    // Negative sizes count as 0 here just as in setUpSourceGroups, so both agree on the total:
    // {20, -5, 12} needs 32 sources. The check comes before any change, so a refusal leaves the
    // groups and their sounds alone.
    const long total = std::accumulate(sizes.begin(), sizes.end(), 0L,
                                       [](long sum, int size) { return sum + std::max(size, 0); });
    if (total > _sourceTotal)
        return false;
    if (!_sourceGroups.empty()) {
        // Stopping first keeps an old sound from running on in a source that now belongs to
        // another group.
        stopAllSounds();
        _sourceGroups.clear();
    }
    return setUpSourceGroups(sizes);
}

bool KSSoundEngine::defineSourceGroups(const std::vector<int>& sizes)
{
    return redefineSourceGroups(sizes);
}

bool KSSoundEngine::defineSourceGroups(const int* sizes, int total)
{
    // A total of 0 with a valid pointer is accepted and leaves no groups, after which playSound
    // returns KS_NO_SOURCE for every group id.
    if (!sizes || total < 0)
        return false;
    return redefineSourceGroups(std::vector<int>(sizes, sizes + total));
}

bool KSSoundEngine::validGroup(int sourceGroupId) const
{
    return sourceGroupId >= 0 && sourceGroupId < static_cast<int>(_sourceGroups.size());
}

bool KSSoundEngine::ownsSource(ALuint sourceId) const
{
    for (int i = 0; i < _sourceTotal; ++i) {
        if (_sources[i].sourceId == sourceId)
            return true;
    }
    return false;
}

// Makes at most one round of the group, beginning at startIndex, and skips held sources. An
// interruptible group gives up the first source not held, even a playing one; a non-interruptible
// group gives up only one that is not playing. The caller must hold _mutexBufferLoad, as the
// search moves the group's indices.
uint32_t KSSoundEngine::getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (!validGroup(sourceGroupId))
        return KS_NO_SOURCE;
    KSSourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.totalSources == 0)
        return KS_NO_SOURCE;
    group.currentIndex = group.startIndex;
    do {
        const int32_t status = group.sourceStatuses[group.currentIndex];
        if ((status & 1) == 0) {
            const int sourceIndex = status >> 1;
            bool take = !group.nonInterruptible;
            if (!take) {
                ALint state = AL_INITIAL;
                alGetSourcei(_sources[sourceIndex].sourceId, AL_SOURCE_STATE, &state);
                take = state != AL_PLAYING;
            }
            if (take) {
                // The next search starts just past the source taken, which makes the rotation. In
                // a group of 3, taking entry 2 sets startIndex to (2 + 1) % 3 = 0.
                group.startIndex = (group.currentIndex + 1) % group.totalSources;
                return static_cast<uint32_t>(sourceIndex);
            }
        }
        // startIndex stays put during the search, so coming back to it means each entry has been
        // tried once.
        group.currentIndex = (group.currentIndex + 1) % group.totalSources;
    } while (group.currentIndex != group.startIndex);
    return KS_NO_SOURCE;
}

// Sets or clears bit 0 and leaves the source index in the upper bits: source 5 is stored as 10
// when free and 11 when held. An index belongs to one group at most, so the first match ends the
// search; an index in no group changes nothing.
void KSSoundEngine::lockSource(int sourceIndex, bool lock)
{
    for (KSSourceGroup& group : _sourceGroups) {
        for (int32_t& status : group.sourceStatuses) {
            if ((status >> 1) == sourceIndex) {
                status = lock ? (status | 1) : (status & ~1);
                return;
            }
        }
    }
}

// ---- playing

bool KSSoundEngine::loaded(int soundId) const
{
    // Reads the table without locking, so callers take _mutexBufferLoad first.
    return soundId >= 0 && soundId < static_cast<int>(_buffers.size())
        && _buffers[soundId].bufferState == KSBufferInfo::kLoaded;
}

uint32_t KSSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    Lock lock(_mutexBufferLoad);
    // A group's enabled flag means silenced, hence the refusal when it is true. An id outside the
    // groups passes this test and ends as KS_NO_SOURCE in the search below.
    if (!_enabled || !_functioning || !loaded(soundId)
        || (validGroup(sourceGroupId) && _sourceGroups[sourceGroupId].enabled))
        return KS_SOUND_REFUSED;
    const uint32_t sourceIndex = getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == KS_NO_SOURCE)
        return KS_NO_SOURCE;

    KSSourceInfo& source = _sources[sourceIndex];
    const ALuint bufferId = _buffers[soundId].bufferId;
    alGetError();
    ALint state = AL_INITIAL;
    alGetSourcei(source.sourceId, AL_SOURCE_STATE, &state);
    // OpenAL rejects a buffer change on a playing source, so the sound being cut off is stopped
    // before the new buffer goes on.
    if (state == AL_PLAYING)
        alSourceStop(source.sourceId);
    alSourcei(source.sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
    alSourcef(source.sourceId, AL_PITCH, pitch);
    alSourcei(source.sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.sourceId, AL_GAIN, gain);
    alSource3f(source.sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    // Clears errors left by the settings above, so that the code recorded next tells of
    // alSourcePlay alone.
    alGetError();
    alSourcePlay(source.sourceId);

    recordError();
    if (_lastErrorCode == AL_NO_ERROR) {
        // unloadBuffer finds the sources it must detach through this field.
        source.attachedBufferId = bufferId;
        return source.sourceId;
    }
    if (!alcGetCurrentContext())
        KSNotificationCenter::defaultCenter().postNotification(kKSN_BadAlContext);
    return KS_NO_SOURCE;
}

KSSoundSource* KSSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!_functioning)
        return nullptr;
    Lock lock(_mutexBufferLoad);
    const uint32_t sourceIndex = getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == KS_NO_SOURCE)
        return nullptr;
    const int index = static_cast<int>(sourceIndex);
    auto* soundSource = new KSSoundSource(_sources[index].sourceId, index, this);
    // Registering and locking come before the attach, so that a failed attach is undone by
    // release() alone: the destructor calls soundSourcePreRelease, which reverses both. That call
    // takes the lock again on this thread, which the recursive mutex allows.
    _soundSources.insert(soundSource);
    lockSource(index, true);
    if (!soundSourceAttachToBuffer(soundSource, soundId)) {
        soundSource->release();
        return nullptr;
    }
    // An OpenAL source keeps the settings of whatever it played last, so a newly held one is put
    // back to neutral values.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    return autoreleased(soundSource);
}

// Takes the lock itself because KSSoundSource::setSoundId also calls it directly. On failure the
// source's _soundId and attachedBufferId keep their earlier values.
bool KSSoundEngine::soundSourceAttachToBuffer(KSSoundSource* soundSource, int soundId)
{
    Lock lock(_mutexBufferLoad);
    if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()))
        return false;
    const ALuint sourceId = soundSource->_sourceId;
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourceStop(sourceId);
    alGetError();
    alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(_buffers[soundId].bufferId));
    recordError();
    if (_lastErrorCode != AL_NO_ERROR)
        return false;
    _sources[soundSource->_sourceIndex].attachedBufferId = _buffers[soundId].bufferId;
    soundSource->_soundId = soundId;
    return true;
}

// Called from the KSSoundSource destructor. The source is not stopped, so a sound still playing
// runs on until it ends or the group hands the source out again.
void KSSoundEngine::soundSourcePreRelease(KSSoundSource* soundSource)
{
    Lock lock(_mutexBufferLoad);
    _soundSources.erase(soundSource);
    lockSource(soundSource->_sourceIndex, false);
}

void KSSoundEngine::stopSound(ALuint sourceId)
{
    if (!_functioning || !ownsSource(sourceId))
        return;
    alSourceStop(sourceId);
    // The error is cleared without being recorded, so lastErrorCode() keeps the result of an
    // earlier operation.
    alGetError();
}

void KSSoundEngine::pauseSound(ALuint sourceId)
{
    if (!_functioning || !ownsSource(sourceId))
        return;
    alSourcePause(sourceId);
    alGetError();
}

void KSSoundEngine::resumeSound(ALuint sourceId)
{
    if (!_functioning || !ownsSource(sourceId))
        return;
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // alSourcePlay would restart a playing source from its beginning and start a stopped one
    // afresh, so the state is checked first.
    if (state == AL_PAUSED)
        alSourcePlay(sourceId);
    alGetError();
}

// Reaches held sources too, as it walks the source table and not the groups. With no sources it
// does nothing but clear the error.
void KSSoundEngine::stopAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        alSourceStop(_sources[i].sourceId);
    alGetError();
}

void KSSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        pauseSound(_sources[i].sourceId);
}

// Nothing records which sounds pauseAllSounds paused, so a sound paused on its own earlier resumes
// here as well.
void KSSoundEngine::resumeAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        resumeSound(_sources[i].sourceId);
}

void KSSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!_functioning || !validGroup(sourceGroupId))
        return;
    // The shift drops the held bit, so sources held by a KSSoundSource are stopped along with the
    // rest.
    for (int32_t status : _sourceGroups[sourceGroupId].sourceStatuses)
        alSourceStop(_sources[status >> 1].sourceId);
    alGetError();
}

void KSSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (validGroup(sourceGroupId))
        _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void KSSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (!validGroup(sourceGroupId))
        return;
    // The flag is set before the stop, so that playSound already refuses the group when its sounds
    // end. Clearing it restarts nothing.
    _sourceGroups[sourceGroupId].enabled = enabled;
    if (enabled)
        stopSourceGroup(sourceGroupId);
}

bool KSSoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    return validGroup(sourceGroupId) && _sourceGroups[sourceGroupId].enabled;
}

// ---- buffers

bool KSSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    // Decoding happens before any lock is taken, so a long file does not hold up playSound; only
    // the upload does.
    const std::optional<host::PcmAudio> audio = KSLoadAudioData(KSUtilities::fullPathFromRelativePath(filePath));
    if (!audio) {
        // The slot records the failure, as an upload of no data does.
        return loadBufferFromData(soundId, nullptr, 0, 0, 0);
    }
    return loadBufferFromData(soundId, audio->data.data(), KSOpenALFormat(*audio),
                              static_cast<ALsizei>(audio->data.size()), audio->sampleRate);
}

bool KSSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq)
{
    Lock lock(_mutexBufferLoad);
    if (soundId < 0 || !_functioning)
        return false;
    if (soundId >= static_cast<int>(_buffers.size())) {
        // Growth is rounded up to whole steps of 16. With 64 slots, id 70 needs 7 more and gets (7
        // + 15) / 16 * 16 = 16, making 80; id 85 needs 22 and gets 32.
        const int needed = soundId + 1 - static_cast<int>(_buffers.size());
        const int increment = (needed + kBufferGrowStep - 1) / kBufferGrowStep * kBufferGrowStep;
        if (!resizeBuffers(increment))
            return false;
    }
    // Tested after the growth, because the slot must exist to record the failure.
    if (!soundData) {
        _buffers[soundId].bufferState = KSBufferInfo::kFailed;
        return false;
    }
    // A loaded or failed slot gets a new buffer first, which also stops sources playing the old
    // one. A slot that failed earlier can therefore be loaded again.
    if (_buffers[soundId].bufferState != KSBufferInfo::kEmpty && !unloadBuffer(soundId))
        return false;

    // This reference is taken only now, since resizeBuffers may have moved the table.
    KSBufferInfo& slot = _buffers[soundId];
    alGetError();
    // alBufferData copies the samples, so the caller may free its data once this returns.
    alBufferData(slot.bufferId, format, soundData, size, freq);
    recordError();
    if (_lastErrorCode != AL_NO_ERROR) {
        slot.bufferState = KSBufferInfo::kFailed;
        return false;
    }
    slot.format = format;
    slot.sizeInBytes = size;
    slot.frequencyInHertz = freq;
    slot.bufferState = KSBufferInfo::kLoaded;
    return true;
}

// Empties the slot by deleting its buffer and generating another, so the id can be loaded again at
// once. Sources are detached first, as OpenAL will not delete an attached buffer. If either the
// delete or the generate fails, the slot is marked failed and false is returned.
bool KSSoundEngine::unloadBuffer(int soundId)
{
    Lock lock(_mutexBufferLoad);
    if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()))
        return false;
    KSBufferInfo& slot = _buffers[soundId];
    for (int i = 0; i < _sourceTotal; ++i) {
        KSSourceInfo& source = _sources[i];
        if (source.attachedBufferId != slot.bufferId)
            continue;
        alGetError();
        alSourceStop(source.sourceId);
        alSourcei(source.sourceId, AL_BUFFER, 0);
        recordError();
        if (_lastErrorCode == AL_NO_ERROR)
            source.attachedBufferId = 0;
    }
    alGetError();
    alDeleteBuffers(1, &slot.bufferId);
    recordError();
    if (_lastErrorCode != AL_NO_ERROR) {
        slot.bufferState = KSBufferInfo::kFailed;
        return false;
    }
    alGenBuffers(1, &slot.bufferId);
    recordError();
    if (_lastErrorCode != AL_NO_ERROR) {
        slot.bufferState = KSBufferInfo::kFailed;
        return false;
    }
    slot.bufferState = KSBufferInfo::kEmpty;
    return true;
}

void KSSoundEngine::loadBuffersAsynchronously(const std::vector<KSBufferLoadRequest>& loadRequests)
{
    // The lock covers both the progress reset and the growth of _loaderThreads. The lambda owns
    // the loader, which thus lives as long as its thread; the thread object stays in the list
    // until the destructor joins it.
    std::lock_guard lock(_asynchLoadLock);
    _asynchLoadProgress = 0.0f;
    _loaderThreads.emplace_back([loader = KSAsynchBufferLoader(loadRequests, this)]() mutable { loader.main(); });
}

bool KSSoundEngine::validateBufferId(int soundId) const
{
    Lock lock(_mutexBufferLoad);
    return loaded(soundId);
}

float KSSoundEngine::bufferDurationInSeconds(int soundId) const
{
    Lock lock(_mutexBufferLoad);
    if (!loaded(soundId))
        return -1.0f;
    const KSBufferInfo& slot = _buffers[soundId];
    // Bytes divided by bytes per frame and by frames per second: 176400 bytes of 16-bit stereo at
    // 44100 Hz give 0.25 * 176400 / 44100 = 1 second.
    return durationFactor(slot.format) * static_cast<float>(slot.sizeInBytes) / static_cast<float>(slot.frequencyInHertz);
}

int32_t KSSoundEngine::bufferSizeInBytes(int soundId) const
{
    Lock lock(_mutexBufferLoad);
    return loaded(soundId) ? _buffers[soundId].sizeInBytes : -1;
}

int32_t KSSoundEngine::bufferFrequencyInHertz(int soundId) const
{
    Lock lock(_mutexBufferLoad);
    return loaded(soundId) ? _buffers[soundId].frequencyInHertz : -1;
}

int32_t KSSoundEngine::bufferTotal() const
{
    Lock lock(_mutexBufferLoad);
    // Counts slots, including empty and failed ones, so it starts at 64 and grows with the highest
    // id loaded.
    return static_cast<int32_t>(_buffers.size());
}

// ---- gain, mute and enable

float KSSoundEngine::masterGain() const
{
    if (_mute)
        return _preMuteGain;
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void KSSoundEngine::setMasterGain(float gain)
{
    // Writing to the listener here would make a muted engine audible, so the value waits in
    // _preMuteGain until setMute(false).
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
}

void KSSoundEngine::setMute(bool mute)
{
    // Muting twice must do nothing: a second pass would read the listener's 0 into _preMuteGain
    // and lose the gain to restore.
    if (mute == _mute)
        return;
    if (mute) {
        alGetListenerf(AL_GAIN, &_preMuteGain);
        _mute = true;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        // _mute is cleared first, or setMasterGain would only store the value. A gain of 0.8
        // becomes 0 on muting and 0.8 again here.
        _mute = false;
        setMasterGain(_preMuteGain);
    }
}

void KSSoundEngine::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    // Sounds stopped here do not come back when the engine is enabled again.
    if (!enabled)
        stopAllSounds();
}

} // namespace kiln
