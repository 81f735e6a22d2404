/*
 * Lays out a map with the mine counter and a harbour bar with the farm counter, then turns load
 * changes into counter text and ship travel. init measures the ship's track once and derives the
 * pixels per load unit from it; AddFarmLoad uses that scale to place or sail the ship. An animated
 * farm change leaves the shown number behind the real load, and the per-frame update catches it
 * up. The mine load has no track and goes to its label at once.
 */
#include "BoardScene/SeaLoadBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BoardScene/SeaPopupSheet.h"
#include "Localisation/LocalisationManager.h"
#include "UI/KitText.h"
#include "UI/MWRepetitiveBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
const kiln::Color3B kSeaLoadBarMineInk(103, 77, 40);
const kiln::Color3B kSeaLoadBarFarmInk(4, 59, 80);

// A missing frame gives an empty sprite, so init can read sizes and set positions without a null
// check.
kiln::Sprite* seaLoadBarSprite(const char* name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : kiln::Sprite::create();
}

kiln::Label* seaLoadBarCounter(const kiln::Color3B& ink)
{
    kiln::Label* label = CreateKitLabel("0", kFontConfig24Bold, 2, 0);
    label->setColor(ink);
    // Anchored at the right, so a longer number grows to the left, away from the icon beside it.
    label->setAnchorPoint(kiln::Vec2(1, 0.5f));
    return label;
}

// The two opposite legs cancel out, so the node does not drift; duration is one leg, and a full
// swing takes twice that.
kiln::ActionInterval* seaLoadBarSwing(const kiln::Vec2& by, float duration)
{
    return kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::EaseSineInOut::create(kiln::MoveBy::create(duration, by)),
        kiln::EaseSineInOut::create(kiln::MoveBy::create(duration, -by)), nullptr));
}
} // namespace

SeaLoadBar* SeaLoadBar::create(float width, int capacity)
{
    auto* bar = new SeaLoadBar();
    if (!bar->init(width, capacity)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

SeaLoadBar::~SeaLoadBar()
{
    unscheduleUpdate();
}

bool SeaLoadBar::init(float width, int capacity)
{
    if (!kiln::Node::init())
        return false;
    // The sheet has to be loaded before the first sprite is made, or the frame lookups below find
    // nothing.
    LoadSeaPopupSheet();
    miCapacity = capacity;

    kiln::Sprite* map = mpMap = seaLoadBarSprite("palm_map_bg.png");
    const kiln::Size mapSize = map->getContentSize();
    // The harbour takes the width the map leaves: 600 with a map of 150 gives 450. The floor at
    // zero covers a bar narrower than its map.
    mpHarbourBar = MWRepetitiveBar::create("harbor_bar_01.png", "harbor_bar_02.png", "harbor_bar_03.png",
                                           std::max(0.0f, width - mapSize.width));
    if (!mpHarbourBar)
        return false;
    const kiln::Size harbour = mpHarbourBar->getContentSize();
    map->setPosition(mapSize.width / 2, harbour.height / 2);
    addChild(map);
    mpHarbourBar->setPosition(mapSize.width, 0);
    addChild(mpHarbourBar);
    setContentSize(kiln::Size(width, harbour.height));

    kiln::Sprite* palm = seaLoadBarSprite("palm_icon.png");
    const float palmWidth = palm->getContentSize().width;
    palm->setPosition(map->getPosition() + kiln::Vec2(mapSize.width / 2 - palmWidth / 2 - 2, 0));
    addChild(palm, 1);
    mpMineLabel = seaLoadBarCounter(kSeaLoadBarMineInk);
    mpMineLabel->setPosition(palm->getPositionX() - palmWidth / 2 - 2, palm->getPositionY());
    addChild(mpMineLabel, 1);

    kiln::Sprite* helm = seaLoadBarSprite("helm_icon.png");
    const float helmWidth = helm->getContentSize().width;
    helm->setPosition(harbour.width - helmWidth / 2 - 4, harbour.height / 2);
    mpHarbourBar->addChild(helm, 2);
    mpFarmLabel = seaLoadBarCounter(kSeaLoadBarFarmInk);
    mpFarmLabel->setPosition(helm->getPositionX() - helmWidth / 2 - 2, helm->getPositionY());
    mpHarbourBar->addChild(mpFarmLabel, 2);

    // Start and end are positions of the clip's left edge in this node's space, because the clip
    // is added to this node and not to the harbour bar.
    mStart = mpHarbourBar->getPosition() + kiln::Vec2(87, 1);
    kiln::LayerColor* stencil = kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 255), harbour.height, 200);
    mpShipClip = kiln::ClippingNode::create(stencil);
    const float stencilWidth = stencil->getContentSize().width;
    // The clip's right edge stops 69 pixels before the harbour's end. With the harbour at x 150,
    // 450 wide and 60 high, the track runs from 237 to 471; a capacity of 78 then gives 3 pixels
    // per unit.
    mEnd = kiln::Vec2(mpHarbourBar->getPositionX() + harbour.width - 69 - stencilWidth, mStart.y);
    // Without capacity the ship stays where it starts (no farm load is ever
    // added then: nothing on the farm goes to sea).
    mfPixelsPerUnit = capacity > 0 ? std::fabs(mEnd.x - mStart.x) / static_cast<float>(capacity) : 0.0f;
    if (capacity <= 0)
        kiln::log("SeaLoadBar: capacity %d; the ship does not sail", capacity);

    mpShip = seaLoadBarSprite("sea_puzzle_story_ship_01.png");
    mpShip->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpShip->setPosition(stencilWidth / 2 + 1, mpShip->getContentSize().height / 2 - 5);
    // Starting at -7.5 degrees and turning by 15 and back makes the ship roll evenly to both sides
    // of upright.
    mpShip->setRotation(-7.5f);
    mpShip->runAction(seaLoadBarSwing(kiln::Vec2(0, 3), 0.9f));
    mpShip->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::RotateBy::create(1.17f, 15)),
                               kiln::EaseSineInOut::create(kiln::RotateBy::create(1.17f, -15)), nullptr)));
    // The bobbing runs on the ship and the sailing on the clip around it, so the two movements do
    // not fight over one position.
    mpShipClip->addChild(mpShip, 1);
    mpShipClip->setPosition(mStart);
    addChild(mpShipClip, 1);

    kiln::ClippingNode* waveClip =
        kiln::ClippingNode::create(kiln::LayerColor::create(kiln::Color4B(0, 0, 0, 255), harbour.width, harbour.height));
    waveClip->setPosition(mpHarbourBar->getPosition());
    addChild(waveClip, 10);
    // The strip is 80 pixels longer than its window, so the 40 pixel swing to the left uncovers no
    // gap at the right end.
    if (MWRepetitiveBar* waves =
            MWRepetitiveBar::create("harbor_bar_05.png", "harbor_bar_05.png", "harbor_bar_05.png", harbour.width + 80)) {
        waves->setPosition(0, -2);
        waveClip->addChild(waves);
        // The vertical swing joins half a leg (0.65 of 1.3 seconds) after the horizontal one
        // starts, and both add up because they are relative moves.
        waves->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.65f),
                                                kiln::CallFunc::create([waves] {
                                                    waves->runAction(seaLoadBarSwing(kiln::Vec2(0, -4), 1.3f));
                                                }),
                                                nullptr));
        waves->runAction(seaLoadBarSwing(kiln::Vec2(-40, 0), 2.6f));
    }
    scheduleUpdate();
    return true;
}

