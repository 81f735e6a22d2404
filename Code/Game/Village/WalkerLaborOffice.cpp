/*
 * Populates the village map with walking figures and trail ships, and hangs the current challenge
 * as a bubble over one of the walkers. Figures wait in an idle queue, get a path or trail from the
 * dispatch methods, and report back through a finish callback that requeues them and dispatches
 * again, so the traffic keeps itself going. Events drive the rest: they adjust the number of base
 * walkers to the profile's free workers, choose the challenge again, and hide or block the bubble
 * while a popup, a notification or an edit mode is active. The layout's path lists are read at
 * each dispatch, and the idle and busy containers own one reference to each figure they hold.
 */
#include "Village/WalkerLaborOffice.h"

#include <algorithm>
#include <cstdio>

#include "Almanac/AlmanacPopupData.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Village/PathSurfer.h"
#include "Village/PathWalker.h"
#include "Village/TrailShip.h"
#include "UI/CustomActions.h"
#include "Village/VillageLayout.h"
#include "Village/VillageScene.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Menu.h"
#include "kiln/base/Director.h"

namespace {

int freeWorkers()
{
    const Profile* profile = Profile::getInstance();
    return profile ? profile->FreeWorkers : 0;
}

} // namespace

WalkerLaborOffice* WalkerLaborOffice::create(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village,
                                             VillageScene* scene)
{
    auto* office = new WalkerLaborOffice();
    if (office->init(map, layout, village, scene)) {
        office->autorelease();
        return office;
    }
    // init fails only in its opening check, before a figure exists, so the destructor finds the
    // containers empty.
    delete office;
    return nullptr;
}

// Rounds up, so a single free worker already brings one figure, while zero or a negative count
// gives none. With a ratio of 5, for example, 10 workers want 2 walkers and 11 want 3 (11 / 5 is
// 2, and the remainder adds one), before the cap. Testing the remainder instead of adding to
// workers first avoids overflow for huge counts.
int WalkerLaborOffice::BaseWalkersFor(int workers)
{
    // Capped: a kingdom of very many free workers does not fill the map
    // (and the memory) with figures that only wait their turn to walk.
    const int wanted = workers <= 0 ? 0 : workers / kFreeWorkersPerBaseWalker + (workers % kFreeWorkersPerBaseWalker != 0);
    return std::min(wanted, kMostBaseWalkers);
}

// Map and layout are required; village may be null, which leaves out the special workers and the
// challenge. The map pointer must be set before the first figure is created, because creating one
// adds it to the map.
bool WalkerLaborOffice::init(kiln::Node* map, const VillageLayout* layout, VillageDefinition* village,
                             VillageScene* scene)
{
    if (!kiln::Node::init() || !map || !layout)
        return false;
    mpScene = scene;
    mpMap = map;
    mpLayout = layout;
    mpVillage = village;
    for (int i = BaseWalkersFor(freeWorkers()); i > 0; --i)
        if (PathWalker* walker = createWorker(nullptr))
            mIdle.push_back(walker);
    const Profile* profile = Profile::getInstance();
    // One figure stands for a whole worker type, however many of them the profile owns. These are
    // not counted against the free workers.
    if (village && profile)
        for (const EntityDefinition* worker : village->GetWorkers())
            if (profile->GetWorkerCount(worker->id) > 0)
                if (PathWalker* walker = createWorker(worker))
                    mIdle.push_back(walker);
    createShips();
    StartListening();
    mpCurrentChallenge = chooseChallenge();
    schedule(kiln::scheduleSelector(&WalkerLaborOffice::checkDisplayedWalker), kBubbleCheckInterval);
    // Not in the node tree: entered by hand so that the check runs.
    onEnter();
    // Runs last, when the queue is filled. The random start spreads the first figures along their
    // paths; later dispatches begin at the first segment, so figures enter from the path's
    // beginning.
    dispatchWorkers(true);
    return true;
}

