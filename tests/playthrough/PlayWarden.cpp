// The warden (--player warden): a grown-up whose phone names no region and
// is set up to ask a geo-IP service for its country (the world's, which
// answers China). The service is out of order for the phone's first
// lookup: the age gate says it cannot connect, and she touches its retry;
// the country comes, and China's health advisory shows over the gate for
// its seconds (she touches it once, where the gate's accept lies beneath,
// and the gate does not hear it). Then she puts the phone down at the gate
// and picks it up an hour later (the app back from the background) before
// she answers, and plays the main road's first village. On the kingdom's
// map at its end she leaves the game open for four days, past the play
// reminder the game asked the phone to deliver three days on.
#include "playthrough/Player.h"

#include "Terms/AgeVerificationViewController.h"
#include "Terms/HealthAdvisoryViewController.h"

namespace playthrough {

namespace {

// How long the phone lies at the gate.
constexpr int64_t kPhoneDownSeconds = 3600;
// How long the game stays open at the end.
constexpr int64_t kGameOpenSeconds = 4 * 86400;

} // namespace

bool Player::healthAdvisoryShows(const gametest::Screen& screen)
{
    if (!screen.overlay)
        return false;
    if (dynamic_cast<terms::HealthAdvisoryViewController*>(screen.overlay))
        return true;
    for (kiln::Node* child : screen.overlay->getChildren())
        if (dynamic_cast<terms::HealthAdvisoryViewController*>(child) && child->isVisible())
            return true;
    return false;
}

bool Player::touchTheHealthAdvisory()
{
    if (advisoryTouched_)
        return false;
    advisoryTouched_ = true;
    const gametest::Screen screen = gametest::ScreenReader::read();
    auto* gate = dynamic_cast<terms::AgeVerificationViewController*>(screen.overlay);
    for (kiln::Node* node = screen.overlay; node && !gate; node = node->getParent())
        gate = dynamic_cast<terms::AgeVerificationViewController*>(node);
    if (!gate)
        return false;
    tapPoint(gate->acceptButtonPoint(), "the health advisory, over the terms' accept");
    return true;
}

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
