// The kingdom map's village taxes: their timers, the exclamation when one
// falls due, and collecting it as a bonus drop.
#include "Kingdom/LandLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Board/BonusDrop.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/LandVillage.h"
#include "Profile/LandSave.h"
#include "Save/CloudSaveManager.h"
#include "Challenges/ChallengeManager.h"
#include "Notifications/PNManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Time/TimeManager.h"
#include "kiln/base/Log.h"

namespace {

// Gives null for a null record, for a missing definitions store and for a spot whose VillageId is
// -1, so callers need only one null test to pass over spots without a village.
VillageDefinition* landTaxVillage(const LandSpotDefinition* record)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    return record && store && record->VillageId != -1 ? store->GetVillageDefinition(record->VillageId) : nullptr;
}

} // namespace

// The land takes bits 48 to 63, the spot bits 32 to 47 and the kind the low 32, so land 2, spot 5
// gives 0x0002000500000000 with the kind added. The casts to uint16_t keep a negative id from
// spreading its sign over the other fields. onTimeEvent takes the tag apart by the same layout, so
// the two must change together.
uint64_t LandLayer::VillageTaxTag(int landId, int spotId, uint32_t kind)
{
    return (static_cast<uint64_t>(static_cast<uint16_t>(landId)) << 48) |
           (static_cast<uint64_t>(static_cast<uint16_t>(spotId)) << 32) | kind;
}

// The land sits in bits 32 to 47 here, where a village tag holds its spot, and the top 16 bits
// stay zero. The kind alone tells which layout a tag has.
uint64_t LandLayer::CastleTaxTag(int landId, uint32_t kind)
{
    return (static_cast<uint64_t>(static_cast<uint16_t>(landId)) << 32) | kind;
}

// Starts only the timers that are missing, so calling it again leaves a countdown under way as it
// is.
void LandLayer::initVillageTimers()
{
    TimeManager* time = TimeManager::getInstance();
    if (!time || !mpLandSave || !mpLand)
        return;
    for (const auto& [spotId, state] : mpLandSave->SpotsStates) {
        if (state != kSpotFinished && state != kSpotLeft)
            continue;
        VillageDefinition* village = landTaxVillage(spotRecord(spotId));
        if (!village || village->rewardInterval <= 0)
            continue;
        const uint64_t tax = VillageTaxTag(mpLand->Id, spotId, kVillageTaxKind);
        // The reminder is scheduled only along with a newly started tax timer; the second timer
        // has none of its own.
        if (!time->HasEvent(tax)) {
            time->StartEvent(village->rewardInterval, tax, false);
            scheduleBonusDropNotification(village->rewardInterval);
        }
        const uint64_t second = VillageTaxTag(mpLand->Id, spotId, kVillageTaxSecondKind);
        if (!time->HasEvent(second))
            time->StartEvent(village->rewardInterval, second, false);
    }
    time->Save(false);
}

// Unlike initVillageTimers, this drops whatever timers exist and starts both again from the full
// interval.
void LandLayer::restartVillageTimers(int spotId)
{
    TimeManager* time = TimeManager::getInstance();
    VillageDefinition* village = landTaxVillage(spotRecord(spotId));
    if (!time || !mpLand || !village || village->rewardInterval < 0)
        return;
    for (uint32_t kind : {kVillageTaxKind, kVillageTaxSecondKind}) {
        const uint64_t tag = VillageTaxTag(mpLand->Id, spotId, kind);
        time->RemoveEvent(tag);
        time->StartEvent(village->rewardInterval, tag, false);
    }
    time->Save(false);
    // Comes after the restart, so the search for the nearest tax already sees this village's new
    // countdown.
    scheduleBonusDropNotification(village->rewardInterval);
}

