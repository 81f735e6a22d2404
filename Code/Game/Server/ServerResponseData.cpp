/*
 * Turns reply text into an envelope: the constructor parses it and hands the document to
 * readFromJSON, which fills the members key by key through two helpers, one for single records and
 * one for lists. Both helpers give null for an absent or null key, so a caller can tell a missing
 * list from an empty one. The parsed document lives only as long as the constructor runs; the
 * envelope owns its records.
 */
#include "Server/ServerResponseData.h"

#include "Server/ServerJson.h"
#include "kiln/base/JsonText.h"

namespace {

// A present, non-null member: a record read from it (defaults when it is no
// object).
template <typename T>
std::unique_ptr<T> serverResponseRecord(const rapidjson::Value& document, const char* key)
{
    const rapidjson::Value* value = serverjson::member(document, key);
    if (!value || value->IsNull())
        return nullptr;
    auto record = std::make_unique<T>();
    record->readFromJSON(*value);
    return record;
}

// A present, non-null member: a list (empty when it is no array).
template <typename T>
std::unique_ptr<std::vector<T>> serverResponseList(const rapidjson::Value& document, const char* key)
{
    const rapidjson::Value* value = serverjson::member(document, key);
    if (!value || value->IsNull())
        return nullptr;
    auto list = std::make_unique<std::vector<T>>();
    serverjson::readList(document, key, *list, [](T& slot, const rapidjson::Value& element) { slot.readFromJSON(element); });
    return list;
}

} // namespace

ServerResponseData::ServerResponseData(const std::string& text)
{
    rapidjson::Document document;
    if (kiln::parseJson(document, text))
        readFromJSON(document);
}

void ServerResponseData::readFromJSON(const rapidjson::Value& document)
{
    // A top-level array or bare number ends here, so a new envelope keeps code at -1 and null
    // pointers.
    if (!document.IsObject())
        return;
    serverjson::read(document, "code", code);
    // The assignment also clears: reading into a used envelope drops a record whose key is now
    // missing.
    UserData = serverResponseRecord<ServerUserData>(document, "UserData");
    KingdomData = serverResponseRecord<ServerUserKingdomData>(document, "KingdomData");
    LeaderboardData = serverResponseList<ServerUserKingdomData>(document, "LeaderboardData");
    Friends = serverResponseList<ServerUserData>(document, "Friends");
    Presents = serverResponseList<ServerPresentData>(document, "Presents");
    QuestData = serverResponseRecord<ServerQuestData>(document, "QuestData");
    QuestsData = serverResponseList<ServerQuestData>(document, "QuestsData");
    serverjson::read(document, "QuestID", QuestID);
    serverjson::read(document, "timestamp", timestamp);
}
