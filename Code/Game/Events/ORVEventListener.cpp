/*
 * Takes a dying listener out of the stored lists, then out of the copies that running deliveries
 * still walk.
 */
#include "Events/ORVEventListener.h"

#include "Events/ORVEventDispatcher.h"

ORVEventListener::~ORVEventListener()
{
    removeEventListenerFromAllTypes(this);
    ORVEventDispatcher::listenerDestroyed(this);
}

void ORVEventListener::StartListening()
{
    RegisterEventTypes();
}
