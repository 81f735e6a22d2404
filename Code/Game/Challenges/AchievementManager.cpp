/*
 * Counts game events towards achievements and badges, completes those that reach their target and
 * stores the progress as a JSON document. Records are handed in through AddAchievement, then
 * BuildIndexes sorts them by type, category and badge group; progress finds records only through
 * the type index. HandleEvent translates each event into steps of numbered types, which
 * ApplyProgress runs on the matching records. A completed record posts an event that comes back to
 * HandleEvent, so one completion can advance others. Load fills records that are already present,
 * so the definitions have to be added before it.
 */
#include "Challenges/AchievementManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <rapidjson/document.h>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Board/Puzzle.h"
#include "Data/AchievementDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Social/GameCenterManager.h"
#include "Social/SocialManager.h"
#include "Challenges/ChallengeManager.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"

namespace {

AchievementManager* s_achievementManager = nullptr;

// The worker whose purchases do not count as hiring (the market's own).
constexpr int kAchievementManagerMarketWorker = 2012;

// A plain cast could wrap a large total to a negative number: 3000000000 comes out as 2147483647.
int achievementManagerClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The wildcard is on the caller's side: kAnyParameter reaches every record of the type, while any
// other value must equal the record's own parameter.
bool achievementManagerMatches(int parameter, const AchievementDefinition* record)
{
    return parameter == AchievementManager::kAnyParameter || parameter == record->parameter;
}

// Still taking progress: not done yet, or the highest tier of a badge group.
bool achievementManagerCounting(const AchievementDefinition* record)
{
    return !record->IsDone || (record->badge && record->IncreaseProgressAfterFinished);
}

// An int payload, or null.
const int* achievementManagerInt(const ORVEvent* event)
{
    const auto* data = event->GetDataAs<ORVEventData<int>>();
    return data ? &data->GetValue() : nullptr;
}

template <typename Pair>
const Pair* achievementManagerPair(const ORVEvent* event)
{
    return event->GetDataAs<Pair>();
}

} // namespace

AchievementManager* AchievementManager::getInstance()
{
    return s_achievementManager;
}

void AchievementManager::create()
{
    // A second call keeps the existing instance and its progress.
    if (!s_achievementManager)
        s_achievementManager = new AchievementManager();
}

void AchievementManager::destroy()
{
    // The pointer is cleared after the delete, so getInstance still returns the object while its
    // destructor runs.
    delete s_achievementManager;
    s_achievementManager = nullptr;
}

AchievementManager::AchievementManager()
{
    RegisterEventTypes();
}

AchievementManager::~AchievementManager()
{
    // mmAchievements owns the records; the other indexes hold the same pointers and must not
    // delete them.
    for (auto& [id, record] : mmAchievements)
        delete record;
}

void AchievementManager::RegisterEventTypes()
{
    // A new case in HandleEvent also needs its type number in this list, or the event is not
    // delivered for it.
    for (int type : {87, 91, 92, 95, 112, 115, 133, 135, 140, 142, 146, 148, 150, 151, 152, 153, 154, 155, 156, 157,
                     158, 159, 174, 175, 176, 177, 178, 179, 180, 182, 183, 184, 186, 187, 188, 189, 242, 255, 259, 302,
                     310, 311})
        addEventListener(this, type);
}

// ---- Building the index

bool AchievementManager::AddAchievement(AchievementDefinition* record)
{
    if (!record)
        return false;
    // Takes ownership in either case: a record whose id is already present is deleted here, so the
    // caller must not touch it after false. The indexes do not change until BuildIndexes runs.
    if (!mmAchievements.emplace(record->id, record).second) {
        delete record;
        return false;
    }
    return true;
}

void AchievementManager::BuildIndexes()
{
    // Cleared first, so that building again does not list records twice. Pointers handed out by
    // GetAchievementsInCategory do not survive this.
    mmAchievementsByType.clear();
    mmAchievementsByCategory.clear();
    mmBadgeGroups.clear();
    for (const auto& [id, record] : mmAchievements) {
        // The type index takes badges and achievements alike, because progress treats them the
        // same; the other two keep them apart for display.
        mmAchievementsByType[record->type].push_back(record);
        if (record->badge)
            mmBadgeGroups[record->badgeGroup].push_back(record);
        else
            mmAchievementsByCategory[record->category].push_back(record);
    }
    // Two fields change roles with the kind of record. Achievements are grouped by category and
    // ordered by badgeGroup, badges are grouped by badgeGroup and ordered by category, which is
    // their tier.
    for (auto& [category, records] : mmAchievementsByCategory)
        std::stable_sort(records.begin(), records.end(),
                         [](const auto* a, const auto* b) { return a->badgeGroup < b->badgeGroup; });
    for (auto& [group, tiers] : mmBadgeGroups)
        std::stable_sort(tiers.begin(), tiers.end(),
                         [](const auto* a, const auto* b) { return a->category < b->category; });
}

