/*
 * Drives KSAudioManager through creation, music playback, interruptions, application notifications
 * and teardown, using the shared host::AudioSession both to cause events and to inspect the
 * results. sharedManager creates the instance on first use, so configure, setFactory and observers
 * come before it, and end discards it so that a later call makes a new one. Music passes from the
 * manager to a KSLongAudioSource and on to a host::AudioPlayer, while short sounds go to
 * KSSoundEngine. The end of a piece reaches the listener through deliverFinishEvents, called
 * directly or by a frame of the Director's scheduler.
 */
#include "kiln/platform/ios/KSAudioManager.h"

#include <algorithm>
#include <atomic>

#include "Host/AudioPlayer.h"
#include "SoundFixtures.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/ios/KSSoundEngine.h"

using namespace kiln;
using namespace soundtest;

namespace {


// SetUp makes no manager, so each test can still choose the mode, the factory or the session state
// that creation will read.
class AudioManagerTest : public SoundFolderTest {
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        // Failed activations are retried after this pause; a millisecond keeps the tests that
        // exhaust the retries quick.
        KSAudioManager::setActivationRetryPause(std::chrono::milliseconds(1));
        // The song lasts 2 seconds, long enough to be still playing when checked. The jingle's
        // 1100 frames last about 50 ms, so a test can wait for its end.
        _song = wav("song.wav", {2, 16, 22050, 44100});
        _jingle = wav("jingle.wav", {1, 16, 22050, 1100});
    }
    void TearDown() override
    {
        // Observers registered under this test object capture locals that are gone by now, so they
        // must not outlive the test.
        KSNotificationCenter::defaultCenter().removeObserver(this);
        KSAudioManager::end();
        // The configured mode is kept outside the instance and would otherwise carry over into the
        // next test.
        KSAudioManager::configure(KSAudioManager::kDefaultMode);
        // No frame loop runs here to empty the pool, so objects autoreleased during the test are
        // dropped by hand.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    KSAudioManager* manager() { return KSAudioManager::sharedManager(); }
    KSLongAudioSource* music() { return manager()->backgroundMusic(); }

    std::string _song;
    std::string _jingle;
};

TEST_F(AudioManagerTest, TheModeChoosesTheCategoryAndWhetherMusicPlays)
{
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool music;
    };
    // Other audio changes the outcome only in the mode that asks for it. The out-of-range modes 99
    // and -1 give the same results as KSModeFxPlusMusicIfNoOtherAudio does with the same flag:
    // ambient without music when other audio plays, solo ambient with music when it does not.
    const Case cases[] = {
        {KSModeFxOnly, false, host::AudioSession::kCategoryAmbient, false},
        {KSModeFxPlusMusic, true, host::AudioSession::kCategorySoloAmbient, true},
        {KSModeFxPlusMusicIfNoOtherAudio, false, host::AudioSession::kCategorySoloAmbient, true},
        {KSModeFxPlusMusicIfNoOtherAudio, true, host::AudioSession::kCategoryAmbient, false},
        {KSModeMediaPlayback, true, host::AudioSession::kCategoryPlayback, true},
        {KSModePlayAndRecord, false, host::AudioSession::kCategoryPlayAndRecord, true},
        {99, true, host::AudioSession::kCategoryAmbient, false},
        {-1, false, host::AudioSession::kCategorySoloAmbient, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The session is prepared before the first manager() call of the row, because creation
        // reads the other-audio flag to choose the category.
        host::AudioSession::shared().reset();
        host::AudioSession::shared().setOtherAudioPlaying(c.otherAudio);
        KSAudioManager::configure(c.mode);

        EXPECT_EQ(manager()->audioSessionCategory(), c.category);
        EXPECT_EQ(host::AudioSession::shared().category(), c.category);
        EXPECT_EQ(manager()->willPlayBackgroundMusic(), c.music);
        KSAudioManager::end();
    }
}

TEST_F(AudioManagerTest, CreationAnnouncesItselfInTheDefaultMode)
{
    int announced = 0;
    // The announcement is made during creation, so the observer has to be in place before the
    // first manager() call. The second call returns the same object and announces nothing.
    KSNotificationCenter::defaultCenter().addObserver(this, kKSN_AudioManagerInitialised, [&] { ++announced; });
    KSAudioManager* first = manager();
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(first->mode(), KSModeFxPlusMusicIfNoOtherAudio);
    EXPECT_EQ(KSAudioManager::sharedManagerState(), KSManagerStateInitialised);
    EXPECT_EQ(host::AudioSession::shared().delegate(), first);
    ASSERT_NE(first->soundEngine(), nullptr);
    EXPECT_TRUE(first->soundEngine()->functioning());
    EXPECT_TRUE(music()->backgroundMusic());
    EXPECT_FALSE(first->audioSourceForChannel(1)->backgroundMusic());
    // Both indices lie just outside the channel range. They give null instead of an out-of-range
    // access, as does a load into channel 5.
    for (int index : {-1, 2})
        EXPECT_EQ(first->audioSourceForChannel(index), nullptr) << index;
    EXPECT_EQ(first->audioSourceLoad(_song, 5), nullptr);

    KSAudioManager::end();
    EXPECT_EQ(host::AudioSession::shared().delegate(), nullptr);
    // The last request recorded is a deactivation, so ending the manager also gives up the
    // session.
    EXPECT_FALSE(host::AudioSession::shared().activationRequests().back());
}

TEST_F(AudioManagerTest, TheGameCanMakeItsOwnManager)
{
    // Notes the mode that arrives in init. It stays -1 if the configured mode never gets to the
    // object made by the factory.
    struct GameAudioManager : KSAudioManager {
        bool init(int mode) override
        {
            initMode = mode;
            return KSAudioManager::init(mode);
        }
        int initMode = -1;
    };
    KSAudioManager::setFactory([] { return new GameAudioManager(); });
    KSAudioManager::configure(KSModeFxOnly);

    auto* game = dynamic_cast<GameAudioManager*>(manager());
    // The factory is static, so it is reset right after use and before the assertion, which could
    // leave the test early and let later tests inherit it.
    KSAudioManager::setFactory(nullptr);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->initMode, KSModeFxOnly);
}

