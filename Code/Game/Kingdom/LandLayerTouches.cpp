// The kingdom map's touches: picking the object under the finger, taps,
// the hold gesture, and the spoiler bubble a tapped site shows.
#include "Kingdom/LandLayer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/CaravanPopupData.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Time/TimeManager.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"

namespace {

// Marks the action that opens the bubble, so hideSpoilerBubble can stop it while it still waits.
constexpr int kLandSpoilerActionTag = 161;

// The bounding box is in the parent's coordinates, so the point must be too; the callers pass
// points of the map node. A null node holds nothing.
bool landNodeHolds(const kiln::Node* node, const kiln::Vec2& point)
{
    return node && node->getBoundingBox().containsPoint(point);
}

} // namespace

// The running touch is cancelled before the flag drops, because onTouchCancelled returns at once
// when the map is not interactive and the hold action would live on. A map that is being left
// cannot be switched on again.
void LandLayer::setInteractive(bool interactive)
{
    if (interactive == mbInteractive || (interactive && mbLeaving))
        return;
    if (!interactive)
        onTouchCancelled(nullptr, nullptr);
    mbInteractive = interactive;
}

// Follows the two cases of onCaravanClicked: under way with challenges still to do, the
// destination needs a record; otherwise some barrier's spot must be built. Without a challenge
// manager the challenges count as not completed.
bool LandLayer::isCaravanTappable() const
{
    if (!mpLandSave)
        return false;
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (mpLandSave->TravellingToSpot != -1 && !(challenges && challenges->AreAllCaravanChallengesCompleted()))
        return spotRecord(mpLandSave->TravellingToSpot) != nullptr;
    for (const auto& [spotId, barrier] : mmBarriers)
        if (getSpotState(spotId) == kSpotBuilt)
            return true;
    return false;
}

// The first hit wins, in the order barrier, caravan, castle, village, spot, built decor. A touch
// that hits nothing is still taken, so that its release can count as a tap on the empty map.
bool LandLayer::onTouchBegan(kiln::Touch* touch, kiln::Event* event)
{
    if (!mbInteractive)
        return false;
    // A hold left from an earlier touch is stopped, or it would fire against the object picked
    // now.
    if (mpHoldAction)
        stopAction(mpHoldAction);
    mpHoldAction = kiln::Sequence::create(kiln::DelayTime::create(kHoldTime),
                                          kiln::CallFunc::create([this, touch, event] { onTouchHeld(touch, event); }),
                                          nullptr);
    runAction(mpHoldAction);
    // Kept in map coordinates; showInfoBubble later places its bubble at this same point.
    mTouchPoint = touch ? mpMapNode->convertToNodeSpace(touch->getLocation()) : kiln::Vec2();
    mpTouchedNode = nullptr;
    mpTouchedDecorSpot = nullptr;
    if (mbPlacingDecor == 1) {
        // Only the spots that show a marker take a touch.
        for (const auto& [spotId, marker] : mmDecorMarkers)
            if (auto spot = mmDecorSpots.find(spotId);
                spot != mmDecorSpots.end() && spot->second->getTouchRect().containsPoint(mTouchPoint)) {
                mpTouchedDecorSpot = spot->second.get();
                break;
            }
        return true;
    }
    // Only a fully opaque barrier is picked. One at opacity 254 or less lets the touch through to
    // what lies behind it, and the same goes for villages below.
    for (const auto& [spotId, barrier] : mmBarriers)
        if (barrier->getOpacity() == 255 && landNodeHolds(barrier, mTouchPoint)) {
            mpTouchedNode = barrier;
            return true;
        }
    // A caravan with nothing to offer is passed over, so the objects under it can still be
    // reached.
    if (mpCaravan && isCaravanTappable() && landNodeHolds(mpCaravan, mTouchPoint)) {
        mpTouchedNode = mpCaravan;
        return true;
    }
    // Every piece of the castle answers for the castle; nothing behind it
    // is tried.
    if (isOnCastle(mTouchPoint)) {
        mpTouchedNode = getCastleEntity();
        return true;
    }
    for (const auto& [spotId, village] : mmVillages)
        if (village->getOpacity() == 255 && landNodeHolds(village, mTouchPoint)) {
            mpTouchedNode = village;
            return true;
        }
    for (const auto& [spotId, spot] : mmSpots)
        if (landNodeHolds(spot, mTouchPoint)) {
            mpTouchedNode = spot;
            return true;
        }
    // With built decor mpTouchedNode stays null, and onTouchEnded tells decor from the other
    // objects by that.
    mpTouchedDecorSpot = builtDecorSpotAt(mTouchPoint);
    return true;
}

