#include "Server/ServerUserKingdomData.h"

#include "Data/AchievementDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Server/ServerJson.h"
#include "Stand-ins/AchievementManagerStandIn.h"

void ServerUserKingdomData::readFromJSON(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    serverjson::read(object, "UserID", UserID);
    serverjson::read(object, "Name", Name);
    serverjson::read(object, "IsMale", IsMale);
    const std::pair<const char*, int*> numbers[] = {
        {"Score", &Score},           {"Level", &Level},           {"KingdomLevel", &KingdomLevel},
        {"VillagesCount", &VillagesCount}, {"BuildingsCount", &BuildingsCount}, {"WorkersCount", &WorkersCount},
        {"GoldCount", &GoldCount},   {"RunesCount", &RunesCount}, {"ResourcesCount", &ResourcesCount},
        {"ToolsCount", &ToolsCount}, {"PlayerNicknameID", &PlayerNicknameID}};
    for (const auto& [key, field] : numbers)
        serverjson::read(object, key, *field);
    serverjson::read(object, "KingdomName", KingdomName);
    serverjson::readList(object, "CrestDescription", CrestDescription, [](std::string& slot, const rapidjson::Value& v) {
        if (v.IsString())
            slot.assign(v.GetString(), v.GetStringLength());
    });
    auto readInt = [](int& slot, const rapidjson::Value& v) {
        if (v.IsInt())
            slot = v.GetInt();
    };
    serverjson::readList(object, "Puzzles", Puzzles, readInt);
    serverjson::readList(object, "Achievements", Achievements, readInt);
    serverjson::readList(object, "Collections", Collections, [&](ServerCollectionData& slot, const rapidjson::Value& v) {
        if (!v.IsObject())
            return;
        serverjson::read(v, "CollectionID", slot.CollectionID);
        serverjson::readList(v, "Items", slot.Items, readInt);
    });
    serverjson::readList(object, "Badges", Badges, [](ServerBadgeData& slot, const rapidjson::Value& v) {
        if (!v.IsObject())
            return;
        serverjson::read(v, "BadgeID", slot.BadgeID);
        serverjson::read(v, "Progress", slot.Progress);
    });
}

void ServerUserKingdomData::writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    using serverjson::write;
    write(object, "UserID", UserID, allocator);
    write(object, "Name", Name, allocator);
    write(object, "IsMale", IsMale, allocator);
    const std::pair<const char*, int> numbers[] = {
        {"Score", Score},           {"Level", Level},           {"KingdomLevel", KingdomLevel},
        {"VillagesCount", VillagesCount}, {"BuildingsCount", BuildingsCount}, {"WorkersCount", WorkersCount},
        {"GoldCount", GoldCount},   {"RunesCount", RunesCount}, {"ResourcesCount", ResourcesCount},
        {"ToolsCount", ToolsCount}, {"PlayerNicknameID", PlayerNicknameID}};
    for (const auto& [key, value] : numbers)
        write(object, key, value, allocator);
    write(object, "KingdomName", KingdomName, allocator);

    auto intArray = [&](const std::vector<int>& values) {
        rapidjson::Value array(rapidjson::kArrayType);
        for (int value : values)
            array.PushBack(value, allocator);
        return array;
    };
    rapidjson::Value crest(rapidjson::kArrayType);
    for (const std::string& entry : CrestDescription)
        crest.PushBack(rapidjson::Value(entry.c_str(), allocator), allocator);
    object.AddMember("CrestDescription", crest, allocator);
    object.AddMember("Puzzles", intArray(Puzzles), allocator);
    object.AddMember("Achievements", intArray(Achievements), allocator);
    rapidjson::Value collections(rapidjson::kArrayType);
    for (const ServerCollectionData& collection : Collections) {
        rapidjson::Value entry(rapidjson::kObjectType);
        write(entry, "CollectionID", collection.CollectionID, allocator);
        entry.AddMember("Items", intArray(collection.Items), allocator);
        collections.PushBack(entry, allocator);
    }
    object.AddMember("Collections", collections, allocator);
    rapidjson::Value badges(rapidjson::kArrayType);
    for (const ServerBadgeData& badge : Badges) {
        rapidjson::Value entry(rapidjson::kObjectType);
        write(entry, "BadgeID", badge.BadgeID, allocator);
        write(entry, "Progress", badge.Progress, allocator);
        badges.PushBack(entry, allocator);
    }
    object.AddMember("Badges", badges, allocator);
}

ServerUserKingdomData ServerUserKingdomData::fromJSON(const rapidjson::Value& object)
{
    ServerUserKingdomData record;
    record.readFromJSON(object);
    return record;
}

std::unique_ptr<ServerUserKingdomData> ServerUserKingdomData::createFromProfile(const std::string& userId, const std::string& name)
{
    const Profile* profile = Profile::getInstance();
    const AchievementManagerStandIn* achievements = AchievementManagerStandIn::getInstance();
    if (!profile || !achievements)
        return nullptr;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();

    auto record = std::make_unique<ServerUserKingdomData>();
    record->UserID = userId;
    record->Name = name.empty() ? kDefaultDisplayName : name;
    record->IsMale = profile->PlayerSex;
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

    record->CrestDescription = {colorToString(profile->CoatLeftColor),
                                profile->CurrentCrest ? profile->CurrentCrest->ImageName : std::string(),
                                colorToString(profile->CoatRightColor)};

    for (int id : profile->UnlockedPuzzles) { // a set: ascending
        const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
        if (puzzle && puzzle->isDiscoverable && (!puzzle->IsResearchable() || profile->GetPuzzleResearchState(id) == 2))
            record->Puzzles.push_back(id);
    }
    for (int category = 1; category <= 6; ++category) {
        const auto list = achievements->byCategory.find(category);
        if (list == achievements->byCategory.end())
            continue;
        for (const AchievementDefinition* achievement : list->second)
            if (!achievement->badge && achievement->IsDone)
                record->Achievements.push_back(achievement->id);
    }
    for (const auto& [collection, found] : profile->FoundCollectionItems) { // a map: ascending
        ServerCollectionData entry{collection, {}};
        for (bool item : found)
            entry.Items.push_back(item ? 1 : 0);
        record->Collections.push_back(entry);
    }
    // Each badge group is listed by its lowest tier, with the best value any
    // tier of it reached.
    for (const auto& [group, badges] : achievements->badgesByGroup) {
        if (badges.empty())
            continue;
        int best = 0;
        for (const AchievementDefinition* badge : badges)
            best = std::max(best, badge->CurrentScore);
        if (best >= 1)
            record->Badges.push_back({badges.front()->id, best});
    }
    return record;
}

bool ServerUserKingdomData::isValid() const
{
    return !UserID.empty() && !Name.empty() && !KingdomName.empty() && Score >= 0 && Level >= 0 && KingdomLevel >= 0
        && CrestDescription.size() == 3;
}
