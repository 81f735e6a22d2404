/*
 * Moves a small figure along a map path by turning the path's segments into one sequence of
 * actions, with separate endless loops for legs and hands. giveJob builds the sequence, whose last
 * step is endJob; that hides the figure and hands control to the job-finished callback, which may
 * start the next job. Moves go through setPosition, which also turns the figure, orders its depth
 * and drags the quest bubble along. Work pose and pause leave the sequence in place and set its
 * time flow to zero, so the walk resumes where it stood. The limb frames are shared by all
 * walkers.
 */
#include "Village/PathWalker.h"

#include <cstdio>

#include <algorithm>

#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "UI/MWScale9Node.h"
#include "Helpers/GameRandom.h"
#include "UI/CustomActions.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

// Numbers run from 1 to 24, as in legs_0001.png to legs_0024.png. The cycle times of the skirt
// swing and of the work pose are derived from this count too.
constexpr int kFrames = 24;
// The quest bubble: its origin from the walker, its frame, its largest icon.
const kiln::Vec2 kPathWalkerBubbleOrigin(8, 27);
// The side of the square frame. Half of it, 40, is also the distance from the frame's edge to the
// icon's centre.
constexpr float kPathWalkerBubbleFrame = 80.0f;
constexpr float kPathWalkerIconLimit = 60.0f;

// Looked up by the first walker and shared by every later one, until the
// game shuts down (the frames belong to a sprite-frame cache that goes too).
struct SharedFrames {
    kiln::Vector<kiln::SpriteFrame*> legs;
    kiln::Vector<kiln::SpriteFrame*> hands;
};

SharedFrames* gPathWalkerFrames = nullptr;

// Fills the lists on the first call; later calls return them as they are. The reference is valid
// until ReleaseFrameCache, so take it anew for each use instead of storing it.
const SharedFrames& sharedFrames()
{
    if (!gPathWalkerFrames) {
        gPathWalkerFrames = new SharedFrames();
        kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();
        char name[32];
        for (int i = 1; i <= kFrames; ++i) {
            std::snprintf(name, sizeof name, "legs_%04d.png", i);
            // A frame the cache doesn't know is skipped, so a list can be shorter than kFrames or
            // empty. That is why callers test for empty lists before they build a loop.
            if (kiln::SpriteFrame* frame = cache->getSpriteFrameByName(name))
                gPathWalkerFrames->legs.pushBack(frame);
            std::snprintf(name, sizeof name, "hands_%04d.png", i);
            if (kiln::SpriteFrame* frame = cache->getSpriteFrameByName(name))
                gPathWalkerFrames->hands.pushBack(frame);
        }
    }
    return *gPathWalkerFrames;
}

// Builds a new endless action on each call, with delay as the seconds per frame, so two sprites
// never share one action.
kiln::Action* loop(const kiln::Vector<kiln::SpriteFrame*>& frames, float delay)
{
    return kiln::RepeatForever::create(kiln::Animate::create(kiln::Animation::createWithSpriteFrames(frames, delay, 1)));
}

float unitRandom()
{
    return static_cast<float>(GameRandom::NextUnit());
}

} // namespace

// Resetting the pointer is what makes the next sharedFrames call look the frames up again; it also
// makes a second release harmless.
void PathWalker::ReleaseFrameCache()
{
    delete gPathWalkerFrames;
    gPathWalkerFrames = nullptr;
}

// Two-step construction: a walker whose init fails is deleted and null returned. A good one is
// autoreleased, so the caller must add it to a parent or retain it to keep it.
PathWalker* PathWalker::create(const std::string& graphicsName, bool skirt)
{
    auto* walker = new PathWalker();
    if (walker->init(graphicsName, skirt)) {
        walker->autorelease();
        return walker;
    }
    delete walker;
    return nullptr;
}

