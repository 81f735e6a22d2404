#pragma once
// StandIn for the village's spot bubble (`EntityBubble::createSpotBubble`,
// the village popups issue): a parchment plate with the spot's village name
// and, when the caravan may go there, one button that sends it (free) or
// unlocks the spot (its rune price). Replace with the entity bubble; its
// callers keep the same callback and flags.
#include <functional>

#include "kiln/2d/Node.h"

class LandSpotDefinition;
namespace kiln {
class Menu;
class MenuItem;
} // namespace kiln

class SpotBubbleStandIn : public kiln::Node {
public:
    // arrowSide 3: the bubble hangs below the spot, 4: above it.
    static SpotBubbleStandIn* create(const LandSpotDefinition* record, int arrowSide,
                                     std::function<void(kiln::Ref*)> callback, bool free, bool unlockedByRunes);
    void show();
    // Sides 1 (bubble right of the point) and 2 (left), its arrow moved by
    // offset along the side; 3 and 4 as made.
    void setArrowSide(int side, float offset);
    void fadeOutAndCleanup();
    kiln::MenuItem* getButton() const { return mpButton; }
    bool isFree() const { return mbFree; }

private:
    bool init(const LandSpotDefinition* record, int arrowSide, std::function<void(kiln::Ref*)> callback, bool free);
    kiln::Menu* mpMenu = nullptr;
    kiln::MenuItem* mpButton = nullptr;
    bool mbFree = false;
};