TEST_F(AudioManagerTest, BackgroundMusicPlaysLoopsAndStops)
{
    manager()->playBackgroundMusic(_song, true);
    ASSERT_NE(music()->audioSourcePlayer(), nullptr);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // A true loop flag becomes -1, the endless count, on the source and on its player alike.
    EXPECT_EQ(music()->numberOfLoops(), -1);
    EXPECT_EQ(music()->audioSourcePlayer()->numberOfLoops(), -1);

    manager()->pauseBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(music()->paused());
    manager()->resumeBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());

    manager()->stopBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // Resume continues only what was paused. After a stop it takes a rewind or a new play to start
    // the music again.
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying()) << "resume after stop does nothing";
    manager()->rewindBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // Rewinding also starts playback, so the position may have moved a little; half a second is
    // still far from the song's 2 seconds.
    EXPECT_LT(music()->audioSourcePlayer()->currentTime(), 0.5);

    manager()->playBackgroundMusic(_jingle, false);
    EXPECT_EQ(music()->audioSourceFilePath(), _jingle);
    EXPECT_EQ(music()->audioSourcePlayer()->numberOfLoops(), 0);
}

TEST_F(AudioManagerTest, MusicThatMayNotPlayIsOnlyLoaded)
{
    struct Case {
        const char* why;
        bool otherAudio;
        bool muted;
    };
    // Each row holds the music back for one reason alone. The file is loaded in both, so a player
    // exists, and a pause followed by a resume must not become a way round the block.
    for (const Case c : {Case{"other audio in mode 2", true, false}, Case{"muted", false, true}}) {
        SCOPED_TRACE(c.why);
        host::AudioSession::shared().setOtherAudioPlaying(c.otherAudio);
        manager()->setMute(c.muted);

        manager()->playBackgroundMusic(_song, true);
        EXPECT_NE(music()->audioSourcePlayer(), nullptr);
        EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
        manager()->pauseBackgroundMusic();
        manager()->resumeBackgroundMusic();
        EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
        // Ending the manager gives the next row a new one, created under that row's session state.
        KSAudioManager::end();
    }
}

