// The video view wrapper over the host's movie player stand-in: what it asks
// of the player, the events its owner hears as the engine's clock runs the
// movie, and the locations it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rendering/DirectorGLFixture.h"
#include "support/TempDir.h"
#include "Host/MoviePlayerStandIn.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/ui/UIVideoViewWrapperIos.h"

namespace {

namespace fs = std::filesystem;
using host::MoviePlayerStandIn;
using kiln::ui::UIVideoViewWrapperIos;

// Keeps the events in the order they arrive, so tests can compare whole sequences and notice extra
// or missing ones.
struct OwnerLog : kiln::ui::VideoViewOwner {
    void onPlayEvent(int event) override { events.push_back(event); }
    std::vector<int> events;
};

class VideoViewWrapperTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        // The bundle folder is shared by the whole process, so the old one is kept and put back in
        // TearDown.
        _previousBundle = kiln::FileUtilsApple::fileLocations().bundleFolder();
        kiln::FileUtilsApple::fileLocations().setBundleFolder(_bundle.path());
        fs::create_directories(_bundle.path() / "movies");
        std::ofstream(_bundle.path() / "movies" / "intro.mp4") << "movie";
        // A real file outside the bundle: when it is refused, the reason is where it lies and not
        // that it is missing.
        std::ofstream(_outside.path() / "secret.mp4") << "not ours";
        ASSERT_TRUE(_wrapper.init(&_owner));
    }

    void TearDown() override
    {
        kiln::FileUtilsApple::fileLocations().setBundleFolder(_previousBundle);
        DirectorGLFixture::TearDown();
    }

    testsupport::TempDir _bundle{"marlwick-video-bundle"};
    testsupport::TempDir _outside{"marlwick-video-outside"};
    fs::path _previousBundle;
    OwnerLog _owner;
    // Declared last so that it is destroyed first: the owner it reports to and the folders it
    // reads from are still there when it goes.
    UIVideoViewWrapperIos _wrapper;
};

TEST_F(VideoViewWrapperTest, ABundleMovieIsSetUpLaidOverTheViewAndPlayedOnTheEngineClock)
{
    // Set while there is no player yet. The wrapper keeps the rectangle and hands it to the
    // player's view only when play() is called.
    _wrapper.setFrame(10, 20, 300, 200);
    _wrapper.setURL(UIVideoViewWrapperIos::FILENAME, "movies/intro.mp4");
    MoviePlayerStandIn* player = _wrapper.moviePlayer();
    ASSERT_NE(player, nullptr);
    // The expected path is made canonical because the wrapper resolves links, and the temporary
    // folder may itself be reached through one.
    EXPECT_EQ(fs::path(player->contentURL()), fs::canonical(_bundle.path() / "movies" / "intro.mp4"));
    EXPECT_EQ(player->movieSourceType(), MoviePlayerStandIn::SourceType::File);
    EXPECT_FALSE(player->allowsAirPlay());
    EXPECT_EQ(player->controlStyle(), MoviePlayerStandIn::ControlStyle::Embedded);
    EXPECT_EQ(player->scalingMode(), MoviePlayerStandIn::ScalingMode::Fill);
    EXPECT_TRUE(player->view().userInteractionEnabled);
    EXPECT_TRUE(player->view().clearBackgrounds);
    EXPECT_EQ(player->view().superview, &_eaglView->getWindow());
    EXPECT_FALSE(player->view().framed) << "the frame waits for play";

    player->setDuration(0.5);
    _wrapper.play();
    EXPECT_TRUE(player->view().framed);
    EXPECT_EQ(player->view().left, 10);
    EXPECT_EQ(player->view().height, 200);
    // Twenty frames of 0.1 add up to 2.0 on the engine's clock, well past the duration of 0.5. The
    // frames after the end show that a finished movie reports COMPLETED and STOPPED once and then
    // stays quiet.
    for (int i = 0; i < 20; ++i)
        frame(0.1);
    EXPECT_EQ(_owner.events, (std::vector<int>{UIVideoViewWrapperIos::PLAYING, UIVideoViewWrapperIos::COMPLETED,
                                               UIVideoViewWrapperIos::STOPPED}));
}

