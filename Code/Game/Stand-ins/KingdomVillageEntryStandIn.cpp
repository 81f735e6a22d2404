/*
 * Notes the entered village on the profile, builds its board scene and only then dispatches the
 * events in list order.
 */
#include "Stand-ins/KingdomVillageEntryStandIn.h"

#include "BoardScene/BoardEntryStandIn.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"

namespace KingdomVillageEntryStandIn {

kiln::Scene* CreateVillageScene(VillageDefinition* village, std::vector<ORVEvent*> events)
{
    // A null village gives -1, which leaves the profile's current village unchanged but still goes
    // to the scene factory.
    const int id = village ? village->GetId() : -1;
    if (Profile* profile = Profile::getInstance()) {
        profile->PlayerOnKingdom = false;
        if (id > 0)
            profile->SetCurrentVillage(id);
    }
    kiln::Scene* scene = BoardEntryStandIn::createForMainMenu(id);
    for (ORVEvent* event : events)
        dispatchEvent(event);
    return scene;
}

} // namespace KingdomVillageEntryStandIn
