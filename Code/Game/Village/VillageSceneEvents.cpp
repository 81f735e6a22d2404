// The game events the village scene answers: purchases, the market,
// trade offers, painting, path switches, halting the map and the rest.
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "Data/EntityDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Shop/ShopMode.h"
#include "Social/StringIntData.h"
#include "Trade/TradeOffersPopup.h"
#include "Trade/TradeOffersPopupData.h"
#include "Trade/TradePort.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageSceneShared.h"
#include "Village/WalkerLaborOffice.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/math/Mat4.h"

// ---------------------------------------------------------------------------
// Events

bool VillageScene::PayForShopPurchase(const EntityDefinition* entity, bool withCurrency, const char* reason)
{
    // Nothing is granted that was not paid for: a purchase the balance or
    // the village's room no longer covers (a second tap on its way) is
    // dropped.
    if (!mpVillage || mpVillage->GetEntityCount(entity->id) >= mpVillage->GetEntityLimit(entity->id)) {
        // The count must still be below the limit, so that one more fits: with a limit of 5, a
        // count of 4 goes on to payment and a count of 5 ends here. A scene without a village is
        // refused too, so the code below can use mpVillage without asking again.
        kiln::log("VillageScene: %s purchase of %d refused, the village has no room for it", reason, entity->id);
        return false;
    }
    // A true result from either branch means the price has already been taken. The caller must
    // then grant the entity and must not charge for it again; after false nothing may be granted.
    if (withCurrency) {
        Profile* profile = Profile::getInstance();
        if (!profile || !profile->SpendCurrencyForEntity(entity, entity->GetPrice(), reason)) {
            kiln::log("VillageScene: %s purchase of %d refused, the price is not covered", reason, entity->id);
            return false;
        }
        return true;
    }
    // PayEntityPrice gives no result that is looked at here, so the village has to be asked first
    // whether it can afford the entity. The currency branch needs no such question, because its
    // spending call reports a refusal itself.
    if (!mpVillage->CanAffordEntity(entity)) {
        kiln::log("VillageScene: %s purchase of %d refused, the resources are not there", reason, entity->id);
        return false;
    }
    mpVillage->PayEntityPrice(entity);
    return true;
}

// Safe to call repeatedly: a port that is already started is left as it is, and a scene without a
// village or port does nothing.
void VillageScene::OpenTradePort()
{
    TradePort* port = mpVillage ? mpVillage->GetTradePort() : nullptr;
    if (port && !port->IsStarted())
        port->Start();
}

void VillageScene::OpenTradeOffers()
{
    TradePort* port = mpVillage ? mpVillage->GetTradePort() : nullptr;
    if (!port)
        return;
    PlayGameSound(1, false);
    // The popup's data gets the port and the address of the village's own quantities, not a copy
    // made here. Both must stay alive for as long as that data is used.
    TryToAddPopup(TradeOffersPopup::kType, new TradeOffersPopupData(port, &mpVillage->resourceQuantities), false);
}

