/*
 * Takes the panel off every event type on destruction, so the dispatcher keeps no pointer to a
 * dead listener.
 */
#include "Village/InventoryInfoNode.h"

#include "Events/ORVEventDispatcher.h"

InventoryInfoNode::~InventoryInfoNode()
{
    removeEventListenerFromAllTypes(this);
}