TEST_F(AudioManagerTest, TheEndOfTheMusicCallsTheListenerOnce)
{
    int finished = 0;
    manager()->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager()->playBackgroundMusic(_jingle, false);
    ASSERT_TRUE(manager()->isBackgroundMusicPlaying());

    ASSERT_TRUE(eventually([&] { return !manager()->isBackgroundMusicPlaying(); }));
    host::AudioPlayer::deliverFinishEvents();
    // The first delivery consumes the event; the second shows that it is not reported again.
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(finished, 1);
    // After its natural end the player is back at the start, ready for another run.
    EXPECT_DOUBLE_EQ(music()->audioSourcePlayer()->currentTime(), 0.0);

    // Played again, it runs to its end again.
    manager()->rewindBackgroundMusic();
    ASSERT_TRUE(eventually([&] { return !manager()->isBackgroundMusicPlaying(); }));
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(finished, 2);
}

TEST_F(AudioManagerTest, LoopingOrStoppedMusicDoesNotFinish)
{
    int finished = 0;
    manager()->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager()->playBackgroundMusic(_jingle, true);
    KSLongAudioSource* other = manager()->audioSourceLoad(_jingle, 1);
    other->play();
    other->stop();

    // 150 ms cover about three lengths of the jingle, so music that failed to loop would have
    // ended and been reported by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, VolumeAndMuteReachThePlayer)
{
    manager()->playBackgroundMusic(_song, true);
    host::AudioPlayer* player = music()->audioSourcePlayer();
    music()->setVolume(0.4f);
    EXPECT_FLOAT_EQ(player->volume(), 0.4f);

    manager()->setMute(true);
    EXPECT_TRUE(music()->mute());
    // Muting the manager spreads to both channels and to the sound engine.
    EXPECT_TRUE(manager()->audioSourceForChannel(1)->mute());
    EXPECT_TRUE(manager()->soundEngine()->mute());
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    // While muted, a new volume is stored but held back: the player stays at 0 until unmuting
    // passes the 0.7 on.
    music()->setVolume(0.7f);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);

    manager()->setMute(false);
    EXPECT_FLOAT_EQ(player->volume(), 0.7f);
    EXPECT_FALSE(manager()->soundEngine()->mute());

    // A file loaded later takes the stored volume.
    manager()->playBackgroundMusic(_jingle, true);
    EXPECT_FLOAT_EQ(music()->audioSourcePlayer()->volume(), 0.7f);
}

TEST_F(AudioManagerTest, DisablingSilencesEverythingUntilPlayedAgain)
{
    KSSoundEngine* engine = manager()->soundEngine();
    ASSERT_TRUE(engine->loadBuffer(0, _jingle));
    manager()->playBackgroundMusic(_song, true);

    manager()->setEnabled(false);
    EXPECT_FALSE(engine->enabled());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // Disabling stops and rewinds the music; a pause would have kept the position.
    EXPECT_DOUBLE_EQ(music()->audioSourcePlayer()->currentTime(), 0.0);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), KS_SOUND_REFUSED);
    music()->play();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    manager()->setEnabled(true);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying()) << "enabling does not start it";
    music()->play();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // The buffer loaded before disabling is still there, so the sound plays without being loaded
    // again.
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), KS_SOUND_REFUSED);
}

TEST_F(AudioManagerTest, LoadingTheFileAlreadyPlayingPausesItAtTheStart)
{
    manager()->playBackgroundMusic(_song, true);
    // Lets the position move off zero, so that the 0.0 checked below can only come from the
    // rewind.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    host::AudioPlayer* player = music()->audioSourcePlayer();

    music()->load(_song);
    // Loading the same path keeps the existing player instead of opening the file anew, so the
    // pointer taken earlier stays valid.
    EXPECT_EQ(music()->audioSourcePlayer(), player);
    EXPECT_FALSE(music()->isPlaying());
    EXPECT_TRUE(music()->paused());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    music()->play();
    EXPECT_TRUE(music()->isPlaying());
}