bool PathWalker::init(const std::string& graphicsName, bool skirt)
{
    if (!kiln::Node::init())
        return false;
    // Stays hidden until giveJob shows it.
    setVisible(false);
    mbSkirt = skirt;
    mGraphicsName = graphicsName;
    mbBaseWorker = graphicsName == "worker_base";
    // The limbs and the body picture hang on this inner node, so the random size and the bounce
    // apply to it and leave the walker's own position and scale alone.
    mpBody = kiln::Node::create();
    addChild(mpBody);
    mpLegs = kiln::Sprite::create();
    mpLegs->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpLegs->setPosition(kiln::Vec2(0, 7));
    if (skirt)
        mpLegs->setSpriteFrame(graphicsName + "_skirt.png");
    mpBody->addChild(mpLegs, 0);
    mpHands = kiln::Sprite::create();
    mpHands->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpHands->setPosition(kiln::Vec2(0, 15));
    mpBody->addChild(mpHands, 2);
    // Created after legs and hands, so once this pointer is set the other two are as well;
    // setPosition relies on that with its single check. Depths inside the body node are legs 0,
    // picture 1, hands 2.
    mpBodySprite = kiln::Sprite::createWithSpriteFrameName(graphicsName + "_small.png");
    mpBodySprite->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpBodySprite->setPosition(kiln::Vec2(0, 10));
    mpBody->addChild(mpBodySprite, 1);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (definitions && definitions->winter_holidays_mode) {
        kiln::Sprite* hat = kiln::Sprite::createWithSpriteFrameName("hat.png");
        hat->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        hat->setPosition(kiln::Vec2(mpBodySprite->getContentSize().width * 0.5f + 2, 23));
        hat->setScale(0.7f);
        // A child of the body picture, so the hat turns with it when setPosition mirrors the
        // picture by a negative x scale.
        mpBodySprite->addChild(hat);
    }
    // Varies the size by up to a tenth either way: a random 0 gives 0.9, 0.25 gives 0.95 and 1
    // gives 1.1.
    mfScale = 1.0f + 0.1f * (2.0f * unitRandom() - 1.0f);
    mpBody->setScale(mfScale);
    return true;
}

void PathWalker::giveJob(const MapPath* path, int firstSegment)
{
    setVisible(true);
    mfSpeed = 15.0f + 15.0f * unitRandom();
    // Ties the leg loop to the speed: 24 frames last 16.8 / speed seconds. At speed 20 that is
    // 0.84 s, at speed 30 it is 0.56 s, and both cover 16.8 points of the map, so the stride stays
    // the same length.
    const float delay = 0.7f / mfSpeed;
    const SharedFrames& frames = sharedFrames();
    // The old loops have to go first, or a walker given a new job in mid-walk would run two loops
    // on the same sprite.
    mpLegs->stopAllActions();
    mpHands->stopAllActions();
    if (!mbSkirt) {
        if (!frames.legs.empty())
            mpLegs->runAction(loop(frames.legs, delay));
    } else {
        // A skirt has one picture and rocks between 3 and -3 degrees. The turns are relative, so
        // the angle is set first; otherwise an interrupted swing would shift the middle. A swing
        // takes half a leg cycle, 0.42 s at speed 20.
        mpLegs->setRotation(3);
        const float swing = delay * kFrames * 0.5f;
        mpLegs->runAction(kiln::RepeatForever::create(kiln::Sequence::createWithTwoActions(
            kiln::EaseSineInOut::create(kiln::RotateBy::create(swing, -6)),
            kiln::EaseSineInOut::create(kiln::RotateBy::create(swing, 6)))));
    }
    if (!frames.hands.empty())
        mpHands->runAction(loop(frames.hands, delay));

    if (path) {
        if (mpJobSequence) {
            // The old job is dropped without calling its callback, since endJob was a step of the
            // stopped sequence.
            stopAction(mpJobSequence);
            mpJobSequence = nullptr;
        }
        std::vector<kiln::FiniteTimeAction*> steps;
        const size_t count = path->segments.size();
        // The negative test comes before the cast, which would turn -1 into a huge index. With
        // three segments and firstSegment 1, the walker is put at the start of segment 1 and walks
        // segments 1 and 2.
        if (firstSegment >= 0 && static_cast<size_t>(firstSegment) < count) {
            setPosition(path->segments[static_cast<size_t>(firstSegment)].start);
            for (size_t s = static_cast<size_t>(firstSegment); s < count; ++s)
                steps.push_back(MapFigureMoves::AlongSegment(path->segments[s], mfSpeed));
        } else {
            // Nowhere to walk: the job ends at the next frame, so an office
            // that hands out the next job at once never loops inside this call.
            steps.push_back(kiln::DelayTime::create(0));
        }
        // Must stay the last step. The bare this is enough because the sequence runs on the walker
        // itself.
        steps.push_back(kiln::CallFunc::create([this] { endJob(); }));
        mpJobSequence = TimeFlowSequence::create(steps);
        runAction(mpJobSequence);
    }

    // Runs with or without a path, and on the body node, so it doesn't disturb the position that
    // the walk steps set.
    MapFigureMoves::Bounce(mpBody, mfScale);
}