// ---- Queries

AchievementDefinition* AchievementManager::GetAchievementDefinition(int id) const
{
    const auto found = mmAchievements.find(id);
    return found == mmAchievements.end() ? nullptr : found->second;
}

// Points into the index instead of copying; null when no achievement has the category. Badges are
// not found here, whatever their category.
const std::vector<AchievementDefinition*>* AchievementManager::GetAchievementsInCategory(int category) const
{
    const auto found = mmAchievementsByCategory.find(category);
    return found == mmAchievementsByCategory.end() ? nullptr : &found->second;
}

// Group after group, each in rising tier order as BuildIndexes left it.
std::vector<AchievementDefinition*> AchievementManager::GetAllBadges() const
{
    std::vector<AchievementDefinition*> badges;
    for (const auto& [group, tiers] : mmBadgeGroups)
        badges.insert(badges.end(), tiers.begin(), tiers.end());
    return badges;
}

// A copy, so the caller may sort or change it without disturbing the index; empty for an unknown
// group.
std::vector<AchievementDefinition*> AchievementManager::GetBadgeGroup(int group) const
{
    const auto found = mmBadgeGroups.find(group);
    return found == mmBadgeGroups.end() ? std::vector<AchievementDefinition*>() : found->second;
}

int AchievementManager::GetBadgeGroupSize(int group) const
{
    const auto found = mmBadgeGroups.find(group);
    return found == mmBadgeGroups.end() ? 0 : static_cast<int>(found->second.size());
}

// Turns false only once RewardTaken is set on every finished achievement; OnRewardCollected relies
// on this to know when the last reward is gone.
bool AchievementManager::HasUncollectedAchievementReward() const
{
    return std::any_of(mmAchievements.begin(), mmAchievements.end(), [](const auto& entry) {
        return !entry.second->badge && entry.second->IsDone && !entry.second->RewardTaken;
    });
}

bool AchievementManager::HasUncollectedBadgeReward() const
{
    return std::any_of(mmAchievements.begin(), mmAchievements.end(), [](const auto& entry) {
        return entry.second->badge && entry.second->IsDone && !entry.second->RewardTaken;
    });
}

// ---- Progress

void AchievementManager::NormalProgressAchievement(AchievementType type, int parameter, int amount)
{
    ApplyProgress(type, [amount](AchievementDefinition* record) { return record->AddProgress(amount); }, parameter);
}

void AchievementManager::SetAchievementsToGivenScore(AchievementType type, int score, int parameter)
{
    ApplyProgress(type, [score](AchievementDefinition* record) { return record->SetProgress(score); }, parameter);
}

// The one path for progress from events: `step` changes the score and tells whether the target is
// met, and the rest is the same for adding and setting. A type without records is silently
// ignored.
void AchievementManager::ApplyProgress(AchievementType type, const ProgressStep& step, int parameter)
{
    const auto found = mmAchievementsByType.find(type);
    if (found == mmAchievementsByType.end())
        return;
    // The vectors never change after the index is built, so the events
    // posted on the way (and the steps they cause) cannot upset this walk.
    for (AchievementDefinition* record : found->second) {
        if (achievementManagerCounting(record)) {
            if (!achievementManagerMatches(parameter, record))
                continue;
            // The highest tier of a badge group goes on counting after it is done, so its step can
            // report success again. Only the change from not done to done may complete the record,
            // or its rewards log and events would repeat.
            const bool wasDone = record->IsDone;
            if (step(record) && !wasDone) {
                CompleteAchievement(record);
                kiln::log("Tutaj informuję o zakonczeniu achievementu");
            }
        } else if (!record->badge && !record->PopupShown) {
            // Finished but not yet announced: the id is put up for its popup again. The saved
            // document holds PopupShown but not this list, so after a load it has to be filled
            // anew.
            msCompletedAchievementsToShow.insert(record->id);
        }
    }
}

