#pragma once
// Base of every event payload. Payloads are plain records owned by their
// event; a listener reads one by casting it to the record its type carries and
// never keeps the pointer after it returns.
class IORVEventData {
public:
    virtual ~IORVEventData() = default;

protected:
    IORVEventData() = default;
    IORVEventData(const IORVEventData&) = default;
    IORVEventData& operator=(const IORVEventData&) = default;
};
