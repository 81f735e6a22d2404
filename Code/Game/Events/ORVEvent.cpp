/*
 * Ties a payload's life to its event; a null name becomes an empty text.
 */
#include "Events/ORVEvent.h"

ORVEvent::ORVEvent(const char* nameText, int type, IORVEventData* payload)
    : mType(type), mName(nameText ? nameText : ""), mData(payload)
{
}

ORVEvent::~ORVEvent()
{
    delete mData;
}