TEST_F(AudioManagerTest, AMusicFileThatCannotBeOpenedLeavesNoPlayer)
{
    manager()->playBackgroundMusic(_song, true);
    const std::string broken = file("broken.ogg", std::vector<uint8_t>(300, 3));
    // The failed load also removes the song's player, so the old music does not run on under the
    // new path.
    manager()->playBackgroundMusic(broken, true);

    EXPECT_EQ(music()->audioSourcePlayer(), nullptr);
    // The state says loaded although no player exists, so it does not tell by itself whether there
    // is anything to play.
    EXPECT_EQ(music()->state(), KSLongAudioSource::kLoaded);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // With no player behind them, these calls must each do nothing and must not bring the old song
    // back.
    manager()->rewindBackgroundMusic();
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    manager()->stopBackgroundMusic();
    music()->setVolume(0.2f);
    music()->setEnabled(false);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, AnInterruptionPausesSoundAndItsEndRestoresIt)
{
    KSAudioManager* m = manager();
    // Activating first makes the flag true, so its fall below is the work of the interruption.
    ASSERT_TRUE(m->audioSessionSetActive(true));
    m->playBackgroundMusic(_song, true);
    host::AudioSession& session = host::AudioSession::shared();

    session.beginInterruption();
    EXPECT_TRUE(m->interrupted());
    EXPECT_FALSE(m->audioSessionActive());
    // The interruption also detaches the OpenAL context; OpenAL calls have no context to act on
    // until the end restores it.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    session.endInterruption();
    EXPECT_FALSE(m->interrupted());
    EXPECT_TRUE(m->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), m->soundEngine()->openALContext());
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MusicThatMayNoLongerPlayStaysPausedAfterAnInterruption)
{
    KSAudioManager* m = manager();
    m->playBackgroundMusic(_song, true);
    KSLongAudioSource* ambience = m->audioSourceLoad(_song, 1);
    ambience->play();
    host::AudioSession::shared().beginInterruption();
    // The permission to play music is judged when the interruption ends, not when it began.
    // KSModeFxOnly forbids music, so the background channel stays paused, while channel 1 is not
    // background music and continues.
    m->setMode(KSModeFxOnly);
    host::AudioSession::shared().endInterruption();

    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    EXPECT_TRUE(ambience->isPlaying());
}

TEST_F(AudioManagerTest, AnActivationThatKeepsFailingIsTriedElevenTimes)
{
    KSAudioManager* m = manager();
    host::AudioSession& session = host::AudioSession::shared();
    session.beginInterruption();
    // Counting starts here to leave out requests made during creation and by the interruption
    // itself.
    const size_t before = session.activationRequests().size();
    // 100 failures outlast the retries: one first attempt and ten more make the 11 requests
    // expected below.
    session.failActivations(100);

    session.endInterruption();
    const std::vector<bool>& requests = session.activationRequests();
    EXPECT_EQ(requests.size() - before, 11u);
    EXPECT_EQ(std::count(requests.begin() + before, requests.end(), true), 11);
    EXPECT_FALSE(m->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), m->soundEngine()->openALContext()) << "restored anyway";
}

TEST_F(AudioManagerTest, ActivationStopsRetryingAtTheFirstSuccess)
{
    host::AudioSession& session = host::AudioSession::shared();
    // The manager must exist before the interruption, because the session reaches it as its
    // delegate.
    manager();
    session.beginInterruption();
    const size_t before = session.activationRequests().size();
    // Three failures and one success make 4 requests, well under the limit of 11.
    session.failActivations(3);
    session.endInterruption();
    EXPECT_EQ(session.activationRequests().size() - before, 4u);
    EXPECT_TRUE(manager()->audioSessionActive());
}

