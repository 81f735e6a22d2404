/*
 * Takes a collectible from state to state and pays its record out at most once. ChangeState
 * records a state and starts its entry at once: Bounce hands over to Collect in the last step of
 * its action, and the flight begun by Collect ends in GiveReward, which pays and moves on to
 * removal. The flight, GrantNow and onExit all pay through GrantOnce, where mGranted turns later
 * calls into nothing. The drop owns its record, holds a reference to its trail from Collect until
 * Remove or the destructor, and uses the village for payment only while the life token lives.
 */
#include "Board/BonusDrop.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Audio/AudioManager.h"
#include "Board/ExperienceDrop.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/GeometryHelpers.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/JsonText.h"

namespace {

float unit()
{
    return static_cast<float>(GameRandom::NextUnit());
}

// A node's position is in its parent's space, so the parent does the conversion. This is the
// centre only for a node anchored in its middle, as initDrop makes the drop. A node without a
// parent gives zero.
kiln::Vec2 worldCentre(const kiln::Node* node)
{
    return node && node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : kiln::Vec2::ZERO;
}
} // namespace

// sourceText and grantAll are not written, so a record read back by ReadAll has an empty text and
// a grantAll of 0.
rapidjson::Value BonusDropData::ToJson(rapidjson::Document::AllocatorType& allocator) const
{
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("DropType", type, allocator);
    object.AddMember("Count", count, allocator);
    object.AddMember("PosX", static_cast<double>(position.x), allocator);
    object.AddMember("PosY", static_cast<double>(position.y), allocator);
    object.AddMember("AdditionalParameter", additionalParameter, allocator);
    return object;
}

std::vector<std::unique_ptr<BonusDropData>> BonusDropData::ReadAll(const rapidjson::Value& array)
{
    std::vector<std::unique_ptr<BonusDropData>> records;
    if (!array.IsArray())
        return records;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (!element.IsObject())
            continue;
        // The order of the names fixes the indexes used further down: values[2] is PosX and
        // values[4] the additional parameter. The loop stops at the first member that is absent or
        // not a number.
        const char* names[] = {"DropType", "Count", "PosX", "PosY", "AdditionalParameter"};
        const rapidjson::Value* values[5] = {};
        bool whole = true;
        for (int i = 0; i < 5 && whole; ++i) {
            auto it = element.FindMember(names[i]);
            whole = it != element.MemberEnd() && it->value.IsNumber();
            if (whole)
                values[i] = &it->value;
        }
        if (!whole)
            continue;
        auto record = std::make_unique<BonusDropData>();
        record->type = *kiln::jsonInteger<int>(*values[0]);
        record->count = *kiln::jsonInteger<int>(*values[1]);
        record->position = kiln::Vec2(static_cast<float>(values[2]->GetDouble()), static_cast<float>(values[3]->GetDouble()));
        record->additionalParameter = *kiln::jsonInteger<int>(*values[4]);
        records.push_back(std::move(record));
    }
    return records;
}

BonusDrop* BonusDrop::create(VillageDefinition* village, BonusDropData* data, int showAmount)
{
    auto* drop = new BonusDrop();
    if (!drop->initDrop(village, data, showAmount)) {
        delete drop; // the record goes with it
        return nullptr;
    }
    drop->autorelease();
    return drop;
}

BonusDrop::~BonusDrop()
{
    // A drop taken away by someone else than its own removal: its trail must
    // not keep following it.
    if (mTrail) {
        mTrail->getScheduler()->unschedule("follow drop", mTrail);
        mTrail->stopSystem();
        mTrail->setAutoRemoveOnFinish(true);
        mTrail->release();
    }
    // The drop owns the record, so a pointer got from GetData must not be used after the drop is
    // gone.
    delete mData;
}

