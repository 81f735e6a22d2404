#pragma once
// Buildings produce over real time: each producing building of the village
// runs a production event in TimeManager, started when the village is shown
// and whenever it changes; when one finishes, its building shows a ready
// mark that the player collects by tapping it. A speed-up re-times every
// running production. The other timed events that must reach the player
// while a village is shown (ad rewards, taxes, castle taxes, the end of the
// experience bonus) are answered here too. The village scene owns one and
// hands it its finished events; what a finished event shows is the scene's
// (the hooks).
#include <functional>

#include "Time/TimeManager.h"

class EntityDefinition;
class ORVEvent;
class MapSlotDefinition;
class VillageDefinition;
class VillageLayout;

class VillageProduction {
public:
    VillageProduction(VillageDefinition* village, VillageLayout* layout);

    // The first reward that is not a tool decides: a currency reward
    // produces unless the village is finished or endless, any other does; a
    // tool produces while the village may hold it. No rewards: no production.
    static bool CanEntityProduce(const VillageDefinition* village, const EntityDefinition* entity);
    // Whole seconds between two products at the profile's speed (a factor
    // of at least 1); below 0 for an entity that does not produce.
    static int64_t GetProductionInterval(const EntityDefinition* entity);
    // The tag of the entity's production in this village; 0 when an id does
    // not fit in a tag.
    uint64_t GetProductionTag(const EntityDefinition* entity) const;

    // Starts the timers of producing buildings that have none; in a finished
    // village that is not the one played last, only influence keeps coming.
    void RestartProductionTimers();
    // The village's timed events; false for kinds that are not the
    // village's and for another village's production (left finished for it).
    bool OnTimeEvent(const TimeManager::TimeEvent& event);
    // Every running production of the village, each tag once, runs at the
    // speed factor from now; carried is the factor it already runs at.
    void Retime(int factor, int carried = 1);

    // Shows the ready mark over the slot's building.
    std::function<void(MapSlotDefinition*)> showReadyMark;
    // Takes the ready mark away from the entity's building.
    std::function<void(const EntityDefinition*)> removeExclamation;
    // Posts an event for the player: the scene posts it at once once it has
    // entered and queues it until then. Without a hook it is posted at once.
    std::function<void(ORVEvent*)> post;
    // The experience bonus ran out.
    std::function<void()> experienceBonusEnded;

private:
    bool isLastActiveVillage() const;
    void postForPlayer(ORVEvent* event);
    // Removes the finished event and keeps the time manager's document.
    static void drop(uint64_t tag);

    VillageDefinition* mpVillage;
    VillageLayout* mpLayout;
};
