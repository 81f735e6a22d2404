/*
 * Checks two engine layers that share a class name: the portable one in KilnSound, which takes
 * names relative to the search paths, and the platform one in kiln, which is given full paths
 * here. Calls go in at either layer and are checked further down, where effects end as buffers and
 * sources of the sound engine and music ends on the audio manager's background channel. The
 * engines and file utilities are shared objects, so TearDown resets them after each test.
 */
#include "kiln/audio/SimpleAudioEngine.h"

#include "SoundFixtures.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/KSAudioManager.h"
#include "kiln/platform/ios/KSBufferManager.h"
#include "kiln/platform/ios/KSSimpleAudioEngine.h"
#include "kiln/platform/ios/KSSoundEngine.h"
#include "kiln/platform/ios/KSSoundSource.h"

using namespace soundtest;
using kiln::KS_NO_SOURCE;
using kiln::KS_SOUND_REFUSED;

namespace {

// Sounds are found through the file utilities' search paths, which point at
// the test's folder.
class SimpleAudioEngineTest : public SoundFolderTest {
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        _pop = wav("sfx/pop.wav", {1, 16, 22050, 22050});
        // 44100 stereo frames at 22050 Hz last 2 seconds, and the effect above lasts 1, long
        // enough for the state checks that follow a start.
        _theme = wav("music/theme.wav", {2, 16, 22050, 44100});
        files()->setSearchPaths({_dir.path().string()});
    }
    void TearDown() override
    {
        files()->setSearchPaths({""});
        // Lookups remembered from this test's folder must not answer for the next test.
        files()->purgeCachedEntries();
        // Autoreleased sound sources go before the engine they came from is shut down by end().
        PoolManager().getCurrentPool()->clear();
        // Tests expect the first file they load to get buffer id 0, so the shared engine cannot
        // carry over from one to the next.
        kiln::SimpleAudioEngine::end();
    }

    static kiln::FileUtils* files() { return kiln::FileUtils::getInstance(); }
    static kiln::PoolManager& PoolManager() { return *kiln::PoolManager::getInstance(); }
    // audio() is the portable layer under test and platform() the one beneath it; the namespace is
    // the only difference in their names.
    static KilnSound::SimpleAudioEngine* audio() { return KilnSound::SimpleAudioEngine::getInstance(); }
    static kiln::SimpleAudioEngine* platform() { return kiln::SimpleAudioEngine::sharedEngine(); }
    static kiln::KSSoundEngine* engine() { return platform()->soundEngine(); }

    std::string _pop;
    std::string _theme;
};

