/*
 * Holds the process's one manager: the variants of each id, the two volumes and their enabled
 * flags. Loading fills the tables through AddSound and AddMusic, which announce each entry to the
 * implementation; a play request then picks a variant and passes a pointer to it. The manager owns
 * the entries, so they must outlive the implementation that keeps those pointers. The volume
 * setters keep the flags in step and pause or resume what is playing.
 */
#include "Audio/AudioManager.h"

#include "Audio/AudioManagerImplApple.h"
#include "Audio/ORVSimpleAudioEngine.h"
#include "Data/TableReader.h"
#include "Helpers/GameRandom.h"
#include "Settings/Settings.h"
#include "kiln/base/Log.h"

namespace {

AudioManager* gAudioManager = nullptr;

} // namespace

AudioManager::AudioManager(AudioManagerImpl* implementation)
    : mImplementation(implementation)
{
}

AudioManager::~AudioManager()
{
    // The platform goes first: it holds pointers to the entries.
    mImplementation.reset();
}

void AudioManager::create()
{
    if (gAudioManager)
        return;
    createWithImplementation(new AudioManagerImplApple());
}

void AudioManager::createWithImplementation(AudioManagerImpl* implementation)
{
    if (gAudioManager) {
        // The caller has handed the object over, so it is freed even when a manager already exists
        // and it goes unused.
        delete implementation;
        return;
    }
    gAudioManager = new AudioManager(implementation);
    // The global is set before the levels are applied, because AudioManagerImplApple reads them
    // back through getInstance. A level equal to the initial 1.0 returns early in its setter and
    // makes no call to the implementation.
    if (const Settings* settings = Settings::getInstance()) {
        gAudioManager->SetMusicVolume(settings->mfMusicLevel);
        gAudioManager->SetSoundVolume(settings->mfSfxLevel);
    }
}

AudioManager* AudioManager::getInstance()
{
    return gAudioManager;
}

void AudioManager::destroy()
{
    if (!gAudioManager)
        return;
    delete gAudioManager;
    gAudioManager = nullptr;
    // What playing opened goes with us, the platform side first (its music
    // updater stopped above): the effects' buffers, then the engine's audio
    // manager, whose sound engine closes the OpenAL context and device.
    ORVSimpleAudioEngine::end();
}

void AudioManager::AddSound(int id, const std::string& fileName, float volume)
{
    if (fileName.empty() || fileName == "0" || id < 1 || id > kMaxSoundId)
        return;
    auto& variants = mSounds[id];
    // Each entry has its own allocation, so the pointers given to the implementation stay valid
    // when the vector grows.
    variants.push_back(std::make_unique<AudioData>(fileName + ".aac", volume));
    if (mImplementation)
        mImplementation->OnSoundAdded(variants.back().get());
}

void AudioManager::AddMusic(int id, const std::string& fileName, float volume)
{
    if (id < 1 || id > kMaxMusicId)
        return;
    auto& variants = mMusic[id];
    variants.push_back(std::make_unique<AudioData>(fileName + ".aac", volume));
    if (mImplementation)
        mImplementation->OnMusicAdded(variants.back().get());
}

// After the row "5,click,80", a row "6" adds click at 80 under id 6, and a row "6,snap" adds snap
// at 80.
int AudioManager::LoadTable(const std::string& resourcePath, bool music)
{
    // What a short row repeats: the previous row's cells.
    int id = 0;
    std::string name;
    float volume = 100.f;
    int added = 0;
    const std::vector<std::string> rows = SplitRows(ReadFileToString(resourcePath));
    for (size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> cells;
        SplitTokens(',', rows[i], cells);
        if (cells.empty())
            continue;
        // The cells are parsed into copies, so a rejected row leaves the values that later short
        // rows repeat as they were.
        int rowId = id;
        float rowVolume = volume;
        if (!ParseStrictInt(cells[0], rowId) || (cells.size() > 2 && !ParseStrictFloat(cells[2], rowVolume))) {
            kiln::log("AudioManager: %s row %zu is not an id, a file and a volume; skipped", resourcePath.c_str(), i);
            continue;
        }
        id = rowId;
        if (cells.size() > 1)
            name = cells[1];
        volume = rowVolume;
        // This lookup creates an empty list for an id not yet in the table. If the row is then
        // refused, for instance for an id out of range, the size has not grown and the empty list
        // is erased below, so refused ids leave no key behind.
        const size_t before = (music ? mMusic : mSounds)[id].size();
        if (music)
            AddMusic(id, name, volume);
        else
            AddSound(id, name, volume);
        auto& table = music ? mMusic : mSounds;
        if (table[id].size() > before)
            ++added;
        else if (table[id].empty())
            table.erase(id);
    }
    return added;
}

