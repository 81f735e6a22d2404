/*
 * Adds up to four members to the caller's JSON object; a progress of 0 is sent, while -1 leaves
 * the key out altogether.
 */
#include "Server/ServerQuestProgressData.h"

#include "Server/ServerJson.h"

void ServerQuestProgressData::writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    if (!UserID.empty())
        serverjson::write(object, "UserID", UserID, allocator);
    if (!QuestID.empty())
        serverjson::write(object, "QuestID", QuestID, allocator);
    if (QuestProgress != -1)
        serverjson::write(object, "QuestProgress", QuestProgress, allocator);
    if (QuestDefinitionID != -1)
        serverjson::write(object, "QuestDefinitionID", QuestDefinitionID, allocator);
}
