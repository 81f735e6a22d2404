#pragma once
// The engine's list of reference-counted objects. It holds one reference to
// each element: taken when the element joins (pushBack, construction, copy)
// and dropped when it leaves (popBack, erase, eraseObject, clear, assignment,
// destruction). Null is never stored.
#include <sys/types.h>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "kiln/base/Log.h"
#include "kiln/base/Ref.h"

namespace kiln {

template <typename T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> objects)
    {
        reserve(static_cast<ssize_t>(objects.size()));
        for (T object : objects)
            pushBack(object);
    }
    Vector(const Vector& other)
        : _data(other._data)
    {
        for (T object : _data)
            object->retain();
    }
    Vector(Vector&& other) noexcept
        : _data(std::exchange(other._data, {}))
    {
    }
    // Copy-and-swap: the new elements are retained before the old ones are
    // released, so an element held by both sides survives.
    Vector& operator=(Vector other) noexcept
    {
        _data.swap(other._data);
        return *this;
    }
    ~Vector()
    {
        static_assert(std::is_base_of_v<Ref, std::remove_pointer_t<T>>, "Vector holds pointers to Ref objects");
        clear();
    }

    void reserve(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    // The index must be in range.
    T at(ssize_t index) const { return _data[static_cast<size_t>(index)]; }
    T operator[](ssize_t index) const { return at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    void pushBack(T object)
    {
        if (!object) {
            log("Vector: refusing to add a null object");
            return;
        }
        _data.push_back(object);
        object->retain();
    }

    // Nothing when empty.
    void popBack()
    {
        if (_data.empty())
            return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }

    // The element is taken out before it is released, so that whatever its
    // release sets off sees the list without it. Returns the position after
    // it; an index out of range erases nothing and returns end().
    iterator erase(ssize_t index)
    {
        if (index < 0 || index >= size()) {
            log("Vector: no element at index %zd to erase", index);
            return end();
        }
        return erase(begin() + index);
    }
    iterator erase(iterator position)
    {
        T object = *position;
        iterator next = _data.erase(position);
        object->release();
        return next;
    }
    // Erases the first occurrence; nothing when absent.
    void eraseObject(T object)
    {
        const ssize_t index = getIndex(object);
        if (index >= 0)
            erase(index);
    }
    void clear()
    {
        std::vector<T> old;
        old.swap(_data);
        for (T object : old)
            object->release();
    }

    bool contains(T object) const { return getIndex(object) >= 0; }
    // The index of the first occurrence, or -1.
    ssize_t getIndex(T object) const
    {
        for (size_t i = 0; i < _data.size(); ++i) {
            if (_data[i] == object)
                return static_cast<ssize_t>(i);
        }
        return -1;
    }

private:
    std::vector<T> _data;
};

} // namespace kiln
