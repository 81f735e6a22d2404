#include "Social/SocialSettings.h"

#include <fstream>
#include <iterator>
#include <memory>

#include <rapidjson/document.h>

#include "Host/FileLocations.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

std::unique_ptr<SocialSettings>& currentSocialSettings()
{
    static std::unique_ptr<SocialSettings> settings;
    return settings;
}

void applySocialSettingsFile(SocialSettings& settings, const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return;
    settings.applyJson(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                       file.filename().string());
}

} // namespace

void SocialSettings::applyJson(const std::string& json, const std::string& source)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("SocialSettings: %s is not a JSON object; ignored", source.c_str());
        return;
    }
    // length 0: any length.
    auto text = [&](const char* key, std::string& field, size_t length) {
        if (!document.HasMember(key))
            return;
        const auto& value = document[key];
        if (value.IsString() && (length == 0 || value.GetStringLength() == length))
            field.assign(value.GetString(), value.GetStringLength());
        else
            kiln::log("SocialSettings: %s in %s is not a text of the right length; ignored", key, source.c_str());
    };
    text("gameCenterIdKey", gameCenterIdKey, 32);
    text("gameCenterIdIv", gameCenterIdIv, 16);
    text("facebookAppLinkUrl", facebookAppLinkUrl, 0);
}

const SocialSettings& SocialSettings::current()
{
    if (!currentSocialSettings()) {
        auto settings = std::make_unique<SocialSettings>();
        const host::FileLocations& locations = kiln::FileUtilsApple::fileLocations();
        applySocialSettingsFile(*settings, locations.bundleFolder() / "Config" / "SocialSettings.json");
        applySocialSettingsFile(*settings, locations.documentsFolder() / "SocialSettings.json");
        currentSocialSettings() = std::move(settings);
    }
    return *currentSocialSettings();
}

void SocialSettings::set(const SocialSettings& settings)
{
    currentSocialSettings() = std::make_unique<SocialSettings>(settings);
}

void SocialSettings::reset()
{
    currentSocialSettings().reset();
}
