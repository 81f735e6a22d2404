#pragma once
// Stand-in for the phone's movie player: this host decodes and shows no
// movie. It keeps every setting it is given, so tests can see what was
// asked of it, and runs the player's states (playing, paused, stopped, the
// end of the movie) on the time it is handed, which the engine takes from
// its own clock. A movie can be made to fail on request.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Window;

class MoviePlayerStandIn {
public:
    enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3, SeekingForward = 4, SeekingBackward = 5 };
    enum class SourceType { Unknown = 0, File = 1, Streaming = 2 };
    enum class ControlStyle { None = 0, Embedded = 1, Fullscreen = 2, Default = 3 };
    enum class ScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

    // The player's view as the phone would lay it out.
    struct View {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool framed = false;
        bool hidden = false;
        bool userInteractionEnabled = false;
        // Background view, player view and its subviews.
        bool clearBackgrounds = false;
        // The window the view is laid over; null while detached.
        const Window* superview = nullptr;
    };

    static constexpr const char* kPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kPlaybackStateDidChange = "MPMoviePlayerPlaybackStateDidChangeNotification";
    // How long a movie runs here unless a test says otherwise.
    static constexpr double kDefaultDuration = 10.0;

    // A file path, or an address for a streamed movie.
    explicit MoviePlayerStandIn(std::string contentURL);

    const std::string& contentURL() const { return _contentURL; }

    void setMovieSourceType(SourceType type) { _sourceType = type; }
    SourceType movieSourceType() const { return _sourceType; }
    void setAllowsAirPlay(bool allows) { _allowsAirPlay = allows; }
    bool allowsAirPlay() const { return _allowsAirPlay; }
    void setControlStyle(ControlStyle style) { _controlStyle = style; }
    ControlStyle controlStyle() const { return _controlStyle; }
    void setScalingMode(ScalingMode mode) { _scalingMode = mode; }
    ScalingMode scalingMode() const { return _scalingMode; }
    void setFullscreen(bool fullscreen, bool animated);
    bool isFullscreen() const { return _fullscreen; }
    bool lastFullscreenAnimated() const { return _fullscreenAnimated; }
    View& view() { return _view; }
    const View& view() const { return _view; }

    void play();
    void pause();
    void stop();
    PlaybackState playbackState() const { return _state; }
    void setCurrentPlaybackTime(double seconds);
    double currentPlaybackTime() const { return _time; }
    void setDuration(double seconds) { _duration = seconds; }
    double duration() const { return _duration; }

    // One handler per notification name, as an observer registers it.
    void addObserver(const std::string& name, std::function<void()> handler);
    void removeObserver(const std::string& name);
    bool isObserved(const std::string& name) const;

    // Moves a playing movie on; at its end it reports the finish, then stops.
    void advance(double seconds);
    // The movie cannot go on (a broken file, a dropped stream): it stops and
    // reports the finish.
    void failPlayback();

    // Every call that drives playback, in order ("play", "pause", "stop",
    // "seek 2.5"), for tests.
    const std::vector<std::string>& calls() const { return _calls; }

private:
    void setState(PlaybackState state);
    void post(const std::string& name);

    std::string _contentURL;
    SourceType _sourceType = SourceType::Unknown;
    bool _allowsAirPlay = true;
    ControlStyle _controlStyle = ControlStyle::Default;
    ScalingMode _scalingMode = ScalingMode::AspectFit;
    bool _fullscreen = false;
    bool _fullscreenAnimated = false;
    View _view;
    PlaybackState _state = PlaybackState::Stopped;
    double _time = 0;
    double _duration = kDefaultDuration;
    std::vector<std::pair<std::string, std::function<void()>>> _observers;
    std::vector<std::string> _calls;
    // Expires with the player: a notification handler may destroy it.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};

} // namespace host
