/*
 * Plays a video in a native view laid over the GL window and reports playback changes to its
 * owner. setURL checks the source, builds a player, attaches two observers and starts a per-frame
 * tick that advances it. The control methods then act on that player and do nothing when there is
 * none. Frame and keep-ratio settings are remembered in the wrapper, so they can be given before a
 * player exists. cleanUpPlayer undoes what setURL attached, because the observers and the tick
 * capture this.
 */
#include "kiln/ui/UIVideoViewWrapperIos.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Host/MoviePlayerStandIn.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace kiln::ui {

namespace {

namespace fs = std::filesystem;
using host::MoviePlayerStandIn;

// Makes the bundle folder absolute, so that paths built on it do not depend on the working
// directory; if that fails, the folder is returned as given.
fs::path bundleFolder()
{
    std::error_code error;
    fs::path bundle = FileUtilsApple::fileLocations().bundleFolder();
    if (fs::path absolute = fs::absolute(bundle, error); !error)
        bundle = std::move(absolute);
    return bundle;
}

// "https://" and a host, nothing that could end or bend the address.
bool isHttpsAddress(const std::string& location)
{
    static const std::string scheme = "https://";
    if (location.size() <= scheme.size())
        return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(location[i])) != scheme[i])
            return false;
    }
    const char first = location[scheme.size()];
    if (first == '/' || first == '?' || first == '#')
        return false;
    // Spaces, control characters and DEL are refused anywhere in the address; bytes above 0x7f
    // pass.
    return std::none_of(location.begin(), location.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
    });
}

// A regular file that really lies inside the bundle, links resolved.
bool isBundleFile(const std::string& path)
{
    std::error_code error;
    // canonical fails for a path that does not exist and follows links, so a link in the bundle is
    // judged by the file it points to.
    const fs::path file = fs::canonical(path, error);
    if (error || !fs::is_regular_file(file, error))
        return false;
    const fs::path bundle = fs::canonical(bundleFolder(), error);
    if (error)
        return false;
    // Both paths are canonical, so comparing their parts is enough. With the bundle at /app,
    // /app/video/a.mp4 gives video/a.mp4 and passes, while /tmp/a.mp4 gives ../tmp/a.mp4 and is
    // refused.
    const fs::path inside = file.lexically_relative(bundle);
    return !inside.empty() && *inside.begin() != "..";
}

} // namespace

UIVideoViewWrapperIos::~UIVideoViewWrapperIos()
{
    // The player's observers and the tick hold this, so they have to be removed before the wrapper
    // goes.
    if (_moviePlayer) {
        cleanUpPlayer();
        _videoPlayer = nullptr;
    }
}

bool UIVideoViewWrapperIos::init(VideoViewOwner* owner)
{
    _moviePlayer.reset();
    _videoPlayer = owner;
    _keepRatioEnabled = false;
    return true;
}

void UIVideoViewWrapperIos::setURL(int sourceKind, const std::string& location)
{
    // The old player goes before the new source is checked, so a refused location leaves the
    // wrapper with no player at all.
    if (_moviePlayer)
        cleanUpPlayer();

    std::unique_ptr<MoviePlayerStandIn> player;
    if (sourceKind == URL) {
        if (!isHttpsAddress(location)) {
            kiln::log("UIVideoViewWrapperIos: not playing '%s': only https addresses are streamed", location.c_str());
            return;
        }
        player = std::make_unique<MoviePlayerStandIn>(location);
        // Any source kind other than URL is treated as a file path.
        player->setMovieSourceType(MoviePlayerStandIn::SourceType::Streaming);
    } else {
        const std::string path = fullPathFromRelativePath(location);
        if (!isBundleFile(path)) {
            kiln::log("UIVideoViewWrapperIos: not playing '%s': only files of the game's bundle are played",
                      location.c_str());
            return;
        }
        player = std::make_unique<MoviePlayerStandIn>(path);
        player->setMovieSourceType(MoviePlayerStandIn::SourceType::File);
    }

    _moviePlayer = std::move(player);
    _moviePlayer->setAllowsAirPlay(false);
    _moviePlayer->setControlStyle(MoviePlayerStandIn::ControlStyle::Embedded);
    MoviePlayerStandIn::View& view = _moviePlayer->view();
    view.userInteractionEnabled = true;
    view.clearBackgrounds = true;
    // Applies a keep-ratio choice made before this player existed.
    _moviePlayer->setScalingMode(_keepRatioEnabled ? MoviePlayerStandIn::ScalingMode::AspectFit
                                                   : MoviePlayerStandIn::ScalingMode::Fill);

    // Laid over the GL view's window; framed by play and setFrame.
    Director* director = Director::getInstance();
    if (director && director->getOpenGLView() && director->getOpenGLView()->getEAGLView())
        view.superview = &director->getOpenGLView()->getEAGLView()->getWindow();

    _moviePlayer->addObserver(MoviePlayerStandIn::kPlaybackDidFinish, [this] { videoFinished(); });
    _moviePlayer->addObserver(MoviePlayerStandIn::kPlaybackStateDidChange, [this] { playStateChange(); });

    // cleanUpPlayer removes the tick together with the player; the flag prevents a second
    // registration while one is running. Passing this as the target is what lets
    // unscheduleAllForTarget find it.
    if (director && !_ticking) {
        director->getScheduler()->schedulePerFrame(
            [this](float dt) {
                if (_moviePlayer)
                    _moviePlayer->advance(dt);
            },
            this, 0, false);
        _ticking = true;
    }
}

