// The profile's money and progression: gold and runes, experience and levels
// with their promotions, influence and the experience bonus, spending, tools,
// entity limits and the kingdom's stock.
//
// Every balance is summed in 64 bits and kept within its field's range: a
// stored gold or rune count never wraps, influence never goes below 0 or past
// 2^32-1, and the experience pool never wraps.
#include "Profile/Profile.h"
#include "Profile/ProfileHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/PromoDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Social/GameCenterManager.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Time/TimeManager.h"
#include "UI/TopBar.h"
#include "kiln/base/Log.h"

namespace {

constexpr const char* kExperienceLeaderboard = "mw2.leaderboard.experience";
constexpr const char* kDistanceLeaderboard = "mw2.leaderboard.distance";
// Tag of the boost's timed event. IsXPBonusBoostActive and AddXPBonusTime must use the same tag,
// or added time would never count as an active boost.
constexpr uint64_t kXPBonusBoostTag = 8;

using ProfileHelpers::store;

// Narrows a 64-bit sum by saturating: 2147483647 + 1 stays 2147483647 where plain int arithmetic
// would overflow. Callers widen one operand first, since clamping after an int addition would be
// too late.
int clampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

// The unsigned counterpart: a debit larger than the balance ends at 0, so 3 - 5 gives 0 rather
// than wrapping to 4294967294.
uint32_t clampToUint(int64_t value)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
}

// The analytics pair of a gain or a loss: once by village, once by reason.
void logCurrencyChange(const char* gained, const char* spent, int gainKind, int spendKind, int64_t amount,
                       int village, const std::string& reason)
{
    // A zero change is neither a gain nor a loss, so it leaves no analytics entry.
    if (amount == 0)
        return;
    const bool gain = amount > 0;
    // Logged sizes are positive, with the direction carried by the event name and kind. Negating
    // in 64 bits also covers the lowest int value, which has no positive int counterpart.
    const int64_t size = gain ? amount : -amount;
    FuseboxxHelper::Log(gain ? gained : spent, "Village ID", gain ? gainKind : spendKind,
                        new FuseboxxCurrencySpentData{size}, static_cast<float>(village));
    FuseboxxHelper::Log(gain ? gained : spent, "Target area", reason, gain ? gainKind : spendKind,
                        new FuseboxxCurrencySpentData{size});
}

// Compares two promotions by content, ignoring order and the -1 entries: {5, -1, 3} equals {3, 5}.
// Repeats still count, so {3, 3} differs from {3}. An id that moves from the on list to the off
// list makes them differ. Both pointers must be non-null.
bool sameOfferLists(const PromoDefinition* a, const PromoDefinition* b)
{
    auto cleaned = [](const PromoDefinition* p) {
        std::vector<int> on, off;
        for (int id : p->onList)
            if (id != -1)
                on.push_back(id);
        for (int id : p->offList)
            if (id != -1)
                off.push_back(id);
        std::sort(on.begin(), on.end());
        std::sort(off.begin(), off.end());
        return std::make_pair(on, off);
    };
    return cleaned(a) == cleaned(b);
}

// Appends the ids touched by moving from one promotion to the next, covering what the new one
// switches and what the old one had switched. Nothing is added when there is no new promotion or
// when its lists match the old ones. The output may hold duplicates and -1 entries, so readers
// must tolerate both.
void gatherPromotion(const PromoDefinition* now, const PromoDefinition* before, std::vector<int>& out)
{
    if (!now)
        return;
    if (before && sameOfferLists(now, before))
        return;
    out.insert(out.end(), now->onList.begin(), now->onList.end());
    out.insert(out.end(), now->offList.begin(), now->offList.end());
    if (before) {
        out.insert(out.end(), before->onList.begin(), before->onList.end());
        out.insert(out.end(), before->offList.begin(), before->offList.end());
    }
}

// The running scene's top bar shows the new balance.
void refreshTopBar(int bits)
{
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(bits, true);
}

} // namespace

// ---- Gold and runes

Profile::OutsideBoardCredit::OutsideBoardCredit(Profile& profile)
    : mProfile(profile), mOutermost(profile.OutsideCreditDepth == 0),
      mGold(profile.GetCurrencyAmount(CurrencyGold)), mRunes(profile.GetCurrencyAmount(CurrencyRunes)),
      mTools(profile.ToolMap)
{
    // mOutermost was worked out in the initialiser list, before this increment. Counting first
    // would leave no guard outermost, and no credit would be recorded.
    ++mProfile.OutsideCreditDepth;
}

