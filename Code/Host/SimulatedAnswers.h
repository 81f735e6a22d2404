#pragma once
// How a simulated phone service answers the game: on a later turn of the main
// loop (as the phone's frameworks do), at once inside the call that asked (the
// re-entry case some callers must survive), or held back until a test lets the
// answers go (a slow network). The later turn is the game's to give: it hands
// in the function that queues work for the main loop; without one, "later"
// answers wait for pump().
#include <deque>
#include <functional>
#include <utility>

namespace host {

class SimulatedAnswers {
public:
    enum class Timing { later, atOnce, held };

    void setTiming(Timing timing) { _timing = timing; }
    Timing timing() const { return _timing; }
    // Queues a function for the next turn of the main loop.
    void setMainLoopQueue(std::function<void(std::function<void()>)> queue) { _queue = std::move(queue); }

    void answer(std::function<void()> reply)
    {
        switch (_timing) {
        case Timing::atOnce: reply(); return;
        case Timing::held: _waiting.push_back(std::move(reply)); return;
        case Timing::later:
            if (_queue)
                _queue(std::move(reply));
            else
                _waiting.push_back(std::move(reply));
            return;
        }
    }

    // Runs the answers waiting (held ones, or later ones without a main-loop
    // queue), oldest first; those that come up meanwhile wait for the next call.
    int pump()
    {
        std::deque<std::function<void()>> waiting;
        waiting.swap(_waiting);
        const int count = static_cast<int>(waiting.size());
        for (auto& reply : waiting)
            reply();
        return count;
    }
    int waiting() const { return static_cast<int>(_waiting.size()); }
    void reset()
    {
        _timing = Timing::later;
        _waiting.clear();
    }

private:
    Timing _timing = Timing::later;
    std::function<void(std::function<void()>)> _queue;
    std::deque<std::function<void()>> _waiting;
};

} // namespace host
