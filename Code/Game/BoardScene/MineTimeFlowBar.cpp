/*
 * Turns counts of moves into positions on a strip of 160 units, one unit per move after a lead of
 * 10. create builds the lasting nodes once. Setup then reads the settings, has LayOutTiers cut the
 * moves into tier stretches and passes them to SetData, which rebuilds icons and borders, sizes
 * the two clips and ends in ChangeMovesUsed with a delta of 0. Later moves go through
 * ChangeMovesUsed as well, so label, current tier and ore fades are updated in one place. mIds and
 * mTierIcons are read with the same tier index.
 */
#include "BoardScene/MineTimeFlowBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Animation/SamAnimNode.h"
#include "BoardScene/BoardSceneSheet.h"
#include "Data/MineBoardSettings.h"
#include "Data/VillageRules.h"
#include "UI/KitText.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionProgressTimer.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
constexpr float kHeight = 40.0f;
const kiln::Vec2 kWorkerOffset(-13, -6);
// The strip's drawing order hangs on this: capacity rock at 2, reachable rock at 3, fill at 4,
// borders at 5, ore and miner at 10. The fill has to lie above both rock pictures, since they
// start at the same left edge and would cover it.
constexpr int kFillZ = 4;
// Marks an icon's opacity fade, so a new fade can stop the one still running before it starts.
constexpr int kIconFadeTag = 0xF0DE;

// A missing picture gives an empty sprite, so callers use the result without a null check. The
// anchor is the lower left corner, which makes the x positions on the strip left edges.
kiln::Sprite* frameSprite(const std::string& name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        kiln::log("MineTimeFlowBar: no image %s", name.c_str());
        sprite = kiln::Sprite::create();
    }
    sprite->setAnchorPoint(kiln::Vec2::ZERO);
    return sprite;
}

// The fill's share of the strip after `used` moves, in percent.
float fillPercent(int used) { return static_cast<float>(used + 10) / 160.0f * 100.0f; }
} // namespace