// Only the outermost guard records the difference since its construction. If an outer guard starts
// at 100 gold and a nested one covers a gain of 50, the nested guard records nothing and the outer
// one sees 100 against 150, so the 50 is counted once.
Profile::OutsideBoardCredit::~OutsideBoardCredit()
{
    --mProfile.OutsideCreditDepth;
    if (!mOutermost)
        return;
    const PurseCredit credit =
        PurseCredit::Between(mGold, mRunes, mTools, mProfile.GetCurrencyAmount(CurrencyGold),
                             mProfile.GetCurrencyAmount(CurrencyRunes), mProfile.ToolMap);
    if (!credit.empty())
        mProfile.CreditedSinceBoardSnapshot.add(credit);
}

// Gold and runes include their pending changes, so the result can differ from the stored field.
// Influence above 2147483647 reads as 2147483647 because the return type is int. A type without a
// balance here, such as CurrencyXPBonusTime, gives 0.
int Profile::GetCurrencyAmount(int type) const
{
    switch (type) {
    case CurrencyGold:
        return clampToInt(int64_t{Gold} + PendingGoldChange);
    case CurrencyRunes:
        return clampToInt(int64_t{Runes} + PendingRunesChange);
    case CurrencyInfluence:
        return clampToInt(Influence);
    default:
        return 0;
    }
}

void Profile::AddCurrency(int type, int amount, const std::string& reason)
{
    switch (type) {
    case CurrencyGold:
        AddGold(amount, reason);
        break;
    case CurrencyRunes:
        AddRunes(amount, reason);
        break;
    case CurrencyInfluence:
        AddInfluence(amount, false, reason);
        break;
    case CurrencyXPBonusTime:
        AddXPBonusTime(amount);
        break;
    default:
        break;
    }
}

// Handles gains and losses alike, but only a gain raises the achievement event. The event and the
// analytics pair go out before the balance is stored, and they carry the requested amount even if
// the sum is then clamped.
void Profile::AddGold(int amount, const std::string& reason)
{
    if (amount > 0)
        dispatchEvent(new ORVEvent("Achievement event new money value increased",
                                   kORVAchievementEventMoneyValueIncreased, new ORVEventData<int>(amount)));
    logCurrencyChange("Gold gained", "Gold spent", 53, 50, amount, CurrentVillage, reason);
    SetGold(clampToInt(int64_t{Gold} + amount));
}

void Profile::SetGold(int gold)
{
    Gold = gold;
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        fuseboxx->RegisterCurrency(3, Gold);
    // The flag latches: once gold has been non-zero, spending back to 0 keeps it unlocked.
    GoldUnlocked = GoldUnlocked || Gold != 0;
}

// Follows the same sequence as AddGold, with the stored total and its change event left to
// SetRunes.
void Profile::AddRunes(int amount, const std::string& reason)
{
    if (amount > 0)
        dispatchEvent(new ORVEvent("Achievement event runes value increased",
                                   kORVAchievementEventRunesValueIncreased, new ORVEventData<int>(amount)));
    logCurrencyChange("Runes gained", "Runes spent", 54, 51, amount, CurrentVillage, reason);
    SetRunes(clampToInt(int64_t{Runes} + amount));
}

void Profile::SetRunes(int runes)
{
    Runes = runes;
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        fuseboxx->RegisterCurrency(1, Runes);
    RunesUnlocked = RunesUnlocked || Runes != 0;
    dispatchEvent(new ORVEvent("Rune total changed", kORVEventRuneTotalChanged));
}

// ---- Experience and levels

void Profile::GainExperience(uint32_t amount)
{
    if (!CurrentVillageDefinition || !CurrentVillageDefinition->GetRules() ||
        !CurrentVillageDefinition->GetRules()->GrantsExperience)
        return;
    // The gain waits in the pool. AddExperienceFromPool later moves it into ExpCurrent in steps,
    // and levels are gained there.
    ExpPool = clampToUint(int64_t{ExpPool} + amount);
    // The room left is tested before adding, because an unsigned 64-bit sum would wrap silently.
    // The lifetime total stops at its maximum instead.
    ExpTotal = ExpTotal > std::numeric_limits<uint64_t>::max() - amount ? std::numeric_limits<uint64_t>::max()
                                                                         : ExpTotal + amount;
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventGainedExperience", kORVEventGainedExperience,
                               new ORVEventData<long long>(static_cast<long long>(ExpTotal))));
    ReportExperienceScore();
}

