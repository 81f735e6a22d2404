/*
 * Stacks the selected puzzle's facts into one column of lines for a scrollable field.
 * CreateContentNode works upwards from the bottom edge, so it adds the lines in the reverse of
 * their reading order, and the height it reaches becomes the content's height. IsKnown is asked
 * once per build, and its answer goes to every line.
 */
#include "Almanac/PuzzlepediaDescriptionTextField.h"

#include "Almanac/PuzzleFacts.h"
#include "Almanac/PuzzleInfoLine.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"

PuzzlepediaDescriptionTextField* PuzzlepediaDescriptionTextField::create(PuzzleDefinition* puzzle,
                                                                         const kiln::Size& viewSize)
{
    auto* field = new PuzzlepediaDescriptionTextField();
    // Stored before init because CreateContentNode reads it; a null puzzle gives a column without
    // lines.
    field->mpPuzzle = puzzle;
    if (!field->init(viewSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

// An undiscovered puzzle with a price still counts as unknown until its prerequisites are met,
// unless its unlockHintKind is 7.
bool PuzzlepediaDescriptionTextField::IsKnown(const PuzzleDefinition* puzzle)
{
    if (!puzzle)
        return false;
    return PuzzleFacts::IsDiscovered(puzzle) || puzzle->unlockHintKind == 7 ||
           (puzzle->unlockPrice > 0 && PuzzleFacts::ArePrerequisitesMet(puzzle));
}

kiln::Node* PuzzlepediaDescriptionTextField::CreateContentNode()
{
    kiln::Node* content = kiln::Node::create();
    const float width = mViewSize.width;
    float y = 5;
    // Lines of height 20 and 30 land at y 5 and 30 and leave y at 65; a null line takes no space.
    auto place = [&](kiln::Node* line) {
        if (!line)
            return;
        line->setAnchorPoint(kiln::Vec2(0, 0));
        line->setPosition(kiln::Vec2(0, y));
        content->addChild(line);
        y += line->getContentSize().height + 5;
    };
    if (mpPuzzle) {
        const bool known = IsKnown(mpPuzzle);
        // Built from the bottom up: the description texts last in the list
        // end up lowest.
        for (auto key = mpPuzzle->infoTextKeys.rbegin(); key != mpPuzzle->infoTextKeys.rend(); ++key)
            if (*key != "-1")
                place(CreatePuzzleInfoLine(4, *key, known, width));
        const std::vector<int> properties = mpPuzzle->GetProperties();
        for (auto bit = properties.rbegin(); bit != properties.rend(); ++bit)
            place(CreatePuzzleInfoLine(4, GetPuzzlePropertyTextKey(*bit, mpPuzzle), known, width));
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // An unlocksPuzzleId of 0 means no target, and a target already discovered gets no line.
        const PuzzleDefinition* target =
            mpPuzzle->unlocksPuzzleId != 0 && definitions ? definitions->GetPuzzleDefinition(mpPuzzle->unlocksPuzzleId)
                                                          : nullptr;
        if (target && !PuzzleFacts::IsDiscovered(target))
            place(CreatePuzzleInfoLine(1, target->GetImageFileName(), known, width));
        const int experience = mpPuzzle->GetExperienceWithBonus();
        if (experience > 0)
            place(CreatePuzzleInfoLine(2, std::to_string(experience), known, width));
    }
    content->setContentSize(kiln::Size(width, y));
    return content;
}
