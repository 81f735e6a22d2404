// The particle simulation: emission against the rate and the cap, duration,
// stop and reset, particles moved in both emitter modes, their colour, size
// and rotation over life, death and the compaction of the living, the
// position types, the variance draws, blend functions, and an emitter that
// removes itself when done.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "ParticleFixture.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"

namespace {

using kiln::BlendFunc;
using kiln::Color4F;
using kiln::ParticleSystem;
using kiln::Vec2;
using particletest::DrawnParticle;
using particletest::held;
using particletest::ProbeSystem;

constexpr float kTolerance = 1e-4f;

class ParticleSystemTest : public particletest::ParticleFixture {
protected:
    // A long-lived plain emitter that the test holds.
    particletest::RefPtr<ProbeSystem> makeSystem(int total, float rate)
    {
        auto system = held(ProbeSystem::create(total));
        EXPECT_NE(system, nullptr);
        system->makePlain(rate);
        return system;
    }
};

void expectVec2(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

TEST_F(ParticleSystemTest, EmissionFollowsTheRateAndCarriesTheRemainder)
{
    // One particle every 0.25 s; a step of 0.625 s leaves a remainder, and a
    // remainder equal to the period is kept, not spent.
    auto system = makeSystem(100, 4);
    struct Step {
        int count;
        float counter;
    };
    const Step steps[] = {{2, 0.125f}, {4, 0.25f}, {7, 0.125f}};
    for (const Step& expected : steps) {
        system->step(0.625f);
        EXPECT_EQ(system->getParticleCount(), expected.count);
        EXPECT_FLOAT_EQ(system->getEmitCounter(), expected.counter);
    }
}

TEST_F(ParticleSystemTest, TheTotalCapsEmissionAndAFullSystemOwesNothing)
{
    auto system = makeSystem(5, 100);
    system->setTotalParticles(3);
    system->step(1.0f);
    EXPECT_EQ(system->getParticleCount(), 3);
    const float owed = system->getEmitCounter();

    // While full, no more time is owed.
    system->step(1.0f);
    system->step(1.0f);
    EXPECT_EQ(system->getParticleCount(), 3);
    EXPECT_EQ(system->getEmitCounter(), owed);

    system->setTotalParticles(5);
    system->step(0.025f);
    EXPECT_EQ(system->getParticleCount(), 5);
}

TEST_F(ParticleSystemTest, NoMoreParticlesLiveThanWereAllocated)
{
    // The base class only stores a larger total; it never writes past its
    // array, and an endless rate does not spin on a system it cannot fill.
    auto system = makeSystem(2, std::numeric_limits<float>::infinity());
    system->setTotalParticles(10);
    system->step(0.1f);
    EXPECT_EQ(system->getParticleCount(), 2);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionOnceExceeded)
{
    struct Case {
        float duration;
        int stepsUntilStopped; // 0: never within 20 steps
    };
    // Steps of 0.5 s: after four, 2 s have elapsed, which is not yet past a
    // duration of 2.
    const Case cases[] = {{ParticleSystem::DURATION_INFINITY, 0}, {2.0f, 5}, {0.0f, 1}};
    for (const Case& c : cases) {
        auto system = makeSystem(100, 4);
        system->setDuration(c.duration);
        int stoppedAt = 0;
        for (int i = 1; i <= 20 && stoppedAt == 0; ++i) {
            system->step(0.5f);
            if (!system->isActive())
                stoppedAt = i;
        }
        EXPECT_EQ(stoppedAt, c.stepsUntilStopped) << "duration " << c.duration;
        if (stoppedAt != 0) {
            // The particles live on; nothing new comes.
            const int count = system->getParticleCount();
            EXPECT_EQ(system->getElapsed(), c.duration);
            system->step(1.0f);
            EXPECT_EQ(system->getParticleCount(), count);
        }
    }
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndResetStartsAfresh)
{
    auto system = makeSystem(10, 4);
    system->step(1.1f);
    ASSERT_EQ(system->getParticleCount(), 4);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getEmitCounter(), 0.0f);
    EXPECT_EQ(system->step(1.0f).size(), 4u);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    EXPECT_EQ(system->particleIdx(), 4);
    // The next update drops the old particles and emits one new one.
    const std::vector<DrawnParticle> drawn = system->step(0.3f);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].record.timeToLive, 100.0f - 0.3f);
}

