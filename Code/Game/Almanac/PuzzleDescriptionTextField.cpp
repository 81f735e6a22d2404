/*
 * Builds a scrolling description from a puzzle's name key, with the name as heading over the
 * describing paragraph.
 */
#include "Almanac/PuzzleDescriptionTextField.h"

#include "Almanac/AlmanacTextBlock.h"
#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"

PuzzleDescriptionTextField* PuzzleDescriptionTextField::create(PuzzleDefinition* puzzle, const kiln::Size& viewSize)
{
    auto* field = new PuzzleDescriptionTextField();
    // Set before init, so the puzzle is already known if the content is built during it.
    field->mpPuzzle = puzzle;
    if (!field->init(viewSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

kiln::Node* PuzzleDescriptionTextField::CreateContentNode()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!mpPuzzle || !texts)
        return kiln::Node::create();
    // A name key "owl" gives the description key "owl_desc".
    const std::string descriptionKey = mpPuzzle->nameKey + "_desc";
    return CreateAlmanacHeadingOverText(texts->GetText(mpPuzzle->nameKey.c_str()), texts->GetText(descriptionKey.c_str()),
                                        mViewSize.width);
}