bool LandLayer::isOnCastle(const kiln::Vec2& mapPoint) const
{
    for (const EntityGraphicalRepresentation* piece : mvPaintableDecorEntities)
        if (landNodeHolds(piece, mapPoint))
            return true;
    // The stage standing on the castle's spot is the castle even when it
    // takes no castle colours: its tax mark must stay within reach.
    return landNodeHolds(getCastleEntity(), mapPoint);
}

// Where pieces overlap, the first one in the map's order that has a spot wins. onTouchEnded asks
// again with the release point, so both answers follow the same rule.
LandDecorSpot* LandLayer::builtDecorSpotAt(const kiln::Vec2& mapPoint) const
{
    for (const auto& [spotId, graphic] : mmDecorEntities)
        if (landNodeHolds(graphic, mapPoint))
            if (auto spot = mmDecorSpots.find(spotId); spot != mmDecorSpots.end())
                return spot->second.get();
    return nullptr;
}

void LandLayer::onTouchMoved(kiln::Touch* touch, kiln::Event*)
{
    if (!mbInteractive || !mpHoldAction || !touch)
        return;
    // Moving too far ends only the hold. The picked object is kept, so the release can still act
    // on it.
    if (touch->getStartLocation().distance(touch->getLocation()) > kHoldSlop) {
        stopAction(mpHoldAction);
        mpHoldAction = nullptr;
    }
}

void LandLayer::onTouchHeld(kiln::Touch*, kiln::Event*)
{
    if (!mbInteractive)
        return;
    // The hold's sequence is in its last step here. Forgetting it keeps the release or the next
    // touch from stopping an action that has already ended.
    mpHoldAction = nullptr;
    // A hold shows what the village or the castle pays; it forgets the
    // object, so the release acts on nothing.
    kiln::Node* held = mpTouchedNode;
    mpTouchedNode = nullptr;
    mpTouchedDecorSpot = nullptr;
    // Only a village or the castle answers a hold; any other object is forgotten without a bubble.
    if (auto* village = dynamic_cast<LandVillage*>(held))
        showVillageInfoBubble(village);
    else if (held && held == getCastleEntity())
        onCastleClicked();
}

void LandLayer::hideInfoBubble()
{
    if (!mpInfoBubble)
        return;
    // The bubble fades and removes itself. The pointer is dropped at once, so a new bubble can be
    // shown during the fade.
    static_cast<EntityBubble*>(mpInfoBubble)->fadeOutAndRemove();
    mpInfoBubble = nullptr;
}

void LandLayer::showVillageInfoBubble(LandVillage* village)
{
    TimeManager* time = TimeManager::getInstance();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const LandSpotDefinition* record = village ? spotRecord(village->miId) : nullptr;
    VillageDefinition* definition =
        record && store && record->VillageId != -1 ? store->GetVillageDefinition(record->VillageId) : nullptr;
    if (!time || !mpLand || !definition)
        return;
    const uint64_t tag = VillageTaxTag(mpLand->Id, village->miId, kVillageTaxKind);
    // The bubble needs a running timer for its time left, so a village whose tax is already due
    // shows none.
    if (!time->IsEventRunning(tag))
        return;
    // Near the top edge the bubble hangs below the finger.
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 top = mpMapNode->convertToNodeSpace(
        director->getVisibleOrigin() + kiln::Vec2(0, director->getVisibleSize().height));
    // With the top edge at 900 and the finger at 800 the gap is 100, under 150, so the bubble
    // hangs below; at 700 it stands above.
    const bool hangsBelow = top.y - mTouchPoint.y < 150;
    showBonusBubble(definition->rewardCurrency, definition->rewardAmount, hangsBelow, time->GetRemainingTime(tag));
}