bool BonusDrop::initDrop(VillageDefinition* village, BonusDropData* data, int showAmount)
{
    // Stored before any check can fail, so that the destructor frees the record on every failing
    // path and create keeps its promise to take it over.
    mData = data;
    mVillage = village;
    if (village)
        mVillageLife = village->GetLifeToken();
    mShowAmount = showAmount != 0;
    if (!init() || !data)
        return false;
    std::string frame;
    float scale = 1.0f;
    switch (data->type) {
    case kBonusDropResource: {
        // Resource 99 is held everywhere, even where no village is.
        const int id = data->additionalParameter;
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // With a village, its own list decides whether the resource may drop; without one, only
        // the resource held everywhere passes.
        ResourceDefinition* resource = village ? village->GetOwnedResourceDefinition(id)
                                       : id == VillageDefinition::kEveryVillageResource && definitions
                                           ? definitions->GetResourceDefinition(id)
                                           : nullptr;
        if (!resource)
            return false;
        mResourceId = resource->GetId();
        frame = resource->IconFrameName();
        scale = 0.5f;
        break;
    }
    case kBonusDropTool: {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        EntityDefinition* tool = store ? store->GetEntityDefinition(data->additionalParameter) : nullptr;
        // A tool needs a village whose limit for it is not zero, otherwise no drop is made.
        if (!tool || !village || village->GetEntityLimit(data->additionalParameter) == 0)
            return false;
        frame = tool->graphicsName + ".png";
        scale = 0.5f;
        break;
    }
    case kBonusDropGold:
        frame = "gui_coins.png";
        break;
    case kBonusDropRunes:
        frame = "gui_rune.png";
        break;
    case kBonusDropExperience: {
        const Profile* profile = Profile::getInstance();
        frame = profile && profile->IsXPBonusBoostActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png";
        break;
    }
    case kBonusDropInfluence:
        frame = "gui_influence.png";
        break;
    case kBonusDropPuzzleDiscovery:
        frame = "gui_package_01.png";
        break;
    default:
        return false;
    }
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    // The frame is looked up first, so a picture whose sheet is not loaded makes create return
    // null.
    if (!frames || !frames->getSpriteFrameByName(frame))
        return false;
    mIcon = kiln::Sprite::createWithSpriteFrameName(frame);
    if (!mIcon)
        return false;
    // The glow lives on the board's sheet; where that sheet is not loaded
    // (a popup over the village) the drop flies without it.
    if (frames->getSpriteFrameByName("map_bonus_glow.png"))
        mGlow = kiln::Sprite::createWithSpriteFrameName("map_bonus_glow.png");
    mIcon->setAnchorPoint(kiln::Vec2::ZERO);
    mIcon->setPosition(kiln::Vec2::ZERO);
    mIcon->setScale(scale);
    addChild(mIcon, 1);
    // The scale sits on the icon, not on the drop, so the size is scaled by hand: an icon 100 wide
    // at 0.5 gives a drop 50 wide. The glow's centre, the throw's edge checks and the trail's
    // offset all rely on this size.
    setContentSize(mIcon->getContentSize() * scale);
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    if (mGlow) {
        mGlow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mGlow->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(mGlow, 0);
    }
    return true;
}

// Entering the current state again does nothing, so a second call cannot restart a bounce or a
// flight.
void BonusDrop::ChangeState(int state)
{
    if (state == mState)
        return;
    // The state is recorded before its entry runs, so that an entry that
    // moves on by itself (granting ends in removal) is not overwritten.
    mState = state;
    switch (state) {
    case kBonusDropBounce:
        Bounce();
        break;
    case kBonusDropCollect:
        Collect();
        break;
    case kBonusDropGiveReward:
        GiveReward();
        break;
    case kBonusDropRemoved:
        Remove();
        break;
    default:
        break;
    }
}

// u is the x of the drop's centre, w its width and h the wished throw, with its sign as direction.
// The lengths of m and l add up to the length of h, which Bounce needs for its timing.
void BonusDrop::ComputeThrow(float u, float w, float screenWidth, float& h, float& m, float& l)
{
    // A drop already over an edge is thrown inwards, with the overhang added. With u 790, w 40 and
    // a screen of 800 it sticks out by 10, so a throw of 100 becomes -110.
    if (u + w / 2 > screenWidth)
        h = -std::fabs(h) - (u + w / 2 - screenWidth);
    else if (u - w / 2 < 0)
        h = std::fabs(h) - (u - w / 2);
    // With u 750, w 40, h 100 and a screen of 800 the overshoot is 70: m is 30, which brings the
    // right side to 800, and l is -70, so the drop ends at 710.
    if (u + h + w / 2 > screenWidth) {
        // Stops at the right edge and comes back by the overshoot.
        m = h - std::fabs(u + h + w / 2 - screenWidth);
        l = m - h;
    } else if (u + h - w / 2 < 0) {
        // The mirror case: with u 50, w 40 and h -100, m is -30, up to the left edge, and l is 70,
        // so the drop ends at 90.
        m = -(u - w / 2);
        l = m - h;
    } else {
        m = l = h / 2;
    }
}

