/*
 * Checks the two C-style arrays of klArray.h: klArray, which holds counted references to Ref
 * objects, and klCArray, which holds plain pointer-sized values. The klArray tests share a fixture
 * whose objects note their ids in _destroyed as they die, so ownership shows in reference counts
 * and in the order of destruction. Objects come from make(), where the fixture keeps the creation
 * reference, or from appendOwned(), where the array holds the only one. The klCArray tests make
 * and free their own arrays and compare the contents as integers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/base/klArray.h"

using namespace kiln;

namespace {

// A Ref that notes its id when it is destroyed.
class TrackedInArray : public Ref {
public:
    TrackedInArray(int id, std::vector<int>& destroyed) : _id(id), _destroyed(destroyed) {}
    ~TrackedInArray() override { _destroyed.push_back(_id); }

private:
    int _id;
    // Held by reference, so the vector must outlive the object.
    std::vector<int>& _destroyed;
};

class KlArrayTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so objects that die here can still write to
    // _destroyed.
    void TearDown() override
    {
        // A test may have freed the array already; the pointer is then null and the call does
        // nothing.
        klArrayFree(_arr);
        for (TrackedInArray* object : _objects)
            object->release();
    }

    // Makes an object whose creation reference the fixture keeps.
    TrackedInArray* make()
    {
        // The id is the object's index in _objects: size() is read before the push, so the first
        // object gets 0.
        _objects.push_back(new TrackedInArray(int(_objects.size()), _destroyed));
        return _objects.back();
    }

    // Appends objects that the array alone owns.
    void appendOwned(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* object = new TrackedInArray(100 + i, _destroyed);
            // Making room first lets the helper go past the seven slots of a new array.
            ASSERT_TRUE(klArrayEnsureExtraCapacity(_arr, 1));
            klArrayAppendObject(_arr, object);
            // Leaves the array's reference as the only one, so removing the object destroys it and
            // logs its id.
            object->release();
        }
    }

    klArray* _arr = klArrayNew(0);
    std::vector<TrackedInArray*> _objects;
    std::vector<int> _destroyed;
};

TEST_F(KlArrayTest, NewArrayIsEmptyWithZeroedSlots)
{
    ASSERT_NE(_arr, nullptr);
    EXPECT_EQ(_arr->count, 0);
    EXPECT_EQ(_arr->capacity, kArrayDefaultCapacity);
    EXPECT_EQ(kArrayDefaultCapacity, 7);
    for (ssize_t i = 0; i < _arr->capacity; ++i)
        EXPECT_EQ(_arr->items[i], nullptr);

    klArray* ten = klArrayNew(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->capacity, 10);
    klArrayFree(ten);
    EXPECT_EQ(ten, nullptr);

    EXPECT_EQ(klArrayNew(-1), nullptr);
}

TEST_F(KlArrayTest, AppendRetainsAndRemoveReleases)
{
    TrackedInArray* a = make();
    TrackedInArray* b = make();
    TrackedInArray* c = make();
    for (TrackedInArray* object : {a, b, c})
        klArrayAppendObject(_arr, object);
    EXPECT_EQ(_arr->count, 3);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    // With true the array gives up its reference: b drops from 2 to 1, and c moves from index 2 to
    // 1.
    klArrayRemoveObjectAtIndex(_arr, 1, true);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    ASSERT_EQ(_arr->count, 2);
    EXPECT_EQ(_arr->items[0], a);
    EXPECT_EQ(_arr->items[1], c);

    klArrayRemoveObjectAtIndex(_arr, 0, false);
    EXPECT_EQ(a->getReferenceCount(), 2u); // not released: the caller took the reference over
    ASSERT_EQ(_arr->count, 1);
    EXPECT_EQ(_arr->items[0], c);
    // Gives back the reference taken over from the array; TearDown releases the one from make().
    a->release();
}

TEST_F(KlArrayTest, RemoveAllReleasesFromTheLastToTheFirst)
{
    appendOwned(3);
    klArrayRemoveAllObjects(_arr);
    EXPECT_EQ(_arr->count, 0);
    EXPECT_EQ(_destroyed, (std::vector<int>{102, 101, 100}));
}

TEST_F(KlArrayTest, FreeReleasesEverythingAndNullsThePointer)
{
    TrackedInArray* kept = make();
    klArrayAppendObject(_arr, kept);
    appendOwned(2);

    klArrayFree(_arr);
    EXPECT_EQ(_arr, nullptr);
    // The objects sat in the order kept, 100, 101 and are released from the end. The fixture's
    // reference keeps the first alive, so its id 0 is not logged.
    EXPECT_EQ(_destroyed, (std::vector<int>{101, 100}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);

    klArrayFree(_arr); // null: nothing happens
}

TEST_F(KlArrayTest, IndexOfFindsTheFirstOccurrence)
{
    TrackedInArray* a = make();
    TrackedInArray* b = make();
    TrackedInArray* absent = make();
    // b goes in twice, at indexes 1 and 2, so a search that ran from the end would give 2.
    for (TrackedInArray* object : {a, b, b})
        klArrayAppendObject(_arr, object);

    EXPECT_EQ(klArrayGetIndexOfObject(_arr, a), 0);
    EXPECT_EQ(klArrayGetIndexOfObject(_arr, b), 1);
    EXPECT_EQ(klArrayGetIndexOfObject(_arr, absent), -1);
    EXPECT_EQ(klArrayGetIndexOfObject(_arr, nullptr), -1);
    EXPECT_TRUE(klArrayContainsObject(_arr, b));
    EXPECT_FALSE(klArrayContainsObject(_arr, absent));
}

TEST_F(KlArrayTest, EnsureExtraCapacityDoublesUntilItFits)
{
    struct Case {
        int count;
        ssize_t extra;
        ssize_t capacity;
    };
    // Capacity doubles from 7 until count + extra fits: 7 + 10 = 17 takes 7, 14, 28, and 5 + 50 =
    // 55 takes 7, 14, 28, 56. An exact fit such as 3 + 4 does not grow.
    const Case cases[] = {{0, 0, 7}, {0, 7, 7}, {3, 4, 7}, {7, 1, 14}, {7, 10, 28}, {5, 50, 56}};
    for (const Case& c : cases) {
        klArrayFree(_arr);
        _arr = klArrayNew(0);
        // No count is above 7, so this never grows the array and the call under test starts from
        // capacity 7.
        appendOwned(c.count);
        Ref* first = c.count ? _arr->items[0] : nullptr;

        EXPECT_TRUE(klArrayEnsureExtraCapacity(_arr, c.extra));
        EXPECT_EQ(_arr->capacity, c.capacity) << c.count << " + " << c.extra;
        EXPECT_EQ(_arr->count, c.count);
        if (first) {
            EXPECT_EQ(_arr->items[0], first);
        }
    }
}

TEST_F(KlArrayTest, DoubleCapacityKeepsTheObjects)
{
    appendOwned(7);
    Ref* last = _arr->items[6];
    EXPECT_TRUE(klArrayDoubleCapacity(_arr));
    EXPECT_EQ(_arr->capacity, 14);
    EXPECT_EQ(_arr->items[6], last);
    appendOwned(7);
    EXPECT_EQ(_arr->count, 14);
}

TEST_F(KlArrayTest, GrowthBeyondAddressableSizeFailsAndKeepsTheArray)
{
    appendOwned(3);
    Ref** items = _arr->items;

    // 3 + PTRDIFF_MAX does not fit a signed size, so the request must fail before any storage is
    // touched.
    EXPECT_FALSE(klArrayEnsureExtraCapacity(_arr, PTRDIFF_MAX));
    EXPECT_EQ(_arr->capacity, 7);
    EXPECT_EQ(_arr->items, items);
    EXPECT_EQ(_arr->count, 3);
}

TEST_F(KlArrayTest, RefusedAllocationFailsAndKeepsTheArray)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer aborts on allocations it cannot serve";
#endif
    appendOwned(3);
    Ref** items = _arr->items;

    // About 2 PB: more than any machine maps, so the allocator refuses it.
    EXPECT_FALSE(klArrayEnsureExtraCapacity(_arr, ssize_t(1) << 47));
    EXPECT_EQ(_arr->capacity, 7);
    EXPECT_EQ(_arr->items, items);
    EXPECT_EQ(_arr->count, 3);
    // The old storage still works after the refusal: 3 + 4 fills its seven slots.
    appendOwned(4);
    EXPECT_EQ(_arr->count, 7);
}

// An object whose destructor looks at the array that held it.
class Inspector : public Ref {
public:
    explicit Inspector(klArray* arr) : _arr(arr) {}
    ~Inspector() override
    {
        seenCount = _arr->count;
        seenInArray = klArrayContainsObject(_arr, this);
    }
    // Static, so the results outlive the object. Both start at values the test rejects, so a
    // destructor that never ran fails it.
    static inline ssize_t seenCount = -1;
    static inline bool seenInArray = true;

private:
    klArray* _arr;
};

TEST_F(KlArrayTest, ObjectIsOutOfTheArrayBeforeItIsReleased)
{
    appendOwned(2);
    auto* inspector = new Inspector(_arr);
    klArrayAppendObject(_arr, inspector);
    // The array is now the sole owner, so the removal below runs the destructor.
    inspector->release();

    klArrayRemoveObjectAtIndex(_arr, 2, true);
    EXPECT_EQ(Inspector::seenCount, 2);
    EXPECT_FALSE(Inspector::seenInArray);
}

// The integers only travel as pointers and are never dereferenced.
void* value(intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<intptr_t> values(const klCArray* arr)
{
    std::vector<intptr_t> out;
    for (ssize_t i = 0; i < arr->count; ++i)
        out.push_back(reinterpret_cast<intptr_t>(arr->values[i]));
    return out;
}

TEST(KlCArray, NewUsesTheDefaultCapacityForZero)
{
    klCArray* arr = klCArrayNew(0);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->capacity, 7);
    EXPECT_EQ(arr->count, 0);
    klCArrayFree(arr);

    arr = klCArrayNew(3);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->capacity, 3);
    klCArrayFree(arr);

    klCArrayFree(nullptr);
}

TEST(KlCArray, InsertAndRemoveKeepTheOrder)
{
    klCArray* arr = klCArrayNew(0);
    // The contents go 2; 2 4; 1 2 4; 1 2 3 4, which covers inserts at the end, the front and the
    // middle.
    EXPECT_TRUE(klCArrayInsertValueAtIndex(arr, value(2), 0));
    EXPECT_TRUE(klCArrayInsertValueAtIndex(arr, value(4), 1));
    EXPECT_TRUE(klCArrayInsertValueAtIndex(arr, value(1), 0));
    EXPECT_TRUE(klCArrayInsertValueAtIndex(arr, value(3), 2));
    EXPECT_EQ(values(arr), (std::vector<intptr_t>{1, 2, 3, 4}));

    klCArrayRemoveValueAtIndex(arr, 1);
    EXPECT_EQ(values(arr), (std::vector<intptr_t>{1, 3, 4}));
    klCArrayRemoveValueAtIndex(arr, 2);
    EXPECT_EQ(values(arr), (std::vector<intptr_t>{1, 3}));
    klCArrayRemoveValueAtIndex(arr, 0);
    EXPECT_EQ(values(arr), (std::vector<intptr_t>{3}));
    klCArrayFree(arr);
}

TEST(KlCArray, GrowsWhileOneSlotIsStillFree)
{
    klCArray* arr = klCArrayNew(7);
    for (intptr_t i = 0; i < 6; ++i)
        klCArrayInsertValueAtIndex(arr, value(i), i);
    EXPECT_EQ(arr->capacity, 7);

    // Six of seven slots are taken, and this insert doubles the array instead of filling the last
    // one.
    EXPECT_TRUE(klCArrayInsertValueAtIndex(arr, value(99), 0));
    EXPECT_EQ(arr->capacity, 14);
    EXPECT_EQ(values(arr), (std::vector<intptr_t>{99, 0, 1, 2, 3, 4, 5}));

    // Many inserts at the front: every value stays, in order.
    for (intptr_t i = 100; i < 200; ++i)
        klCArrayInsertValueAtIndex(arr, value(i), 0);
    EXPECT_EQ(arr->count, 107);
    EXPECT_GT(arr->capacity, arr->count);
    // The last value put at the front is 199; 5 has stayed at the end since the first loop.
    EXPECT_EQ(values(arr).front(), 199);
    EXPECT_EQ(values(arr).back(), 5);
    klCArrayFree(arr);

    // A capacity of one grows at the first insert.
    arr = klCArrayNew(1);
    EXPECT_TRUE(klCArrayInsertValueAtIndex(arr, value(1), 0));
    EXPECT_EQ(arr->capacity, 2);
    klCArrayFree(arr);
}

} // namespace
