// The village scene's side of its portal: the map icon, the shop's popup,
// and the purchases of a portal worker and a tools booster.
#include "Village/VillageScene.h"

#include <climits>
#include <string>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Audio/AudioManager.h"
#include "Board/BonusDrop.h"
#include "Data/BoosterDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/PortalPopup.h"
#include "Profile/Profile.h"
#include "Village/VillagePopupData.h"
#include "UI/TopBar.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageSceneDocument.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Log.h"

namespace {

constexpr int kVillagePortalFreeWorkers = 31;
const char* const kVillagePortalDropSource = "bonus drop - village";

// Picks the top bar element to refresh after a purchase from the currency of its price. Runes and
// influence have their own elements; any other currency falls through to the coins.
int VillagePortalTopBarElement(int currency)
{
    return currency == CurrencyRunes ? TopBar::kRunesElement
           : currency == CurrencyInfluence ? TopBar::kInfluenceElement
                                           : TopBar::kCoinsElement;
}

} // namespace

void VillageScene::OpenPortalPopup()
{
    if (!mpVillage)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1);
    TryToAddPopup(PortalPopup::kPopupType, new VillagePopupData(0, mpVillage, false), true);
}

// Brings the portal's map icon in line with the profile and the village. It can run again and
// again: an icon already on the map is found by its tag and placed anew, not made twice. The slot
// must not be null.
void VillageScene::RefreshPortalIcon(const MapSlotDefinition* slot)
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!profile || !definitions || !mpVillage)
        return;
    // A portal left behind in a village the player has moved on from stays
    // shut.
    if (slot->GetCurrentEntityId() == VillageSceneDocument::kFormerPortalEntity || profile->LastActiveVillageID != mpVillage->GetId())
        return;
    const BoosterDefinition* booster = mpVillage->GetRolledToolsBooster();
    kiln::MenuItemSprite* icon = GetMapIcon(kPortalIconTag);
    // Nothing left to sell: the workers the portals give are all taken and
    // no booster is on offer.
    if (profile->WorkersFromPortalCount >= definitions->portal_worker_limit && !booster) {
        // An icon from an earlier refresh may still stand on the map, so it is taken down here.
        // With a limit of 5 and 5 workers taken it goes, unless a booster is rolled, which keeps
        // it up on its own.
        if (icon)
            icon->removeFromParent();
        return;
    }
    // portalHidden only holds back a new icon. One that is already on the map is still placed and
    // updated below.
    if (!icon && !mpVillage->portalHidden)
        icon = makeMapIcon(kPortalIconTag, "icon_portal.png", [this] { OpenPortalPopup(); });
    if (!icon)
        return;
    const EntityDefinition* worker = definitions->GetEntityDefinition(kPortalWorkerEntity);
    // The price comes from the profile and the currency from the entity, just as in
    // BuyPortalWorker, so the icon and the purchase judge by the same amount.
    const bool workerAffordable = worker && profile->GetCurrencyAmountForEntity(worker) >= profile->GetPortalWorkerPrice();
    const bool boosterAffordable = booster && profile->GetCurrencyAmount(booster->priceCurrency) >= booster->price;
    // The last argument is true as soon as one of the two offers can be paid for; they are never
    // added together.
    placeMapIcon(icon, slot, kiln::Vec2(0, -0.9f), workerAffordable || boosterAffordable);
}

// Takes the payment first and changes nothing else if it is refused. The count, the icons and the
// drop follow, and the save comes last so that it finds all of them in place.
void VillageScene::BuyPortalWorker(const EntityDefinition* worker)
{
    Profile* profile = Profile::getInstance();
    if (!profile || !mpVillage || !worker)
        return;
    // Read once, before the count below changes, so that the charge, the log line and the logged
    // event carry the same amount.
    const int price = profile->GetPortalWorkerPrice();
    // A tap that came after the balance ran short buys nothing.
    if (!profile->SpendCurrencyForEntity(worker, price, "worker store")) {
        kiln::log("VillageScene: portal worker refused, %d is not covered", price);
        return;
    }
    if (TopBar* bar = GetTopBar())
        bar->Refresh(VillagePortalTopBarElement(worker->priceCurrency), true);
    // The count stops at INT32_MAX, because one more step would overflow a signed integer.
    if (profile->WorkersFromPortalCount < INT32_MAX)
        ++profile->WorkersFromPortalCount;
    // The icon depends on the balance and on the worker count, so the refresh has to follow both
    // changes.
    RefreshMapIcons();
    // The worker steps out of the portal as a free worker to pick up; the
    // drop lies in the village's record until then.
    const MapSlotDefinition* portal = slotOfEntity(VillageSceneDocument::kPortalEntity);
    // Prefers the place where the portal is drawn, then the slot's own position. With no portal
    // slot at all the drop lands at zero, so a worker already paid for is still handed out.
    const kiln::Vec2 at = portal && portal->graphics ? portal->graphics->getPosition()
                          : portal                   ? portal->position
                                                     : kiln::Vec2::ZERO;
    SpawnBonusDrop(new BonusDropData(kBonusDropResource, 1, at, kVillagePortalDropSource, kVillagePortalFreeWorkers, 0));
    FuseboxxHelper::Log("Worker summoned", "Village ID", std::to_string(mpVillage->GetId()), 34,
                        new FuseboxxWorkerSummonedData{price});
    SaveShopPurchase();
}

// Charges for the booster, rolls the next offer, hands out the tools and saves at the end. The
// tools come from the definition looked up by id, so the new roll doesn't change what this
// purchase delivers.
void VillageScene::BuyToolsBooster(int boosterId)
{
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    BoosterDefinition* booster = definitions ? definitions->GetBoosterDefinition(boosterId) : nullptr;
    // Nothing is taken for tools that would have nowhere to go.
    if (!booster || !profile || !mpVillage)
        return;
    if (!profile->SpendCurrency(booster->priceCurrency, booster->price, "booster bought")) {
        kiln::log("VillageScene: tools booster %d refused, %d is not covered", boosterId, booster->price);
        return;
    }
    if (TopBar* bar = GetTopBar())
        bar->Refresh(VillagePortalTopBarElement(booster->priceCurrency), true);
    const BoosterDefinition* rolled = mpVillage->GetRolledToolsBooster();
    // Noted before the roll below replaces the offer, since the event at the end reports it.
    // Without a rolled booster the bought one's id stands in.
    const int rolledId = rolled ? rolled->id : booster->id;
    mpVillage->RollToolsBooster();
    for (const auto& [toolId, count] : booster->tools) {
        const EntityDefinition* tool = definitions->GetEntityDefinition(toolId);
        // Worked out before AddTools raises the count. With a limit of 10, 8 held and 3 in the
        // pack, 10 < 11 sets the flag. It only goes into the event: the tools are added in full
        // either way.
        const bool overMax = mpVillage->GetEntityLimit(toolId) < count + profile->GetToolCount(toolId);
        FuseboxxHelper::Log("Tools from booster", "Tool name", tool ? tool->nameKey : std::to_string(toolId), 47,
                            new FuseboxxToolBoosterData{overMax ? 1 : 0});
        profile->UnlockTool(toolId);
        profile->AddTools(toolId, count);
    }
    FuseboxxHelper::Log("Tools boosters", "Booster ID", std::to_string(rolledId), 47,
                        new FuseboxxToolBoosterData{booster->price});
    RefreshMapIcons();
    SaveShopPurchase();
}