TEST_F(AudioManagerTest, APlayThatFindsNoContextRecoversIt)
{
    KSAudioManager* m = manager();
    KSSoundEngine* engine = m->soundEngine();
    ASSERT_TRUE(engine->loadBuffer(0, _jingle));
    // An interruption whose end never arrives.
    m->audioSessionInterrupted();
    ASSERT_EQ(alcGetCurrentContext(), nullptr);

    // The call that meets the missing context still fails, but it sets off the recovery, which
    // ends the interruption and makes the engine's context current. The next call can then find a
    // source.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), KS_NO_SOURCE);
    EXPECT_FALSE(m->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), KS_NO_SOURCE);
}

TEST_F(AudioManagerTest, WithoutAnInterruptionALostContextIsLeftAlone)
{
    KSAudioManager* m = manager();
    alcMakeContextCurrent(nullptr);
    // The handler restores the context only while the manager counts as interrupted, so a context
    // taken away for another reason stays away.
    m->badAlContextHandler();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // Put back by hand, so that the context is current again when TearDown ends the manager.
    alcMakeContextCurrent(m->soundEngine()->openALContext());
}

class ResignTest : public AudioManagerTest {
protected:
    // Channel 0 plays, channel 1 was paused by the game.
    void start(int behavior, bool autoHandle = true)
    {
        manager()->setResignBehavior(behavior, autoHandle);
        manager()->playBackgroundMusic(_song, true);
        _ambience = manager()->audioSourceLoad(_song, 1);
        _ambience->play();
        // A pause made by the caller is kept apart from one made by the system. Without that
        // difference, becoming active would start this channel too.
        _ambience->pause();
    }
    // These go through the notification centre, so the manager reacts only when start was called
    // with automatic handling on.
    void resign() { KSNotificationCenter::defaultCenter().postNotification(kUIApplicationWillResignActiveNotification); }
    void becomeActive() { KSNotificationCenter::defaultCenter().postNotification(kUIApplicationDidBecomeActiveNotification); }

    KSLongAudioSource* _ambience = nullptr;
};

TEST_F(ResignTest, StopAndResumePlaysAgainWhatWasPlaying)
{
    start(KSResignStopAndResume);
    resign();
    // The session itself drops to ambient while the manager keeps its own category, which is the
    // value restored on return.
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategoryAmbient);
    EXPECT_EQ(manager()->audioSessionCategory(), host::AudioSession::kCategorySoloAmbient);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(music()->systemPaused());
    EXPECT_FALSE(_ambience->systemPaused());

    becomeActive();
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategorySoloAmbient);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(music()->systemPaused());
    EXPECT_FALSE(_ambience->isPlaying());
}

TEST_F(ResignTest, StopAllStopsForGood)
{
    start(KSResignStopAll);
    resign();
    becomeActive();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // The music is stopped, not paused by the system, so becoming active finds nothing to resume.
    EXPECT_TRUE(music()->stopped());
}

TEST_F(ResignTest, NoneOnlyChangesTheCategory)
{
    start(KSResignNone);
    resign();
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategoryAmbient);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(ResignTest, OtherAudioOnReturnKeepsTheMusicStopped)
{
    start(KSResignStopAndResume);
    resign();
    // Other audio starts while the application is inactive. The default mode allows music only
    // without it, and the check is repeated on return, so the music stays silent although the
    // system had paused it.
    host::AudioSession::shared().setOtherAudioPlaying(true);
    becomeActive();
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(ResignTest, WithoutAutoHandlingTheNotificationsAreIgnored)
{
    start(KSResignStopAll, false);
    resign();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // Called directly, the same handling still stops the music: the flag cuts off the
    // notifications, not the behaviour.
    manager()->applicationWillResignActive();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(ResignTest, TerminationStopsTheMusic)
{
    start(KSResignNone);
    // KSResignNone covers resigning only; termination stops the music regardless.
    KSNotificationCenter::defaultCenter().postNotification(kUIApplicationWillTerminateNotification);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, ALongSourceRemembersTheCallersTransport)
{
    KSLongAudioSource* channel = manager()->audioSourceLoad(_song, 1);
    channel->play();
    channel->stop();
    channel->resume();
    EXPECT_FALSE(channel->isPlaying()) << "resume after stop";
    channel->play();
    EXPECT_TRUE(channel->isPlaying()) << "play after stop";

    // Disabling acts as a stop, not as a pause: the position returns to 0 and enabling does not
    // bring the sound back.
    channel->setEnabled(false);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->audioSourcePlayer()->currentTime(), 0.0);
    channel->setEnabled(true);
    EXPECT_FALSE(channel->isPlaying());
}

} // namespace