// Runs in a fixed order: check, pay, grant, announce, save. Each early return comes before the
// reward, so a refused offer changes neither the stock nor the save. A null offer is refused as
// well, which lets callers pass on the result of a lookup directly.
void VillageScene::BuyTradeOffer(const TradeOfferDefinition* offer)
{
    Profile* profile = Profile::getInstance();
    TradePort* port = mpVillage ? mpVillage->GetTradePort() : nullptr;
    // The stock may have changed since the popup drew its rows: the price
    // is checked again before anything is paid.
    if (!offer || !profile || !port || !TradePort::CanPay(&mpVillage->resourceQuantities, offer)) {
        kiln::log("VillageScene: trade offer %d cannot be paid; nothing bought", offer ? offer->Id : -1);
        return;
    }
    // A resource price is taken by adding a negative amount, so a cost of 30 goes in as -30. A
    // currency price can still be turned down by the profile at this point, and the method then
    // leaves before anything is granted.
    if (offer->CostKind == TradePort::kVillageResourcePrice)
        mpVillage->AddResource(offer->CostId, -offer->CostAmount, true);
    else if (offer->CostKind == TradePort::kCurrencyPrice && !profile->SpendCurrency(offer->CostId, offer->CostAmount, "Trade port"))
        return;
    switch (offer->RewardKind) {
    case 1:
        profile->AddCurrency(offer->RewardId, offer->RewardAmount, "Trade port");
        // Currencies 2 and 3 have their own elements in the bar; any other id refreshes the coins.
        // The reward is already in the profile here, and a missing bar only skips the redraw.
        if (TopBar* bar = GetTopBar())
            bar->Refresh(offer->RewardId == 2   ? TopBar::kRunesElement
                         : offer->RewardId == 3 ? TopBar::kInfluenceElement
                                                : TopBar::kCoinsElement,
                         true);
        break;
    case 2:
        // This reward touches two owners: the unlock is recorded in the profile, while the amount
        // goes into the stock of the current village.
        profile->UnlockResource(offer->RewardId, false);
        mpVillage->AddResource(offer->RewardId, offer->RewardAmount, true);
        break;
    case 3:
        profile->UnlockTool(offer->RewardId);
        profile->AddTools(offer->RewardId, offer->RewardAmount);
        break;
    default:
        break;
    }
    // By now the price is paid and the reward granted in memory, so listeners see the finished
    // trade. The village id goes with the offer to tell whose trade it was. The payload takes a
    // non-const definition, hence the cast.
    dispatchEvent(new ORVEvent("Finish trade offer", kORVEventFinishTradeOffer,
                               new TradeOfferData(mpVillage->GetId(), const_cast<TradeOfferDefinition*>(offer))));
    SaveShopPurchase();
}

// A purchase can change both sides at once, such as gold in the profile and a resource in the
// village. Call this after the last of those changes, since a later one would not be part of this
// save.
void VillageScene::SaveShopPurchase()
{
    // The debit and the grant reach the saves together or not at all.
    villagescene::saveInOneTransaction([this] {
        // Each half is tested separately, so a missing profile does not keep the village from
        // being saved, nor the other way round.
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
        if (mpVillage)
            mpVillage->Save();
    });
}

void VillageScene::RegisterEventTypes()
{
    MWScene::RegisterEventTypes();
    // These are the event types the scene subscribes to, in no order that matters. A new case in
    // HandleEvent also needs its type registered, here or by the base class, or the dispatcher
    // will not deliver it to this scene.
    for (int type : {111, 112, 113, 114, 115, 116, 127, 128, 136, 144, 190, 195, 199, 228, 227, 229, 230, 231, 129, 240,
                     241, 252, 257, 269, 271, 274, 292, 293, 294, 302, 305, 306, 307, 308, 318, 286})
        addEventListener(this, type);
    // A closed village's tier played to its end (every challenge claimed).
    addEventListener(this, kORVEventRefreshEndlessChallengesInstructions);
}

