#pragma once
// The colours and images the terms screens are dressed in. A plain config
// sets nothing; the default one gives the kit's own look (images from the
// "images" folder of the kit's bundle; a missing file leaves its field
// empty and the screen keeps its plain look there).
#include <memory>
#include <optional>
#include <string>

namespace terms {

struct TermsColor {
    float red = 0, green = 0, blue = 0, alpha = 1;
    // Monochrome colours (grey and alpha) convert the grey three times.
    bool monochrome = false;
    static TermsColor grey(float white, float alpha = 1) { return {white, white, white, alpha, true}; }
    // "rgb(r,g,b)", each channel times 255 cut towards zero.
    std::optional<std::string> cssRGBString() const;
};

// An image with the sizes of its fixed borders (cap insets, in points).
struct TermsImage {
    std::string path;
    float top = 0, left = 0, bottom = 0, right = 0;
    // The image at the path with its caps; nothing for a missing file.
    static std::optional<TermsImage> ninePatch(const std::string& path, float top, float left, float bottom, float right);
    static std::optional<TermsImage> ninePatch(const std::string& path, float width, float height);
};

struct TermsUIConfig {
    std::optional<TermsColor> introTitleColor, introTextColor, labelColor, acceptButtonTextColor,
        acceptButtonDisabledTextColor, declineButtonTextColor, linkButtonTextColor, ageEditTextColor, textOutlineColor;
    std::optional<TermsImage> acceptButtonBackgroundImage, acceptButtonDisabledBackgroundImage,
        declineButtonBackgroundImage, linkButtonBackgroundImage, ageEditTextBackgroundImage, backgroundImage,
        seekBarThumbImage, seekBarProgressMinimumImage, seekBarProgressMaximumImage;

    static std::shared_ptr<TermsUIConfig> initWithDefaultConfig();
};

} // namespace terms