// The finish callbacks capture this office as a raw pointer, so they must be cleared on idle and
// busy figures alike before the references are released. The map holds its own reference and may
// keep the figures alive longer.
WalkerLaborOffice::~WalkerLaborOffice()
{
    unschedule(kiln::scheduleSelector(&WalkerLaborOffice::checkDisplayedWalker));
    if (isRunning())
        onExit();
    // The walkers stay on the map, which is going too; they no longer report here.
    for (PathWalker* walker : mIdle) {
        walker->setJobFinishedCallback(nullptr);
        walker->release();
    }
    for (PathWalker* walker : mBusy) {
        walker->setJobFinishedCallback(nullptr);
        walker->release();
    }
    for (TrailShip* ship : mIdleShips) {
        ship->setFinishCallback(nullptr);
        ship->release();
    }
    for (auto& [trail, ship] : mBusyShips) {
        ship->setFinishCallback(nullptr);
        ship->release();
    }
    // The surfer's callback and its repeating actions also point back here, so it must not stay on
    // the map after the office is gone. No reference was retained for it, hence no release.
    if (mpSurfer)
        mpSurfer->removeFromParentAndCleanup(true);
}

// A file that fails to load just means one ship fewer. The extra retain belongs to the office and
// is given back in its destructor; ships are never dismissed in between.
void WalkerLaborOffice::createShips()
{
    for (const char* file : {"Animations/trade_port_ship_01.sam", "Animations/trade_port_ship_02.sam",
                             "Animations/trade_port_ship_03.sam"}) {
        TrailShip* ship = TrailShip::create(file);
        if (!ship)
            continue;
        ship->setFinishCallback([this, ship] { onShipJobFinished(ship); });
        ship->retain();
        mpMap->addChild(ship);
        mIdleShips.push_back(ship);
    }
}

// Gives every enabled trail without a ship one from the queue, as long as ships last. Busy ships
// are keyed by trail id, so a trail has at most one. With four trails and three ships the fourth
// goes without, and when a ship returns, the free trail that comes earliest in the list gets it.
void WalkerLaborOffice::dispatchShips(bool randomStart)
{
    for (const MapPath& enabled : mpLayout->enabledTrails) {
        if (mIdleShips.empty())
            return;
        if (mBusyShips.count(enabled.id))
            continue;
        // The ship keeps the layout's own record of the trail: the enabled
        // list is rebuilt when trails are switched, the full list never.
        const MapPath* trail = &enabled;
        for (const MapPath& stable : mpLayout->trails)
            if (stable.id == enabled.id && stable.direction == enabled.direction) {
                trail = &stable;
                break;
            }
        TrailShip* ship = mIdleShips.front();
        mIdleShips.pop_front();
        mBusyShips[enabled.id] = ship;
        // A trail without segments starts at 0, which keeps the random generator from being asked
        // for a number below zero.
        const int segments = static_cast<int>(trail->segments.size());
        ship->giveJob(trail, randomStart && segments > 0 ? GameRandom::NextBelow(segments) : 0);
    }
}

// The map is keyed by trail, so the ship has to be searched by value. Its entry must be gone
// before dispatching, or its trail would still count as taken. Dispatching workers ends by
// dispatching ships, which sends this one out again.
void WalkerLaborOffice::onShipJobFinished(TrailShip* ship)
{
    mIdleShips.push_back(ship);
    for (auto it = mBusyShips.begin(); it != mBusyShips.end(); ++it)
        if (it->second == ship) {
            mBusyShips.erase(it);
            break;
        }
    dispatchWorkers(false);
}

void WalkerLaborOffice::fadeShips(bool in)
{
    auto fade = [in](TrailShip* ship) {
        // Ends a fade still running, so that a mode left right after it was entered does not have
        // two fades pulling the opacity in opposite directions.
        ship->stopActionByTag(kShipFadeTag);
        kiln::Action* action = kiln::EaseSineInOut::create(kiln::FadeTo::create(kShipFade, in ? 255 : 0));
        action->setTag(kShipFadeTag);
        ship->runAction(action);
    };
    for (TrailShip* ship : mIdleShips)
        fade(ship);
    for (auto& [trail, ship] : mBusyShips)
        fade(ship);
}