// Moves one portion of the pool into the current experience and reports the outcome: 0 for an
// empty pool, 1 for a plain move, 2 for a level gained, 3 when the village's rules grant no
// experience. At most one level is gained per call, so a large pool needs repeated calls. Without
// a village or rules the move still goes ahead, unlike in GainExperience.
int Profile::AddExperienceFromPool(float step)
{
    if (CurrentVillageDefinition && CurrentVillageDefinition->GetRules() &&
        !CurrentVillageDefinition->GetRules()->GrantsExperience)
        return 3;
    if (ExpPool == 0)
        return 0;
    // Worked out in double so that a huge pool or step cannot overflow the cast.
    const double wanted = static_cast<double>(ExpPool) * 10.0 * std::fabs(static_cast<double>(step));
    // The portion is ten times the step's size, as a fraction of the pool. With 1000 in the pool,
    // a step of 0.05 moves 500, while 0.1 or more, or a non-finite step, moves all of it.
    uint32_t amount = std::isfinite(wanted) && wanted < static_cast<double>(ExpPool) ? static_cast<uint32_t>(wanted)
                                                                                     : ExpPool;
    // Moves at least 1 so that a small pool still drains: 3 in the pool with a step of 0.01 works
    // out as 0.3, which truncates to 0. The empty-pool return above keeps the clamp's bounds in
    // order.
    amount = std::clamp<uint32_t>(amount, 1, ExpPool);
    ExpPool -= amount;
    ExpCurrent = clampToUint(int64_t{ExpCurrent} + amount);
    // A threshold of 0 means none has been set, and must not count as a level reached.
    if (ExpCurrent < ExpNextLevel || ExpNextLevel == 0)
        return 1;
    // Returns the overshoot to the pool so that it counts towards the following level. With 80
    // held, 50 moved and a threshold of 100, 30 goes back and ExpCurrent rests at 100. This has to
    // happen before UpdateLevelThresholds replaces ExpNextLevel.
    ExpPool = clampToUint(int64_t{ExpPool} + (ExpCurrent - ExpNextLevel));
    ExpCurrent = ExpNextLevel;
    ++Level;
    UpdateLevelThresholds();
    int rewardAmount = 0;
    int rewardCurrency = 0;
    // The reward belongs to the level just reached, as Level has already been raised. Without a
    // level table the amount stays 0.
    if (store() && store()->GetLevelCount() > 0) {
        rewardAmount = store()->GetLevelRewardAmount(Level);
        rewardCurrency = store()->GetLevelRewardCurrency(Level);
    }
    AddCurrency(rewardCurrency, rewardAmount, "level up");
    applyLevelPromotions();
    FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(rewardCurrency), 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kLevelUp, rewardAmount));
    return 2;
}

// Compares the promotions of the new level with those remembered from the last run, refreshes the
// offers affected by the difference, then remembers the new pair. It reads Level, so it must run
// after the level is raised. Without definitions it returns before touching the remembered
// promotions.
void Profile::applyLevelPromotions()
{
    DefinitionsManager* definitions = store();
    if (!definitions)
        return;
    for (const auto& [id, inApp] : definitions->GetInApps())
        inApp->enabledOverride = -1;
    PromoDefinition* global = definitions->GetGlobalLevelPromoDefinition(Level);
    PromoDefinition* village = definitions->GetPromoDefinition(LastActiveVillageID, Level - ActiveVillageLevelIncrease);
    std::vector<int> gathered;
    gatherPromotion(global, PreviousGlobalLevelPromo, gathered);
    gatherPromotion(village, PreviousLevelPromo, gathered);
    // The ids may include -1 or have no definition, hence the null test before reading the
    // category.
    auto anyOfCategory = [&](int category) {
        return std::any_of(gathered.begin(), gathered.end(), [&](int id) {
            const InAppDefinition* d = definitions->GetInAppDefinition(id);
            return d && d->category == category;
        });
    };
    if (anyOfCategory(4)) {
        RefreshDailyOffers(true);
        dispatchEvent(new ORVEvent("RefreshInAppButton", kORVEventRefreshInAppButton));
    }
    if (anyOfCategory(10))
        for (int id : gathered) {
            // The category is tested again on the active definition, which is a separate lookup
            // from the one in anyOfCategory. Only offers that pass here are forgotten as seen.
            const InAppDefinition* active = id >= 0 ? definitions->GetActiveInAppDefinition(id) : nullptr;
            if (active && active->category == 10)
                RemoveAlreadySeenSpecialOffer(id);
        }
    auto bringsSale = [&](const PromoDefinition* promo) {
        if (!promo)
            return false;
        return std::any_of(promo->onList.begin(), promo->onList.end(), [&](int id) {
            const InAppDefinition* active = definitions->GetActiveInAppDefinition(id);
            return active && active->sale >= 1;
        });
    };
    // This looks at the new promotions themselves, not at the gathered differences, so an
    // unchanged promotion with a sale sets the flag again. The flag is never cleared here.
    if (bringsSale(global) || bringsSale(village))
        HasNewSpecialOffers = true;
    // Stored last, because gatherPromotion needs the old pair above. A null is stored too, and
    // then the next promotion found counts as entirely new.
    PreviousGlobalLevelPromo = global;
    PreviousLevelPromo = village;
}

