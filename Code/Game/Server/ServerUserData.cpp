/*
 * Moves a player's identity between the record and the JSON exchanged with the game server, singly
 * or as a "Friends" array whose elements go through the single-record methods. Reading does not
 * mirror writing: the token and the app version can go out but are not read back, so they come
 * only from the constructor or a direct assignment.
 */
#include "Server/ServerUserData.h"

#include "App/AppVersion.h"
#include "Server/ServerJson.h"

ServerUserData::ServerUserData(std::string userId, std::string facebookId, std::string gameCenterId,
                               std::string googleGamesId, std::string name, std::string token, bool includeAppVersion)
    : UserID(std::move(userId)), FacebookID(std::move(facebookId)), GameCenterID(std::move(gameCenterId)),
      GoogleGamesID(std::move(googleGamesId)), Name(std::move(name)), Token(std::move(token)),
      IncludeAppVersion(includeAppVersion)
{
}

void ServerUserData::readFromJSON(const rapidjson::Value& object)
{
    // A value of another kind leaves the record as it was, so a default record stays empty.
    if (!object.IsObject())
        return;
    serverjson::read(object, "UserID", UserID);
    serverjson::read(object, "FacebookID", FacebookID);
    serverjson::read(object, "GameCenterID", GameCenterID);
    serverjson::read(object, "GoogleGamesID", GoogleGamesID);
    serverjson::read(object, "Name", Name);
}

void ServerUserData::writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    const std::pair<const char*, const std::string*> texts[] = {{"UserID", &UserID},
                                                                {"FacebookID", &FacebookID},
                                                                {"GameCenterID", &GameCenterID},
                                                                {"GoogleGamesID", &GoogleGamesID},
                                                                {"Name", &Name}};
    for (const auto& [key, text] : texts)
        if (!text->empty())
            serverjson::write(object, key, *text, allocator);
    if (IncludeAppVersion)
        serverjson::write(object, "AppVersion", AppVersion::GetPlatformName() + " " + AppVersion::GetVersionDescription(),
                          allocator);
    // The token travels in a nested object beside the platform name. AddMember moves that object
    // into its parent and leaves the local value null, so it must be filled first.
    if (!Token.empty()) {
        rapidjson::Value device(rapidjson::kObjectType);
        serverjson::write(device, "OS", AppVersion::GetPlatformName(), allocator);
        serverjson::write(device, "Token", Token, allocator);
        object.AddMember("Device", device, allocator);
    }
}

void ServerUserData::readFriendsFromJSON(std::vector<ServerUserData>& friends, const rapidjson::Value& envelope)
{
    serverjson::readList(envelope, "Friends", friends,
                         [](ServerUserData& record, const rapidjson::Value& element) { record.readFromJSON(element); });
}

void ServerUserData::writeFriendsToJSON(const std::vector<ServerUserData>& friends, rapidjson::Value& object,
                                        rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value list(rapidjson::kArrayType);
    for (const ServerUserData& record : friends) {
        // A new entry is needed on each pass because PushBack moves it away. A record with nothing
        // to write still adds an empty object, so positions in the array match positions in the
        // list.
        rapidjson::Value entry(rapidjson::kObjectType);
        record.writeToJSON(entry, allocator);
        list.PushBack(entry, allocator);
    }
    // An empty list is written as an empty array. AddMember does not look for an existing key, so
    // a second call on the same object would add a second "Friends".
    object.AddMember("Friends", list, allocator);
}
