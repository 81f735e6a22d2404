#pragma once
// Stand-ins for the almanac's description blocks until its issue builds
// them, drawn as the UI kit's heading-and-paragraph field: the
// PuzzleDescriptionTextField and the NoChallengesTextField. Replace each
// with its own class when the almanac issue builds it.
#include <string>

#include "kiln/math/Geometry.h"

class GenericDescriptionTextField;
class PuzzleDefinition;

class DescriptionTextFieldsStandIn {
public:
    // The puzzle's name over its first info text (or its name key + "_desc").
    static GenericDescriptionTextField* CreatePuzzleDescription(const PuzzleDefinition* puzzle,
                                                                const kiln::Size& size);
    // "info_missions_h" over "info_missions_t".
    static GenericDescriptionTextField* CreateNoChallenges(const kiln::Size& size);
    static std::string Text(const std::string& key);
};