TEST_F(VideoViewWrapperTest, PlaybackControlsFollowThePlayersState)
{
    _wrapper.setURL(UIVideoViewWrapperIos::URL, "https://media.example.test/trailer.m3u8");
    MoviePlayerStandIn* player = _wrapper.moviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->movieSourceType(), MoviePlayerStandIn::SourceType::Streaming);

    _wrapper.resume();
    EXPECT_TRUE(player->calls().empty()) << "resume plays only a paused movie";
    _wrapper.play();
    // The movie is already playing, so this adds no second "play". Of the eight calls from the
    // first resume to the last, five reach the player: the resumes before play, during play and
    // after the stop are dropped.
    _wrapper.resume();
    _wrapper.pause();
    _wrapper.resume();
    _wrapper.seekTo(2.5f);
    _wrapper.stop();
    _wrapper.resume();
    EXPECT_EQ(player->calls(), (std::vector<std::string>{"play", "pause", "play", "seek 2.5", "stop"}));
    // Seeking is passed to the player but raises no event, so five calls give four events.
    EXPECT_EQ(_owner.events,
              (std::vector<int>{UIVideoViewWrapperIos::PLAYING, UIVideoViewWrapperIos::PAUSED,
                                UIVideoViewWrapperIos::PLAYING, UIVideoViewWrapperIos::STOPPED}));

    // A finish reported after the stop is no completion.
    _owner.events.clear();
    player->failPlayback();
    EXPECT_TRUE(_owner.events.empty());

    _wrapper.setVisible(true);
    EXPECT_TRUE(player->view().hidden) << "the flag is the hidden state";
    _wrapper.setVisible(false);
    EXPECT_FALSE(player->view().hidden);
    _wrapper.setFullScreenEnabled(true);
    EXPECT_TRUE(_wrapper.isFullScreenEnabled());
    EXPECT_TRUE(player->lastFullscreenAnimated());
    // Takes effect on the existing player at once, changing its scaling from Fill to AspectFit.
    _wrapper.setKeepRatioEnabled(true);
    EXPECT_EQ(player->scalingMode(), MoviePlayerStandIn::ScalingMode::AspectFit);
}

TEST_F(VideoViewWrapperTest, ANewLocationReplacesThePlayerAndTheOldOneIsStoppedAndDetached)
{
    // There is no player to apply this to yet, so the wrapper has to remember it and use it for
    // the next one it makes.
    _wrapper.setKeepRatioEnabled(true);
    _wrapper.setURL(UIVideoViewWrapperIos::FILENAME, "movies/intro.mp4");
    // The old player is running when it is replaced, so stopping it would send STOPPED to the
    // owner if it were still observed.
    _wrapper.play();
    ASSERT_NE(_wrapper.moviePlayer(), nullptr);
    EXPECT_EQ(_wrapper.moviePlayer()->scalingMode(), MoviePlayerStandIn::ScalingMode::AspectFit);
    _owner.events.clear();
    // The scheme is matched without regard to case, and the address reaches the player exactly as
    // written.
    _wrapper.setURL(UIVideoViewWrapperIos::URL, "HTTPS://media.example.test/next.mp4");
    ASSERT_NE(_wrapper.moviePlayer(), nullptr);
    EXPECT_EQ(_wrapper.moviePlayer()->contentURL(), "HTTPS://media.example.test/next.mp4");
    // The old player was no longer observed when it stopped.
    EXPECT_TRUE(_owner.events.empty());
    // Frames still run with the old player gone.
    frame();
    // Frames advance movies, so these two would reach the old player if it were still tied to the
    // clock.
    frame();
}