TEST_F(SimpleAudioEngineTest, EffectsAreFoundThroughTheSearchPathsAndDecodedOnce)
{
    const uint32_t first = audio()->playEffect("sfx/pop.wav");
    // After the name come loop, pitch, pan and gain, read back below as looping, 0.5, x = 0.25 and
    // 0.75.
    const uint32_t second = audio()->playEffect("sfx/pop.wav", true, 0.5f, 0.25f, 0.75f);

    ASSERT_NE(first, KS_SOUND_REFUSED);
    ASSERT_NE(second, KS_SOUND_REFUSED);
    EXPECT_NE(first, second);
    // False means look up only, so asking cannot load the file itself.
    EXPECT_EQ(platform()->bufferManager()->bufferForFile(_pop, false), 0);
    EXPECT_EQ(platform()->bufferManager()->bufferForFile("sfx/pop.wav", false), -1) << "keyed by full path";
    // With slot 1 empty, the second play must have reused the first buffer.
    EXPECT_FALSE(engine()->validateBufferId(1));

    ALfloat pitch = 0, gain = 0, x = 0, y = 0, z = 0;
    ALint looping = 0;
    alGetSourcef(second, AL_PITCH, &pitch);
    alGetSourcef(second, AL_GAIN, &gain);
    alGetSource3f(second, AL_POSITION, &x, &y, &z);
    alGetSourcei(second, AL_LOOPING, &looping);
    EXPECT_FLOAT_EQ(pitch, 0.5f);
    EXPECT_FLOAT_EQ(gain, 0.75f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(looping, AL_TRUE);
}

TEST_F(SimpleAudioEngineTest, AMissingEffectIsRefusedAndTriedAgainLater)
{
    EXPECT_EQ(audio()->playEffect("sfx/later.wav"), KS_SOUND_REFUSED);
    // Preloading a missing file reports nothing and must not block a later attempt.
    audio()->preloadEffect("sfx/later.wav");
    wav("sfx/later.wav", {});
    // The file was looked up before it existed, so cached lookups are dropped to have it searched
    // for again.
    files()->purgeCachedEntries();
    EXPECT_NE(audio()->playEffect("sfx/later.wav"), KS_SOUND_REFUSED);
}

// The handle from playEffect drives one source, and the calls for all effects act on whatever is
// left. Both effects loop so that neither ends by itself between checks.
TEST_F(SimpleAudioEngineTest, EffectHandlesDriveTheirSources)
{
    const uint32_t a = audio()->playEffect("sfx/pop.wav", true);
    const uint32_t b = audio()->playEffect("sfx/pop.wav", true);

    audio()->pauseEffect(a);
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    audio()->resumeEffect(a);
    EXPECT_EQ(sourceState(a), AL_PLAYING);
    audio()->stopEffect(a);
    EXPECT_EQ(sourceState(a), AL_STOPPED);
    audio()->pauseAllEffects();
    EXPECT_EQ(sourceState(b), AL_PAUSED);
    audio()->resumeAllEffects();
    EXPECT_EQ(sourceState(b), AL_PLAYING);
    audio()->stopAllEffects();
    EXPECT_EQ(sourceState(b), AL_STOPPED);
}

TEST_F(SimpleAudioEngineTest, UnloadingAPlayingEffectStopsIt)
{
    audio()->preloadEffect("sfx/pop.wav");
    const uint32_t handle = audio()->playEffect("sfx/pop.wav", true);
    audio()->unloadEffect("sfx/pop.wav");
    EXPECT_NE(sourceState(handle), AL_PLAYING);
    EXPECT_EQ(platform()->bufferManager()->bufferForFile(_pop, false), -1);
    // Unloading a file that was never loaded has to pass without effect.
    audio()->unloadEffect("sfx/never.wav");
}

TEST_F(SimpleAudioEngineTest, VolumesAreClampedToTheUnitRange)
{
    struct Case {
        float given;
        float stored;
    };
    // A value above the range (1.5 to 1), one below it (-0.3 to 0) and one inside it that stays
    // 0.4. Effects volume lands in the engine's master gain and music volume on the background
    // channel, each clamped.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.3f, 0.0f}, Case{0.4f, 0.4f}}) {
        audio()->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(engine()->masterGain(), c.stored) << c.given;
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.stored) << c.given;
        audio()->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(platform()->audioManager()->backgroundMusic()->volume(), c.stored) << c.given;
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.stored) << c.given;
    }
}

TEST_F(SimpleAudioEngineTest, DisablingRefusesEffectsAndMutingReachesTheManager)
{
    platform()->setEnabled(false);
    EXPECT_FALSE(platform()->audioManager()->enabled());
    EXPECT_EQ(audio()->playEffect("sfx/pop.wav"), KS_SOUND_REFUSED);
    platform()->setEnabled(true);

    platform()->setMute(true);
    EXPECT_TRUE(platform()->audioManager()->mute());
    EXPECT_TRUE(engine()->mute());
    // Music asked for while muted does not count as playing, even though the file is there.
    audio()->playBackgroundMusic("music/theme.wav", true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    platform()->setMute(false);
    EXPECT_FALSE(engine()->mute());
}

TEST_F(SimpleAudioEngineTest, BackgroundMusicGoesToTheMusicChannelByFullPath)
{
    EXPECT_TRUE(audio()->willPlayBackgroundMusic());
    audio()->preloadBackgroundMusic("music/theme.wav");
    kiln::KSLongAudioSource* music = platform()->audioManager()->backgroundMusic();
    // The music channel receives the full path found through the search paths, and preloading sets
    // it without starting playback.
    EXPECT_EQ(music->audioSourceFilePath(), _theme);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    audio()->playBackgroundMusic("music/theme.wav");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // Without a loop argument the portable layer plays once, which is 0 extra loops.
    EXPECT_EQ(music->numberOfLoops(), 0);
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Rewinding starts the music again even after a stop.
    audio()->rewindBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    platform()->playBackgroundMusic(_theme);
    // The platform layer's own default is to repeat, and -1 means without end.
    EXPECT_EQ(music->numberOfLoops(), -1);
}

TEST_F(SimpleAudioEngineTest, ASoundSourceForAFileIsHeldFromGroupZero)
{
    kiln::KSSoundSource* source = platform()->soundSourceForFile(_pop);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->soundId(), 0);
    EXPECT_TRUE(source->play());
    // A file that cannot be loaded gives a null pointer instead of a source without a sound.
    EXPECT_EQ(platform()->soundSourceForFile((_dir.path() / "none.wav").string()), nullptr);
    // Forty plays exceed the engine's 32 sources, so handles must repeat, yet the held source may
    // not be among them. The pool is not cleared before TearDown, so the source stays valid
    // throughout.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(platform()->playEffect(_pop, false), source->sourceId());
}

} // namespace
