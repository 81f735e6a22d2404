#pragma once
// The interchangeable variants of one puzzle kind; one of them, the active
// puzzle, is in play at a time. Created by the definitions store as the puzzle
// table names new groups, and kept across reloads of the dynamic data.
#include <set>

class PuzzleGroup {
public:
    explicit PuzzleGroup(int id) : mId(id) {}

    int GetId() const { return mId; }
    const std::set<int>& GetPuzzles() const { return mPuzzles; }
    void AddPuzzle(int puzzleId) { mPuzzles.insert(puzzleId); }
    bool Contains(int puzzleId) const { return mPuzzles.count(puzzleId) != 0; }
    // The lowest member; 0 when the group has none.
    int GetLowestPuzzle() const { return mPuzzles.empty() ? 0 : *mPuzzles.begin(); }

    int GetActivePuzzle() const { return mActivePuzzle; }
    // Posts the active-puzzle-changed event (group id, new puzzle) on a change.
    void SetActivePuzzle(int puzzleId);

    // The puzzle a new worker of the group carries: groups 100-104 give
    // puzzles 1-5, groups 110-114 give 6-10, any other group 0.
    static int GetBasePuzzleId(int groupId)
    {
        if (groupId >= 100 && groupId <= 104)
            return groupId - 99;
        if (groupId >= 110 && groupId <= 114)
            return groupId - 104;
        return 0;
    }

    bool GetChainValuesChanged() const { return mChainValuesChanged; }
    void SetChainValuesChanged(bool changed) { mChainValuesChanged = changed; }

private:
    int mId;
    std::set<int> mPuzzles;
    int mActivePuzzle = 0;
    bool mChainValuesChanged = false;
};
