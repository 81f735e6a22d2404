// libFuzzer target for the game server's reply parser: random bytes read as
// a reply envelope, then every record it carries written back and read again
// and the quest rules run over it. The server is outside input: nothing it
// sends may crash the reader, overflow a sum or lose a member on the way
// back. Seeded with tests/fixtures/server-replies.
#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "Data/DefinitionsManager.h"
#include "Server/ServerResponseData.h"

// The quest rules look their goal up in the definitions, which this target
// does not load: every goal is missing, as before the tables are read.
DefinitionsManager* DefinitionsManager::getInstance()
{
    return nullptr;
}

namespace {

template <typename T>
T serverFuzzRoundTrip(const T& record)
{
    rapidjson::Document document;
    document.SetObject();
    record.writeToJSON(document, document.GetAllocator());
    T again;
    again.readFromJSON(document);
    return again;
}

void serverFuzzQuest(const ServerQuestData& quest)
{
    const ServerQuestData again = serverFuzzRoundTrip(quest);
    if (again.QuestID != quest.QuestID || again.Participants.size() != quest.Participants.size())
        __builtin_trap();
    long long total = 0;
    for (const ServerQuestParticipantData& participant : quest.Participants)
        total += participant.QuestProgress;
    const int summed = quest.getTotalProgress();
    if ((total > INT32_MAX && summed != INT32_MAX) || (total < INT32_MIN && summed != INT32_MIN))
        __builtin_trap();
    size_t ranked = 0;
    for (const auto& group : quest.getRanking())
        ranked += group.size();
    if (ranked != quest.Participants.size())
        __builtin_trap();
    const ServerQuestData merged = ServerQuestData::merge(quest, again, quest.Participants.empty() ? "" : quest.Participants[0].UserID);
    if (merged.Participants.size() > quest.Participants.size())
        __builtin_trap();
    ServerQuestData copy = quest;
    copy.updateState();
    for (const ServerQuestParticipantData& participant : quest.Participants)
        (void)copy.getParticipantPercent(participant.UserID);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ServerResponseData reply(std::string(reinterpret_cast<const char*>(data), size));
    if (reply.UserData && serverFuzzRoundTrip(*reply.UserData).UserID != reply.UserData->UserID)
        __builtin_trap();
    if (reply.KingdomData) {
        const ServerUserKingdomData again = serverFuzzRoundTrip(*reply.KingdomData);
        if (again.isValid() != reply.KingdomData->isValid() || again.Badges.size() != reply.KingdomData->Badges.size())
            __builtin_trap();
    }
    if (reply.QuestData)
        serverFuzzQuest(*reply.QuestData);
    if (reply.QuestsData)
        for (const ServerQuestData& quest : *reply.QuestsData)
            serverFuzzQuest(quest);
    if (reply.Presents)
        for (const ServerPresentData& present : *reply.Presents)
            if (serverFuzzRoundTrip(present).PresentID != present.PresentID)
                __builtin_trap();
    return 0;
}
