// The player's own kingdom record, built from the profile for the upload;
// kept apart from the wire format, which needs nothing of the profile.
#include "Server/ServerUserKingdomData.h"

#include <algorithm>
#include <climits>

#include "Data/AchievementDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Challenges/AchievementManager.h"

// Copies the current state of the profile and the achievements into a new record that the caller
// owns; later changes in the profile do not reach it.
std::unique_ptr<ServerUserKingdomData> ServerUserKingdomData::createFromProfile(const std::string& userId, const std::string& name)
{
    const Profile* profile = Profile::getInstance();
    const AchievementManager* achievements = AchievementManager::getInstance();
    if (!profile || !achievements)
        return nullptr;
    // May be null: then Puzzles stays empty and the rest of the record is still filled.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();

    auto record = std::make_unique<ServerUserKingdomData>();
    record->UserID = userId;
    record->Name = name.empty() ? kDefaultDisplayName : name;
    record->IsMale = profile->PlayerSex;
    // The cap comes before the cast, as an influence above the int range could turn negative and
    // make isValid refuse the record: 3000000000 becomes 2147483647.
    record->Score = static_cast<int>(std::min<uint32_t>(profile->Influence, INT32_MAX));
    record->Level = profile->Level;
    record->KingdomLevel = profile->KingdomLevel;
    record->VillagesCount = static_cast<int>(profile->Villages.size());
    record->BuildingsCount = profile->ConstructionsInAllVillagesCount;
    record->WorkersCount = profile->GetTotalWorkerCount();
    record->GoldCount = profile->GetCurrencyAmount(CurrencyGold);
    record->RunesCount = profile->GetCurrencyAmount(CurrencyRunes);
    record->ResourcesCount = profile->ResourcesCountInCurrentVillage;
    record->ToolsCount = profile->GetTotalToolCount();
    record->PlayerNicknameID = -1;
    record->KingdomName = profile->GetKingdomName();

    // The list has three entries in every case, as isValid requires; without a current crest the
    // middle one is empty, not left out.
    record->CrestDescription = {colorToString(profile->CoatLeftColor),
                                profile->CurrentCrest ? profile->CurrentCrest->ImageName : std::string(),
                                colorToString(profile->CoatRightColor)};

    for (int id : profile->UnlockedPuzzles) { // a set: ascending
        const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
        // An unlocked puzzle is listed when it is discoverable and, if it is researchable, its
        // research state is 2. An id without a definition is skipped.
        if (puzzle && puzzle->isDiscoverable && (!puzzle->IsResearchable() || profile->GetPuzzleResearchState(id) == 2))
            record->Puzzles.push_back(id);
    }
    // The order is by category and then as the manager lists them, not by id. Badges are passed
    // over here because they are reported by group further down.
    for (int category = 1; category <= 6; ++category) {
        const std::vector<AchievementDefinition*>* list = achievements->GetAchievementsInCategory(category);
        if (!list)
            continue;
        for (const AchievementDefinition* achievement : *list)
            if (!achievement->badge && achievement->IsDone)
                record->Achievements.push_back(achievement->id);
    }
    for (const auto& [collection, found] : profile->FoundCollectionItems) { // a map: ascending
        ServerCollectionData entry{collection, {}};
        // Items not found are kept as 0, since the position tells which item is meant: true,
        // false, true becomes 1, 0, 1.
        for (bool item : found)
            entry.Items.push_back(item ? 1 : 0);
        record->Collections.push_back(entry);
    }
    // Each badge group is listed by its lowest tier, with the best value any
    // tier of it reached.
    for (const auto& [group, badges] : achievements->GetBadgeGroups()) {
        // The front of the list is taken below, which needs at least one badge.
        if (badges.empty())
            continue;
        int best = 0;
        for (const AchievementDefinition* badge : badges)
            best = std::max(best, badge->CurrentScore);
        // A group without progress is left out. Scores of 3, 10 and 0 give one entry with the
        // first badge's id and a progress of 10.
        if (best >= 1)
            record->Badges.push_back({badges.front()->id, best});
    }
    return record;
}
