#pragma once
// A crest of the coat of arms (Config/coat_of_arms.csv). ValueC (column 2) is
// the kind of its unlock condition (3: research) and ValueA (column 3) the
// condition's value (for research, the puzzle id); ValueB belongs to the map.
#include <string>

struct CrestDefinition {
    int Id = 0;
    int ValueA = 0;
    int ValueB = 0;
    int ValueC = 0;
    std::string ImageName;

    static constexpr int kResearchCondition = 3;
    int ConditionType() const { return ValueC; }
    int ConditionValue() const { return ValueA; }
};
