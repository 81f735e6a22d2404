// The platform side of the game's sound on the engine's OpenAL sound engine
// (null device) and its music channels: instance records, "no sound"
// markers, loops and mute, cross-fades and direct music changes.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

#include "Audio/AudioManager.h"
#include "Audio/AudioManagerImplApple.h"
#include "Audio/MusicUpdater.h"
#include "Audio/ORVAudioPlayerIOS.h"
#include "Audio/ORVSimpleAudioEngine.h"
#include "Host/AudioSession.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/KSSoundEngine.h"
#include "rendering/DirectorGLFixture.h"

namespace platform_audio_test {

// Plays sounds and music through the audio manager and checks the outcome at three levels: the
// manager's answers, the platform implementation's instance records, and the state of the OpenAL
// sources or music channels. The ids PlaySound returns for started sounds are OpenAL source names,
// which is why tests can query them directly. A test calls start() before platform(), which needs
// the manager to exist. Timers and fades move on only as seconds() runs frames.
ALint sourceState(unsigned source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

class PlatformAudioTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        // The session is shared by the whole process, so an interruption or another app's music
        // set by an earlier test must not carry over.
        host::AudioSession::shared().reset();
        searchIn({MARLWICK_BUNDLE_DIR});
        runScene({});
    }
    void TearDown() override
    {
        // The manager goes first because its implementation plays through the engine that is ended
        // next.
        AudioManager::destroy();
        ORVSimpleAudioEngine::end();
        DirectorGLFixture::TearDown();
    }

    // Being separate from SetUp, this lets a test change the audio session before the manager
    // exists, as the one about other apps' music does.
    AudioManager* start()
    {
        AudioManager::create();
        AudioManager* audio = AudioManager::getInstance();
        audio->LoadSoundTable();
        audio->LoadMusicTable();
        return audio;
    }

    AudioManagerImplApple* platform() const
    {
        // The cast is unchecked and holds only while the manager runs on the Apple implementation.
        return static_cast<AudioManagerImplApple*>(AudioManager::getInstance()->GetImplementation());
    }

    ORVAudioPlayerIOS* player() const { return ORVSimpleAudioEngine::sharedEngine()->audioPlayer(); }

    void seconds(float total)
    {
        // Counts a sixtieth of a second for each frame, so half a second is about 30 frames.
        for (float t = 0.f; t < total; t += 1.f / 60)
            frame();
    }
};

TEST_F(PlatformAudioTest, OneShotIsRecordedForItsDurationThenForgotten)
{
    AudioManager* audio = start();
    const int id = audio->PlaySound(1); // click: 0.05 s
    ASSERT_GE(id, 0);
    EXPECT_NE(static_cast<unsigned>(id), kiln::KS_SOUND_REFUSED);
    EXPECT_TRUE(audio->IsSoundPlaying(1));
    // 0.3 s is well past the 0.05 s of the click, so the timer that drops its record has run.
    seconds(0.3f);
    EXPECT_FALSE(audio->IsSoundPlaying(1));
    EXPECT_EQ(platform()->RecordedInstances(), 0u);
}

TEST_F(PlatformAudioTest, NoSoundMarkersAreNeverRecorded)
{
    AudioManager* audio = start();
    // An id our tables leave free, so the missing file is its only variant.
    constexpr int kFreeId = 182;
    // With other variants under this id, PlaySound could pick a real file and the refusal would
    // not be tested.
    ASSERT_EQ(audio->SoundVariants(kFreeId), nullptr);
    audio->AddSound(kFreeId, "no_such_file", 100);
    const int id = audio->PlaySound(kFreeId);
    EXPECT_EQ(static_cast<unsigned>(id), kiln::KS_SOUND_REFUSED);
    EXPECT_FALSE(audio->IsSoundPlaying(kFreeId));
    EXPECT_EQ(platform()->RecordedInstances(), 0u);
    // A marker given back to stop must not reach the engine as a source.
    platform()->StopSoundInstance(kiln::KS_SOUND_REFUSED);
    EXPECT_EQ(platform()->RecordedInstances(), 0u);
}