// Two actions run side by side, one for height and one for the sideways throw, and together they
// make the arc. Both last the random delay plus 1.3 seconds.
void BonusDrop::Bounce()
{
    const float r1 = unit();
    const float r2 = unit();
    const float r3 = unit();
    const float r4 = unit();
    setOpacity(255);
    // Hidden until the delay has passed; the first action shows the drop together with its sound.
    setVisible(false);
    float h = (r1 > 0.5f ? 1.0f : -1.0f) * (r2 * 100.0f + 70.0f);
    float m = h / 2;
    float l = h / 2;
    // The screen check needs a world position, which a drop without a parent lacks; it keeps the
    // two equal halves.
    if (getParent()) {
        const float u = worldCentre(this).x;
        ComputeThrow(u, getContentSize().width, kiln::Director::getInstance()->getWinSize().width, h, m, l);
    }
    const float delay = r4 * 0.1f;
    const float rise = r3 * 100.0f + 80.0f;
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(delay), kiln::CallFunc::create([this] {
            // The callbacks capture the bare drop. They are its own actions, and Collect and
            // Remove stop them.
            AudioManager::PlaySoundIfAny(39);
            setVisible(true);
        }),
        kiln::EaseSineOut::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, rise))),
        kiln::EaseBounceOut::create(kiln::MoveBy::create(1.0f, kiln::Vec2(0, -rise))),
        kiln::CallFunc::create([this] { ChangeState(kBonusDropCollect); })));
    // A throw of zero length has no legs to time.
    const float share = h != 0.0f ? 1.3f / std::fabs(h) : 0.0f;
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(delay),
        kiln::EaseSineOut::create(kiln::Sequence::create(kiln::MoveBy::create(std::fabs(m) * share, kiln::Vec2(m, 0)),
                                                         kiln::MoveBy::create(std::fabs(l) * share, kiln::Vec2(l, 0))))));
}

kiln::Vec2 BonusDrop::GetTargetWorldPosition() const
{
    TopBar* top = TopBar::GetCurrent();
    BottomMenuBar* bottom = BottomMenuBar::GetCurrent();
    switch (mData->type) {
    case kBonusDropResource:
        // Resource 31 is shown by the workers icon in the top bar, not behind the market button.
        // Collect picks its sound and GrantOnce its refresh by the same id, so the three must
        // agree.
        if (mResourceId == 31)
            return top ? top->GetWorkersIconWorldPosition() : kiln::Vec2::ZERO;
        return bottom ? bottom->GetMarketButtonWorldPosition() : kiln::Vec2::ZERO;
    case kBonusDropTool:
        return bottom ? bottom->GetToolsButtonWorldPosition(kiln::Vec2(0.5f, 0.0f)) : kiln::Vec2::ZERO;
    case kBonusDropGold:
        return top ? top->GetCoinsIconWorldPosition() : kiln::Vec2::ZERO;
    case kBonusDropRunes:
        return top ? top->GetRunesIconWorldPosition() : kiln::Vec2::ZERO;
    case kBonusDropExperience:
        return top ? top->GetExperienceBarWorldPosition() : kiln::Vec2::ZERO;
    case kBonusDropInfluence:
        return top ? top->GetInfluenceIconWorldPosition() : kiln::Vec2::ZERO;
    case kBonusDropPuzzleDiscovery:
        return bottom ? bottom->GetAlmanacButtonWorldPosition() : kiln::Vec2::ZERO;
    default:
        return kiln::Vec2::ZERO;
    }
}

