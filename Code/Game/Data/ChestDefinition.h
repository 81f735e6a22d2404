#pragma once
// A chest variant (Config/chests.csv): the group whose pieces link a treasure
// map to its chest and the length of that path.
struct ChestDefinition {
    int id = 0;
    int chestImageNumber = 0;
    int boardType = 0;
    int pathGroupId = 0;
    int pathLength = 0;
};