void LandLayer::showBonusBubble(int currency, int amount, bool hangsBelow, float secondsLeft)
{
    showInfoBubble(EntityBubble::createBonus(currency, amount, hangsBelow, secondsLeft));
}

void LandLayer::showInfoBubble(EntityBubble* bubble)
{
    // The old bubble goes even when the new one could not be made.
    hideInfoBubble();
    if (!bubble)
        return;
    bubble->setPosition(mTouchPoint);
    bubble->show();
    // The highest possible order draws the bubble over everything else on the map node.
    mpMapNode->addChild(bubble, 2147483647);
    mpInfoBubble = bubble;
}

void LandLayer::onTouchEnded(kiln::Touch* touch, kiln::Event*)
{
    if (!mbInteractive)
        return;
    const kiln::Vec2 endPoint = touch ? mpMapNode->convertToNodeSpace(touch->getLocation()) : mTouchPoint;
    // The picked objects are copied and cleared before any handler or early return, so none of the
    // paths below leaves a stale one behind.
    kiln::Node* touched = mpTouchedNode;
    LandDecorSpot* decorSpot = mpTouchedDecorSpot;
    mpTouchedNode = nullptr;
    mpTouchedDecorSpot = nullptr;
    if (mpHoldAction) {
        stopAction(mpHoldAction);
        mpHoldAction = nullptr;
    }
    // What a hold showed lasts only while the finger is down.
    hideInfoBubble();
    // While decor is placed, the release must still lie in the marker spot's touch area, and
    // nothing else on the map reacts.
    if (mbPlacingDecor == 1) {
        if (decorSpot && decorSpot->getTouchRect().containsPoint(endPoint))
            onDecorSpotClicked(decorSpot);
        return;
    }
    if (!touched && decorSpot) {
        // Only a release still on the built piece counts.
        if (builtDecorSpotAt(endPoint) == decorSpot)
            onDecorSpotClicked(decorSpot);
    } else if (touched && touched == getCastleEntity()) {
        // The castle counts only if the release is still on one of its pieces. The barrier,
        // caravan, spot and village branches below act wherever the finger lifts.
        if (isOnCastle(endPoint))
            onCastleClicked();
    } else if (!touched) {
        // A release after a hold also comes here, since onTouchHeld has cleared both picked
        // objects.
        onEmptyMapTapped();
    } else if (auto* barrier = dynamic_cast<LandBarrier*>(touched)) {
        onBarrierClicked(barrier);
    } else if (auto* caravan = dynamic_cast<PathCaravan*>(touched)) {
        onCaravanClicked(caravan);
    } else if (auto* spot = dynamic_cast<LandSpot*>(touched)) {
        onSpotClicked(spot);
    } else if (auto* village = dynamic_cast<LandVillage*>(touched)) {
        // A village tap is ignored while the caravan has just arrived.
        if (!mbCaravanJustArrived)
            onVillageClicked(village);
    }
}

// Clears the same state as a release but calls no click handler.
void LandLayer::onTouchCancelled(kiln::Touch*, kiln::Event*)
{
    if (!mbInteractive)
        return;
    mpTouchedNode = nullptr;
    mpTouchedDecorSpot = nullptr;
    if (mpHoldAction) {
        stopAction(mpHoldAction);
        mpHoldAction = nullptr;
    }
    hideInfoBubble();
}

void LandLayer::onEmptyMapTapped()
{
    hideNotificationBar();
    hideSpoilerBubble();
    showInterface();
}

