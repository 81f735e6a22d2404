#pragma once
// Runs the data-driven actions (an action code and two numbers, from the
// puzzle, entity, castle, land and village tables) that concern the profile,
// the dialogs and the game-wide switches, and hands every other code to the
// village it concerns. It also keeps three profile-wide things current from
// game events: the friends' experience bonus, crests unlocked by research and
// the experience-bonus reminders. Main thread only.
#include "Events/ORVEventListener.h"

class VillageDefinition;

class ActionConductor : public ORVEventListener {
public:
    // Made on first use. It registers again when the event dispatcher it
    // registered with has been replaced (the dynamic-state reset makes a new
    // one), so its events are never silently lost.
    static ActionConductor* getInstance();
    static void destroy();
    // Registers the four event types again; the loading step calls it after
    // it has made a new event dispatcher.
    static void RegisterAgain();

    // Runs one action; `village` may be null. Parameters that are NaN or do
    // not fit an int are refused with a log line.
    void PerformAction(int code, VillageDefinition* village, float first, float second);

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    ActionConductor();
    ~ActionConductor() override;
    bool IsRegistered() const;

    void OnFriendsRefreshed(const ORVEvent* event);
    void OnResearchComplete(const ORVEvent* event);
    void OnExperienceBonusAdded();
};
