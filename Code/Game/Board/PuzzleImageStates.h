#pragma once
// The numbered pictures of a kind that turns (the ship's eight headings):
// states 1 to 7 show "<base>_01.png" to "<base>_07.png", state 0 shows
// "<base>_08.png". Owned by its piece.
#include <map>
#include <string>

class Puzzle;

class PuzzleImageStates {
public:
    PuzzleImageStates(Puzzle* owner, const std::string& imageName);

    // A state with a picture changes the owner's image; any state is recorded.
    void SetState(int state);
    int GetState() const { return mCurrentState; }
    // The current state's picture; empty when the state has none.
    std::string GetImageName() const;
    const std::map<int, std::string>& GetStateImages() const { return mStateImages; }

private:
    int mCurrentState = 1;
    std::string mBaseName;
    std::map<int, std::string> mStateImages;
    Puzzle* mOwner;
};