// Touches only records that still count, so a finished achievement keeps its score. Highscore is
// cleared on request, for values that may fall as well as rise.
void AchievementManager::ResetAchievementsProgress(AchievementType type, int parameter, bool alsoHighscore)
{
    const auto found = mmAchievementsByType.find(type);
    if (found == mmAchievementsByType.end())
        return;
    for (AchievementDefinition* record : found->second) {
        if (!achievementManagerCounting(record) || !achievementManagerMatches(parameter, record))
            continue;
        record->CurrentScore = 0;
        if (alsoHighscore)
            record->Highscore = 0;
    }
}

// Brings loaded progress into line with the present definitions. Achievements are checked against
// their targets again, and each badge tier is given the best score of the tier below it.
void AchievementManager::RevalidateAchievements()
{
    for (const auto& [category, records] : mmAchievementsByCategory)
        for (AchievementDefinition* record : records) {
            if (!record->IsDone) {
                // Adding 0 leaves the amount alone but lets the record judge its score again, so
                // one that already meets its target is completed now instead of at the next event.
                if (record->AddProgress(0))
                    CompleteAchievement(record);
            } else if (!record->PopupShown) {
                msCompletedAchievementsToShow.insert(record->id);
            }
        }
    for (const auto& [group, tiers] : mmBadgeGroups) {
        AchievementDefinition* previous = nullptr;
        for (AchievementDefinition* tier : tiers) {
            // Progress passes up the tiers: if tier 1 has a Highscore of 120, tier 2 is set to
            // 120. The first tier has none below it and gets 0.
            const int best = previous ? previous->Highscore : 0;
            if (!tier->IsDone) {
                if (tier->SetProgress(best)) {
                    CompleteAchievement(tier);
                    // Read after CompleteAchievement, because OnBadgeCompleted is what sets the
                    // flag on the top tier. If tier 3 was the top and tier 4 completes here, the
                    // flag moves to tier 4 and tier 3 stops counting.
                    if (previous && tier->IncreaseProgressAfterFinished && previous->IncreaseProgressAfterFinished)
                        previous->IncreaseProgressAfterFinished = false;
                }
            } else if (tier->IncreaseProgressAfterFinished) {
                tier->SetProgress(best);
            }
            // Taken after the tier's own update, so a score can travel through the whole group in
            // one pass.
            previous = tier;
        }
    }
}

// Sends the standing of all achievements again, changed or not; badges are not reported.
void AchievementManager::ReportAllAchievementsProgress()
{
    for (const auto& [id, record] : mmAchievements)
        if (!record->badge)
            AchievementProgressChanged(record);
}

void AchievementManager::AchievementProgressChanged(AchievementDefinition* record)
{
    if (!record || record->badge)
        return;
    // The record's own ratio: capped at 1, and a target of 0 reads as done
    // or not, never as a division by zero.
    const float progress = record->GetProgressRatio().first;
    kiln::log("AchievementManager::AchievementProgressChanged name:%s GAMECENTERID:%s id:%d progress:%f",
              record->nameKey.c_str(), record->gameCenterId.c_str(), record->id, static_cast<double>(progress));
    // A record without a game centre id is only logged.
    if (SocialManager::isAnySocialFrameworkAvailable() && !record->gameCenterId.empty())
        GameCenterManager::getInstance()->reportAchievementProgress(record->gameCenterId, progress);
}

void AchievementManager::CompleteAchievement(AchievementDefinition* record)
{
    if (!record)
        return;
    // The bookkeeping comes before the event, so its listeners find the popup list and the badge
    // flag already up to date.
    if (record->badge)
        OnBadgeCompleted(record);
    else
        OnAchievementCompleted(record);
    // HandleEvent goes by the type, not by the label. It receives this event too and, for an
    // achievement, advances type 1063, which can complete a further record before this call
    // returns.
    dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventSingleAchievementCompleted,
                               new ORVEventData<AchievementDefinition*>(record)));
}

