#pragma once
// The device's audio session, simulated: the category the game asks for, its
// activation, whether another application's audio is playing, the output
// route, and interruptions (a call, an alarm) that begin and end.
//
// Nothing here reaches the host's sound system: the session records what it
// was asked and answers as told, so tests (and a headless run) can drive
// interruptions, other audio and failed activations deterministically.
#include <string>
#include <vector>

namespace host {

class AudioSession {
public:
    // Told when an interruption begins and ends, after the players have been.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void beginInterruption() = 0;
        virtual void endInterruption() = 0;
    };

    static constexpr const char* kCategoryAmbient = "ambient";
    static constexpr const char* kCategorySoloAmbient = "soloAmbient";
    static constexpr const char* kCategoryPlayback = "playback";
    static constexpr const char* kCategoryPlayAndRecord = "playAndRecord";

    static AudioSession& shared();

    void setDelegate(Delegate* delegate) { _delegate = delegate; }
    Delegate* delegate() const { return _delegate; }

    // Each request is recorded; false when a failure was asked for.
    bool setCategory(const std::string& category);
    bool setActive(bool active);

    const std::string& category() const { return _category; }
    bool active() const { return _active; }
    bool otherAudioPlaying() const { return _otherAudioPlaying; }
    // Empty when there is no output route.
    const std::string& route() const { return _route; }

    // ---- driving the simulation
    void setOtherAudioPlaying(bool playing) { _otherAudioPlaying = playing; }
    void setRoute(std::string route) { _route = std::move(route); }
    // The next `count` activation (or deactivation) requests fail.
    void failActivations(int count) { _activationFailures = count; }
    // The next `count` category requests fail.
    void failCategories(int count) { _categoryFailures = count; }
    // Playing players are paused and told, then the delegate. Nothing while
    // an interruption is already going on.
    void beginInterruption();
    // The delegate is told first (it makes the session usable again), then
    // the players the interruption paused.
    void endInterruption();
    bool interrupted() const { return _interrupted; }

    const std::vector<std::string>& categoryRequests() const { return _categoryRequests; }
    const std::vector<bool>& activationRequests() const { return _activationRequests; }
    // Back to the state of a fresh device; the delegate stays.
    void reset();

private:
    AudioSession() = default;

    Delegate* _delegate = nullptr;
    std::string _category = kCategorySoloAmbient;
    std::string _route = "Speaker";
    bool _active = false;
    bool _otherAudioPlaying = false;
    bool _interrupted = false;
    int _activationFailures = 0;
    int _categoryFailures = 0;
    std::vector<std::string> _categoryRequests;
    std::vector<bool> _activationRequests;
};

} // namespace host
