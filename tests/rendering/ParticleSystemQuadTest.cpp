// The quad particle system: each particle's quad (corners, rotation, colour,
// texture coordinates), the one quad command a system queues and the
// renderer's merging of neighbours, what a single particle puts on screen,
// and growing and shrinking the particle arrays.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace {

using kiln::Color4B;
using kiln::Color4F;
using kiln::ParticleRecord;
using kiln::ParticleSystemQuad;
using kiln::Rect;
using kiln::V3F_C4B_T2F;
using kiln::V3F_C4B_T2F_Quad;
using kiln::Vec2;
using particletest::held;
using particletest::ProbeQuadSystem;
using particletest::RefPtr;
using testsupport::Pixel;

// Two kinds of system are built here: a bare one whose quads a test writes by hand, and an emitter
// driven by update() or by whole frames. Both are probes that open up the particle index and the
// allocated size.
class ParticleSystemQuadTest : public particletest::ParticleFixture {
protected:
    RefPtr<ProbeQuadSystem> makeSystem(int total)
    {
        RefPtr<ProbeQuadSystem> system = held(ProbeQuadSystem::create(total));
        EXPECT_NE(system, nullptr);
        // The texture is cached under a fixed key, so systems made here share one texture, which
        // the merging test depends on.
        system->setTexture(rawTexture("white", 8));
        return system;
    }