void AchievementManager::OnAchievementCompleted(AchievementDefinition* record)
{
    msCompletedAchievementsToShow.insert(record->id);
    if (!mbFirstAchievementCompleted) {
        // The very first achievement opens almanac tab 3; mbFirstAchievementCompleted keeps this
        // from happening again.
        if (Profile* profile = Profile::getInstance())
            profile->SetAlmanacTabUnlocked(3, true, true);
        // Set before saving, because DocumentText writes it; otherwise a restart would open the
        // tab once more.
        mbFirstAchievementCompleted = true;
        SaveAll();
    }
    dispatchEvent(new ORVEvent("RefreshAchievements", kORVEventRefreshAchievements));
    const Profile* profile = Profile::getInstance();
    const int villages = profile ? profile->GetStartedVillagesCount() : 0;
    // Without a profile the log entry falls back to no villages and level 1.
    const int level = profile ? profile->Level : 1;
    FuseboxxHelper::Log("Achievement gained", "Achievement name", record->nameKey, 0,
                        new FuseboxxAchievementGainedData{villages, level});
    FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(record->rewardValue), 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kAchievement,
                                                              record->rewardAmount));
}

// Differs from an achievement in three ways: the top tier stays open for progress, the almanac tab
// is flagged each time, and every completion is saved instead of only the first.
void AchievementManager::OnBadgeCompleted(AchievementDefinition* record)
{
    std::vector<AchievementDefinition*> tiers = GetBadgeGroup(record->badgeGroup);
    std::stable_sort(tiers.begin(), tiers.end(), [](const auto* a, const auto* b) { return a->category < b->category; });
    // Only the last tier after sorting goes on counting. This must come before SaveAll, since the
    // flag is part of the saved document.
    if (!tiers.empty() && tiers.back() == record)
        record->IncreaseProgressAfterFinished = true;
    if (Profile* profile = Profile::getInstance())
        profile->SetAlmanacTabFlag(1, 2, true, true);
    SaveAll();
    dispatchEvent(new ORVEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged,
                               new ActionIntIntData(1, 2)));
    const Profile* profile = Profile::getInstance();
    const int villages = profile ? profile->GetStartedVillagesCount() : 0;
    const int level = profile ? profile->Level : 1;
    char name[256];
    // The tier is added to the name, so key `abc` with category 2 is logged as `abc 2`. A name too
    // long for the buffer is cut, not written past its end.
    std::snprintf(name, sizeof(name), "%s %i", record->nameKey.c_str(), record->category);
    FuseboxxHelper::Log("Badge completed", "Badge name and tier", name, 1,
                        new FuseboxxBadgeCompletedData{villages, level});
    FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(record->rewardValue), 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kBadge,
                                                              record->rewardAmount));
    if (!mbFirstBadgeCompleted) {
        if (Profile* owner = Profile::getInstance())
            owner->SetAlmanacTabUnlocked(1, true, true);
        // Saved a second time because the flag and the newly opened tab came after the first save.
        mbFirstBadgeCompleted = true;
        SaveAll();
    }
    dispatchEvent(new ORVEvent("RefreshBadges", kORVEventRefreshBadges));
}

void AchievementManager::OnRewardCollected(bool badges)
{
    // While another reward of the same kind is waiting, the tab keeps its flag. RewardTaken
    // therefore has to be set before the collected event is posted, or the reward just taken still
    // counts as waiting.
    if (badges ? HasUncollectedBadgeReward() : HasUncollectedAchievementReward())
        return;
    // The same tabs that the first badge (1) and the first achievement (3) open.
    const int tab = badges ? 1 : 3;
    if (Profile* profile = Profile::getInstance())
        profile->SetAlmanacTabFlag(tab, 2, false, true);
    // The achievements page saves what it collected itself.
    if (badges)
        SaveAll();
    dispatchEvent(new ORVEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged,
                               new ActionIntIntData(tab, 2)));
    dispatchEvent(new ORVEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar));
}

void AchievementManager::SaveAll()
{
    // With a profile, the saving goes through it; without one, just this document is written.
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
    else
        Save();
}

// ---- Events