MineTimeFlowBar* MineTimeFlowBar::create(float width)
{
    // Until autorelease is called the bar belongs to this function, so a failed initBar is
    // answered with a plain delete.
    auto* bar = new MineTimeFlowBar(width);
    if (!bar->initBar()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool MineTimeFlowBar::initBar()
{
    if (!kiln::Node::init())
        return false;
    LoadBoardSceneSheet();
    mBackground = frameSprite("mine_timebar_background.png");
    addChild(mBackground, -3);
    mStrip = kiln::Node::create();
    mStrip->setPosition(4, 0);
    addChild(mStrip, -2);

    mFill = kiln::ProgressTimer::create(frameSprite("mine_timebar_bg_01.png"));
    if (!mFill)
        return false;
    mFill->setAnchorPoint(kiln::Vec2::ZERO);
    mFill->setType(kiln::ProgressTimer::Type::BAR);
    // With the midpoint at the left edge and change along x alone, the percentage uncovers the
    // fill from left to right. By fillPercent 0 moves show 10 / 160 = 6.25 percent and 70 moves
    // show 50.
    mFill->setMidpoint(kiln::Vec2(0, 0.5f));
    mFill->setBarChangeRate(kiln::Vec2(1, 0));
    mStrip->addChild(mFill, kFillZ);

    kiln::Sprite* reachable = frameSprite("mine_timebar_bg_02.png");
    // This width is the S that StripX scales by, so it must be known before SetData places
    // anything.
    mStripWidth = reachable->getContentSize().width;
    mReachableClip = kiln::ClippingNode::create();
    mReachableClip->addChild(reachable);
    mStrip->addChild(mReachableClip, kFillZ - 1);
    mCapacityClip = kiln::ClippingNode::create();
    mCapacityClip->addChild(frameSprite("mine_timebar_bg_03.png"));
    mStrip->addChild(mCapacityClip, kFillZ - 2);

    SamAnim::SamAnimNode* worker = SamAnim::SamAnimNode::create("Animations/stripe_mine_worker.sam");
    if (worker)
        worker->PlaySection("01", false);
    else
        kiln::log("MineTimeFlowBar: no worker animation");
    // Without the animation an empty node takes the miner's place, so the code that moves mWorker
    // needs no null check.
    mWorker = worker ? static_cast<kiln::Node*>(worker) : kiln::Node::create();
    mWorker->setAnchorPoint(kiln::Vec2::ZERO);
    mWorker->setPosition(kWorkerOffset);
    mStrip->addChild(mWorker, 10);

    mLabel = CreateKitLabel("0", kFontConfig24, 2, 0);
    // Anchored at its right end, the number grows to the left and keeps its distance from the
    // background's edge.
    mLabel->setAnchorPoint(kiln::Vec2(1, 0.5f));
    const kiln::Size back = mBackground->getContentSize();
    mLabel->setPosition(back.width - 10, back.height / 2);
    addChild(mLabel, 10);
    setContentSize(kiln::Size(mWidth, kHeight));
    return true;
}

void MineTimeFlowBar::LayOutTiers(int moves, int firstTier, const std::array<int, 4>& costs,
                                  const std::array<int, 4>& unlocked, std::vector<int>& lengths,
                                  std::vector<int>& ids)
{
    lengths.clear();
    ids.clear();
    long long sum = 0;
    // A first tier outside 0..3 lays out nothing instead of reading past the
    // four tiers.
    for (int i = std::max(0, firstTier); i <= 3 && firstTier <= 3; ++i) {
        // Also ends the loop at once for zero or negative moves, which leaves both lists empty.
        if (sum >= moves || unlocked[static_cast<size_t>(i)] <= 0)
            break;
        int length;
        if (i <= 2 && unlocked[static_cast<size_t>(i + 1)] > 0)
            length = std::max(0, costs[static_cast<size_t>(i)]);
        else
            length = static_cast<int>(moves - sum);
        // A free tier would never end; stop there with the rest of the moves.
        if (length <= 0)
            length = static_cast<int>(moves - sum);
        // Cuts a tier that costs more than what is left, so the lengths never add up to more than
        // the moves. With 30 moves, costs of 10 and only the first two tiers unlocked, the lengths
        // are 10 and 20 and the ids 1 and 2.
        length = static_cast<int>(std::min<long long>(length, moves - sum));
        lengths.push_back(length);
        ids.push_back(i + 1);
        sum += length;
    }
}

int MineTimeFlowBar::CapacityFor(const VillageRules* rules) const
{
    return rules && rules->Mine ? std::max(0, rules->Mine->MineExtraValue) : 0;
}

void MineTimeFlowBar::Setup(VillageRules* rules)
{
    const MineBoardSettings* mine = rules ? rules->Mine : nullptr;
    std::vector<int> lengths;
    std::vector<int> ids;
    int moves = 0;
    const int capacity = CapacityFor(rules);
    if (mine) {
        moves = mine->GetVisitMoves();
        // The tier the visit starts in (the enter popups write it); one that
        // is no tier or still locked starts the visit at the top instead of
        // leaving the moves without a tier.
        int first = mine->VisitValue;
        if (first < 0 || first > 3) {
            kiln::log("MineTimeFlowBar: start tier %i is no tier; the visit starts at the first", first);
            first = 0;
        }
        LayOutTiers(moves, first, mine->TierCost, mine->TierUnlocked, lengths, ids);
        // No stretches although there are moves means the start tier is locked. The second call
        // clears the lists itself, and the test on moves keeps an empty visit from being logged as
        // a locked tier.
        if (lengths.empty() && moves > 0 && first != 0) {
            kiln::log("MineTimeFlowBar: start tier %i is locked; the visit starts at the first", first);
            LayOutTiers(moves, 0, mine->TierCost, mine->TierUnlocked, lengths, ids);
        }
    }
    // The -1 says that no tier is entered yet, so the first tier counts as a step up from index -1
    // in ChangeMovesUsed.
    SetData(0, moves, capacity, 0, 0, 1, lengths, ids, -1);
}

kiln::Vec2 MineTimeFlowBar::workerPosition() const
{
    // R / (limit + 10) is the strip's width of one move.
    const float perMove = mReachable / static_cast<float>(mMoveLimit + 10);
    // On a strip 320 wide with a limit of 30, mReachable is 80 and a move is 80 / 40 = 2 wide; 15
    // moves put the miner at 30 - 13 = 17.
    return kiln::Vec2(static_cast<float>(mMovesUsed) * perMove, 0) + kWorkerOffset;
}

void MineTimeFlowBar::SetData(int movesUsed, int moveLimit, int capacity, int, int, int,
                              const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason)
{
    for (kiln::Sprite* icon : mTierIcons)
        if (icon)
            icon->removeFromParent();
    for (kiln::Sprite* border : mBorders)
        border->removeFromParent();
    mTierIcons.clear();
    mBorders.clear();
    // This may point at one of the icons just removed, so it must not outlive them.
    mWaitingToFade = nullptr;
    mMovesUsed = movesUsed;
    // The floor of 0 keeps mMoveLimit + 10 at 10 or more; it is the divisor for the miner's steps.
    mMoveLimit = std::max(0, moveLimit);
    // Nothing shows past the strip's 150 moves: more would only pile up
    // borders off its end.
    mCapacity = std::clamp(capacity, 0, 150);
    mLengths = lengths;
    mIds = ids;
    mCurrentTier = currentSeason;

    const size_t n = std::min(mLengths.size(), mIds.size());
    const int current = tierIndex(mCurrentTier);
    long long start = 0;
    for (size_t i = 0; i < n; ++i) {
        kiln::Sprite* icon = nullptr;
        const int id = mIds[i];
        // Tiers 2 to 4 show their ore; there is no picture for others.
        if (id >= 2 && id <= 4) {
            char name[40];
            std::snprintf(name, sizeof(name), "mine_timebar_resource_0%i.png", id - 1);
            icon = frameSprite(name);
            icon->setPosition(StripX(mStripWidth, static_cast<int>(start)) - 10, 0);
            // A restored bar has passed the tiers up to its current one.
            if (current >= 0 && static_cast<int>(i) <= current && mMovesUsed > 0)
                icon->setOpacity(0);
            mStrip->addChild(icon, 10);
        }
        // Null is stored too, so that an icon's index stays the index of its tier.
        mTierIcons.push_back(icon);
        start += mLengths[i];
    }
    mReachable = StripX(mStripWidth, mMoveLimit);
    mReachableClip->setStencil(kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255), mReachable, kHeight));
    mCapacityClip->setStencil(kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255),
                                                       std::floor(StripX(mStripWidth, mCapacity)), kHeight));
    kiln::Sprite* first = frameSprite("mine_timebar_border_01.png");
    const float borderWidth = first->getContentSize().width;
    // Rounds up to whole tens and adds the border at 0: a capacity of 25 gives 3 + 1 = 4, and 0
    // still gives one, so the sprite made above is used in any case.
    const int borders = (mCapacity + 9) / 10 + 1;
    for (int i = 0; i < borders; ++i) {
        kiln::Sprite* border = i == 0 ? first : frameSprite("mine_timebar_border_01.png");
        border->setPosition(borderWidth * static_cast<float>(i), 0);
        mStrip->addChild(border, kFillZ + 1);
        mBorders.push_back(border);
    }
    mFill->stopAllActions();
    mFill->setPercentage(fillPercent(mMovesUsed));
    mWorker->stopAllActions();
    mWorker->setPosition(workerPosition());
    // A delta of 0 moves nothing but writes the label and finds the current tier, so it has to
    // follow the new counts, lists and icons.
    ChangeMovesUsed(0, 0.0f);
}

