// The game's shader programs (pixels read back) and the particle cache.
#include <gtest/gtest.h>

#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/ShaderCache.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/math/Vec4.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

using testsupport::Pixel;

namespace {

// Checks the shader programs by what they draw and the particle cache by what it hands out. Shader
// tests create the cache, give a plain red sprite one of its programs and read pixels back from
// the next frame. Particle tests ask for effects by name and compare the copies, the number of
// prototypes kept and how emission follows the parent's opacity. Both caches are single instances
// for the whole process, so each fixture destroys its own before the base fixture is torn down.
class ShaderCacheTest : public uikittest::UikitFixture {
protected:
    void TearDown() override
    {
        ShaderCache::destroyInstance();
        uikittest::UikitFixture::TearDown();
    }

    kiln::Sprite* bigRedSprite()
    {
        // Scaled from 8 to 40 points and centred at (40, 40), it covers 20 to 60 on both axes, so
        // a sample at its centre is far from blended edges.
        kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName("red_8x8.png");
        sprite->setScale(5.0f);
        sprite->setPosition(kiln::Vec2(40, 40));
        return sprite;
    }
};

class ParticleCacheTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        // Other suites' screens may have filled the process-wide cache.
        ParticleCache::destroyInstance();
    }

    void TearDown() override
    {
        ParticleCache::destroyInstance();
        uikittest::UikitFixture::TearDown();
    }
};

} // namespace

// The instance is null until `create` is called, and a second `create` must leave the programs as
// they are. Their order in the list is part of the check: position i belongs to key i.
TEST_F(ShaderCacheTest, BuildsTheFourProgramsOnce)
{
    EXPECT_EQ(ShaderCache::getInstance(), nullptr);
    ShaderCache::create();
    ASSERT_NE(ShaderCache::getInstance(), nullptr);
    const auto programs = ShaderCache::getInstance()->GetPrograms();
    ShaderCache::create();
    EXPECT_EQ(ShaderCache::getInstance()->GetPrograms(), programs);
    ASSERT_EQ(programs.size(), 4u);
    const char* keys[] = {"ShapeShader_MVP", "ShapeShader", "OverlayShader", "OverlayPuzzleShader"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(kiln::GLProgramCache::getInstance()->getGLProgram(keys[i]), programs[i]) << keys[i];
}

TEST_F(ShaderCacheTest, ShapeShaderDrawsASilhouetteInTheNodeColour)
{
    ShaderCache::create();
    kiln::Sprite* sprite = bigRedSprite();
    sprite->setGLProgram(kiln::GLProgramCache::getInstance()->getGLProgram("ShapeShader"));
    // Grey shows that the texture gives only the shape: multiplying the sprite's red by this
    // colour, as a usual tint does, would give (40, 0, 0).
    sprite->setColor(kiln::Color3B(40, 40, 40));
    runScene({sprite});
    expectPixelsOfNextFrame({{40, 40, Pixel{40, 40, 40, 255}, "grey silhouette of a red sprite"}});
}

TEST_F(ShaderCacheTest, OverlayShaderPullsTowardsItsColourByAlpha)
{
    ShaderCache::create();
    kiln::Sprite* plain = bigRedSprite();
    kiln::Sprite* tinted = bigRedSprite();
    tinted->setPosition(kiln::Vec2(140, 40));
    // Each sprite gets a program state of its own, because the overlay colour is stored there.
    // With a shared state the second colour would replace the first on both sprites.
    plain->setGLProgramState(kiln::GLProgramState::create(kiln::GLProgramCache::getInstance()->getGLProgram("OverlayShader")));
    tinted->setGLProgramState(kiln::GLProgramState::create(kiln::GLProgramCache::getInstance()->getGLProgram("OverlayShader")));
    plain->getGLProgramState()->setUniformVec4("u_overlayColor", kiln::Vec4(1, 1, 1, 0));
    tinted->getGLProgramState()->setUniformVec4("u_overlayColor", kiln::Vec4(0, 0, 1, 1));
    runScene({plain, tinted});
    expectPixelsOfNextFrame({
        {40, 40, testsupport::kRed, "alpha 0 leaves the sprite as it is"},
        {140, 40, testsupport::kBlue, "alpha 1 gives the overlay colour"},
    });
}

// The cache keeps one prototype for each name and gives out a new node every time, so callers can
// place and change their copy without touching others. Settings and texture are the same in each
// copy.
TEST_F(ParticleCacheTest, OnePrototypePerExactNameAndFreshClones)
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* a = cache->GetParticle("Particles/coin_particle.plist");
    ORVParticle* b = cache->GetParticle("Particles/coin_particle.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache->CountPrototypes(), 1u);
    EXPECT_EQ(a->getTotalParticles(), 24);
    EXPECT_EQ(a->getTotalParticles(), b->getTotalParticles());
    EXPECT_FLOAT_EQ(a->getLife(), b->getLife());
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getBlendFunc(), b->getBlendFunc());
    EXPECT_FALSE(a->isAutoRemoveOnFinish());

    const std::string full = kiln::FileUtils::getInstance()->fullPathForFilename("Particles/coin_particle.plist");
    // The key is the name as given: the full path finds the same file but is kept as a second
    // prototype.
    ASSERT_NE(cache->GetParticle(full.c_str()), nullptr);
    EXPECT_EQ(cache->CountPrototypes(), 2u);

    // Asked twice, because a failed load must neither be remembered nor counted.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(cache->GetParticle("Particles/no_such.plist"), nullptr);
    EXPECT_EQ(cache->CountPrototypes(), 2u);

    ParticleCache::destroyInstance();
    // `getInstance` makes a new, empty cache after the destruction, unlike the shader cache, which
    // has to be created first. The old `cache` pointer must not be used from here on.
    EXPECT_EQ(ParticleCache::getInstance()->CountPrototypes(), 0u);
    EXPECT_NE(ParticleCache::getInstance()->GetParticle("Particles/coin_particle.plist"), nullptr);
}

