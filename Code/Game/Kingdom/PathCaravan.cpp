/*
 * Builds the caravan's node with its picture and time badge and runs it along one travel at a
 * time. walkPath and moveTo both end whatever was running, turn the way into a list of actions and
 * hand it to runTravel, which adds the arrival as the last step. mpTravelAction is set just as
 * long as a travel is under way: onTravelFinished and stopTravel clear it, and the other methods
 * rely on that. The badge is optional, so the methods that use it check mpTimerNode first. The
 * pulse runs on the picture and the travel on the caravan itself, so they don't disturb each
 * other.
 */
#include "Kingdom/PathCaravan.h"

#include <cmath>

#include "UI/CustomActions.h"
#include "UI/MWScaleBar.h"
#include "UI/TimerLabel.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"

// The caravan comes back autoreleased: it has to be added to a parent or retained to stay alive. A
// failed init gives null.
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

// Sets mpTimerNode only after the label exists, so a non-null badge node means a non-null label
// too; runTravel depends on this when it sets the time. Without a label the caravan simply has no
// badge.
void PathCaravan::createTimerBadge()
{
    mpTimerLabel = TimerLabel::create(kFontConfig24Bold, 0);
    if (!mpTimerLabel)
        return;
    mpTimerLabel->setColor(kiln::Color3B(229, 112, 15));
    mpTimerLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const float labelWidth = mpTimerLabel->getContentSize().width;
    mpTimerNode = kiln::Node::create();
    mpTimerNode->setAnchorPoint(kiln::Vec2(0.5f, 0));
    // These sizes hold when the bar's pictures are missing: a label 60 wide then still gives a
    // badge 80 wide, with no height, and the clock and label stay centred.
    float barWidth = labelWidth + 20;
    float barHeight = 0;
    if (MWScaleBar* bar = MWScaleBar::create("travel_time_bg_01.png", "travel_time_bg_02.png", labelWidth + 20)) {
        bar->setAnchorPoint(kiln::Vec2::ZERO);
        bar->setPosition(kiln::Vec2::ZERO);
        mpTimerNode->addChild(bar, 0);
        barWidth = bar->getContentSize().width;
        barHeight = bar->getContentSize().height;
    }
    if (kiln::Sprite* clock = kiln::Sprite::createWithSpriteFrameName("travel_time_bg_03.png")) {
        clock->setAnchorPoint(kiln::Vec2(0.5f, 0));
        clock->setPosition(kiln::Vec2(barWidth * 0.5f, 0));
        mpTimerNode->addChild(clock, 1);
    }
    mpTimerLabel->setPosition(kiln::Vec2(barWidth * 0.5f, 33));
    mpTimerNode->addChild(mpTimerLabel, 2);
    mpTimerNode->setContentSize(kiln::Size(barWidth, barHeight));
    mpTimerNode->setVisible(false);
    addChild(mpTimerNode, 1);
}

bool PathCaravan::initWithKind(bool wagon)
{
    if (!kiln::Node::init())
        return false;
    mbWagon = wagon;
    // The badge has to come before the picture, because its width decides where the picture is
    // centred.
    createTimerBadge();
    const float badgeWidth = mpTimerNode ? mpTimerNode->getContentSize().width : 0;
    mpSprite = kiln::Sprite::createWithSpriteFrameName(wagon ? "travel_caravan.png" : "travel_caravan_02.png");
    // An empty sprite stands in for a missing frame, so the pulse methods can use mpSprite without
    // a check.
    if (!mpSprite)
        mpSprite = kiln::Sprite::create();
    const kiln::Size picture = mpSprite->getContentSize();
    mpSprite->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpSprite->setPosition(kiln::Vec2(badgeWidth * 0.5f, 0));
    addChild(mpSprite, 0);
    if (mpTimerNode)
        mpTimerNode->setPosition(kiln::Vec2(badgeWidth * 0.5f, 35));
    // The caravan is as wide as the badge's label and reaches up to it; its
    // position is a point in the lower part of the picture.
    const float labelWidth = mpTimerLabel ? mpTimerLabel->getContentSize().width : picture.width;
    const float height =
        mpTimerLabel ? mpTimerLabel->getPositionY() + mpTimerLabel->getContentSize().height : picture.height;
    setContentSize(kiln::Size(labelWidth, height));
    // The anchor is a share of the whole height, so the division turns a share of the picture into
    // one. With a wagon picture 100 high and a total height of 80, 22 / 80 gives 0.275, which is
    // the point 22 above the bottom. A height of zero would divide by zero and takes 0.
    setAnchorPoint(kiln::Vec2(0.5f, height > 0 ? picture.height * (wagon ? 0.22f : 0.28f) / height : 0.0f));
    setScale(0.2f);
    runAction(kiln::EaseElasticOut::create(kiln::ScaleTo::create(0.6f, 1.0f)));
    return true;
}