TEST_F(ParticleSystemTest, AGravityParticleAfterKnownSteps)
{
    // Born in the first step of 0.5 s and moved by it.
    auto system = makeSystem(1, 4);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setLife(2.0f);
    system->setAngle(0.0f);
    system->setSpeed(10.0f);
    system->setGravity(Vec2(0, -10));
    system->setStartColor(Color4F(1, 0, 0, 1));
    system->setEndColor(Color4F(0, 0, 1, 0));
    system->setStartSize(10.0f);
    system->setEndSize(30.0f);
    system->setStartSpin(0.0f);
    system->setEndSpin(90.0f);

    system->step(0.5f);
    const std::vector<DrawnParticle> drawn = system->step(0.5f);
    ASSERT_EQ(drawn.size(), 1u);
    const kiln::ParticleRecord& p = drawn[0].record;
    EXPECT_FLOAT_EQ(p.timeToLive, 1.0f);
    // dir (10, 0) -> (10, -5) -> (10, -10); pos (5, -2.5) -> (10, -7.5).
    expectVec2(p.dir, Vec2(10, -10), "velocity");
    expectVec2(p.pos, Vec2(10, -7.5f), "position");
    expectVec2(drawn[0].position, Vec2(10, -7.5f), "drawn at");
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(p.size, 20.0f, 1e-2f);
    EXPECT_NEAR(p.rotation, 45.0f, 1e-1f);
}

TEST_F(ParticleSystemTest, RadialAndTangentialAccelerationsAndTheYFlip)
{
    // A still particle at (10, 0) is pushed out along x by its radial and
    // along y by its tangential acceleration; the y flip mirrors only y.
    struct Case {
        int flipped;
        Vec2 expected;
    };
    const Case cases[] = {{1, Vec2(14, 2)}, {-1, Vec2(14, -2)}};
    for (const Case& c : cases) {
        auto system = makeSystem(1, 1000);
        system->setPositionType(ParticleSystem::PositionType::GROUPED);
        system->setSourcePosition(Vec2(10, 0));
        system->setRadialAccel(4.0f);
        system->setTangentialAccel(2.0f);
        system->setYCoordFlipped(c.flipped);
        system->step(1.0f);
        expectVec2(system->particle(0).pos, c.expected, c.flipped == 1 ? "upright" : "flipped");
    }
}

TEST_F(ParticleSystemTest, ARadiusParticleCirclesTheEmitter)
{
    struct Case {
        float endRadius;
        int flipped;
        float dt;
        float radius;
        Vec2 position;
    };
    const float half = 87.5f * std::sqrt(0.5f);
    const Case cases[] = {
        // A quarter turn a second from 90 degrees, 100 -> 50 over 2 s.
        {50.0f, 1, 1.0f, 75.0f, Vec2(75, 0)},
        {50.0f, 1, 0.5f, 87.5f, Vec2(half, -half)},
        {50.0f, -1, 0.5f, 87.5f, Vec2(half, half)},
        // -1 keeps the start radius.
        {ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS, 1, 1.0f, 100.0f, Vec2(100, 0)},
    };
    for (const Case& c : cases) {
        auto system = makeSystem(1, 1000);
        system->setEmitterMode(ParticleSystem::Mode::RADIUS);
        system->setPositionType(ParticleSystem::PositionType::GROUPED);
        system->setLife(2.0f);
        system->setAngle(90.0f);
        system->setStartRadius(100.0f);
        system->setEndRadius(c.endRadius);
        system->setRotatePerSecond(90.0f);
        system->setYCoordFlipped(c.flipped);
        // Born and moved in one step.
        const std::vector<DrawnParticle> drawn = system->step(c.dt);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].record.radius, c.radius, 1e-3f) << c.endRadius << " " << c.dt;
        EXPECT_NEAR(drawn[0].position.x, c.position.x, 1e-3f) << c.endRadius << " " << c.dt;
        EXPECT_NEAR(drawn[0].position.y, c.position.y, 1e-3f) << c.endRadius << " " << c.dt << " " << c.flipped;
    }
}

TEST_F(ParticleSystemTest, AnEndSizeOfMinusOneKeepsTheStartSize)
{
    auto system = makeSystem(1, 1000);
    system->setStartSize(12.0f);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->step(1.0f);
    EXPECT_EQ(system->particle(0).deltaSize, 0.0f);
    system->step(10.0f);
    EXPECT_EQ(system->particle(0).size, 12.0f);
}

TEST_F(ParticleSystemTest, AParticleDiesWhenItsLifeRunsOut)
{
    auto system = makeSystem(1, 1000);
    system->setLife(1.0f);
    EXPECT_EQ(system->step(0.6f).size(), 1u);
    system->stopSystem();
    EXPECT_EQ(system->step(0.6f).size(), 0u);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->particleIdx(), 0);
}

