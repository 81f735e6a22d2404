/*
 * Holds one player's part in a quest, with the kingdom nested as a JSON object of its own that
 * reads and writes itself. ServerQuestData pairs two records by UserID and passes them to merge,
 * which keeps the furthest progress and any flag set in either.
 */
#include "Server/ServerQuestParticipantData.h"

#include <algorithm>

#include "Server/ServerJson.h"

ServerQuestParticipantData::ServerQuestParticipantData(std::string userId, bool isOwner, int questProgress,
                                                       bool progressUpdated, bool rewardCollected,
                                                       const ServerUserKingdomData* kingdom)
    : UserID(std::move(userId)), IsOwner(isOwner), QuestProgress(questProgress), ProgressUpdated(progressUpdated),
      RewardCollected(rewardCollected)
{
    // The kingdom is copied, so the caller keeps its own; null leaves KingdomData at its default.
    if (kingdom)
        KingdomData = *kingdom;
}

void ServerQuestParticipantData::readFromJSON(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    serverjson::read(object, "UserID", UserID);
    serverjson::read(object, "IsOwner", IsOwner);
    serverjson::read(object, "QuestProgress", QuestProgress);
    serverjson::read(object, "ProgressUpdated", ProgressUpdated);
    serverjson::read(object, "RewardCollected", RewardCollected);
    // Without this member, KingdomData keeps what it held before.
    if (const rapidjson::Value* kingdom = serverjson::member(object, "KingdomData"))
        KingdomData.readFromJSON(*kingdom);
}

void ServerQuestParticipantData::writeToJSON(rapidjson::Value& object,
                                             rapidjson::Document::AllocatorType& allocator) const
{
    serverjson::write(object, "UserID", UserID, allocator);
    serverjson::write(object, "IsOwner", IsOwner, allocator);
    serverjson::write(object, "QuestProgress", QuestProgress, allocator);
    serverjson::write(object, "ProgressUpdated", ProgressUpdated, allocator);
    serverjson::write(object, "RewardCollected", RewardCollected, allocator);
    // Written even if no kingdom was ever given, and filled before AddMember, which moves it away.
    rapidjson::Value kingdom(rapidjson::kObjectType);
    KingdomData.writeToJSON(kingdom, allocator);
    object.AddMember("KingdomData", kingdom, allocator);
}

ServerQuestParticipantData ServerQuestParticipantData::merge(const ServerQuestParticipantData& a,
                                                             const ServerQuestParticipantData& b)
{
    // Identity, ownership and kingdom come from a alone, so the argument order matters for these.
    ServerQuestParticipantData merged(a);
    // The larger value, not the sum, since both records count the same play: 3 and 5 give 5, where
    // 8 would count some of it twice.
    merged.QuestProgress = std::max(a.QuestProgress, b.QuestProgress);
    merged.ProgressUpdated = a.ProgressUpdated || b.ProgressUpdated;
    merged.RewardCollected = a.RewardCollected || b.RewardCollected;
    return merged;
}
