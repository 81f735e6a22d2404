#pragma once
// One kind on a board's puzzle list (Config/farm.csv, mine.csv, sea.csv): a
// per-list copy of its chain and value settings that a village's actions may
// change and that is written into the shared puzzle definition when a board
// starts.
#include <array>
#include <set>

struct PuzzleBoardSettings {
    int id = 0;
    int groupId = -1;
    std::array<float, 4> seasonProbabilities{-1.0f, -1.0f, -1.0f, -1.0f};
    int minChainLength = 0;
    int freeCollectValue = 0;
    float jumpProbability = 0.0f;
    std::set<int> connectablePuzzleIds;
    std::set<int> connectableGroupIds;
    bool isActivePuzzle = false;
    int coinValue = 0;
};
