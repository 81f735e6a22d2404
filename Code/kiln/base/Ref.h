#pragma once
// Reference counting: the root of every engine object.
//
// A new object starts with a count of 1, held by its creator. `release` drops a
// reference and deletes the object when none is left; `autorelease` hands the
// creator's reference to the current autorelease pool, which drops it when the
// director clears the pool at the end of the frame.
//
// Counts are plain integers: retain, release and autorelease belong to the main
// thread.
#include <cstdint>

namespace kiln {

class Ref {
public:
    Ref() = default;
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++_referenceCount; }
    void release();
    Ref* autorelease();

    uint32_t getReferenceCount() const { return _referenceCount; }

protected:
    uint32_t _referenceCount = 1;
};

// Releases a non-null pointer and nulls it.
template <typename T>
inline void safeRelease(T*& p)
{
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Hands a freshly made object's reference to the autorelease pool and
// returns it with its own type: the end of most create functions.
template <typename T>
inline T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

// Retains a non-null pointer.
template <typename T>
inline void safeRetain(T* p)
{
    if (p)
        p->retain();
}

} // namespace kiln