int AudioManager::LoadSoundTable(const std::string& resourcePath)
{
    return LoadTable(resourcePath, false);
}

int AudioManager::LoadMusicTable(const std::string& resourcePath)
{
    return LoadTable(resourcePath, true);
}

AudioData* AudioManager::Pick(Variants& table, int id)
{
    auto it = table.find(id);
    if (it == table.end() || it->second.empty())
        return nullptr;
    // One variant is no choice: taking a draw for it would only shift what
    // the game's chance deals next, so that every sound file added or taken
    // away moved the boards.
    if (it->second.size() == 1)
        return it->second.front().get();
    // The draw is reduced to an index by the remainder: with three variants, a draw of 7 picks
    // index 1.
    return it->second[static_cast<size_t>(GameRandom::Next() % static_cast<int>(it->second.size()))].get();
}

AudioData* AudioManager::PickSoundVariant(int id)
{
    return Pick(mSounds, id);
}

AudioData* AudioManager::PickMusicVariant(int id)
{
    return Pick(mMusic, id);
}

// Null for an id without entries. The result points into the manager's own table, so variants
// added later show through it and it must not be kept past destroy.
const std::vector<std::unique_ptr<AudioData>>* AudioManager::SoundVariants(int id) const
{
    auto it = mSounds.find(id);
    return it == mSounds.end() ? nullptr : &it->second;
}

const std::vector<std::unique_ptr<AudioData>>* AudioManager::MusicVariants(int id) const
{
    auto it = mMusic.find(id);
    return it == mMusic.end() ? nullptr : &it->second;
}

void AudioManager::PlaySoundIfAny(int id)
{
    if (AudioManager* audio = getInstance())
        audio->PlaySound(id);
}

int AudioManager::PlaySound(int id, bool loop, float unused, float pitch)
{
    if (!mImplementation)
        return -1;
    AudioData* variant = PickSoundVariant(id);
    if (!variant)
        return -1;
    // A one-shot is dropped while sound is off, for it could only be heard late. The pick above
    // comes first on purpose of order: an id with several variants takes its draw from the game's
    // chance whether sound is on or off.
    if (!mSoundEnabled && !loop)
        return -1;
    // A loop started while sound is off starts paused and is heard once
    // sound comes back.
    return static_cast<int>(mImplementation->PlaySoundFile(variant, loop, !mSoundEnabled, unused, pitch));
}

void AudioManager::PlayMusic(int id, bool crossFade, bool loop)
{
    if (!mImplementation)
        return;
    AudioData* variant = PickMusicVariant(id);
    if (!variant)
        return;
    // Unlike a one-shot sound, a music request goes on to the implementation even while music is
    // off, with its pause flag set.
    mImplementation->PlayMusic(variant, crossFade, !mMusicEnabled, loop);
}

void AudioManager::StopSound(int id)
{
    auto it = mSounds.find(id);
    if (it == mSounds.end() || !mImplementation)
        return;
    // Which variant a play picked is not remembered here, so every variant of the id is stopped.
    for (const auto& variant : it->second)
        mImplementation->StopSound(variant.get());
}

bool AudioManager::IsSoundPlaying(int id)
{
    auto it = mSounds.find(id);
    if (it == mSounds.end() || !mImplementation)
        return false;
    for (const auto& variant : it->second)
        if (mImplementation->IsSoundPlaying(variant.get()))
            return true;
    return false;
}

void AudioManager::StopAllSounds()
{
    if (mImplementation)
        mImplementation->StopAllSounds();
}

void AudioManager::SetSoundVolume(float volume)
{
    if (volume == mSoundVolume)
        return;
    // A negative volume matches neither test and leaves the flag as it was; AudioManagerImplApple
    // counts such a level as 0.
    if (volume > 0.f)
        mSoundEnabled = true;
    else if (volume == 0.f)
        mSoundEnabled = false;
    // Stored before the implementation is called, since ApplySoundVolume takes no argument and the
    // Apple side reads this field back through the manager.
    mSoundVolume = volume;
    if (!mImplementation)
        return;
    mImplementation->ApplySoundVolume();
    if (mSoundEnabled)
        mImplementation->ResumeLoopingSounds();
    else
        mImplementation->PauseLoopingSounds();
}

void AudioManager::SetMusicVolume(float volume)
{
    if (volume == mMusicVolume)
        return;
    if (volume > 0.f)
        mMusicEnabled = true;
    else if (volume == 0.f)
        mMusicEnabled = false;
    // The same order as for sound: ApplyMusicVolume reads the new level back from here.
    mMusicVolume = volume;
    if (!mImplementation)
        return;
    mImplementation->ApplyMusicVolume();
    if (mMusicEnabled)
        mImplementation->ResumeMusic();
    else
        mImplementation->PauseMusic();
}
