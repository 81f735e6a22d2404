/*
 * Forwards the question to SocialManager and keeps no state itself.
 */
#include "Stand-ins/OnlineServicesStandIn.h"

#include "Social/SocialManager.h"

bool OnlineServicesStandIn::isAnySocialFrameworkAvailable()
{
    return SocialManager::isAnySocialFrameworkAvailable();
}
