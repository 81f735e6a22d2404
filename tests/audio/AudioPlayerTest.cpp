/*
 * Exercises host::AudioPlayer on an OpenAL device: creation, position, loops, end-of-play events
 * and interruptions. The fixture opens a device and a context before each test and owns the
 * players handed out by make, so tests hold plain pointers that are valid until _players is
 * cleared. Sound runs on its own while a test waits with eventually; the delegate then hears of
 * the end from deliverFinishEvents. Interruptions come through the shared AudioSession instead.
 */
#include "Host/AudioPlayer.h"

#include <memory>

#include "SoundFixtures.h"

using namespace soundtest;

namespace {

// The player plays in the context current when it is made.
class AudioPlayerTest : public SoundFolderTest {
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        _device = alcOpenDevice(nullptr);
        ASSERT_NE(_device, nullptr);
        _context = alcCreateContext(_device, nullptr);
        alcMakeContextCurrent(_context);
        // 8000 frames at 8000 Hz last exactly one second; the blip's 441 frames at 22050 Hz last
        // 20 ms, short enough to wait out.
        _second = wav("second.wav", {1, 16, 8000, 8000});
        _blip = wav("blip.wav", {2, 16, 22050, 441});
    }
    void TearDown() override
    {
        // The order matters: players use the context, so they go first, and OpenAL does not close
        // a device that still has contexts.
        _players.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    // _players keeps the ownership. The returned pointer survives growth of the vector, because
    // only the unique_ptr moves.
    host::AudioPlayer* make(const std::string& path)
    {
        _players.push_back(host::AudioPlayer::createWithFile(path));
        return _players.back().get();
    }

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    std::string _second;
    std::string _blip;
    std::vector<std::unique_ptr<host::AudioPlayer>> _players;
};

// Counts the delegate calls. onFinish runs last, so it may delete the player that is calling.
struct Finishes : host::AudioPlayer::Delegate {
    void audioPlayerDidFinishPlaying(host::AudioPlayer&, bool successfully) override
    {
        ++count;
        EXPECT_TRUE(successfully);
        if (onFinish)
            onFinish();
    }
    void audioPlayerBeginInterruption(host::AudioPlayer&) override { ++begins; }
    void audioPlayerEndInterruption(host::AudioPlayer&) override { ++ends; }
    int count = 0;
    int begins = 0;
    int ends = 0;
    std::function<void()> onFinish;
};

TEST_F(AudioPlayerTest, CreationNeedsADecodableFileAndAContext)
{
    std::string error;
    EXPECT_FALSE(host::AudioPlayer::createWithFile((_dir.path() / "none.wav").string(), &error));
    EXPECT_FALSE(error.empty());
    alcMakeContextCurrent(nullptr);
    // The file is good this time, so the error can only come from the missing context.
    EXPECT_FALSE(host::AudioPlayer::createWithFile(_second, &error));
    EXPECT_EQ(error, "no current audio context");
    alcMakeContextCurrent(_context);
    auto player = host::AudioPlayer::createWithFile(_second);
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, PausingAndStoppingBothKeepThePosition)
{
    host::AudioPlayer* player = make(_second);
    player->setCurrentTime(0.5);
    ASSERT_TRUE(player->play());
    EXPECT_GE(player->currentTime(), 0.49);
    player->pause();
    const double paused = player->currentTime();
    EXPECT_GE(paused, 0.5);
    player->stop();
    EXPECT_DOUBLE_EQ(player->currentTime(), paused);
    ASSERT_TRUE(player->play());
    EXPECT_GE(player->currentTime(), paused - 0.01);

    // Times outside the file are brought back into its one second. The player is still running, so
    // the check after -2.0 allows a little progress instead of demanding exactly 0.
    player->setCurrentTime(7.0);
    EXPECT_LE(player->currentTime(), 1.0);
    player->setCurrentTime(-2.0);
    EXPECT_LT(player->currentTime(), 0.1);
}

TEST_F(AudioPlayerTest, LoopCountsShapeWhatIsQueued)
{
    struct Case {
        long loops;
        long stored;
        ALint queued;
        ALint looping;
    };
    // A finite count queues the buffer once per pass, so 2 loops give 3 entries. Negative counts,
    // -7 included, are stored as -1 and use one buffer with AL_LOOPING.
    for (const Case c : {Case{0, 0, 1, AL_FALSE}, Case{2, 2, 3, AL_FALSE}, Case{-1, -1, 1, AL_TRUE}, Case{-7, -1, 1, AL_TRUE}}) {
        SCOPED_TRACE(c.loops);
        host::AudioPlayer* player = make(_second);
        player->setNumberOfLoops(c.loops);
        ASSERT_TRUE(player->play());
        EXPECT_EQ(player->numberOfLoops(), c.stored);
        const ALuint source = player->sourceId();
        ALint queued = 0, looping = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_LOOPING, &looping);
        EXPECT_EQ(queued, c.queued);
        EXPECT_EQ(looping, c.looping);
        _players.clear();
    }
}

TEST_F(AudioPlayerTest, TheEndIsToldOncePerRun)
{
    Finishes finishes;
    host::AudioPlayer* player = make(_blip);
    player->setDelegate(&finishes);
    player->setNumberOfLoops(1);
    ASSERT_TRUE(player->play());
    // One loop means two passes, about 40 ms, so this early delivery should find the run
    // unfinished.
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(finishes.count, 0);

    ASSERT_TRUE(eventually([&] { return !player->isPlaying(); }));
    host::AudioPlayer::deliverFinishEvents();
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(finishes.count, 1);

    // A delegate may delete players, itself included, during the round.
    host::AudioPlayer* other = make(_blip);
    other->setDelegate(&finishes);
    // Clearing here destroys both players while the delivery round is under way. The count goes
    // from 1 to 2 and not to 3, because the second player is gone before its turn; neither pointer
    // may be used afterwards.
    finishes.onFinish = [this] { _players.clear(); };
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(other->play());
    ASSERT_TRUE(eventually([&] { return !player->isPlaying() && !other->isPlaying(); }));
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(finishes.count, 2);
}

TEST_F(AudioPlayerTest, InterruptionsPauseOnlyWhatPlays)
{
    Finishes playing, idle;
    host::AudioPlayer* a = make(_second);
    host::AudioPlayer* b = make(_second);
    a->setDelegate(&playing);
    b->setDelegate(&idle);
    // Endless looping keeps the one-second file from ending by itself and being counted as a
    // finish.
    a->setNumberOfLoops(-1);
    ASSERT_TRUE(a->play());

    // Begin and end are each sent twice, yet the delegate must hear of each once.
    host::AudioSession::shared().beginInterruption();
    host::AudioSession::shared().beginInterruption();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(host::AudioSession::shared().active());
    host::AudioSession::shared().endInterruption();
    host::AudioSession::shared().endInterruption();

    EXPECT_EQ(playing.begins, 1);
    EXPECT_EQ(playing.ends, 1);
    EXPECT_EQ(idle.begins + idle.ends, 0);
    host::AudioPlayer::deliverFinishEvents();
    EXPECT_EQ(playing.count, 0) << "a pause is not an end";
}

} // namespace