// Stops and hides the figure before the callback runs. In the other order a job given from the
// callback would be stopped and hidden at once.
void PathWalker::endJob()
{
    mpLegs->stopAllActions();
    mpHands->stopAllActions();
    setVisible(false);
    if (!mJobFinished)
        return;
    // The sequence ends with this call: forgotten, not stopped from inside its own step.
    mpJobSequence = nullptr;
    // The callback may give the next job or remove the walker: keep it alive until it returns.
    retain();
    // Called through a copy, because the callback may set another one and so replace the function
    // that is still running.
    std::function<void()> finished = mJobFinished;
    finished();
    release();
}

// The direction comes from comparing the old x with the new one, so it has to be read before the
// base class stores the position. From x 100 to 103 the difference is -3 and the figure turns
// right; a purely vertical move counts as left.
void PathWalker::setPosition(const kiln::Vec2& position)
{
    mbMovingRight = getPosition().x - position.x < 0;
    if (mpBodySprite) {
        // The pictures are drawn facing left, so moving right mirrors them.
        mpBodySprite->setScaleX(mbMovingRight ? -1.0f : 1.0f);
        mpHands->setFlippedX(mbMovingRight);
        mpLegs->setFlippedX(mbMovingRight);
    }
    kiln::Node::setPosition(position);
    setLocalZOrder(DepthForY(position.y));
    // Comes last because it reads the position just stored.
    placeQuestBubble();
}