// A travelling caravan ignores the tap. A standing one opens the obstacle it waits at, or acts for
// the built barriers when there is no journey or its challenges are done.
void LandLayer::onCaravanClicked(PathCaravan* caravan)
{
    if (!caravan || !mpCaravan || mpCaravan->meState == PathCaravan::kTravelling)
        return;
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!mpLandSave || mpLandSave->TravellingToSpot == -1 || (challenges && challenges->AreAllCaravanChallengesCompleted())) {
        // Every barrier whose spot is built gets the click, not just the first.
        for (const auto& [spotId, barrier] : mmBarriers)
            if (getSpotState(spotId) == kSpotBuilt)
                onBarrierClicked(barrier);
        return;
    }
    const std::vector<int> route = currentRoute();
    // The index is both the number of stops passed and the place of the next one. On a route of 4
    // stops, index 2 opens route[2]; index 4 is past the end, so no record is found and the tap is
    // only logged.
    const int passed = mpLandSave->CurrentObstacleIndex;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    CaravanDefinition* record = store && passed >= 0 && passed < static_cast<int>(route.size())
                                    ? store->GetCaravanDefinition(route[static_cast<size_t>(passed)])
                                    : nullptr;
    if (!record || !mpScene) {
        kiln::log("LandLayer: no caravan record for stop %d of spot %d", passed, mpLandSave->TravellingToSpot);
        return;
    }
    MWScene::PlayGameSound(kCaravanClickSound, false);
    mpScene->TryToAddPopup(CaravanPopup::kPopupType,
                           new CaravanPopupData(passed, static_cast<int>(route.size()), mpCaravan->mbWagon, record),
                           false);
}

// A second tap on the site whose bubble is open closes it. An open site with a barrier starts the
// journey at once and without one shows the bubble; a teaser site never starts a journey from
// here, and does nothing if it has a barrier.
void LandLayer::onSpotClicked(LandSpot* spot)
{
    if (!spot)
        return;
    const int id = spot->miId;
    switch (getSpotState(id)) {
    // The caravan is already bound for this site, so the tap counts as one on the caravan.
    case kSpotTravelledTo:
        hideSpoilerBubble();
        onCaravanClicked(mpCaravan);
        break;
    case kSpotOpen:
        if (id == miSpoilerSpotId) {
            hideSpoilerBubble();
        } else if (mmBarriers.count(id)) {
            MWScene::PlayGameSound(kSpotClickSound, false);
            startTravelToSpot(id);
        } else {
            showVillageSpoilerBubble(id);
        }
        break;
    case kSpotTeaser:
        if (id == miSpoilerSpotId)
            hideSpoilerBubble();
        else if (!mmBarriers.count(id))
            showVillageSpoilerBubble(id);
        break;
    default:
        break;
    }
}

void LandLayer::setCaravanPulsating(bool pulsating)
{
    if (!mpCaravan)
        return;
    if (pulsating)
        mpCaravan->startPulsating();
    else
        mpCaravan->stopPulsating();
}

bool LandLayer::isCaravanPulsating() const
{
    return mpCaravan && mpCaravan->isPulsating();
}

// Either mark is enough, and null entries are skipped.
std::vector<LandVillage*> LandLayer::getVillagesWithMarks() const
{
    std::vector<LandVillage*> marked;
    for (const auto& [spotId, village] : mmVillages)
        if (village && (village->isExclamationVisible() || village->isQuestionMarkVisible()))
            marked.push_back(village);
    return marked;
}

// ---------------------------------------------------------------------------
// The spoiler bubble of a site

int LandLayer::getHighestOpenSpotId() const
{
    // Each open spot overwrites the one before, so the result is the last one met: it is the
    // highest only while the states are walked in rising order of id. It is -1 when no spot is
    // open.
    int highest = -1;
    if (mpLandSave)
        for (const auto& [spotId, state] : mpLandSave->SpotsStates)
            if (state == kSpotOpen)
                highest = spotId;
    return highest;
}

