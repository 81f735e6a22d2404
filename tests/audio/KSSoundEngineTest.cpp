/*
 * Drives the sound engine, its sound sources, the buffer manager and the bundle path lookup, then
 * reads the results back through OpenAL itself. The handle of a started sound is the OpenAL source
 * name, so a test can pass it straight to alGetSource calls or sourceState. Most tests share one
 * fixture that builds a fresh engine with a short beep in slot 0. A play request ends as such a
 * handle, as KS_SOUND_REFUSED or as KS_NO_SOURCE, and many tests turn on which of the three comes
 * back.
 */
#include "kiln/platform/ios/KSSoundEngine.h"

#include <atomic>
#include <set>

#include "SoundFixtures.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KSAsynchBufferLoader.h"
#include "kiln/platform/ios/KSBufferManager.h"
#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/ios/KSSoundSource.h"
#include "kiln/platform/ios/KSUtilities.h"

using namespace kiln;
using namespace soundtest;

namespace {

// Owns one engine per test. Slot 0 is loaded before the test body runs, so tests that load more
// files use other ids.
class SoundEngineTest : public SoundFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because wav() below writes into the folder it provides.
        SoundFolderTest::SetUp();
        _engine = new KSSoundEngine();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs against
        // an engine without a working context.
        ASSERT_TRUE(_engine->functioning());
        // Mono, 16 bits, 2205 frames at 22050 Hz, which is 0.1 seconds. That is why sounds that
        // must still be playing when checked are looped.
        _beep = wav("beep.wav", {1, 16, 22050, 2205});
        ASSERT_TRUE(_engine->loadBuffer(0, _beep));
    }
    void TearDown() override
    {
        // Autoreleased sound sources are dropped while the engine they came from still exists.
        // Reversing this would make ordinary tests depend on sources outliving their engine, which
        // has a test of its own.
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Observers are registered under this fixture's address, so they have to go before the
        // fixture is destroyed.
        KSNotificationCenter::defaultCenter().removeObserver(this);
        safeRelease(_engine);
    }

    // Looping, so that it is still playing when looked at.
    uint32_t playLooping(int group = 0) { return _engine->playSound(0, group, 1.0f, 0.0f, 1.0f, true); }

    KSSoundEngine* _engine = nullptr;
    std::string _beep;
};

TEST_F(SoundEngineTest, StartsWithOneGroupOfEveryUsableSource)
{
    EXPECT_EQ(_engine->sourceTotal(), KSSoundEngine::kMaxSources);
    ASSERT_EQ(_engine->sourceGroupTotal(), 1);
    EXPECT_EQ(_engine->sourceGroups()[0].totalSources, KSSoundEngine::kMaxSources);
    EXPECT_EQ(_engine->bufferTotal(), 64);
    EXPECT_TRUE(_engine->enabled());
    EXPECT_FALSE(_engine->mute());
    EXPECT_TRUE(_engine->getGainWorks());
    // The engine's context must be the current one, since the tests' own al calls act on whichever
    // context is current.
    EXPECT_EQ(alcGetCurrentContext(), _engine->openALContext());
}