void BonusDrop::Collect()
{
    // A bounce cut short ends here: the flight takes over.
    stopAllActions();
    // The bounce may have been cut short during its delay, while the drop was still hidden.
    setVisible(true);
    // Added before the drop changes its parent, so the amount stays in the old parent at the place
    // where the drop came to rest.
    if (mShowAmount && getParent())
        if (ExperienceDrop* amount =
                ExperienceDrop::create(mData->count, mData->type == kBonusDropExperience ? ExperienceDrop::kExperienceStar
                                                                                         : ExperienceDrop::kNoIcon)) {
            amount->setPosition(getPosition());
            getParent()->addChild(amount, getLocalZOrder());
        }
    const kiln::Vec2 target = GetTargetWorldPosition();
    // The drop moves into the top bar's parent, one layer above the bar, so that the bar does not
    // cover it. Its world position is taken before the move and converted back afterwards, which
    // keeps it in place on screen.
    if (TopBar* top = TopBar::GetCurrent(); top && top->getParent() && getParent() && top->getParent() != getParent()) {
        kiln::Node* holder = top->getParent();
        const kiln::Vec2 world = worldCentre(this);
        // Removal may drop the last reference, so one is held until the new parent has taken the
        // drop.
        retain();
        // The state is already Collect here, so without this flag onExit would take the move for a
        // lost scene and pay before the flight.
        mChangingParent = true;
        removeFromParentAndCleanup(false);
        mChangingParent = false;
        holder->addChild(this, std::max(getLocalZOrder(), top->getLocalZOrder() + 1));
        setPosition(holder->convertToNodeSpace(world));
        release();
    }
    // Read only after the change of parent: the knots of the curve must be in the space the drop
    // now flies in.
    kiln::Node* space = getParent();
    const kiln::Size screen = kiln::Director::getInstance()->getWinSize();
    const float dx = unit() * 20.0f - 10.0f;
    const float dy = unit() * 20.0f - 10.0f;
    const kiln::Vec2 midWorld(screen.width / 2 + dx, screen.height / 2 + dy);
    const kiln::Vec2 knots[3] = {getPosition(), space ? space->convertToNodeSpace(midWorld) : midWorld,
                                 space ? space->convertToNodeSpace(target) : target};
    kiln::BezierConfig first;
    kiln::BezierConfig second;
    MakeSmoothBezierPair(knots[0], knots[1], knots[2], first, second);
    // The easing wraps both curves as one, so the drop gathers speed over the whole way instead of
    // slowing down at the middle knot.
    runAction(kiln::EaseSineIn::create(kiln::Sequence::create(kiln::BezierTo::create(0.4f, first),
                                                              kiln::BezierTo::create(0.4f, second),
                                                              kiln::CallFunc::create([this] { GiveReward(); }))));
    // The two curves of 0.4 seconds each; update counts this down for GetRemainingFlightTime.
    mRemainingFlightTime = 0.8f;
    scheduleUpdate();
    const bool workers = mData->type == kBonusDropResource && mResourceId == 31;
    AudioManager::PlaySoundIfAny(workers ? 103 : 40);
    mTrail = ParticleCache::getInstance()->GetParticle(mData->type == kBonusDropRunes ? "Particles/rune_trail_particle.plist"
                                                                                      : "Particles/trail_particle.plist");
    if (mTrail && getParent()) {
        mTrail->retain(); // held while it follows the drop
        mTrail->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        getParent()->addChild(mTrail, getLocalZOrder() - 1);
        ORVParticle* trail = mTrail;
        // Drop and trail share a parent, so the position needs no conversion. Half the height
        // above the centre is the drop's top edge. The function holds the bare drop, so it has to
        // be unscheduled under this same key before the drop dies.
        auto follow = [this, trail](float) { trail->setPosition(getPosition() + kiln::Vec2(0, getContentSize().height / 2)); };
        // Placed once by hand, so the trail does not start out at its default position.
        follow(0.0f);
        trail->getScheduler()->schedule(follow, trail, 0.0f, !trail->isRunning(), "follow drop");
    } else {
        // A set mTrail means one reference to give back, so a trail that was not retained must not
        // stay here.
        mTrail = nullptr;
    }
}

// Remove sets the state to Removed before it detaches the drop, so an ordinary removal does not
// pay here. A drop that leaves while still bouncing is not paid either.
void BonusDrop::onExit()
{
    if (mState == kBonusDropCollect && !mChangingParent)
        GrantOnce();
    kiln::Node::onExit();
}

