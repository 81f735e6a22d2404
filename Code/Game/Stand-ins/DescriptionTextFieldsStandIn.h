#pragma once
// Stand-ins for the description blocks of later issues, all drawn as the UI
// kit's heading-and-paragraph field: the almanac's PuzzleDescriptionTextField
// and NoChallengesTextField and the village's EntityDescriptionTextField.
// Replace each with its own class when its issue builds it.
#include <string>

#include "kiln/math/Geometry.h"

class EntityDefinition;
class GenericDescriptionTextField;
class PuzzleDefinition;

class DescriptionTextFieldsStandIn {
public:
    // The puzzle's name over its first info text (or its name key + "_desc").
    static GenericDescriptionTextField* CreatePuzzleDescription(const PuzzleDefinition* puzzle,
                                                                const kiln::Size& size);
    // "info_missions_h" over "info_missions_t".
    static GenericDescriptionTextField* CreateNoChallenges(const kiln::Size& size);
    // The entity's name over the text of its name key + the suffix.
    static GenericDescriptionTextField* CreateEntityDescription(const EntityDefinition* entity, const kiln::Size& size,
                                                                const std::string& suffix);
    static std::string Text(const std::string& key);
};