TEST_F(ParticleSystemTest, TheLastParticleTakesADeadOnesPlaceInTheSamePass)
{
    auto system = makeSystem(3, 1000);
    system->step(0.004f);
    ASSERT_EQ(system->getParticleCount(), 3);
    system->stopSystem();
    system->particle(0).timeToLive = 5.0f;
    system->particle(1).timeToLive = 0.05f;
    system->particle(2).timeToLive = 7.0f;

    const std::vector<DrawnParticle> drawn = system->step(0.1f);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(system->getParticleCount(), 2);
    EXPECT_EQ(drawn[0].index, 0);
    EXPECT_EQ(drawn[1].index, 1);
    EXPECT_FLOAT_EQ(system->particle(0).timeToLive, 4.9f);
    // The former last particle, aged once.
    EXPECT_FLOAT_EQ(system->particle(1).timeToLive, 6.9f);
}

TEST_F(ParticleSystemTest, ParticlesWithoutLifeFillTheSystemAndVanishCleanly)
{
    // A property list with a life of 0 asks for an endless rate. The
    // particles go in the update that makes them, and none of their values
    // is the result of a division by zero.
    auto system = held(ProbeSystem::create(1));
    kiln::ValueMap settings{{"maxParticles", kiln::Value(4)}, {"emitterType", kiln::Value(0)},
                            {"finishParticleSize", kiln::Value(5.0)}, {"rotationEnd", kiln::Value(30.0)}};
    ASSERT_TRUE(system->initWithDictionary(settings, ""));
    EXPECT_TRUE(std::isinf(system->getEmissionRate()));

    EXPECT_TRUE(system->step(1.0f / 60).empty());
    EXPECT_EQ(system->getParticleCount(), 0);
    for (int i = 0; i < 4; ++i) {
        const kiln::ParticleRecord& p = system->particle(i);
        for (float value : {p.deltaColor.r, p.deltaColor.a, p.deltaSize, p.deltaRotation})
            EXPECT_TRUE(std::isfinite(value)) << "particle " << i;
    }
}

TEST_F(ParticleSystemTest, BirthColoursAreClampedToTheUnitRange)
{
    alwaysRandom(0.5f);
    auto system = makeSystem(1, 1000);
    system->setLife(1.0f);
    system->setStartColor(Color4F(0.9f, 0.1f, 0.5f, 1.0f));
    system->setStartColorVar(Color4F(0.5f, -0.5f, 0.2f, 0.2f));
    system->setEndColor(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    system->step(0.0011f);
    const kiln::ParticleRecord& p = system->particle(0);
    // r = 0.5 would start them at 1.15, -0.15, 0.6 and 1.1.
    EXPECT_NEAR(p.deltaColor.r, (0.5f - 1.0f) / 1.0f, 1e-4f);
    EXPECT_NEAR(p.deltaColor.g, (0.5f - 0.0f) / 1.0f, 1e-4f); // from 0, not -0.15
    EXPECT_NEAR(p.deltaColor.b, (0.5f - 0.6f) / 1.0f, 1e-4f);
    EXPECT_NEAR(p.deltaColor.a, (0.5f - 1.0f) / 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, VariancesAreDrawnInAFixedOrder)
{
    // The k-th draw gives r = k / 16 - 1, so each value shows which draw it
    // took.
    int calls = 0;
    ParticleSystem::setRandomSource([&calls] { return (calls++) << 26; });
    const auto r = [](int k) { return static_cast<float>(k) / 16.0f - 1.0f; };

    auto system = makeSystem(1, 1000);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setLife(10.0f);
    system->setLifeVar(1.0f);
    system->setPosVar(Vec2(1, 1));
    system->setStartSize(10.0f);
    system->setStartSizeVar(1.0f);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE); // takes no draw
    system->setStartSpinVar(1.0f);
    system->setEndSpinVar(1.0f);
    system->setAngleVar(90.0f);
    system->setSpeed(10.0f);
    system->setSpeedVar(1.0f);
    system->setRadialAccelVar(1.0f);
    system->setTangentialAccelVar(1.0f);
    system->step(0.0011f);
    ASSERT_EQ(system->getParticleCount(), 1);

    const kiln::ParticleRecord& p = system->particle(0);
    EXPECT_NEAR(p.timeToLive + 0.0011f, 10.0f + r(0), 1e-4f);
    // Draws 1 and 2: position; 3 to 10: the two colours; 11: size; 12, 13:
    // spin; 14: direction; 15: speed; 16, 17: accelerations. The velocity
    // has been accelerated for one short step.
    EXPECT_NEAR(p.size, 10.0f + r(11), 1e-4f);
    const float direction = 90.0f * r(14) * 0.017453292f;
    const float speed = 10.0f + r(15);
    EXPECT_NEAR(p.dir.x, std::cos(direction) * speed, 1e-2f);
    EXPECT_NEAR(p.dir.y, std::sin(direction) * speed, 1e-2f);
    EXPECT_NEAR(p.radialAccel, r(16), 1e-5f);
    EXPECT_NEAR(p.tangentialAccel, r(17), 1e-5f);
    EXPECT_EQ(calls, 18);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles)
{
    const auto run = [this] {
        std::mt19937 seeded(1234);
        ParticleSystem::setRandomSource([&seeded] { return static_cast<int>(seeded() & 0x7FFFFFFFu); });
        auto system = makeSystem(5, 100);
        system->setLifeVar(1.0f);
        system->setPosVar(Vec2(30, 30));
        system->setSpeedVar(50.0f);
        system->setAngleVar(180.0f);
        std::vector<Vec2> positions;
        for (const DrawnParticle& particle : system->step(0.055f))
            positions.push_back(particle.position);
        ParticleSystem::setRandomSource({});
        return positions;
    };
    const std::vector<Vec2> first = run();
    const std::vector<Vec2> second = run();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first[0], first[1]);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhatAMovingEmitterTakesAlong)
{
    // A still particle born at the emitter's origin; then the emitter moves
    // by (30, 0) within its parent and the parent by (20, 0) in the world.
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 drawn; // in the emitter's space
        const char* what;
    };
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, Vec2(-50, 0), "stays in the world"},
        {ParticleSystem::PositionType::RELATIVE, Vec2(-30, 0), "stays in the parent"},
        {ParticleSystem::PositionType::GROUPED, Vec2(0, 0), "moves with the emitter"},
    };
    for (const Case& c : cases) {
        auto parent = held(kiln::Node::create());
        parent->setPosition(200, 100);
        auto system = makeSystem(1, 1000);
        parent->addChild(system.get());
        system->setPosition(100, 100);
        system->setPositionType(c.type);
        system->step(0.0011f);
        system->setEmissionRate(0);

        system->setPosition(130, 100);
        parent->setPosition(220, 100);
        const std::vector<DrawnParticle> drawn = system->step(0.1f);
        ASSERT_EQ(drawn.size(), 1u);
        expectVec2(drawn[0].position, c.drawn, c.what);
    }
}