void SeaLoadBar::AddFarmLoad(int delta, bool animate)
{
    if (delta == 0)
        return;
    // An earlier sail must end first, or it would go on pulling the clip towards its old target.
    // The new target is measured from mStart, so an interrupted sail leaves no error behind.
    mpShipClip->stopActionByTag(kShipMoveTag);
    mfFarmLoad += static_cast<float>(delta);
    // A load beyond the capacity stops the ship at the helm (and one below
    // nothing at the start); the counter still tells the whole load.
    const float sailed = std::clamp(mfFarmLoad, 0.0f, static_cast<float>(std::max(miCapacity, 0)));
    const kiln::Vec2 target = mStart + kiln::Vec2(sailed * mfPixelsPerUnit, 0);
    if (animate) {
        // Twice the gap per second closes it in the 0.5 seconds the ship sails: from 10 shown to a
        // load of 30 the speed is 40. A falling load gives a negative speed.
        mfCountSpeed = (mfFarmLoad - mfDisplayedFarmLoad) * 2;
        kiln::Action* sail = kiln::EaseQuadraticActionInOut::create(kiln::MoveTo::create(0.5f, target));
        sail->setTag(kShipMoveTag);
        mpShipClip->runAction(sail);
        return;
    }
    // The label is refreshed here because update does nothing once the shown and real loads are
    // equal.
    mpShipClip->setPosition(target);
    mfDisplayedFarmLoad = mfFarmLoad;
    RefreshFarmLabel();
}

void SeaLoadBar::AddMineLoad(int delta, bool animate)
{
    if (delta == 0)
        return;
    miMineLoad += delta;
    mpMineLabel->setString(std::to_string(miMineLoad));
    if (animate)
        mpMineLabel->runAction(
            kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 1.3f), kiln::ScaleTo::create(0.1f, 1.0f), nullptr));
}

void SeaLoadBar::update(float dt)
{
    if (mfDisplayedFarmLoad == mfFarmLoad)
        return;
    // The sign test below works in both directions: at speed 40 and load 30, a step to 31 gives 40
    // * -1, so the count is set back to exactly 30.
    mfDisplayedFarmLoad += mfCountSpeed * dt;
    // Reached or passed: the count stops on the load.
    if (mfCountSpeed * (mfFarmLoad - mfDisplayedFarmLoad) <= 0)
        mfDisplayedFarmLoad = mfFarmLoad;
    RefreshFarmLabel();
}

void SeaLoadBar::RefreshFarmLabel()
{
    // The cast drops the fraction, so 12.9 still reads 12 while the count is running.
    mpFarmLabel->setString(std::to_string(static_cast<int>(mfDisplayedFarmLoad)));
}
