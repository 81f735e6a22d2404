/*
 * Builds the default look of the terms screens and the small values it consists of. The default
 * config looks up each image in the kit's bundle and passes its path through ninePatch, which
 * yields nothing for a missing file. Colours and images it doesn't set stay empty.
 */
#include "Terms/TermsUIConfig.h"

#include <cstdio>
#include <filesystem>

#include "Terms/TermsBundle.h"

namespace terms {

std::optional<std::string> TermsColor::cssRGBString() const
{
    // Three ints of up to 11 characters plus the fixed text need 41 bytes with the terminator, so
    // the buffer suffices. A channel of 0.5 gives 127.5 and is written as 127; alpha is left out.
    char text[48];
    std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", static_cast<int>(red * 255), static_cast<int>(green * 255),
                  static_cast<int>(blue * 255));
    return std::string(text);
}

std::optional<TermsImage> TermsImage::ninePatch(const std::string& path, float top, float left, float bottom, float right)
{
    std::error_code error;
    // The overload with an error code returns false on a file system error instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return TermsImage{path, top, left, bottom, right};
}

std::optional<TermsImage> TermsImage::ninePatch(const std::string& path, float width, float height)
{
    // Width is the left and right cap, height the top and bottom one: (31, 0) gives left and right
    // 31, top and bottom 0.
    return ninePatch(path, height, width, height, width);
}

std::shared_ptr<TermsUIConfig> TermsUIConfig::initWithDefaultConfig()
{
    auto config = std::make_shared<TermsUIConfig>();
    config->labelColor = TermsColor{1, 1, 1, 1};
    config->acceptButtonTextColor = TermsColor{1, 1, 1, 1};
    config->ageEditTextColor = TermsColor{17 / 255.0f, 17 / 255.0f, 17 / 255.0f, 1};
    config->textOutlineColor = TermsColor::grey(1.0f / 3.0f);
    std::shared_ptr<TermsBundle> bundle = TermsBundle::named(TermsBundle::kBundleName);
    // Without the bundle each path is empty, and ninePatch turns that into an unset image.
    auto image = [&](const char* name) { return bundle ? bundle->imagePath(name).string() : std::string(); };
    config->acceptButtonBackgroundImage = TermsImage::ninePatch(image("button_bg_accept"), 31, 0);
    config->ageEditTextBackgroundImage = TermsImage::ninePatch(image("input_box"), 27, 17);
    config->backgroundImage = TermsImage::ninePatch(image("background"), 21, 100);
    config->seekBarThumbImage = TermsImage::ninePatch(image("seekthumb"), 0, 0, 0, 0);
    config->seekBarProgressMinimumImage = TermsImage::ninePatch(image("white_track"), 12, 0);
    config->seekBarProgressMaximumImage = TermsImage::ninePatch(image("white_track"), 12, 0);
    return config;
}

} // namespace terms
