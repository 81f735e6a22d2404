#pragma once
// Stand-in for the board core's bonus drop (BonusDrop and BonusDropData)
// until the board issue builds it: a reward picture that, switched to its
// collect state (2), flies to the top bar's counter of its kind (or the
// bottom bar for tools), credits the reward through the profile when it
// arrives, tells its owner and removes itself. Drop types: 1 tool, 2 coins,
// 3 runes, 4 experience, 5 influence. No bounce, no sparkle.
#include <functional>
#include <string>

#include "kiln/2d/Sprite.h"

class VillageDefinition;

struct BonusDropData {
    int dropType = 0;
    int count = 0;
    kiln::Vec2 position;
    std::string source;
    int id = -1;
    int extra = 0;
};

class BonusDropStandIn : public kiln::Sprite {
public:
    static constexpr float kFlightTime = 0.6f;

    // Null for an unknown drop type or when there is no counter to fly to.
    static BonusDropStandIn* create(VillageDefinition* village, const BonusDropData& data, int unused);
    // The world position the drop flies to; (0, 0) when nothing takes it.
    static kiln::Vec2 TargetOf(int dropType);

    void ChangeState(int state);
    // A drop taken off the screen in flight (a scene change) still credits
    // its reward: nothing the player was given is lost.
    void onExit() override;
    // Called with the drop as sender once its reward is credited.
    void SetOnCollected(const std::function<void(kiln::Ref*)>& callback) { mOnCollected = callback; }
    const BonusDropData& GetData() const { return mData; }
    int GetState() const { return miState; }

private:
    void Collect();
    void Credit();

    BonusDropData mData;
    int miState = 0;
    bool mbCredited = false;
    std::function<void(kiln::Ref*)> mOnCollected;
};
