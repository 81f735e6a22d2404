/*
 * Keeps one process-wide settings object, which current loads on first use, set replaces and reset
 * drops. applyJson lays a JSON text over the fields key by key, so a key that is missing or
 * refused keeps the value it had.
 */
#include "Server/ServerSettings.h"

#include <strings.h>

#include <memory>

#include "Helpers/SettingsFile.h"
#include "Host/FileLocations.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

std::unique_ptr<ServerSettings>& currentServerSettings()
{
    static std::unique_ptr<ServerSettings> settings;
    return settings;
}

} // namespace

void ServerSettings::applyJson(const std::string& json, const std::string& source)
{
    rapidjson::Document document;
    if (!parseSettingsObject(json, source, "ServerSettings", document))
        return;
    auto text = [&](const char* key, std::string& field) {
        if (!document.HasMember(key))
            return;
        // The message names the key and the source but not the value, since the value may be the
        // server's address.
        if (document[key].IsString())
            field = document[key].GetString();
        else
            kiln::log("ServerSettings: %s in %s is not a text; ignored", key, source.c_str());
    };
    auto seconds = [&](const char* key, int& field) {
        if (!document.HasMember(key))
            return;
        // 600 is taken; 0, 601 and 2.5 are logged and leave the field alone.
        if (document[key].IsInt() && document[key].GetInt() > 0 && document[key].GetInt() <= 600)
            field = document[key].GetInt();
        else
            kiln::log("ServerSettings: %s in %s is not a number of seconds from 1 to 600; ignored", key, source.c_str());
    };
    text("serverUrl", serverUrl);
    while (!serverUrl.empty() && serverUrl.back() == '/')
        serverUrl.pop_back();
    text("caFile", caFile);
    seconds("connectTimeoutSeconds", connectTimeoutSeconds);
    seconds("readTimeoutSeconds", readTimeoutSeconds);
}

bool ServerSettings::hasSecureOrigin() const
{
    // The scheme is matched in either case, and the length must exceed its eight characters, so
    // the bare prefix without a host is refused.
    return serverUrl.size() > 8 && strncasecmp(serverUrl.c_str(), "https://", 8) == 0;
}

const ServerSettings& ServerSettings::current()
{
    if (!currentServerSettings())
        currentServerSettings() = loadInstallationSettings<ServerSettings>("ServerSettings.json");
    return *currentServerSettings();
}

void ServerSettings::set(const ServerSettings& settings)
{
    // The copy is made before the old object is destroyed, so the result of current may be passed
    // in; references handed out earlier end here.
    currentServerSettings() = std::make_unique<ServerSettings>(settings);
}

void ServerSettings::reset()
{
    currentServerSettings().reset();
}
