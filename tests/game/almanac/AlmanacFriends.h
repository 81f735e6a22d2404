#pragma once
// The friends whose books the almanac tests open: kingdom records as the
// game server sends them (tests/fixtures/friends), read the game's own way.
#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "BuildPaths.h"
#include "Server/ServerUserKingdomData.h"

namespace almanactest {

// The friend of that name; an empty record when the fixture lacks it.
inline ServerUserKingdomData friendFixture(const std::string& name)
{
    std::ifstream in(std::string(MARLWICK_TESTS_DIR) + "/fixtures/friends/almanac_friends.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.IsObject() && document.HasMember("Friends") && document["Friends"].IsArray())
        for (const rapidjson::Value& entry : document["Friends"].GetArray())
            if (entry.IsObject() && entry.HasMember("Name") && entry["Name"].IsString() &&
                name == entry["Name"].GetString())
                return ServerUserKingdomData::fromJSON(entry);
    return {};
}

} // namespace almanactest