// A null definition gives the plain base figure. The returned walker carries a reference for the
// office, so the caller must put it into mIdle or mBusy; otherwise nothing would release it.
PathWalker* WalkerLaborOffice::createWorker(const EntityDefinition* worker)
{
    PathWalker* walker = worker ? PathWalker::create(worker->graphicsName, worker->WearsSkirt())
                                : PathWalker::create("worker_base", false);
    if (!walker)
        return nullptr;
    walker->setJobFinishedCallback([this, walker] { onWalkerJobFinished(walker); });
    walker->retain();
    mpMap->addChild(walker);
    return walker;
}

// Fills the free places among the busy walkers from the front of the queue, each on a path picked
// at random, so several may share one. Ships are sent out on both ways through the method, since
// trails do not depend on paths.
void WalkerLaborOffice::dispatchWorkers(bool randomStart)
{
    const std::vector<MapPath>& paths = mpLayout->enabledPaths;
    // Without a path to walk they wait where they are.
    if (paths.empty()) {
        dispatchShips(randomStart);
        return;
    }
    while (mBusy.size() < kMostBusyWalkers && !mIdle.empty()) {
        PathWalker* walker = mIdle.front();
        mIdle.pop_front();
        mBusy.insert(walker);
        const MapPath& path = paths[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(paths.size())))];
        const int segment = randomStart ? GameRandom::NextBelow(static_cast<int>(path.segments.size())) : 0;
        walker->giveJob(&path, segment);
    }
    dispatchShips(randomStart);
}

void WalkerLaborOffice::onWalkerJobFinished(PathWalker* walker)
{
    // A walker at the end of its path has gone from the map: its bubble goes
    // with it (the next check puts it over another walker).
    if (walker == mpDisplayingWalker)
        stopDisplayingChallenge();
    // Leaves the busy set before the dispatch below, which needs the free place. Going to the back
    // of the queue lets the figures that have waited longer walk first.
    mBusy.erase(walker);
    if (walker->dismissed)
        removeWalker(walker);
    else
        mIdle.push_back(walker);
    dispatchWorkers(false);
}

// The caller must already have taken the walker out of mIdle or mBusy, as those hold plain
// pointers. The release comes last because it may destroy the walker.
void WalkerLaborOffice::removeWalker(PathWalker* walker)
{
    walker->setJobFinishedCallback(nullptr);
    walker->removeFromParentAndCleanup(true);
    walker->release();
}

// Puts a new figure straight onto a path, without the idle queue and without checking
// kMostBusyWalkers. With no path enabled no figure is created.
void WalkerLaborOffice::spawnWorker(const EntityDefinition* worker, int pathIndex, int firstSegment)
{
    const std::vector<MapPath>& paths = mpLayout->enabledPaths;
    if (paths.empty())
        return;
    PathWalker* walker = createWorker(worker);
    if (!walker)
        return;
    mBusy.insert(walker);
    // An index outside the list, such as the -1 passed by UpdateWalkerCount, means a random path.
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

// Brings the base walkers in line with the free workers, then looks whether the challenge has
// changed. With 3 present and 5 wanted, two are spawned and excess is -2, so nothing is removed.
// With 6 present, 4 wanted and one of them idle, that one goes now and one busy walker is marked.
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
    // A busy walker is not pulled off the map in mid-path: the mark makes onWalkerJobFinished
    // remove it instead of queueing it.
    for (PathWalker* walker : mBusy)
        if (excess > 0 && walker->IsBaseWorker() && !walker->dismissed) {
            walker->dismissed = true;
            --excess;
        }
    if (mbChallengeDisplayEnabled) {
        ChallengeDefinition* chosen = chooseChallenge();
        // The bubble shows the old challenge, so it is taken down; the periodic check puts up one
        // with the new challenge.
        if (chosen != mpCurrentChallenge) {
            mpCurrentChallenge = chosen;
            stopDisplayingChallenge();
        }
    }
}