// Returns the delay it used. With seconds at 3600, one village at 1200.7 seconds left and the
// castle's timer not running, the delay is 1200.
int LandLayer::scheduleBonusDropNotification(int seconds)
{
    // Only running timers count: one that does not run must not make the
    // notification due at once.
    TimeManager* time = TimeManager::getInstance();
    int delay = seconds;
    if (time && mpLandSave && mpLand) {
        for (const auto& [spotId, state] : mpLandSave->SpotsStates) {
            const uint64_t tag = VillageTaxTag(mpLand->Id, spotId, kVillageTaxKind);
            if (time->IsEventRunning(tag))
                delay = std::min(delay, static_cast<int>(std::floor(time->GetRemainingTime(tag))));
        }
        const uint64_t castle = CastleTaxTag(mpLand->Id, kCastleTaxKind);
        if (time->IsEventRunning(castle))
            delay = std::min(delay, static_cast<int>(std::floor(time->GetRemainingTime(castle))));
    }
    // A timer in its last second rounds down to 0, which would make the reminder due now; the
    // delay then goes back to the full interval passed in.
    if (delay < 1)
        delay = seconds;
    // One reminder per land, at the nearest tax: the older one goes. The
    // player is not asked here; the options' switch decides.
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance(); notifications && mpLand) {
        // The castle's tag names the land's one reminder even when a village's tax is the nearest,
        // so the cancel finds the older one whichever tax it was for.
        const uint64_t tag = CastleTaxTag(mpLand->Id, kCastleTaxKind);
        notifications->cancelLocalNotification(tag);
        notifications->tryToScheduleVillageBonusDropNotification(
            static_cast<long>(TimeManager::GetCurrentTime() + delay), tag, false);
    }
    return delay;
}

// Answers true only for a tax of the land on show. The kind is tested before the land because the
// land's place in the tag depends on it.
bool LandLayer::onTimeEvent(uint64_t tag)
{
    const uint32_t kind = static_cast<uint32_t>(tag & 0xffffffffu);
    // The id goes through uint16_t to match the 16 bits kept in the tag. Without a land it is -1,
    // which no masked value from 0 to 65535 can equal.
    const int landId = mpLand ? static_cast<uint16_t>(mpLand->Id) : -1;
    if (kind == kVillageTaxKind && static_cast<int>((tag >> 48) & 0xffff) == landId) {
        onVillageBonusReady(static_cast<int>((tag >> 32) & 0xffff));
        refreshHintArrows();
        return true;
    }
    if (kind == kCastleTaxKind && static_cast<int>((tag >> 32) & 0xffff) == landId) {
        showTaxesSign();
        refreshHintArrows();
        return true;
    }
    return false;
}

void LandLayer::onVillageBonusReady(int spotId)
{
    auto it = mmVillages.find(spotId);
    if (it == mmVillages.end())
        return;
    // The mark is set even while decor is being placed; the status icon is merely hidden again
    // straight after.
    it->second->showExclamation();
    if (mbPlacingDecor == 1)
        it->second->hideStatusIcon();
    refreshHintArrows();
}

// The village must not be null. Its timers are cleared first and restarted only for a positive
// interval, so a village without one is left with no timers. The land is saved last, when the drop
// and the marks are settled.
void LandLayer::collectVillageTaxes(LandVillage* village)
{
    const int spotId = village->miId;
    VillageDefinition* definition = landTaxVillage(spotRecord(spotId));
    if (definition && Fuseboxx::IsEnabled())
        FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(definition->rewardCurrency),
                            41, FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kVillages,
                                                                      definition->rewardAmount));
    // The reward leaves as a drop on the map, kept in the land's save until it is collected.
    dropVillageTaxes(spotId);
    clearVillageTaxTimers(spotId);
    village->removeStatusIcon();
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    // The question mark may return only after the status icon was removed. A missing challenge
    // manager counts as no challenges.
    if (mbNoCaravanTask && definition &&
        (!challenges || challenges->GetChallengesCount(2, definition->GetId()) == 0))
        village->showQuestionMark();
    if (definition && definition->rewardInterval > 0)
        restartVillageTimers(spotId);
    refreshHintArrows();
    Save();
}

// The saved copy lives behind a unique_ptr, so its address holds when the list grows and can serve
// as the drop's key later. Without saving, the key stays null.
void LandLayer::addBonusDrop(const BonusDropData& data, bool save)
{
    BonusDropData* saved = nullptr;
    if (save && mpLandSave) {
        mpLandSave->BonusDrops.push_back(std::make_unique<BonusDropData>(data));
        saved = mpLandSave->BonusDrops.back().get();
    }
    spawnBonusDrop(saved, data);
}