// Builds two separate trees under the parent: the bubble art, which may be mirrored or turned
// upside down, and the icon menu, which must stay readable. The old bubble is sent away before the
// arguments are tested, so a call without a parent or challenge just hides it.
void PathWalker::showQuestBubble(kiln::Node* parent, ChallengeDefinition* challenge, std::function<void()> onTouched,
                                 std::vector<kiln::Rect> avoidRects)
{
    hideQuestBubble();
    if (!parent || !challenge)
        return;
    mAvoidRects = std::move(avoidRects);
    LoadVillageGuiSheet();
    // Taken once, when the bubble opens: it keeps this side even if the walker turns later.
    const float side = mbMovingRight ? 1.0f : -1.0f;

    // Two icons, because the normal and the pressed state of the menu item are two nodes. A
    // missing one is replaced by an empty sprite.
    kiln::Node* normal = challenge->CreateIcon();
    kiln::Node* selected = challenge->CreateIcon();
    if (!normal)
        normal = kiln::Sprite::create();
    if (!selected)
        selected = kiln::Sprite::create();
    normal->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setScale(0.9f);
    auto* item = kiln::MenuItemSprite::create(normal, selected, [onTouched](kiln::Ref*) {
        if (onTouched)
            onTouched();
    });
    item->setPosition(kiln::Vec2::ZERO);
    item->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpIconMenu = kiln::Menu::create({item});
    mpIconMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpIconMenu->setPosition(kiln::Vec2::ZERO);
    const kiln::Size icon = normal->getContentSize();
    // Shrinks a large icon but never enlarges one: 120 by 80 gives 60 / 120 = 0.5, while 30 by 40
    // stays at 1. A side of zero is left out to avoid the division.
    float scale = 1.0f;
    if (icon.width > 0)
        scale = std::min(scale, kPathWalkerIconLimit / icon.width);
    if (icon.height > 0)
        scale = std::min(scale, kPathWalkerIconLimit / icon.height);
    mpIconMenu->setScale(scale);
    mpIconHolder = kiln::Node::create();
    mpIconHolder->setPosition(kiln::Vec2::ZERO);
    mpIconHolder->addChild(mpIconMenu);
    parent->addChild(mpIconHolder, 1);

    kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail_04.png");
    tail->setAnchorPoint(kiln::Vec2::ZERO);
    tail->setPosition(kiln::Vec2::ZERO);
    const float tailWidth = tail->getContentSize().width;
    MWScale9Node* frame = MWScale9Node::create("tile_border_33.png", "tile_border_34.png", "tile_border_35.png",
                                               kiln::Size(kPathWalkerBubbleFrame, kPathWalkerBubbleFrame));
    mpBubbleBody = kiln::Node::create();
    mpBubbleBody->setAnchorPoint(kiln::Vec2::ZERO);
    mpBubbleBody->setPosition(kPathWalkerBubbleOrigin);
    if (frame) {
        frame->setAnchorPoint(kiln::Vec2::ZERO);
        frame->setPosition(kiln::Vec2(tailWidth - 8, 0));
        mpBubbleBody->setContentSize(kiln::Size(frame->getPositionX() + frame->getContentSize().width,
                                                frame->getPositionY() + frame->getContentSize().height));
        mpBubbleBody->addChild(frame, 0);
    }
    mpBubbleBody->addChild(tail, 1);
    mpBubbleHolder = kiln::Node::create();
    mpBubbleHolder->setScaleX(side);
    mpBubbleHolder->addChild(mpBubbleBody);
    parent->addChild(mpBubbleHolder, 0);

    // The centre of the square frame, measured from the bubble's origin. With a tail 20 wide this
    // is (52, 40), which puts the icon at (60, 67) from a walker facing right and at (-60, 67)
    // from one facing left.
    mIconOffset = kiln::Vec2(tailWidth - 8 + kPathWalkerBubbleFrame / 2, kPathWalkerBubbleFrame / 2);
    mpIconMenu->setPosition(kiln::Vec2(side * (kPathWalkerBubbleOrigin.x + mIconOffset.x),
                                       kPathWalkerBubbleOrigin.y + mIconOffset.y));

    // The growth runs on the bubble body, not its holder, whose scale carries the side and the up
    // or down state; scaling the holder to 1 would undo them. Likewise the icon holder grows while
    // the menu inside keeps its size limit.
    for (kiln::Node* part : {mpIconHolder, mpBubbleBody}) {
        part->setScale(0.1f);
        part->runAction(kiln::EaseBackOut::create(kiln::ScaleTo::create(0.3f, 1.0f)));
    }
    placeQuestBubble();
}

// Follows the signs of the holder's scale without mirroring the icon itself. The y is 27 + 40 = 67
// with the bubble up and 27 - 40 = -13 with it down.
void PathWalker::placeQuestIcon()
{
    mpIconMenu->setPosition(kiln::Vec2((kPathWalkerBubbleOrigin.x + mIconOffset.x) * mpBubbleHolder->getScaleX(),
                                       kPathWalkerBubbleOrigin.y + mIconOffset.y * mpBubbleHolder->getScaleY()));
}

