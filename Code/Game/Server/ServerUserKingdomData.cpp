/*
 * Converts a kingdom record to and from its JSON form and decides whether a record can be shown.
 * Both directions use a table of key and field for the plain numbers and handle the lists one by
 * one, with a small lambda shared by the integer lists. The reader checks kinds and leaves a field
 * or slot alone when an element does not fit, so input can yield a partly filled record; isValid
 * is the test to run before relying on one.
 */
#include "Server/ServerUserKingdomData.h"

#include "Server/ServerJson.h"

void ServerUserKingdomData::readFromJSON(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    serverjson::read(object, "UserID", UserID);
    serverjson::read(object, "Name", Name);
    serverjson::read(object, "IsMale", IsMale);
    // The table holds pointers so that one loop can fill the fields. A new number needs an entry
    // here and in the table of writeToJSON, whose order is also the order of the written members.
    const std::pair<const char*, int*> numbers[] = {
        {"Score", &Score},           {"Level", &Level},           {"KingdomLevel", &KingdomLevel},
        {"VillagesCount", &VillagesCount}, {"BuildingsCount", &BuildingsCount}, {"WorkersCount", &WorkersCount},
        {"GoldCount", &GoldCount},   {"RunesCount", &RunesCount}, {"ResourcesCount", &ResourcesCount},
        {"ToolsCount", &ToolsCount}, {"PlayerNicknameID", &PlayerNicknameID}};
    for (const auto& [key, field] : numbers)
        serverjson::read(object, key, *field);
    serverjson::read(object, "KingdomName", KingdomName);
    // The length is passed along so that a text with a zero character inside is read whole.
    serverjson::readList(object, "CrestDescription", CrestDescription, [](std::string& slot, const rapidjson::Value& v) {
        if (v.IsString())
            slot.assign(v.GetString(), v.GetStringLength());
    });
    // Shared by the puzzles, the achievements and the items of each collection. A text, 2.5 or a
    // number beyond the int range fails IsInt and leaves the slot unchanged.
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

    // Builds the array in the document's allocator. RapidJSON values move rather than copy, so the
    // result can be returned and passed straight to AddMember.
    auto intArray = [&](const std::vector<int>& values) {
        rapidjson::Value array(rapidjson::kArrayType);
        for (int value : values)
            array.PushBack(value, allocator);
        return array;
    };
    rapidjson::Value crest(rapidjson::kArrayType);
    // Giving the allocator makes RapidJSON copy the characters; the document therefore does not
    // depend on the record staying alive.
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
    // Starts from the defaults, so a value that is no object gives a record that isValid refuses.
    ServerUserKingdomData record;
    record.readFromJSON(object);
    return record;
}

bool ServerUserKingdomData::isValid() const
{
    // The levels start at -1, so a record that never received them fails, while Score starts at 0
    // and passes without being read. The three crest entries are the left colour, the image name
    // and the right colour; only their number is checked, so an empty image name passes. The other
    // counts may still be -1.
    return !UserID.empty() && !Name.empty() && !KingdomName.empty() && Score >= 0 && Level >= 0 && KingdomLevel >= 0
        && CrestDescription.size() == 3;
}