// Checks size, rate and length for each mix of mono or stereo and 8 or 16 bits. Length depends on
// all of them: 44100 bytes last 1 second as 16-bit mono at 22050 Hz but 0.25 seconds as 16-bit
// stereo at 44100 Hz.
TEST_F(SoundEngineTest, LoadedBuffersReportTheirSizeRateAndLength)
{
    struct Case {
        const char* name;
        PcmFormat pcm;
        float seconds;
    };
    const Case cases[] = {
        {"m8.wav", {1, 8, 8000, 4000}, 0.5f},
        {"m16.wav", {1, 16, 22050, 22050}, 1.0f},
        {"s8.wav", {2, 8, 11025, 2205}, 0.2f},
        {"s16.wav", {2, 16, 44100, 11025}, 0.25f},
    };
    // Slot 0 already holds the beep, so the four cases take ids 1 to 4.
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(_engine->loadBuffer(id, wav(c.name, c.pcm)));
        EXPECT_TRUE(_engine->validateBufferId(id));
        // Frames times channels times bytes per sample. For s8.wav that is 2205 * 2 * 8 / 8 = 4410
        // bytes.
        EXPECT_EQ(_engine->bufferSizeInBytes(id), c.pcm.frames * c.pcm.channels * c.pcm.bits / 8);
        EXPECT_EQ(_engine->bufferFrequencyInHertz(id), c.pcm.rate);
        EXPECT_FLOAT_EQ(_engine->bufferDurationInSeconds(id), c.seconds);
        ++id;
    }
    // 44100 frames of 2 channels with 2 bytes each make 176400 bytes, exactly one second.
    const std::vector<uint8_t> second(176400, 0);
    ASSERT_TRUE(_engine->loadBufferFromData(9, second.data(), AL_FORMAT_STEREO16, 176400, 44100));
    EXPECT_FLOAT_EQ(_engine->bufferDurationInSeconds(9), 1.0f);
    // Covers a negative id, an empty slot inside the table (10), the first id past its 64 slots,
    // and one far beyond. Each query answers -1 for all of them.
    for (int invalid : {-1, 10, 64, 5000}) {
        EXPECT_FLOAT_EQ(_engine->bufferDurationInSeconds(invalid), -1.0f) << invalid;
        EXPECT_EQ(_engine->bufferSizeInBytes(invalid), -1) << invalid;
        EXPECT_EQ(_engine->bufferFrequencyInHertz(invalid), -1) << invalid;
    }
}

// Id 64 needs 65 slots, so the table goes from 64 to 80. Id 100 needs 101, and 96 would be one
// step too few, so it goes on to 112.
TEST_F(SoundEngineTest, TheBufferTableGrowsInStepsOfSixteen)
{
    ASSERT_TRUE(_engine->loadBuffer(64, _beep));
    EXPECT_EQ(_engine->bufferTotal(), 80);
    ASSERT_TRUE(_engine->loadBuffer(100, _beep));
    EXPECT_EQ(_engine->bufferTotal(), 112);
    EXPECT_TRUE(_engine->validateBufferId(64));
    // Growing adds empty slots, so a neighbour inside the table is still not a valid buffer.
    EXPECT_FALSE(_engine->validateBufferId(65));
    // A negative id is refused before it can change the table size.
    EXPECT_FALSE(_engine->loadBuffer(-1, _beep));
    EXPECT_EQ(_engine->bufferTotal(), 112);
}

TEST_F(SoundEngineTest, AFileThatCannotBeReadLeavesItsSlotUnplayable)
{
    // One hundred bytes of value 7 have no RIFF header, so the file exists but cannot be parsed as
    // a wave file.
    const std::string broken = file("broken.wav", std::vector<uint8_t>(100, 7));
    EXPECT_FALSE(_engine->loadBuffer(1, broken));
    EXPECT_FALSE(_engine->loadBuffer(2, (_dir.path() / "missing.wav").string()));
    EXPECT_FALSE(_engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 0, 22050));
    // The three failures (unparsable file, missing file, null data) must end alike: no valid
    // buffer, and a play refused because of the sound rather than for want of a source.
    for (int id : {1, 2, 3}) {
        EXPECT_FALSE(_engine->validateBufferId(id));
        EXPECT_EQ(_engine->playSound(id, 0, 1, 0, 1, false), KS_SOUND_REFUSED);
    }
    // The slot is usable again for a good file.
    EXPECT_TRUE(_engine->loadBuffer(1, _beep));
}

TEST_F(SoundEngineTest, PlayingSetsPitchPanGainAndLoopOnTheSource)
{
    const uint32_t handle = _engine->playSound(0, 0, 1.5f, -0.75f, 0.25f, true);
    // Both failure values are ruled out first, because the handle is used as an OpenAL source name
    // from here on.
    ASSERT_NE(handle, KS_SOUND_REFUSED);
    ASSERT_NE(handle, KS_NO_SOURCE);

    // Position starts at 1 on each axis so that the zeros expected for y and z must have come from
    // the query.
    ALfloat pitch = 0, gain = 0, x = 1, y = 1, z = 1;
    ALint looping = 0, buffer = 0;
    alGetSourcef(handle, AL_PITCH, &pitch);
    alGetSourcef(handle, AL_GAIN, &gain);
    alGetSource3f(handle, AL_POSITION, &x, &y, &z);
    alGetSourcei(handle, AL_LOOPING, &looping);
    alGetSourcei(handle, AL_BUFFER, &buffer);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    // Pan is carried by the x coordinate of the source position, with y and z left at 0.
    EXPECT_FLOAT_EQ(x, -0.75f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 0.0f);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_NE(buffer, 0);
    EXPECT_EQ(sourceState(handle), AL_PLAYING);
    EXPECT_EQ(_engine->lastErrorCode(), AL_NO_ERROR);
}

