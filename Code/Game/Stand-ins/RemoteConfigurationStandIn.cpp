/*
 * Keeps a key-to-text map that is filled from a JSON object or by single values, and marks it
 * unapplied whenever it is filled. Lookups answer from the map and log each key asked.
 */
#include "Stand-ins/RemoteConfigurationStandIn.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "Data/TableReader.h"
#include "kiln/base/JsonText.h"

namespace {
RemoteConfigurationStandIn* s_instance = nullptr;
} // namespace

RemoteConfigurationStandIn* RemoteConfigurationStandIn::getInstance()
{
    return s_instance;
}

void RemoteConfigurationStandIn::create()
{
    if (!s_instance)
        s_instance = new RemoteConfigurationStandIn();
}

void RemoteConfigurationStandIn::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

bool RemoteConfigurationStandIn::LoadDocument(const std::string& json)
{
    rapidjson::Document document;
    kiln::parseJson(document, json);
    if (document.HasParseError() || !document.IsObject())
        return false;
    // Collected in a local map and moved in at the end, so old keys missing from the new document
    // disappear. Nulls, arrays and nested objects are skipped.
    std::map<std::string, std::string> values;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& value = it->value;
        if (value.IsString()) {
            values[key] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsInt64()) {
            // Tested before the general number case so that whole numbers keep all their digits.
            values[key] = std::to_string(value.GetInt64());
        } else if (value.IsNumber()) {
            char text[64];
            // Seventeen significant digits let the text read back as the same double; 0.1 becomes
            // 0.10000000000000001.
            std::snprintf(text, sizeof(text), "%.17g", value.GetDouble());
            values[key] = text;
        } else if (value.IsBool()) {
            values[key] = value.GetBool() ? "1" : "0";
        }
    }
    mValues = std::move(values);
    mUnapplied = true;
    return true;
}

bool RemoteConfigurationStandIn::LoadFile(const std::string& resourcePath)
{
    const std::string text = ReadFileToString(resourcePath);
    // Empty text counts as a failed load and leaves the current values alone.
    return !text.empty() && LoadDocument(text);
}

void RemoteConfigurationStandIn::SetValue(const std::string& key, const std::string& value)
{
    mValues[key] = value;
    mUnapplied = true;
}

std::string RemoteConfigurationStandIn::GetGameConfigurationValue(const std::string& key)
{
    // Logged before the lookup, so missing and repeated keys appear too.
    mAsked.push_back(key);
    const auto it = mValues.find(key);
    return it == mValues.end() ? std::string() : it->second;
}
