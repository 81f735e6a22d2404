#pragma once
// One game event: its type number (which alone decides who hears it), a name
// for logs and an owned payload. Posters create it with new and hand it to
// dispatchEvent, which delivers it and deletes it.
#include <string>

#include "Events/IORVEventData.h"
#include "Events/ORVEventType.h"

class ORVEvent {
public:
    ORVEvent(const char* nameText, int type, IORVEventData* payload = nullptr);
    virtual ~ORVEvent();

    ORVEvent(const ORVEvent&) = delete;
    ORVEvent& operator=(const ORVEvent&) = delete;

    int GetType() const { return mType; }
    const std::string& GetName() const { return mName; }
    IORVEventData* GetData() const { return mData; }

    // The payload as the record the type carries; null when there is none or
    // it is of another record.
    template <typename Record>
    Record* GetDataAs() const { return dynamic_cast<Record*>(mData); }

private:
    int mType;
    std::string mName;
    IORVEventData* mData;
};
