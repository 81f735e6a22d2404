/*
 * Looks up texts and makes labels through the localisation manager, with the key or an empty label
 * as fallback.
 */
#include "Almanac/AlmanacLabel.h"

#include "kiln/2d/Label.h"

std::string AlmanacText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

kiln::Label* CreateAlmanacLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour,
                                kiln::TextHAlignment alignment, unsigned int wrap)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, alignment, wrap) : nullptr;
    // Covers a missing manager as well as a failed CreateLabel; the fallback label does not carry
    // the text.
    if (!label)
        label = kiln::Label::create();
    label->setColor(colour);
    return label;
}
