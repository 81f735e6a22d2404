/*
 * Holds one process-wide set of settings, built at first use from the struct's defaults with two
 * JSON files laid over them. Each file goes through applyJson, which changes just the fields it
 * finds with the right kind, so a partial or broken file leaves the rest as it was. A set or reset
 * replaces or drops the whole object.
 */
#include "Terms/TermsSettings.h"

#include <fstream>
#include <iterator>
#include <memory>

#include <rapidjson/document.h>

#include "Terms/DataStore.h"
#include "Terms/TermsBundle.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"

namespace terms {

namespace {

// A null pointer means "not loaded yet"; current() fills it, and reset() makes it null again.
std::unique_ptr<TermsSettings>& currentSettings()
{
    static std::unique_ptr<TermsSettings> settings;
    return settings;
}

void applyFile(TermsSettings& settings, const std::filesystem::path& file)
{
    // A file that can't be opened is no error: the settings stay as they are, without a log line.
    std::ifstream in(file);
    if (!in)
        return;
    settings.applyJson(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), file.string());
}

} // namespace

void TermsSettings::applyJson(const std::string& json, const std::string& source)
{
    rapidjson::Document document;
    if (!kiln::parseJson(document, json) || !document.IsObject()) {
        kiln::log("[TermsSDK] settings in %s are not a JSON object; ignored", source.c_str());
        return;
    }
    // A missing key is silent, a wrong kind is logged by key and source without its value. An
    // empty text counts as a text and replaces the earlier value.
    auto text = [&](const char* key, std::string& field) {
        if (!document.HasMember(key))
            return;
        if (document[key].IsString())
            field = document[key].GetString();
        else
            kiln::log("[TermsSDK] setting %s in %s is not a text; ignored", key, source.c_str());
    };
    text("geoIpHost", geoIpHost);
    text("geoIpMediaType", geoIpMediaType);
    text("geoIpAccountId", geoIpAccountId);
    text("geoIpLicenceKey", geoIpLicenceKey);
    text("caFile", caFile);
    text("termsServerHost", termsServerHost);
    text("defaultUserAgreementUrl", defaultUserAgreementUrl);
    text("defaultPrivacyPolicyUrl", defaultPrivacyPolicyUrl);
    text("privacySealDomain", privacySealDomain);
    if (document.HasMember("lookupTimeoutSeconds")) {
        // Values such as 0, -5, 2.5 or "10" are logged and the former timeout stays.
        if (document["lookupTimeoutSeconds"].IsInt() && document["lookupTimeoutSeconds"].GetInt() > 0)
            lookupTimeoutSeconds = document["lookupTimeoutSeconds"].GetInt();
        else
            kiln::log("[TermsSDK] setting lookupTimeoutSeconds in %s is not a positive whole number; ignored", source.c_str());
    }
}

const TermsSettings& TermsSettings::current()
{
    if (!currentSettings()) {
        auto settings = std::make_unique<TermsSettings>();
        // The order decides who wins: if the bundle says 20 seconds and the documents file 5, the
        // result is 5; if the documents file lacks the key, 20 stays.
        applyFile(*settings, TermsBundle::resourcesFolder() / TermsBundle::kBundleName / "Settings.json");
        applyFile(*settings, DataStore::documentsFolder() / "TermsSettings.json");
        currentSettings() = std::move(settings);
    }
    return *currentSettings();
}

void TermsSettings::set(const TermsSettings& settings)
{
    // The former object is destroyed here, as in reset(), so a reference obtained from current()
    // must not be kept across either call.
    currentSettings() = std::make_unique<TermsSettings>(settings);
}

void TermsSettings::reset()
{
    currentSettings().reset();
}

} // namespace terms