// The village status decides which list is asked, and statuses other than 1 and 4 have no
// challenge. For status 1 the player's level matters: at level 5, with buildings unlocking at 7
// and 9, the story step is chosen; from level 7 on it is the first entry of list 1. Null means no
// bubble.
ChallengeDefinition* WalkerLaborOffice::chooseChallenge() const
{
    const Profile* profile = Profile::getInstance();
    ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!mpVillage || !profile || !challenges)
        return nullptr;
    const int village = mpVillage->GetId();
    const int status = profile->GetVillageStatus(village);
    if (status == 4)
        return challenges->GetChallengeAt(0, 2, village);
    if (status != 1)
        return nullptr;
    bool metBuilding = false;
    for (const EntityDefinition* building : mpVillage->GetBuildings()) {
        if (!building || building->IsDecoration())
            continue;
        metBuilding = true;
        if (mpVillage->GetEntityUnlockLevel(building) <= profile->Level)
            return challenges->GetChallengeAt(0, 1, village);
    }
    // A village without buildings other than decorations has nothing locked, so it is treated like
    // one with an available building.
    if (!metBuilding)
        return challenges->GetChallengeAt(0, 1, village);
    // Everything is still locked: the first story step that asks for a building.
    for (int i = 0;; ++i) {
        // The loop has no bound of its own: it ends at a matching step or when the manager returns
        // null for an index.
        ChallengeDefinition* challenge = challenges->GetChallengeAt(i, 0, village);
        if (!challenge || (challenge->objectiveKind == 0 && challenge->targetCount > 0))
            return challenge;
    }
}

// Expects world coordinates, and the edges count as inside. With a visible width of 960 from
// origin 0 and side margins of 100, x may run from 100 to 860. Without a director no point is
// inside.
bool WalkerLaborOffice::isInBubbleArea(const kiln::Vec2& point)
{
    const kiln::Director* director = kiln::Director::getInstance();
    if (!director)
        return false;
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size size = director->getVisibleSize();
    const float left = origin.x + kBubbleMarginLeft;
    const float bottom = origin.y + kBubbleMarginBottom;
    const float right = origin.x + size.width - kBubbleMarginRight;
    const float top = origin.y + size.height - kBubbleMarginTop;
    return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top;
}

// Stopping comes before starting, so a walker that has left the area can hand the bubble to
// another in the same check.
void WalkerLaborOffice::checkDisplayedWalker(float)
{
    if (mpDisplayingWalker && mpDisplayingWalker->getParent() &&
        !isInBubbleArea(mpDisplayingWalker->getParent()->convertToWorldSpace(mpDisplayingWalker->getPosition())))
        stopDisplayingChallenge();
    startDisplayingChallenge();
}

// Does nothing while a bubble is already up, so it can be called at any time. Blocking and edit
// modes are separate flags because they can overlap, and the end of one must not lift the other.
void WalkerLaborOffice::startDisplayingChallenge()
{
    if (!mbChallengeDisplayEnabled || mbBlocked || mbModeActive || mpDisplayingWalker || !mpCurrentChallenge ||
        mBusy.empty() || !mpScene || !mpScene->GetFigureLayer())
        return;
    std::vector<std::pair<float, PathWalker*>> candidates;
    for (PathWalker* walker : mBusy) {
        kiln::Node* parent = walker->getParent();
        if (!parent || !isInBubbleArea(parent->convertToWorldSpace(walker->getPosition())))
            continue;
        // Progress runs from 0 to 1: 3 of 12 seconds gives 0.25 and wins over 9 of 12 with 0.75. A
        // missing job or zero duration counts as 0, which also avoids dividing by zero.
        const TimeFlowSequence* job = walker->GetJobSequence();
        const float duration = job ? job->getDuration() : 0.0f;
        candidates.emplace_back(duration > 0 ? job->getElapsed() / duration : 0.0f, walker);
    }
    if (candidates.empty())
        return;
    // The one with most of its path still ahead.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    mpDisplayingWalker = candidates.front().second;
    // Passes the boxes of the map icons along, so the bubble can be kept off them.
    std::vector<kiln::Rect> avoid;
    if (kiln::Menu* icons = mpScene->GetMapIconMenu())
        for (kiln::Node* icon : icons->getChildren())
            avoid.push_back(icon->getBoundingBox());
    mpDisplayingWalker->showQuestBubble(mpScene->GetFigureLayer(), mpCurrentChallenge,
                                        [this] { onQuestBubbleTouched(); }, std::move(avoid));
}

void WalkerLaborOffice::onQuestBubbleTouched()
{
    if (Profile* profile = Profile::getInstance())
        profile->LastAlmanacTab = 2;
    if (mpScene)
        mpScene->TryToAddPopup(17, new AlmanacPopupData(mpVillage), false);
}