// The badge counts as shown until the shrinking ends. The shrink leaves its scale at 0.2, which is
// why runTravel sets it back to 1 before showing it again.
void PathCaravan::hideTimer(bool animated)
{
    if (!mpTimerNode)
        return;
    // Drops a shrink that is still running, so that two of them never overlap.
    mpTimerNode->stopAllActions();
    if (!animated || !mpTimerNode->isVisible()) {
        mpTimerNode->setVisible(false);
        return;
    }
    mpTimerNode->runAction(kiln::Sequence::create(kiln::EaseSineIn::create(kiln::ScaleTo::create(0.15f, 0.2f)),
                                                  kiln::CallFuncN::create([](kiln::Node* badge) { badge->setVisible(false); }),
                                                  nullptr));
}

bool PathCaravan::isTimerShown() const
{
    return mpTimerNode && mpTimerNode->isVisible();
}

// Breaks a travel off without calling mfnOnArrived and leaves the caravan where it is.
void PathCaravan::stopTravel()
{
    if (mpTravelAction)
        stopAction(mpTravelAction);
    mpTravelAction = nullptr;
}

// Puts the caravan down without a travel and without the arrival function. Unlike placeArrived it
// lets a running pulse go on.
void PathCaravan::placeAt(const kiln::Vec2& position)
{
    meState = kStanding;
    setPosition(position);
    stopTravel();
    hideTimer(false);
}

void PathCaravan::placeArrived(const kiln::Vec2& position)
{
    meState = kArrived;
    setPosition(position);
    stopPulsating();
    stopTravel();
    hideTimer(false);
}

// Shared end of walkPath and moveTo; both have stopped the earlier travel before they come here.
// Progress is a share of duration: with 20 s and 0.25 the sequence is moved on by 5 s and the
// badge starts at 15 s.
void PathCaravan::runTravel(std::vector<kiln::FiniteTimeAction*> steps, bool showTimer, float duration,
                            float progress)
{
    steps.push_back(kiln::CallFunc::create([this] { onTravelFinished(); }));
    TimeFlowSequence* sequence = TimeFlowSequence::create(steps);
    // Has to be stored before the steps below. If the travel ends within them, onTravelFinished
    // clears the pointer, and storing it later would leave a finished travel looking like a
    // running one.
    mpTravelAction = sequence;
    runAction(sequence);
    sequence->step(0);
    if (duration > 0 && progress > 0)
        sequence->step(duration * progress);
    // A travel that arrived at once has hidden its badge already.
    if (showTimer && mpTimerNode && mpTravelAction) {
        // A shrink left from the last arrival would otherwise hide the badge again in the middle
        // of this travel.
        mpTimerNode->stopAllActions();
        mpTimerNode->setScale(1.0f);
        mpTimerNode->setVisible(true);
        mpTimerLabel->SetTime(static_cast<float>(double{duration} * (1.0 - double{progress})));
    }
    mbParkedAtVillage = false;
}

void PathCaravan::walkPath(const MapPath* path, bool showTimer, float duration, float progress)
{
    stopPulsating();
    stopTravel();
    meState = kTravelling;
    mpPath = path;
    // With no path the caravan keeps its position and mvTarget, and the travel consists of the
    // arrival alone.
    if (!path || path->segments.empty()) {
        runTravel({}, showTimer, 0, 0);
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
    // One speed for the whole path, so each segment takes time by its length: 300 units in 60 s
    // gives 5 per second, and a segment of 50 takes 10 s.
    const float speed = measurable ? static_cast<float>(total / duration) : 0.0f;
    for (const MapPathSegment& segment : path->segments) {
        if (measurable) {
            steps.push_back(MapFigureMoves::AlongSegment(segment, speed));
        } else {
            const kiln::Vec2 end = segment.end;
            steps.push_back(kiln::CallFunc::create([this, end] { setPosition(end); }));
        }
    }
    // An unmeasurable path passes a duration of 0, so no progress is skipped and its steps just
    // set the position.
    runTravel(std::move(steps), showTimer, measurable ? duration : 0, progress);
}

// Straight travel without a path. A negative duration is taken as 0 for the move.
void PathCaravan::moveTo(const kiln::Vec2& target, bool showTimer, float duration, float progress)
{
    stopPulsating();
    stopTravel();
    meState = kTravelling;
    mpPath = nullptr;
    mvTarget = target;
    runTravel({kiln::MoveTo::create(duration > 0 ? duration : 0, target)}, showTimer, duration, progress);
}

void PathCaravan::onTravelFinished()
{
    // The travel is closed off before the arrival function runs, since that function may start the
    // next one. Clearing the pointer or setting kArrived afterwards would overwrite the new
    // travel's state.
    mpTravelAction = nullptr;
    meState = kArrived;
    hideTimer(true);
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
    // The pulse can be stopped anywhere between 0.9 and 1.1, so the picture is put back to its own
    // size.
    mpSprite->setScale(1.0f);
    mpPulseAction = nullptr;
}

// A caravan taken off the scene loses its pulse and doesn't get it back on returning;
// startPulsating has to be called again.
void PathCaravan::onExit()
{
    stopPulsating();
    kiln::Node::onExit();
}
