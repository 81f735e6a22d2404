/*
 * Sends a ship along a trail as one sequence of actions: segments, stops at anchor, a last wait,
 * then endJob. The moves pass through setPosition, which mirrors the ship and orders its depth.
 * The animation runs during a job and is paused between jobs, and the finish callback may start
 * the next job straight from endJob.
 */
#include "Village/TrailShip.h"

#include <vector>

#include "Animation/SamAnimNode.h"
#include "Helpers/GameRandom.h"
#include "UI/CustomActions.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

TrailShip* TrailShip::create(const std::string& samFile)
{
    auto* ship = new TrailShip();
    if (ship->init(samFile)) {
        ship->autorelease();
        return ship;
    }
    delete ship;
    return nullptr;
}

bool TrailShip::init(const std::string& samFile)
{
    if (!kiln::Node::init())
        return false;
    setVisible(false);
    // A missing animation leaves an empty ship that still sails its trail.
    mpAnimation = SamAnim::SamAnimNode::create(samFile);
    if (mpAnimation) {
        // Started and paused at once, so the ship has its looping section ready; giveJob resumes
        // it and endJob pauses it again.
        mpAnimation->setAnchorPoint(kiln::Vec2(0.5f, 0));
        mpAnimation->PlaySection("01", true);
        mpAnimation->Pause();
        addChild(mpAnimation);
    }
    // Lets a fade of the ship reach its animation as well.
    setCascadeOpacityEnabled(true);
    return true;
}

void TrailShip::setPosition(const kiln::Vec2& position)
{
    // Read before the new position is stored. From x 50 to 40 the ship isn't mirrored; to 60, or
    // straight up, it is.
    mbMirrored = !(position.x < getPosition().x);
    if (mpAnimation)
        mpAnimation->SetFlipX(mbMirrored);
    kiln::Node::setPosition(position);
    // The walkers' own depth rule, so ships and walkers sort correctly among each other.
    setLocalZOrder(PathWalker::DepthForY(position.y));
}

void TrailShip::giveJob(const MapPath* path, int startSegment)
{
    if (mpJobSequence) {
        stopAction(mpJobSequence);
        mpJobSequence = nullptr;
    }
    mpPath = path;
    setVisible(true);
    const size_t count = path ? path->segments.size() : 0;
    const bool sails = startSegment >= 0 && static_cast<size_t>(startSegment) < count;
    if (sails)
        setPosition(path->segments[static_cast<size_t>(startSegment)].start);
    if (mpAnimation)
        mpAnimation->Resume();
    mfSpeed = kSlowest + kSpeedRange * static_cast<float>(GameRandom::NextUnit());
    std::vector<kiln::FiniteTimeAction*> steps;
    // Without a valid start the loop begins at count and adds nothing, leaving the last wait and
    // the end.
    for (size_t i = sails ? static_cast<size_t>(startSegment) : count; i < count; ++i) {
        const MapPathSegment& segment = path->segments[i];
        steps.push_back(MapFigureMoves::AlongSegment(segment, mfSpeed));
        // No anchorage after the last segment, where the last wait follows anyway. Starting at 2
        // of 4 segments that all stop gives: segment 2, 15 to 60 s at anchor, segment 3, 5 s, end.
        if (segment.stop && i + 1 < count)
            steps.push_back(
                kiln::DelayTime::create(kShortestStop + kStopRange * static_cast<float>(GameRandom::NextUnit())));
    }
    steps.push_back(kiln::DelayTime::create(kLastWait));
    steps.push_back(kiln::CallFunc::create([this] { endJob(); }));
    mpJobSequence = TimeFlowSequence::create(steps);
    runAction(mpJobSequence);
}

void TrailShip::endJob()
{
    if (mpAnimation)
        mpAnimation->Pause();
    setVisible(false);
    // The sequence ends with this call: forgotten, not stopped from inside its own step.
    mpJobSequence = nullptr;
    if (!mfnOnFinished)
        return;
    // The owner may send the ship off again or let it go from its callback.
    retain();
    // A copy, since the callback may replace the stored function while it runs.
    std::function<void()> finished = mfnOnFinished;
    finished();
    release();
}