// When every source of an interruptible group is busy, the next play takes over the source started
// longest ago. With 32 sources, the 33rd sound gets the first handle back and the 34th the second.
TEST_F(SoundEngineTest, AFullGroupCutsOffTheSoundItStartedFirst)
{
    std::vector<uint32_t> handles;
    for (int i = 0; i < KSSoundEngine::kMaxSources; ++i)
        handles.push_back(playLooping());
    // As many distinct handles as plays shows that nothing was cut off before the group was full.
    EXPECT_EQ(std::set<uint32_t>(handles.begin(), handles.end()).size(), handles.size());

    const uint32_t thirtyThird = playLooping();
    EXPECT_EQ(thirtyThird, handles[0]);
    EXPECT_EQ(sourceState(thirtyThird), AL_PLAYING);
    EXPECT_EQ(playLooping(), handles[1]);
}

// Setting the flag turns the takeover of busy sources off: a full group answers KS_NO_SOURCE until
// one of its sounds stops. Two sources are enough to fill group 0.
TEST_F(SoundEngineTest, ANonInterruptibleGroupRefusesWhenAllItsSourcesPlay)
{
    ASSERT_TRUE(_engine->defineSourceGroups({2, 30}));
    _engine->setSourceGroupNonInterruptible(0, true);
    const uint32_t first = playLooping(0);
    const uint32_t second = playLooping(0);
    ASSERT_NE(first, second);

    EXPECT_EQ(playLooping(0), KS_NO_SOURCE);
    _engine->stopSound(second);
    // Only the stopped source is free, so its handle has to come back while the first sound plays
    // on.
    EXPECT_EQ(playLooping(0), second);
    EXPECT_EQ(sourceState(first), AL_PLAYING);
}

TEST_F(SoundEngineTest, GroupsNeverShareSources)
{
    ASSERT_TRUE(_engine->defineSourceGroups({3, 29}));
    std::set<uint32_t> small, large;
    // Ten plays wrap around the 3 sources of group 0 several times but fit within the 29 of group
    // 1, hence 3 and 10 distinct handles.
    for (int i = 0; i < 10; ++i) {
        small.insert(playLooping(0));
        large.insert(playLooping(1));
    }
    EXPECT_EQ(small.size(), 3u);
    EXPECT_EQ(large.size(), 10u);
    for (uint32_t handle : small)
        EXPECT_EQ(large.count(handle), 0u);
}

TEST_F(SoundEngineTest, GroupDefinitionsBeyondTheSourcesAreRefused)
{
    ASSERT_TRUE(_engine->defineSourceGroups({4, 4}));
    // 20 + 13 asks for 33 of 32 sources. The call fails as a whole and the earlier two groups stay
    // defined.
    EXPECT_FALSE(_engine->defineSourceGroups({20, 13}));
    EXPECT_EQ(_engine->sourceGroupTotal(), 2);
    // A negative size counts as 0, so 1 + 0 + 31 still fits. The empty group keeps its index,
    // which leaves the 31 sources in group 2.
    const int sizes[] = {1, -5, 31};
    ASSERT_TRUE(_engine->defineSourceGroups(sizes, 3));
    EXPECT_EQ(_engine->sourceGroups()[1].totalSources, 0);
    EXPECT_EQ(playLooping(1), KS_NO_SOURCE);
    EXPECT_NE(playLooping(2), KS_NO_SOURCE);
}

// Groups cut up one common set of sources, so a new division stops sounds started under the old
// one.
TEST_F(SoundEngineTest, RedefiningGroupsStopsWhatPlays)
{
    const uint32_t handle = playLooping();
    ASSERT_TRUE(_engine->defineSourceGroups({16, 16}));
    EXPECT_NE(sourceState(handle), AL_PLAYING);
}

