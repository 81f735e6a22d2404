#pragma once
// Two small C-style growable arrays for hot engine lists: klArray holds
// retained objects (the scheduler's timers, the action manager's actions),
// klCArray plain pointer-size values (no retain, no release).
//
// Both are allocated with malloc and freed with free. Growth that cannot get
// memory leaves the array as it was and answers false. Neither is locked: each
// array belongs to one thread.
#include <sys/types.h>

namespace kiln {

class Ref;

// Capacity used when an array is made with a capacity of 0.
constexpr ssize_t kArrayDefaultCapacity = 7;

struct klArray {
    ssize_t count;    // objects in use, at the front
    ssize_t capacity; // slots allocated
    Ref** items;
};

struct klCArray {
    ssize_t count;    // values in use, at the front
    ssize_t capacity; // slots allocated
    void** values;
};

// A new empty array with zeroed slots (capacity 0 means the default); null
// for a negative capacity or when memory runs out.
klArray* klArrayNew(ssize_t capacity);
// Releases every object, frees the array and nulls the pointer. Null is a no-op.
void klArrayFree(klArray*& arr);
// Releases the objects from the last to the first; the count ends at 0.
void klArrayRemoveAllObjects(klArray* arr);
bool klArrayDoubleCapacity(klArray* arr);
// Doubles the capacity until `extra` more objects fit.
bool klArrayEnsureExtraCapacity(klArray* arr, ssize_t extra);
// First index holding `object`, -1 when absent.
ssize_t klArrayGetIndexOfObject(const klArray* arr, const Ref* object);
bool klArrayContainsObject(const klArray* arr, const Ref* object);
// Retains and appends. The caller makes room first (klArrayEnsureExtraCapacity).
void klArrayAppendObject(klArray* arr, Ref* object);
// Removes the object at `index`, closing the gap, then releases it when asked.
void klArrayRemoveObjectAtIndex(klArray* arr, ssize_t index, bool releaseObject);

// As klArrayNew, but the slots are not zeroed.
klCArray* klCArrayNew(ssize_t capacity);
// Frees the array; the caller's pointer is left as it is. Null is a no-op.
void klCArrayFree(klCArray* arr);
// Inserts `value` at `index` (0 to count), moving the later values up. Grows
// while one slot is still free, so a failed growth still inserts; false only
// when there was no room at all.
bool klCArrayInsertValueAtIndex(klCArray* arr, void* value, ssize_t index);
// Removes the value at `index`, moving the later values down.
void klCArrayRemoveValueAtIndex(klCArray* arr, ssize_t index);

} // namespace kiln
