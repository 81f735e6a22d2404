/*
 * Plays effects and music through the sound engine and keeps its own record of the effects it
 * started: by instance id, by entry, and the loops apart. These three containers must change
 * together, which Unrecord and StopAllSounds see to. A one-shot leaves the record through a timer
 * on the music updater; a loop stays until it is stopped or its id is handed out again. Music is a
 * single current entry, and a cross-fade runs on the updater, which gets FinishCrossFade as its
 * callback.
 */
#include "Audio/AudioManagerImplApple.h"

#include <algorithm>

#include "Audio/AudioData.h"
#include "Audio/AudioManager.h"
#include "Audio/KilnSoundORVSimpleAudioEngine.h"
#include "Audio/MusicUpdater.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/platform/ios/KSSoundEngine.h"

namespace {

constexpr float kCrossFadeSeconds = 1.0f;

KilnSound::ORVSimpleAudioEngine* engine()
{
    return KilnSound::ORVSimpleAudioEngine::getInstance();
}

// Without a manager the level is full, and a negative level counts as 0.
float soundVolume()
{
    const AudioManager* manager = AudioManager::getInstance();
    return manager ? std::max(manager->GetSoundVolume(), 0.f) : 1.f;
}

float musicVolume()
{
    const AudioManager* manager = AudioManager::getInstance();
    return manager ? std::max(manager->GetMusicVolume(), 0.f) : 1.f;
}

bool isNoSoundMarker(unsigned id)
{
    return id == kiln::KS_SOUND_REFUSED || id == kiln::KS_NO_SOURCE;
}

} // namespace

AudioManagerImplApple::AudioManagerImplApple()
{
    mMusicUpdater = MusicUpdater::create([this] { FinishCrossFade(); });
}

AudioManagerImplApple::~AudioManagerImplApple()
{
    if (mMusicUpdater) {
        // The updater's callback and the one-shot timers capture this object. Releasing alone
        // would not end them if something else still held the updater, so it is shut down first.
        mMusicUpdater->Shutdown();
        mMusicUpdater->release();
        mMusicUpdater = nullptr;
    }
}

// "click.aac" becomes "click.wav". A name with another extension, or one that is nothing but the
// extension, comes back unchanged.
std::string AudioManagerImplApple::PlatformFileName(const std::string& tableFile)
{
    for (const char* extension : {".aac", ".caf"}) {
        const std::string ext = extension;
        if (tableFile.size() > ext.size() && tableFile.ends_with(ext))
            return tableFile.substr(0, tableFile.size() - ext.size()) + ".wav";
    }
    return tableFile;
}

void AudioManagerImplApple::FinishCrossFade()
{
    engine()->SetCurrentMusicToOpposite();
}

unsigned AudioManagerImplApple::PlaySoundFile(AudioData* entry, bool loop, bool muted, float, float pitch)
{
    if (!entry)
        return kiln::KS_SOUND_REFUSED;
    // The sound level is the engine's master gain (ApplySoundVolume); taking
    // it into each effect's gain as well would apply the player's level twice
    // (half the level would sound at a quarter).
    const float gain = std::max(entry->volume, 0.f) / 100.f;
    // Table volumes are percentages: 80 gives a gain of 0.8, and a negative one gives 0.
    const unsigned id = engine()->playEffect("Sfx/" + PlatformFileName(entry->file), loop, pitch, 0.f, gain);
    // "No sound" markers are answers, not instances: recording one would
    // make every later failure of any sound look like a playing instance.
    if (isNoSoundMarker(id))
        return id;

    // A source id OpenAL hands out again belongs to the new instance now.
    Unrecord(id);
    const uint64_t serial = mNextSerial++;
    mEntryByInstance[id] = Instance{entry, serial};
    mInstancesByEntry[entry].insert(id);

    // A muted loop is recorded before it is paused, so ResumeLoopingSounds can find it later.
    if (loop) {
        mLoopingInstances.insert(id);
        if (muted)
            engine()->pauseEffect(id);
    } else if (mMusicUpdater) {
        const float duration = engine()->getEffectDuration(id);
        auto forget = kiln::CallFunc::create([this, id, serial] { Forget(id, serial); });
        mMusicUpdater->runAction(
            kiln::Sequence::create(kiln::DelayTime::create(std::max(duration, 0.f)), forget, nullptr));
    }
    return id;
}

// The serial guards against reused ids. Say id 7 starts with serial 1, is stopped, and is handed
// out again with serial 2: the first timer still fires, finds serial 2 under id 7 and leaves the
// new instance alone.
void AudioManagerImplApple::Forget(unsigned effectId, uint64_t serial)
{
    auto it = mEntryByInstance.find(effectId);
    if (it == mEntryByInstance.end() || it->second.serial != serial)
        return;
    Unrecord(effectId);
}

