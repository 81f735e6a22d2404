/*
 * Turns text keys into heading-and-paragraph fields. Both builders resolve their keys through
 * Text(), which returns the key itself when there is no localisation manager, so a field can be
 * built without one.
 */
#include "Stand-ins/DescriptionTextFieldsStandIn.h"

#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "UI/GenericDescriptionTextField.h"

std::string DescriptionTextFieldsStandIn::Text(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    std::string copy = key;
    return texts ? texts->GetText(copy) : key;
}

GenericDescriptionTextField* DescriptionTextFieldsStandIn::CreatePuzzleDescription(const PuzzleDefinition* puzzle,
                                                                                   const kiln::Size& size)
{
    if (!puzzle)
        return nullptr;
    // Further info keys are ignored. With nameKey "fair" and no info keys, the body key becomes
    // "fair_desc".
    const std::string body = puzzle->infoTextKeys.empty() ? puzzle->nameKey + "_desc" : puzzle->infoTextKeys.front();
    return GenericDescriptionTextField::create(Text(puzzle->nameKey), Text(body), size);
}

GenericDescriptionTextField* DescriptionTextFieldsStandIn::CreateNoChallenges(const kiln::Size& size)
{
    return GenericDescriptionTextField::create(Text("info_missions_h"), Text("info_missions_t"), size);
}