TEST_F(PlatformAudioTest, StoppingOneInstanceStopsOnlyIt)
{
    AudioManager* audio = start();
    // Loops are used because they do not run out, so a source stops here only when told to.
    const unsigned first = static_cast<unsigned>(audio->PlaySound(81, true));
    const unsigned second = static_cast<unsigned>(audio->PlaySound(81, true));
    ASSERT_NE(first, second);
    EXPECT_EQ(sourceState(first), AL_PLAYING);
    platform()->StopSoundInstance(first);
    EXPECT_NE(sourceState(first), AL_PLAYING);
    EXPECT_EQ(sourceState(second), AL_PLAYING);
    EXPECT_TRUE(audio->IsSoundPlaying(81)); // the other instance still plays
    EXPECT_TRUE(platform()->IsLooping(second));
    // StopSound takes the table's sound id and ends its remaining instances, while
    // StopSoundInstance takes a single source.
    audio->StopSound(81);
    EXPECT_NE(sourceState(second), AL_PLAYING);
    EXPECT_FALSE(audio->IsSoundPlaying(81));
}

TEST_F(PlatformAudioTest, LoopStartedMutedIsPausedAndResumedWithTheLevel)
{
    AudioManager* audio = start();
    audio->SetSoundVolume(0.f);
    // At level 0 a one-shot is not started and gives -1. A loop is started but paused, so that
    // raising the level later can bring it in.
    EXPECT_EQ(audio->PlaySound(1), -1);
    const unsigned loop = static_cast<unsigned>(audio->PlaySound(82, true));
    EXPECT_EQ(sourceState(loop), AL_PAUSED);
    audio->SetSoundVolume(0.5f);
    EXPECT_EQ(sourceState(loop), AL_PLAYING);
    EXPECT_FLOAT_EQ(ORVSimpleAudioEngine::sharedEngine()->effectsVolume(), 0.5f);
    // Stopping everything also forgets the loops, which no timer would.
    audio->StopAllSounds();
    EXPECT_FALSE(audio->IsSoundPlaying(82));
    EXPECT_EQ(platform()->RecordedInstances(), 0u);
}

TEST_F(PlatformAudioTest, MusicCrossFadesOverOneSecondAndSwapsChannels)
{
    AudioManager* audio = start();
    audio->SetMusicVolume(1.f);
    audio->PlayMusic(7, true, true); // the first music starts directly on channel 0
    kiln::KSLongAudioSource* channel0 = player()->currentMusicChannel();
    EXPECT_EQ(channel0, player()->backgroundMusic());
    EXPECT_TRUE(channel0->isPlaying());
    EXPECT_FLOAT_EQ(channel0->volume(), 0.7f);

    audio->PlayMusic(9, true, true);
    kiln::KSLongAudioSource* channel1 = player()->nextMusicChannel();
    ASSERT_NE(channel1, channel0);
    EXPECT_TRUE(channel1->isPlaying());
    seconds(0.5f);
    // Halfway through the fade the old music is at 0.7 * 0.5 = 0.35 and the new one at 0.8 * 0.5 =
    // 0.4. The tolerance covers about two frames, each moving the level by up to 0.8 / 60, or
    // 0.013.
    EXPECT_NEAR(channel0->volume(), 0.35f, 0.03f);
    EXPECT_NEAR(channel1->volume(), 0.4f, 0.03f);
    // Together 1.1 s have passed, so the one-second fade is over and the channels have changed
    // roles.
    seconds(0.6f);
    EXPECT_EQ(player()->currentMusicChannel(), channel1);
    EXPECT_FLOAT_EQ(channel1->volume(), 0.8f);
    EXPECT_FLOAT_EQ(channel0->volume(), 0.f);
    EXPECT_TRUE(channel0->isPlaying()); // runs silently until the next switch

    // The same music (any letter case) only adjusts its volume.
    audio->AddMusic(10, "INTRO_THEME", 50);
    audio->PlayMusic(10, true, true);
    EXPECT_FALSE(platform()->GetMusicUpdater()->IsFading());
    EXPECT_FLOAT_EQ(channel1->volume(), 0.5f);

    // A direct change after the fade plays on the channel that is heard.
    audio->PlayMusic(7, false, true);
    EXPECT_EQ(player()->currentMusicChannel(), channel1);
    EXPECT_TRUE(channel1->isPlaying());
    EXPECT_FLOAT_EQ(channel1->volume(), 0.7f);
    EXPECT_FALSE(channel0->isPlaying());
    audio->GetImplementation()->StopAllMusic();
    EXPECT_FALSE(channel1->isPlaying());
}

