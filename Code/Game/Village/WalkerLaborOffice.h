#pragma once
// Keeps the village map alive: owns the village's walkers, keeps up to
// twenty of them walking the enabled paths, one anonymous base walker per
// five free workers and one walker per kind of worker the player owns,
// pauses them on request and runs the wipeout (a surfer rides a stream
// while every walker alternates between working and walking). The walkers
// are children of the map node; the office holds one more reference to
// each. The village's trade ships and the quest bubble over a walker come
// with the kingdom's ships and the village scene.
#include <deque>
#include <functional>
#include <set>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"

class EntityDefinition;
class PathWalker;
class VillageDefinition;
class VillageLayout;

class WalkerLaborOffice : public kiln::Node, public ORVEventListener {
public:
    static constexpr size_t kMostBusyWalkers = 20;
    static constexpr int kFreeWorkersPerBaseWalker = 5;
    static constexpr float kWipeoutRhythm = 1.44f;

    static WalkerLaborOffice* create(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village);
    ~WalkerLaborOffice() override;

    // Base walkers for the profile's free workers now: new ones walk at once,
    // idle ones go first, busy ones leave when their walk ends.
    void UpdateWalkerCount();
    // A new walker of the worker's kind (null: a base walker) walks at once,
    // however many are busy; path -1 draws an enabled path.
    void spawnWorker(const EntityDefinition* worker, int pathIndex, int firstSegment);
    // False, changing nothing, when the village has no enabled stream.
    bool wipeout(std::function<void()> done);

    static int BaseWalkersFor(int freeWorkers);
    size_t GetBusyCount() const { return mBusy.size(); }
    size_t GetIdleCount() const { return mIdle.size(); }
    int CountBaseWalkers() const;
    const std::set<PathWalker*>& GetBusyWalkers() const { return mBusy; }
    bool IsWipeoutRunning() const { return mpSurfer != nullptr; }

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    bool init(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village);
    PathWalker* createWorker(const EntityDefinition* worker);
    void dispatchWorkers(bool randomStart);
    void onWalkerJobFinished(PathWalker* walker);
    void removeWalker(PathWalker* walker);
    void setWorking(bool working);

    kiln::Node* mpMap = nullptr;
    const VillageLayout* mpLayout = nullptr;
    VillageDefinition* mpVillage = nullptr;
    std::deque<PathWalker*> mIdle;
    std::set<PathWalker*> mBusy;
    kiln::Node* mpSurfer = nullptr;
};
