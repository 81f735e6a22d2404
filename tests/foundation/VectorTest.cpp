// The engine vector: the reference counts of its elements after every
// operation, null refused, out-of-range erases ignored, and elements that
// are released only once they have left the list.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"

using kiln::Ref;
using kiln::Vector;

namespace {

// A Ref that runs a hook from its destructor.
class Probe : public Ref {
public:
    ~Probe() override
    {
        if (onDestroy)
            onDestroy();
    }
    std::function<void()> onDestroy;
};

// Three probes held by the test, one reference each.
class VectorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (Probe* probe : _probes)
            EXPECT_EQ(probe->getReferenceCount(), 1u) << "a reference was taken or dropped too many";
        for (Probe* probe : _probes)
            probe->release();
    }

    uint32_t count(int i) const { return _probes[i]->getReferenceCount(); }

    Probe* _probes[3] = {new Probe(), new Probe(), new Probe()};
    Probe*& a = _probes[0];
    Probe*& b = _probes[1];
    Probe*& c = _probes[2];
};

TEST_F(VectorTest, PushBackRetainsAndDestructionReleases)
{
    {
        Vector<Probe*> list;
        list.pushBack(a);
        list.pushBack(b);
        list.pushBack(a);
        EXPECT_EQ(list.size(), 3);
        EXPECT_EQ(count(0), 3u);
        EXPECT_EQ(count(1), 2u);
        EXPECT_EQ(list.front(), a);
        EXPECT_EQ(list.back(), a);
        EXPECT_EQ(list[1], b);
    }
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(count(1), 1u);
}

TEST_F(VectorTest, NullIsRefused)
{
    Vector<Probe*> list{a, nullptr, b};
    list.pushBack(nullptr);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0), a);
    EXPECT_EQ(list.at(1), b);
    EXPECT_FALSE(list.contains(nullptr));
}

TEST_F(VectorTest, CopiesRetainAndMovesTransfer)
{
    Vector<Probe*> first{a, b};
    {
        Vector<Probe*> copy(first);
        EXPECT_EQ(count(0), 3u);
        Vector<Probe*> moved(std::move(copy));
        EXPECT_EQ(count(0), 3u);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from vector is empty
        EXPECT_EQ(moved.size(), 2);
    }
    EXPECT_EQ(count(0), 2u);
    EXPECT_EQ(count(1), 2u);
}

TEST_F(VectorTest, AssignmentReleasesTheOldAndRetainsTheNew)
{
    Vector<Probe*> target{a, b};
    const Vector<Probe*> source{b, c};
    target = source;
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(count(1), 3u);
    EXPECT_EQ(count(2), 3u);

    // An element held only by the vector survives being assigned to itself.
    Vector<Probe*> only{a};
    a->release();
    EXPECT_EQ(count(0), 1u);
    const Vector<Probe*>& alias = only;
    only = alias;
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(only.at(0), a);
    a->retain();

    target = Vector<Probe*>{};
    EXPECT_TRUE(target.empty());
    EXPECT_EQ(count(1), 2u);
}

TEST_F(VectorTest, RemovalsRelease)
{
    Vector<Probe*> list{a, b, c, a};
    list.popBack();
    EXPECT_EQ(count(0), 2u);
    EXPECT_EQ(list.size(), 3);

    auto next = list.erase(1);
    EXPECT_EQ(*next, c);
    EXPECT_EQ(count(1), 1u);

    next = list.erase(list.begin());
    EXPECT_EQ(*next, c);
    EXPECT_EQ(count(0), 1u);

    list.pushBack(a);
    list.pushBack(a);
    list.eraseObject(a); // the first occurrence only
    EXPECT_EQ(count(0), 2u);
    EXPECT_EQ(list.getIndex(a), 1);
    list.eraseObject(b); // absent: nothing
    EXPECT_EQ(list.size(), 2);

    list.clear();
    EXPECT_TRUE(list.empty());
    list.popBack(); // empty: nothing
}

TEST_F(VectorTest, OutOfRangeErasesNothing)
{
    Vector<Probe*> list{a, b};
    for (ssize_t index : {-1, 2, 100}) {
        EXPECT_EQ(list.erase(index), list.end()) << index;
        EXPECT_EQ(list.size(), 2) << index;
    }
    EXPECT_EQ(count(0), 2u);
}

TEST_F(VectorTest, SearchFindsTheFirstOccurrence)
{
    const Vector<Probe*> list{b, a, b};
    EXPECT_EQ(list.getIndex(b), 0);
    EXPECT_EQ(list.getIndex(a), 1);
    EXPECT_EQ(list.getIndex(c), -1);
    EXPECT_TRUE(list.contains(a));
    EXPECT_FALSE(list.contains(c));
    int seen = 0;
    for (Probe* probe : list)
        seen += probe == b;
    EXPECT_EQ(seen, 2);
}

// An element's last release may run code that looks at the vector (an
// object removing itself from a parent's list): by then it must be gone.
TEST_F(VectorTest, AnElementIsOutOfTheListWhenItsLastReferenceGoes)
{
    Vector<Probe*> list{a, b};
    auto* owned = new Probe();
    list.pushBack(owned);
    owned->release();
    bool destroyed = false;
    owned->onDestroy = [&] {
        destroyed = true;
        EXPECT_FALSE(list.contains(owned));
        EXPECT_EQ(list.size(), 2);
    };
    list.eraseObject(owned);
    EXPECT_TRUE(destroyed);

    // The same while clearing: the list is already empty.
    owned = new Probe();
    list.pushBack(owned);
    owned->release();
    destroyed = false;
    owned->onDestroy = [&] {
        destroyed = true;
        EXPECT_TRUE(list.empty());
    };
    list.clear();
    EXPECT_TRUE(destroyed);
}

} // namespace