// The saved pointer is only compared with the list's entries, not read through.
void LandLayer::spawnBonusDrop(BonusDropData* saved, const BonusDropData& data)
{
    auto* record = new BonusDropData(data);
    BonusDrop* drop = BonusDrop::create(nullptr, record, 1);
    if (!drop) {
        // A drop that cannot be shown is not kept either.
        if (saved && mpLandSave) {
            auto& drops = mpLandSave->BonusDrops;
            drops.erase(std::remove_if(drops.begin(), drops.end(), [saved](const auto& d) { return d.get() == saved; }),
                        drops.end());
        }
        return;
    }
    // A collected drop leaves the land's saved list.
    const BonusDropData collected = data;
    // The callback runs long after this method, so it holds its own copy of the data:
    // spawnSavedBonusDrops passes a reference into a list that is gone once it returns. The entry
    // is erased before the save, or the collected drop would be spawned again from it.
    drop->SetRemovedCallback([this, saved, collected](BonusDrop*) {
        if (mpLandSave && saved) {
            auto& drops = mpLandSave->BonusDrops;
            drops.erase(
                std::remove_if(drops.begin(), drops.end(), [saved](const auto& d) { return d.get() == saved; }),
                drops.end());
        }
        onBonusDropCollected(collected);
        saveLandAndProfile();
    });
    drop->setAnchorPoint(kiln::Vec2(0.5f, 0));
    drop->setPosition(data.position);
    mpBonusDropLayer->addChild(drop);
    drop->ChangeState(kBonusDropBounce);
}

void LandLayer::dropVillageTaxes(int spotId)
{
    VillageDefinition* village = landTaxVillage(spotRecord(spotId));
    auto node = mmVillages.find(spotId);
    if (!village || node == mmVillages.end())
        return;
    // Currency 1 gives gold and 2 gives runes; every other value falls to influence.
    const int type = village->rewardCurrency == 1   ? kBonusDropGold
                     : village->rewardCurrency == 2 ? kBonusDropRunes
                                                    : kBonusDropInfluence;
    addBonusDrop(BonusDropData(type, village->rewardAmount, node->second->getPosition(), "bonus drop - kingdom", 0, 0),
                 true);
}

void LandLayer::clearVillageTaxTimers(int spotId)
{
    TimeManager* time = TimeManager::getInstance();
    if (!time || !mpLand)
        return;
    time->RemoveEvent(VillageTaxTag(mpLand->Id, spotId, kVillageTaxKind));
    time->RemoveEvent(VillageTaxTag(mpLand->Id, spotId, kVillageTaxSecondKind));
    time->Save(false);
    // This is the village's own tag. The land's reminder runs under the castle's tag and is
    // replaced when restartVillageTimers schedules anew.
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance())
        notifications->cancelLocalNotification(VillageTaxTag(mpLand->Id, spotId, kVillageTaxKind));
    // The herald's notice of this village's taxes, if one waits, goes with
    // them; the other villages' notices stay.
    const LandSpotDefinition* record = spotRecord(spotId);
    if (PNManager* notices = PNManager::getInstance(); notices && record && record->VillageId != -1)
        if (const int position = notices->GetQueuedTaxesNotificationPosition(record->VillageId); position >= 1)
            notices->RemoveQueuedNotifications(PNManager::kHeraldVillageTaxes, position);
}

void LandLayer::spawnSavedBonusDrops()
{
    // A layer that already holds drops is left alone, or each saved drop would appear twice.
    if (!mpLandSave || !mpBonusDropLayer || !mpBonusDropLayer->getChildren().empty())
        return;
    std::vector<std::unique_ptr<BonusDropData>> saved;
    // The list is emptied first because addBonusDrop appends every drop to it again. Walking the
    // list itself would mean growing it during the loop and doubling its entries.
    saved.swap(mpLandSave->BonusDrops);
    for (const auto& data : saved)
        addBonusDrop(*data, true);
}