namespace {

TEST_F(AudioManagerTest, TheDirectorsFramesDeliverTheEndOfTheMusic)
{
    // The Director exists before the manager does, so creation on this thread finds a scheduler to
    // hook into.
    kiln::Director::createInstance();
    kiln::Director* director = kiln::Director::getInstance();
    int finished = 0;
    manager()->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager()->playBackgroundMusic(_jingle, false);
    ASSERT_TRUE(eventually([&] { return !manager()->isBackgroundMusicPlaying(); }));

    // One frame is enough, as the hook is already in place; the frame itself delivers the finish
    // event, with no direct call here.
    director->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(finished, 1);
    // The director may go first; the manager still leaves its scheduler cleanly.
    director->purgeDirector();
    KSAudioManager::end();
}

TEST_F(AudioManagerTest, AManagerMadeInTheBackgroundHooksTheFramesFromTheMainThread)
{
    // The threadsafe style runs the test binary anew up to this test, SetUp included, so _jingle
    // exists in the child as well. Failed checks there would not reach this process, so the child
    // gathers them in ok and reports them as its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: the creation state of this one is already spent.
    EXPECT_EXIT(
        {
            kiln::Director::createInstance();
            kiln::Director* director = kiln::Director::getInstance();
            std::atomic<bool> created{false};
            KSNotificationCenter::defaultCenter().addObserver(&created, kKSN_AudioManagerInitialised,
                                                              [&] { created = true; });
            KSAudioManager::initAsynchronously(KSModeFxPlusMusic);
            bool ok = eventually([&] { return created.load(); });
            int finished = 0;
            KSAudioManager* made = KSAudioManager::sharedManager();
            made->setBackgroundMusicCompletionListener([&] { ++finished; });
            made->playBackgroundMusic(_jingle, false);
            ok = ok && eventually([&] { return !made->isBackgroundMusicPlaying(); });
            ok = ok && finished == 0; // nothing is delivered off the frames
            // The first frame runs the queued hook-up, the next delivers.
            director->getScheduler()->update(1.0f / 60);
            director->getScheduler()->update(1.0f / 60);
            ok = ok && finished == 1;
            director->purgeDirector();
            KSAudioManager::end();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The first request wins. The second one asks for KSModeMediaPlayback while creation is under way
// or done, and the manager still ends up in KSModeFxOnly.
TEST(AudioManagerCreationTest, AsynchronousCreationHappensOnceOnAnotherThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: the creation state of this one is already spent.
    EXPECT_EXIT(
        {
            std::atomic<bool> created{false};
            std::thread::id creator;
            KSNotificationCenter::defaultCenter().addObserver(&created, kKSN_AudioManagerInitialised, [&] {
                // Written before the atomic flag is set, so the main thread can read the id
                // without a race once it has seen created become true.
                creator = std::this_thread::get_id();
                created = true;
            });
            bool ok = KSAudioManager::sharedManagerState() == KSManagerStateUninitialised;
            KSAudioManager::initAsynchronously(KSModeFxOnly);
            ok = ok && KSAudioManager::sharedManagerState() != KSManagerStateUninitialised;
            KSAudioManager::initAsynchronously(KSModeMediaPlayback);
            ok = ok && eventually([&] { return created.load(); });
            ok = ok && creator != std::this_thread::get_id();
            ok = ok && KSAudioManager::sharedManager()->mode() == KSModeFxOnly;
            ok = ok && KSAudioManager::sharedManagerState() == KSManagerStateInitialised;
            KSAudioManager::end();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
