#pragma once
// The small collectible that pops out of a building, a village, the kingdom
// map, a reward button or a notice: an icon with a glow that jumps sideways,
// bounces to rest, flies along a curve to its counter and there grants its
// reward. Its record, BonusDropData, is what documents save of drops not yet
// collected ("BonusDrops": "DropType", "Count", "PosX", "PosY",
// "AdditionalParameter").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}
class ORVParticle;
class VillageDefinition;

enum BonusDropType : int {
    kBonusDropResource = 0,
    kBonusDropTool = 1,
    kBonusDropGold = 2,
    kBonusDropRunes = 3,
    kBonusDropExperience = 4,
    kBonusDropInfluence = 5,
    kBonusDropPuzzleDiscovery = 6,
};

enum BonusDropState : int {
    kBonusDropIdle = 0,
    kBonusDropBounce = 1,
    kBonusDropCollect = 2,
    kBonusDropGiveReward = 3,
    kBonusDropRemoved = 4,
};

struct BonusDropData {
    BonusDropData() = default;
    BonusDropData(int type, int count, const kiln::Vec2& position, std::string sourceText, int additionalParameter,
                  int grantAll)
        : type(type), count(count), additionalParameter(additionalParameter), grantAll(grantAll),
          sourceText(std::move(sourceText)), position(position)
    {
    }

    int type = kBonusDropResource;
    // The amount; for a puzzle discovery the puzzle id.
    int count = 0;
    // Resource drops: the resource id; tool drops: the tool's entity id.
    int additionalParameter = -1;
    int grantAll = 0;
    std::string sourceText;
    kiln::Vec2 position;

    // One element of a document's "BonusDrops" array.
    rapidjson::Value ToJson(rapidjson::Document::AllocatorType& allocator) const;
    // The records of a "BonusDrops" array; elements that are not objects
    // with all five members as numbers are skipped.
    static std::vector<std::unique_ptr<BonusDropData>> ReadAll(const rapidjson::Value& array);
};

class BonusDrop : public kiln::Node {
public:
    // The drop takes the record over, also when it cannot be made (null).
    static BonusDrop* create(VillageDefinition* village, BonusDropData* data, int showAmount);
    ~BonusDrop() override;

    void ChangeState(int state);
    int GetState() const { return mState; }
    void update(float dt) override;
    // A drop still flying when its scene goes grants its reward all the
    // same: nothing the player was given is lost with the screen.
    void onExit() override;
    float GetRemainingFlightTime() const { return mRemainingFlightTime; }
    void SetRemovedCallback(std::function<void(BonusDrop*)> callback) { mRemovedCallback = std::move(callback); }
    // Credits the reward now, before the flight: the drop then only shows it
    // flying (a claimed reward is in the profile before anything saves).
    void GrantNow() { GrantOnce(); }

    BonusDropData* GetData() const { return mData; }
    kiln::Sprite* GetIcon() const { return mIcon; }
    kiln::Sprite* GetGlow() const { return mGlow; }
    int GetResourceId() const { return mResourceId; }
    ORVParticle* GetTrail() const { return mTrail; }
    // Where the drop flies to, in world space (zero when its counter is missing).
    kiln::Vec2 GetTargetWorldPosition() const;
    // The horizontal throw of a bounce from the drop's current place:
    // total h and its two legs m and l (m + l = h), kept on screen.
    static void ComputeThrow(float u, float w, float screenWidth, float& h, float& m, float& l);

private:
    BonusDrop() = default;
    bool initDrop(VillageDefinition* village, BonusDropData* data, int showAmount);
    void Bounce();
    void Collect();
    void GiveReward();
    void GrantOnce();
    void Remove();

    kiln::Sprite* mIcon = nullptr;
    kiln::Sprite* mGlow = nullptr;
    BonusDropData* mData = nullptr;
    int mResourceId = -1;
    float mRemainingFlightTime = 0.0f;
    bool mShowAmount = false;
    int mState = kBonusDropIdle;
    ORVParticle* mTrail = nullptr;
    VillageDefinition* mVillage = nullptr;
    // The village may go first (at the game's end, or when the saves are
    // switched and everything is loaded again): its token says so.
    std::weak_ptr<const bool> mVillageLife;
    std::function<void(BonusDrop*)> mRemovedCallback;
    bool mGranted = false;
    bool mChangingParent = false;
};
