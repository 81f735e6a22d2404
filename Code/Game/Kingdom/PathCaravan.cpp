#include "Kingdom/PathCaravan.h"

#include <cmath>

#include "UI/CustomActions.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"

PathCaravan* PathCaravan::createWagon()
{
    auto* caravan = new PathCaravan();
    if (!caravan->initWithKind(true)) {
        delete caravan;
        return nullptr;
    }
    caravan->autorelease();
    return caravan;
}

PathCaravan* PathCaravan::createWithoutWagon()
{
    auto* caravan = new PathCaravan();
    if (!caravan->initWithKind(false)) {
        delete caravan;
        return nullptr;
    }
    caravan->autorelease();
    return caravan;
}

bool PathCaravan::initWithKind(bool wagon)
{
    if (!kiln::Node::init())
        return false;
    mbWagon = wagon;
    mpSprite = kiln::Sprite::createWithSpriteFrameName(wagon ? "travel_caravan.png" : "travel_caravan_02.png");
    if (!mpSprite)
        mpSprite = kiln::Sprite::create();
    const kiln::Size picture = mpSprite->getContentSize();
    setContentSize(picture);
    mpSprite->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpSprite->setPosition(kiln::Vec2(picture.width / 2, 0));
    addChild(mpSprite, 0);
    // The position is a point in the lower part of the picture.
    setAnchorPoint(kiln::Vec2(0.5f, picture.height > 0 ? (wagon ? 0.22f : 0.28f) : 0.0f));
    setScale(0.2f);
    runAction(kiln::EaseElasticOut::create(kiln::ScaleTo::create(0.6f, 1.0f)));
    return true;
}

void PathCaravan::stopTravel()
{
    if (mpTravelAction)
        stopAction(mpTravelAction);
    mpTravelAction = nullptr;
}

void PathCaravan::placeAt(const kiln::Vec2& position)
{
    meState = kStanding;
    stopTravel();
    setPosition(position);
}

void PathCaravan::placeArrived(const kiln::Vec2& position)
{
    meState = kArrived;
    setPosition(position);
    stopPulsating();
    stopTravel();
}

void PathCaravan::runTravel(std::vector<kiln::FiniteTimeAction*> steps, float duration, float progress)
{
    steps.push_back(kiln::CallFunc::create([this] { onTravelFinished(); }));
    TimeFlowSequence* sequence = TimeFlowSequence::create(steps);
    mpTravelAction = sequence;
    runAction(sequence);
    sequence->step(0);
    if (duration > 0 && progress > 0)
        sequence->step(duration * progress);
    mbParkedAtVillage = false;
}

void PathCaravan::walkPath(const MapPath* path, bool, float duration, float progress)
{
    stopPulsating();
    stopTravel();
    meState = kTravelling;
    mpPath = path;
    if (!path || path->segments.empty()) {
        runTravel({}, 0, 0);
        return;
    }
    setPosition(path->segments.front().start);
    mvTarget = path->segments.back().end;
    double total = 0;
    for (const MapPathSegment& segment : path->segments)
        total += segment.GetLength();
    std::vector<kiln::FiniteTimeAction*> steps;
    // A path of no length (or an unmeasurable one) is travelled at once
    // rather than at an infinite or undefined speed.
    const bool measurable = std::isfinite(total) && total > 0 && duration > 0;
    const float speed = measurable ? static_cast<float>(total / duration) : 0.0f;
    for (const MapPathSegment& segment : path->segments) {
        if (measurable) {
            steps.push_back(MapFigureMoves::AlongSegment(segment, speed));
        } else {
            const kiln::Vec2 end = segment.end;
            steps.push_back(kiln::CallFunc::create([this, end] { setPosition(end); }));
        }
    }
    runTravel(std::move(steps), measurable ? duration : 0, progress);
}

void PathCaravan::moveTo(const kiln::Vec2& target, bool, float duration, float progress)
{
    stopPulsating();
    stopTravel();
    meState = kTravelling;
    mpPath = nullptr;
    mvTarget = target;
    runTravel({kiln::MoveTo::create(duration > 0 ? duration : 0, target)}, duration, progress);
}

void PathCaravan::onTravelFinished()
{
    mpTravelAction = nullptr;
    meState = kArrived;
    if (mfnOnArrived) {
        // The map may replace this caravan from its arrival function.
        auto arrived = mfnOnArrived;
        arrived();
    }
}

void PathCaravan::startPulsating()
{
    if (mpPulseAction)
        return;
    // Between 1.1 and 0.9, 0.4 s each way. A plain repeat of our own: the
    // shared PulsateScale keeps its inner pulse pointing at a picture that
    // may already be gone when the pulse itself is freed.
    mpPulseAction = kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 1.1f)),
        kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 0.9f)), nullptr));
    mpSprite->runAction(mpPulseAction);
}

void PathCaravan::stopPulsating()
{
    if (!mpPulseAction)
        return;
    mpSprite->stopAction(mpPulseAction);
    mpSprite->setScale(1.0f);
    mpPulseAction = nullptr;
}

void PathCaravan::onExit()
{
    stopPulsating();
    kiln::Node::onExit();
}
