/*
 * Runs a small state machine over _state and _time: the playback calls change state through
 * setState(), which notifies observers, and advance() moves the time. Handlers run synchronously
 * inside those calls and may destroy the player, so after a post() no member may be touched unless
 * _lifetime is first found alive.
 */
#include "Host/MoviePlayerStandIn.h"

#include <algorithm>
#include <cstdio>

namespace host {

MoviePlayerStandIn::MoviePlayerStandIn(std::string contentURL)
    : _contentURL(std::move(contentURL))
{
}

void MoviePlayerStandIn::setFullscreen(bool fullscreen, bool animated)
{
    _fullscreen = fullscreen;
    _fullscreenAnimated = animated;
}

void MoviePlayerStandIn::play()
{
    _calls.push_back("play");
    // A finished movie starts again from the beginning.
    if (_time >= _duration)
        _time = 0;
    setState(PlaybackState::Playing);
}

void MoviePlayerStandIn::pause()
{
    _calls.push_back("pause");
    // Pausing a stopped movie is recorded but changes nothing.
    if (_state == PlaybackState::Playing)
        setState(PlaybackState::Paused);
}

void MoviePlayerStandIn::stop()
{
    _calls.push_back("stop");
    // The time stays where it was, so a later play() goes on from there unless the end was
    // reached.
    setState(PlaybackState::Stopped);
}

void MoviePlayerStandIn::setCurrentPlaybackTime(double seconds)
{
    char call[64];
    std::snprintf(call, sizeof(call), "seek %g", seconds);
    _calls.push_back(call);
    // With a duration of 10, seeking to 12 lands on 10 and to -1 on 0, while the recorded call
    // keeps the number asked for.
    _time = std::clamp(seconds, 0.0, _duration);
}

void MoviePlayerStandIn::addObserver(const std::string& name, std::function<void()> handler)
{
    // Removing first keeps at most one handler per name, which post() relies on when it stops at
    // the first match.
    removeObserver(name);
    _observers.emplace_back(name, std::move(handler));
}

void MoviePlayerStandIn::removeObserver(const std::string& name)
{
    std::erase_if(_observers, [&name](const auto& observer) { return observer.first == name; });
}

bool MoviePlayerStandIn::isObserved(const std::string& name) const
{
    return std::any_of(_observers.begin(), _observers.end(),
                       [&name](const auto& observer) { return observer.first == name; });
}

void MoviePlayerStandIn::advance(double seconds)
{
    if (_state != PlaybackState::Playing || seconds <= 0)
        return;
    _time += seconds;
    if (_time < _duration)
        return;
    // At 9.5 of 10, advancing by 1 gives 10.5, which is pulled back to 10 before the handlers can
    // read it.
    _time = _duration;
    // The phone reports the finish while the state still says playing, then
    // the stop.
    const std::weak_ptr<int> alive = _lifetime;
    post(kPlaybackDidFinish);
    if (!alive.expired())
        setState(PlaybackState::Stopped);
}

void MoviePlayerStandIn::failPlayback()
{
    // Taken before the first notification, since reading _lifetime afterwards would itself touch a
    // player that may be gone. The order is the reverse of advance(): the stop is reported first,
    // then the finish.
    const std::weak_ptr<int> alive = _lifetime;
    setState(PlaybackState::Stopped);
    if (!alive.expired())
        post(kPlaybackDidFinish);
}

void MoviePlayerStandIn::setState(PlaybackState state)
{
    if (_state == state)
        return;
    // Stored before posting, so a handler asking playbackState() sees the new state.
    _state = state;
    post(kPlaybackStateDidChange);
}

void MoviePlayerStandIn::post(const std::string& name)
{
    // A handler may remove observers (or the player's owner may let go of
    // it), so the handler is copied out first.
    for (const auto& observer : _observers) {
        if (observer.first == name) {
            std::function<void()> handler = observer.second;
            handler();
            // Leaves without another loop step, because the handler may have changed _observers
            // and invalidated the iterator.
            return;
        }
    }
}

} // namespace host