int MineTimeFlowBar::tierIndex(int tierId) const
{
    for (size_t i = 0; i < mIds.size(); ++i)
        if (mIds[i] == tierId)
            return static_cast<int>(i);
    return -1;
}

void MineTimeFlowBar::fadeIcon(int index, GLubyte opacity)
{
    // Callers may pass -1 or a tier without ore; both are ignored.
    if (index < 0 || static_cast<size_t>(index) >= mTierIcons.size() || !mTierIcons[static_cast<size_t>(index)])
        return;
    kiln::Sprite* icon = mTierIcons[static_cast<size_t>(index)];
    icon->stopActionByTag(kIconFadeTag);
    kiln::Action* fade = kiln::FadeTo::create(0.5f, opacity);
    fade->setTag(kIconFadeTag);
    icon->runAction(fade);
}

void MineTimeFlowBar::ChangeMovesUsed(int delta, float duration)
{
    // Updated first, because the fill's target, the label and the tier are worked out from the new
    // total. The miner is moved by the difference instead.
    mMovesUsed += delta;
    if (delta != 0) {
        const kiln::Vec2 by(static_cast<float>(delta) * mReachable / static_cast<float>(mMoveLimit + 10), 0);
        if (duration > 0.0f) {
            mWorker->runAction(kiln::EaseSineInOut::create(kiln::MoveBy::create(duration, by)));
            mFill->runAction(kiln::EaseSineInOut::create(kiln::ProgressTo::create(duration, fillPercent(mMovesUsed))));
        } else {
            mWorker->setPosition(mWorker->getPosition() + by);
            mFill->stopAllActions();
            mFill->setPercentage(fillPercent(mMovesUsed));
        }
        // The ore of a tier reached before the first move goes with it.
        if (mWaitingToFade && delta > 0) {
            mWaitingToFade->stopActionByTag(kIconFadeTag);
            kiln::Action* fade = kiln::FadeTo::create(0.5f, 0);
            fade->setTag(kIconFadeTag);
            mWaitingToFade->runAction(fade);
        }
        // Any real change ends the wait, also moves given back, which leave the icon visible.
        mWaitingToFade = nullptr;
    }
    mLabel->setString(std::to_string(mMoveLimit - mMovesUsed));

    // Taken before TrackSeason, which is handed mCurrentTier; the two indices then tell the
    // direction.
    const int before = tierIndex(mCurrentTier);
    if (!TrackSeason(mMovesUsed, mCurrentTier, mLengths, mIds))
        return;
    const int now = tierIndex(mCurrentTier);
    if (now > before) {
        kiln::Sprite* icon = static_cast<size_t>(now) < mTierIcons.size() ? mTierIcons[static_cast<size_t>(now)]
                                                                         : nullptr;
        // A tier entered with no move used keeps its ore on show until the first move is spent.
        if (mMovesUsed <= 0)
            mWaitingToFade = icon;
        else
            fadeIcon(now, 0);
    } else {
        // Moves given back: the passed tiers' ores come back.
        for (int i = now + 1; i <= before; ++i)
            fadeIcon(i, 255);
    }
}

void MineTimeFlowBar::OnPuzzlesCollected()
{
    // The cast fails for the empty node initBar uses without an animation, and then nothing is
    // played.
    if (auto* worker = dynamic_cast<SamAnim::SamAnimNode*>(mWorker))
        worker->PlaySection("01", false);
}