// Sets the start and end of the current level's experience span from the level table. Call it
// after Level changes. With no table, the previous thresholds stay in place.
void Profile::UpdateLevelThresholds()
{
    const DefinitionsManager* definitions = store();
    if (!definitions || definitions->GetLevelCount() == 0)
        return;
    // The village's level increase is discounted except for its first level: Level 12 with an
    // increase of 3 looks up row 10, while an increase of 0 or 1 leaves 12. Anything below 2 uses
    // level 1.
    int level = Level - std::max(0, ActiveVillageLevelIncrease - 1);
    if (level < 2)
        level = 1;
    int64_t next = definitions->GetLevelExperience(level + 1);
    int64_t start = definitions->GetLevelExperience(level);
    // Equal figures for two successive levels would leave a span of zero width, so the table is
    // extended in a straight line by its last step. With 50 rows, a step of 1000 and a second-last
    // figure of 40000, level 49 runs from 41000 to 42000 and level 50 from 42000 to 43000.
    if (next == start) {
        const int64_t rows = definitions->GetLevelCount();
        const int64_t increase = definitions->GetLastLevelExperienceStep();
        const int64_t base = definitions->GetSecondLastLevelExperience();
        start = base + increase * (int64_t{level} + 2 - rows);
        next = start + increase;
    }
    ExpNextLevel = clampToUint(next);
    ExpLevelStart = clampToInt(start);
}

void Profile::ReportExperienceScore() const
{
    if (GameCenterManager::IsEnabled())
        GameCenterManager::getInstance()->reportScore(kExperienceLeaderboard, static_cast<long long>(ExpTotal));
}

void Profile::ReportDistanceScore() const
{
    if (GameCenterManager::IsEnabled())
        GameCenterManager::getInstance()->reportScore(kDistanceLeaderboard, static_cast<long long>(TotalDistanceTraced));
}

// Removes the first match only, and an id that is not in the list is ignored.
void Profile::RemoveAlreadySeenSpecialOffer(int id)
{
    const auto it = std::find(AlreadySeenSpecialOffers.begin(), AlreadySeenSpecialOffers.end(), id);
    if (it != AlreadySeenSpecialOffers.end())
        AlreadySeenSpecialOffers.erase(it);
}

// ---- Influence, experience bonus and boosts

void Profile::AddInfluence(int amount, bool delayed, const std::string& reason)
{
    addInfluenceWide(amount, delayed, reason);
}

