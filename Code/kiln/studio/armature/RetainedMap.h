#pragma once
// A map from name to engine object that holds a reference on each value:
// replacing or erasing a value releases it, and so does destroying the map.
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"

namespace kilnstudio {

template <typename T>
class RetainedMap {
public:
    RetainedMap() = default;
    RetainedMap(const RetainedMap&) = delete;
    RetainedMap& operator=(const RetainedMap&) = delete;
    ~RetainedMap() { clear(); }

    // Retains the new value before releasing the one it replaces, so
    // inserting the value already stored is safe.
    void insert(const std::string& key, T* value)
    {
        if (!value)
            return;
        value->retain();
        auto [it, added] = _map.emplace(key, value);
        if (!added) {
            it->second->release();
            it->second = value;
        }
    }
    T* at(const std::string& key) const
    {
        const auto it = _map.find(key);
        return it == _map.end() ? nullptr : it->second;
    }
    void erase(const std::string& key)
    {
        const auto it = _map.find(key);
        if (it == _map.end())
            return;
        T* value = it->second;
        _map.erase(it);
        value->release();
    }
    void clear()
    {
        auto old = std::move(_map);
        _map.clear();
        for (auto& [key, value] : old)
            value->release();
    }
    size_t size() const { return _map.size(); }
    auto begin() const { return _map.begin(); }
    auto end() const { return _map.end(); }

private:
    std::unordered_map<std::string, T*> _map;
};

} // namespace kilnstudio