void AchievementManager::OnPuzzlesCollected(const PuzzlesCollectedData& data)
{
    // Counting by definition first turns a chain into one step per kind: four pieces of one kind
    // and two of another give steps of 4 and 2, not six steps of 1.
    std::map<PuzzleDefinition*, int> counts;
    int onBackground = 0;
    int total = 0;
    for (const Puzzle* piece : data.mPuzzles) {
        PuzzleDefinition* definition = piece ? piece->GetDefinition() : nullptr;
        // Such a piece counts nowhere, not even in the total.
        if (!definition)
            continue;
        ++counts[definition];
        ++total;
        if (const Puzzle* under = piece->GetPartner()) {
            const PuzzleDefinition* linked = under->GetDefinition();
            // The partner's definition decides; when the partner has none, the piece's own is
            // asked instead.
            if ((linked && linked->IsBackgroundPiece()) || (!linked && definition->IsBackgroundPiece()))
                ++onBackground;
        }
    }
    if (data.mFlag2) {
        // A sea chain that does not start at the ship: only the catch counts.
        for (const auto& [definition, count] : counts)
            if (!definition->IsShip())
                NormalProgressAchievement(1058, definition->id, count);
        return;
    }
    // Runs even with a count of 0, which adds nothing but still lets the records of the type be
    // checked.
    NormalProgressAchievement(1055, kAnyParameter, onBackground);
    for (const auto& [definition, count] : counts) {
        // Ships are left out of the steps by kind but are already in `total`: a ship with five
        // fish gives 5 for the fish and 6 for the totals below.
        if (definition->IsShip())
            continue;
        const int id = definition->id;
        // One kind feeds several types, each matched by another property: its id, its group, its
        // board or its category. A record moves only if its parameter equals that property.
        NormalProgressAchievement(1009, id, count);
        NormalProgressAchievement(1011, definition->groupId, count);
        NormalProgressAchievement(1010, id, count);
        NormalProgressAchievement(1013, definition->boardType, count);
        NormalProgressAchievement(1049, definition->category, count);
        NormalProgressAchievement(1058, id, count);
        if (data.mFlag1)
            NormalProgressAchievement(1018, id, count);
        // Pieces with hit points also feed types 1057 and 1061, the two that a defeated pirate
        // advances by event.
        if (definition->HasHitPoints()) {
            NormalProgressAchievement(1057, id, count);
            NormalProgressAchievement(1061, kAnyParameter, count);
        }
    }
    NormalProgressAchievement(1012, kAnyParameter, total);
    NormalProgressAchievement(1014, kAnyParameter, total);
}

