// The movie player stand-in: its states run on the time it is handed, and
// the finish is reported before the stop, as the phone's player does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/MoviePlayerStandIn.h"

namespace {

using host::MoviePlayerStandIn;
using State = MoviePlayerStandIn::PlaybackState;

// Writes down each notification with the state the player reports at that moment, which shows both
// the order and whether the state had already changed. The callbacks hold this and the player by
// reference, so a Recorder must not be copied or moved, and both objects must still exist when a
// notification fires.
struct Recorder {
    explicit Recorder(MoviePlayerStandIn& player)
    {
        player.addObserver(MoviePlayerStandIn::kPlaybackDidFinish,
                           [this, &player] { seen.push_back("finish while " + name(player.playbackState())); });
        player.addObserver(MoviePlayerStandIn::kPlaybackStateDidChange,
                           [this, &player] { seen.push_back(name(player.playbackState())); });
    }
    static std::string name(State state)
    {
        switch (state) {
        case State::Stopped:
            return "stopped";
        case State::Playing:
            return "playing";
        case State::Paused:
            return "paused";
        default:
            return "other";
        }
    }
    std::vector<std::string> seen;
};

TEST(MoviePlayerStandIn, PlaysToItsEndOnTheTimeItIsGiven)
{
    MoviePlayerStandIn player("/bundle/intro.mp4");
    player.setDuration(1.0);
    Recorder recorder(player);
    player.advance(5);
    EXPECT_EQ(player.currentPlaybackTime(), 0) << "a stopped movie does not move";
    player.play();
    player.advance(0.4);
    player.pause();
    player.advance(5);
    EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 0.4);
    player.play();
    // 0.4 + 0.7 passes the duration of 1.0, so the movie ends here. The five seconds given while
    // paused did not count.
    player.advance(0.7);
    EXPECT_EQ(player.playbackState(), State::Stopped);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"playing", "paused", "playing", "finish while playing", "stopped"}));
    // The stop at the end is the player's own doing, so it is not among the recorded calls.
    EXPECT_EQ(player.calls(), (std::vector<std::string>{"play", "pause", "play"}));
}

TEST(MoviePlayerStandIn, FailsOnRequestAndLetsTheHandlerDestroyIt)
{
    auto player = std::make_unique<MoviePlayerStandIn>("https://example.test/a.m3u8");
    player->play();
    int finishes = 0;
    player->addObserver(MoviePlayerStandIn::kPlaybackDidFinish, [&] {
        // Counted before the reset, because destroying the player may destroy this handler as
        // well. For the same reason advance() must not touch the player once the handler has
        // returned.
        ++finishes;
        player.reset();
    });
    player->setDuration(0.5);
    player->advance(1);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(finishes, 1);

    MoviePlayerStandIn broken("https://example.test/b.m3u8");
    Recorder recorder(broken);
    broken.play();
    broken.failPlayback();
    // A failure reverses the order of a normal end: the state is already stopped when the finish
    // is reported.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"playing", "stopped", "finish while stopped"}));
}

} // namespace
