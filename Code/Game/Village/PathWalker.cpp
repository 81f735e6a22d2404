#include "Village/PathWalker.h"

#include <cstdio>

#include "Data/DefinitionsManager.h"
#include "Helpers/GameRandom.h"
#include "UI/CustomActions.h"
#include "Village/MapFigureMoves.h"
#include "Village/MapPath.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

constexpr int kFrames = 24;

// Looked up once and shared by every walker of the run.
struct SharedFrames {
    kiln::Vector<kiln::SpriteFrame*> legs;
    kiln::Vector<kiln::SpriteFrame*> hands;
};

const SharedFrames& sharedFrames()
{
    static SharedFrames frames = [] {
        SharedFrames f;
        kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();
        char name[32];
        for (int i = 1; i <= kFrames; ++i) {
            std::snprintf(name, sizeof name, "legs_%04d.png", i);
            if (kiln::SpriteFrame* frame = cache->getSpriteFrameByName(name))
                f.legs.pushBack(frame);
            std::snprintf(name, sizeof name, "hands_%04d.png", i);
            if (kiln::SpriteFrame* frame = cache->getSpriteFrameByName(name))
                f.hands.pushBack(frame);
        }
        return f;
    }();
    return frames;
}

kiln::Action* loop(const kiln::Vector<kiln::SpriteFrame*>& frames, float delay)
{
    return kiln::RepeatForever::create(kiln::Animate::create(kiln::Animation::createWithSpriteFrames(frames, delay, 1)));
}

float unitRandom()
{
    return static_cast<float>(GameRandom::NextUnit());
}

} // namespace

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
    setVisible(false);
    mbSkirt = skirt;
    mGraphicsName = graphicsName;
    mbBaseWorker = graphicsName == "worker_base";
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
        mpBodySprite->addChild(hat);
    }
    mfScale = 1.0f + 0.1f * (2.0f * unitRandom() - 1.0f);
    mpBody->setScale(mfScale);
    return true;
}

void PathWalker::giveJob(const MapPath* path, int firstSegment)
{
    setVisible(true);
    mfSpeed = 15.0f + 15.0f * unitRandom();
    const float delay = 0.7f / mfSpeed;
    const SharedFrames& frames = sharedFrames();
    mpLegs->stopAllActions();
    mpHands->stopAllActions();
    if (!mbSkirt) {
        if (!frames.legs.empty())
            mpLegs->runAction(loop(frames.legs, delay));
    } else {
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
            stopAction(mpJobSequence);
            mpJobSequence = nullptr;
        }
        std::vector<kiln::FiniteTimeAction*> steps;
        const size_t count = path->segments.size();
        if (firstSegment >= 0 && static_cast<size_t>(firstSegment) < count) {
            setPosition(path->segments[static_cast<size_t>(firstSegment)].start);
            for (size_t s = static_cast<size_t>(firstSegment); s < count; ++s)
                steps.push_back(MapFigureMoves::AlongSegment(path->segments[s], mfSpeed));
        } else {
            // Nowhere to walk: the job ends at the next frame, so an office
            // that hands out the next job at once never loops inside this call.
            steps.push_back(kiln::DelayTime::create(0));
        }
        steps.push_back(kiln::CallFunc::create([this] { endJob(); }));
        mpJobSequence = TimeFlowSequence::create(steps);
        runAction(mpJobSequence);
    }

    MapFigureMoves::Bounce(mpBody, mfScale);
}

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
    std::function<void()> finished = mJobFinished;
    finished();
    release();
}

void PathWalker::setPosition(const kiln::Vec2& position)
{
    mbMovingRight = getPosition().x - position.x < 0;
    if (mpBodySprite) {
        mpBodySprite->setScaleX(mbMovingRight ? -1.0f : 1.0f);
        mpHands->setFlippedX(mbMovingRight);
        mpLegs->setFlippedX(mbMovingRight);
    }
    kiln::Node::setPosition(position);
    setLocalZOrder(DepthForY(position.y));
}

void PathWalker::setTimeFlow(float flow)
{
    if (mpJobSequence)
        mpJobSequence->mfTimeFlow = flow;
}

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
            hammering->step(0.0f);
            hammering->step(start);
        }
    }
    kiln::Sprite* body = kiln::Sprite::createWithSpriteFrame(mpBodySprite->getSpriteFrame());
    body->setAnchorPoint(mpBodySprite->getAnchorPoint());
    body->setPosition(mpBodySprite->getPosition());
    body->setScaleX(mpBodySprite->getScaleX());
    kiln::Sprite* legs = mbSkirt ? kiln::Sprite::createWithSpriteFrame(mpLegs->getSpriteFrame())
                                 : kiln::Sprite::createWithSpriteFrameName("legs_0015.png");
    legs->setAnchorPoint(mpLegs->getAnchorPoint());
    legs->setPosition(mpLegs->getPosition());
    legs->setFlippedX(mbMovingRight);

    kiln::Node* upper = kiln::Node::create();
    upper->addChild(hands[1], 0);
    upper->addChild(body, 1);
    upper->addChild(hands[0], 2);
    upper->setPosition(kiln::Vec2(0, 0.5f));
    kiln::Action* bob = kiln::RepeatForever::create(kiln::Sequence::createWithTwoActions(
        kiln::EaseSineInOut::create(kiln::MoveBy::create(cycle / 4, kiln::Vec2(0, -1))),
        kiln::EaseSineInOut::create(kiln::MoveBy::create(cycle / 4, kiln::Vec2(0, 1)))));
    upper->runAction(bob);
    mpWorkNode = kiln::Node::create();
    mpWorkNode->addChild(legs, 0);
    mpWorkNode->addChild(upper, 0);
    addChild(mpWorkNode);
}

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

void PathWalker::pauseWalking()
{
    mpHands->pause();
    mpLegs->pause();
    setTimeFlow(0.0f);
}

void PathWalker::resumeWalking()
{
    mpHands->resume();
    mpLegs->resume();
    setTimeFlow(1.0f);
}
