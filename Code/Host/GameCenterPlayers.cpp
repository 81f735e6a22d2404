/*
 * Each request is recorded, judged at once against the current settings, and its answer handed to
 * _answers. Sign-in lives in _authenticated and _declined, which only callHandler() and
 * presentSignInView() change before a reset. Friends, scores and the default leaderboard all need
 * _authenticated, so setAuthenticateHandler() has to come first, followed by presentSignInView()
 * when a view is offered. Calling setSignIn() alone does not alter who is signed in until
 * callHandler() next runs.
 */
#include "Host/GameCenterPlayers.h"

namespace host {

GameCenterPlayers& GameCenterPlayers::shared()
{
    static GameCenterPlayers players;
    return players;
}

void GameCenterPlayers::setAuthenticateHandler(AuthenticateHandler handler)
{
    record("setAuthenticateHandler");
    _handler = std::move(handler);
    callHandler();
}

void GameCenterPlayers::callHandler()
{
    bool offerView = false;
    std::string error;
    if (_signIn == SignIn::authenticated) {
        // With asksDeclined, the first pass offers the view, presentSignInView() sets _declined,
        // and the second pass lands in the middle branch with the cancelled text. A player already
        // authenticated under an asking setting matches no branch: no view, no error.
        _authenticated = true;
    } else if (_signIn == SignIn::unavailable || _declined) {
        _authenticated = false;
        error = _declined ? "The requested operation has been cancelled." : "The Game Center service is unavailable.";
    } else if (!_authenticated) {
        offerView = true;
    }
    record(offerView ? "handler view" : _authenticated ? "handler authenticated" : "handler unavailable");
    // The view flag and error are fixed now, but _handler is read when the answer runs, so
    // dropping the handler also silences answers still waiting.
    _answers.answer([this, offerView, error] {
        if (_handler)
            _handler(offerView, error);
    });
}

void GameCenterPlayers::presentSignInView()
{
    record("presentSignInView");
    if (_signIn == SignIn::asksAccepted)
        _authenticated = true;
    else if (_signIn == SignIn::asksDeclined)
        _declined = true;
    callHandler();
}

void GameCenterPlayers::loadFriends(std::function<void(bool, const std::vector<std::string>&)> answer)
{
    record("loadFriends");
    const bool ok = _authenticated && !_friendsLoadFails;
    std::vector<std::string> ids = ok ? _friends : std::vector<std::string>{};
    // The ids are copied at the time of the request; a later setFriends() does not change this
    // answer.
    _answers.answer([answer = std::move(answer), ok, ids = std::move(ids)] {
        if (answer)
            answer(ok, ids);
    });
}

void GameCenterPlayers::reportScore(const std::string& leaderboard, int64_t value, std::function<void(bool)> answer)
{
    record("reportScore " + leaderboard + " " + std::to_string(value));
    const bool ok = _authenticated && !_scoreReportFails;
    if (ok)
        _scores[leaderboard] = value;
    _answers.answer([answer = std::move(answer), ok] {
        if (answer)
            answer(ok);
    });
}

void GameCenterPlayers::loadDefaultLeaderboardIdentifier(std::function<void(bool, const std::string&)> answer)
{
    record("loadDefaultLeaderboardIdentifier");
    // An empty default leaderboard counts as a failure, even for an authenticated player.
    const bool ok = _authenticated && !_defaultLeaderboard.empty();
    _answers.answer([answer = std::move(answer), ok, id = _defaultLeaderboard] {
        if (answer)
            answer(ok, ok ? id : std::string());
    });
}

void GameCenterPlayers::presentServiceView(int state)
{
    record("presentServiceView " + std::to_string(state));
}

void GameCenterPlayers::reset()
{
    // The game's main-loop queue stays: it was given once, at start.
    SimulatedAnswers answers = std::move(_answers);
    *this = GameCenterPlayers{};
    _answers = std::move(answers);
    _answers.reset();
}

} // namespace host