    // A long-lived, still system of white particles of size 10, emitting
    // one particle a frame up to `total`.
    RefPtr<ProbeQuadSystem> makeEmitter(int total)
    {
        RefPtr<ProbeQuadSystem> system = makeSystem(total);
        // At 1000 particles a second each millisecond yields one, so an update of 0.0031 seconds
        // makes three. The extra tenth of a millisecond keeps float rounding from losing the last
        // one.
        system->setEmissionRate(1000);
        system->setLife(100);
        system->setDuration(kiln::ParticleSystem::DURATION_INFINITY);
        system->setStartSize(10);
        // A marker value rather than a size: the particles keep their start size of 10 for life.
        system->setEndSize(kiln::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        system->setStartColor(Color4F(1, 1, 1, 1));
        system->setEndColor(Color4F(1, 1, 1, 1));
        return system;
    }

    // Reflects what the renderer last drew, so it has to be read after a frame() and before the
    // next one.
    size_t drawCalls() const { return _director->getRenderer()->getDrawnBatches(); }
};

void expectCorner(const V3F_C4B_T2F& corner, std::array<float, 2> expected, const char* what)
{
    // Corners pass through sine and cosine when turned, hence the tolerance. Depth is not computed
    // from the angle and must be exactly 0.
    EXPECT_NEAR(corner.vertices.x, expected[0], 1e-3f) << what;
    EXPECT_NEAR(corner.vertices.y, expected[1], 1e-3f) << what;
    EXPECT_EQ(corner.vertices.z, 0.0f) << what;
}

TEST_F(ParticleSystemQuadTest, AParticleIsASquareOfItsSizeTurnedClockwise)
{
    struct Case {
        float rotation;
        std::array<float, 2> bl, br, tl, tr;
    };
    // The particle sits at (50, 50) with size 10, so each corner is 5 away on both axes. At 90
    // degrees the bottom-left offset (-5, -5) becomes (-5, 5), which puts that corner at (45, 55).
    const Case cases[] = {
        {0, {45, 45}, {55, 45}, {45, 55}, {55, 55}},
        // A quarter turn clockwise: the bottom-left corner goes to the top
        // left.
        {90, {45, 55}, {45, 45}, {55, 55}, {55, 45}},
        {180, {55, 55}, {45, 55}, {55, 45}, {45, 45}},
    };
    auto system = makeSystem(1);
    for (const Case& c : cases) {
        ParticleRecord particle;
        particle.size = 10;
        particle.rotation = c.rotation;
        // The quad that is written is chosen by the system's current index and not by an argument,
        // so it has to be set before the call.
        system->setParticleIdx(0);
        system->updateQuadWithParticle(&particle, Vec2(50, 50));
        const V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
        expectCorner(quad.bl, c.bl, "bottom left");
        expectCorner(quad.br, c.br, "bottom right");
        expectCorner(quad.tl, c.tl, "top left");
        expectCorner(quad.tr, c.tr, "top right");
    }
}

TEST_F(ParticleSystemQuadTest, ColoursArePremultipliedOnlyWhenAsked)
{
    struct Case {
        bool modify;
        Color4F color;
        Color4B expected;
    };
    // Channels are scaled by 255 and cut off: 0.5 gives 127.5 and is stored as 127. When asked to,
    // the colour is multiplied by alpha first, so white at half alpha becomes 127 throughout and
    // zero alpha turns any colour to 0.
    const Case cases[] = {
        {true, Color4F(1, 1, 1, 0.5f), Color4B(127, 127, 127, 127)},
        {false, Color4F(1, 1, 1, 0.5f), Color4B(255, 255, 255, 127)},
        {false, Color4F(0.2f, 0.4f, 0.6f, 1), Color4B(51, 102, 153, 255)},
        {true, Color4F(0.2f, 0.4f, 0.6f, 0), Color4B(0, 0, 0, 0)},
    };
    auto system = makeSystem(2);
    for (const Case& c : cases) {
        system->setOpacityModifyRGB(c.modify);
        ParticleRecord particle;
        particle.size = 4;
        particle.color = c.color;
        // Writes the second quad, so the test also notices if the index were ignored.
        system->setParticleIdx(1);
        system->updateQuadWithParticle(&particle, Vec2::ZERO);
        const V3F_C4B_T2F_Quad& quad = system->getQuads()[1];
        for (const V3F_C4B_T2F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            const Color4B& got = corner->colors;
            // Compared as ints so that a failure prints numbers and not characters.
            EXPECT_EQ((std::array<int, 4>{got.r, got.g, got.b, got.a}),
                      (std::array<int, 4>{c.expected.r, c.expected.g, c.expected.b, c.expected.a}))
                << "modify " << c.modify;
        }
    }
}

TEST_F(ParticleSystemQuadTest, TextureCoordinatesCoverTheRectangleWithTheTopAtTheSmallerV)
{
    struct Case {
        Rect rect;
        float left, right, top, bottom;
    };
    // Coordinates are the rectangle divided by the texture's 64 pixels. For Rect(16, 32, 16, 32),
    // left is 16 / 64 = 0.25, right 32 / 64 = 0.5, top 32 / 64 = 0.5 and bottom 64 / 64 = 1. These
    // fractions are exact in binary, so exact comparison works.
    const Case cases[] = {
        {Rect(0, 0, 32, 32), 0, 0.5f, 0, 0.5f},
        {Rect(16, 32, 16, 32), 0.25f, 0.5f, 0.5f, 1},
        {Rect(0, 0, 64, 64), 0, 1, 0, 1},
    };
    auto system = makeSystem(3);
    kiln::Texture2D* texture = rawTexture("sixty-four", 64);
    for (const Case& c : cases) {
        system->setTextureWithRect(texture, c.rect);
        ASSERT_EQ(system->getTexture(), texture);
        // No particle has been emitted, yet each of the three quads has its coordinates: they are
        // written when the texture is set, not during the update.
        for (int i = 0; i < 3; ++i) {
            const V3F_C4B_T2F_Quad& quad = system->getQuads()[i];
            EXPECT_EQ((std::array<float, 2>{quad.tl.texCoords.u, quad.tl.texCoords.v}),
                      (std::array<float, 2>{c.left, c.top}));
            EXPECT_EQ((std::array<float, 2>{quad.br.texCoords.u, quad.br.texCoords.v}),
                      (std::array<float, 2>{c.right, c.bottom}));
            EXPECT_EQ(quad.bl.texCoords.v, c.bottom);
            EXPECT_EQ(quad.tr.texCoords.u, c.right);
        }
    }
}

TEST_F(ParticleSystemQuadTest, TheUpdateWritesOneQuadPerLivingParticle)
{
    auto system = makeEmitter(5);
    system->setPosition(200, 100);
    system->setPositionType(kiln::ParticleSystem::PositionType::GROUPED);
    system->setPosVar(Vec2(100, 0));
    // The position variance of 100 times the factor 0.5 gives x = 50; y has no variance and stays
    // 0.
    alwaysRandom(0.5f); // every particle at x = 50
    system->update(0.0021f);
    ASSERT_EQ(system->getParticleIdx(), 2);
    // Grouped particles stay relative to the system, so its position (200, 100) does not appear in
    // the quads. Half the size of 10 is taken from (50, 0), giving (45, -5).
    for (int i = 0; i < 2; ++i)
        expectCorner(system->getQuads()[i].bl, {45, -5}, "bottom left");
    EXPECT_EQ(system->getQuads()[2].bl.vertices.x, 0.0f); // not written
}

TEST_F(ParticleSystemQuadTest, ASystemIsOneDrawCallAndNeighboursOfOneTextureShareIt)
{
    auto first = makeEmitter(5);
    auto second = makeEmitter(5);
    first->setPosition(200, 200);
    second->setPosition(400, 200);
    runScene({first.get(), second.get()});
    for (int i = 0; i < 5; ++i)
        frame();
    // Both systems must be full first, or the vertex count below would depend on how far emission
    // had got.
    ASSERT_EQ(first->getParticleIdx(), 5);
    ASSERT_EQ(second->getParticleIdx(), 5);
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    // Two systems of five quads, each quad drawn as two triangles with six indices: 60 in one
    // call.
    EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 2u * 5u * 6u);