void AudioManagerImplApple::Unrecord(unsigned effectId)
{
    auto it = mEntryByInstance.find(effectId);
    if (it == mEntryByInstance.end())
        return;
    // Copied out because the erase on the next line invalidates the iterator.
    AudioData* entry = it->second.entry;
    mEntryByInstance.erase(it);
    auto instances = mInstancesByEntry.find(entry);
    if (instances != mInstancesByEntry.end()) {
        instances->second.erase(effectId);
        // An empty set must not stay behind: IsSoundPlaying takes the mere presence of the entry
        // as playing.
        if (instances->second.empty())
            mInstancesByEntry.erase(instances);
    }
    mLoopingInstances.erase(effectId);
}

void AudioManagerImplApple::StopSound(AudioData* entry)
{
    auto it = mInstancesByEntry.find(entry);
    if (it == mInstancesByEntry.end())
        return;
    // The loop needs a copy, since Unrecord erases from the original set and removes it altogether
    // with its last id.
    const std::set<unsigned> instances = it->second;
    for (unsigned id : instances) {
        engine()->stopEffect(id);
        Unrecord(id);
    }
}

void AudioManagerImplApple::StopSoundInstance(unsigned effectId)
{
    engine()->stopEffect(effectId);
    // Only this instance: the entry's other instances still play.
    Unrecord(effectId);
}

void AudioManagerImplApple::StopAllSounds()
{
    for (const auto& [id, instance] : mEntryByInstance)
        engine()->stopEffect(id);
    // Nothing plays any more: a looping instance has no timer that would
    // ever forget it.
    mEntryByInstance.clear();
    mInstancesByEntry.clear();
    mLoopingInstances.clear();
}

void AudioManagerImplApple::PlayMusic(AudioData* entry, bool crossFade, bool pauseOnStart, bool loop)
{
    if (!entry)
        return;
    // Here the player's level is part of the volume, unlike for effects: an entry at 50 percent
    // with the level at 0.5 gives 0.25.
    const float target = entry->volume / 100.f * musicVolume();
    // The same name by hash means the music plays on without a restart and only its volume
    // changes. The entry is still replaced, so that ApplyMusicVolume goes by the new variant's
    // volume from then on.
    if (mCurrentMusic && mCurrentMusic->nameHash == entry->nameHash) {
        engine()->SetCurrentMusicVolume(target);
        mCurrentMusic = entry;
        return;
    }
    const std::string path = "Music/" + PlatformFileName(entry->file);
    if (crossFade && mCurrentMusic && mMusicUpdater) {
        const float from = engine()->GetCurrentMusicVolume();
        engine()->playNextMusic(path, loop, pauseOnStart);
        engine()->SetNextMusicVolume(target);
        mMusicUpdater->Start(from, target, kCrossFadeSeconds);
    } else {
        engine()->SetCurrentMusicVolume(target);
        // The first music, or a direct change, always loops.
        engine()->playBackgroundMusic(path, true);
    }
    mCurrentMusic = entry;
}

void AudioManagerImplApple::StopMusic(AudioData* entry)
{
    engine()->stopBackgroundMusic();
    if (mCurrentMusic == entry)
        mCurrentMusic = nullptr;
}

void AudioManagerImplApple::StopAllMusic()
{
    engine()->stopAllMusic();
    mCurrentMusic = nullptr;
}

void AudioManagerImplApple::ApplyMusicVolume()
{
    // With no current music there is nothing to set; PlayMusic works the level in when it starts
    // one.
    if (mCurrentMusic)
        engine()->SetCurrentMusicVolume(mCurrentMusic->volume / 100.f * musicVolume());
}

void AudioManagerImplApple::ApplySoundVolume()
{
    engine()->setEffectsVolume(soundVolume());
}

// Answers from the record, not from the engine: a one-shot counts until its timer fires, and a
// paused loop counts as playing too.
bool AudioManagerImplApple::IsSoundPlaying(AudioData* entry)
{
    return mInstancesByEntry.count(entry) != 0;
}

void AudioManagerImplApple::ResumeMusic()
{
    engine()->resumeBackgroundMusic();
}

void AudioManagerImplApple::PauseMusic()
{
    engine()->pauseBackgroundMusic();
}

// Only loops are paused. A one-shot already started runs on, and its timer takes it out of the
// record.
void AudioManagerImplApple::PauseLoopingSounds()
{
    for (unsigned id : mLoopingInstances)
        engine()->pauseEffect(id);
}

// The set also holds loops that were started paused while sound was off; this is where they are
// first heard.
void AudioManagerImplApple::ResumeLoopingSounds()
{
    for (unsigned id : mLoopingInstances)
        engine()->resumeEffect(id);
}

void AudioManagerImplApple::PauseAllSounds()
{
    engine()->pauseAllEffects();
}

void AudioManagerImplApple::ResumeAllSounds()
{
    engine()->resumeAllEffects();
}
