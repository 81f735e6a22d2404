/*
 * Builds an autoreleased scrolling notice whose localised heading and paragraph are laid out for
 * the view's width.
 */
#include "Almanac/NoChallengesTextField.h"

#include "Almanac/AlmanacTextBlock.h"
#include "Localisation/LocalisationManager.h"

NoChallengesTextField* NoChallengesTextField::create(const kiln::Size& viewSize)
{
    auto* field = new NoChallengesTextField();
    if (!field->init(viewSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

kiln::Node* NoChallengesTextField::CreateContentNode()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without a localisation manager the keys themselves are shown, so the notice still gets a
    // heading and a paragraph.
    return CreateAlmanacHeadingOverText(texts ? texts->GetText("info_missions_h") : "info_missions_h",
                                        texts ? texts->GetText("info_missions_t") : "info_missions_t", mViewSize.width);
}