// The numbers are stored even without a player, and play applies them to the view that exists by
// then.
void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
    _left = left;
    _top = top;
    _width = width;
    _height = height;
    if (_moviePlayer) {
        MoviePlayerStandIn::View& view = _moviePlayer->view();
        view.left = left;
        view.top = top;
        view.width = width;
        view.height = height;
        view.framed = true;
    }
}

void UIVideoViewWrapperIos::play()
{
    if (!_moviePlayer)
        return;
    // A view made by setURL has not received the stored frame yet, so it is applied before
    // playback starts.
    setFrame(_left, _top, _width, _height);
    _moviePlayer->play();
}

void UIVideoViewWrapperIos::pause()
{
    if (_moviePlayer)
        _moviePlayer->pause();
}

void UIVideoViewWrapperIos::resume()
{
    // Acts only on a paused player, so a resume cannot start one that was stopped or never played.
    if (_moviePlayer && _moviePlayer->playbackState() == MoviePlayerStandIn::PlaybackState::Paused)
        _moviePlayer->play();
}

void UIVideoViewWrapperIos::stop()
{
    if (_moviePlayer)
        _moviePlayer->stop();
}

void UIVideoViewWrapperIos::seekTo(float seconds)
{
    if (_moviePlayer)
        _moviePlayer->setCurrentPlaybackTime(seconds);
}

void UIVideoViewWrapperIos::setVisible(bool hidden)
{
    // The argument goes straight into the view's hidden flag: true hides the video, false shows
    // it.
    if (_moviePlayer)
        _moviePlayer->view().hidden = hidden;
}

void UIVideoViewWrapperIos::setFullScreenEnabled(bool enabled)
{
    if (_moviePlayer)
        _moviePlayer->setFullscreen(enabled, true);
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const
{
    return _moviePlayer && _moviePlayer->isFullscreen();
}

void UIVideoViewWrapperIos::setKeepRatioEnabled(bool enabled)
{
    _keepRatioEnabled = enabled;
    if (_moviePlayer)
        _moviePlayer->setScalingMode(enabled ? MoviePlayerStandIn::ScalingMode::AspectFit
                                             : MoviePlayerStandIn::ScalingMode::Fill);
}

void UIVideoViewWrapperIos::videoFinished()
{
    // A finish notice from a player already in the Stopped state is not passed on as COMPLETED;
    // playStateChange reports STOPPED for that state.
    if (_videoPlayer && _moviePlayer
        && _moviePlayer->playbackState() != MoviePlayerStandIn::PlaybackState::Stopped)
        _videoPlayer->onPlayEvent(COMPLETED);
}

// Translates the player's state, read at the time of the notice, into an owner event.
void UIVideoViewWrapperIos::playStateChange()
{
    if (!_moviePlayer || !_videoPlayer)
        return;
    switch (_moviePlayer->playbackState()) {
    case MoviePlayerStandIn::PlaybackState::Stopped:
        _videoPlayer->onPlayEvent(STOPPED);
        break;
    case MoviePlayerStandIn::PlaybackState::Playing:
        _videoPlayer->onPlayEvent(PLAYING);
        break;
    case MoviePlayerStandIn::PlaybackState::Paused:
        _videoPlayer->onPlayEvent(PAUSED);
        break;
    default:
        // Interrupted and seeking are not events of the widget.
        break;
    }
}

void UIVideoViewWrapperIos::setMoviePlayer(std::unique_ptr<MoviePlayerStandIn> player)
{
    _moviePlayer = std::move(player);
}

// Looks a relative path up in the bundle: "video/intro.mp4" splits into "video" and "intro.mp4"
// and becomes the absolute path if that exists. Absolute paths, paths ending in a slash and paths
// not found come back unchanged, so the result need not name a bundle file; setURL checks that
// with isBundleFile.
std::string UIVideoViewWrapperIos::fullPathFromRelativePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (name.empty())
        return path;
    const fs::path candidate = bundleFolder() / directory / name;
    std::error_code error;
    if (fs::exists(candidate, error))
        return candidate.lexically_normal().string();
    return path;
}

// Needs a player: callers test _moviePlayer first.
void UIVideoViewWrapperIos::cleanUpPlayer()
{
    // The observers go before stop, so that stopping here sends the owner no event.
    _moviePlayer->removeObserver(MoviePlayerStandIn::kPlaybackDidFinish);
    _moviePlayer->removeObserver(MoviePlayerStandIn::kPlaybackStateDidChange);
    _moviePlayer->stop();
    _moviePlayer->view().superview = nullptr;
    _moviePlayer.reset();
    if (_ticking) {
        // Drops the tick registered by setURL; resetting _ticking lets the next setURL register it
        // again.
        if (Director* director = Director::getInstance())
            director->getScheduler()->unscheduleAllForTarget(this);
        _ticking = false;
    }
}

} // namespace kiln::ui
