/*
 * Turns a bundle folder on disk into a lookup of localised texts by key, plus paths to its images.
 * The resources folder comes from a test override, the game's resource search or the platform's
 * bundle folder, in that order. Loading reads the table once and keeps one language, so a change
 * of language needs a new bundle. Lookups afterwards read memory and leave the file alone.
 */
#include "Terms/TermsBundle.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "Host/FileLocations.h"
#include "Host/UserDefaults.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Application.h"

namespace terms {

namespace {

std::optional<std::filesystem::path>& resourcesOverride()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::vector<std::string> splitRow(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, '|'))
        cells.push_back(cell);
    // getline gives no cell after a final separator, so "k|Hi|" would come out as two cells; this
    // adds the empty third, which stands for an untranslated text.
    if (!line.empty() && line.back() == '|')
        cells.emplace_back();
    return cells;
}

// Rows keep line breaks as "\n".
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::filesystem::path TermsBundle::resourcesFolder()
{
    if (resourcesOverride())
        return *resourcesOverride();
    // Where the game finds its resources, the kit finds its bundle.
    const std::string probe = std::string(kBundleName) + "/Localizable.csv";
    const std::string found = kiln::FileUtils::getInstance()->fullPathForFilename(probe);
    // An empty result or the bare probe name counts as not found. A hit ends in the bundle's name
    // and the table's, so two steps up give the folder that holds the bundles.
    if (!found.empty() && found != probe)
        return std::filesystem::path(found).parent_path().parent_path();
    return kiln::FileUtilsApple::fileLocations().bundleFolder();
}

void TermsBundle::setResourcesFolder(std::optional<std::filesystem::path> folder)
{
    resourcesOverride() = std::move(folder);
}

std::string TermsBundle::currentLanguage()
{
    if (kiln::Application* application = kiln::Application::getInstance())
        return application->getCurrentLanguageCode();
    return kiln::Application::languageCodeOf(host::UserDefaults::languagesFromEnvironment().front());
}

std::shared_ptr<TermsBundle> TermsBundle::named(const std::string& name, const std::string& language)
{
    return atPath(resourcesFolder() / name, language);
}

std::shared_ptr<TermsBundle> TermsBundle::atPath(const std::filesystem::path& folder, const std::string& language)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return nullptr;
    auto bundle = std::make_shared<TermsBundle>();
    bundle->_folder = folder;
    std::ifstream in(folder / "Localizable.csv");
    std::string line;
    // A missing or empty table still gives a bundle: it has no texts, but its folder and image
    // paths work.
    if (!std::getline(in, line))
        return bundle;
    const std::vector<std::string> header = splitRow(line);
    size_t column = 1; // English
    // With the header "key|en|de|ru", "de" gives column 2; an unknown language leaves 1. The
    // search starts past the key column.
    for (size_t i = 1; i < header.size(); ++i)
        if (header[i] == language)
            column = i;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = splitRow(line);
        if (cells.size() < 2 || cells[0].empty())
            continue;
        // A short row or an empty cell falls back to English. If that is empty too, the key is
        // stored with an empty text and still counts as found.
        std::string value = column < cells.size() ? cells[column] : std::string();
        if (value.empty())
            value = cells[1];
        // A key that appears twice keeps the text of its later row.
        bundle->_texts[cells[0]] = unescape(value);
    }
    return bundle;
}

std::optional<std::string> TermsBundle::text(const std::string& key) const
{
    auto found = _texts.find(key);
    if (found == _texts.end())
        return std::nullopt;
    return found->second;
}

std::string TermsBundle::localizedString(const std::string& key, const std::string& defaultValue) const
{
    if (auto value = text(key))
        return *value;
    return defaultValue.empty() ? key : defaultValue;
}

std::filesystem::path TermsBundle::imagePath(const std::string& name) const
{
    return _folder / "images" / (name + ".png");
}

} // namespace terms
