#pragma once
// The public kingdom record of one player, as the player's friends see it on
// their leaderboard and in royal quests; built from the player's profile for
// the upload.
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

struct ServerCollectionData {
    int CollectionID = 0;
    std::vector<int> Items; // one 0 or 1 per item, 1 = found
};

struct ServerBadgeData {
    int BadgeID = 0;
    int Progress = 0;
};

class ServerUserKingdomData {
public:
    // The name a player without one is shown by.
    static constexpr const char* kDefaultDisplayName = "Nameless Ruler";

    void readFromJSON(const rapidjson::Value& object);
    // Every member, always, in the record's order.
    void writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
    static ServerUserKingdomData fromJSON(const rapidjson::Value& object);

    // The player's record, or null before the profile and the achievements
    // exist.
    static std::unique_ptr<ServerUserKingdomData> createFromProfile(const std::string& userId, const std::string& name);

    // Complete enough for a leaderboard row.
    bool isValid() const;

    std::string UserID;
    std::string Name;
    bool IsMale = false;
    int Score = 0;
    int Level = -1;
    int KingdomLevel = -1;
    int VillagesCount = -1;
    int BuildingsCount = -1;
    int WorkersCount = -1;
    int GoldCount = -1;
    int RunesCount = -1;
    int ResourcesCount = -1;
    int ToolsCount = -1;
    int PlayerNicknameID = -1;
    std::string KingdomName;
    std::vector<std::string> CrestDescription;
    std::vector<int> Puzzles;
    std::vector<int> Achievements;
    std::vector<ServerCollectionData> Collections;
    std::vector<ServerBadgeData> Badges;
};