bool VillageScene::HandleEvent(const ORVEvent* event)
{
    // The base class gets the first look, and what it reports as handled never reaches the switch.
    // A null event ends here too, so the cases below can use the pointer freely.
    if (MWScene::HandleEvent(event) || !event)
        return true;
    Profile* profile = Profile::getInstance();
    switch (event->GetType()) {
    case kORVEventPopupDestroyed:
        // The last popup gone once the challenges' lesson is over (its
        // almanac closed): the fields' lesson comes next.
        if (event->GetData() && !HasOpenPopups())
            if (TutorialManager* tutorial = TutorialManager::getInstance(); tutorial && tutorial->wasTutorialPlayed(42))
                tutorial->playOrQueueTutorial(this, 3);
        break;
    case kORVEventBuildingBoughtResources:
    case kORVEventBuildingBoughtGold: {
        // The payload may be missing, so it is tested before use, as in the other cases. Unlike
        // workers and tools, a building does not go through PayForShopPurchase here: the case only
        // starts build mode and tells it which kind of price was chosen.
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        if (EntityDefinition* building = data ? data->GetValue() : nullptr)
            StartBuildMode(building, event->GetType() == kORVEventBuildingBoughtGold);
        break;
    }
    case kORVEventBottomBarButtonStoppedPulsating:
        // The shops have stopped calling for the player: in the first
        // village the fields are what is left to do.
        if (mbEntered && mpVillage && mpVillage->GetId() == 1 && miMode == kNormalMode)
            if (BottomMenuBar* bar = GetBottomMenuBar(); bar && !bar->IsAnyShopButtonPulsating())
                if (TutorialManager* tutorial = TutorialManager::getInstance())
                    tutorial->playOrQueueTutorial(this, 4);
        break;
    case kORVEventWorkerBoughtResources:
    case kORVEventWorkerBoughtGold: {
        // Both worker events share this body, and the event type alone decides whether currency or
        // village resources pay.
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        EntityDefinition* worker = data ? data->GetValue() : nullptr;
        if (!worker || !mpVillage)
            break;
        // The portal's worker joins the kingdom, not the village's shop list.
        if (worker->id == kPortalWorkerEntity) {
            // The portal's worker is sold for currency only: the resource event for it falls
            // through to the break and changes nothing. PayForShopPurchase is skipped, so the
            // village's entity limit is not consulted here.
            if (event->GetType() == kORVEventWorkerBoughtGold)
                BuyPortalWorker(worker);
            break;
        }
        if (!PayForShopPurchase(worker, event->GetType() == kORVEventWorkerBoughtGold, "worker store"))
            break;
        // The price is paid from here on. The entity lists are rebuilt only after the unlocking
        // and the spawning, so that they are drawn from the new state, and the save comes last to
        // take in the profile's worker count as well.
        mpVillage->UnlockFollowingEntities(worker, true);
        SpawnWorker(worker);
        mpVillage->RefreshEntityLists();
        if (profile)
            profile->AddWorkers(worker->id, 1);
        if (TopBar* bar = GetTopBar())
            bar->Refresh(TopBar::kWorkersElement, true);
        SaveShopPurchase();
        break;
    }
    case kORVEventToolBought:
    case kORVEventToolBoughtGold: {
        const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>();
        EntityDefinition* tool = data ? data->GetValue() : nullptr;
        // The profile is required even when village resources pay, because bought tools are kept
        // there. Testing it before the payment means no price is taken for a tool that has nowhere
        // to go.
        if (!tool || !mpVillage || !profile)
            break;
        if (!PayForShopPurchase(tool, event->GetType() == kORVEventToolBoughtGold, "tool store"))
            break;
        profile->AddTools(tool->id, 1);
        SaveShopPurchase();
        break;
    }
    case kORVEventToolsBoosterBought:
        if (const auto* data = event->GetDataAs<ORVEventData<int>>())
            BuyToolsBooster(data->GetValue());
        break;
    case kORVEventResourceBought:
    case kORVEventResourceSold:
    case kORVEventSendResourceToCastle: {
        const auto* data = event->GetDataAs<ORVEventData<ResourceDefinition*>>();
        ResourceDefinition* resource = data ? data->GetValue() : nullptr;
        if (event->GetType() == kORVEventResourceBought)
            BuyMarketResource(resource);
        else if (event->GetType() == kORVEventResourceSold)
            SellMarketResource(resource);
        else
            SendResourceToCastle(resource);
        break;
    }
    case kORVEventNewTradeOffer:
        if (const auto* data = event->GetDataAs<TradeOfferData>())
            OnNewTradeOffer(TradePort::KnownOffer(data->mOffer), data->mValue);
        break;
    case kORVEventBuyTradeOffer: {
        const auto* data = event->GetDataAs<TradeOfferData>();
        // The event names the village it was meant for: an offer bought for village 2 is ignored
        // while village 1 is on the scene. The offer pointer is looked up through KnownOffer
        // rather than used directly.
        if (data && mpVillage && data->mValue == mpVillage->GetId())
            BuyTradeOffer(TradePort::KnownOffer(data->mOffer));
        break;
    }
    case kORVEventAdsAvailable:
        if (const auto* data = event->GetDataAs<AdAvailabilityData>())
            OnAdAvailability(data->mAvailable, data->mZone);
        break;
    case kORVEventSpawnAdReward:
        if (const auto* data = event->GetDataAs<ActionIntIntData>())
            SpawnAdReward(data->mFirst, data->mSecond);
        break;
    case kORVEventResourceCollectedFromBonus:
        if (mpLaborOffice)
            mpLaborOffice->UpdateWalkerCount();
        break;
    case kORVEventBuildingPainted: {
        const auto* painted = dynamic_cast<const ORVEventBuildingPainted*>(event);
        // A slot named by the event wins, and -1 falls back to the slot the scene remembered. With
        // miPaintSlotId at 7, an event for slot 12 paints 12 and an event with -1 paints 7.
        const int slotId = painted && painted->miSlotId != -1 ? painted->miSlotId : miPaintSlotId;
        // Cleared only after it was read above, and even if the cast failed, so a later event
        // without a slot cannot paint the old one again.
        miPaintSlotId = -1;
        if (painted)
            Paint(mLayout.GetSlot(slotId), painted->mPrimary, painted->mSecondary);
        break;
    }
    case kORVEventEnterRoyalQuestBoard:
        if (const auto* quest = event->GetDataAs<ActionStringIntData>())
            EnterRoyalQuestBoard(quest->mFirst, quest->mSecond);
        break;
    case kORVEventOpenRoyalQuests:
        if (const auto* quest = event->GetDataAs<ActionStringIntData>())
            TryToAddPopup(villagescene::kSocialBookPopupType, new StringIntData(quest->mFirst, quest->mSecond), false);
        break;
    case kORVEventVillageNameChanged:
        if (profile && mpVillage)
            SetSignpostText(profile->GetVillageName(mpVillage->GetId()));
        // A name the player chose is kept with the village at once: a game
        // ended now knows on its next launch that the village was named.
        if (const auto* named = event->GetDataAs<ActionIntBoolData>();
            named && named->mSecond && mpVillage && named->mFirst == mpVillage->GetId() && !mpVillage->villageRenamed) {
            // Reached only once per village: the flag was still false, the event's id is this
            // village's and its bool is set. Later renames still change the signpost above but do
            // not save again here.
            mpVillage->villageRenamed = true;
            mpVillage->Save();
        }
        break;
    case kORVEventEntityPriorityChanged:
        if (mpVillage)
            mpVillage->RefreshEntityLists();
        break;
    case kORVEventEnableEndlessChallengeTier:
    case kORVEventRuneTotalChanged:
        RefreshMapIcons();
        break;
    case kORVEventNotificationsBeingShown:
        SetNotificationsShowing(true);
        break;
    case kORVEventNoMoreNotifications:
        SetNotificationsShowing(false);
        break;
    case kORVEventEndOfVillageCancelled:
        SetNotificationsEnabled(true);
        break;
    case kORVEventChangedShopMode:
        if (const auto* mode = event->GetDataAs<ORVEventData<int>>(); mode && mode->GetValue() == kShopModeResourceMarket)
            RequestMarketTutorial();
        break;
    case kORVEventRefreshEndlessChallengesInstructions:
        OnEndlessTierFinished();
        break;
    case kORVEventInAppBought:
        if (mpVillage)
            mpVillage->iapBought = true;
        break;
    case kORVEventShopPopupClosed:
        // This differs from SaveShopPurchase in calling the scene's own Save rather than the
        // village's, again in one transaction with the profile.
        villagescene::saveInOneTransaction([this, profile] {
            if (profile)
                profile->SaveWithAchievements();
            Save();
        });
        break;
    case kORVEventHaltAnimations:
        HaltAnimations();
        break;
    case kORVEventResumeAnimations:
        ResumeAnimations();
        break;
    case kORVEventSwitchVillagePath:
    case kORVEventSwitchVillageStream:
    case kORVEventSwitchVillageTrail: {
        const auto* data = event->GetDataAs<ActionIntBoolData>();
        if (!data)
            break;
        if (event->GetType() == kORVEventSwitchVillagePath)
            SwitchPath(data->mFirst, data->mSecond);
        else if (event->GetType() == kORVEventSwitchVillageStream)
            SwitchStream(data->mFirst, data->mSecond);
        else
            SwitchTrail(data->mFirst, data->mSecond);
        break;
    }
    default:
        break;
    }
    // Events handled in the switch return false just like unknown ones; true comes only from the
    // check at the top.
    return false;
}

