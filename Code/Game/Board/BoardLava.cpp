// Lava's part of the changers' pass that is the mine's own: the flare of its
// particles, and the gas groups it sets off.
#include <algorithm>
#include <cmath>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Settings/Settings.h"
#include "UI/ORVParticle.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

namespace {
constexpr int kFlareTag = 141;
} // namespace

void Board::FlareLava(Puzzle* lava)
{
    const Settings* settings = Settings::getInstance();
    if (!lava || (settings && settings->miDevicePerformanceClass == 2))
        return;
    ORVParticle* particle = lava->GetParticle();
    if (!particle)
        return;
    const float rest = particle->getEmissionRate();
    // The rate drops from 200 back to its resting value in steps of 10 over
    // half a second. A resting rate of 190 or more leaves less than one step:
    // then one step takes the whole half second (never a division by zero or
    // a negative wait).
    const float steps = std::isfinite(rest) ? std::max(1.0f, (200.0f - rest) / 10.0f) : 1.0f;
    const float wait = 0.5f / steps;
    // The flare runs on the particle, so it ends with it when the lava leaves
    // the board in the middle of it.
    particle->stopActionByTag(kFlareTag);
    particle->setEmissionRate(200.0f);
    kiln::Action* fade = kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::CallFunc::create([particle] { particle->setEmissionRate(particle->getEmissionRate() - 10.0f); }),
        kiln::DelayTime::create(wait)));
    fade->setTag(kFlareTag);
    particle->runAction(fade);
    particle->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f), kiln::CallFunc::create([particle, rest] {
                                                   particle->stopActionByTag(kFlareTag);
                                                   particle->setEmissionRate(rest);
                                               })));
}
