#pragma once
// The profile's ear for research: while the board switches it on, every
// collected piece of a kind in research adds a research point; when a kind is
// unlocked, the long-chain counters of the kinds that lead to it are dropped.
// Owned by the profile.
#include "Events/ORVEventListener.h"

class ResearchUnlockListener : public ORVEventListener {
public:
    ResearchUnlockListener();
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    bool IsActive() const { return mActive; }

private:
    void onPuzzlesCollected(const ORVEvent* event);
    void onPuzzleUnlocked(const ORVEvent* event);
    bool mActive = false;
};
