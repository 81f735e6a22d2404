/*
 * Each change first records the variable's present value, and the destructor plays the records
 * back from last to first.
 */
#pragma once
// Sets (or unsets) environment variables for one test and puts the old values
// back afterwards.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
            set(name, value);
    }
    ~ScopedEnv()
    {
        // Backwards matters when a name is set twice: with x, then 1, then 2, the records are x
        // and 1, and undoing 1 before x ends at x.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    // A copy would put the same values back a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // A null value unsets the variable.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};
