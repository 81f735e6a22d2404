#pragma once
// Keeps the village map alive: owns the village's walkers, keeps up to
// twenty of them walking the enabled paths, one anonymous base walker per
// five free workers and one walker per kind of worker the player owns,
// pauses them on request and runs the wipeout (a surfer rides a stream
// while every walker alternates between working and walking). The walkers
// are children of the map node; the office holds one more reference to
// each. It shows the village's current challenge in a quest bubble over one
// walker inside the bubble area; touching it opens the almanac on the story
// challenges. It also keeps one of the port's three trade ships sailing
// each enabled trail, and hides the ships while the player builds or swaps.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"

class ChallengeDefinition;
class EntityDefinition;
class PathWalker;
class TrailShip;
class VillageDefinition;
class VillageLayout;
class VillageScene;

class WalkerLaborOffice : public kiln::Node, public ORVEventListener {
public:
    static constexpr size_t kMostBusyWalkers = 20;
    static constexpr int kFreeWorkersPerBaseWalker = 5;
    // At most twice as many base walkers as walk at once wait for a path.
    static constexpr int kMostBaseWalkers = 2 * static_cast<int>(kMostBusyWalkers);
    static constexpr float kWipeoutRhythm = 1.44f;
    static constexpr float kBubbleCheckInterval = 0.5f;
    // The bubble area: the visible area less these margins.
    static constexpr float kBubbleMarginLeft = 100.0f;
    static constexpr float kBubbleMarginBottom = 50.0f;
    static constexpr float kBubbleMarginRight = 100.0f;
    static constexpr float kBubbleMarginTop = 50.0f;
    static constexpr float kShipFade = 0.2f;
    static constexpr int kShipFadeTag = 0x5F1;

    // The scene gives the bubble its layer, the map icons it must not cover
    // and the popups; without it no bubble is shown.
    static WalkerLaborOffice* create(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village,
                                     VillageScene* scene = nullptr);
    ~WalkerLaborOffice() override;

    // Base walkers for the profile's free workers now: new ones walk at once,
    // idle ones go first, busy ones leave when their walk ends.
    void UpdateWalkerCount();
    // A new walker of the worker's kind (null: a base walker) walks at once,
    // however many are busy; path -1 draws an enabled path.
    void spawnWorker(const EntityDefinition* worker, int pathIndex, int firstSegment);
    // False, changing nothing, when the village has no enabled stream.
    bool wipeout(std::function<void()> done);

    // The scene turns the bubble on once it has been entered (in the first
    // village before it is completed, the tutorial does).
    void setChallengeDisplayEnabled(bool enabled);
    void startDisplayingChallenge();
    void stopDisplayingChallenge();
    // Forwarded to the walker showing the bubble (hidden for a screenshot).
    void setQuestBubbleVisible(bool visible);
    // Edges count as inside; the point is in world coordinates.
    static bool isInBubbleArea(const kiln::Vec2& point);
    ChallengeDefinition* chooseChallenge() const;
    ChallengeDefinition* GetCurrentChallenge() const { return mpCurrentChallenge; }
    PathWalker* GetDisplayingWalker() const { return mpDisplayingWalker; }
    bool IsChallengeDisplayEnabled() const { return mbChallengeDisplayEnabled; }
    bool IsBlocked() const { return mbBlocked; }
    bool IsModeActive() const { return mbModeActive; }

    static int BaseWalkersFor(int freeWorkers);
    size_t GetBusyCount() const { return mBusy.size(); }
    size_t GetIdleCount() const { return mIdle.size(); }
    int CountBaseWalkers() const;
    const std::set<PathWalker*>& GetBusyWalkers() const { return mBusy; }
    bool IsWipeoutRunning() const { return mpSurfer != nullptr; }
    // The ships: the one sailing each trail (by trail id) and those in port.
    const std::map<int, TrailShip*>& GetBusyShips() const { return mBusyShips; }
    const std::deque<TrailShip*>& GetIdleShips() const { return mIdleShips; }

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    bool init(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village, VillageScene* scene);
    void checkDisplayedWalker(float dt);
    void onQuestBubbleTouched();
    bool isPopupOrNoticeShown() const;
    PathWalker* createWorker(const EntityDefinition* worker);
    void dispatchWorkers(bool randomStart);
    void createShips();
    void dispatchShips(bool randomStart);
    void onShipJobFinished(TrailShip* ship);
    // Every ship, in port or sailing, fades out (build and swap) or back in.
    void fadeShips(bool in);
    void onWalkerJobFinished(PathWalker* walker);
    void removeWalker(PathWalker* walker);
    void setWorking(bool working);

    kiln::Node* mpMap = nullptr;
    const VillageLayout* mpLayout = nullptr;
    VillageDefinition* mpVillage = nullptr;
    std::deque<PathWalker*> mIdle;
    std::set<PathWalker*> mBusy;
    std::deque<TrailShip*> mIdleShips;
    std::map<int, TrailShip*> mBusyShips;
    kiln::Node* mpSurfer = nullptr;
    VillageScene* mpScene = nullptr;
    bool mbChallengeDisplayEnabled = false;
    bool mbBlocked = false;
    bool mbModeActive = false;
    PathWalker* mpDisplayingWalker = nullptr;
    ChallengeDefinition* mpCurrentChallenge = nullptr;
};