TEST_F(PlatformAudioTest, MutedMusicChangeStartsPausedAndResumesWithTheLevel)
{
    AudioManager* audio = start();
    audio->PlayMusic(7, true, true);
    audio->SetMusicVolume(0.f);
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    audio->PlayMusic(9, true, true);
    EXPECT_FALSE(player()->nextMusicChannel()->isPlaying()); // starts paused
    // The fade's time runs out while muted, so raising the level must resume the new music: 0.8
    // from the table times 0.6 gives 0.48.
    seconds(1.1f);
    audio->SetMusicVolume(0.6f);
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    EXPECT_NEAR(player()->GetCurrentMusicVolume(), 0.8f * 0.6f, 1e-5f);
}

TEST_F(PlatformAudioTest, OtherAppsMusicKeepsOursSilentButEffectsPlay)
{
    // Set before start(), so the other app is already playing when the manager is created.
    host::AudioSession::shared().setOtherAudioPlaying(true);
    AudioManager* audio = start();
    audio->PlayMusic(7, true, true);
    EXPECT_FALSE(player()->willPlayBackgroundMusic());
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    EXPECT_GE(audio->PlaySound(1), 0);
    EXPECT_TRUE(audio->IsSoundPlaying(1));
}

TEST_F(PlatformAudioTest, OldTimerDoesNotForgetANewInstanceOnTheSameSource)
{
    AudioManager* audio = start();
    // One source in the effects' group: every instance reuses it.
    ASSERT_TRUE(ORVSimpleAudioEngine::sharedEngine()->soundEngine()->defineSourceGroups(std::vector<int>{1}));
    const unsigned oneShot = static_cast<unsigned>(audio->PlaySound(20)); // the bell: 1.2 s
    audio->StopSound(20);
    const unsigned loop = static_cast<unsigned>(audio->PlaySound(81, true));
    // On a different source the old timer could not touch the loop, so the test would prove
    // nothing.
    if (loop != oneShot)
        GTEST_SKIP() << "the engine gave the loop another source";
    // The bell lasts 1.2 s. A timer that dropped records by source id alone would now forget the
    // loop, although it still plays.
    seconds(1.5f); // the bell's timer runs out
    EXPECT_TRUE(audio->IsSoundPlaying(81));
    EXPECT_TRUE(platform()->IsLooping(loop));
}

TEST_F(PlatformAudioTest, SoundLevelIsAppliedOnceAsTheMasterGain)
{
    AudioManager* audio = start();
    audio->SetSoundVolume(0.5f);
    const unsigned id = static_cast<unsigned>(audio->PlaySound(72)); // table volume 80 %
    ASSERT_NE(id, kiln::KS_SOUND_REFUSED);
    ALfloat gain = 0.f;
    alGetSourcef(id, AL_GAIN, &gain);
    // The source carries only the table's 0.8 and the engine's level carries the 0.5. Were the
    // level applied to the source as well, this would read 0.4 and the sound would be heard at
    // 0.2.
    EXPECT_NEAR(gain, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(ORVSimpleAudioEngine::sharedEngine()->effectsVolume(), 0.5f);
}

TEST_F(PlatformAudioTest, TableNamesMapToTheFilesWeDecode)
{
    // The .aac and .caf endings become .wav and other endings stay. A name that is nothing but an
    // ending has no stem and is left as it is.
    EXPECT_EQ(AudioManagerImplApple::PlatformFileName("click.aac"), "click.wav");
    EXPECT_EQ(AudioManagerImplApple::PlatformFileName("bell.caf"), "bell.wav");
    EXPECT_EQ(AudioManagerImplApple::PlatformFileName("theme.ogg"), "theme.ogg");
    EXPECT_EQ(AudioManagerImplApple::PlatformFileName(".aac"), ".aac");
}

TEST_F(PlatformAudioTest, InterruptionPausesAndResumesTheMusic)
{
    AudioManager* audio = start();
    audio->PlayMusic(7, true, true);
    ASSERT_TRUE(player()->isBackgroundMusicPlaying());
    // The interruption is raised on the shared session alone; the music has to follow without any
    // call to the manager.
    host::AudioSession::shared().beginInterruption();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    host::AudioSession::shared().endInterruption();
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
}

} // namespace platform_audio_test
