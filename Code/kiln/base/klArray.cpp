#include "kiln/base/klArray.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kiln/base/Ref.h"

namespace kiln {

namespace {

// Most slots an array may have before its size in bytes no longer fits.
template <typename T>
constexpr ssize_t kMaxSlots = PTRDIFF_MAX / ssize_t(sizeof(T));

// Reallocates the slots; on failure the old slots and capacity stay.
template <typename T>
bool resize(T*& slots, ssize_t& capacity, ssize_t newCapacity)
{
    if (newCapacity > kMaxSlots<T>)
        return false;
    auto* grown = static_cast<T*>(std::realloc(slots, size_t(newCapacity) * sizeof(T)));
    if (!grown)
        return false;
    slots = grown;
    capacity = newCapacity;
    return true;
}

template <typename Array, typename T>
Array* newArray(ssize_t capacity, T* (*allocate)(ssize_t))
{
    if (capacity == 0)
        capacity = kArrayDefaultCapacity;
    if (capacity < 0 || capacity > kMaxSlots<T>)
        return nullptr;
    auto* arr = static_cast<Array*>(std::malloc(sizeof(Array)));
    if (!arr)
        return nullptr;
    T* slots = allocate(capacity);
    if (!slots) {
        std::free(arr);
        return nullptr;
    }
    *arr = {0, capacity, slots};
    return arr;
}

} // namespace

klArray* klArrayNew(ssize_t capacity)
{
    return newArray<klArray, Ref*>(capacity, [](ssize_t n) {
        return static_cast<Ref**>(std::calloc(size_t(n), sizeof(Ref*)));
    });
}

void klArrayFree(klArray*& arr)
{
    if (!arr)
        return;
    klArrayRemoveAllObjects(arr);
    std::free(arr->items);
    std::free(arr);
    arr = nullptr;
}

void klArrayRemoveAllObjects(klArray* arr)
{
    while (arr->count > 0)
        arr->items[--arr->count]->release();
}

bool klArrayDoubleCapacity(klArray* arr)
{
    return resize(arr->items, arr->capacity, arr->capacity * 2);
}

bool klArrayEnsureExtraCapacity(klArray* arr, ssize_t extra)
{
    if (extra > kMaxSlots<Ref*> - arr->count)
        return false;
    const ssize_t needed = arr->count + extra;
    ssize_t capacity = arr->capacity;
    while (capacity < needed)
        capacity *= 2;
    // One reallocation to the final size: a failure leaves the array untouched.
    return capacity == arr->capacity || resize(arr->items, arr->capacity, capacity);
}

ssize_t klArrayGetIndexOfObject(const klArray* arr, const Ref* object)
{
    for (ssize_t i = 0; i < arr->count; ++i) {
        if (arr->items[i] == object)
            return i;
    }
    return -1;
}

bool klArrayContainsObject(const klArray* arr, const Ref* object)
{
    return klArrayGetIndexOfObject(arr, object) != -1;
}

void klArrayAppendObject(klArray* arr, Ref* object)
{
    assert(arr->count < arr->capacity && "make room with klArrayEnsureExtraCapacity first");
    object->retain();
    arr->items[arr->count++] = object;
}

void klArrayRemoveObjectAtIndex(klArray* arr, ssize_t index, bool releaseObject)
{
    assert(index >= 0 && index < arr->count);
    // Out of the array before the release, so a destructor that looks at the
    // array finds it whole.
    Ref* object = arr->items[index];
    --arr->count;
    std::memmove(&arr->items[index], &arr->items[index + 1],
                 size_t(arr->count - index) * sizeof(Ref*));
    if (releaseObject && object)
        object->release();
}

klCArray* klCArrayNew(ssize_t capacity)
{
    return newArray<klCArray, void*>(capacity, [](ssize_t n) {
        return static_cast<void**>(std::malloc(size_t(n) * sizeof(void*)));
    });
}

void klCArrayFree(klCArray* arr)
{
    if (!arr)
        return;
    std::free(arr->values);
    std::free(arr);
}

bool klCArrayInsertValueAtIndex(klCArray* arr, void* value, ssize_t index)
{
    assert(index >= 0 && index <= arr->count);
    // Growth happens while one slot is still free, so when it fails the value
    // still fits; only an array already full refuses it.
    if (arr->count + 1 >= arr->capacity)
        resize(arr->values, arr->capacity, (arr->count + 1) * 2);
    if (arr->count == arr->capacity)
        return false;
    std::memmove(&arr->values[index + 1], &arr->values[index],
                 size_t(arr->count - index) * sizeof(void*));
    arr->values[index] = value;
    ++arr->count;
    return true;
}

void klCArrayRemoveValueAtIndex(klCArray* arr, ssize_t index)
{
    assert(index >= 0 && index < arr->count);
    --arr->count;
    for (ssize_t i = index; i < arr->count; ++i)
        arr->values[i] = arr->values[i + 1];
}

} // namespace kiln
