#include "Ads/ServiceKeys.h"

#include <rapidjson/document.h>

#include "Data/TableReader.h"
#include "kiln/base/JsonText.h"
#include "kiln/base/Log.h"

ServiceKeys ServiceKeys::FromJson(const std::string& json)
{
    ServiceKeys keys;
    rapidjson::Document document;
    kiln::parseJson(document, json);
    if (document.HasParseError() || !document.IsObject())
        return keys;
    auto read = [&document](const char* name, std::string& into) {
        const auto it = document.FindMember(name);
        if (it != document.MemberEnd() && it->value.IsString() && it->value.GetStringLength() > 0)
            into.assign(it->value.GetString(), it->value.GetStringLength());
    };
    read("fuseboxxApplicationId", keys.fuseboxxApplicationId);
    read("attributionAdvertiserId", keys.attributionAdvertiserId);
    read("attributionConversionKey", keys.attributionConversionKey);
    read("analyticsKey", keys.analyticsKey);
    return keys;
}

const ServiceKeys& ServiceKeys::get()
{
    static const ServiceKeys keys = [] {
        const std::string text = ReadFileToString("Config/ServiceKeys.json");
        return text.empty() ? ServiceKeys() : FromJson(text);
    }();
    return keys;
}