TEST_F(SoundEngineTest, TheGroupFlagSilencesTheGroup)
{
    ASSERT_TRUE(_engine->defineSourceGroups({4, 4}));
    const uint32_t inZero = playLooping(0);
    const uint32_t inOne = playLooping(1);

    // True is the silencing value here: sounds playing in the group stop and new ones are refused,
    // while other groups carry on. Passing false lets the group play again.
    _engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(_engine->sourceGroupEnabled(0));
    EXPECT_EQ(sourceState(inZero), AL_STOPPED);
    EXPECT_EQ(sourceState(inOne), AL_PLAYING);
    EXPECT_EQ(playLooping(0), KS_SOUND_REFUSED);

    _engine->setSourceGroupEnabled(0, false);
    EXPECT_NE(playLooping(0), KS_SOUND_REFUSED);
}

// A bad sound gives KS_SOUND_REFUSED, whereas a good sound with a group index out of range gives
// KS_NO_SOURCE. Callers can tell the two apart, so each check must keep its own result.
TEST_F(SoundEngineTest, RefusalsAndMissingSources)
{
    struct Case {
        const char* what;
        int soundId;
        int group;
        uint32_t result;
    };
    const Case cases[] = {
        {"sound id below the table", -1, 0, KS_SOUND_REFUSED},
        {"sound id beyond the table", 5000, 0, KS_SOUND_REFUSED},
        {"empty slot", 7, 0, KS_SOUND_REFUSED},
        {"negative group", 0, -1, KS_NO_SOURCE},
        {"group beyond the table", 0, 1, KS_NO_SOURCE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_engine->playSound(c.soundId, c.group, 1, 0, 1, false), c.result) << c.what;
    EXPECT_FALSE(_engine->sourceGroupEnabled(9));
    // Group setters and stops with an index out of range have to return without effect; reaching
    // the lines below is the check.
    _engine->setSourceGroupEnabled(9, true);
    _engine->setSourceGroupNonInterruptible(-3, true);
    _engine->stopSourceGroup(9);

    const uint32_t playing = playLooping();
    // Disabling the engine stops what is playing as well as refusing new sounds. Enabling it again
    // is enough to play.
    _engine->setEnabled(false);
    EXPECT_EQ(sourceState(playing), AL_STOPPED);
    EXPECT_EQ(playLooping(), KS_SOUND_REFUSED);
    _engine->setEnabled(true);
    EXPECT_NE(playLooping(), KS_SOUND_REFUSED);
}

TEST_F(SoundEngineTest, StopPauseAndResumeByHandle)
{
    const uint32_t a = playLooping();
    const uint32_t b = playLooping();

    _engine->pauseSound(a);
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    _engine->resumeSound(a);
    EXPECT_EQ(sourceState(a), AL_PLAYING);
    _engine->stopSound(a);
    EXPECT_EQ(sourceState(a), AL_STOPPED);
    // Calling alSourcePlay on a stopped source would start it from the beginning, so resuming has
    // to look at the state first.
    _engine->resumeSound(a);
    EXPECT_EQ(sourceState(a), AL_STOPPED) << "only a paused sound resumes";

    _engine->pauseAllSounds();
    EXPECT_EQ(sourceState(b), AL_PAUSED);
    _engine->resumeAllSounds();
    EXPECT_EQ(sourceState(b), AL_PLAYING);
    // Sound a was stopped before the pause, so resuming everything must not bring it back.
    EXPECT_EQ(sourceState(a), AL_STOPPED);
    _engine->stopAllSounds();
    EXPECT_EQ(sourceState(b), AL_STOPPED);

    // Handles of sources that are not the engine's are left alone.
    for (uint32_t bogus : {KS_SOUND_REFUSED, KS_NO_SOURCE})
        _engine->stopSound(bogus);
    // A source made outside the engine, in the same context, stands for a real source name the
    // engine does not own.
    ALuint foreign = 0;
    alGenSources(1, &foreign);
    alSourcei(foreign, AL_BUFFER, 0);
    alSourcei(foreign, AL_LOOPING, AL_TRUE);
    const uint32_t loaded = playLooping();
    // The foreign source borrows the buffer of an engine sound, since it needs something attached
    // to be able to play.
    ALint buffer = 0;
    alGetSourcei(loaded, AL_BUFFER, &buffer);
    alSourcei(foreign, AL_BUFFER, buffer);
    alSourcePlay(foreign);
    _engine->stopSound(foreign);
    _engine->pauseSound(foreign);
    EXPECT_EQ(sourceState(foreign), AL_PLAYING);
    alSourceStop(foreign);
    // OpenAL refuses to delete a buffer that is attached to a source, so the borrowed one is let
    // go before the engine is torn down.
    alSourcei(foreign, AL_BUFFER, 0);
    alDeleteSources(1, &foreign);
}

TEST_F(SoundEngineTest, StoppingAGroupLeavesTheOthers)
{
    ASSERT_TRUE(_engine->defineSourceGroups({2, 2}));
    const uint32_t inZero = playLooping(0);
    const uint32_t inOne = playLooping(1);
    _engine->stopSourceGroup(0);
    EXPECT_EQ(sourceState(inZero), AL_STOPPED);
    EXPECT_EQ(sourceState(inOne), AL_PLAYING);
}

// Two sources share the buffer, and both must let go of it: OpenAL will not delete a buffer while
// any source has it attached.
TEST_F(SoundEngineTest, UnloadingABufferStopsAndDetachesItEverywhere)
{
    const uint32_t a = playLooping();
    const uint32_t b = playLooping();

    ASSERT_TRUE(_engine->unloadBuffer(0));

    for (uint32_t handle : {a, b}) {
        // Starts at -1 so that the 0 expected below, meaning no buffer, has to come from OpenAL.
        ALint buffer = -1;
        alGetSourcei(handle, AL_BUFFER, &buffer);
        EXPECT_NE(sourceState(handle), AL_PLAYING);
        EXPECT_EQ(buffer, 0);
    }
    EXPECT_FALSE(_engine->validateBufferId(0));
    EXPECT_EQ(playLooping(), KS_SOUND_REFUSED);
    EXPECT_FALSE(_engine->unloadBuffer(-1));
    EXPECT_FALSE(_engine->unloadBuffer(64));
}

// Mute works on the listener gain while masterGain() keeps reporting the stored value. A change
// from 0.5 to 0.8 made during the mute is therefore heard once it ends.
TEST_F(SoundEngineTest, MutingKeepsTheMasterGainToRestore)
{
    _engine->setMasterGain(0.5f);
    _engine->setMute(true);
    ALfloat listener = 1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.5f);

    _engine->setMasterGain(0.8f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f) << "muted: only stored";

    _engine->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.8f);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.8f);
}

