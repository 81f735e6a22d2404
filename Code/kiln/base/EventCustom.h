#pragma once
// An event known by its name: the engine's notices and the game's own ones.
// It reaches the custom listeners whose listener id is that name.
#include <string>

#include "kiln/base/Event.h"

namespace kiln {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);
    ~EventCustom() override;

    const std::string& getEventName() const { return _eventName; }

    // A payload chosen by the sender; not owned.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace kiln
