/*
 * Serves the UI kit's texts and labels from LocalisationManager when there is one and otherwise
 * from the key or a system font, with KitLeftText built on KitText so that both fall back the same
 * way.
 */
#include "UI/KitText.h"

#include "kiln/2d/Label.h"

std::string KitText(const char* key)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->GetText(key);
    return key ? key : "";
}

std::string KitTextForCount(const char* key, long long count)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->GetTextForCount(key ? key : "", count);
    return key ? key : "";
}

std::string KitLeftText(long long count)
{
    return KitText("ch_left_1") + std::to_string(count) + " " + KitText("ch_left_2");
}

kiln::Label* CreateKitLabel(const std::string& text, FontConfigType font, int alignment, unsigned int maxLineWidth)
{
    // An alignment outside 0 to 2 becomes 0, so 3 or -1 gives left alignment and not an invalid
    // enum value.
    const auto horizontal = static_cast<kiln::TextHAlignment>(alignment < 0 || alignment > 2 ? 0 : alignment);
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, horizontal, maxLineWidth);
    // The configurations' sizes: 18, 18, 20, 20, 24, 24, 30, 30, 40, 40, 65.
    static const float sizes[] = {18, 18, 20, 20, 24, 24, 30, 30, 40, 40, 65};
    // A font outside the range takes the first size, 18; the table needs an entry for every font
    // below kFontConfigCount.
    const float size = sizes[font >= 0 && font < kFontConfigCount ? font : 0];
    kiln::Label* label = kiln::Label::createWithSystemFont(text, "DejaVu Sans", size, kiln::Size::ZERO, horizontal,
                                                          kiln::TextVAlignment::TOP);
    if (label)
        label->setMaxLineWidth(maxLineWidth);
    return label;
}