void PathWalker::placeQuestBubble()
{
    if (!mpIconHolder || !mpBubbleHolder)
        return;
    const kiln::Vec2 at = getPosition();
    // Walker and bubble use the same coordinates here, so the bubble's parent must share the
    // walker's coordinate space, and the avoid rectangles must be given in it too.
    mpIconHolder->setPosition(at);
    mpBubbleHolder->setPosition(at);
    // Always the upper place: the bubble goes back up as soon as it is free.
    const float half = kPathWalkerBubbleFrame / 2;
    const kiln::Rect place(at.x + (kPathWalkerBubbleOrigin.x + mIconOffset.x - half) * mpBubbleHolder->getScaleX(),
                           at.y + kPathWalkerBubbleOrigin.y + mIconOffset.y - half, kPathWalkerBubbleFrame,
                           kPathWalkerBubbleFrame);
    bool blocked = std::any_of(mAvoidRects.begin(), mAvoidRects.end(),
                               [&place](const kiln::Rect& avoid) { return place.intersectsRect(avoid); });
    if (!blocked) {
        // The map scrolls: the top is compared on the screen.
        kiln::Director* director = kiln::Director::getInstance();
        kiln::Node* parent = mpBubbleHolder->getParent();
        const kiln::Vec2 top = parent ? parent->convertToWorldSpace(kiln::Vec2(place.getMinX(), place.getMaxY()))
                                      : kiln::Vec2(place.getMinX(), place.getMaxY());
        const int visibleTop =
            director ? static_cast<int>(director->getVisibleOrigin().y + director->getVisibleSize().height) : 0;
        blocked = director && top.y > static_cast<float>(visibleTop);
    }
    // The sign of the icon's y is the record of the current place: 67 is up, -13 is down. So the
    // bubble is rearranged just when the state changes. The origin's y must stay below half the
    // frame, or the lower place would no longer be negative.
    if (blocked && mpIconMenu->getPositionY() >= 0) {
        mpBubbleHolder->setScaleY(-1.0f);
        // The holder is flipped, so this -27 becomes 27 again and the frame reaches from there
        // down to -53, with its centre at the icon's -13.
        mpBubbleBody->setPosition(kiln::Vec2(kPathWalkerBubbleOrigin.x, -kPathWalkerBubbleOrigin.y));
        placeQuestIcon();
    } else if (!blocked && mpIconMenu->getPositionY() < 0) {
        mpBubbleHolder->setScaleY(1.0f);
        mpBubbleBody->setPosition(kPathWalkerBubbleOrigin);
        placeQuestIcon();
    }
}

void PathWalker::hideQuestBubble()
{
    // Each part shrinks away and then leaves its parent (the holder goes
    // when its body has shrunk).
    auto shrinkAway = [](kiln::Node* shrinking, kiln::Node* leaving) {
        shrinking->runAction(kiln::EaseBackIn::create(kiln::ScaleTo::create(0.2f, 0.1f)));
        leaving->runAction(
            kiln::Sequence::createWithTwoActions(kiln::DelayTime::create(0.2f), kiln::RemoveSelf::create(true)));
    };
    if (mpBubbleHolder)
        shrinkAway(mpBubbleBody, mpBubbleHolder);
    if (mpIconHolder)
        shrinkAway(mpIconHolder, mpIconHolder);
    // Forgotten at once while the old nodes still shrink under their parent. They no longer follow
    // the walker, a second call does nothing, and a new bubble can open meanwhile.
    mpIconHolder = nullptr;
    mpIconMenu = nullptr;
    mpBubbleHolder = nullptr;
    mpBubbleBody = nullptr;
}

void PathWalker::setQuestBubbleVisible(bool visible)
{
    if (mpBubbleHolder)
        mpBubbleHolder->setVisible(visible);
}

// Acts on the current job's sequence and does nothing without one. The value lives in the
// sequence, so it isn't carried over to the next job.
void PathWalker::setTimeFlow(float flow)
{
    if (mpJobSequence)
        mpJobSequence->mfTimeFlow = flow;
}

