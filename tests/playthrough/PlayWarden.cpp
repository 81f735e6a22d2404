// The warden (--player warden): a grown-up whose phone names no region and
// is set up to ask a geo-IP service for its country (the world's, which
// answers China). The service is out of order for the phone's first
// lookup: the age gate says it cannot connect, and she touches its retry;
// the country comes (China: the kit tells the game a health advisory is
// due, and the game, as it means to, shows none). Then she puts the phone
// down at the gate and picks it up an hour later (the app back from the
// background) before
// she answers, and plays the main road's first village. On the kingdom's
// map at its end she leaves the game open for four days, past the play
// reminder the game asked the phone to deliver three days on.
#include "playthrough/Player.h"

#include "Terms/AgeVerificationViewController.h"

namespace playthrough {

namespace {

// How long the phone lies at the gate.
constexpr int64_t kPhoneDownSeconds = 3600;
// How long the game stays open at the end.
constexpr int64_t kGameOpenSeconds = 4 * 86400;

} // namespace

bool Player::putThePhoneDownAtTheGate()
{
    if (phoneWasPutDown_)
        return false;
    phoneWasPutDown_ = true;
    comeBackLater(kPhoneDownSeconds, "the phone put down at the age gate");
    return true;
}

void Player::leaveTheGameOpen()
{
    if (gameLeftOpen_)
        return;
    gameLeftOpen_ = true;
    log("leaves the game open on the kingdom's map for " + std::to_string(kGameOpenSeconds) + " s");
    lastAction_ = "the game left open";
    moveTheWallClockOn(kGameOpenSeconds);
    wait(2.0);
}

} // namespace playthrough