// Takes 64 bits because a flushed delayed amount can reach 2^32-1, which an int cannot hold.
// Spending arrives here as a negative amount.
void Profile::addInfluenceWide(int64_t amount, bool delayed, const std::string& reason)
{
    // A delayed amount is only parked. Analytics, unlocking and the change event wait until
    // FlushDelayedInfluence sends it through the normal path.
    if (delayed) {
        DelayedInfluence = clampToUint(int64_t{DelayedInfluence} + amount);
        return;
    }
    logCurrencyChange("Influence gained", "Influence spent", 55, 52, amount, CurrentVillage, reason);
    Influence = clampToUint(int64_t{Influence} + amount);
    // Unlocked before the village is told: it unlocks nothing while the flag
    // is clear, so the first gain would otherwise leave what it allows locked.
    InfluenceUnlocked = InfluenceUnlocked || Influence != 0;
    // MaxInfluence is a high-water mark that spending does not lower. With a mark of 500, dropping
    // to 300 and regaining 100 unlocks nothing, since 400 is still below the mark.
    if (Influence > MaxInfluence) {
        MaxInfluence = Influence;
        if (CurrentVillageDefinition)
            CurrentVillageDefinition->UnlockEntitiesByInfluence(true);
    }
    if (amount != 0)
        dispatchEvent(new ORVEvent("influenceGained", kORVEventInfluenceChanged,
                                   new ORVEventData<int>(clampToInt(amount))));
}

bool Profile::FlushDelayedInfluence()
{
    if (DelayedInfluence == 0)
        return false;
    const int64_t amount = DelayedInfluence;
    // Cleared before the amount is applied, so a listener that flushes again during the resulting
    // event finds nothing left to add twice.
    DelayedInfluence = 0;
    addInfluenceWide(amount, false, "");
    return true;
}

void Profile::AddExperienceBonus(double fraction)
{
    ExperienceBonus += fraction;
    // Listeners get a whole percentage without the timed boost, so a bonus of 0.25 is sent as 25.
    // The cast drops any fraction.
    dispatchEvent(new ORVEvent("BonusExperienceValueChanged", kORVEventBonusExperienceValueChanged,
                               new ORVEventData<int>(static_cast<int>(GetExperienceBonus(false) * 100.0))));
}

// The setting is a percentage per friend: 5 friends at 2.0 give 0.1. It is 0 without definitions.
double Profile::GetFriendsExperienceBonus() const
{
    const float perFriend = store() ? store()->friend_xp_bonus : 0.0f;
    return static_cast<double>(static_cast<float>(FriendList.size()) * perFriend / 10.0f / 10.0f);
}

double Profile::GetExperienceBonus(bool withBoost) const
{
    double total = ExperienceBonus;
    if (ShowLeaderboardsIcon && store() && store()->serverFeaturesEnabled)
        total += GetFriendsExperienceBonus();
    // Doubles the full multiplier, not just the bonus. A bonus of 0.25 means 1.25 times, and the
    // boost gives 0.25 * 2 + 1 = 1.5, which means 2.5 times. With no bonus at all the boost alone
    // yields 1.0.
    if (withBoost && IsXPBonusBoostActive())
        total = total * 2.0 + 1.0;
    return total;
}

bool Profile::IsXPBonusBoostActive() const
{
    const TimeManager* time = TimeManager::getInstance();
    return time && time->IsEventRunning(kXPBonusBoostTag);
}

// Extends the boost by replacing its event: 600 seconds left plus 300 new ones start a single
// event of 900. Without a time manager the seconds are logged and lost.
void Profile::AddXPBonusTime(int seconds)
{
    TimeManager* time = TimeManager::getInstance();
    if (!time) {
        kiln::log("Profile::AddXPBonusTime: no time manager, %d seconds dropped", seconds);
        return;
    }
    int64_t remaining = 0;
    if (time->IsEventRunning(kXPBonusBoostTag)) {
        // The remaining time must be read before the event is removed. A finished event is removed
        // as well, but adds no time.
        remaining = static_cast<int64_t>(time->GetRemainingTime(kXPBonusBoostTag));
        time->RemoveEvent(kXPBonusBoostTag);
    } else if (time->IsEventFinished(kXPBonusBoostTag)) {
        time->RemoveEvent(kXPBonusBoostTag);
    }
    const int64_t total = int64_t{seconds} + remaining;
    // A negative amount that uses up the remaining time ends the boost, because the old event is
    // already gone and no new one starts.
    if (total <= 0)
        return;
    time->StartEvent(total, kXPBonusBoostTag, false);
    time->Save(false);
}

// ---- Spending, tools, limits and the kingdom

