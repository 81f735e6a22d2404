// Reference counting, the autorelease pool and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Log.h"
#include "kiln/base/Ref.h"

using namespace kiln;

namespace {

// Records the order in which destructors run.
std::vector<std::string>* g_destroyed = nullptr;

// Adds its name to the shared list on destruction, which lets tests check both whether an object
// died and in what order.
class Tracked : public Ref {
public:
    explicit Tracked(std::string name)
        : _name(std::move(name))
    {
    }
    ~Tracked() override
    {
        // The list is set just between SetUp and TearDown, and objects may die while it is null.
        if (g_destroyed)
            g_destroyed->push_back(_name);
    }

protected:
    std::string _name;
};

// A derived destructor runs before that of its base, so one object leaves two entries, "derived:a"
// and then "a". _name is still valid here, since the base part is destroyed afterwards.
class Derived : public Tracked {
public:
    using Tracked::Tracked;
    ~Derived() override
    {
        if (g_destroyed)
            g_destroyed->push_back("derived:" + _name);
    }
};

// Autoreleases a fresh object from its destructor, as a node releasing a child
// that hands something to the pool would.
class AutoreleasesOnDeath : public Tracked {
public:
    using Tracked::Tracked;
    // This body runs before ~Tracked records the object's own name. The new object goes into the
    // pool with a count of 1, so "late" is recorded when the pool releases it.
    ~AutoreleasesOnDeath() override { (new Tracked("late"))->autorelease(); }
};

// Starts each test with a fresh pool manager and an empty list.
class RefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whatever an earlier pool still holds dies before the list is attached, so it leaves no
        // entries in this test.
        PoolManager::destroyInstance();
        g_destroyed = &destroyed;
    }
    void TearDown() override
    {
        // The pools go first, because the destructors they trigger write to the list; the pointer
        // is cleared before the vector itself is gone.
        PoolManager::destroyInstance();
        g_destroyed = nullptr;
    }
    // Looked up on each call, as pushing a pool or destroying the manager changes which one is
    // current.
    AutoreleasePool* pool() { return PoolManager::getInstance()->getCurrentPool(); }

    std::vector<std::string> destroyed;
};

} // namespace

TEST_F(RefTest, CountStartsAtOneAndLastReleaseDestroysDerivedFirst)
{
    auto* object = new Derived("a");
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->retain();
    object->release();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_TRUE(destroyed.empty());
    object->release();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"derived:a", "a"}));
}

TEST_F(RefTest, FirstPoolIsNamedAndCurrent)
{
    AutoreleasePool* current = PoolManager::getInstance()->getCurrentPool();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getName(), "kiln autorelease pool");
    EXPECT_GE(current->getCapacity(), 150u);
}

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheClear)
{
    // autorelease returns the object, so creation and hand-over fit in one expression. The count
    // of 1 is now the pool's to release.
    Ref* object = (new Tracked("frame"))->autorelease();
    EXPECT_EQ(object->getReferenceCount(), 1u); // autorelease does not change the count
    EXPECT_TRUE(pool()->contains(object));
    EXPECT_TRUE(destroyed.empty());
    pool()->clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"frame"});
    EXPECT_EQ(pool()->getObjectCount(), 0u);
}

TEST_F(RefTest, AutoreleasedTwiceIsReleasedTwice)
{
    auto* object = new Tracked("twice");
    // Each autorelease call stands for one later release, so two entries need a count of 2.
    // Without this retain the second release would reach an object already destroyed.
    object->retain(); // the creator also keeps one: count 2
    object->autorelease();
    object->autorelease();
    EXPECT_EQ(pool()->getObjectCount(), 2u);
    pool()->clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"twice"});
}

TEST_F(RefTest, RetainedAfterAutoreleaseSurvivesWithOneLess)
{
    auto* object = new Tracked("kept");
    object->autorelease();
    object->retain();
    // One reference is the pool's and one the test's; the clear takes away the first.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    pool()->clear();
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"kept"});
}

