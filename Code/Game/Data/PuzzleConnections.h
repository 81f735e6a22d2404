#pragma once
// Which kinds and groups may join a chain with a puzzle kind. The board uses
// all four sets; the data tables and the village rules fill only the first
// puzzle-id set and the first group set.
#include <set>

struct PuzzleConnections {
    std::set<int> puzzleIds;
    std::set<int> groupIds;
    std::set<int> secondPuzzleIds;
    std::set<int> secondGroupIds;

    void Clear()
    {
        puzzleIds.clear();
        groupIds.clear();
    }
    // The second sets are the temporary ones: what may follow while one
    // chain of the player's lasts (a covered piece's kind).
    void AddTemporaryPuzzleId(int puzzleId) { secondPuzzleIds.insert(puzzleId); }
    void RemoveTemporaryPuzzleId(int puzzleId) { secondPuzzleIds.erase(puzzleId); }
    void ClearTemporary()
    {
        secondPuzzleIds.clear();
        secondGroupIds.clear();
    }
    // True when the kind, or its puzzle group, is in any of the four sets.
    bool CanConnect(int puzzleId) const;
};