TEST_F(SoundEngineTest, AHeldSourceIsNeverHandedOutUntilReleased)
{
    ASSERT_TRUE(_engine->defineSourceGroups({3, 29}));
    KSSoundSource* held = _engine->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    // This reference becomes the hold. Clearing the pool next drops autoreleased references, so
    // that the release further down is the one that gives the source back.
    held->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();

    // Six plays go round the two remaining sources of the group more than once, so the held one
    // would turn up if it were still on offer.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(playLooping(0), held->sourceId());

    // The id is copied because the release may destroy the object.
    const ALuint heldId = held->sourceId();
    held->release();
    std::set<uint32_t> handles;
    // Three looping plays in a group of three use each source once, so the returned one must be
    // among them.
    for (int i = 0; i < 3; ++i)
        handles.insert(playLooping(0));
    EXPECT_EQ(handles.count(heldId), 1u);
}

TEST_F(SoundEngineTest, ASoundSourceDrivesItsOwnSource)
{
    KSSoundSource* source = _engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_FALSE(source->looping());
    // 2205 frames at 22050 Hz give 0.1 seconds.
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 0.1f);

    source->setPitch(0.5f);
    source->setGain(0.3f);
    source->setPan(0.9f);
    source->setLooping(true);
    ALfloat value = 0, x = 0, y = 0, z = 0;
    alGetSourcef(source->sourceId(), AL_PITCH, &value);
    EXPECT_FLOAT_EQ(value, 0.5f);
    alGetSource3f(source->sourceId(), AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 0.9f);
    EXPECT_TRUE(source->looping());

    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->pause());
    EXPECT_EQ(sourceState(source->sourceId()), AL_PAUSED);
    // Rewinding leaves the source in its initial state, neither paused nor playing.
    EXPECT_TRUE(source->rewind());
    EXPECT_EQ(sourceState(source->sourceId()), AL_INITIAL);

    // Muting a single source follows the same rule as the engine: OpenAL sees 0, the setter only
    // stores 0.6, and unmuting applies it.
    source->setMute(true);
    alGetSourcef(source->sourceId(), AL_GAIN, &value);
    EXPECT_FLOAT_EQ(value, 0.0f);
    source->setGain(0.6f);
    EXPECT_FLOAT_EQ(source->gain(), 0.6f);
    source->setMute(false);
    alGetSourcef(source->sourceId(), AL_GAIN, &value);
    EXPECT_FLOAT_EQ(value, 0.6f);

    EXPECT_TRUE(source->play());
    // Disabling stops the source and makes play() return false, yet it leaves no OpenAL error
    // behind.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    EXPECT_EQ(source->lastError(), AL_NO_ERROR);

    EXPECT_FALSE(source->setSoundId(-1));
    EXPECT_FALSE(source->setSoundId(9999));
    // 2000 frames at 1000 Hz last 2 seconds, clearly different from the beep, so the duration
    // proves that the new buffer is attached.
    ASSERT_TRUE(_engine->loadBuffer(5, wav("long.wav", {1, 16, 1000, 2000})));
    EXPECT_TRUE(source->setSoundId(5));
    EXPECT_EQ(source->soundId(), 5);
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 2.0f);
}

