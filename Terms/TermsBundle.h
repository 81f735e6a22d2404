#pragma once
// A resource bundle of the terms kit: a folder with its localised texts
// ("Localizable.csv": key|en|de|ru, one row per key) and its images
// ("images/*.png"). The kit's own bundle is "AgeVerification.bundle" of the
// game's resources; an integrator's "AgeVerificationOverride.bundle" may
// stand beside it.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace terms {

class TermsBundle {
public:
    static constexpr const char* kBundleName = "AgeVerification.bundle";
    static constexpr const char* kOverrideBundleName = "AgeVerificationOverride.bundle";

    // The bundle of that name in the resources folder, its texts in the
    // language (two letters; English where a text lacks one). Null when the
    // folder does not exist.
    static std::shared_ptr<TermsBundle> named(const std::string& name, const std::string& language = currentLanguage());
    static std::shared_ptr<TermsBundle> atPath(const std::filesystem::path& folder, const std::string& language);
    // Where bundles are looked for: the game's resources folder unless a
    // test moves it.
    static std::filesystem::path resourcesFolder();
    static void setResourcesFolder(std::optional<std::filesystem::path> folder);
    // The player's language code ("de"), "en" when unknown.
    static std::string currentLanguage();

    const std::filesystem::path& folder() const { return _folder; }
    // The text of a key, or nothing.
    std::optional<std::string> text(const std::string& key) const;
    // The phone's lookup rule: a missing key gives the default value, or the
    // key itself when the default is empty.
    std::string localizedString(const std::string& key, const std::string& defaultValue) const;
    std::filesystem::path imagePath(const std::string& name) const;

private:
    std::filesystem::path _folder;
    std::map<std::string, std::string> _texts;
};

} // namespace terms