// Paying comes first, because the removal may end with the drop deleted. The flight calls this
// directly, so the state is still Collect during the payment.
void BonusDrop::GiveReward()
{
    GrantOnce();
    if (mState != kBonusDropRemoved)
        ChangeState(kBonusDropRemoved);
}

void BonusDrop::GrantOnce()
{
    if (mGranted)
        return;
    // Set before anything is paid or sent, so a listener that leads back here cannot cause a
    // second payment.
    mGranted = true;
    // The token is empty for a drop made without a village and counts as expired too, so both
    // cases skip the village.
    VillageDefinition* village = mVillageLife.expired() ? nullptr : mVillage;
    // The record is read again below, so it must outlive this call; freeing it is left to the
    // drop's destructor.
    if (village)
        village->RemoveBonusDrop(mData);
    AudioManager::PlaySoundIfAny(41);
    Profile* profile = Profile::getInstance();
    const int count = mData->count;
    int refresh = 0;
    switch (mData->type) {
    case kBonusDropResource:
        // The resource is unlocked whatever the count, while stock is added only with a living
        // village and a count above zero.
        if (profile)
            profile->UnlockResource(mResourceId, false);
        if (village && count > 0)
            village->AddResource(mResourceId, count, true);
        dispatchEvent(new ORVEventResourceCollectedFromBonus());
        dispatchEvent(new ORVEventResourceGathered(new ActionIntIntData(mResourceId, count)));
        if (mResourceId == 31)
            refresh = TopBar::kWorkersElement;
        break;
    case kBonusDropTool:
        if (profile)
            profile->AddToolsFromBonus(mData->additionalParameter, count, mData->grantAll != 0);
        break;
    case kBonusDropGold:
        if (profile)
            profile->AddGold(count, mData->sourceText);
        dispatchEvent(new ORVEventMoneyCollectedFromBonus());
        refresh = TopBar::kCoinsElement;
        break;
    case kBonusDropRunes:
        if (profile)
            profile->AddRunes(count, mData->sourceText);
        dispatchEvent(new ORVEventRunesCollectedFromBonus());
        refresh = TopBar::kRunesElement;
        break;
    case kBonusDropExperience:
        // Experience is unsigned in the profile: a negative count would
        // become billions of points, so only a gain is granted.
        if (profile && count > 0)
            profile->GainExperience(static_cast<uint32_t>(count));
        refresh = TopBar::kExperienceParticleElement;
        break;
    case kBonusDropInfluence:
        if (profile)
            profile->AddInfluence(count, false, mData->sourceText);
        dispatchEvent(new ORVEventInfluenceCollectedFromBonus());
        refresh = TopBar::kInfluenceElement;
        break;
    case kBonusDropPuzzleDiscovery:
        if (profile)
            profile->ShowPuzzleDiscoveryPopup(count);
        break;
    default:
        break;
    }
    if (TopBar* top = TopBar::GetCurrent()) {
        if (mData->type == kBonusDropExperience)
            top->PulseExperienceIcon();
        // Zero means that no element of the top bar shows this reward.
        if (refresh != 0)
            top->Refresh(refresh, true);
    }
}

// Pays nothing by itself: a drop sent straight to Removed before its grant goes without its
// reward.
void BonusDrop::Remove()
{
    if (mTrail) {
        mTrail->stopAllActions();
        // Unscheduled before the trail is let go, since the trail may outlive the drop while its
        // last particles fade.
        mTrail->getScheduler()->unschedule("follow drop", mTrail);
        mTrail->stopSystem();
        mTrail->setAutoRemoveOnFinish(true); // the living particles finish, then it goes
        mTrail->release();
        mTrail = nullptr;
    }
    retain(); // the callback or the removal may drop the last other reference
    // Called while the drop is still in its parent, so the listener can read its position and
    // record.
    if (mRemovedCallback)
        mRemovedCallback(this);
    if (getParent()) {
        stopAllActions();
        removeFromParentAndCleanup(true);
    }
    release();
}

// Stops at zero: a frame of 0.3 seconds with 0.2 left gives 0, not -0.1.
void BonusDrop::update(float dt)
{
    mRemainingFlightTime = std::max(mRemainingFlightTime - dt, 0.0f);
}