    // Another texture between them splits the run.
    second->setTexture(rawTexture("other", 8));
    frame();
    EXPECT_EQ(drawCalls(), 2u);
}

TEST_F(ParticleSystemQuadTest, NothingIsQueuedWithoutLivingParticlesOrATexture)
{
    auto system = makeEmitter(3);
    // Short enough for the particles to outlive a normal frame but not the long one below.
    system->setLife(0.05f);
    runScene({system.get()});
    frame();
    ASSERT_GT(system->getParticleIdx(), 0);
    EXPECT_EQ(drawCalls(), 1u);

    // All dead.
    system->stopSystem();
    // 0.2 seconds is well past the life of 0.05. The draw count is then taken from a further
    // frame, in which nothing is alive.
    frame(0.2);
    frame();
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(drawCalls(), 0u);

    // Alive, but nothing to draw them with.
    system->resetSystem();
    system->setLife(100);
    system->setTexture(nullptr);
    frame();
    frame();
    // Living particles are required here, so that the missing draw call can be put down to the
    // missing texture.
    ASSERT_GT(system->getParticleIdx(), 0);
    EXPECT_EQ(drawCalls(), 0u);
}

TEST_F(ParticleSystemQuadTest, ASingleParticleShowsOnScreen)
{
    // One red particle of size 20 at (100, 100) on a white texture, still.
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/single.plist");
    ASSERT_NE(system, nullptr);
    runScene({system});
    // The first particle comes after a second.
    for (int i = 0; i < 20 && system->getParticleCount() == 0; ++i)
        frame(0.1);
    // The wait is capped at 20 frames of 0.1 seconds, so a system that never emits fails here
    // instead of looping forever.
    ASSERT_EQ(system->getParticleCount(), 1);
    // Size 20 around (100, 100) covers 90 to 110 on both axes. The points at 91 and 108 lie just
    // inside, those at 88 and 112 just outside, so a wrong size or offset of a few pixels shows.
    expectPixelsOfNextFrame({
        {100, 100, testsupport::kRed, "centre"},
        {91, 91, testsupport::kRed, "inside the bottom-left corner"},
        {108, 108, testsupport::kRed, "inside the top-right corner"},
        {100, 112, testsupport::kBlack, "above"},
        {88, 100, testsupport::kBlack, "left of it"},
    });
}

TEST_F(ParticleSystemQuadTest, GrowingReallocatesAndRestartsShrinkingKeepsTheArrays)
{
    auto system = makeEmitter(4);
    system->update(0.0031f);
    ASSERT_EQ(system->getParticleCount(), 3);

    // More than the four allocated slots, so the arrays have to be replaced and the system starts
    // over.
    system->setTotalParticles(8);
    EXPECT_EQ(system->getTotalParticles(), 8);
    EXPECT_EQ(system->allocatedParticles(), 8);
    // The new quads carry the texture's coordinates.
    EXPECT_EQ(system->getQuads()[7].br.texCoords.u, 1.0f);
    // The old particles go at the next update.
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), 0);
    // 8.1 milliseconds is time for eight particles, which fills the new slots to the last one.
    system->update(0.0081f);
    EXPECT_EQ(system->getParticleCount(), 8);

    system->setTotalParticles(2);
    EXPECT_EQ(system->getTotalParticles(), 2);
    EXPECT_EQ(system->allocatedParticles(), 8);
    system->update(0.0f);
    // Enough time for ten particles, but emission stops at the new total of 2 even though eight
    // slots are still allocated.
    system->update(0.01f);
    EXPECT_EQ(system->getParticleCount(), 2);
}

TEST_F(ParticleSystemQuadTest, ImpossibleTotalsAreRefusedAndChangeNothing)
{
    auto system = makeEmitter(4);
    // One value on each side of the allowed range. The total and the allocation must both stay at
    // 4, since a change to just one of them would let the particle count and the arrays disagree.
    for (int total : {-1, kiln::ParticleSystem::MAX_PARTICLES + 1}) {
        testing::internal::CaptureStdout();
        system->setTotalParticles(total);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("refusing"), std::string::npos) << total;
        EXPECT_EQ(system->getTotalParticles(), 4);
        EXPECT_EQ(system->allocatedParticles(), 4);
    }
}

TEST_F(ParticleSystemQuadTest, TheDescriptionNamesTagAndTotal)
{
    auto system = held(ProbeQuadSystem::create(150));
    ASSERT_NE(system, nullptr);
    system->setTag(2);
    // The text carries the library's class name even though the object is a test subclass.
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = 2, Total Particles = 150>");
}

} // namespace
