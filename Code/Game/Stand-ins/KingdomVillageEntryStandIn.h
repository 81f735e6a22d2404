#pragma once
// StandIn for the village scene as the kingdom map enters it: until the
// village scene lands, a tapped village opens the village's board entry
// (the scene the main menu's road opens for a village). Replace with
// `VillageScene::create(village, 1, 1, nullptr)` and hand it the events
// through `VillageScene::PostEventAfterEnter` (with the endless-challenges
// event unless the entry switched the village to endless); the events are
// posted here once the scene exists, in list order.
#include <vector>

class ORVEvent;
class VillageDefinition;
namespace kiln {
class Scene;
} // namespace kiln

namespace KingdomVillageEntryStandIn {

// Takes the events (posted or deleted).
kiln::Scene* CreateVillageScene(VillageDefinition* village, std::vector<ORVEvent*> events);

} // namespace KingdomVillageEntryStandIn
