/*
 * Stands a caravan on a point of a path under a hint arrow and later drives it to the path's end.
 * placeOnPath stores the path and segment that drive reads, so it has to come before walkPath;
 * otherwise the caravan arrives without moving. walkPath plays the setting-off section, whose end
 * starts drive, and drive chains one move per remaining segment and then the caller's callback.
 * The path is kept as a bare pointer and must stay alive until drive has built its moves.
 */
#include "Village/VillageCaravan.h"

#include <algorithm>
#include <vector>

#include "Animation/SamAnimNode.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/CustomActions.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Log.h"

namespace {

// Marks the arrow's fades, so that a new one can stop the one still running instead of both
// changing the opacity at once.
constexpr int kVillageCaravanArrowFadeTag = 0x5CA;

// A failed init deletes the caravan and gives null. A good one is autoreleased, so the caller has
// to add it to a parent or retain it.
VillageCaravan* makeVillageCaravan(VillageCaravan* caravan, bool ok)
{
    if (!ok) {
        delete caravan;
        return nullptr;
    }
    caravan->autorelease();
    return caravan;
}

} // namespace

VillageCaravan* VillageCaravan::createPrimary()
{
    auto* caravan = new VillageCaravan();
    return makeVillageCaravan(caravan, caravan->init("Animations/carriage_exit.sam"));
}

VillageCaravan* VillageCaravan::createSecondary()
{
    auto* caravan = new VillageCaravan();
    return makeVillageCaravan(caravan, caravan->init("Animations/carriage_exit_02.sam"));
}

bool VillageCaravan::init(const std::string& samFile)
{
    if (!kiln::Node::init())
        return false;
    setAnchorPoint(kiln::Vec2(0.5f, 0));
    // Without its animation the caravan still stands, drives and arrives:
    // the player's way to the kingdom does not hang on a picture.
    mpAnimation = SamAnim::SamAnimNode::create(samFile);
    kiln::Size size;
    if (mpAnimation) {
        mpAnimation->setAnchorPoint(kiln::Vec2(0.25f, 0.15f));
        mpAnimation->setPosition(kiln::Vec2::ZERO);
        addChild(mpAnimation);
        const kiln::Size picture = mpAnimation->getContentSize();
        // The node is smaller than its picture: one of 200 by 100 gives 90 by 40, and the arrow
        // stands on that 40.
        size = kiln::Size(picture.width * 0.45f, picture.height * 0.4f);
    } else {
        kiln::log("VillageCaravan: no animation %s", samFile.c_str());
    }
    setContentSize(size);
    mpArrow = TutorialArrow::create();
    if (mpArrow) {
        mpArrow->setPosition(kiln::Vec2(size.width * 0.5f, size.height));
        mpArrow->setOpacity(0);
        addChild(mpArrow);
    }
    return true;
}

void VillageCaravan::setPosition(const kiln::Vec2& position)
{
    kiln::Node::setPosition(position);
    // The depth follows each move made through this override: y 100 gives -92 and y 50 gives -42,
    // so the lower one is in front.
    setLocalZOrder(DepthForY(position.y));
}

void VillageCaravan::placeOnPath(const MapPath* path, int segment, float progress)
{
    // Stored even when it has no segments, so a later drive finds nothing to follow and arrives at
    // once.
    mpPath = path;
    const int count = path ? static_cast<int>(path->segments.size()) : 0;
    if (count == 0) {
        kiln::log("VillageCaravan: a path without segments, the caravan stays where it is");
        return;
    }
    if (segment == -1) {
        // The cast rounds down: 5 segments give 3.5, so segment 3. As the factor is below 1, the
        // result is a valid index.
        segment = static_cast<int>(static_cast<float>(count) * kDefaultPlace);
        progress = 0;
    }
    if (segment < 0 || segment >= count) {
        kiln::log("VillageCaravan: segment %d is not on a path of %d, waiting at its last one", segment, count);
        segment = count - 1;
        progress = 0;
    }
    miSegment = segment;
    mfProgress = std::clamp(progress, 0.0f, 1.0f);
    setPosition(path->segments[static_cast<size_t>(segment)].GetPoint(mfProgress));
    if (mpAnimation)
        mpAnimation->PlaySection("01", false);
    if (mpArrow) {
        mpArrow->stopActionByTag(kVillageCaravanArrowFadeTag);
        mpArrow->setOpacity(0);
        kiln::Action* fade = kiln::EaseSineInOut::create(kiln::FadeTo::create(0.3f, 255));
        fade->setTag(kVillageCaravanArrowFadeTag);
        mpArrow->runAction(fade);
    }
}

void VillageCaravan::hideArrow(bool animated)
{
    if (!mpArrow)
        return;
    mpArrow->stopActionByTag(kVillageCaravanArrowFadeTag);
    if (!animated) {
        mpArrow->setOpacity(0);
        return;
    }
    kiln::Action* fade = kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 0));
    fade->setTag(kVillageCaravanArrowFadeTag);
    mpArrow->runAction(fade);
}

void VillageCaravan::walkPath(std::function<void()> done)
{
    // Sent once: a second call would start a second drive.
    if (mbWalking)
        return;
    // Not reset anywhere, so a caravan can be sent once in its life.
    mbWalking = true;
    hideArrow(true);
    if (!mpAnimation || !mpAnimation->HasSection("02")) {
        drive(std::move(done));
        return;
    }
    mpAnimation->PlaySectionWithCallback("02", [this, done] { drive(done); }, false);
}

void VillageCaravan::drive(std::function<void()> done)
{
    if (mpAnimation) {
        // Clears the callback of the setting-off section so it cannot start a second drive. done
        // came in by value, so this copy survives.
        mpAnimation->SetFinishCallback(nullptr);
        mpAnimation->PlaySection("03_loop", true);
    }
    std::vector<kiln::FiniteTimeAction*> steps;
    const int count = mpPath ? static_cast<int>(mpPath->segments.size()) : 0;
    if (miSegment >= 0 && miSegment < count) {
        // The first move goes from where it stands to the end of its segment
        // in the time of the whole segment: it sets off slowly.
        for (int i = miSegment; i < count; ++i)
            steps.push_back(MapFigureMoves::AlongSegment(mpPath->segments[static_cast<size_t>(i)], kSpeed));
    } else {
        // Not placed on a path: nothing to drive, it arrives on the next frame.
        steps.push_back(kiln::DelayTime::create(0));
    }
    steps.push_back(kiln::CallFunc::create([this, done] {
        if (!done)
            return;
        // The owner removes the caravan from its arrival: keep it until the call returns.
        retain();
        done();
        release();
    }));
    runAction(TimeFlowSequence::create(steps));
}