bool Profile::SpendCurrency(int type, int amount, const std::string& reason)
{
    // The balance is summed in 64 bits and counts pending changes, but the deduction is made from
    // the stored field. With 100 gold stored and 50 pending, spending 120 succeeds and stores -20,
    // while GetCurrencyAmount reports 30. A type not listed has a balance of 0, so a positive
    // price is refused.
    int64_t balance = 0;
    switch (type) {
    case CurrencyGold:
        balance = int64_t{Gold} + PendingGoldChange;
        break;
    case CurrencyRunes:
        balance = int64_t{Runes} + PendingRunesChange;
        break;
    case CurrencyInfluence:
        balance = Influence;
        break;
    default:
        break;
    }
    if (balance < amount)
        return false;
    switch (type) {
    case CurrencyInfluence:
        // The amount is widened before it is negated, since negating the lowest int value would
        // overflow.
        addInfluenceWide(-int64_t{amount}, false, reason);
        refreshTopBar(0x40);
        break;
    case CurrencyRunes:
        AddRunes(clampToInt(-int64_t{amount}), reason);
        refreshTopBar(0x20);
        break;
    case CurrencyGold:
        AddGold(clampToInt(-int64_t{amount}), reason);
        refreshTopBar(1);
        break;
    default:
        break;
    }
    return true;
}

bool Profile::SpendCurrencyForEntity(const BaseEntity* entity, int amount, const std::string& reason)
{
    return entity && SpendCurrency(entity->priceCurrency, amount, reason);
}

// Price currencies outside 1 to 3 count as having no balance, as does a null entity.
int Profile::GetCurrencyAmountForEntity(const BaseEntity* entity) const
{
    if (!entity || entity->priceCurrency < 1 || entity->priceCurrency > 3)
        return 0;
    return GetCurrencyAmount(entity->priceCurrency);
}

int Profile::GetToolCount(int tool) const
{
    const auto it = ToolMap.find(tool);
    return it == ToolMap.end() ? 0 : it->second;
}

int Profile::GetTotalToolCount() const
{
    int64_t sum = 0;
    for (const auto& [id, count] : ToolMap)
        sum += count;
    return clampToInt(sum);
}

void Profile::AddTools(int tool, int delta)
{
    auto [entry, inserted] = ToolMap.emplace(tool, delta);
    // A tool already held never drops below 0: holding 3 and adding -5 leaves 0.
    if (!inserted)
        entry->second = clampToInt(std::max<int64_t>(0, int64_t{entry->second} + delta));
    const EntityDefinition* definition = store() ? store()->GetEntityDefinition(tool) : nullptr;
    // The event carries the number just gathered, not the new total, and is not sent when tools
    // are used up.
    if (delta > 0 && definition && definition->IsUniqueTool())
        dispatchEvent(new ORVEvent("Unique tool gathered", kORVEventUniqueToolGathered,
                                   new ActionIntIntData(tool, delta)));
}

// A bonus counts only on top of a base limit entry. An entity without one has a limit of 0
// whatever its bonus, and a negative sum is also held at 0.
int Profile::GetEntityLimit(int entity) const
{
    const auto limit = EntityLimits.find(entity);
    if (limit == EntityLimits.end())
        return 0;
    const auto bonus = EntityLimitBonuses.find(entity);
    if (bonus == EntityLimitBonuses.end())
        return limit->second;
    return clampToInt(std::max<int64_t>(0, int64_t{limit->second} + bonus->second));
}

// Never lowers a limit: raising 5 to 3 keeps 5.
void Profile::RaiseEntityLimit(int entity, int limit)
{
    auto [entry, inserted] = EntityLimits.emplace(entity, limit);
    if (!inserted)
        entry->second = std::max(entry->second, limit);
}

void Profile::AddEntityLimitBonus(int entity, int delta)
{
    auto [entry, inserted] = EntityLimitBonuses.emplace(entity, std::max(0, delta));
    if (!inserted)
        entry->second = clampToInt(std::max<int64_t>(0, int64_t{entry->second} + delta));
    // Creates the base entry that GetEntityLimit requires before it looks at bonuses. An existing
    // limit is kept, since emplace does not overwrite.
    EntityLimits.emplace(entity, 0);
}

void Profile::AddEntityLimitBonusToAll(int delta)
{
    if (!store())
        return;
    for (const auto& [id, tool] : store()->GetTools())
        AddEntityLimitBonus(id, delta);
}

int Profile::GetKingdomResourceQuantity(int resource) const
{
    const auto it = KingdomResources.find(resource);
    if (it != KingdomResources.end())
        return it->second;
    // Resource 32 stands for the profile's influence unless the stock has its own entry for it.
    // Such an entry takes precedence, even when it holds 0.
    return resource == 32 ? clampToInt(Influence) : 0;
}