TEST_F(VideoViewWrapperTest, OnlyBundleFilesAndHttpsAddressesPlay)
{
    // The link lies inside the bundle but its target does not, so a check on the spelled path
    // alone would let it through; the path has to be resolved first.
    fs::create_symlink(_outside.path() / "secret.mp4", _bundle.path() / "movies" / "link.mp4");
    struct Case {
        int kind;
        std::string location;
    };
    // The addresses fail by scheme, by a missing host, by a space or by being empty. The file
    // names fail by leaving the bundle (absolute, through "..", or through the link), by naming
    // nothing, or by naming a folder.
    const Case refused[] = {
        {UIVideoViewWrapperIos::URL, "http://media.example.test/a.mp4"},
        {UIVideoViewWrapperIos::URL, "file:///etc/passwd"},
        {UIVideoViewWrapperIos::URL, "javascript:alert(1)"},
        {UIVideoViewWrapperIos::URL, "https://"},
        {UIVideoViewWrapperIos::URL, "https:///no-host"},
        {UIVideoViewWrapperIos::URL, "https://media.example.test/a b.mp4"},
        {UIVideoViewWrapperIos::URL, ""},
        {UIVideoViewWrapperIos::FILENAME, (_outside.path() / "secret.mp4").string()},
        {UIVideoViewWrapperIos::FILENAME, "../" + _outside.path().filename().string() + "/secret.mp4"},
        {UIVideoViewWrapperIos::FILENAME, "movies/link.mp4"},
        {UIVideoViewWrapperIos::FILENAME, "movies/missing.mp4"},
        {UIVideoViewWrapperIos::FILENAME, "movies"},
        {UIVideoViewWrapperIos::FILENAME, ""},
    };
    for (const Case& c : refused) {
        // Starts each case with a working player. The null check below then shows that a refused
        // location also takes the previous player away, and not merely that none was made.
        _wrapper.setURL(UIVideoViewWrapperIos::FILENAME, "movies/intro.mp4");
        ASSERT_NE(_wrapper.moviePlayer(), nullptr);
        // Captures only the call under test, so the message found must be about this location and
        // not about the load before it.
        testing::internal::CaptureStdout();
        _wrapper.setURL(c.kind, c.location);
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_EQ(_wrapper.moviePlayer(), nullptr) << c.location;
        EXPECT_NE(logged.find("UIVideoViewWrapperIos: not playing '" + c.location + "'"), std::string::npos) << logged;
        // Without a player the controls do nothing.
        _wrapper.play();
        EXPECT_FALSE(_wrapper.isFullScreenEnabled());
    }
    // A bundle file named by its absolute path plays.
    _wrapper.setURL(UIVideoViewWrapperIos::FILENAME, (_bundle.path() / "movies" / "intro.mp4").string());
    EXPECT_NE(_wrapper.moviePlayer(), nullptr);
}

TEST_F(VideoViewWrapperTest, FullPathFromRelativePath)
{
    const std::string inBundle = (_bundle.path() / "movies" / "intro.mp4").string();
    struct Case {
        std::string path;
        std::string expected;
    };
    // A path changes only if it names a file under the bundle folder. Absolute paths pass through
    // without a check that they exist, and "intro.mp4" stays as it is because the file lies in
    // movies and not at the top of the bundle.
    const Case cases[] = {
        {"/somewhere/else.mp4", "/somewhere/else.mp4"},
        {"movies/intro.mp4", inBundle},
        {"movies/missing.mp4", "movies/missing.mp4"},
        {"intro.mp4", "intro.mp4"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIVideoViewWrapperIos::fullPathFromRelativePath(c.path), c.expected) << c.path;
}

TEST_F(VideoViewWrapperTest, TheOwnerMayLetGoOfTheWrapperWhenTheMovieCompletes)
{
    // Destroys the wrapper from inside the wrapper's own call to its owner. After sending
    // COMPLETED the wrapper must therefore not touch its members again without first finding out
    // whether it still exists.
    struct DroppingOwner : kiln::ui::VideoViewOwner {
        void onPlayEvent(int event) override
        {
            events.push_back(event);
            if (event == UIVideoViewWrapperIos::COMPLETED)
                wrapper.reset();
        }
        std::unique_ptr<UIVideoViewWrapperIos> wrapper = std::make_unique<UIVideoViewWrapperIos>();
        std::vector<int> events;
    } owner;
    owner.wrapper->init(&owner);
    owner.wrapper->setURL(UIVideoViewWrapperIos::FILENAME, "movies/intro.mp4");
    owner.wrapper->moviePlayer()->setDuration(0.2);
    owner.wrapper->play();
    // Ten frames of 0.1 run well past the duration of 0.2, so some are drawn after the wrapper is
    // gone and would reveal a clock callback left behind.
    for (int i = 0; i < 10; ++i)
        frame(0.1);
    EXPECT_EQ(owner.wrapper, nullptr);
    // No STOPPED follows here, unlike in a normal ending, because the wrapper that would send it
    // no longer exists.
    EXPECT_EQ(owner.events, (std::vector<int>{UIVideoViewWrapperIos::PLAYING, UIVideoViewWrapperIos::COMPLETED}));
}

} // namespace
