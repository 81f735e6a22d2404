#include "Village/WalkerLaborOffice.h"

#include <algorithm>

#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Village/PathSurfer.h"
#include "Village/PathWalker.h"
#include "Village/VillageLayout.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

namespace {

int freeWorkers()
{
    const Profile* profile = Profile::getInstance();
    return profile ? profile->FreeWorkers : 0;
}

} // namespace

WalkerLaborOffice* WalkerLaborOffice::create(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village)
{
    auto* office = new WalkerLaborOffice();
    if (office->init(map, layout, village)) {
        office->autorelease();
        return office;
    }
    delete office;
    return nullptr;
}

int WalkerLaborOffice::BaseWalkersFor(int workers)
{
    return workers <= 0 ? 0 : (workers + kFreeWorkersPerBaseWalker - 1) / kFreeWorkersPerBaseWalker;
}

bool WalkerLaborOffice::init(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village)
{
    if (!kiln::Node::init() || !map || !layout)
        return false;
    mpMap = map;
    mpLayout = layout;
    mpVillage = village;
    for (int i = BaseWalkersFor(freeWorkers()); i > 0; --i)
        if (PathWalker* walker = createWorker(nullptr))
            mIdle.push_back(walker);
    const Profile* profile = Profile::getInstance();
    if (village && profile)
        for (const EntityDefinition* worker : village->GetWorkers())
            if (profile->GetWorkerCount(worker->id) > 0)
                if (PathWalker* walker = createWorker(worker))
                    mIdle.push_back(walker);
    StartListening();
    dispatchWorkers(true);
    return true;
}

WalkerLaborOffice::~WalkerLaborOffice()
{
    // The walkers stay on the map, which is going too; they no longer report here.
    for (PathWalker* walker : mIdle) {
        walker->setJobFinishedCallback(nullptr);
        walker->release();
    }
    for (PathWalker* walker : mBusy) {
        walker->setJobFinishedCallback(nullptr);
        walker->release();
    }
    if (mpSurfer)
        mpSurfer->removeFromParentAndCleanup(true);
}

PathWalker* WalkerLaborOffice::createWorker(const EntityDefinition* worker)
{
    PathWalker* walker = PathWalker::create(worker ? worker->graphicsName : "worker_base", false);
    if (!walker)
        return nullptr;
    walker->setJobFinishedCallback([this, walker] { onWalkerJobFinished(walker); });
    walker->retain();
    mpMap->addChild(walker);
    return walker;
}

void WalkerLaborOffice::dispatchWorkers(bool randomStart)
{
    const std::vector<MapPath>& paths = mpLayout->enabledPaths;
    // Without a path to walk they wait where they are.
    if (paths.empty())
        return;
    while (mBusy.size() < kMostBusyWalkers && !mIdle.empty()) {
        PathWalker* walker = mIdle.front();
        mIdle.pop_front();
        mBusy.insert(walker);
        const MapPath& path = paths[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(paths.size())))];
        const int segment = randomStart ? GameRandom::NextBelow(static_cast<int>(path.segments.size())) : 0;
        walker->giveJob(&path, segment);
    }
}

void WalkerLaborOffice::onWalkerJobFinished(PathWalker* walker)
{
    mBusy.erase(walker);
    if (walker->dismissed)
        removeWalker(walker);
    else
        mIdle.push_back(walker);
    dispatchWorkers(false);
}

void WalkerLaborOffice::removeWalker(PathWalker* walker)
{
    walker->setJobFinishedCallback(nullptr);
    walker->removeFromParentAndCleanup(true);
    walker->release();
}

void WalkerLaborOffice::spawnWorker(const EntityDefinition* worker, int pathIndex, int firstSegment)
{
    const std::vector<MapPath>& paths = mpLayout->enabledPaths;
    if (paths.empty())
        return;
    PathWalker* walker = createWorker(worker);
    if (!walker)
        return;
    mBusy.insert(walker);
    const size_t index = pathIndex >= 0 && static_cast<size_t>(pathIndex) < paths.size()
                             ? static_cast<size_t>(pathIndex)
                             : static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(paths.size())));
    walker->giveJob(&paths[index], firstSegment);
}

int WalkerLaborOffice::CountBaseWalkers() const
{
    auto base = [](const PathWalker* walker) { return walker->IsBaseWorker(); };
    return static_cast<int>(std::count_if(mIdle.begin(), mIdle.end(), base) +
                            std::count_if(mBusy.begin(), mBusy.end(), base));
}

void WalkerLaborOffice::UpdateWalkerCount()
{
    const int count = CountBaseWalkers();
    const int wanted = BaseWalkersFor(freeWorkers());
    for (int i = count; i < wanted; ++i)
        spawnWorker(nullptr, -1, 0);
    int excess = count - wanted;
    // Idle ones leave first, at once; busy ones when their walk ends.
    for (auto it = mIdle.begin(); it != mIdle.end() && excess > 0;) {
        if ((*it)->IsBaseWorker()) {
            PathWalker* walker = *it;
            it = mIdle.erase(it);
            removeWalker(walker);
            --excess;
        } else {
            ++it;
        }
    }
    for (PathWalker* walker : mBusy)
        if (excess > 0 && walker->IsBaseWorker() && !walker->dismissed) {
            walker->dismissed = true;
            --excess;
        }
}

void WalkerLaborOffice::setWorking(bool working)
{
    for (PathWalker* walker : mBusy)
        working ? walker->startWork() : walker->stopWork();
}

bool WalkerLaborOffice::wipeout(std::function<void()> done)
{
    const std::vector<MapPath>& streams = mpLayout->enabledStreams;
    if (streams.empty() || mpSurfer)
        return false;
    PathSurfer* surfer = PathSurfer::create();
    if (!surfer)
        return false;
    mpSurfer = surfer;
    mpMap->addChild(surfer);
    surfer->setJobFinishedCallback([this, surfer, done] {
        mpSurfer = nullptr;
        setWorking(false);
        surfer->removeFromParentAndCleanup(true);
        if (done)
            done();
    });
    surfer->giveJob(&streams[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(streams.size())))], 0);
    setWorking(true);
    // Walkers that became busy meanwhile join in at the next beat.
    surfer->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::CallFunc::create([this] { setWorking(true); }), kiln::DelayTime::create(kWipeoutRhythm),
        kiln::CallFunc::create([this] { setWorking(false); }), kiln::DelayTime::create(kWipeoutRhythm))));
    return true;
}

bool WalkerLaborOffice::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventHaltAnimations:
        for (PathWalker* walker : mBusy)
            walker->pauseWalking();
        break;
    case kORVEventResumeAnimations:
        for (PathWalker* walker : mBusy)
            walker->resumeWalking();
        break;
    default:
        UpdateWalkerCount();
        break;
    }
    return false;
}

void WalkerLaborOffice::RegisterEventTypes()
{
    for (int type : {kORVEventPlayerLeveledUp, kORVEventHaltAnimations, kORVEventResumeAnimations})
        addEventListener(this, type);
}
