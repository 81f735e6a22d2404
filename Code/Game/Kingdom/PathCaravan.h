#pragma once
// The caravan on the kingdom map: a wagon or a pack horse that stands at a
// stop, walks an obstacle's path (or straight to a point) in a given time,
// may count the time left down on a badge above it, and tells the map layer
// when it has arrived.
#include <functional>
#include <vector>

#include "kiln/2d/Node.h"

class MapPath;
namespace kiln {
class Action;
class FiniteTimeAction;
class Sprite;
} // namespace kiln
class TimerLabel;

class PathCaravan : public kiln::Node {
public:
    enum State { kCreated = 0, kStanding = 1, kTravelling = 2, kArrived = 4 };

    static PathCaravan* createWagon();
    static PathCaravan* createWithoutWagon();

    void placeAt(const kiln::Vec2& position);
    void placeArrived(const kiln::Vec2& position);
    // Along every segment in duration seconds, already progress (0 to 1) of
    // the way. A path of no length arrives at once.
    void walkPath(const MapPath* path, bool showTimer, float duration, float progress);
    void moveTo(const kiln::Vec2& target, bool showTimer, float duration, float progress);
    // Without animation the badge goes at once; with it, it shrinks to 0.2
    // in 0.15 s and then goes.
    void hideTimer(bool animated);
    bool isTimerShown() const;
    void startPulsating();
    void stopPulsating();
    bool isPulsating() const { return mpPulseAction != nullptr; }
    void onExit() override;

    std::function<void()> mfnOnArrived;
    bool mbWagon = true;
    int meState = kCreated;
    kiln::Vec2 mvTarget;
    kiln::Node* mpTimerNode = nullptr;
    TimerLabel* mpTimerLabel = nullptr;
    kiln::Sprite* mpSprite = nullptr;
    kiln::Action* mpTravelAction = nullptr;
    const MapPath* mpPath = nullptr;
    kiln::Action* mpPulseAction = nullptr;
    bool mbParkedAtVillage = false;

private:
    bool initWithKind(bool wagon);
    void stopTravel();
    void runTravel(std::vector<kiln::FiniteTimeAction*> steps, bool showTimer, float duration, float progress);
    void createTimerBadge();
    void onTravelFinished();
};