bool AchievementManager::HandleEvent(const ORVEvent* event)
{
    // Both stay null when the payload is of another kind, so the cases below test them before use.
    // They point into the event and must not be kept after this call.
    const int* value = achievementManagerInt(event);
    const auto* pair = achievementManagerPair<ORVEventPairData<int, int>>(event);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected:
        if (const auto* data = event->GetDataAs<PuzzlesCollectedData>())
            OnPuzzlesCollected(*data);
        break;
    case kORVEventPuzzlesMoveDone:
        // A move with mFlag1 set is not counted. Free moves arrive by their own event and add to
        // the same type 1047, with the board value in another field.
        if (const auto* data = event->GetDataAs<PuzzlesMoveDoneData>(); data && !data->mFlag1)
            NormalProgressAchievement(1047, data->mValue2, 1);
        break;
    case kORVEventPuzzlesFreeMoveDone:
        if (const auto* data = event->GetDataAs<PuzzleFreeMoveDoneData>())
            NormalProgressAchievement(1047, data->mValue1, 1);
        break;
    case kORVEventPuzzleChained:
        if (const auto* data = event->GetDataAs<PuzzleChainedData>(); data && data->mChainOfTwoOrMore)
            if (Profile* profile = Profile::getInstance()) {
                // Each chained step adds 2 to a running distance kept in the profile, and the
                // score is that distance in whole hundreds: 250 gives 2. It is set, not added,
                // because the profile already holds the sum.
                profile->TotalDistanceTraced += 2;
                SetAchievementsToGivenScore(1036, static_cast<int>(profile->TotalDistanceTraced / 100), kAnyParameter);
            }
        break;
    case kORVEventWorkerBoughtResources:
    case kORVEventWorkerBoughtGold: {
        // The buyer comes as an id or as a definition, depending on the payload. If it is neither,
        // -1 stays, which is not the market worker, so the purchase counts.
        int worker = value ? *value : -1;
        if (const auto* entity = event->GetDataAs<ORVEventData<EntityDefinition*>>(); entity && entity->GetValue())
            worker = entity->GetValue()->id;
        if (worker != kAchievementManagerMarketWorker)
            NormalProgressAchievement(1026, kAnyParameter, 1);
        break;
    }
    case kORVEventRunesCollectedFromTaxesOnKingdom:
        if (value)
            NormalProgressAchievement(1021, kAnyParameter, *value);
        break;
    case kORVEventPlayerLeveledUp:
        if (value)
            SetAchievementsToGivenScore(1044, *value, kAnyParameter);
        break;
    case kORVEventBuildModeEnded:
        // The kingdom's placing carries the castle part it built; a village's
        // build carries its building (no castle part: it counts nothing here).
        if (const auto* built = event->GetDataAs<ORVEventData<CastleEntityDefinition*>>())
            if (const CastleEntityDefinition* castle = built->GetValue(); castle && castle->hasFixedPrice)
                NormalProgressAchievement(1064, -1, 1);
        break;
    case kORVEventToolUsed:
        // These two count any use; the next two need a pair whose first value is a known entity.
        NormalProgressAchievement(1005, kAnyParameter, 1);
        NormalProgressAchievement(1006, kAnyParameter, 1);
        if (pair && definitions && definitions->GetEntityDefinition(pair->mFirst)) {
            NormalProgressAchievement(1007, pair->mFirst, 1);
            NormalProgressAchievement(1029, pair->mSecond, 1);
        }
        break;
    case kORVEventPuzzleWasUnlocked:
        // The id must lead to a definition marked as discoverable; other unlocked pieces do not
        // count.
        if (const PuzzleDefinition* puzzle = value && definitions ? definitions->GetPuzzleDefinition(*value) : nullptr;
            puzzle && puzzle->isDiscoverable) {
            NormalProgressAchievement(1015, puzzle->id, 1);
            NormalProgressAchievement(1016, puzzle->groupId, 1);
            NormalProgressAchievement(1050, kAnyParameter, 1);
        }
        break;
    case kORVEventResourceGathered:
        if (pair)
            NormalProgressAchievement(1051, kAnyParameter, pair->mSecond);
        break;
    case kORVEventResourceCountChanged:
        if (const auto* data = event->GetDataAs<ResourceCountChangedData>()) {
            // Clears score and Highscore first, so that the progress follows a stock that falls:
            // going from 40 to 25 leaves 25, not the earlier best. Records already finished are
            // not reset.
            ResetAchievementsProgress(1017, data->mValue1, true);
            SetAchievementsToGivenScore(1017, data->mValue2, data->mValue1);
        }
        break;
    case kORVEventSingleAchievementCompleted:
        // Finished achievements are themselves counted, by their category; badges are not.
        if (const auto* data = event->GetDataAs<ORVEventData<AchievementDefinition*>>();
            data && data->GetValue() && !data->GetValue()->badge)
            NormalProgressAchievement(1063, data->GetValue()->category, 1);
        break;
    case kORVAchievementEventVillageFinished:
        if (value)
            NormalProgressAchievement(1000, *value, 1);
        NormalProgressAchievement(1002, kAnyParameter, 1);
        return true;
    case kORVEventId153:
        NormalProgressAchievement(1001, kAnyParameter, 1);
        return true;
    case kORVAchievementEventNewToolUnlocked:
        if (const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>(); data && data->GetValue()) {
            const EntityDefinition* tool = data->GetValue();
            // Counted under the tool's category, and once more under type 1048 if the tool is
            // unique.
            NormalProgressAchievement(1008, tool->category, 1);
            if (tool->IsUniqueTool())
                NormalProgressAchievement(1048, kAnyParameter, 1);
        }
        return true;
    case kORVAchievementEventMoneyValueIncreased:
        if (value)
            NormalProgressAchievement(1019, kAnyParameter, *value);
        break;
    case kORVAchievementEventRunesValueIncreased:
        if (value)
            NormalProgressAchievement(1020, kAnyParameter, *value);
        break;
    case kORVAchievementEventObstacleFired:
        if (value)
            NormalProgressAchievement(1022, *value, 1);
        break;
    case kORVAchievementSurferActivated:
        NormalProgressAchievement(1056, kAnyParameter, 1);
        break;
    case kORVEventChallengeCompleted: {
        const ChallengeManager* challenges = ChallengeManager::getInstance();
        // The event carries just an id. A challenge that is unknown, or of a category other than 0
        // and 1, advances nothing.
        if (const ChallengeDefinition* challenge = value && challenges ? challenges->GetChallengeDefinition(*value) : nullptr) {
            if (challenge->category == 0)
                NormalProgressAchievement(1003, kAnyParameter, 1);
            else if (challenge->category == 1)
                NormalProgressAchievement(1004, kAnyParameter, 1);
        }
        break;
    }
    case kORVEventResearchComplete:
        NormalProgressAchievement(1028, kAnyParameter, 1);
        break;
    case kORVEventAchievementRewardCollected:
        OnRewardCollected(false);
        break;
    case kORVEventBadgeRewardCollected:
        OnRewardCollected(true);
        break;
    case kORVEventEnteredPuzzleBoard:
        if (value) {
            NormalProgressAchievement(1045, *value, 1);
            NormalProgressAchievement(1046, *value, 1);
        }
        break;
    case kORVEventGainedExperienceOnBoard:
        // Here the first value is the amount and the second the parameter: a pair of 50 and 2 adds
        // 50 to type 1041 and 50 to the type 1043 records with parameter 2.
        if (pair) {
            NormalProgressAchievement(1041, kAnyParameter, pair->mFirst);
            NormalProgressAchievement(1043, pair->mSecond, pair->mFirst);
        }
        break;
    case kORVEventGainedExperience:
        // The total may come as a long long, which is clamped to fit a score, or as a plain int.
        if (const auto* total = event->GetDataAs<ORVEventData<long long>>())
            SetAchievementsToGivenScore(1042, achievementManagerClampToInt(total->GetValue()), kAnyParameter);
        else if (value)
            SetAchievementsToGivenScore(1042, *value, kAnyParameter);
        break;
    case kORVEventCollectionCompleted:
        if (pair) {
            NormalProgressAchievement(1037, pair->mFirst, 1);
            NormalProgressAchievement(1038, kAnyParameter, 1);
            NormalProgressAchievement(1039, pair->mSecond, 1);
        }
        break;
    case kORVEventBuildingBuilt:
        if (const auto* data = event->GetDataAs<ORVEventData<EntityDefinition*>>(); data && data->GetValue()) {
            NormalProgressAchievement(1023, kAnyParameter, 1);
            NormalProgressAchievement(1024, data->GetValue()->id, 1);
            NormalProgressAchievement(1025, kAnyParameter, 1);
        }
        break;
    case kORVEventYearLengthChanged:
        if (value)
            SetAchievementsToGivenScore(1033, *value, kAnyParameter);
        break;
    case kORVEventSeaMovesSet:
        if (pair) {
            SetAchievementsToGivenScore(1034, pair->mFirst, kAnyParameter);
            SetAchievementsToGivenScore(1035, pair->mSecond, kAnyParameter);
        }
        break;
    case kORVEventUsedAllTypesOfFoodWhenEnteringMine:
        NormalProgressAchievement(1031, kAnyParameter, 1);
        break;
    case kORVEventMineMovesSet:
        if (value)
            SetAchievementsToGivenScore(1032, *value, kAnyParameter);
        break;
    case kORVEventReachedMineTier:
        // Reaching a tier also credits those below it: 3 sets a score of 1 for parameters 1, 2 and
        // 3, so a skipped tier is not missed. With 0 nothing happens.
        if (value)
            for (int tier = 1; tier <= *value; ++tier)
                SetAchievementsToGivenScore(1030, 1, tier);
        break;
    case kORVEventBonusExperienceValueChanged:
        if (value)
            SetAchievementsToGivenScore(1052, *value, kAnyParameter);
        break;
    // Posted for achievements and badges alike; only achievements are passed on for reporting.
    case kORVEventAchievementOrBadgeChanged:
        if (const auto* data = event->GetDataAs<ORVEventData<AchievementDefinition*>>();
            data && data->GetValue() && !data->GetValue()->badge)
            AchievementProgressChanged(data->GetValue());
        break;
    case kORVAchievementEventRoyalQuestFinished:
        // Counts only when the second value is above 0.
        if (pair && pair->mSecond > 0)
            NormalProgressAchievement(1054, kAnyParameter, 1);
        break;
    case kORVEventInfluenceChanged:
        // The payload is not used; the present amount is read from the profile and set as the
        // score.
        if (const Profile* profile = Profile::getInstance())
            SetAchievementsToGivenScore(1053, profile->GetCurrencyAmount(3), kAnyParameter);
        break;
    case kORVEventBuyTradeOffer:
        // Every purchase counts for type 1059; type 1062 also needs an id, taken from an int or
        // from the first value of a pair.
        NormalProgressAchievement(1059, kAnyParameter, 1);
        if (value)
            NormalProgressAchievement(1062, *value, 1);
        else if (pair)
            NormalProgressAchievement(1062, pair->mFirst, 1);
        break;
    case kORVEventDefeatedPirate:
        if (value) {
            NormalProgressAchievement(1057, *value, 1);
            NormalProgressAchievement(1061, kAnyParameter, 1);
        }
        break;
    case kORVEventUniqueToolGathered:
        // The second value is the amount gathered, not a parameter.
        if (pair)
            NormalProgressAchievement(1060, -1, pair->mSecond);
        break;
    default:
        break;
    }
    return false;
}

