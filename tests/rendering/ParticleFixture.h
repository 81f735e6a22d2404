#pragma once
// A director with a GL view and a 2D projection (one point is one pixel),
// the particle fixtures on the search path, and particle systems that show
// what the simulation hands to drawing. The variance generator is restored
// after each test.
#include <filesystem>
#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "rendering/GLTestContext.h"
#include "kiln/2d/ParticleSystem.h"
#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "support/SourcePaths.h"

// Kept apart from the other suites' helpers.
namespace particletest {

using testsupport::RefPtr;

inline std::filesystem::path fixturesFolder()
{
    return testsupport::fixturesFolder();
}

inline std::filesystem::path particleFixtureFolder()
{
    return fixturesFolder() / "particles";
}

// Gives the test a reference of its own to a new autoreleased object.
template <typename T>
RefPtr<T> held(T* object)
{
    if (object)
        object->retain();
    return RefPtr<T>(object);
}

// A value the random source returns to give the variance factor r:
// r = value * 2^-31 * 2 - 1.
inline int randomValueFor(float r)
{
    return static_cast<int>((r + 1.0f) / 2.0f * 2147483648.0f);
}

class ParticleFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        // The fixtures are found both by "particles/<name>" and by "<name>".
        searchIn({fixturesFolder(), particleFixtureFolder()});
    }

    void TearDown() override
    {
        kiln::ParticleSystem::setRandomSource({});
        DirectorGLFixture::TearDown();
    }

    // An opaque white square texture, owned by the texture cache.
    kiln::Texture2D* rawTexture(const std::string& key, int size, bool premultiplied = true)
    {
        std::vector<unsigned char> texels(static_cast<size_t>(size * size * 4), 255);
        auto* image = new kiln::Image();
        EXPECT_TRUE(image->initWithRawData(texels.data(), static_cast<ssize_t>(texels.size()), size, size, 8,
                                           premultiplied));
        kiln::Texture2D* texture = _director->getTextureCache()->addImage(image, key);
        image->release();
        return texture;
    }

    // Every variance factor is r from now on.
    static void alwaysRandom(float r)
    {
        const int value = randomValueFor(r);
        kiln::ParticleSystem::setRandomSource([value] { return value; });
    }
};

// One particle as the update handed it to drawing.
struct DrawnParticle {
    int index;
    kiln::Vec2 position;
    kiln::ParticleRecord record;
};

// The simulation on its own: records what each update hands to drawing and
// opens up the particle array.
class ProbeSystem : public kiln::ParticleSystem {
public:
    static ProbeSystem* create(int totalParticles)
    {
        return initAndAutorelease(new ProbeSystem(),
                                  [&](ProbeSystem* system) { return system->initWithTotalParticles(totalParticles); });
    }

    void updateQuadWithParticle(kiln::ParticleRecord* particle, const kiln::Vec2& position) override
    {
        drawn.push_back({_particleIdx, position, *particle});
    }

    // Runs one update and returns what it drew.
    std::vector<DrawnParticle> step(float dt)
    {
        drawn.clear();
        update(dt);
        return drawn;
    }

    kiln::ParticleRecord& particle(int index) { return _particles[index]; }
    int allocatedParticles() const { return _allocatedParticles; }
    int particleIdx() const { return _particleIdx; }
    void setYCoordFlipped(int flipped) { _yCoordFlipped = flipped; }

    // A still, long-lived emitter of opaque white particles, one every
    // 1 / rate seconds.
    void makePlain(float rate)
    {
        setEmissionRate(rate);
        setLife(100.0f);
        setDuration(DURATION_INFINITY);
        setStartColor(kiln::Color4F(1, 1, 1, 1));
        setEndColor(kiln::Color4F(1, 1, 1, 1));
    }

    std::vector<DrawnParticle> drawn;
};

// The drawing subclass, made without a property list.
class ProbeQuadSystem : public kiln::ParticleSystemQuad {
public:
    static ProbeQuadSystem* create(int totalParticles)
    {
        return initAndAutorelease(new ProbeQuadSystem(),
                                  [&](ProbeQuadSystem* system) { return system->initWithTotalParticles(totalParticles); });
    }

    kiln::ParticleRecord& particle(int index) { return _particles[index]; }
    int allocatedParticles() const { return _allocatedParticles; }
    void setParticleIdx(int index) { _particleIdx = index; }
    using ParticleSystem::addParticle;
};

} // namespace particletest