// Not a plain query: it also records that the gate was considered for the first finished spot.
// Another call for the same spot answers false.
bool LandLayer::shouldShowContentGate()
{
    if (!mpLandSave)
        return false;
    int finished = -1;
    for (const auto& [spotId, state] : mpLandSave->SpotsStates)
        if (state == kSpotFinished) {
            finished = spotId;
            break;
        }
    // The flag is read before it is set, and it is set even if a later test answers false.
    const bool shownBefore = finished != -1 && mpLandSave->HasShownContentGating(finished);
    if (finished != -1)
        mpLandSave->SetShownContentGating(finished, true);
    if (finished == -1 || shownBefore || !canStartTravel())
        return false;
    const LandSpotDefinition* open = spotRecord(getHighestOpenSpotId());
    const Profile* profile = Profile::getInstance();
    if (!open || open->RequiredPuzzleIds.empty() || !profile || profile->AreAllVillagesCompleted())
        return false;
    // One locked puzzle among those the open spot requires is enough to show the gate.
    for (int puzzle : open->RequiredPuzzleIds)
        if (!profile->IsPuzzleUnlocked(puzzle))
            return true;
    return false;
}

bool LandLayer::isSpoilerBubbleVisible() const
{
    return mpSpoilerBubble && mpSpoilerBubble->isVisible();
}

void LandLayer::hideSpoilerBubble()
{
    if (!mpSpoilerBubble)
        return;
    // The waiting action holds a bare pointer to the bubble, so it is stopped before the bubble
    // fades and goes; otherwise it could call show on a bubble already removed.
    if (mpMapNode)
        mpMapNode->stopActionByTag(kLandSpoilerActionTag);
    mpSpoilerBubble->fadeOutAndCleanup(true);
    mpSpoilerBubble = nullptr;
    // onSpotClicked compares the tapped site with this id, so leaving it set would turn the next
    // tap on that site into a close instead of an open.
    miSpoilerSpotId = -1;
}

