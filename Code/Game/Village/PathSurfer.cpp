/*
 * Shows a surfer that rides a map path once from a given segment, leaps over the gaps between
 * segments and then hides. giveJob() lays out the whole ride in advance as one action sequence,
 * whose last step, endRide(), reports the end through the stored callback.
 */
#include "Village/PathSurfer.h"

#include <vector>

#include "Animation/SamAnimNode.h"
#include "Helpers/GameRandom.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionPropertyInterval.h"

PathSurfer* PathSurfer::create()
{
    auto* surfer = new PathSurfer();
    if (surfer->init()) {
        surfer->autorelease();
        return surfer;
    }
    delete surfer;
    return nullptr;
}

bool PathSurfer::init()
{
    if (!kiln::Node::init())
        return false;
    setVisible(false);
    mpAnimation = SamAnim::SamAnimNode::create("Animations/surfer.sam");
    if (mpAnimation) {
        mpAnimation->setAnchorPoint(kiln::Vec2(0.5f, 0.25f));
        mpAnimation->PlaySection("01", true);
        addChild(mpAnimation);
    }
    return true;
}

void PathSurfer::setPosition(const kiln::Vec2& position)
{
    // Has to run before the base call, while getPosition() still gives the old place. Going from x
    // = 100 to 90 gives 10 and mirrors the figure; going to 110 gives -10 and does not.
    mbMirrored = getPosition().x - position.x >= 0;
    if (mpAnimation)
        mpAnimation->SetFlipX(mbMirrored);
    kiln::Node::setPosition(position);
    setLocalZOrder(PathWalker::DepthForY(position.y));
}

void PathSurfer::giveJob(const MapPath* path, int firstSegment)
{
    setVisible(true);
    miJumps = 0;
    // A ride still under way is dropped together with its last step, so its finished callback is
    // not called.
    stopAllActions();
    kiln::Vector<kiln::FiniteTimeAction*> ride;
    const size_t count = path ? path->segments.size() : 0;
    if (firstSegment >= 0 && static_cast<size_t>(firstSegment) < count) {
        const size_t first = static_cast<size_t>(firstSegment);
        setPosition(path->segments[first].start);
        // Drawn once per ride, from 40 up to 50, so the pace is the same on all its segments.
        const float speed = 40.0f + 10.0f * static_cast<float>(GameRandom::NextUnit());
        for (size_t i = first; i < count; ++i) {
            const MapPathSegment& segment = path->segments[i];
            if (i > 0 && path->segments[i - 1].end.distance(segment.start) > kJumpGap) {
                ++miJumps;
                ride.pushBack(kiln::CallFunc::create([this] {
                    if (mpAnimation)
                        mpAnimation->PlaySection("02", true);
                }));
                // A leap takes 0.8 s however wide the gap is, and lands on the start of the next
                // segment.
                ride.pushBack(kiln::EaseCubicActionIn::create(kiln::JumpTo::create(0.8f, segment.start, 20, 1)));
                ride.pushBack(kiln::CallFunc::create([this] {
                    if (mpAnimation)
                        mpAnimation->PlaySection("01", true);
                }));
            }
            ride.pushBack(MapFigureMoves::AlongSegment(segment, speed));
        }
    } else {
        // Nothing to ride: the ride ends at the next frame.
        ride.pushBack(kiln::DelayTime::create(0));
    }
    ride.pushBack(kiln::CallFunc::create([this] { endRide(); }));
    runAction(kiln::Sequence::create(ride));
    // Comes after stopAllActions(), which would otherwise cancel the bounce too.
    MapFigureMoves::Bounce(this, 1.0f);
}

void PathSurfer::endRide()
{
    setVisible(false);
    if (!mJobFinished)
        return;
    // The callback may drop the last other reference to the surfer or replace mJobFinished. The
    // extra reference and the local copy keep both alive until the call has returned.
    retain();
    std::function<void()> finished = mJobFinished;
    finished();
    release();
}
