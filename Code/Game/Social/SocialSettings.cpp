/*
 * Keeps one settings object for the process, created on the first call of current() or put in
 * place by set(), and overlays JSON values on it field by field. A value that fails its check
 * leaves the field as it was, so defaults or earlier values survive a bad file.
 */
#include "Social/SocialSettings.h"

#include <memory>

#include "Helpers/SettingsFile.h"
#include "Host/FileLocations.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

std::unique_ptr<SocialSettings>& currentSocialSettings()
{
    static std::unique_ptr<SocialSettings> settings;
    return settings;
}

} // namespace

void SocialSettings::applyJson(const std::string& json, const std::string& source)
{
    // Text that does not parse as a settings object changes no field at all.
    rapidjson::Document document;
    if (!parseSettingsObject(json, source, "SocialSettings", document))
        return;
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
    // The lengths are exact, counted in bytes: a gameCenterIdKey of 31 is logged and skipped, and
    // the previous 32 stay in use.
    text("gameCenterIdKey", gameCenterIdKey, 32);
    text("gameCenterIdIv", gameCenterIdIv, 16);
    text("facebookAppLinkUrl", facebookAppLinkUrl, 0);
}

const SocialSettings& SocialSettings::current()
{
    if (!currentSocialSettings())
        currentSocialSettings() = loadInstallationSettings<SocialSettings>("SocialSettings.json");
    return *currentSocialSettings();
}

// The copy is made before the old object is released, so passing current() itself works.
// References obtained earlier from current() dangle after this call and after reset().
void SocialSettings::set(const SocialSettings& settings)
{
    currentSocialSettings() = std::make_unique<SocialSettings>(settings);
}

void SocialSettings::reset()
{
    currentSocialSettings().reset();
}
