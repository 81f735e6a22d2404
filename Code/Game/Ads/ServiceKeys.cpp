/*
 * Keeps one set of service keys for the whole program, loaded from the installation's settings on
 * first use. Texts from the JSON overwrite single fields, and the rest keep their values.
 */
#include "Ads/ServiceKeys.h"

#include <memory>

#include "Helpers/SettingsFile.h"
#include "kiln/base/Log.h"

namespace {

// A static inside a function is built on first call, so it is ready even for code that runs during
// start-up.
std::unique_ptr<ServiceKeys>& currentServiceKeys()
{
    static std::unique_ptr<ServiceKeys> keys;
    return keys;
}

} // namespace

// Text that does not parse as a settings object changes nothing.
void ServiceKeys::applyJson(const std::string& json, const std::string& source)
{
    rapidjson::Document document;
    if (!parseSettingsObject(json, source, "ServiceKeys", document))
        return;
    // A missing name is passed over silently; an empty or non-text value is logged and ignored.
    auto read = [&](const char* name, std::string& into) {
        const auto it = document.FindMember(name);
        if (it == document.MemberEnd())
            return;
        // The name only: the value may be a key.
        if (it->value.IsString() && it->value.GetStringLength() > 0)
            into.assign(it->value.GetString(), it->value.GetStringLength());
        else
            kiln::log("ServiceKeys: %s in %s is not a text; ignored", name, source.c_str());
    };
    read("fuseboxxApplicationId", fuseboxxApplicationId);
    read("attributionAdvertiserId", attributionAdvertiserId);
    read("attributionConversionKey", attributionConversionKey);
    read("analyticsKey", analyticsKey);
}

const ServiceKeys& ServiceKeys::get()
{
    if (!currentServiceKeys())
        currentServiceKeys() = loadInstallationSettings<ServiceKeys>("ServiceKeys.json");
    return *currentServiceKeys();
}

// The next get loads afresh. References from earlier calls end here.
void ServiceKeys::reset()
{
    currentServiceKeys().reset();
}
