#pragma once
// The phone half of a video widget: owns one movie player, lays its view over
// the engine's GL view, drives playback and tells the owning widget what the
// player reports. The player here is the host's stand-in, which plays
// nothing but keeps its settings and runs its states on the engine's clock.
//
// Only movies from the game's bundle and https addresses are played; any
// other location is refused with a log line and leaves no player.
// Main thread only.
#include <memory>
#include <string>

namespace host {
class MoviePlayerStandIn;
}

namespace kiln::ui {

// What the wrapper needs of the widget that owns it.
class VideoViewOwner {
public:
    virtual ~VideoViewOwner() = default;
    // One of UIVideoViewWrapperIos::PlayEvent.
    virtual void onPlayEvent(int event) = 0;
};

class UIVideoViewWrapperIos {
public:
    enum PlayEvent { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3 };
    // setURL's source kinds: a file of the bundle, or an address to stream.
    enum SourceKind { FILENAME = 0, URL = 1 };

    UIVideoViewWrapperIos() = default;
    // Stops and detaches the player and forgets the owner.
    ~UIVideoViewWrapperIos();
    UIVideoViewWrapperIos(const UIVideoViewWrapperIos&) = delete;
    UIVideoViewWrapperIos& operator=(const UIVideoViewWrapperIos&) = delete;

    bool init(VideoViewOwner* owner);

    // Replaces the player with one for the location (see above).
    void setURL(int sourceKind, const std::string& location);
    // In the EAGL view's points; applied at once to a player's view.
    void setFrame(int left, int top, int width, int height);
    void play();
    void pause();
    // Plays again only a paused movie.
    void resume();
    void stop();
    void seekTo(float seconds);
    // The flag is the hidden state: true hides the movie view.
    void setVisible(bool hidden);
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    void setKeepRatioEnabled(bool enabled);

    // The player's notifications.
    void videoFinished();
    void playStateChange();

    host::MoviePlayerStandIn* moviePlayer() const { return _moviePlayer.get(); }
    void setMoviePlayer(std::unique_ptr<host::MoviePlayerStandIn> player);

    // An absolute path as it is; a relative one as the bundle's file when the
    // bundle has it, else as it is.
    static std::string fullPathFromRelativePath(const std::string& path);

private:
    void cleanUpPlayer();

    int _left = 0;
    int _top = 0;
    int _width = 0;
    int _height = 0;
    bool _keepRatioEnabled = false;
    VideoViewOwner* _videoPlayer = nullptr;
    std::unique_ptr<host::MoviePlayerStandIn> _moviePlayer;
    // The player's time runs on the director's scheduler while it exists.
    bool _ticking = false;
};

} // namespace kiln::ui