TEST_F(RefTest, ClearReleasesInOrderAddedAndKeepsReservedRoom)
{
    for (const char* name : {"first", "second", "third"})
        (new Tracked(name))->autorelease();
    // Measured after the objects were added, so the equality below means that clearing empties the
    // list without giving back its storage.
    size_t capacity = pool()->getCapacity();
    pool()->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(pool()->getObjectCount(), 0u);
    EXPECT_EQ(pool()->getCapacity(), capacity);

    pool()->clear(); // an empty clear does nothing
    EXPECT_EQ(destroyed.size(), 3u);
}

TEST_F(RefTest, PoolEmptiesExactlyOncePerClear)
{
    // One object per "frame": each clear releases exactly that frame's objects.
    for (int frame = 0; frame < 3; ++frame) {
        // The count goes from 1 to 2 with the retain and back to 1 with the first clear. A clear
        // that left its entry in the pool would release it again the second time.
        auto* keeper = new Tracked("keeper" + std::to_string(frame));
        keeper->retain();
        keeper->autorelease();
        pool()->clear();
        EXPECT_EQ(keeper->getReferenceCount(), 1u) << "frame " << frame;
        pool()->clear(); // a second clear in the same frame releases nothing more
        EXPECT_EQ(keeper->getReferenceCount(), 1u) << "frame " << frame;
        keeper->release();
    }
    EXPECT_EQ(destroyed.size(), 3u);
}

TEST_F(RefTest, ObjectAutoreleasedDuringClearIsReleasedExactlyOnceLater)
{
    (new AutoreleasesOnDeath("dying"))->autorelease();
    pool()->clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"dying"});
    // "late" arrived while the clear was running and waits in the pool for the next one, which
    // keeps the list being released apart from the one being filled.
    EXPECT_EQ(pool()->getObjectCount(), 1u);
    pool()->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"dying", "late"}));
}

TEST_F(RefTest, DestroyInstanceReleasesEverythingAndNextUseStartsFresh)
{
    (new Tracked("a"))->autorelease();
    (new AutoreleasesOnDeath("b"))->autorelease();
    // Destroying b adds "late" to a pool that is being torn down, so a single pass over the
    // objects would miss it.
    PoolManager::destroyInstance();
    // Even what a destructor autoreleased during the tear-down is released.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "late"}));

    (new Tracked("c"))->autorelease();
    AutoreleasePool* fresh = PoolManager::getInstance()->getCurrentPool();
    EXPECT_EQ(fresh->getName(), "kiln autorelease pool");
    EXPECT_EQ(fresh->getObjectCount(), 1u);
}

TEST_F(RefTest, PushedPoolBecomesCurrentUntilDeleted)
{
    AutoreleasePool* base = pool();
    // Constructing a pool is enough to make it current; there is no separate push call.
    auto* inner = new AutoreleasePool("inner");
    EXPECT_EQ(pool(), inner);
    // The object goes to the pool on top of the stack, and the base pool is not given a second
    // entry that would release it twice.
    Ref* object = (new Tracked("inner-object"))->autorelease();
    EXPECT_TRUE(inner->contains(object));
    EXPECT_FALSE(base->contains(object));
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(object));
    delete inner; // clears itself and leaves the stack
    EXPECT_EQ(destroyed, std::vector<std::string>{"inner-object"});
    EXPECT_EQ(pool(), base);
}

TEST(LogTest, PrintsPrefixTextAndNewline)
{
    testing::internal::CaptureStdout();
    kiln::log("hello %s %d", "world", 42);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kiln: hello world 42\n");
}

TEST(LogTest, CutsLongTextAt16380Characters)
{
    // The limit applies to the text alone. With the prefix of 6 characters and the newline, the
    // output is 16387 characters long.
    std::string longText(20000, 'x');
    testing::internal::CaptureStdout();
    kiln::log("%s", longText.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "kiln: " + std::string(16380, 'x') + "\n");
}