TEST_F(ParticleSystemTest, BlendFunctionsFollowTheTexturesAlpha)
{
    auto system = makeSystem(1, 1);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    system->setTexture(rawTexture("premultiplied", 4, true));
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(system->isOpacityModifyRGB());

    system->setBlendAdditive(true);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_TRUE(system->isBlendAdditive());
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_FALSE(system->isBlendAdditive());

    system->setTexture(rawTexture("straight", 4, false));
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(system->isOpacityModifyRGB());
    system->setBlendAdditive(true);
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);

    // An explicit blend function other than the premultiplied one stays.
    system->setBlendFunc(BlendFunc::DISABLE);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::DISABLE);
}

TEST_F(ParticleSystemTest, AStoppedEmitterRemovesItselfWithItsLastParticle)
{
    // The scene holds the only reference: the system goes away in the
    // update in which its last particle dies.
    ProbeSystem* system = ProbeSystem::create(4);
    system->makePlain(4);
    system->setLife(0.5f);
    system->setAutoRemoveOnFinish(true);
    runScene({system});
    kiln::Scene* scene = _director->getRunningScene();
    for (int i = 0; i < 40 && system->getParticleCount() < 2; ++i)
        frame(0.1);
    ASSERT_GE(system->getParticleCount(), 2);

    system->stopSystem();
    frame(0.3);
    ASSERT_EQ(scene->getChildrenCount(), 1);
    frame(0.3);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(ParticleSystemTest, AnActiveEmitterStaysBetweenItsParticles)
{
    // Each particle dies long before the next is born; the emitter is not
    // finished, so it stays.
    ProbeSystem* system = ProbeSystem::create(4);
    system->makePlain(1);
    system->setLife(0.1f);
    system->setAutoRemoveOnFinish(true);
    runScene({system});
    kiln::Scene* scene = _director->getRunningScene();
    for (int i = 0; i < 30; ++i)
        frame(0.1);
    EXPECT_EQ(scene->getChildrenCount(), 1);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, OnlyARunningEmitterUpdates)
{
    auto system = makeSystem(10, 10);
    runScene({system.get()});
    frame(0.5);
    const int count = system->getParticleCount();
    EXPECT_GT(count, 0);
    system->removeFromParent();
    frame(0.5);
    EXPECT_EQ(system->getParticleCount(), count);
}

} // namespace