// Hides the walking parts and puts a separate figure in their place, so stopWork can bring them
// back unchanged. A pose already shown is removed first.
void PathWalker::startWork()
{
    if (mpWorkNode)
        mpWorkNode->removeFromParentAndCleanup(true);
    setTimeFlow(0.0f);
    mpHands->setVisible(false);
    mpLegs->setVisible(false);
    mpBodySprite->setVisible(false);

    const SharedFrames& frames = sharedFrames();
    const float cycle = 0.03f * kFrames;
    // A random point in the 0.72 s cycle, so that several workers don't hammer in step. Both hands
    // of one worker use the same point.
    const float start = unitRandom() * cycle;
    const float x = mbMovingRight ? 5.0f : -5.0f;
    const float angle = mbMovingRight ? -90.0f : 90.0f;
    kiln::Sprite* hands[2];
    for (kiln::Sprite*& hand : hands) {
        hand = kiln::Sprite::create();
        hand->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        hand->setPosition(kiln::Vec2(x, 17));
        hand->setRotation(angle);
        if (!frames.hands.empty()) {
            kiln::Action* hammering = loop(frames.hands, 0.03f);
            hand->runAction(hammering);
            // Stepped by hand, first with no time and then with the offset, so the loop stands at
            // its random point before it is drawn.
            hammering->step(0.0f);
            hammering->step(start);
        }
    }
    kiln::Sprite* body = kiln::Sprite::createWithSpriteFrame(mpBodySprite->getSpriteFrame());
    body->setAnchorPoint(mpBodySprite->getAnchorPoint());
    body->setPosition(mpBodySprite->getPosition());
    body->setScaleX(mpBodySprite->getScaleX());
    // Legs don't walk here: a skirt keeps its picture, and other walkers get one still frame.
    kiln::Sprite* legs = mbSkirt ? kiln::Sprite::createWithSpriteFrame(mpLegs->getSpriteFrame())
                                 : kiln::Sprite::createWithSpriteFrameName("legs_0015.png");
    legs->setAnchorPoint(mpLegs->getAnchorPoint());
    legs->setPosition(mpLegs->getPosition());
    legs->setFlippedX(mbMovingRight);

    // Body and hands bob together, one hand behind the body and one in front, while the legs stay
    // outside this node and on the ground.
    kiln::Node* upper = kiln::Node::create();
    upper->addChild(hands[1], 0);
    upper->addChild(body, 1);
    upper->addChild(hands[0], 2);
    upper->setPosition(kiln::Vec2(0, 0.5f));
    // From 0.5 the node sinks to -0.5 and rises again, evenly around zero. Both moves take 0.18 s,
    // so there are two bobs to one hammer cycle. They must cancel out, or the figure would drift.
    kiln::Action* bob = kiln::RepeatForever::create(kiln::Sequence::createWithTwoActions(
        kiln::EaseSineInOut::create(kiln::MoveBy::create(cycle / 4, kiln::Vec2(0, -1))),
        kiln::EaseSineInOut::create(kiln::MoveBy::create(cycle / 4, kiln::Vec2(0, 1)))));
    upper->runAction(bob);
    // While this is set the walker counts as working. It hangs on the walker itself, so the body
    // node's random scale doesn't reach it.
    mpWorkNode = kiln::Node::create();
    mpWorkNode->addChild(legs, 0);
    mpWorkNode->addChild(upper, 0);
    addChild(mpWorkNode);
}

// May be called without a pose: it still shows the parts and sets the job running at full flow.
void PathWalker::stopWork()
{
    if (mpWorkNode) {
        mpWorkNode->removeFromParentAndCleanup(true);
        mpWorkNode = nullptr;
    }
    mpHands->setVisible(true);
    mpLegs->setVisible(true);
    mpBodySprite->setVisible(true);
    setTimeFlow(1.0f);
}

// Limbs and job are separate actions and need stopping separately: the loops through their
// sprites, the walk through its time flow.
void PathWalker::pauseWalking()
{
    mpHands->pause();
    mpLegs->pause();
    setTimeFlow(0.0f);
}

// Sets full flow, not the value from before the pause.
void PathWalker::resumeWalking()
{
    mpHands->resume();
    mpLegs->resume();
    setTimeFlow(1.0f);
}