TEST_F(ParticleCacheTest, EveryDesignLoads)
{
    for (const char* name :
         {"Particles/LevelUp.plist", "Particles/coin_particle.plist", "Particles/confetti_particle.plist",
          "Particles/village_snow_01.plist", "Particles/exp_particle.plist", "Particles/rune_particle.plist",
          "Particles/influence_particle.plist", "Particles/worker_particle.plist",
          "Particles/almanac_boing_particle.plist", "Particles/Experience.plist"})
        EXPECT_NE(ParticleCache::getInstance()->GetParticle(name), nullptr) << name;
}

TEST_F(ParticleCacheTest, FadingTheParentOutStopsEmissionAndBackInRestartsIt)
{
    kiln::Node* panel = kiln::Node::create();
    // Without cascading, the panel's opacity would not reach the particles and none of the changes
    // below would have an effect.
    panel->setCascadeOpacityEnabled(true);
    ORVParticle* snow = ParticleCache::getInstance()->GetParticle("Particles/village_snow_01.plist");
    ASSERT_NE(snow, nullptr);
    panel->addChild(snow);
    runScene({panel});
    // Half a minute is not needed: a few frames are enough to have particles alive and the elapsed
    // time above 0, which the restart check at the end relies on.
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_TRUE(snow->isActive());
    EXPECT_GT(snow->getParticleCount(), 0);

    panel->setOpacity(128);
    EXPECT_TRUE(snow->isActive());
    EXPECT_GT(snow->getElapsed(), 0.0f) << "half faded: emission goes on";
    panel->setOpacity(0);
    EXPECT_FALSE(snow->isActive());
    const int left = snow->getParticleCount();
    // Only emission stops at opacity 0; particles already in the air stay until their life runs
    // out.
    EXPECT_GT(left, 0) << "living particles finish";
    panel->setOpacity(255);
    EXPECT_TRUE(snow->isActive());
    EXPECT_EQ(snow->getElapsed(), 0.0f) << "restarted from the beginning";
}