// Callers need not check whether a bubble is up. Clearing the pointer is what allows
// startDisplayingChallenge to choose a walker again, and it must happen before that walker is
// released.
void WalkerLaborOffice::stopDisplayingChallenge()
{
    if (!mpDisplayingWalker)
        return;
    std::printf("stopDisplayingChallenge\n");
    mpDisplayingWalker->hideQuestBubble();
    mpDisplayingWalker = nullptr;
}

// The flag is set first because UpdateWalkerCount chooses a challenge only while the display is
// enabled; the choice may have gone stale in the meantime.
void WalkerLaborOffice::setChallengeDisplayEnabled(bool enabled)
{
    mbChallengeDisplayEnabled = enabled;
    if (!enabled) {
        stopDisplayingChallenge();
        return;
    }
    UpdateWalkerCount();
    startDisplayingChallenge();
}

// Unlike stopDisplayingChallenge, this keeps the walker chosen, so a hidden bubble does not make
// the check pick another one.
void WalkerLaborOffice::setQuestBubbleVisible(bool visible)
{
    if (mpDisplayingWalker)
        mpDisplayingWalker->setQuestBubbleVisible(visible);
}

bool WalkerLaborOffice::isPopupOrNoticeShown() const
{
    const PNManager* notices = PNManager::getInstance();
    return (mpScene && mpScene->GetTopPopup()) || (notices && !notices->AreNotificationsFinished());
}

void WalkerLaborOffice::setWorking(bool working)
{
    for (PathWalker* walker : mBusy)
        working ? walker->startWork() : walker->stopWork();
}

// Sends a surfer down a random stream while the busy walkers start and stop work in rhythm.
// Returns false, without ever calling done, if no stream is enabled, a surfer is already under way
// or none could be created.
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
        // Cleared before done is called, so that done may start the next wipeout.
        mpSurfer = nullptr;
        // The surfer may finish in the working half of the beat, so the walkers are stopped
        // explicitly.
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
    case kORVEventSwapModeStarted:
    case kORVEventBuildModeStarted:
        mbModeActive = true;
        stopDisplayingChallenge();
        fadeShips(false);
        break;
    case kORVEventSwapModeEnded:
    case kORVEventBuildModeEnded:
    case kORVEventBuildModeCancelled:
        mbModeActive = false;
        fadeShips(true);
        break;
    case kORVEventPopupWillOpen:
    case kORVEventNotificationsBeingShown:
        mbBlocked = true;
        stopDisplayingChallenge();
        break;
    case kORVEventPopupDestroyed:
    case kORVEventNoMoreNotifications:
        // One of the two may end while the other is still showing: closing a popup during
        // notifications keeps the block, and the later end of the notifications lifts it. The
        // bubble then returns with the next check.
        if (!isPopupOrNoticeShown())
            mbBlocked = false;
        break;
    case kORVEventHaltAnimations:
        for (PathWalker* walker : mBusy)
            walker->pauseWalking();
        break;
    case kORVEventResumeAnimations:
        for (PathWalker* walker : mBusy)
            walker->resumeWalking();
        break;
    default:
        // Reached by the challenge events and the level-up, which can change both the wanted
        // walkers and the challenge.
        UpdateWalkerCount();
        break;
    }
    return false;
}

// Has to match the cases in HandleEvent: a type added here without a case of its own ends up in
// the default branch and triggers a recount.
void WalkerLaborOffice::RegisterEventTypes()
{
    for (int type : {kORVEventChallengeCompleted, kORVEventNewChallenge, kORVEventChangeChallangeTier,
                     kORVEventRefreshStoryChallenges, kORVEventRefreshGenericChallenges, kORVEventPlayerLeveledUp,
                     kORVEventNotificationsBeingShown, kORVEventPopupWillOpen, kORVEventNoMoreNotifications,
                     kORVEventPopupDestroyed, kORVEventBuildModeStarted, kORVEventSwapModeStarted,
                     kORVEventBuildModeEnded, kORVEventBuildModeCancelled, kORVEventSwapModeEnded,
                     kORVEventHaltAnimations, kORVEventResumeAnimations})
        addEventListener(this, type);
}