TEST_F(SoundEngineTest, ASoundSourceOutlivingItsEngineIsHarmless)
{
    KSSoundSource* source = _engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->retain();
    // The source lives on through the reference taken above. With the engine gone it can no longer
    // look up buffers, so it reports -1 and refuses a new sound.
    safeRelease(_engine);
    EXPECT_FLOAT_EQ(source->durationInSeconds(), -1.0f);
    EXPECT_FALSE(source->setSoundId(0));
    source->release();
}

// A play without a current context fails with KS_NO_SOURCE and posts one notification so that
// someone can restore it. The count is checked right after the call, so the post has to happen
// during it.
TEST_F(SoundEngineTest, APlayWithoutContextAsksForItBack)
{
    int posted = 0;
    KSNotificationCenter::defaultCenter().addObserver(this, kKSN_BadAlContext, [&] { ++posted; });
    alcMakeContextCurrent(nullptr);

    EXPECT_EQ(_engine->playSound(0, 0, 1, 0, 1, false), KS_NO_SOURCE);
    EXPECT_EQ(posted, 1);
    EXPECT_NE(_engine->lastErrorCode(), AL_NO_ERROR);

    alcMakeContextCurrent(_engine->openALContext());
    EXPECT_NE(_engine->playSound(0, 0, 1, 0, 1, false), KS_NO_SOURCE);
    // The successful play must not post again.
    EXPECT_EQ(posted, 1);
}

TEST_F(SoundEngineTest, AsynchronousLoadingReportsProgressAndCompletion)
{
    // Atomic because the observer may run on the loader's thread while this one polls.
    std::atomic<int> completions{0};
    KSNotificationCenter::defaultCenter().addObserver(this, kKSN_AsynchLoadComplete, [&] { ++completions; });
    std::vector<KSBufferLoadRequest> requests;
    // Ids past the table make the loader grow it while the main thread plays.
    for (int i = 0; i < 12; ++i)
        requests.emplace_back(60 + i * 8, i == 5 ? (_dir.path() / "missing.wav").string() : _beep);

    _engine->loadBuffersAsynchronously(requests);
    while (completions == 0)
        playLooping();

    EXPECT_FLOAT_EQ(_engine->asynchLoadProgress(), 1.0f);
    // The highest id is 60 + 11 * 8 = 148, which needs 149 slots, and the next step of 16 after
    // that is 160.
    EXPECT_EQ(_engine->bufferTotal(), 160);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(_engine->validateBufferId(60 + i * 8), i != 5) << i;
}

