#pragma once
// The settings files of an installation (server, social, the services'
// keys): JSON objects read key by key over the defaults, first the bundle's,
// then the documents folder's own.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "Host/FileLocations.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/base/JsonText.h"

// The file's text, or "" when there is no such file.
inline std::string readSettingsFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parses the text into the document; a text that is not a JSON object is
// logged under the owner's name and refused.
inline bool parseSettingsObject(const std::string& json, const std::string& source, const char* owner,
                                rapidjson::Document& document)
{
    if (!kiln::parseJson(document, json) || !document.IsObject()) {
        kiln::log("%s: %s is not a JSON object; ignored", owner, source.c_str());
        return false;
    }
    return true;
}

// Applies the file to the settings when it can be read.
template <typename Settings>
void applySettingsFile(Settings& settings, const std::filesystem::path& file)
{
    const std::string text = readSettingsFile(file);
    if (!text.empty())
        settings.applyJson(text, file.filename().string());
}

// The defaults with the bundle's "Config/<fileName>" over them, then the
// documents folder's "<fileName>".
template <typename Settings>
std::unique_ptr<Settings> loadInstallationSettings(const char* fileName)
{
    auto settings = std::make_unique<Settings>();
    const host::FileLocations& locations = kiln::FileUtilsApple::fileLocations();
    applySettingsFile(*settings, locations.bundleFolder() / "Config" / fileName);
    applySettingsFile(*settings, locations.documentsFolder() / fileName);
    return settings;
}
