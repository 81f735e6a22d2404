#pragma once
// Records the types of the game events it hears, in order, and lets every
// event go on to the other listeners.
#include <algorithm>
#include <utility>
#include <vector>

#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListener.h"

namespace gametest {

class EventLog : public ORVEventListener {
public:
    explicit EventLog(std::vector<int> types) : types_(std::move(types)) { StartListening(); }
    ~EventLog() override { removeEventListenerFromAllTypes(this); }
    bool HandleEvent(const ORVEvent* event) override
    {
        seen.push_back(event->GetType());
        return false;
    }
    void RegisterEventTypes() override
    {
        for (int type : types_)
            addEventListener(this, type);
    }
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }
    std::vector<int> seen;

private:
    std::vector<int> types_;
};

} // namespace gametest