// Follows buffer ids through the manager: a known file keeps its id, and a failed or released id
// goes back to be given out again. The manager numbers from 0 without regard to what the engine
// has loaded, so its first file lands in the slot the fixture filled.
TEST_F(SoundEngineTest, TheBufferManagerLoadsEachFileOnce)
{
    KSBufferManager* manager = new KSBufferManager(_engine);
    const std::string other = wav("other.wav", {2, 8, 8000, 800});
    const std::string broken = file("broken.wav", std::vector<uint8_t>(64, 1));

    // With false the call only looks the file up, and an unknown file gives -1.
    EXPECT_EQ(manager->bufferForFile(_beep, false), -1);
    EXPECT_FALSE(_engine->validateBufferId(1)) << "nothing loaded without create";
    const int first = manager->bufferForFile(_beep, true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(manager->bufferForFile(_beep, true), first);
    EXPECT_EQ(manager->bufferForFile(_beep, false), first);

    EXPECT_EQ(manager->bufferForFile(broken, true), -1);
    // The failed id is reused by the next file.
    EXPECT_EQ(manager->bufferForFile(other, true), 1);
    EXPECT_TRUE(_engine->validateBufferId(1));

    const uint32_t playing = _engine->playSound(first, 0, 1, 0, 1, true);
    // Releasing unloads the buffer, which stops the sound using it, and frees id 0. The second
    // release below finds nothing to do.
    manager->releaseBufferForFile(_beep);
    EXPECT_NE(sourceState(playing), AL_PLAYING);
    EXPECT_EQ(manager->bufferForFile(_beep, false), -1);
    manager->releaseBufferForFile(_beep);
    // The failing file takes id 0 and hands it back, so the beep can still get 0 afterwards.
    EXPECT_EQ(manager->bufferForFile(broken, true), -1);
    EXPECT_EQ(manager->bufferForFile(_beep, true), 0) << "the last freed id first";
    manager->release();
}

TEST_F(SoundEngineTest, RelativePathsResolveInsideTheBundleOnly)
{
    host::FileLocations& locations = FileUtilsApple::fileLocations();
    // The file locations are shared beyond this test, so the bundle folder is put back at the end.
    // Only non-fatal checks follow, so a failed one does not skip that.
    const std::filesystem::path savedBundle = locations.bundleFolder();
    const std::filesystem::path bundle = _dir.path() / "bundle";
    const std::string inBundle = writeFile(bundle / "sounds" / "pop.wav", wavBytes({}));
    // Exists one level above the bundle, so the two paths below that climb out with .. are not
    // turned down for want of a file.
    writeFile(_dir.path() / "secret.wav", wavBytes({}));
    locations.setBundleFolder(bundle);

    EXPECT_EQ(KSUtilities::fullPathFromRelativePath("sounds/pop.wav"), inBundle);
    EXPECT_EQ(KSUtilities::fullPathFromRelativePath("sounds/none.wav"), "sounds/none.wav");
    EXPECT_EQ(KSUtilities::fullPathFromRelativePath("../secret.wav"), "../secret.wav");
    EXPECT_EQ(KSUtilities::fullPathFromRelativePath("sounds/../../secret.wav"), "sounds/../../secret.wav");
    EXPECT_EQ(KSUtilities::fullPathFromRelativePath(_beep), _beep);
    EXPECT_EQ(KSUtilities::fullPathFromRelativePath(""), "");
    // loadBuffer resolves a relative path against the bundle by itself.
    EXPECT_TRUE(_engine->loadBuffer(3, "sounds/pop.wav"));

    locations.setBundleFolder(savedBundle);
}

} // namespace

namespace {

// Uses no fixture, because the rate is a static setting that has to be in place before an engine
// is constructed.
TEST(SoundEngineMixerTest, EnginesMadeAfterwardsMixAtTheChosenRate)
{
    KSSoundEngine::setMixerSampleRate(22050.0f);
    auto* engine = new KSSoundEngine();
    ALCint frequency = 0;
    alcGetIntegerv(alcGetContextsDevice(engine->openALContext()), ALC_FREQUENCY, 1, &frequency);
    engine->release();
    // The default is restored before the check, so engines made later are unaffected whatever the
    // result.
    KSSoundEngine::setMixerSampleRate(KSSoundEngine::kDefaultMixerSampleRate);
    EXPECT_EQ(frequency, 22050);
}

} // namespace