namespace {

// Where a bubble's arrow points, in the world: the middle of the arrow's
// outer edge on its side (1 left, 2 right, 3 top, else bottom); the
// bubble's own place without an arrow.
kiln::Vec2 arrowTipOf(EntityBubble* bubble, int side)
{
    // A depth-first search through all descendants. It is a std::function because the lambda has
    // to call itself.
    std::function<kiln::Node*(kiln::Node*)> find = [&find](kiln::Node* parent) -> kiln::Node* {
        for (kiln::Node* child : parent->getChildren()) {
            if (child->getTag() == EntityBubble::kArrowTag)
                return child;
            if (kiln::Node* deeper = find(child))
                return deeper;
        }
        return nullptr;
    };
    kiln::Node* arrow = find(bubble);
    if (!arrow)
        return bubble->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Size size = arrow->getContentSize();
    // All four corners are converted and their extremes taken, so the box is right for a turned
    // arrow too: one of 20 by 10 turned a quarter gives a box 10 wide and 20 high.
    kiln::Vec2 low = arrow->convertToWorldSpace(kiln::Vec2::ZERO), high = low;
    for (const kiln::Vec2& corner :
         {kiln::Vec2(size.width, 0), kiln::Vec2(0, size.height), kiln::Vec2(size.width, size.height)}) {
        const kiln::Vec2 p = arrow->convertToWorldSpace(corner);
        low = kiln::Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = kiln::Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    switch (side) {
    case 1:
        return kiln::Vec2(low.x, (low.y + high.y) / 2);
    case 2:
        return kiln::Vec2(high.x, (low.y + high.y) / 2);
    case 3:
        return kiln::Vec2((low.x + high.x) / 2, high.y);
    default:
        return kiln::Vec2((low.x + high.x) / 2, low.y);
    }
}

} // namespace

void LandLayer::showVillageSpoilerBubble(int spotId)
{
    // Read before hideSpoilerBubble, which clears the pointer; it decides the delay at the end.
    const bool shownBefore = mpSpoilerBubble != nullptr;
    hideSpoilerBubble();
    LandSpotDefinition* record = spotRecord(spotId);
    auto marker = mmSpots.find(spotId);
    if (!record || marker == mmSpots.end() || !mpScene || !mpLandSave)
        return;
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    // On a screen 768 high, a spot at 200 is below 384, so the arrow is at the bottom (4) and the
    // bubble above the spot. A spot at 500 gets the arrow on top (3).
    const bool lowerHalf = marker->second->getPositionY() < win.height / 2;
    const int side = lowerHalf ? 4 : 3;
    const bool unlockedByRunes = mpLandSave->IsSpotUnlockedByRunes(spotId);
    // Free means that no runes are asked, either because the puzzles are unlocked or because the
    // site was paid for earlier.
    const bool free = areSpotPuzzlesUnlocked(spotId) || unlockedByRunes;
    // Stays empty for a site that cannot be travelled to now; the bubble is still made and shown.
    std::function<void(kiln::Ref*)> callback;
    // A site the caravan has no road to is no destination.
    if (getSpotState(spotId) == kSpotOpen && canStartTravel() && hasRoute(spotId)) {
        if (free) {
            callback = [this, spotId](kiln::Ref*) {
                DefinitionsManager* store = DefinitionsManager::getInstance();
                LandSpotDefinition* spot = spotRecord(spotId);
                // The site's dialog may end after this map has gone.
                auto go = [spotId] {
                    MWScene::PlayGameSound(kSpotClickSound, false);
                    if (LandLayer* land = LandLayer::GetRunning())
                        land->startTravelToSpot(spotId);
                };
                DialogDefinition* dialog = store && spot ? store->GetDialogDefinition(spot->SpotValue3) : nullptr;
                // Without a dialog to show, the journey starts at once.
                if (dialog && spot->SpotValue3 > 0)
                    dispatchEvent(new ORVEventDisplayDialog(new DisplayDialogData(dialog, -1, go, go)));
                else
                    go();
                refreshSpots(spotId != 0);
                hideSpoilerBubble();
            };
        } else {
            callback = [this, spotId](kiln::Ref*) {
                Profile* profile = Profile::getInstance();
                LandSpotDefinition* spot = spotRecord(spotId);
                const int price = spot ? spot->PassPrice : 0;
                // A balance equal to the price is enough. A shortfall leaves the balance and the
                // site untouched and offers more currency instead.
                if (!profile || profile->GetCurrencyAmount(2) < price) {
                    if (mpScene)
                        mpScene->ShowPopupForMoreCurrency(2, "village unlock popup");
                } else {
                    profile->SpendCurrency(2, price, "village unlock popup");
                    dispatchEvent(new ORVEvent("UpdateTopBar", kORVEventUpdateTopBar, new UpdateTopBarData(32, true)));
                    // Paying unlocks the site but starts no journey. The bubble closes, and
                    // opening it again takes the free branch.
                    mpLandSave->UnlockSpotByRunes(spotId);
                    // The runes paid and the site they opened are kept
                    // together: no later save of one alone splits them.
                    saveLandAndProfile();
                    refreshSpots(true);
                }
                hideSpoilerBubble();
            };
        }
    }
    EntityBubble* bubble = EntityBubble::createSpotBubble(record, side, callback, free, unlockedByRunes);
    if (!bubble)
        return;
    // Above or below the spot; where there is no room for it there, beside
    // it, on the side with the more room.
    const kiln::Vec2 world = mpMapNode->convertToWorldSpace(marker->second->getPosition());
    const kiln::Size size = bubble->getContentSize();
    // The space on the side where the bubble will stand: up to the top edge for a low spot, down
    // to the bottom edge for a high one.
    const float room = lowerHalf ? win.height - world.y : world.y;
    int placedSide = side;
    kiln::Vec2 at = world + kiln::Vec2(0, side == 4 ? 30.0f : -30.0f);
    // On a screen 768 high with a low spot at 300 the room is 468, so a bubble of up to 448 stays
    // above the spot and a taller one goes beside it.
    if (size.height > room - 20) {
        // The larger room across is right of a spot in the left half and
        // left of one in the right half: the bubble goes into it.
        const bool rightHasRoom = world.x < win.width / 2 && size.width < win.width - world.x - 20;
        // On a screen 1024 wide with the spot at 300, a bubble 500 wide is under the 704
        // available, so it goes right with its arrow on the left (1). One 720 wide does not fit
        // there and goes left (2).
        placedSide = rightHasRoom ? 1 : 2;
        at = world + (placedSide == 1 ? kiln::Vec2(50, 10) : kiln::Vec2(-50, -10));
    }
    bubble->SetArrowSide(placedSide, 0);
    bubble->setPosition(mpScene->convertToNodeSpace(at));
    // Whatever of it still reaches past an edge of the screen slides in,
    // its arrow sliding back along its side to stay on the spot.
    const kiln::Rect box = bubble->getBoundingBox();
    const kiln::Vec2 low = mpScene->convertToWorldSpace(box.origin);
    const kiln::Vec2 high = mpScene->convertToWorldSpace(box.origin + kiln::Vec2(box.size.width, box.size.height));
    // Gives the shift along one axis. With a length of 1000 and a margin of, say, 10, a box from
    // 700 to 1020 moves by -30. One from 20 to 1100 is too long to fit, so it moves only by -10:
    // its low edge stops at the margin and the far end stays outside.
    auto slide = [](float from, float to, float length) {
        if (to > length - kSpoilerScreenMargin)
            return std::max(length - kSpoilerScreenMargin - to, kSpoilerScreenMargin - from);
        if (from < kSpoilerScreenMargin)
            return kSpoilerScreenMargin - from;
        return 0.0f;
    };
    const kiln::Vec2 shift(slide(low.x, high.x, win.width), slide(low.y, high.y, win.height));
    const bool acrossTopOrBottom = placedSide == 3 || placedSide == 4;
    float arrowOffset = 0;
    if (shift.x != 0 || shift.y != 0) {
        // The arrow moves against the bubble: if the bubble slides 30 to the left, the arrow goes
        // 30 to the right. Only the shift along the arrow's side counts.
        arrowOffset = acrossTopOrBottom ? -shift.x : -shift.y;
        bubble->SetArrowSide(placedSide, arrowOffset);
        bubble->setPosition(mpScene->convertToNodeSpace(at + shift));
    }
    // The bubble joins the scene before its arrow is measured, since world coordinates are worked
    // out through the parents.
    mpScene->addChild(bubble, 199);
    // The arrow's point stands level with the spot along its side, whatever
    // the bubble's frame makes of the offsets above (a bubble beside the
    // spot is placed 10 points off it).
    const kiln::Vec2 tip = arrowTipOf(bubble, placedSide);
    // With the spot at x 400 and the tip at 390 the difference is 10, which is added to the offset
    // already set. Half a point or less is left as it is.
    const float off = acrossTopOrBottom ? world.x - tip.x : world.y - tip.y;
    if (std::abs(off) > 0.5f)
        bubble->SetArrowSide(placedSide, arrowOffset + off);
    // Recorded before the bubble opens, so a second tap during the delay already finds it and
    // closes it.
    mpSpoilerBubble = bubble;
    miSpoilerSpotId = spotId;
    kiln::Vector<kiln::FiniteTimeAction*> steps;
    // A bubble that replaces another waits 0.2 seconds, while the old one is fading.
    if (shownBefore)
        steps.pushBack(kiln::DelayTime::create(0.2f));
    const int sound = record->SpotValue2;
    // The bare bubble pointer holds because hideSpoilerBubble stops this action by its tag before
    // it lets the bubble go.
    steps.pushBack(kiln::CallFunc::create([bubble, sound] {
        if (sound > 0)
            MWScene::PlayGameSound(sound, false);
        bubble->show();
        dispatchEvent(new ORVEvent("VillageSpoilerShown", kORVEventVillageSpoilerShown));
    }));
    kiln::Action* open = kiln::Sequence::create(steps);
    open->setTag(kLandSpoilerActionTag);
    // Must run on the map node, as that is where hideSpoilerBubble looks for the tag.
    mpMapNode->runAction(open);
}
