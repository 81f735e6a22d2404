/*
 * Shows a reward as a sprite that flies to its counter in the top or bottom bar and is credited to
 * the profile on arrival. State 2 starts the flight, whose end calls Collect(): credit, tell the
 * owner, leave the parent. A drop removed from the scene while in state 2 is credited by onExit()
 * instead, and mbCredited keeps the two paths from paying twice.
 */
#include "Stand-ins/BonusDropStandIn.h"

#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"

namespace {

// Drop type -> the reward type the profile credits.
int RewardTypeOfDrop(int dropType)
{
    switch (dropType) {
    case 1: return 5;
    case 2: return 1;
    case 3: return 2;
    case 4: return 0;
    case 5: return 4;
    // -1 marks a drop type that has no reward; create() refuses such drops.
    default: return -1;
    }
}

const char* FrameOfDrop(int dropType)
{
    switch (dropType) {
    case 2: return "gui_coins_02.png";
    case 3: return "gui_rune_02.png";
    case 4: return "gui_exp_star_01.png";
    case 5: return "gui_influence_02.png";
    default: return "gui_package_01.png";
    }
}

} // namespace

// Returns a world position. Vec2::ZERO doubles as "no target", for an absent bar or an unknown
// type, and create() then makes no drop.
kiln::Vec2 BonusDropStandIn::TargetOf(int dropType)
{
    if (dropType == 1) {
        BottomMenuBar* bar = BottomMenuBar::GetCurrent();
        // Bottom middle of the bar: a width of 600 gives the local point (300, 0), converted to
        // world space.
        return bar ? bar->convertToWorldSpace(kiln::Vec2(bar->getContentSize().width / 2, 0)) : kiln::Vec2::ZERO;
    }
    TopBar* bar = TopBar::GetCurrent();
    if (!bar)
        return kiln::Vec2::ZERO;
    switch (dropType) {
    case 2: return bar->GetCoinsIconWorldPosition();
    case 3: return bar->GetRunesIconWorldPosition();
    case 4: return bar->GetExperienceBarWorldPosition();
    case 5: return bar->GetInfluenceIconWorldPosition();
    default: return kiln::Vec2::ZERO;
    }
}

BonusDropStandIn* BonusDropStandIn::create(VillageDefinition*, const BonusDropData& data, int)
{
    if (RewardTypeOfDrop(data.dropType) < 0 || TargetOf(data.dropType) == kiln::Vec2::ZERO)
        return nullptr;
    auto* drop = new BonusDropStandIn();
    if (!drop->initWithSpriteFrameName(FrameOfDrop(data.dropType))) {
        delete drop;
        return nullptr;
    }
    drop->mData = data;
    // The caller receives an autoreleased drop and must add it to a parent or retain it to keep
    // it.
    drop->autorelease();
    return drop;
}

void BonusDropStandIn::ChangeState(int state)
{
    miState = state;
    // State 2 needs a parent, because the flight target has to be expressed in the parent's
    // coordinates, where MoveTo works. Without one the state is stored but no flight starts.
    if (state != 2 || !getParent())
        return;
    const kiln::Vec2 target = getParent()->convertToNodeSpace(TargetOf(mData.dropType));
    runAction(kiln::Sequence::create(kiln::MoveTo::create(kFlightTime, target),
                                     kiln::CallFunc::create([this] { Collect(); }), nullptr));
}

void BonusDropStandIn::Credit()
{
    if (mbCredited)
        return;
    // Set before granting, so a repeated call finds the drop already credited.
    mbCredited = true;
    if (Profile* profile = Profile::getInstance()) {
        RewardData reward;
        reward.type = RewardTypeOfDrop(mData.dropType);
        reward.a = mData.id;
        reward.b = mData.count;
        reward.c = mData.extra;
        profile->GrantReward(&reward, mData.source);
    }
}

void BonusDropStandIn::Collect()
{
    // Held until the owner has been told: the callback may drop every other
    // reference to the drop.
    retain();
    Credit();
    if (mOnCollected)
        mOnCollected(this);
    // Leaving the parent can trigger onExit() while the state is still 2; the Credit() call there
    // then does nothing because the reward has been given.
    removeFromParentAndCleanup(true);
    release();
}

void BonusDropStandIn::onExit()
{
    // A scene closed in mid-flight stops the drop from arriving, so the reward is given here. In
    // other states, leaving the scene credits nothing.
    if (miState == 2)
        Credit();
    kiln::Sprite::onExit();
}
