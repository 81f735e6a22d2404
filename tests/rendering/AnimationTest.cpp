// Animations and their frames: durations in single precision, who holds a
// reference to what, clones that share or copy; the animation cache and the
// director's shut-down of it; a sprite showing one frame of a cached
// animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

// The program itself never adds to the animation cache; tests do, here.
class AnimationCacheTestAccess {
public:
    // Gives the cache its own reference, as destroying the cache releases each entry. A name
    // already present has its old animation released and replaced.
    static void add(const std::string& name, Animation* animation)
    {
        // Retained before the old entry is released, so adding the same animation again under its
        // name cannot destroy it in between.
        animation->retain();
        // A reference into the map: a new name starts as a null slot, and the assignment below
        // fills it without a second lookup.
        Animation*& slot = AnimationCache::getInstance()->_animations[name];
        safeRelease(slot);
        slot = animation;
    }
};

} // namespace kiln

namespace {

using kiln::Animation;
using kiln::AnimationCache;
using kiln::AnimationCacheTestAccess;
using kiln::AnimationFrame;
using kiln::Rect;
using kiln::Size;
using kiln::SpriteFrame;
using kiln::Value;
using kiln::ValueMap;
using kiln::Vec2;
using kiln::Vector;

// A frame without a texture, told apart by its x: no GL needed.
SpriteFrame* spriteFrameAt(float x)
{
    return SpriteFrame::createWithTexture(nullptr, Rect(x, 0, 1, 1), false, Vec2::ZERO, Size(1, 1));
}

// Frame i sits at x = i, lasts units[i] and has no user information. On return each frame is held
// twice, by the autorelease pool and by the list, which the reference counts below rely on.
Vector<AnimationFrame*> framesOfUnits(const std::vector<float>& units)
{
    Vector<AnimationFrame*> frames;
    for (size_t i = 0; i < units.size(); ++i)
        frames.pushBack(AnimationFrame::create(spriteFrameAt(static_cast<float>(i)), units[i], ValueMap()));
    return frames;
}

// The director's purge after each test also destroys the animation cache.
class AnimationTest : public testsupport::DirectorFixture {
protected:
    // Drops the autorelease pool's references, as the end of a frame does.
    static void drainPool() { kiln::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(AnimationTest, SpriteFramesBecomeFramesOfOneUnitWithoutUserInformation)
{
    const Vector<SpriteFrame*> spriteFrames{spriteFrameAt(0), spriteFrameAt(1), spriteFrameAt(2)};
    Animation* animation = Animation::createWithSpriteFrames(spriteFrames, 0.1f, 4);
    ASSERT_EQ(animation->getFrames().size(), 3);
    for (ssize_t i = 0; i < 3; ++i) {
        const AnimationFrame* frame = animation->getFrames().at(i);
        EXPECT_EQ(frame->getSpriteFrame(), spriteFrames.at(i)) << i;
        EXPECT_EQ(frame->getDelayUnits(), 1.0f) << i;
        EXPECT_TRUE(frame->getUserInfo().empty()) << i;
    }
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(animation->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(animation->getLoops(), 4u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    // Loops are left out: four loops still give 3 units times 0.1. Animate is what multiplies by
    // the loops.
    EXPECT_EQ(animation->getDuration(), 3.0f * 0.1f);
}

TEST_F(AnimationTest, DurationIsTotalUnitsTimesDelayInSinglePrecision)
{
    const struct {
        std::vector<float> units;
        float delayPerUnit;
        float totalDelayUnits;
        float duration;
    } cases[] = {
        {{1, 2, 0.5f}, 0.2f, 3.5f, 3.5f * 0.2f},
        {{1, 1, 1}, 0.1f, 3, 3 * 0.1f},
        {{}, 0.5f, 0, 0},
        {{0, 0}, 0.5f, 0, 0},
        {{1, 1}, 0, 2, 0},
    };
    // All comparisons are exact. Units 1, 2 and 0.5 add up to 3.5, times 0.2 gives 0.7. An
    // animation without frames or units has a duration of exactly 0; the smallest positive
    // duration is Animate's doing.
    for (const auto& c : cases) {
        Animation* animation = Animation::create(framesOfUnits(c.units), c.delayPerUnit, 1);
        EXPECT_EQ(animation->getFrames().size(), static_cast<ssize_t>(c.units.size()));
        EXPECT_EQ(animation->getTotalDelayUnits(), c.totalDelayUnits) << c.units.size();
        EXPECT_EQ(animation->getDuration(), c.duration) << c.units.size();
    }
    // 0.7 in single precision is not 0.7 in double: the product stays a float.
    EXPECT_EQ(Animation::create(framesOfUnits({1, 2, 0.5f}), 0.2f, 1)->getDuration(), 0.7f);
}

TEST_F(AnimationTest, AnAnimationKeepsItsFramesAndAFrameItsSpriteFrame)
{
    SpriteFrame* spriteFrame = spriteFrameAt(0);
    // The test holds its own reference, so the object outlives the draining of the pool and its
    // count can still be read.
    spriteFrame->retain();
    AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1, ValueMap());
    frame->retain();
    drainPool();
    // The test's reference and the frame's; the pool's went with the drain.
    EXPECT_EQ(spriteFrame->getReferenceCount(), 2u);

    Animation* animation = Animation::create(Vector<AnimationFrame*>{frame}, 0.1f, 1);
    animation->retain();
    // The temporary list gave up its reference at the end of its statement and the pool does so
    // here, leaving the frame held by the test and the animation.
    drainPool();
    EXPECT_EQ(frame->getReferenceCount(), 2u);
    // This is the animation's last reference, so it is destroyed and lets go of its frame.
    animation->release();
    EXPECT_EQ(frame->getReferenceCount(), 1u);

    // Replacing the sprite frame takes the new one before dropping the old,
    // so setting the same frame again is safe.
    frame->setSpriteFrame(spriteFrame);
    EXPECT_EQ(spriteFrame->getReferenceCount(), 2u);
    SpriteFrame* other = spriteFrameAt(1);
    other->retain();
    // Drops the pool's reference to the new sprite frame, so that the 2 read below means the test
    // and the frame.
    drainPool();
    frame->setSpriteFrame(other);
    EXPECT_EQ(spriteFrame->getReferenceCount(), 1u);
    EXPECT_EQ(other->getReferenceCount(), 2u);

    // Destroys the frame, which gives back the sprite frame it holds now, not the one it was
    // created with.
    frame->release();
    EXPECT_EQ(other->getReferenceCount(), 1u);
    other->release();
    spriteFrame->release();
}

TEST_F(AnimationTest, SettingFramesSwapsReferencesAndRecountsTheUnits)
{
    const Vector<AnimationFrame*> first = framesOfUnits({1, 1});
    const Vector<AnimationFrame*> second = framesOfUnits({2, 0.5f, 1});
    Animation* animation = Animation::create(first, 0.1f, 1);
    EXPECT_EQ(first.at(0)->getReferenceCount(), 3u); // pool, list, animation
    // The old frames fall back to pool and list, while the new ones gain the animation's
    // reference. The total goes from 2 units to 2 + 0.5 + 1 = 3.5, so it has to be recounted here
    // for the duration to follow.
    animation->setFrames(second);
    EXPECT_EQ(first.at(0)->getReferenceCount(), 2u);
    EXPECT_EQ(second.at(0)->getReferenceCount(), 3u);
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.5f);
    EXPECT_EQ(animation->getDuration(), 3.5f * 0.1f);
}

TEST_F(AnimationTest, AnAnimationCloneSharesItsFrames)
{
    Animation* animation = Animation::create(framesOfUnits({1, 2}), 0.25f, 3);
    animation->setRestoreOriginalFrame(true);
    Animation* copy = animation->clone();
    ASSERT_NE(copy, animation);
    ASSERT_EQ(copy->getFrames().size(), 2);
    // The same frame objects, not copies; only the list and the settings belong to the clone.
    EXPECT_EQ(copy->getFrames().at(0), animation->getFrames().at(0));
    EXPECT_EQ(copy->getFrames().at(1), animation->getFrames().at(1));
    EXPECT_EQ(copy->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_EQ(copy->getTotalDelayUnits(), 3.0f);
}

TEST_F(AnimationTest, AFrameCloneHasItsOwnSpriteFrameAndUserInformation)
{
    ValueMap info{{"sound", Value("step.wav")}};
    AnimationFrame* frame = AnimationFrame::create(spriteFrameAt(5), 2.5f, info);
    AnimationFrame* copy = frame->clone();
    ASSERT_NE(copy, frame);
    ASSERT_NE(copy->getSpriteFrame(), nullptr);
    // A different sprite frame with an equal rectangle: the clone can be changed without touching
    // the source.
    EXPECT_NE(copy->getSpriteFrame(), frame->getSpriteFrame());
    EXPECT_TRUE(copy->getSpriteFrame()->getRect().equals(frame->getSpriteFrame()->getRect()));
    EXPECT_EQ(copy->getDelayUnits(), 2.5f);
    EXPECT_EQ(copy->getUserInfo().at("sound").asString(), "step.wav");

    // Changes the source after cloning, which shows that the copy has its own map rather than a
    // view of the source's.
    frame->setUserInfo(ValueMap{{"sound", Value("other.wav")}});
    EXPECT_EQ(copy->getUserInfo().at("sound").asString(), "step.wav");

    // A frame without a sprite frame clones into one without.
    EXPECT_EQ(AnimationFrame::create(nullptr, 1, ValueMap())->clone()->getSpriteFrame(), nullptr);
}

TEST_F(AnimationTest, AFreshCacheHoldsNoAnimation)
{
    // The cache is shared by the whole process, so this also depends on earlier tests' animations
    // having gone with the purge after each test.
    for (const char* name : {"", "walk", "error_texture.png"})
        EXPECT_EQ(AnimationCache::getInstance()->getAnimation(name), nullptr) << name;
}

TEST_F(AnimationTest, DestroyingTheCacheReleasesItsAnimationsAndLeavesANewEmptyOne)
{
    Animation* animation = Animation::create(framesOfUnits({1}), 0.1f, 1);
    animation->retain();
    AnimationCacheTestAccess::add("walk", animation);
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), animation);
    // Held by the autorelease pool, the test and the cache.
    EXPECT_EQ(animation->getReferenceCount(), 3u);

    AnimationCache::destroyInstance();
    EXPECT_EQ(animation->getReferenceCount(), 2u);
    AnimationCache::destroyInstance(); // no cache: nothing
    // Asking for the instance builds a new cache, and nothing of the old one comes back.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
    animation->release();
}

TEST_F(AnimationTest, TheDirectorsPurgeDestroysTheCache)
{
    Animation* animation = Animation::create(Vector<AnimationFrame*>{}, 0.1f, 1);
    animation->retain();
    AnimationCacheTestAccess::add("idle", animation);
    // The count drops from 3 to 1: the purge gives up the pool's reference as well as the cache's.
    // The test's own retain keeps the animation alive to be checked.
    _director->purgeDirector();
    EXPECT_EQ(animation->getReferenceCount(), 1u);
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("idle"), nullptr);
    // The lookup above made a fresh cache after the purge; it is removed again here.
    AnimationCache::destroyInstance();
    animation->release();
}

// A sprite showing frames of a cached animation of frames x = 0, 1 and 2.
class SpriteAnimationFrameTest : public testsupport::SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        kiln::Texture2D* texture = _director->getTextureCache()->addImage("sheet.png");
        ASSERT_NE(texture, nullptr);
        Vector<SpriteFrame*> frames;
        for (float x : {0.0f, 1.0f, 2.0f})
            frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(x, 0, 1, 1)));
        // The cache keeps the animation alive by its own reference, so the fixture does not store
        // it.
        AnimationCacheTestAccess::add("walk", Animation::createWithSpriteFrames(frames, 0.1f, 1));
        // Starts at x = 7, which none of the cached frames has, so a sprite left as it was can be
        // recognised.
        _sprite = kiln::Sprite::createWithTexture(texture, Rect(7, 7, 1, 1));
    }

    kiln::Sprite* _sprite = nullptr;
};

TEST_F(SpriteAnimationFrameTest, ShowsTheFrameAtTheIndexOrLeavesTheSpriteAsItIs)
{
    // Three frames make 0 to 2 the valid indices: 3 is one past the end and -1 lies before the
    // start, and both leave x at 7, as does a name that was not added.
    const struct {
        const char* name;
        ssize_t index;
        float expectedX;
    } cases[] = {
        {"walk", 0, 0}, {"walk", 2, 2}, {"walk", 3, 7}, {"walk", -1, 7}, {"run", 0, 7}, {"", 0, 7},
    };
    for (const auto& c : cases) {
        // Without this reset the sprite would still be at x = 2 after the second case, and the
        // cases that expect no change would not read 7.
        _sprite->setTextureRect(Rect(7, 7, 1, 1));
        _sprite->setDisplayFrameWithAnimationName(c.name, c.index);
        EXPECT_EQ(_sprite->getTextureRect().origin.x, c.expectedX) << c.name << " " << c.index;
        EXPECT_EQ(_sprite->getTextureRect().size.width, 1.0f) << c.name << " " << c.index;
    }
}

} // namespace