void Profile::AddKingdomResource(int resource, int delta, bool notify)
{
    const auto it = KingdomResources.find(resource);
    if (it == KingdomResources.end()) {
        // Mirrors GetKingdomResourceQuantity, where resource 32 without a stock entry is read from
        // influence. Using the influence methods keeps their analytics, unlocking and change
        // event, and the notify flag plays no part on this path.
        if (resource == 32) {
            if (delta <= 0)
                SpendCurrency(CurrencyInfluence, clampToInt(-int64_t{delta}), "decoration/castle shop");
            else
                addInfluenceWide(delta, false, "decoration/castle shop");
        } else {
            KingdomResources.emplace(resource, delta);
            if (notify)
                dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                                           new ResourceCountChangedData(resource, delta, 0)));
        }
    } else {
        const int before = it->second;
        it->second = clampToInt(int64_t{before} + delta);
        // Listeners receive the new count followed by the old one: 10 changed by -4 is sent as 6
        // and 10.
        if (notify)
            dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                                       new ResourceCountChangedData(resource, it->second, before)));
    }
    ResourcesCountInCurrentVillage = clampToInt(int64_t{ResourcesCountInCurrentVillage} + delta);
}

// Changes the stock entry alone, with no event, no routing to influence and no update of the
// current village's resource count. Use AddKingdomResource when those are needed.
void Profile::AddKingdomResourceQuantity(int resource, int delta)
{
    auto [entry, inserted] = KingdomResources.emplace(resource, delta);
    if (!inserted)
        entry->second = clampToInt(int64_t{entry->second} + delta);
}

// Takes the listed quantities without first comparing them with the stock. AreCastleNeedsMet makes
// that comparison for the next building. Resources without a definition are skipped.
void Profile::SpendCastleResources(const CastleEntityDefinition* castleEntity)
{
    if (!castleEntity || !store())
        return;
    for (const auto& [resource, quantity] : castleEntity->requiredResources)
        if (store()->GetResourceDefinition(resource))
            AddKingdomResource(resource, clampToInt(-int64_t{quantity}), true);
}

// A surplus counts as nothing needed: with 10 required, a stock of 4 gives 6 and a stock of 12
// gives 0.
int Profile::GetCastleResourceStillNeeded(int resource) const
{
    if (!NextKingdomBuilding)
        return 0;
    return clampToInt(std::max<int64_t>(0, int64_t{NextKingdomBuilding->GetRequiredResourceCount(resource)} -
                                               GetKingdomResourceQuantity(resource)));
}

// One requirement without a definition makes the whole answer false, whereas SpendCastleResources
// passes over it. A building that requires nothing is met at once, and a requirement for resource
// 32 can be covered by influence.
bool Profile::AreCastleNeedsMet() const
{
    if (!NextKingdomBuilding)
        return false;
    for (const auto& [resource, quantity] : NextKingdomBuilding->requiredResources) {
        if (!store() || !store()->GetResourceDefinition(resource))
            return false;
        if (GetKingdomResourceQuantity(resource) < quantity)
            return false;
    }
    return true;
}

// The history stays sorted and keeps repeats. The next building is updated last, so that it is
// chosen with this one already recorded.
void Profile::AddBuiltDecoration(int castleEntity)
{
    KingdomBuildingsHistory.push_back(castleEntity);
    std::sort(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end());
    UpdateNextKingdomBuilding();
}

int Profile::GetPortalWorkerPrice() const
{
    const EntityDefinition* worker = store() ? store()->GetEntityDefinition(2012) : nullptr;
    if (!worker)
        return 0;
    const int64_t divisor = store()->portal_worker_price_step;
    // Whole-number division raises the price by 1 for each full step of workers: with a step of 5,
    // 12 workers add 2. A step of 0 means no raise, which also avoids dividing by zero.
    const int64_t raise = divisor == 0 ? 0 : int64_t{WorkersFromPortalCount} / divisor;
    const int64_t price = int64_t{worker->GetPrice()} + raise;
    // The cap applies to the whole price, so it also limits a base price that is above it before
    // any raise.
    return clampToInt(std::min<int64_t>(price, store()->portal_worker_price_max));
}

std::string Profile::GetKingdomName() const
{
    return KingdomName.empty() ? GetDefaultKingdomName() : KingdomName;
}