// ---- The saved document

std::string AchievementManager::DocumentText() const
{
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    rapidjson::Value progress(rapidjson::kArrayType);
    for (const auto& [id, record] : mmAchievements) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", record->id, allocator);
        entry.AddMember("Highscore", record->Highscore, allocator);
        entry.AddMember("IsDone", record->IsDone, allocator);
        entry.AddMember("CurrentScore", record->CurrentScore, allocator);
        entry.AddMember("RewardTaken", record->RewardTaken, allocator);
        entry.AddMember("PopupShown", record->PopupShown, allocator);
        entry.AddMember("IncreaseProgressAfterFinished", record->IncreaseProgressAfterFinished, allocator);
        // PushBack moves the entry into the array and leaves it null, so it cannot be used after
        // this line.
        progress.PushBack(entry, allocator);
    }
    document.AddMember("AchievementsProgress", progress, allocator);
    document.AddMember("FirstAchievementCompleted", mbFirstAchievementCompleted, allocator);
    document.AddMember("FirstBadgeCompleted", mbFirstBadgeCompleted, allocator);
    return jsonToString(document, nullptr, true);
}

SaveLoadOperationStatus AchievementManager::Save()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (!saves)
        return SaveLoadOperationStatus::Failure;
    const std::string text = DocumentText();
    saves->writeSave(kDocumentName, text.c_str(), -1);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus AchievementManager::Load()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string text = saves ? saves->readSave(kDocumentName) : std::string();
    // No save manager, no document and an empty document all read as not found, which is the one
    // result that makes LoadOrCreate write a fresh one.
    if (text.empty() || text.c_str()[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    // Checked before any record is touched, so a broken document changes nothing.
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("AchievementManager::Load %s does not parse; the progress stays as it is", kDocumentName);
        return SaveLoadOperationStatus::Failure;
    }
    // Both readers leave the target alone when the key is missing or has another type, so an
    // incomplete entry changes only the fields it really holds.
    auto boolean = [](const rapidjson::Value& object, const char* key, bool& out) {
        const auto found = object.FindMember(key);
        if (found == object.MemberEnd() || !found->value.IsBool())
            return false;
        out = found->value.GetBool();
        return true;
    };
    auto integer = [](const rapidjson::Value& object, const char* key, int& out) {
        const auto found = object.FindMember(key);
        if (found != object.MemberEnd() && found->value.IsInt())
            out = found->value.GetInt();
    };
    if (const auto progress = document.FindMember("AchievementsProgress");
        progress != document.MemberEnd() && progress->value.IsArray())
        for (const rapidjson::Value& entry : progress->value.GetArray()) {
            if (!entry.IsObject())
                continue;
            const auto id = entry.FindMember("ID");
            AchievementDefinition* record =
                id != entry.MemberEnd() && id->value.IsInt() ? GetAchievementDefinition(id->value.GetInt()) : nullptr;
            // Entries whose id has no definition are skipped, and since DocumentText writes known
            // records only, they are gone after the next save.
            if (!record)
                continue;
            integer(entry, "Highscore", record->Highscore);
            integer(entry, "CurrentScore", record->CurrentScore);
            boolean(entry, "RewardTaken", record->RewardTaken);
            boolean(entry, "PopupShown", record->PopupShown);
            boolean(entry, "IncreaseProgressAfterFinished", record->IncreaseProgressAfterFinished);
            // Starts as false instead of the record's present state, so an entry without IsDone
            // does not keep an old true.
            bool done = false;
            boolean(entry, "IsDone", done);
            // A taken reward, a shown popup or continued counting is possible only after
            // completion, so each of them implies it: RewardTaken true with IsDone false still
            // loads as done.
            record->IsDone = done || record->RewardTaken || record->PopupShown || record->IncreaseProgressAfterFinished;
        }
    boolean(document, "FirstAchievementCompleted", mbFirstAchievementCompleted);
    boolean(document, "FirstBadgeCompleted", mbFirstBadgeCompleted);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus AchievementManager::LoadOrCreate()
{
    const SaveLoadOperationStatus status = Load();
    // Only a missing document is replaced. After a failed parse the stored text is left as it is.
    // The returned status is that of the load, so a first start gives FileNotFound even though a
    // document was just written.
    if (status == SaveLoadOperationStatus::FileNotFound)
        Save();
    return status;
}