void VillageScene::HaltAnimations()
{
    // A second halt must do nothing, or another snapshot would be added while ResumeAnimations
    // takes away just one tag's worth.
    if (mbAnimationsHalted || !mpMap)
        return;
    mbAnimationsHalted = true;
    // The map stops where it is while a full-screen picture covers it.
    mpMap->pause();
    // Only the map's direct children are paused by this loop. ResumeAnimations walks the same list
    // and the same slots, so a change to either loop belongs in both.
    for (kiln::Node* child : mpMap->getChildren())
        child->pause();
    // A slot may have no graphics or graphics of another class; the cast gives null for both and
    // they are passed over.
    for (auto& [id, slot] : mLayout.slots)
        if (auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics))
            graphics->stopAnimation();
    // A picture of it stands in for the map, which then costs no drawing.
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Node* parent = mpMap->getParent();
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size visible = director->getVisibleSize();
    kiln::RenderTexture* target = parent ? kiln::RenderTexture::create(static_cast<int>(visible.width),
                                                                       static_cast<int>(visible.height))
                                         : nullptr;
    // Without a parent or a texture the map stays visible but paused. The halted flag is already
    // set, so ResumeAnimations still wakes everything.
    if (!target)
        return;
    kiln::Mat4 toTexture;
    // Shifts the visible area's corner to the texture's corner. With an origin of (0, 60), a world
    // point at (100, 200) is drawn at (100, 140), and placing the sprite at the origin later puts
    // it back at (100, 200).
    kiln::Mat4::createTranslation(-origin.x, -origin.y, 0, &toTexture);
    target->beginWithClear(0, 0, 0, 0);
    kiln::Mat4 transform;
    kiln::Mat4::multiply(toTexture, parent->getNodeToWorldTransform(), &transform);
    mpMap->visit(director->getRenderer(), transform, true);
    target->end();
    kiln::Sprite* snapshot = target->getSprite();
    // The sprite belongs to the render texture's node. This extra reference keeps it alive between
    // leaving that parent and being added to the scene, which holds its own; the release
    // afterwards balances it.
    snapshot->retain();
    snapshot->removeFromParentAndCleanup(false);
    // With the anchor in the corner, the position set next is the picture's lower left corner and
    // not its middle.
    snapshot->setAnchorPoint(kiln::Vec2::ZERO);
    snapshot->setPosition(origin);
    // The scene keeps no pointer to the picture, so this tag is how ResumeAnimations finds it
    // again.
    snapshot->setTag(kHaltedSnapshotTag);
    addChild(snapshot, mpMap->getLocalZOrder());
    snapshot->release();
    // The texture draws before the map is hidden from the frame's own pass.
    mpMap->setVisible(false);
}

void VillageScene::ResumeAnimations()
{
    // Does nothing unless a halt came before, so a stray resume event cannot restart animations
    // that were never stopped.
    if (!mbAnimationsHalted || !mpMap)
        return;
    mbAnimationsHalted = false;
    mpMap->resume();
    for (kiln::Node* child : mpMap->getChildren())
        child->resume();
    for (auto& [id, slot] : mLayout.slots)
        if (auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(slot->graphics))
            graphics->startAnimation();
    // Also right when no picture could be made: the map was never hidden then, and showing it
    // changes nothing.
    mpMap->setVisible(true);
    removeChildByTag(kHaltedSnapshotTag, true);
}
