#pragma once
// The callbacks waiting for a social framework's data (the player and the
// friends): run once, in the order added, when the data comes in; one added
// once the data is in runs at once.
#include <functional>
#include <vector>

class DataReadyCallbacks {
public:
    void add(bool dataReady, std::function<void()> fn)
    {
        if (!dataReady) {
            mWaiting.push_back(std::move(fn));
        } else if (fn) {
            fn();
        }
    }
    // The data is in: each waiting callback runs once.
    void runAll()
    {
        std::vector<std::function<void()>> waiting;
        waiting.swap(mWaiting);
        for (auto& fn : waiting)
            if (fn)
                fn();
    }
    void clear() { mWaiting.clear(); }

private:
    std::vector<std::function<void()>> mWaiting;
};
